/*
 * Drives state machines through start, stop, posted events and errors, and judges them by the hook
 * log, the active states, the signal counts and the captured log lines. The Engine tests use the
 * machine thread of their fixture, while the EngineWithoutThread tests call Init and Teardown
 * themselves. A queued event is handled later on that thread, so DrainMachineThread has to stand
 * between PostEvent and the checks of its effect. Start and Stop are checked right after the call.
 * An error stays set on a machine and blocks Start until ClearError.
 */
#include "StateTestSupport.h"
#include "support/VuTestLogCapture.h"

namespace
{
class Engine : public MachineThreadFixture
{
protected:
    // Belongs to the fixture, so it outlives the charts and states that a test body declares and
    // that write to it.
    HookLog log;
};

// A machine whose Started, Stopped and Finished signals are counted.
struct SignalCounter : public CVUSignalHandler
{
    void OnStarted() { ++started; }
    void OnStopped() { ++stopped; }
    void OnFinished() { ++finished; }
    // The connections are direct, so the counts can be checked as soon as Start or Stop returns.
    // They are atomic because events handled on the machine thread can raise them too.
    void Watch(CVUStateMachine* machine)
    {
        machine->Started.Connect(*this, &SignalCounter::OnStarted, VU_CONNECTION_DIRECT);
        machine->Stopped.Connect(*this, &SignalCounter::OnStopped, VU_CONNECTION_DIRECT);
        machine->Finished.Connect(*this, &SignalCounter::OnFinished, VU_CONNECTION_DIRECT);
    }
    std::atomic<int> started{0};
    std::atomic<int> stopped{0};
    std::atomic<int> finished{0};
};

// Keeps the lines whose tag matches exactly, in the order they were logged, so that messages from
// other places do not disturb a comparison.
std::vector<std::string> Texts(const CVUTestLogCapture& capture, const char* tag)
{
    std::vector<std::string> texts;
    for (const CVUTestLogCapture::Line& line : capture.Lines())
        if (line.tag == tag)
            texts.push_back(line.text);
    return texts;
}
}  // namespace

TEST(EngineWithoutThread, StartFailsUntilTheThreadRunsAndTheErrorIsCleared)
{
    HookLog log;
    Chart chart(&log);
    {
        CVUTestLogCapture capture;
        EXPECT_FALSE(chart.M->Start());
        EXPECT_EQ(chart.M->GetError(), VU_STATEMACHINE_ERROR_THREAD_NOT_RUNNING);
        std::vector<CVUTestLogCapture::Line> lines = capture.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].tag, "CVUStateMachinePriv::Start");
        EXPECT_EQ(lines[0].text, "State machine thread is not running.");
        EXPECT_EQ(lines[0].severity, VU_LOG_SEVERITY_ERROR);
    }
    // A running thread removes the cause but not the recorded error, so the next Start still
    // fails.
    ASSERT_TRUE(CVUStateMachinePriv::Init(nullptr));
    EXPECT_FALSE(chart.M->Start());  // still in error: enters nothing
    EXPECT_TRUE(chart.Active().empty());
    EXPECT_EQ(log.Size(), 0u);
    chart.M->ClearError();
    EXPECT_TRUE(chart.M->Start());
    EXPECT_EQ(chart.Active(), (std::vector<std::string>{"A", "A1"}));
    chart.M->Stop();
    CVUStateMachinePriv::Teardown();
}

TEST(EngineWithoutThread, InitOnceTeardownLeavesNoThreadAndPostDeletesEvents)
{
    // The count of 1 below proves something only if no thread of that name is left over from an
    // earlier test.
    ASSERT_EQ(ThreadsNamedOnceJoined("StateMachine", 0), 0);
    ASSERT_TRUE(CVUStateMachinePriv::Init(nullptr));
    // A second Init succeeds without a second thread, and the calls are not counted: the single
    // Teardown below ends the thread.
    EXPECT_TRUE(CVUStateMachinePriv::Init(nullptr));
    EXPECT_EQ(ThreadsNamed("StateMachine"), 1);
    CVUStateMachinePriv::Teardown();
    EXPECT_EQ(ThreadsNamedOnceJoined("StateMachine", 0), 0);
    EXPECT_EQ(CVUStateMachinePriv::GetEventDispatcherThread(), nullptr);

    CVUStateMachine machine;
    std::atomic<int> deleted(0);
    // Without a dispatcher thread there is no queue to take the event, so PostEvent deletes it
    // before returning and the count can be checked without draining.
    machine.PostEvent(new CountedEvent(VU_KEY_DOWN, &deleted), VU_STATEMACHINE_PRIORITY_NORMAL);
    EXPECT_EQ(deleted.load(), 1);
}

