#include "StateTestSupport.h"

#include "TimedTransitionSupport.h"
#include "framework/VuFramework.h"
#include "state/VuTransitionPriv.h"

namespace
{
class Ends : public CVUSignalHandler
{
public:
    void OnEnded() { ++count; }
    std::atomic<int> count{0};
};

class TimedTransitionConcurrency : public MachineThreadFixture
{
protected:
    void Pump() { m_dispatcher->ProcessAllEvents(); }

    // Posts from a worker thread, as an application thread would.
    void PostFromWorker(CVUStateMachine* machine, VU_EVENT_TYPE kind)
    {
        std::thread worker([machine, kind] { machine->PostEvent(new CVUEvent(kind), VU_STATEMACHINE_PRIORITY_NORMAL); });
        worker.join();
    }

    bool PumpUntil(const std::function<bool()>& done)
    {
        return WaitUntil(
            [&] {
                Pump();
                return done();
            },
            30000);
    }

    HookLog log;
};

// Back and forth through one timeline, forward one way and in reverse the other:
// the machine's thread steps while the main thread starts and advances the timeline.
TEST_F(TimedTransitionConcurrency, TimelinePlaysBackAndForthBetweenTwoStates)
{
    std::unique_ptr<CVUTimeline> timeline = MakeHundredMillisecondTimeline();
    CVUTime* clock = CVUFramework::GetInstance()->GetTime();
    CVUStateMachine machine;
    LoggedState* a = new LoggedState(&machine, "A", &log);
    LoggedState* b = new LoggedState(&machine, "B", &log);
    machine.SetInitialState(a);
    KindTransition* there = new KindTransition(a, b, VU_KEY_DOWN);
    there->SetTimeline(timeline.get());
    KindTransition* back = new KindTransition(b, a, VU_KEY_UP);
    back->SetTimeline(timeline.get(), CVUAbstractTimeline::DIRECTION_REVERSE);
    Ends thereEnds;
    Ends backEnds;
    there->TransitionEnded.Connect(thereEnds, &Ends::OnEnded);
    back->TransitionEnded.Connect(backEnds, &Ends::OnEnded);
    const auto active = [&machine] {
        std::vector<CVUAbstractState*> states = machine.GetConfiguration();
        return states.size() == 1 ? std::string(states[0]->GetName().GetData()) : std::string();
    };

    ASSERT_TRUE(machine.Start());
    const int rounds = 5;
    for (int round = 0; round < rounds; ++round)
    {
        PostFromWorker(&machine, VU_KEY_DOWN);
        ASSERT_TRUE(PumpUntil([&] { return timeline->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING; }));
        EXPECT_EQ(CVUAbstractTimeline::DIRECTION_FORWARD, timeline->GetDirection());
        EXPECT_EQ("", active());
        clock->UpdateTime(100);
        ASSERT_TRUE(PumpUntil([&] { return active() == "B" && thereEnds.count.load() == round + 1; }));

        PostFromWorker(&machine, VU_KEY_UP);
        ASSERT_TRUE(PumpUntil([&] { return timeline->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING; }));
        EXPECT_EQ(CVUAbstractTimeline::DIRECTION_REVERSE, timeline->GetDirection());
        clock->UpdateTime(100);
        ASSERT_TRUE(PumpUntil([&] { return active() == "A" && backEnds.count.load() == round + 1; }));
    }
    EXPECT_EQ(rounds, thereEnds.count.load());
    EXPECT_EQ(rounds, backEnds.count.load());
    machine.Stop();
    ASSERT_TRUE(DrainMachineThread());
}

// The start waits on the main thread for its next pass; a timeline destroyed before
// that pass (with the machine that took the transition) is simply not started.
TEST_F(TimedTransitionConcurrency, StartQueuedForATimelineThatIsGoneDoesNothing)
{
    std::unique_ptr<CVUTimeline> timeline = MakeHundredMillisecondTimeline();
    std::unique_ptr<CVUStateMachine> machine(new CVUStateMachine());
    LoggedState* a = new LoggedState(machine.get(), "A", &log);
    LoggedState* b = new LoggedState(machine.get(), "B", &log);
    machine->SetInitialState(a);
    (new KindTransition(a, b, VU_KEY_DOWN))->SetTimeline(timeline.get());
    ASSERT_TRUE(machine->Start());
    PostFromWorker(machine.get(), VU_KEY_DOWN);
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_GT(m_dispatcher->GetEventCount(), 0);
    machine->Stop();
    machine.reset();
    timeline.reset();
    Pump();
    EXPECT_EQ(0, m_dispatcher->GetEventCount());
}
}  // namespace

// A timeline set and taken off a transition of a running machine, while the
// machine steps through the same compound state on its thread: the placement
// edits that state's children under the machine's configuration lock.
TEST_F(TimedTransitionConcurrency, SetTimelineOnARunningMachineEditsTheTreeUnderTheLock)
{
    std::unique_ptr<CVUTimeline> timeline = MakeHundredMillisecondTimeline();
    CVUStateMachine* M = new CVUStateMachine();
    CVUState* A = new LoggedState(M, "A", &log);
    CVUState* A1 = new LoggedState(A, "A1", &log);
    CVUState* X = new LoggedState(A, "X", &log);
    CVUState* Y = new LoggedState(A, "Y", &log);
    CVUState* B = new LoggedState(M, "B", &log);
    M->SetInitialState(A);
    A->SetInitialState(A1);
    new KindTransition(A, B, VU_KEY_DOWN);
    new KindTransition(B, A, VU_KEY_DOWN);
    // X is never active: its transition's intermediate state goes into A, which
    // the machine enters and leaves all the time.
    CVUTransition* placed = new KindTransition(X, Y, VU_KEY_UP);
    ASSERT_TRUE(M->Start());

    std::atomic<bool> stop(false);
    std::thread poster([&] {
        while (!stop.load())
        {
            M->PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 300; ++i)
    {
        placed->SetTimeline(timeline.get());
        placed->RemoveTimeline();
    }
    placed->SetTimeline(timeline.get());
    stop = true;
    poster.join();
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_NE(placed->GetPriv()->GetIntermediateState(), nullptr);
    EXPECT_EQ(placed->GetPriv()->GetIntermediateState()->GetParent(), A->GetPriv());
    placed->RemoveTimeline();
    EXPECT_EQ(A->GetPriv()->AsCompound()->States().size(), 3u);
    const std::vector<CVUAbstractState*> active = M->GetConfiguration();
    ASSERT_FALSE(active.empty());
    EXPECT_TRUE(active[0] == A || active[0] == B);
    M->Stop();
    ASSERT_TRUE(DrainMachineThread());
    delete M;
    (void)A1;
    (void)Y;
}
