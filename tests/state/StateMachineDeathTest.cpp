/*
 * Reads the configuration from an entry hook during a step, when the step's thread already holds
 * the configuration lock, and expects the process to die with the lock's assertion message rather
 * than hang.
 */
#include "StateTestSupport.h"

namespace
{
// Reads its own machine's configuration from inside a step: a broken precondition.
class ReadingState : public CVUState
{
public:
    ReadingState(CVUCompoundState* parent, const char* name) : CVUState(parent, name) {}
    void OnEntry(CVUEvent* event) override
    {
        // The event is null during Start, so only a step gets to the read.
        if (event != nullptr)
            GetMachine()->GetConfiguration();
    }
};

void EnterAReadingState()
{
    // The test has no fixture, so the dying process sets up the shared thread itself.
    CVUStateMachinePriv::Init(nullptr);
    CVUStateMachine machine;
    CVUState idle(&machine, "idle");
    ReadingState* reading = new ReadingState(&machine, "reading");
    machine.SetInitialState(&idle);
    new KindTransition(&idle, reading, VU_KEY_DOWN);
    machine.Start();
    machine.PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
    // Bounded: the process must stop long before this.
    WaitUntil([] { return false; }, 20000);
}
}  // namespace

TEST(StateMachineDeathTest, TakingTheConfigurationLockTwiceStopsInsteadOfHanging)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(EnterAReadingState(),
                 "Assertion failed: The state machine configuration lock is already held by this thread\\.");
}