TEST_F(Engine, StartWithoutInitialStateNeedsClearError)
{
    CVUStateMachine machine;
    // Being a child of the machine does not make a state the initial one; SetInitialState has to
    // name it.
    LoggedState only(&machine, "only", &log);
    {
        CVUTestLogCapture capture;
        EXPECT_FALSE(machine.Start());
        EXPECT_EQ(Texts(capture, "CVUStateMachinePriv::Start"),
                  std::vector<std::string>{"No initial state set, cannot start."});
    }
    EXPECT_EQ(machine.GetError(), VU_STATEMACHINE_ERROR_NO_INITIAL_STATE);
    machine.SetInitialState(&only);
    // Setting the initial state leaves the error in place, so this Start is refused and enters
    // nothing.
    EXPECT_FALSE(machine.Start());
    EXPECT_TRUE(machine.GetConfiguration().empty());
    machine.ClearError();
    EXPECT_EQ(machine.GetError(), VU_STATEMACHINE_ERROR_NONE);
    EXPECT_TRUE(machine.Start());
    machine.Stop();
    ASSERT_TRUE(DrainMachineThread());  // before the states on the stack go
}

TEST_F(Engine, StartAndStopTwice)
{
    Chart chart(&log);
    SignalCounter counter;
    counter.Watch(chart.M);
    ASSERT_TRUE(chart.M->Start());
    EXPECT_TRUE(chart.M->IsRunning());
    EXPECT_EQ(counter.started.load(), 1);
    log.Clear();
    {
        CVUTestLogCapture capture;
        // The refused second Start only warns: it sets off no hooks and leaves the active states
        // as they were.
        EXPECT_FALSE(chart.M->Start());
        std::vector<CVUTestLogCapture::Line> lines = capture.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, "State machine is already running.");
        EXPECT_EQ(lines[0].severity, VU_LOG_SEVERITY_WARNING);
    }
    EXPECT_EQ(chart.Active(), (std::vector<std::string>{"A", "A1"}));
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_TRUE(chart.M->Stop());
    EXPECT_EQ(counter.stopped.load(), 1);
    {
        CVUTestLogCapture capture;
        EXPECT_FALSE(chart.M->Stop());
        std::vector<CVUTestLogCapture::Line> lines = capture.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].tag, "CVUStateMachinePriv::Stop");
        EXPECT_EQ(lines[0].text, "State machine is not running.");
        EXPECT_EQ(lines[0].severity, VU_LOG_SEVERITY_WARNING);
    }
    // Stop keeps the active states; a new Start empties the configuration without exiting.
    EXPECT_EQ(chart.Active(), (std::vector<std::string>{"A", "A1"}));
    EXPECT_TRUE(chart.M->Start());
    // The log was last cleared before the refused Start, so the missing "-A1" and "-A" show that
    // neither Stop nor the new Start ran an exit hook.
    EXPECT_EQ(log.Names(), (std::vector<std::string>{"+A", "+A1"}));
    chart.M->Stop();
}

