/*
 * Runs small state charts step by step and compares the order of exits, transitions and entries,
 * and the states left active, with expected lists. States and transitions write to the fixture's
 * log; a typical test builds a chart, adds transitions, starts it, clears the log and posts an
 * event. Start works on the calling thread but steps run on the shared machine thread, so a test
 * drains that thread after posting and before it reads the log or a counter. Without the drain it
 * could read in the middle of a step.
 */
#include "StateTestSupport.h"
#include "support/VuTestLogCapture.h"

#include <algorithm>

namespace
{
class MicroStep : public MachineThreadFixture
{
protected:
    // The drain comes before the clear, so that neither the entries of Start nor anything it left
    // queued shows up in what a test compares later. A failed ASSERT leaves only this helper.
    void StartChart(Chart& chart)
    {
        ASSERT_TRUE(chart.M->Start());
        ASSERT_TRUE(DrainMachineThread());
        log.Clear();
    }
    void Send(Chart& chart, VU_EVENT_TYPE kind)
    {
        chart.M->PostEvent(new CVUEvent(kind), VU_STATEMACHINE_PRIORITY_NORMAL);
        ASSERT_TRUE(DrainMachineThread());
    }

    HookLog log;
};

typedef std::vector<std::string> Names;
}  // namespace

TEST_F(MicroStep, StartEntersTheInitialStatesOnTheCallersThread)
{
    Chart chart(&log);
    struct Watcher : public CVUSignalHandler
    {
        explicit Watcher(HookLog* log) : m_pLog(log) {}
        void OnStarted() { m_pLog->Add("started", nullptr); }
        HookLog* m_pLog;
    } watcher(&log);
    // The direct connection runs the slot on the emitting thread, which puts "started" in its true
    // place after the entries.
    chart.M->Started.Connect(watcher, &Watcher::OnStarted, VU_CONNECTION_DIRECT);
    ASSERT_TRUE(chart.M->Start());
    std::vector<HookRecord> records = log.Records();
    ASSERT_EQ(log.Names(), (Names{"+A", "+A1", "started"}));
    for (const HookRecord& record : records)
    {
        EXPECT_EQ(record.kind, -1);
        EXPECT_EQ(record.thread, std::this_thread::get_id());
    }
    chart.M->Stop();
}

// A to A leaves A itself and comes back through its initial A1, while A to A2 keeps A active and
// swaps only the child. A1 to B2b names the leaf, so the initial states B1 and B2a are passed
// over. A transition without targets runs its hook and changes no state.
TEST_F(MicroStep, ExitAndEntryOrderOfSelfAndInnerTransitions)
{
    struct Case
    {
        const char* name;
        std::function<CVUTransition*(Chart&)> make;
        Names hooks;
        Names active;
    } cases[] = {
        {"A to A", [this](Chart& c) { return new KindTransition(c.A, c.A, VU_KEY_DOWN, &log, "t"); },
         Names{"-A1", "-A", ">t", "+A", "+A1"}, Names{"A", "A1"}},
        {"A to its child A2", [this](Chart& c) { return new KindTransition(c.A, c.A2, VU_KEY_DOWN, &log, "t"); },
         Names{"-A1", ">t", "+A2"}, Names{"A", "A2"}},
        {"A1 to B2b", [this](Chart& c) { return new KindTransition(c.A1, c.B2b, VU_KEY_DOWN, &log, "t"); },
         Names{"-A1", "-A", ">t", "+B", "+B2", "+B2b"}, Names{"B", "B2", "B2b"}},
        {"without targets", [this](Chart& c) { return new KindTransition(c.A1, nullptr, VU_KEY_DOWN, &log, "t"); },
         Names{">t"}, Names{"A", "A1"}},
    };
    for (const Case& c : cases)
    {
        Chart chart(&log);
        // The constructor hands the transition to its source state, which deletes it along with
        // the chart, so the result can be dropped.
        c.make(chart);
        StartChart(chart);
        Send(chart, VU_KEY_DOWN);
        EXPECT_EQ(log.Names(), c.hooks) << c.name;
        EXPECT_EQ(chart.Active(), c.active) << c.name;
        chart.M->Stop();
    }
}

