/*
 * Exercises what happens during and between emissions: slots that connect, disconnect, emit again
 * or destroy handlers and even the signal, and deliveries that depend on the receiver's thread.
 * Most receivers write their name and slot into one global trace, which the fixture empties before
 * each test and Joined turns into a single string for comparison. Slots are given their side
 * effects as lambdas set on the receiver before the emission. A test that emits repeatedly clears
 * the trace in between, so each expected string describes one emission or one nested group.
 */
#include <gtest/gtest.h>

#include "signal/VuSignal.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Global so that receivers of different types share one sequence, and so that the entries outlive
// a receiver deleted in the middle of an emission.
std::vector<std::string> g_trace;

// A handler whose slots run a configurable action after recording their name.
struct Actor : public CVUSignalHandler
{
    std::string name;
    // Run by both SlotA and SlotInt, so an actor connected through either of them performs the
    // same action.
    std::function<void()> onA;
    std::function<void()> onB;

    explicit Actor(const std::string& n) : name(n) {}
    void SlotA()
    {
        // Recorded before the action runs, so entries made by a nested emission come after the
        // slot that started it.
        g_trace.push_back(name + ".A");
        // The action is optional; calling an empty std::function would throw.
        if (onA)
        {
            onA();
        }
    }
    void SlotB()
    {
        g_trace.push_back(name + ".B");
        if (onB)
        {
            onB();
        }
    }
    void SlotInt(int value)
    {
        g_trace.push_back(name + ".int" + std::to_string(value));
        if (onA)
        {
            onA();
        }
    }
};

class SignalEmission : public testing::Test
{
protected:
    void SetUp() override { g_trace.clear(); }
};

std::string Joined()
{
    std::string text;
    for (size_t i = 0; i < g_trace.size(); ++i)
    {
        // The separator goes before every entry but the first: "a.A" and "b.A" give "a.A b.A", and
        // an empty trace gives an empty string.
        text += (i ? " " : "") + g_trace[i];
    }
    return text;
}
}  // namespace

TEST_F(SignalEmission, SlotDisconnectingItselfDoesNotStopTheEmission)
{
    CVUSignal<> signal;
    Actor a("a"), b("b");
    // The connection removed is the one being run, so the emission cannot depend on it afterwards
    // to find its way to b.
    a.onA = [&]() { signal.Disconnect(a, &Actor::SlotA); };
    signal.Connect(a, &Actor::SlotA);
    signal.Connect(b, &Actor::SlotA);
    signal();
    EXPECT_EQ("a.A b.A", Joined());
    g_trace.clear();
    signal();
    EXPECT_EQ("b.A", Joined());
}

TEST_F(SignalEmission, SlotDisconnectingTheNextConnectionSkipsIt)
{
    CVUSignal<> signal;
    Actor a("a"), b("b"), c("c");
    // b is the very next connection when this runs. The emission must not hold on to it, and still
    // has to reach c.
    a.onA = [&]() { signal.Disconnect(b, &Actor::SlotA); };
    signal.Connect(a, &Actor::SlotA);
    signal.Connect(b, &Actor::SlotA);
    signal.Connect(c, &Actor::SlotA);
    signal();
    EXPECT_EQ("a.A c.A", Joined());
}

TEST_F(SignalEmission, SlotConnectingAddsToTheSameEmissionUnlessItWasLast)
{
    CVUSignal<> signal;
    Actor a("a"), b("b"), late("late");
    // b is still to come when late is appended, so the running emission goes on past b and reaches
    // late as well.
    a.onA = [&]() { signal.Connect(late, &Actor::SlotA); };
    signal.Connect(a, &Actor::SlotA);
    signal.Connect(b, &Actor::SlotA);
    signal();
    EXPECT_EQ("a.A b.A late.A", Joined());

    CVUSignal<> lastOne;
    Actor x("x"), y("y");
    // x is the last connection when its slot starts, so nothing follows it and y has to wait for
    // the next emission.
    x.onA = [&]() { lastOne.Connect(y, &Actor::SlotA); };
    lastOne.Connect(x, &Actor::SlotA);
    g_trace.clear();
    lastOne();
    EXPECT_EQ("x.A", Joined());
    g_trace.clear();
    // The action connects y a second time here. The pair already exists, so y still appears once.
    lastOne();
    EXPECT_EQ("x.A y.A", Joined());
}

