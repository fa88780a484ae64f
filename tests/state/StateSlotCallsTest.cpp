// Calls that an application makes from the signals of a machine, its states
// and its transitions, each row in a process of its own: the slot deletes or
// stops the machine, during Start on the calling thread or during a step on
// the shared thread; the step ends without touching a deleted machine.

#include <atomic>
#include <functional>
#include <ostream>
#include <string>

#include "StateTestSupport.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"

namespace state_slot_calls
{
// Runs an action from its first call, on the emitting thread.
struct MachineSlot : public CVUSignalHandler
{
    void Run()
    {
        if (++calls == 1 && action) action();
        done = true;
    }
    std::function<void()> action;
    std::atomic<int> calls{0};
    std::atomic<bool> done{false};
};

// A {A1} and B {B1} under M, a final state F; A goes to B on a key press
// and B to F on a key release.
struct Scene
{
    Scene() : chart(&log)
    {
        final = new FinalState(chart.M, "F");
        toB = new KindTransition(chart.A, chart.B, VU_KEY_DOWN, &log, "toB");
        new KindTransition(chart.B, final, VU_KEY_UP, &log, "toF");
    }
    void DeleteMachine()
    {
        delete chart.M;
        chart.M = nullptr;
    }
    // Posts the event and waits for the slot, then for the shared thread.
    void Step(VU_EVENT_TYPE kind)
    {
        chart.M->PostEvent(new CVUEvent(kind), VU_STATEMACHINE_PRIORITY_NORMAL);
        EXPECT_TRUE(WaitUntil([this] { return slot.done.load(); }));
        EXPECT_TRUE(DrainMachineThread());
    }

    HookLog log;
    Chart chart;
    FinalState* final;
    KindTransition* toB;
    MachineSlot slot;
};

struct StateRow
{
    const char* name;
    std::function<void(Scene&)> body;
};

std::ostream& operator<<(std::ostream& out, const StateRow& row) { return out << row.name; }

class StateSlotCalls : public MachineThreadFixture, public testing::WithParamInterface<StateRow>
{
};

typedef std::vector<std::string> Hooks;

const StateRow kStateRows[] = {
    {"DeleteTheMachineFromEnteredDuringStart",
     [](Scene& s) {
         s.slot.action = [&s] { s.DeleteMachine(); };
         s.chart.A->Entered.Connect(s.slot, &MachineSlot::Run, VU_CONNECTION_DIRECT);
         EXPECT_FALSE(s.chart.M->Start());
         EXPECT_EQ((Hooks{"+A"}), s.log.Names());
     }},
    {"DeleteTheMachineFromStarted",
     [](Scene& s) {
         s.slot.action = [&s] { s.DeleteMachine(); };
         s.chart.M->Started.Connect(s.slot, &MachineSlot::Run, VU_CONNECTION_DIRECT);
         EXPECT_TRUE(s.chart.M->Start());
         EXPECT_EQ(1, s.slot.calls.load());
     }},
    {"DeleteTheMachineFromExitedDuringAStep",
     [](Scene& s) {
         ASSERT_TRUE(s.chart.M->Start());
         s.log.Clear();
         s.slot.action = [&s] { s.DeleteMachine(); };
         s.chart.A1->Exited.Connect(s.slot, &MachineSlot::Run, VU_CONNECTION_DIRECT);
         s.Step(VU_KEY_DOWN);
         EXPECT_EQ((Hooks{"-A1"}), s.log.Names());
     }},
    {"DeleteTheMachineFromTransitionStartedDuringAStep",
     [](Scene& s) {
         ASSERT_TRUE(s.chart.M->Start());
         s.log.Clear();
         s.slot.action = [&s] { s.DeleteMachine(); };
         s.toB->TransitionStarted.Connect(s.slot, &MachineSlot::Run, VU_CONNECTION_DIRECT);
         s.Step(VU_KEY_DOWN);
         EXPECT_EQ((Hooks{"-A1", "-A", ">toB"}), s.log.Names());
     }},
    {"DeleteTheMachineFromEnteredDuringAStep",
     [](Scene& s) {
         ASSERT_TRUE(s.chart.M->Start());
         s.log.Clear();
         s.slot.action = [&s] { s.DeleteMachine(); };
         s.chart.B->Entered.Connect(s.slot, &MachineSlot::Run, VU_CONNECTION_DIRECT);
         s.Step(VU_KEY_DOWN);
         EXPECT_EQ((Hooks{"-A1", "-A", ">toB", "+B"}), s.log.Names());
     }},
    {"DeleteTheMachineFromFinished",
     [](Scene& s) {
         ASSERT_TRUE(s.chart.M->Start());
         s.chart.M->PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
         ASSERT_TRUE(DrainMachineThread());
         s.slot.action = [&s] { s.DeleteMachine(); };
         s.chart.M->Finished.Connect(s.slot, &MachineSlot::Run, VU_CONNECTION_DIRECT);
         s.Step(VU_KEY_UP);
         EXPECT_EQ(1, s.slot.calls.load());
     }},
    {"StopTheMachineFromEnteredDuringAStep",
     [](Scene& s) {
         ASSERT_TRUE(s.chart.M->Start());
         s.slot.action = [&s] { EXPECT_TRUE(s.chart.M->Stop()); };
         s.chart.B->Entered.Connect(s.slot, &MachineSlot::Run, VU_CONNECTION_DIRECT);
         s.Step(VU_KEY_DOWN);
         EXPECT_FALSE(s.chart.M->IsRunning());
         s.log.Clear();
         s.chart.M->PostEvent(new CVUEvent(VU_KEY_UP), VU_STATEMACHINE_PRIORITY_NORMAL);
         ASSERT_TRUE(DrainMachineThread());
         EXPECT_EQ(Hooks(), s.log.Names()) << "a stopped machine takes no step";
     }},
};

TEST_P(StateSlotCalls, TheCallTakesEffectAndNothingOfADeletedMachineIsTouched)
{
    VuRunInOwnProcess([] {
        Scene scene;
        GetParam().body(scene);
    });
}

INSTANTIATE_TEST_SUITE_P(Rows, StateSlotCalls, testing::ValuesIn(kStateRows), VuSlotRowName());
}  // namespace state_slot_calls