TEST_F(Engine, AFinalInitialStateFinishesTheMachineAtStart)
{
    CVUStateMachine machine;
    FinalState done(&machine, "done");
    machine.SetInitialState(&done);
    SignalCounter counter;
    counter.Watch(&machine);

    // Start returns false here although nothing failed: the machine enters its final state,
    // signals Finished instead of Started and is not running afterwards. The final state stays in
    // the configuration.
    EXPECT_FALSE(machine.Start());
    EXPECT_EQ(counter.finished.load(), 1);
    EXPECT_EQ(counter.started.load(), 0);
    EXPECT_FALSE(machine.IsRunning());
    EXPECT_EQ(machine.GetConfiguration(), std::vector<CVUAbstractState*>{&done});

    // Every event reaching a finished machine finishes it again.
    machine.PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
    machine.PostEvent(new CVUEvent(VU_KEY_UP), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    // One signal came from Start and one from each of the two events, which makes 3.
    EXPECT_EQ(counter.finished.load(), 3);
}

TEST_F(Engine, AnEventThatSelectsNothingIsConsumedByTheFilter)
{
    Chart chart(&log);
    new KindTransition(chart.A1, chart.A2, VU_KEY_DOWN, &log, "t");
    ASSERT_TRUE(chart.M->Start());
    ASSERT_TRUE(DrainMachineThread());  // the start's step event
    log.Clear();

    // Counts the step events, which the machine posts to itself after a micro-step and which have
    // the type VU_EVENT_NONE.
    int steps = 0;
    struct Counter : public IVUEventDispatcherListener
    {
        explicit Counter(int* count) : m_pCount(count) {}
        void OnEventLoopStarted(const CVUSharedPtr<CVUEventDispatcher>&) override {}
        void OnEventLoopExited(const CVUSharedPtr<CVUEventDispatcher>&) override {}
        void OnEventDispatchStarted(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event) override
        {
            // The listener is told of everything the dispatcher handles, the posted keys included,
            // so the type has to be checked.
            if (event->GetType() == VU_EVENT_NONE)
                ++*m_pCount;
        }
        void OnEventDispatchEnded(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override {}
        void OnEventPreFilteredByDispatcher(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*,
                                            CVUEventFilter*) override
        {
        }
        void OnEventPreFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*,
                                         CVUEventHandler*) override
        {
        }
        void OnEventHandled(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override {}
        void OnEventPostFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*,
                                          CVUEventHandler*) override
        {
        }
        void OnEventPostFilteredByDispatcher(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*,
                                             CVUEventFilter*) override
        {
        }
        int* m_pCount;
    } counter(&steps);
    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUStateMachinePriv::GetEventDispatcherThread()->GetEventDispatcher();
    // Registered on the machine thread itself, so the listeners do not change while that thread is
    // dispatching an event.
    ASSERT_TRUE(RunOnMachineThread([&] { dispatcher->RegisterEventDispatcherListener(&counter); }));

    // KEY_UP matches no transition of the active states, so neither a hook nor a step event may
    // follow.
    chart.M->PostEvent(new CVUEvent(VU_KEY_UP), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(steps, 0);

    chart.M->PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_EQ(log.Names(), (std::vector<std::string>{"-A1", ">t", "+A2"}));
    EXPECT_EQ(steps, 1);  // one step event after the micro-step, which selects nothing

    // A stopped machine runs an empty micro-step for every event, without a step event.
    chart.M->Stop();
    log.Clear();
    chart.M->PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(steps, 1);
    // The listener lives on the stack of this test and must be taken off the dispatcher before the
    // test returns.
    ASSERT_TRUE(RunOnMachineThread([&] { dispatcher->UnregisterEventDispatcherListener(&counter); }));
}

TEST_F(Engine, StepEventsOfAHighPriorityEventRunBeforeTheNextEvent)
{
    CVUStateMachine machine;
    LoggedState s0(&machine, "s0", &log);
    LoggedState s1(&machine, "s1", &log);
    LoggedState s2(&machine, "s2", &log);
    LoggedState s3(&machine, "s3", &log);
    machine.SetInitialState(&s0);
    // The transitions form a ring from s0 through s1, s2 and s3 back to s0. KEY_UP has its own
    // transition only from s3, so the order of the log tells whether the step events ran first: a
    // KEY_UP arriving in s1 would be taken by "any" and recorded with its own kind.
    new KindTransition(&s0, &s1, VU_KEY_DOWN, &log, "down");
    new KindTransition(&s1, &s2, VU_ACTION_NONE, &log, "any");   // taken by the step event
    new KindTransition(&s2, &s3, VU_EVENT_NONE, &log, "step");   // and the next step event
    new KindTransition(&s3, &s0, VU_KEY_UP, &log, "up");
    ASSERT_TRUE(machine.Start());
    ASSERT_TRUE(DrainMachineThread());
    log.Clear();

    // Both queued while the shared thread is busy, the low priority one first.
    std::atomic<bool> release(false);
    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUStateMachinePriv::GetEventDispatcherThread()->GetEventDispatcher();
    // Keeps the dispatcher busy until release is set, so both events are in the queue before
    // either is handled. Without it KEY_UP could be handled in s0 before KEY_DOWN was even posted.
    // The task refers to locals of this test, which the drain below keeps valid until it has
    // ended.
    dispatcher->PostEvent(new CVUTaskEvent(new FunctionTask([&] { WaitUntil([&] { return release.load(); }); })),
                          dispatcher->GetTaskEventHandler(), 10, false);
    machine.PostEvent(new CVUEvent(VU_KEY_UP), VU_STATEMACHINE_PRIORITY_NORMAL);
    machine.PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_HIGH);
    release = true;
    ASSERT_TRUE(DrainMachineThread());

    std::vector<HookRecord> records = log.Records();
    std::vector<std::string> names;
    // Only the transition hooks count here; entries and exits start with '+' and '-'.
    for (const HookRecord& record : records)
        if (record.what[0] == '>')
            names.push_back(record.what + ":" + std::to_string(record.kind));
    // The number is the kind of the event that was handled: 14 for KEY_DOWN, 20 for a step event,
    // 15 for KEY_UP. KEY_DOWN overtakes the earlier KEY_UP by its priority and leads to s1, two
    // step events lead on to s2 and s3, and KEY_UP then goes back to s0.
    EXPECT_EQ(names, (std::vector<std::string>{">down:14", ">any:20", ">step:20", ">up:15"}));
    machine.Stop();
}

TEST_F(Engine, PostEventDeletesWhatItDoesNotQueue)
{
    CVUStateMachine machine;
    std::atomic<int> deleted(0);
    // 5 and -2 lie outside the known priorities. Such an event is deleted within the call, so the
    // count is checked without a drain.
    machine.PostEvent(new CountedEvent(VU_KEY_DOWN, &deleted), static_cast<VU_STATEMACHINE_PRIORITY_ENUM>(5));
    EXPECT_EQ(deleted.load(), 1);
    machine.PostEvent(new CountedEvent(VU_KEY_DOWN, &deleted), static_cast<VU_STATEMACHINE_PRIORITY_ENUM>(-2));
    EXPECT_EQ(deleted.load(), 2);
    machine.PostEvent(new CountedEvent(VU_KEY_DOWN, &deleted), VU_STATEMACHINE_PRIORITY_LOW);
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_EQ(deleted.load(), 3);  // queued, handled, then deleted by the dispatcher
    // Null is accepted and does nothing; the test passes if the call returns.
    machine.PostEvent(nullptr, VU_STATEMACHINE_PRIORITY_LOW);
}

TEST_F(Engine, AnErrorWithoutErrorStateStopsTheMachine)
{
    CVUStateMachine machine;
    LoggedState a(&machine, "a", &log);
    LoggedState b(&machine, "b", &log);
    LoggedState child(&b, "child", &log);  // b has no initial state
    machine.SetInitialState(&a);
    // KEY_DOWN leads into b, which has a child but no initial state, so the entry cannot be
    // completed. This machine has no error state to go to either, and so it stops.
    new KindTransition(&a, &b, VU_KEY_DOWN, &log, "t");
    SignalCounter counter;
    counter.Watch(&machine);
    ASSERT_TRUE(machine.Start());
    ASSERT_TRUE(DrainMachineThread());

    CVUTestLogCapture capture;
    machine.PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_FALSE(machine.IsRunning());
    EXPECT_EQ(counter.stopped.load(), 1);
    EXPECT_EQ(machine.GetError(), VU_STATEMACHINE_ERROR_NO_INITIAL_STATE);
    EXPECT_EQ(Texts(capture, "CVUStateMachinePriv::OnError"), std::vector<std::string>{"Unrecoverable error."});
    // Unlike a plain Stop, which keeps the active states, this failure leaves the configuration
    // empty.
    EXPECT_TRUE(machine.GetConfiguration().empty());

    // Reported on a stopped machine, the stop itself warns too.
    capture.Clear();
    // Called directly on the test's thread, so the log lines are there without a drain. The stop
    // that follows an unrecoverable error is attempted even though the machine has already
    // stopped.
    machine.GetMachinePriv()->OnError(VU_STATEMACHINE_ERROR_NO_HISTORY_DEFAULT, child.GetPriv());
    EXPECT_EQ(Texts(capture, "CVUStateMachinePriv::OnError"), std::vector<std::string>{"Unrecoverable error."});
    EXPECT_EQ(Texts(capture, "CVUStateMachinePriv::Stop"), std::vector<std::string>{"State machine is not running."});
}

TEST_F(Engine, PrintConfigurationListsTheNamedActiveStates)
{
    Chart chart(&log);
    {
        CVUTestLogCapture capture;
        chart.M->PrintConfiguration();
        EXPECT_EQ(Texts(capture, "CVUStateMachine::PrintConfiguration"), std::vector<std::string>{"Print StateMachine"});
    }
    // Gives A1 an active child without a name. It is declared after chart and is therefore
    // destroyed before it.
    CVUState unnamed(chart.A1, "");
    chart.A1->SetInitialState(&unnamed);
    ASSERT_TRUE(chart.M->Start());
    ASSERT_TRUE(DrainMachineThread());
    CVUTestLogCapture capture;
    chart.M->PrintConfiguration();
    EXPECT_EQ(Texts(capture, "CVUStateMachine::PrintConfiguration"),
              (std::vector<std::string>{"Print StateMachine", "A", "A1"}));
    EXPECT_EQ(capture.Lines()[0].severity, VU_LOG_SEVERITY_DEBUG);
    // Three states are active, A, A1 and the unnamed one, but only the first two were printed.
    EXPECT_EQ(chart.M->GetConfiguration().size(), 3u);
    chart.M->Stop();
}

TEST_F(Engine, DestroyingARunningMachineWarnsAndExitsNothing)
{
    // Made with new so that it can be destroyed while the capture is listening.
    Chart* chart = new Chart(&log);
    ASSERT_TRUE(chart->M->Start());
    // Removes the entries of the start, so an empty log at the end means that no exit hook ran.
    log.Clear();
    CVUTestLogCapture capture;
    delete chart;
    EXPECT_EQ(Texts(capture, "CVUStateMachinePriv::~CVUStateMachinePriv"),
              std::vector<std::string>{"State machine is still running at deletion."});
    EXPECT_EQ(log.Size(), 0u);
}
