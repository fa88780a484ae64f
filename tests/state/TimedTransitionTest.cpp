/*
 * Exercises transitions that carry a timeline, first as a layout in the state tree without a
 * running machine, then with a machine stepping on its own thread. Once its source is in a
 * machine, such a transition leads to a hidden intermediate state, and a completion transition
 * watching the timeline's paused signal leads on to the real targets. The run tests hand control
 * back and forth: DrainMachineThread lets the machine finish its steps, Pump runs what is queued
 * for the main thread, and advancing the clock ends the timeline.
 */
#include "StateTestSupport.h"

#include "TimedTransitionSupport.h"
#include "state/VuTransitionPriv.h"
#include "framework/VuFramework.h"
#include "state/VuAbstractSignalTransition.h"

namespace
{
// Keeps the order of the states, so the comparisons below check order as well as content.
std::vector<std::string> Names(const std::vector<CVUAbstractState*>& states)
{
    std::vector<std::string> names;
    for (CVUAbstractState* state : states)
        names.push_back(state->GetName().GetData());
    return names;
}

// The cast is unchecked: the argument must be a non-null signal transition, so callers assert that
// the completion exists first.
CVUSignalBase* WatchedSignal(CVUTransition* completion)
{
    return static_cast<CVUAbstractSignalTransition*>(completion)->GetSignal();
}

// What the start and end hooks saw, with the thread each ran on.
class RecordingTransition : public KindTransition
{
public:
    RecordingTransition(CVUCompoundState* source, CVUAbstractState* target, HookLog* log)
        : KindTransition(source, target, VU_KEY_DOWN, log, "T")
    {
    }
    void OnTransitionEnd(CVUEvent* event) override
    {
        // Guards both fields written here; the test takes the same mutex before it reads them.
        std::lock_guard<std::mutex> lock(mutex);
        endEvents.push_back(event);
        endThread = std::this_thread::get_id();
    }

