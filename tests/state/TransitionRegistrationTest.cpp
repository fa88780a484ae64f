/*
 * Checks how signal and event transitions hook a machine to its signals and event targets, and how
 * those hooks are shared, counted and taken off. Transitions on one signal share a generator, and
 * transitions on one target and event kind share a handler; either goes when its last transition
 * does. A signal or event that passes through a hook becomes an event for the machine, which its
 * own thread tests against the transitions. Tests that run a machine therefore drain that thread
 * before reading the log, and run the main dispatcher first when a worker emitted the signal.
 */
#include "StateTestSupport.h"
#include "TimedTransitionSupport.h"
#include "state/VuEventTransitionHandler.h"
#include "event/VuEventTarget.h"
#include "event/VuStateMachineEvent.h"
#include "event/VuStateMachineSignalEvent.h"
#include "state/VuEventTransition.h"
#include "state/VuSignalTransition.h"
#include "state/VuTransitionPriv.h"
#include "support/VuTestLogCapture.h"

namespace
{
typedef std::vector<std::string> Names;

class Registration : public MachineThreadFixture
{
protected:
    HookLog log;
};

// An event whose destructions are counted, and whose clone is counted too.
class CloneableEvent : public CVUEvent
{
public:
    // The counter is borrowed and must outlive the event and its clones. It is atomic because a
    // clone can be deleted on the machine's thread.
    CloneableEvent(VU_EVENT_TYPE kind, std::atomic<int>* deleted) : CVUEvent(kind), m_pDeleted(deleted) {}
    ~CloneableEvent() override { ++*m_pDeleted; }
    // The clone shares the counter, so originals and clones add up to one total.
    CVUEvent* Clone() const override { return new CloneableEvent(GetType(), m_pDeleted); }

private:
    std::atomic<int>* m_pDeleted;
};

// Counts entries instead of stopping at the first match, so a handler added twice to the same
// target would show up as 2.
size_t ListenersOf(const CVUEventTarget& target, CVUEventHandler* handler)
{
    size_t count = 0;
    for (const CVUEventTarget::EventListenerEntry& entry : target.GetEventListeners())
        if (entry.pHandler == handler)
            ++count;
    return count;
}

// Takes ownership of the event, which must be on the heap. It is deleted as soon as the target has
// processed it, so a handler that needs it longer has to keep a clone.
void Deliver(CVUEventTarget& target, CVUEvent* event)
{
    // No dispatcher routes the event here, so the phase is set by hand.
    event->SetPhase(VU_EVENT_PHASE_AT_TARGET);
    target.ProcessEvent(CVUSharedPtr<CVUEventDispatcher>(), event);
    delete event;
}
}  // namespace