TEST_F(SignalEmission, DisconnectAllFromASlotEndsTheEmission)
{
    CVUSignal<> signal;
    Actor a("a"), b("b");
    // Empties the list while a's slot is running, so b is not called although it was connected
    // when the emission began.
    a.onA = [&]() { signal.DisconnectAll(); };
    signal.Connect(a, &Actor::SlotA);
    signal.Connect(b, &Actor::SlotA);
    signal();
    EXPECT_EQ("a.A", Joined());
    EXPECT_FALSE(signal.IsConnected());
    EXPECT_FALSE(b.IsConnected());
}

TEST_F(SignalEmission, SlotDestroyingItsOwnHandlerSkipsItsLaterConnections)
{
    struct Doomed : public CVUSignalHandler
    {
        void SlotA()
        {
            g_trace.push_back("doomed.A");
            delete this;
        }
        void SlotB() { g_trace.push_back("doomed.B"); }
    };
    CVUSignal<> signal;
    // Must come from the heap because its slot ends with delete this; the test does not touch the
    // pointer again after the emission.
    Doomed* doomed = new Doomed();
    Actor other("other");
    signal.Connect(*doomed, &Doomed::SlotA);
    signal.Connect(other, &Actor::SlotA);
    signal.Connect(*doomed, &Doomed::SlotB);
    signal.Connect(other, &Actor::SlotB);
    signal();
    // The connections were doomed.A, other.A, doomed.B, other.B. Destroying the handler in the
    // first slot removes both of its entries, and the two of other still run in order.
    EXPECT_EQ("doomed.A other.A other.B", Joined());
    EXPECT_TRUE(signal.IsConnected(other));
}

TEST_F(SignalEmission, NestedReEmissionSharesTheCursor)
{
    // The inner emission reaches every connection, the re-emitting one included;
    // the outer emission then ends, because the cursor belongs to the signal.
    CVUSignal<int> signal;
    Actor a("a"), b("b"), c("c");
    // b's action also runs for the inner value 2; without this flag it would emit again without
    // end.
    bool reEmitted = false;
    b.onA = [&]() {
        if (!reEmitted)
        {
            reEmitted = true;
            signal(2);
        }
    };
    signal.Connect(a, &Actor::SlotInt);
    signal.Connect(b, &Actor::SlotInt);
    signal.Connect(c, &Actor::SlotInt);
    signal(1);
    // c.int1 is missing because the inner emission has already moved the shared cursor to the end
    // when b's slot returns.
    EXPECT_EQ("a.int1 b.int1 a.int2 b.int2 c.int2", Joined());
    g_trace.clear();
    signal(3);
    EXPECT_EQ("a.int3 b.int3 c.int3", Joined());
}

TEST_F(SignalEmission, ChainedSignalsEmitInsideTheFirstEmission)
{
    CVUSignal<int> first;
    CVUSignal<int> second;
    Actor a("a"), b("b");
    second.Connect(b, &Actor::SlotInt);
    first.Connect(second, &CVUSignal<int>::Emit);
    first.Connect(a, &Actor::SlotInt);
    // Here the nested emission belongs to another signal with its own cursor, so it finishes with
    // b.int4 and first then goes on to a.
    first(4);
    EXPECT_EQ("b.int4 a.int4", Joined());
}

TEST_F(SignalEmission, ByValueArgumentsAreCopiedPerSlot)
{
    struct Mutator : public CVUSignalHandler
    {
        std::vector<std::string> seen;
        void Take(std::vector<int> values)
        {
            seen.push_back(std::to_string(values.size()));
            // Changes only this slot's copy: m1 grows its vector from 3 to 4 elements, yet m2
            // still sees 3 and so does the caller.
            values.push_back(99);
        }
    };
    CVUSignal<std::vector<int> > signal;
    Mutator m1, m2;
    signal.Connect(m1, &Mutator::Take);
    signal.Connect(m2, &Mutator::Take);
    std::vector<int> values(3, 1);
    signal(values);
    EXPECT_EQ(3u, values.size());
    ASSERT_EQ(1u, m2.seen.size());
    EXPECT_EQ("3", m2.seen[0]);
}