    std::mutex mutex;
    std::vector<CVUEvent*> endEvents;
    std::thread::id endThread;
};

class EndCounter : public CVUSignalHandler
{
public:
    void OnEnded() { ++count; }
    std::atomic<int> count{0};
};

// The timeline of a transition is laid out in the tree without a running machine.
class TimedTransitionLayout : public testing::Test
{
protected:
    // Declared before the chart, which holds its address, so the log outlives every state that
    // writes to it.
    HookLog log;
    Chart chart{&log};
    // Declared last, so it is destroyed before the chart; a test that leaves it set on a
    // transition tears the tree down after its timeline.
    std::unique_ptr<CVUTimeline> timeline = MakeHundredMillisecondTimeline();
};

TEST_F(TimedTransitionLayout, RealTargetsStayPublicWhileTheIntermediateStateIsHidden)
{
    CVUTransition* t = new CVUTransition(chart.A1, chart.B2b);
    EXPECT_EQ(0u, t->GetDuration());
    // The public child count before the timeline is set. It must stay the same afterwards, while
    // the private child list grows by one.
    const size_t children = chart.M->GetStates().size();

    t->SetTimeline(timeline.get());
    EXPECT_EQ(100u, t->GetDuration());
    EXPECT_EQ(timeline.get(), t->GetTimeline());
    EXPECT_EQ(std::vector<std::string>({"B2b"}), Names(t->GetTargetStates()));
    CVUStatePriv* intermediate = t->GetPriv()->GetIntermediateState();
    ASSERT_NE(nullptr, intermediate);
    // Under the common ancestor of A1 and B2b, as its last child, and listed nowhere.
    EXPECT_EQ(chart.M->GetPriv(), intermediate->GetParent());
    EXPECT_EQ(intermediate, chart.M->GetCompoundPriv()->States().back());
    EXPECT_EQ(children, chart.M->GetStates().size());
    // The engine sees the intermediate state as the only target.
    EXPECT_EQ(CVUTransitionPriv::StateList({intermediate}), t->GetPriv()->GetTargetStates());

    // Added targets join the real ones.
    t->AddTargetState(chart.B1);
    // B1 also lies under M, so the common ancestor does not move and the same intermediate state
    // stays in place.
    EXPECT_EQ(std::vector<std::string>({"B2b", "B1"}), Names(t->GetTargetStates()));
    EXPECT_EQ(CVUTransitionPriv::StateList({intermediate}), t->GetPriv()->GetTargetStates());
    t->RemoveTargetState(chart.B1);
    EXPECT_EQ(std::vector<std::string>({"B2b"}), Names(t->GetTargetStates()));

    t->RemoveTimeline();
    EXPECT_EQ(nullptr, t->GetPriv()->GetIntermediateState());
    EXPECT_EQ(nullptr, t->GetPriv()->GetCompletionTransition());
    EXPECT_EQ(0u, t->GetDuration());
    EXPECT_EQ(CVUTransitionPriv::StateList({chart.B2b->GetPriv()}), t->GetPriv()->GetTargetStates());
    // The private list is back to the earlier public count, so no hidden child is left under M.
    EXPECT_EQ(children, chart.M->GetCompoundPriv()->States().size());
}

TEST_F(TimedTransitionLayout, DirectionChoosesThePausedSignalAndOnlyAChangeReplacesTheCompletion)
{
    CVUTransition* t = new CVUTransition(chart.A1, chart.B1);
    t->SetTimeline(timeline.get());
    // Kept to compare identity: setting the same timeline and direction again must leave this very
    // object in place.
    CVUTransition* completion = t->GetPriv()->GetCompletionTransition();
    ASSERT_NE(nullptr, completion);
    EXPECT_EQ(static_cast<CVUSignalBase*>(&timeline->PausedForwardEvent), WatchedSignal(completion));

    t->SetTimeline(timeline.get(), CVUAbstractTimeline::DIRECTION_FORWARD);
    EXPECT_EQ(completion, t->GetPriv()->GetCompletionTransition());

    t->SetTimelineDirection(CVUAbstractTimeline::DIRECTION_REVERSE);
    EXPECT_EQ(CVUAbstractTimeline::DIRECTION_REVERSE, t->GetTimelineDirection());
    CVUTransition* reverse = t->GetPriv()->GetCompletionTransition();
    ASSERT_NE(nullptr, reverse);
    EXPECT_EQ(static_cast<CVUSignalBase*>(&timeline->PausedReverseEvent), WatchedSignal(reverse));
    EXPECT_EQ(std::vector<std::string>({"B1"}), Names(t->GetTargetStates()));
    // One generator per watched signal, the replaced one gone.
    CVUStateMachinePriv* machine = static_cast<CVUStateMachinePriv*>(chart.M->GetPriv());
    EXPECT_EQ(nullptr, machine->LookupGenerator(&timeline->PausedForwardEvent));
    // A count of 1 shows that the new completion registered once and that nothing else holds the
    // generator.
    EXPECT_EQ(1, machine->GetGeneratorCount(machine->LookupGenerator(&timeline->PausedReverseEvent)));
}

TEST_F(TimedTransitionLayout, IntermediateStateFollowsTheCommonAncestorOfSourceAndTargets)
{
    struct Case
    {
        const char* name;
        CVUState* source;
        CVUState* target;
        // When set, the transition is moved here after its timeline was placed, which forces a
        // second placement.
        CVUState* newSource;  // null: no change
        CVUAbstractState* parent;
    };
    const Case cases[] = {
        {"siblings", chart.A1, chart.A2, nullptr, chart.A},
        // A target inside the source: the source exits and enters again.
        {"target inside the source", chart.A, chart.A2, nullptr, chart.M},
        {"source moved to another branch", chart.A1, chart.A2, chart.B1, chart.M},
        {"source moved back", chart.B1, chart.A2, chart.A1, chart.A},
    };
    // The cases share one chart. Each takes its timeline off at the end, so the next one starts
    // without a leftover intermediate state.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CVUTransition* t = new CVUTransition(c.source, c.target);
        t->SetTimeline(timeline.get());
        if (c.newSource != nullptr)
        {
            // Without a source the timeline is only kept.
            ASSERT_TRUE(c.source->RemoveTransition(t));
            // With no source there is no common ancestor, hence no place in the tree for the
            // intermediate state.
            EXPECT_EQ(nullptr, t->GetPriv()->GetIntermediateState());
            ASSERT_TRUE(c.newSource->AddTransition(t));
        }
        CVUStatePriv* intermediate = t->GetPriv()->GetIntermediateState();
        ASSERT_NE(nullptr, intermediate);
        EXPECT_EQ(c.parent->GetPriv(), intermediate->GetParent());
        // Counting instead of searching also catches a state that was inserted twice, as a second
        // placement could do.
        EXPECT_EQ(1, std::count(c.parent->GetPriv()->AsCompound()->States().begin(),
                                c.parent->GetPriv()->AsCompound()->States().end(), intermediate));
        EXPECT_EQ(std::vector<std::string>({c.target->GetName().GetData()}), Names(t->GetTargetStates()));
        t->RemoveTimeline();
    }
}