TEST_F(Registration, SignalTransitionsTestTheirOwnSignal)
{
    CVUStateMachine machine;
    CVUState source(&machine, "source");
    CVUSignal<> a;
    CVUSignal<int> b;
    CVUSignalTransition<> onA(a, &source, nullptr);
    CVUSignalTransition<int> onB(b, &source, nullptr);
    CVUTransition plain(&source, nullptr);

    CVUStateMachineSignalEvent<> eventA(&a);
    CVUStateMachineSignalEvent<int> eventB(&b);
    // A signal event that names no signal must match neither signal transition.
    CVUStateMachineAbstractSignalEvent noSignal(nullptr);
    CVUEvent other(VU_KEY_DOWN);
    struct Case
    {
        // One row holds the event and the expected answers of the three transitions. Signal a's
        // event, for instance, gives true for onA, false for onB and true for the plain one, which
        // accepts every row, even null.
        CVUEvent* event;
        bool a, b, plain;
    } cases[] = {{&eventA, true, false, true},
                 {&eventB, false, true, true},
                 {&noSignal, false, false, true},
                 {&other, false, false, true},
                 {nullptr, false, false, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(onA.TestEvent(c.event), c.a);
        EXPECT_EQ(onB.TestEvent(c.event), c.b);
        EXPECT_EQ(plain.TestEvent(c.event), c.plain);
    }
    EXPECT_EQ(onA.GetSignal(), static_cast<CVUSignalBase*>(&a));
    EXPECT_EQ(eventA.GetType(), VU_STATEMACHINE_SIGNAL);
    EXPECT_EQ(source.GetTransitions(), (std::vector<CVUTransition*>{&onA, &onB, &plain}));
    // Stack transitions leave their source before the state goes.
    source.RemoveTransition(&onA);
    source.RemoveTransition(&onB);
    source.RemoveTransition(&plain);
}

TEST_F(Registration, TransitionsOnOneSignalShareOneCountedGenerator)
{
    CVUStateMachine machine;
    CVUState source(&machine, "source");
    CVUState target(&machine, "target");
    CVUSignal<> signal;
    CVUStateMachinePriv* priv = machine.GetMachinePriv();

    CVUSignalTransition<>* first = new CVUSignalTransition<>(signal, &source, &target);
    CVUSignalTransition<>* second = new CVUSignalTransition<>(signal, &source, &target);
    // Both transitions must report this same object; the count of 2 below stands for them, not for
    // two generators.
    CVUSignalEventGenerator* generator = first->GetGenerator();
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(second->GetGenerator(), generator);
    EXPECT_EQ(priv->GetGeneratorCount(generator), 2);
    EXPECT_TRUE(signal.IsConnected(*generator));

    // Uncounted generators change nothing.
    CVUSignalEventGenerator stray(&signal, &machine);
    priv->UnregisterSignalTransition(&signal, &stray);
    EXPECT_EQ(priv->GetGeneratorCount(generator), 2);

    // Deleting a transition unregisters it: the count drops from 2 to 1, and the signal stays
    // connected for the second.
    delete first;
    EXPECT_EQ(priv->GetGeneratorCount(generator), 1);
    EXPECT_EQ(priv->LookupGenerator(&signal), generator);
    EXPECT_TRUE(signal.IsConnected(*generator));
    // Removing without deleting must unregister as well. The count reaches 0 and the generator
    // goes, but the transition now belongs to the test, which deletes it below.
    source.RemoveTransition(second);
    EXPECT_EQ(priv->LookupGenerator(&signal), nullptr);
    EXPECT_FALSE(signal.IsConnected());
    delete second;
}

// Taking a state out of the machine takes the transitions below it out too:
// they leave the machine's registries, their timelines leave its tree, and
// nothing of them touches the machine once it is gone. Put back, they register
// again.
TEST_F(Registration, RemovingASourcesAncestorTellsTheTransitionsBelowIt)
{
    std::unique_ptr<CVUTimeline> timeline = MakeHundredMillisecondTimeline();
    // On the heap, so that the test can delete it while the removed branch still exists.
    CVUStateMachine* machine = new CVUStateMachine();
    CVUStateMachinePriv* priv = machine->GetMachinePriv();
    CVUState* outside = new CVUState(machine, "outside");
    CVUState* branch = new CVUState(machine, "branch");
    CVUState* leaf = new CVUState(branch, "leaf");
    CVUSignal<> signal;
    // The source sits two levels below the machine, so taking out its parent has to reach it
    // indirectly.
    CVUSignalTransition<>* below = new CVUSignalTransition<>(signal, leaf, outside);
    CVUTransition* timed = new CVUTransition(leaf, outside);
    timed->SetTimeline(timeline.get());
    ASSERT_NE(priv->LookupGenerator(&signal), nullptr);
    ASSERT_NE(timed->GetPriv()->GetIntermediateState(), nullptr);

    // Only the branch is named here; the leaf and its two transitions must learn of it through the
    // branch.
    priv->RemoveState(branch->GetPriv());
    EXPECT_EQ(leaf->GetMachine(), nullptr);
    EXPECT_EQ(priv->LookupGenerator(&signal), nullptr);
    EXPECT_EQ(below->GetGenerator(), nullptr);
    EXPECT_EQ(timed->GetPriv()->GetIntermediateState(), nullptr);
    // The real target outlasts the loss of the intermediate state, which is what lets the timeline
    // be placed again later.
    EXPECT_EQ(timed->GetTargetStates(), std::vector<CVUAbstractState*>{outside});

    priv->AddState(branch->GetPriv());
    EXPECT_EQ(leaf->GetMachine(), machine);
    EXPECT_NE(priv->LookupGenerator(&signal), nullptr);
    EXPECT_NE(timed->GetPriv()->GetIntermediateState(), nullptr);

    // Taken out again first, so that deleting the machine does not delete the branch with it.
    priv->RemoveState(branch->GetPriv());
    delete machine;
    delete branch;  // its transitions go with it, without the machine
}

TEST_F(Registration, ASignalTransitionOutsideAMachineIsReportedAndNeverTaken)
{
    CVUState loose(nullptr, "loose");
    CVUSignal<> signal;
    // Must exist before the transition is made, since the error is logged during construction.
    CVUTestLogCapture capture;
    CVUSignalTransition<>* transition = new CVUSignalTransition<>(signal, &loose, nullptr);
    std::vector<CVUTestLogCapture::Line> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].tag, "CVUSignalTransitionPriv::RegisterWithMachine");
    EXPECT_EQ(lines[0].text, "Cannot register - no machine.");
    EXPECT_EQ(lines[0].severity, VU_LOG_SEVERITY_ERROR);
    EXPECT_EQ(transition->GetGenerator(), nullptr);
    // With no generator there is no connection, so emitting the signal would reach no machine.
    EXPECT_FALSE(signal.IsConnected());
}