TEST_F(MicroStep, SiblingsEnterAndExitInChildListOrderAroundTheirDescendants)
{
    CVUStateMachine machine;
    LoggedState idle(&machine, "idle", &log);
    LoggedState* x = new LoggedState(&machine, "X", &log);
    LoggedState* x1 = new LoggedState(x, "X1", &log);
    LoggedState* x1a = new LoggedState(x1, "X1a", &log);
    LoggedState* x2 = new LoggedState(x, "X2", &log);
    LoggedState* x2a = new LoggedState(x2, "X2a", &log);
    x->SetInitialState(x1);
    x1->SetInitialState(x1a);
    x2->SetInitialState(x2a);
    machine.SetInitialState(&idle);
    // Both siblings are targets, the second one first.
    KindTransition* in = new KindTransition(&idle, x2, VU_KEY_DOWN, &log, "in");
    // X is not parallel: its two children become active together because both are targets. Added
    // as X2, X1, they are still entered as X1, X2, the order of X's child list.
    in->AddTargetState(x1);
    new KindTransition(x, &idle, VU_KEY_UP, &log, "out");
    ASSERT_TRUE(machine.Start());
    ASSERT_TRUE(DrainMachineThread());
    log.Clear();

    machine.PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_EQ(log.Names(), (Names{"-idle", ">in", "+X", "+X1", "+X1a", "+X2", "+X2a"}));
    log.Clear();
    machine.PostEvent(new CVUEvent(VU_KEY_UP), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    // Selected for the first active leaf, the transition preempts the second one.
    EXPECT_EQ(log.Names(), (Names{"-X1a", "-X1", "-X2a", "-X2", "-X", ">out", "+idle"}));
    machine.Stop();
}

TEST_F(MicroStep, AParallelStateEntersEveryRegion)
{
    CVUStateMachine machine;
    LoggedState idle(&machine, "idle", &log);
    ParallelState* parallel = new ParallelState(&machine);
    LoggedState* r1 = new LoggedState(parallel, "R1", &log);
    LoggedState* r1a = new LoggedState(r1, "R1a", &log);
    FinalState* r1done = new FinalState(r1, "R1done");
    LoggedState* r2 = new LoggedState(parallel, "R2", &log);
    LoggedState* r2a = new LoggedState(r2, "R2a", &log);
    FinalState* r2done = new FinalState(r2, "R2done");
    r1->SetInitialState(r1a);
    r2->SetInitialState(r2a);
    machine.SetInitialState(&idle);
    // Names a leaf of one region only; R1 and its initial R1a have to be entered all the same,
    // because their parent is parallel.
    new KindTransition(&idle, r2a, VU_KEY_DOWN);
    new KindTransition(r1a, r1done, VU_ACTION_DOWN);
    new KindTransition(r2a, r2done, VU_ACTION_UP);
    struct Counter : public CVUSignalHandler
    {
        void OnFinished() { ++finished; }
        // Atomic, since the direct slot runs on the machine thread and the test reads the count
        // from its own.
        std::atomic<int> finished{0};
    } counter;
    parallel->Finished.Connect(counter, &Counter::OnFinished, VU_CONNECTION_DIRECT);
    ASSERT_TRUE(machine.Start());
    machine.PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    std::vector<CVUAbstractState*> active = machine.GetConfiguration();
    // Sorted by address on both sides, so the check is on membership and not on order.
    std::sort(active.begin(), active.end());
    std::vector<CVUAbstractState*> expected{parallel, r1, r1a, r2, r2a};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(active, expected);

    // The parallel state is done when every region reached a final state.
    machine.PostEvent(new CVUEvent(VU_ACTION_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_EQ(counter.finished.load(), 0);
    machine.PostEvent(new CVUEvent(VU_ACTION_UP), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_EQ(counter.finished.load(), 1);
    machine.Stop();
}

TEST_F(MicroStep, ATransitionOfTheParentAndOneOfItsActiveChildRunInOneStep)
{
    Chart chart(&log);
    new KindTransition(chart.A, chart.B, VU_KEY_DOWN, &log, "parent");
    new KindTransition(chart.A1, chart.B2, VU_KEY_DOWN, &log, "child");
    StartChart(chart);
    Send(chart, VU_KEY_DOWN);
    // The child's first; A and A1 leave once, B enters once.
    EXPECT_EQ(log.Names(), (Names{"-A1", "-A", ">child", ">parent", "+B", "+B1", "+B2", "+B2a"}));
    // The target B brings in its initial B1, and the target B2 brings in itself and its initial
    // B2a, so two siblings are active under B.
    EXPECT_EQ(chart.Active(), (Names{"B", "B1", "B2", "B2a"}));
    chart.M->Stop();
}

TEST_F(MicroStep, HooksSeeTheEventKindAndRunOnTheMachineThread)
{
    Chart chart(&log);
    new KindTransition(chart.A1, chart.A2, VU_KEY_DOWN, &log, "key");
    // VU_ACTION_NONE makes this match any non-null event. One key press therefore takes two
    // transitions: "key" leads to A2, and the step event that follows, of kind VU_EVENT_NONE,
    // leads on to B.
    new KindTransition(chart.A2, chart.B, VU_ACTION_NONE, &log, "any");
    StartChart(chart);
    const std::thread::id machineThread = MachineThreadId();
    Send(chart, VU_KEY_DOWN);
    std::vector<HookRecord> records = log.Records();
    ASSERT_EQ(log.Names(), (Names{"-A1", ">key", "+A2", "-A2", "-A", ">any", "+B", "+B1"}));
    // Records 0 to 2 (-A1, >key, +A2) belong to the key step, 3 to 7 to the step event.
    for (size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ(records[i].kind, i < 3 ? VU_KEY_DOWN : VU_EVENT_NONE) << records[i].what;
        EXPECT_EQ(records[i].thread, machineThread) << records[i].what;
    }
    chart.M->Stop();

    // The removal of an active state exits it on the removing thread with a local step event.
    log.Clear();
    // Stop left B and B1 in the configuration, so the removal has something to exit, child first.
    chart.M->GetStatePriv()->RemoveState(chart.B->GetPriv());
    records = log.Records();
    ASSERT_EQ(log.Names(), (Names{"-B1", "-B"}));
    for (const HookRecord& record : records)
    {
        EXPECT_EQ(record.kind, VU_EVENT_NONE);
        EXPECT_EQ(record.thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(chart.Active().empty());
    EXPECT_EQ(chart.B->GetParent(), nullptr);
    // RemoveState detached B without deleting it, so the chart's destructor no longer reaches it.
    delete chart.B;
}

TEST_F(MicroStep, AMissingInitialStateEntersTheErrorStateInstead)
{
    Chart chart(&log);
    LoggedState* broken = new LoggedState(chart.M, "broken", &log);
    new LoggedState(broken, "child", &log);  // no initial state
    new KindTransition(chart.A1, broken, VU_KEY_DOWN, &log, "t");
    new KindTransition(chart.E, chart.B, VU_KEY_UP, &log, "recover");
    StartChart(chart);
    Send(chart, VU_KEY_DOWN);
    // The error is raised after the exits and the transition hook but before the entry hook of
    // broken, so "+broken" is absent.
    EXPECT_EQ(log.Names(), (Names{"-A1", "-A", ">t", "+E"}));
    EXPECT_EQ(chart.Active(), Names{"E"});
    EXPECT_EQ(chart.M->GetError(), VU_STATEMACHINE_ERROR_NO_INITIAL_STATE);
    EXPECT_TRUE(chart.M->IsRunning());

    // While the code is set, transitions exit but enter nothing.
    log.Clear();
    Send(chart, VU_KEY_UP);
    EXPECT_EQ(log.Names(), (Names{"-E", ">recover"}));
    EXPECT_TRUE(chart.Active().empty());
    chart.M->ClearError();
    chart.M->Stop();
    ASSERT_TRUE(chart.M->Start());
    EXPECT_EQ(chart.Active(), (Names{"A", "A1"}));
    chart.M->Stop();
}

TEST_F(MicroStep, StatesOfTwoChartsHaveNoCommonAncestor)
{
    Chart chart(&log);
    CVUStateMachine other;
    LoggedState stranger(&other, "stranger", &log);
    new KindTransition(chart.A1, &stranger, VU_KEY_DOWN, &log, "t");
    StartChart(chart);
    Send(chart, VU_KEY_DOWN);
    EXPECT_EQ(chart.M->GetError(), VU_STATEMACHINE_ERROR_NO_COMMON_ANCESTOR);
    // A1's parent A has no error state of its own; the machine's E is found.
    EXPECT_EQ(log.Names(), (Names{">t", "+E"}));
    // No state was exited, so E joins the still active A and A1.
    EXPECT_EQ(chart.Active(), (Names{"A", "A1", "E"}));
    chart.M->Stop();
}

TEST_F(MicroStep, FinalStatesFinishTheirParent)
{
    CVUStateMachine machine;
    // Declared after its parent, as step is after work, so that children are destroyed first and
    // detach before the parent deletes what it still holds.
    LoggedState work(&machine, "work", &log);
    LoggedState step(&work, "step", &log);
    FinalState* doneInside = new FinalState(&work, "doneInside");
    FinalState* doneOutside = new FinalState(&machine, "doneOutside");
    work.SetInitialState(&step);
    machine.SetInitialState(&work);
    new KindTransition(&step, doneInside, VU_KEY_DOWN, &log, "finish");
    new KindTransition(&work, doneOutside, VU_KEY_UP, &log, "end");
    struct Counter : public CVUSignalHandler
    {
        void OnWork() { ++work; }
        void OnMachine() { ++machine; }
        std::atomic<int> work{0};
        std::atomic<int> machine{0};
    } counter;
    work.Finished.Connect(counter, &Counter::OnWork, VU_CONNECTION_DIRECT);
    machine.Finished.Connect(counter, &Counter::OnMachine, VU_CONNECTION_DIRECT);
    ASSERT_TRUE(machine.Start());
    machine.PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    // doneInside is a child of work, so it finishes work and not the machine, which goes on
    // running.
    EXPECT_EQ(counter.work.load(), 1);
    EXPECT_EQ(counter.machine.load(), 0);
    EXPECT_TRUE(machine.IsRunning());
    machine.PostEvent(new CVUEvent(VU_KEY_UP), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    // Once by the step, once more by the step event that follows it: every event
    // reaching a finished machine finishes it again.
    EXPECT_EQ(counter.machine.load(), 2);
    // Reaching its own final child stops the machine without a call to Stop, and that child stays
    // in the configuration.
    EXPECT_FALSE(machine.IsRunning());
    EXPECT_EQ(machine.GetConfiguration(), std::vector<CVUAbstractState*>{doneOutside});
}

TEST_F(MicroStep, AStartHookMayReadTheConfigurationThatAlreadyHoldsItsState)
{
    struct Reader : public CVUState
    {
        Reader(CVUCompoundState* parent, const char* name) : CVUState(parent, name) {}
        // This read works because Start runs the hook without holding the configuration lock; in a
        // hook that runs during a step the same call ends in an assertion.
        void OnEntry(CVUEvent*) override { seen = GetMachine()->GetConfiguration(); }
        std::vector<CVUAbstractState*> seen;
    };
    CVUStateMachine machine;
    Reader* outer = new Reader(&machine, "outer");
    Reader* inner = new Reader(outer, "inner");
    outer->SetInitialState(inner);
    machine.SetInitialState(outer);
    ASSERT_TRUE(machine.Start());
    // A state is added just before its own hook runs: outer sees only itself, inner sees both.
    EXPECT_EQ(outer->seen, std::vector<CVUAbstractState*>{outer});
    EXPECT_EQ(inner->seen, (std::vector<CVUAbstractState*>{outer, inner}));
    machine.Stop();
    ASSERT_TRUE(DrainMachineThread());
}