namespace
{
// A thread that does nothing but stay alive until Stop is called, so that a test can look at a
// handler's affinity before, during and after its run.
class AffinityThread : public CVUThread
{
public:
    AffinityThread() : CVUThread("AffinityTest", (VU_PRIORITY)5, 0x20000) {}
    // Joins without asking the thread to stop, so a started thread needs Stop before its
    // destruction or this waits forever. Joining here also keeps the mutex and condition alive
    // until Run has left them.
    ~AffinityThread() { Join(); }
    void Run() override
    {
        CVUAutoMutex guard(m_mutex);
        // The flag is checked before each wait, so a Stop that comes before Run gets here is not
        // missed and a wake-up without the flag just waits again.
        while (!m_bStop)
        {
            m_condition.Wait(m_mutex);
        }
    }
    void Stop()
    {
        // The flag changes under the mutex that Run holds while checking it, so the wake-up cannot
        // fall between that check and the wait.
        CVUAutoMutex guard(m_mutex);
        m_bStop = true;
        m_condition.WakeAll();
    }

private:
    CVUMutex m_mutex;
    CVUWaitCondition m_condition;
    bool m_bStop = false;
};
}  // namespace

TEST_F(SignalEmission, ThreadAffinityFollowsTheMovedToThread)
{
    CVUSignal<> signal;
    Actor a("a");
    signal.Connect(a, &Actor::SlotA);
    const CVUThreadHandle here = CVUThread::GetCurrentThreadId();
    AffinityThread* thread = new AffinityThread();
    // From here on the affinity follows the state of the thread object: this thread before the
    // start, the new one while it runs, this one again once it has finished.
    a.MoveToThread(thread);
    EXPECT_TRUE(a.GetThreadAffinity() == here);  // not started yet
    ASSERT_TRUE(thread->StartThread((CVUThread::VU_START_TYPE)1));
    EXPECT_TRUE(a.GetThreadAffinity() == thread->GetThreadId());
    EXPECT_FALSE(a.GetThreadAffinity() == here);
    thread->Stop();
    thread->Join();
    EXPECT_TRUE(a.GetThreadAffinity() == here);  // finished
    // Deleting the thread object must leave the handler usable, so the affinity is asked for again
    // right after.
    delete thread;
    EXPECT_TRUE(a.GetThreadAffinity() == here);
    EXPECT_TRUE(signal.IsConnected(a));
    signal();
    EXPECT_EQ("a.A", Joined());

    // SetThreadAffinity forgets a moved-to thread.
    AffinityThread other;
    a.MoveToThread(&other);
    CVUThreadHandle none;
    // Set after the move and before the start. If the move were still remembered, the affinity
    // would turn into the id of other as soon as that thread runs.
    a.SetThreadAffinity(none);
    ASSERT_TRUE(other.StartThread((CVUThread::VU_START_TYPE)1));
    EXPECT_TRUE(a.GetThreadAffinity() == none);
    // Needed before the end of the scope, where the destructor joins.
    other.Stop();
}

namespace
{
// Connects each actor's SlotInt, in the given order.
void ConnectInOrder(CVUSignal<int>& signal, std::initializer_list<Actor*> actors)
{
    // The list holds pointers because an initializer_list cannot hold references. Its order
    // becomes the call order.
    for (Actor* actor : actors)
    {
        signal.Connect(*actor, &Actor::SlotInt);
    }
}
}  // namespace

TEST_F(SignalEmission, SlotDisconnectingItselfAndALaterSlotGoesOnWithTheRest)
{
    CVUSignal<int> signal;
    Actor a("a"), b("b"), c("c"), d("d");
    // Removes the running connection and one beyond the next, so b stays the next stop and c has
    // to be gone by the time the emission gets past b.
    a.onA = [&]() {
        signal.Disconnect(a, &Actor::SlotInt);
        signal.Disconnect(c, &Actor::SlotInt);
    };
    ConnectInOrder(signal, {&a, &b, &c, &d});
    signal(1);
    EXPECT_EQ("a.int1 b.int1 d.int1", Joined());
    g_trace.clear();
    signal(2);
    EXPECT_EQ("b.int2 d.int2", Joined());
    EXPECT_FALSE(a.IsConnected());
    EXPECT_FALSE(c.IsConnected());
}

TEST_F(SignalEmission, SlotDestroyingAnotherHandlerSkipsAllItsConnections)
{
    // The destroyed handler's later connections are gone before the emission reaches
    // them: nothing of the freed object is read again.
    CVUSignal<int> signal;
    Actor killer("killer"), other("other");
    Actor* victim = new Actor("victim");
    // Deletes a handler other than the one whose slot is running, so the killer itself stays valid
    // until its slot returns.
    killer.onA = [&]() {
        delete victim;
        victim = nullptr;
    };
    signal.Connect(killer, &Actor::SlotInt);
    // The victim is connected directly after the killer and once more further on, so both the next
    // connection and a later one vanish together.
    signal.Connect(*victim, &Actor::SlotA);
    signal.Connect(other, &Actor::SlotInt);
    signal.Connect(*victim, &Actor::SlotInt, VU_CONNECTION_DIRECT);
    signal.Connect(other, &Actor::SlotA);
    signal(1);
    EXPECT_EQ("killer.int1 other.int1 other.A", Joined());
    EXPECT_EQ(nullptr, victim);
}