TEST_F(Registration, ASignalEmittedOnAWorkerIsTakenAfterTheMainThreadsNextPass)
{
    CVUStateMachine machine;
    LoggedState off(&machine, "off", &log);
    LoggedState on(&machine, "on", &log);
    machine.SetInitialState(&off);
    CVUSignal<> toggle;
    new CVUSignalTransition<>(toggle, &off, &on);
    new CVUSignalTransition<>(toggle, &on, &off);
    ASSERT_TRUE(machine.Start());
    ASSERT_TRUE(DrainMachineThread());
    // Forgets the entry of the initial state; the drain before it makes sure that entry has
    // already been logged.
    log.Clear();

    // Three emissions alternate between the two transitions: off to on, on to off, and off to on
    // again, which gives the six hooks expected below.
    std::thread worker([&] {
        toggle();
        toggle();
        toggle();
    });
    worker.join();
    // Draining before the main thread's pass proves that the worker did not post to the machine
    // directly.
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_EQ(log.Size(), 0u);  // still waiting in the main thread's queue
    // One entry per emission: repeated signals are not merged.
    EXPECT_EQ(m_dispatcher->GetEventCount(), 3);
    m_dispatcher->ProcessAllEvents();
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_EQ(log.Names(), (Names{"-off", "+on", "-on", "+off", "-off", "+on"}));
    const std::thread::id machineThread = MachineThreadId();
    for (const HookRecord& record : log.Records())
    {
        EXPECT_EQ(record.kind, VU_STATEMACHINE_SIGNAL);
        EXPECT_EQ(record.thread, machineThread);
    }
    machine.Stop();
}

TEST_F(Registration, EventTransitionsShareOneHandlerPerTargetAndKind)
{
    // Declared before the machine, so the target is still there when the machine goes.
    CVUEventTarget node;
    CVUStateMachine machine;
    CVUState source(&machine, "source");
    CVUStateMachinePriv* priv = machine.GetMachinePriv();

    CVUEventTransition* first = new CVUEventTransition(&node, VU_KEY_DOWN, &source, nullptr);
    CVUEventTransition* second = new CVUEventTransition(&node, VU_KEY_DOWN, &source, nullptr);
    CVUEventTransition* third = new CVUEventTransition(&node, VU_KEY_UP, &source, nullptr);
    // The lookup key is the target together with the kind, so the same node has one handler for
    // key down and another for key up.
    CVUEventTransitionHandler* down = priv->LookupEventHandler(&node, VU_KEY_DOWN);
    CVUEventTransitionHandler* up = priv->LookupEventHandler(&node, VU_KEY_UP);
    EXPECT_NE(down, up);
    EXPECT_EQ(priv->GetHandlerCount(down), 2);
    EXPECT_EQ(priv->GetHandlerCount(up), 1);
    // Two transitions, yet a single listener entry; otherwise one key press would be forwarded
    // twice.
    EXPECT_EQ(ListenersOf(node, down), 1u);

    delete first;
    EXPECT_EQ(priv->GetHandlerCount(down), 1);
    EXPECT_EQ(ListenersOf(node, down), 1u);
    delete second;
    EXPECT_EQ(priv->GetHandlerCount(down), 0);
    // The pointer is only compared with the entries and not followed, so it does not matter here
    // whether the handler still exists.
    EXPECT_EQ(ListenersOf(node, down), 0u);
    // The other kind keeps its handler.
    EXPECT_EQ(priv->LookupEventHandler(&node, VU_KEY_UP), up);
    EXPECT_EQ(ListenersOf(node, up), 1u);
    delete third;
    EXPECT_TRUE(node.GetEventListeners().empty());
}