TEST_F(TimedTransitionLayout, TimelineWaitsForASourceInAMachine)
{
    CVUState loose(nullptr, "loose");
    CVUTransition* t = new CVUTransition(&loose, chart.B1);
    t->SetTimeline(timeline.get());
    EXPECT_EQ(nullptr, t->GetPriv()->GetIntermediateState());
    // The duration comes from the timeline itself and does not depend on a placement in the tree.
    EXPECT_EQ(100u, t->GetDuration());

    // Moved into the machine: placed now.
    loose.RemoveTransition(t);
    // The transition belongs to A1 from here on, so the loose state can go out of scope without
    // it.
    chart.A1->AddTransition(t);
    ASSERT_NE(nullptr, t->GetPriv()->GetIntermediateState());
    EXPECT_EQ(chart.M->GetPriv(), t->GetPriv()->GetIntermediateState()->GetParent());
}

// Deleting the source, its branch or the whole machine takes the intermediate state
// and its completion transition down with no access to what is gone.
TEST_F(TimedTransitionLayout, DestructionInAnyOrderLeavesNothingBehind)
{
    CVUTransition* aToB = new CVUTransition(chart.A, chart.B);
    aToB->SetTimeline(timeline.get());
    CVUTransition* a1ToA2 = new CVUTransition(chart.A1, chart.A2);
    a1ToA2->SetTimeline(timeline.get(), CVUAbstractTimeline::DIRECTION_REVERSE);
    CVUTransition* b1ToB2 = new CVUTransition(chart.B1, chart.B2);
    b1ToB2->SetTimeline(timeline.get());
    // Counts A, B and the intermediate state of aToB, which lies under M; the other two
    // intermediate states lie under A and B.
    const size_t children = chart.M->GetCompoundPriv()->States().size();

    // The source goes: its transition and the intermediate state under B with it.
    delete chart.B1;
    chart.B1 = nullptr;
    // The public list leaves hidden states out and the private one includes them, so equal sizes
    // mean that no intermediate state remains under B.
    EXPECT_EQ(chart.B->GetStates().size(), chart.B->GetCompoundPriv()->States().size());
    // A branch goes with an intermediate state inside it.
    delete chart.A;
    chart.A = nullptr;
    // Two children leave M: A itself, and the intermediate state of aToB, whose source was A.
    EXPECT_EQ(children - 2, chart.M->GetCompoundPriv()->States().size());
    // The rest goes with the machine (the chart's destructor).
}

class TimedTransitionRun : public MachineThreadFixture
{
protected:
    void Pump() { m_dispatcher->ProcessAllEvents(); }

    HookLog log;
};

TEST_F(TimedTransitionRun, TimelinePlaysOnTheMainThreadBetweenSourceAndTarget)
{
    // Declared before the chart, so here the timeline outlives the machine that uses it.
    std::unique_ptr<CVUTimeline> timeline = MakeHundredMillisecondTimeline();
    CVUTimeline* played = timeline.get();
    Chart chart(&log);
    RecordingTransition* t = new RecordingTransition(chart.A, chart.B2b, &log);
    t->SetTimeline(played);
    EndCounter ended;
    t->TransitionEnded.Connect(ended, &EndCounter::OnEnded);
    CVUStateMachinePriv* machine = static_cast<CVUStateMachinePriv*>(chart.M->GetPriv());
    CVUStatePriv* intermediate = t->GetPriv()->GetIntermediateState();
    CVUTime* clock = CVUFramework::GetInstance()->GetTime();

    ASSERT_TRUE(chart.M->Start());
    // Drops the hooks logged by the start, so the records checked below begin with the exit of A1.
    log.Clear();
    chart.M->PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    // Resting in the hidden intermediate state; the start waits for the main thread.
    EXPECT_TRUE(chart.Active().empty());
    EXPECT_TRUE(machine->IsActiveState(intermediate));
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, played->GetStatus());
    Pump();
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, played->GetStatus());

    // The timeline is 100 long, so this single step takes it to its end and it stops within the
    // call.
    clock->UpdateTime(100);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, played->GetStatus());
    // The completion needs several hops: the paused signal leads to a step on the machine's
    // thread, and the end is then reported on this one. One pass could come too early, so the wait
    // pumps until the end has been counted.
    ASSERT_TRUE(WaitUntil(
        [&] {
            Pump();
            return ended.count.load() == 1;
        },
        30000));
    EXPECT_EQ(std::vector<std::string>({"B", "B2", "B2b"}), chart.Active());
    EXPECT_FALSE(machine->IsActiveState(intermediate));

    const std::thread::id machineThread = MachineThreadId();
    std::vector<HookRecord> records = log.Records();
    std::vector<std::string> names;
    for (const HookRecord& record : records)
    {
        names.push_back(record.what);
        EXPECT_EQ(machineThread, record.thread) << record.what;
    }
    // Exits run from the inside out, then the transition's own hook, then entries from the outside
    // in. The intermediate state adds no name to the log.
    EXPECT_EQ(std::vector<std::string>({"-A1", "-A", ">T", "+B", "+B2", "+B2b"}), names);
    ASSERT_GE(records.size(), 3u);
    // Index 2 is the transition hook, which still sees the key event that started it.
    EXPECT_EQ(VU_KEY_DOWN, records[2].kind);
    {
        std::lock_guard<std::mutex> lock(t->mutex);
        // One end only, with a null event: the key event is not passed on to the end hook.
        EXPECT_EQ(std::vector<CVUEvent*>({nullptr}), t->endEvents);
        // The transition was made here, so its end comes back here.
        EXPECT_EQ(std::this_thread::get_id(), t->endThread);
    }
    // Another pass shows that no second end was waiting in the queue.
    Pump();
    EXPECT_EQ(1, ended.count.load());
    chart.M->Stop();
    ASSERT_TRUE(DrainMachineThread());
}