TEST_F(SignalEmission, ReEmissionAfterDisconnectingTheNextSlot)
{
    // The inner emission runs on the connections that remain; the outer one ends
    // with it, as the cursor is shared.
    CVUSignal<int> signal;
    Actor a("a"), b("b"), c("c"), d("d");
    bool reEmitted = false;
    b.onA = [&]() {
        if (!reEmitted)
        {
            reEmitted = true;
            // c goes before the inner emission starts, so neither level calls it. The outer one
            // does not reach d either, which is why d.int1 is absent below.
            signal.Disconnect(c, &Actor::SlotInt);
            signal(2);
        }
    };
    ConnectInOrder(signal, {&a, &b, &c});
    signal.Connect(d, &Actor::SlotInt, VU_CONNECTION_DIRECT);
    signal(1);
    EXPECT_EQ("a.int1 b.int1 a.int2 b.int2 d.int2", Joined());
    g_trace.clear();
    signal(3);
    EXPECT_EQ("a.int3 b.int3 d.int3", Joined());
}

TEST_F(SignalEmission, DeliveryFollowsTheHandlersAffinityAtEachEmission)
{
    // Without a dispatcher for the receiver's thread a queued delivery goes to the
    // default dispatcher, where it waits; a direct one has run when the emission ends.
    CVUSharedPtr<CVUEventDispatcher> fallback(new CVUEventDispatcher());
    CVUEventDispatcher::SetDefaultDispatcher(fallback);
    const CVUThreadHandle here = CVUThread::GetCurrentThreadId();
    CVUThreadHandle elsewhere;
    // This thread only supplies an id that differs from the test's own. It is joined before the id
    // is read, so the write is complete.
    std::thread other([&]() { elsewhere = CVUThread::GetCurrentThreadId(); });
    other.join();
    const CVUThreadHandle none;

    // One case: the affinity to set, the connection type, and whether the slot must have run by
    // the time the emission returns.
    struct Row
    {
        const CVUThreadHandle* affinity;
        VU_CONNECTION_TYPE type;
        bool direct;
    };
    // An automatic connection is direct only when the affinity is the emitting thread. A direct
    // one ignores affinity, and a queued one waits even on its own thread. Blocking queued on the
    // own thread must run at once, since waiting for itself would never end.
    const Row rows[] = {
        {&here, VU_CONNECTION_AUTOMATIC, true},       {&elsewhere, VU_CONNECTION_AUTOMATIC, false},
        {&none, VU_CONNECTION_AUTOMATIC, false},      {&here, VU_CONNECTION_AUTOMATIC, true},
        {&elsewhere, VU_CONNECTION_DIRECT, true},     {&none, VU_CONNECTION_DIRECT, true},
        {&here, VU_CONNECTION_QUEUED, false},         {&here, VU_CONNECTION_BLOCKING_QUEUED, true},
    };
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
    {
        SCOPED_TRACE(i);
        CVUSignal<int> signal;
        Actor actor("r");
        signal.Connect(actor, &Actor::SlotInt, rows[i].type);
        // The first emission happens with the original affinity, so the change further down is
        // made on a connection already in use. Draining the dispatcher makes the queued row show
        // its call too.
        signal(1);
        fallback->ProcessAllEvents();
        EXPECT_EQ("r.int1", Joined());
        g_trace.clear();
        // The affinity is read anew at every emission.
        actor.SetThreadAffinity(*rows[i].affinity);
        signal(2);
        // Exactly one of the two counts is 1. Row 0 expects one trace entry and no event; the
        // queued row expects no entry and one waiting event.
        EXPECT_EQ(rows[i].direct ? 1 : 0, (int)g_trace.size());
        EXPECT_EQ(rows[i].direct ? 0 : 1, fallback->GetEventCount());
        // Runs a waiting delivery on this thread while the actor still exists; afterwards direct
        // and queued rows show the same text.
        fallback->ProcessAllEvents();
        EXPECT_EQ("r.int2", Joined());
        g_trace.clear();
    }
    // The default dispatcher is global, so it is taken away again to keep later tests from using
    // it.
    CVUEventDispatcher::RemoveDefaultDispatcher();
}