TEST_F(Registration, TheHandlerForwardsAWrappedCloneOfItsOwnKind)
{
    CVUEventTarget node;
    CVUEventTarget elsewhere;
    CVUStateMachine machine;
    LoggedState idle(&machine, "idle", &log);
    LoggedState pressed(&machine, "pressed", &log);
    machine.SetInitialState(&idle);
    new CVUEventTransition(&node, VU_KEY_DOWN, &idle, &pressed);
    ASSERT_TRUE(machine.Start());
    ASSERT_TRUE(DrainMachineThread());
    log.Clear();

    CVUEventTransitionHandler* handler = machine.GetMachinePriv()->LookupEventHandler(&node, VU_KEY_DOWN);
    std::atomic<int> deleted(0);
    CloneableEvent* wrongKind = new CloneableEvent(VU_KEY_UP, &deleted);
    // A refused event stays with the caller, which is why the test deletes it itself. This is the
    // first of the three counted deletions.
    EXPECT_FALSE(handler->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), wrongKind));
    delete wrongKind;
    // The same kind reaching another target does not match the transition.
    machine.PostEvent(new CVUStateMachineEvent(new CVUEvent(VU_KEY_DOWN), &elsewhere),
                      VU_STATEMACHINE_PRIORITY_HIGH);
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_EQ(log.Size(), 0u);

    Deliver(node, new CloneableEvent(VU_KEY_DOWN, &deleted));
    // The clone lives inside the wrapper on the machine's thread, so the drain must come before
    // both the log and the deletion count are read.
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_EQ(log.Names(), (Names{"-idle", "+pressed"}));
    // The state's hook sees the wrapper's kind, not the key kind of the event inside it.
    EXPECT_EQ(log.Records()[0].kind, VU_STATEMACHINE_WRAPPED);
    // The received event, its clone inside the wrapper, and the wrong kind.
    EXPECT_EQ(deleted.load(), 3);
    machine.Stop();
}

TEST_F(Registration, DestroyingAMachineTakesItsHooksOffTheirTargets)
{
    // The node, the signal and the timeline live outside the inner block, so they are still there
    // to be checked after the machine is gone.
    CVUEventTarget node;
    CVUSignal<> signal;
    std::unique_ptr<CVUTimeline> timeline = MakeHundredMillisecondTimeline();
    {
        CVUStateMachine machine;
        LoggedState a(&machine, "a", &log);
        LoggedState b(&machine, "b", &log);
        machine.SetInitialState(&a);
        // A timed transition between two top-level states that go with the machine:
        // its intermediate state is a child of the machine.
        CVUState* c = new CVUState(&machine, "c");
        CVUState* d = new CVUState(&machine, "d");
        (new CVUTransition(c, d))->SetTimeline(timeline.get());
        new CVUEventTransition(&node, VU_KEY_DOWN, &a, &b);
        // The machine itself can be a source, so its own transitions have to be unhooked too, not
        // just those of its child states.
        new CVUEventTransition(&node, VU_KEY_UP, &machine, &a);
        new CVUSignalTransition<>(signal, &machine, &b);
        new KindTransition(&a, &b, VU_ACTION_UP);
        ASSERT_TRUE(machine.Start());
        ASSERT_TRUE(DrainMachineThread());
        // One listener for key down and one for key up. The signal and kind transitions add none
        // to the node.
        EXPECT_EQ(node.GetEventListeners().size(), 2u);
        EXPECT_TRUE(signal.IsConnected());
        machine.Stop();
    }
    EXPECT_TRUE(node.GetEventListeners().empty());
    EXPECT_FALSE(signal.IsConnected());
    std::atomic<int> deleted(0);
    Deliver(node, new CloneableEvent(VU_KEY_DOWN, &deleted));
    // Only the delivered event was deleted. A count of 2 would mean that a handler was still there
    // to clone it.
    EXPECT_EQ(deleted.load(), 1);
    signal();
    // The emission queued nothing for the main thread, so no generator was left on the signal.
    EXPECT_EQ(m_dispatcher->GetEventCount(), 0);
}

TEST(StateMachineEvents, AWrappedEventDeletesItsInnerEvent)
{
    std::atomic<int> deleted(0);
    CVUEventTarget target;
    // The wrapper owns the inner event but only refers to the target, which lives on the stack.
    CVUStateMachineEvent* wrapped = new CVUStateMachineEvent(new CountedEvent(VU_KEY_DOWN, &deleted), &target);
    EXPECT_EQ(wrapped->GetType(), VU_STATEMACHINE_WRAPPED);
    EXPECT_EQ(wrapped->GetEventTarget(), &target);
    EXPECT_EQ(wrapped->GetEvent()->GetType(), VU_KEY_DOWN);
    delete wrapped;
    // Exactly 1: the inner event is neither leaked nor deleted twice.
    EXPECT_EQ(deleted.load(), 1);
}