TEST_F(TimedTransitionRun, ReverseTimelineAndDestructionWhileItPlays)
{
    std::unique_ptr<CVUTimeline> timeline = MakeHundredMillisecondTimeline();
    CVUTimeline* played = timeline.get();
    Chart chart(&log);
    RecordingTransition* t = new RecordingTransition(chart.A1, chart.A2, &log);
    t->SetTimeline(played, CVUAbstractTimeline::DIRECTION_REVERSE);
    CVUStateMachinePriv* machine = static_cast<CVUStateMachinePriv*>(chart.M->GetPriv());

    ASSERT_TRUE(chart.M->Start());
    chart.M->PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    // The intermediate state lies inside A, so A stays active while A1 has been left and A2 is not
    // yet entered.
    EXPECT_EQ(std::vector<std::string>({"A"}), chart.Active());
    Pump();
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, played->GetStatus());
    EXPECT_EQ(CVUAbstractTimeline::DIRECTION_REVERSE, played->GetDirection());

    // Gone while the machine rests in the intermediate state: it leaves the
    // configuration, and a later pause of the timeline reaches nothing.
    delete t;
    EXPECT_EQ(std::vector<std::string>({"A"}), chart.Active());
    // The generator was the link from the paused signal to the machine, and it goes with the
    // completion transition.
    EXPECT_EQ(nullptr, machine->LookupGenerator(&played->PausedReverseEvent));
    // Plays the timeline to its end, which would have led to A2 had the transition still existed.
    CVUFramework::GetInstance()->GetTime()->UpdateTime(100);
    Pump();
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_EQ(std::vector<std::string>({"A"}), chart.Active());
    chart.M->Stop();
    ASSERT_TRUE(DrainMachineThread());
}
// Without a UI thread (no default dispatcher) the machine's thread starts the timeline.
TEST_F(TimedTransitionRun, WithoutAUiThreadTheMachineStartsTheTimeline)
{
    std::unique_ptr<CVUTimeline> timeline = MakeHundredMillisecondTimeline();
    Chart chart(&log);
    (new KindTransition(chart.A1, chart.A2, VU_KEY_DOWN))->SetTimeline(timeline.get());
    ASSERT_TRUE(chart.M->Start());
    // Must precede the post, because the machine's thread looks for a dispatcher when it takes the
    // transition. The drain then has to finish before the dispatcher is put back.
    CVUEventDispatcher::RemoveDefaultDispatcher();
    chart.M->PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    CVUEventDispatcher::SetDefaultDispatcher(m_dispatcher);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, timeline->GetStatus());
    // Nothing was queued for the main thread, so the start happened directly on the machine's
    // thread.
    EXPECT_EQ(0, m_dispatcher->GetEventCount());
    chart.M->Stop();
    ASSERT_TRUE(DrainMachineThread());
    // The clock was never advanced, so the timeline is still playing and is ended by hand.
    timeline->Abort();
}
}  // namespace