namespace
{
// An object that owns a signal and deletes itself from one of that signal's slots,
// with the signal as a value member, the way nodes and timelines own theirs.
struct SelfDeletingOwner : public CVUSignalHandler
{
    // As value members, both signals are freed along with the owner, even while one of them is
    // still emitting further up the call stack.
    CVUSignal<int> changed;
    CVUSignal<int> relayed;
    std::string label = "owner";

    void DeleteSelf(int value)
    {
        // Must come before the delete, because label is a member and is gone afterwards.
        g_trace.push_back(label + ".delete" + std::to_string(value));
        delete this;
    }
    void ReEmitThenDelete(int value)
    {
        g_trace.push_back(label + ".reemit" + std::to_string(value));
        // Only the value 1 emits again, so the nested call with 2 just records itself. After that
        // call the owner may be freed, and nothing here uses a member any more.
        if (value == 1)
        {
            changed(2);  // the inner emission deletes the owner
        }
    }
};
}  // namespace

// The slot that deletes the owner ends the emission: no later slot is called and
// the emission does not touch the freed signal or its lock again.
TEST_F(SignalEmission, SlotDeletingTheSignalsOwnerEndsTheEmissionSafely)
{
    Actor before("before"), after("after");
    SelfDeletingOwner* owner = new SelfDeletingOwner();
    owner->changed.Connect(before, &Actor::SlotInt);
    owner->changed.Connect(*owner, &SelfDeletingOwner::DeleteSelf);
    owner->changed.Connect(after, &Actor::SlotInt);
    // The owner deletes itself during this call, so the pointer dangles afterwards and the test
    // neither uses nor deletes it.
    owner->changed(7);
    EXPECT_EQ("before.int7 owner.delete7", Joined());
    // The handlers that outlive the signal no longer list it.
    EXPECT_FALSE(before.IsConnected());
    EXPECT_FALSE(after.IsConnected());
}

// Deleted inside a nested re-emission of the same signal: the inner and the
// outer emission both stop.
TEST_F(SignalEmission, OwnerDeletedInANestedEmissionStopsEveryLevel)
{
    Actor tail("tail");
    SelfDeletingOwner* owner = new SelfDeletingOwner();
    struct Deleter : public CVUSignalHandler
    {
        SelfDeletingOwner* owner = nullptr;
        void OnValue(int value)
        {
            g_trace.push_back("deleter" + std::to_string(value));
            // Only the nested value 2 deletes, which ensures that two emissions of the same signal
            // are active when the owner goes.
            if (value == 2)
            {
                delete owner;
            }
        }
    } deleter;
    deleter.owner = owner;
    owner->changed.Connect(*owner, &SelfDeletingOwner::ReEmitThenDelete);
    owner->changed.Connect(deleter, &Deleter::OnValue);
    owner->changed.Connect(tail, &Actor::SlotInt);
    owner->changed(1);
    // Emitting 1 records reemit1 and starts the emission of 2, which records reemit2 and then
    // deleter2. The outer level stops as well: neither deleter1 nor an entry of tail appears.
    EXPECT_EQ("owner.reemit1 owner.reemit2 deleter2", Joined());
    EXPECT_FALSE(tail.IsConnected());
    EXPECT_FALSE(deleter.IsConnected());
}

// A chained signal (relayed through the first one's Emit) whose slot deletes the
// owner of both: each of the two emissions stops.
TEST_F(SignalEmission, OwnerDeletedThroughAChainedSignalStopsBothEmissions)
{
    Actor late("late"), lateRelay("lateRelay");
    SelfDeletingOwner* owner = new SelfDeletingOwner();
    // Both signals belong to the same owner, so one delete frees the relayed signal and the one
    // relaying to it while both are emitting.
    owner->changed.Connect(owner->relayed, &CVUSignal<int>::Emit);
    owner->changed.Connect(late, &Actor::SlotInt);
    owner->relayed.Connect(*owner, &SelfDeletingOwner::DeleteSelf);
    owner->relayed.Connect(lateRelay, &Actor::SlotInt);
    owner->changed(3);
    // The 3 passes through relayed to the deleting slot. After that neither lateRelay on the inner
    // signal nor late on the outer one may be called.
    EXPECT_EQ("owner.delete3", Joined());
    EXPECT_FALSE(late.IsConnected());
    EXPECT_FALSE(lateRelay.IsConnected());
}
