/*
 * Checks the bookkeeping between signals and handlers: which signal and slot pairs become
 * connections, the order they run in, how they are found again and how either side drops them.
 * Tests share no state; each builds its own signals and receivers, connects member functions and
 * usually emits by calling the signal. Results are then read from the texts or counter kept by the
 * receiver, or from the connection that FindConnection yields. A signal can itself be a receiver,
 * so chained signals, a signal wired to itself and two signals wired in a loop are covered too.
 */
#include <gtest/gtest.h>

#include "signal/VuSignal.h"
#include "utility/VuString.h"

#include <string>
#include <vector>

namespace
{
// Records every slot call as a short text.
struct Recorder : public CVUSignalHandler
{
    // Slots append in call order, so one vector shows both how often and in what sequence they
    // ran. Tests that emit twice clear it in between to look at the second emission alone.
    std::vector<std::string> calls;

    void OnNone() { calls.push_back("none"); }
    void OnBool(bool b) { calls.push_back(std::string("bool:") + (b ? "1" : "0")); }
    void OnBoolInt(bool b, int i) { calls.push_back(std::string("bool,int:") + (b ? "1" : "0") + "," + std::to_string(i)); }
    void OnInt(int i) { calls.push_back("int:" + std::to_string(i)); }
    // Has a result so that a slot with a non-void return type gets connected; the tests check only
    // the recorded text.
    bool OnIntReturning(int i)
    {
        calls.push_back("ret:" + std::to_string(i));
        return true;
    }
    void OnOther() { calls.push_back("other"); }
    virtual void OnVirtual() { calls.push_back("base"); }
};

struct DerivedRecorder : public Recorder
{
    virtual void OnVirtual() override { calls.push_back("derived"); }
};

// A receiver whose CVUSignalHandler part is not its first base.
struct FirstBase
{
    // The virtual destructor and the array give this base a real size, so the handler part of a
    // class derived from both cannot share the object's own address.
    virtual ~FirstBase() {}
    int padding[4] = {1, 2, 3, 4};
};
struct LaterBaseReceiver : public FirstBase, public CVUSignalHandler
{
    int count = 0;
    void OnNone() { ++count; }
};

}  // namespace

TEST(SignalConnect, RepeatedPairGivesOneConnectionWithTheFirstType)
{
    CVUSignal<int> signal;
    Recorder r;
    signal.Connect(r, &Recorder::OnInt, VU_CONNECTION_AUTOMATIC);
    signal.Connect(r, &Recorder::OnInt, VU_CONNECTION_QUEUED);
    signal(7);
    // The queued type was dropped: the slot ran at once, exactly once.
    ASSERT_EQ(1u, r.calls.size());
    EXPECT_EQ("int:7", r.calls[0]);
    // FindConnection yields an iterator, so one dereference gives the connection pointer. That is
    // valid only while the pair is connected, which the recorded call above has just shown.
    const CVUSignalHandlerAbstractConnection* c = *signal.FindConnection(r, &Recorder::OnInt);
    EXPECT_EQ(VU_CONNECTION_AUTOMATIC, c->GetConnectionType());
    EXPECT_EQ(1u, c->GetNumParam());
}

TEST(SignalConnect, ReconnectedPairSitsLastWithItsNewType)
{
    CVUSignal<int> signal;
    Recorder a, b;
    signal.Connect(a, &Recorder::OnInt);
    signal.Connect(b, &Recorder::OnInt);
    // The pair has to be removed before it is connected again: while it is still present, a second
    // Connect keeps the old type, as in the test above.
    signal.Disconnect(a, &Recorder::OnInt);
    signal.Connect(a, &Recorder::OnInt, VU_CONNECTION_DIRECT);
    a.calls.clear();
    signal(1);
    ASSERT_EQ(1u, a.calls.size());
    ASSERT_EQ(1u, b.calls.size());
    CVUSignalBase::ConnectionList::const_iterator itA = signal.FindConnection(a, &Recorder::OnInt);
    EXPECT_EQ(VU_CONNECTION_DIRECT, (*itA)->GetConnectionType());
    // It now comes after b's connection.
    CVUSignalBase::ConnectionList::const_iterator itB = signal.FindConnection(b, &Recorder::OnInt);
    // One step on from b can equal a's iterator only if a directly follows b, so the order is now
    // b, a although a was connected first.
    ++itB;
    EXPECT_TRUE(itB == itA);
}

TEST(SignalConnect, SlotsTakeALeadingPartOfTheParameters)
{
    CVUSignal<bool, int> signal;
    Recorder r;
    signal.Connect(r, &Recorder::OnNone);
    signal.Connect(r, &Recorder::OnBool);
    signal.Connect(r, &Recorder::OnBoolInt);
    signal(true, 42);
    // ASSERT leaves the test on a wrong count, so the indexing below cannot read past the end of
    // the vector.
    ASSERT_EQ(3u, r.calls.size());
    EXPECT_EQ("none", r.calls[0]);
    EXPECT_EQ("bool:1", r.calls[1]);
    EXPECT_EQ("bool,int:1,42", r.calls[2]);
    // The count belongs to the slot, not to the signal: this signal carries two parameters, yet
    // OnNone counts 0 and OnBoolInt counts 2.
    EXPECT_EQ(0u, (*signal.FindConnection(r, &Recorder::OnNone))->GetNumParam());
    EXPECT_EQ(2u, (*signal.FindConnection(r, &Recorder::OnBoolInt))->GetNumParam());
}

TEST(SignalConnect, ConnectionOrderAndIdentity)
{
    CVUSignal<> signal;
    Recorder a, b;
    signal.Connect(a, &Recorder::OnOther);
    signal.Connect(a, &Recorder::OnNone);
    signal.Connect(b, &Recorder::OnNone);
    signal();
    ASSERT_EQ(2u, a.calls.size());
    EXPECT_EQ("other", a.calls[0]);
    EXPECT_EQ("none", a.calls[1]);
    EXPECT_EQ(1u, b.calls.size());
    // Two slots of one handler: the handler lists the signal once.
    EXPECT_TRUE(a.IsConnected(signal));
    // Removes one of a's two connections. Both sides must go on reporting the link until the
    // second one is removed as well.
    signal.Disconnect(a, &Recorder::OnOther);
    EXPECT_TRUE(a.IsConnected(signal));
    EXPECT_TRUE(signal.IsConnected(a));
    signal.Disconnect(a, &Recorder::OnNone);
    EXPECT_FALSE(a.IsConnected(signal));
    EXPECT_FALSE(signal.IsConnected(a));
    // b uses the same slot as a did, so this shows that a pair is matched by receiver and member
    // function together.
    EXPECT_TRUE(signal.IsConnected(b));
}

TEST(SignalConnect, ReturningAndVirtualSlots)
{
    CVUSignal<int> signal;
    DerivedRecorder r;
    signal.Connect(r, &Recorder::OnIntReturning);
    // The pointer names the base class version, but calling a virtual function through a member
    // pointer picks the override of the actual object, hence "derived" below.
    signal.Connect(r, &Recorder::OnVirtual);
    signal(3);
    ASSERT_EQ(2u, r.calls.size());
    EXPECT_EQ("ret:3", r.calls[0]);
    EXPECT_EQ("derived", r.calls[1]);
    // Found again through the same member-function pointer.
    signal.Disconnect(r, &Recorder::OnVirtual);
    r.calls.clear();
    signal(4);
    // Only OnIntReturning is left, so the emission of 4 records one text instead of two.
    ASSERT_EQ(1u, r.calls.size());
}

TEST(SignalConnect, HandlerAsLaterBaseIsFoundAsDuplicate)
{
    CVUSignal<> signal;
    LaterBaseReceiver r;
    signal.Connect(r, &LaterBaseReceiver::OnNone);
    signal.Connect(r, &LaterBaseReceiver::OnNone);
    signal();
    // Two Connect calls lead to one slot call, so the repeat was recognised even though the
    // receiver and its handler part have different addresses.
    EXPECT_EQ(1, r.count);
    const CVUSignalHandlerAbstractConnection* c = *signal.FindConnection(r, &LaterBaseReceiver::OnNone);
    EXPECT_EQ(static_cast<CVUSignalHandler*>(&r), c->GetSignalHandler());
    // Both sides are cast to void* to compare raw addresses. Without the casts the derived pointer
    // would be converted to the handler base first, which hides the offset.
    EXPECT_NE(static_cast<void*>(&r), static_cast<void*>(c->GetSignalHandler()));
    EXPECT_TRUE(r.IsConnected(signal));
}

TEST(SignalConnect, SlotsOfDifferentSignaturesOnOneHandlerNeverMatchEachOther)
{
    // Comparing a slot against a connection of another signature must not read its
    // member-function pointer through the wrong type.
    CVUSignal<bool, int> signal;
    Recorder r;
    signal.Connect(r, &Recorder::OnBoolInt);
    signal.Connect(r, &Recorder::OnNone);
    signal.Connect(r, &Recorder::OnBool);
    // OnBool was connected last, so the search has to pass two slots of other signatures on the
    // same handler. The count 1 identifies it, as the others have 2 and 0.
    EXPECT_EQ(1u, (*signal.FindConnection(r, &Recorder::OnBool))->GetNumParam());
    signal.Disconnect(r, &Recorder::OnNone);
    signal(false, 1);
    ASSERT_EQ(2u, r.calls.size());
    EXPECT_EQ("bool,int:0,1", r.calls[0]);
    EXPECT_EQ("bool:0", r.calls[1]);
}

TEST(SignalConnect, NeverConnectedSignalCreatesNoLock)
{
    CVUSignal<int> signal;
    Recorder r;
    // Emitting, querying and disconnecting without a connection must all work with no lock
    // present; the null checks further down prove that none of these calls created one.
    signal(1);
    EXPECT_FALSE(signal.IsConnected());
    EXPECT_FALSE(signal.IsConnected(r));
    signal.Disconnect(r);
    signal.Disconnect(r, &Recorder::OnInt);
    signal.DisconnectAll();
    EXPECT_EQ(nullptr, signal.TryGetSignalMutex());
    EXPECT_EQ(nullptr, r.TryGetHandlerMutex());
    // Only the affinity query creates the handler lock.
    EXPECT_FALSE(r.IsConnected());
    EXPECT_EQ(nullptr, r.TryGetHandlerMutex());
    // Has to stay behind the null checks, because this query brings the handler's lock into being.
    EXPECT_TRUE(r.GetThreadAffinity() == CVUThread::GetCurrentThreadId());
    EXPECT_NE(nullptr, r.TryGetHandlerMutex());
}

TEST(SignalConnect, CopiesStartUnconnectedAndAssignmentChangesNothing)
{
    CVUSignal<int> signal;
    Recorder r;
    signal.Connect(r, &Recorder::OnInt);
    CVUSignal<int> copy(signal);
    EXPECT_FALSE(copy.IsConnected());
    EXPECT_TRUE(signal.IsConnected());
    CVUSignal<int> other;
    other = signal;
    EXPECT_FALSE(other.IsConnected());
    // The source is unconnected here, yet the target keeps its own connection: assignment neither
    // copies links nor clears them.
    signal = other;
    EXPECT_TRUE(signal.IsConnected());

    Recorder copied(r);
    EXPECT_FALSE(copied.IsConnected());
    copied = r;
    EXPECT_FALSE(copied.IsConnected());
    EXPECT_TRUE(r.IsConnected());
}

TEST(SignalConnect, DestroyingEitherSideRemovesTheConnection)
{
    CVUSignal<int> signal;
    {
        // The handler dies at the end of the block while the signal lives on. Its connection must
        // go with it, or the later emission would call a slot on a dead object.
        Recorder r;
        signal.Connect(r, &Recorder::OnInt);
        EXPECT_TRUE(signal.IsConnected());
    }
    EXPECT_FALSE(signal.IsConnected());
    signal(1);  // nothing left to call

    Recorder r;
    {
        // The reverse order: the signal goes first, and the surviving handler must no longer list
        // it.
        CVUSignal<int> shortLived;
        shortLived.Connect(r, &Recorder::OnInt);
        EXPECT_TRUE(r.IsConnected());
    }
    EXPECT_FALSE(r.IsConnected());
}

TEST(SignalConnect, HandlerSideDisconnection)
{
    CVUSignal<int> a;
    CVUSignal<> b;
    Recorder r;
    a.Connect(r, &Recorder::OnInt);
    a.Connect(r, &Recorder::OnNone);
    b.Connect(r, &Recorder::OnNone);
    // Drops both slots connected to a in one call and leaves the link to b alone.
    r.Disconnect(a);
    EXPECT_FALSE(a.IsConnected());
    EXPECT_TRUE(b.IsConnected());
    r.DisconnectAll();
    EXPECT_FALSE(b.IsConnected());
    EXPECT_FALSE(r.IsConnected());
}

TEST(SignalConnect, SignalConnectedToItsOwnEmitIsRefused)
{
    CVUSignal<int> signal;
    // Capturing must begin before Connect, since the message is written during that call.
    testing::internal::CaptureStderr();
    signal.Connect(signal, &CVUSignal<int>::Emit);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(signal.IsConnected());
    EXPECT_NE(std::string::npos, err.find("E/CVUSignal::Connect: Refusing to connect a signal to its own Emit"));
    signal(1);  // and emitting does not recurse
}

TEST(SignalConnect, ChainedSignalsReEmit)
{
    CVUSignal<int> first;
    CVUSignal<> second;
    CVUSignal<int> third;
    Recorder r;
    second.Connect(r, &Recorder::OnNone);
    third.Connect(r, &Recorder::OnInt);
    // Emit of the empty signal takes no arguments, so the 5 sent by first is dropped on the way
    // and r records "none", while third passes it on as "int:5".
    first.Connect(second, &CVUSignal<>::Emit);
    first.Connect(third, &CVUSignal<int>::Emit);
    EXPECT_TRUE(first.IsConnected(second));
    EXPECT_TRUE(second.IsConnected(first));
    first(5);
    ASSERT_EQ(2u, r.calls.size());
    EXPECT_EQ("none", r.calls[0]);
    EXPECT_EQ("int:5", r.calls[1]);
    // Cuts only the link from first to second. The connection from second to r stays, but an
    // emission of first no longer gets there.
    first.Disconnect(second, &CVUSignal<>::Emit);
    r.calls.clear();
    first(6);
    ASSERT_EQ(1u, r.calls.size());
    EXPECT_EQ("int:6", r.calls[0]);
}

TEST(SignalConnect, ChainOfSignalsEmittingEachOtherStopsWithAnError)
{
    CVUSignal<> a;
    CVUSignal<> b;
    a.Connect(b, &CVUSignal<>::Emit);
    // This closes the loop. No signal is connected to its own Emit, so the refusal tested above
    // does not apply, and the nesting limit has to end what would otherwise be endless recursion.
    b.Connect(a, &CVUSignal<>::Emit);
    testing::internal::CaptureStderr();
    a();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("nested more than 64 levels"));
}

TEST(SignalConnect, ConnectionClonesAndInterface)
{
    Recorder r;
    // Built by hand, without a signal. The template arguments are the receiver, the slot's return
    // type and then its parameters.
    CVUSignalHandlerConnection<Recorder, void, int> connection(&r, &Recorder::OnInt, VU_CONNECTION_BLOCKING_QUEUED);
    EXPECT_EQ(1u, connection.GetNumParam());
    EXPECT_EQ(VU_CONNECTION_BLOCKING_QUEUED, connection.GetConnectionType());
    // The caller owns the clone and has to delete it.
    CVUSignalHandlerAbstractConnection* clone = connection.Clone();
    EXPECT_EQ(&r, clone->GetSignalHandler());
    EXPECT_EQ(VU_CONNECTION_BLOCKING_QUEUED, clone->GetConnectionType());
    EXPECT_EQ(1u, clone->GetNumParam());
    delete clone;
    // Passing a receiver to Clone replaces the original one, here with null.
    CVUSignalHandlerAbstractConnection* orphan = connection.Clone(nullptr);
    EXPECT_EQ(nullptr, orphan->GetSignalHandler());
    delete orphan;

    // Re-targeting gives the other signal a direct connection, once.
    CVUSignal<int> other;
    connection.Connect(other);
    connection.Connect(other);
    // The connection itself is blocking queued, so the direct type found here shows that
    // re-targeting does not carry the type over.
    EXPECT_EQ(VU_CONNECTION_DIRECT, (*other.FindConnection(r, &Recorder::OnInt))->GetConnectionType());
    other(9);
    ASSERT_EQ(1u, r.calls.size());
    EXPECT_EQ("int:9", r.calls[0]);

    // The base connection of an empty parameter list counts none.
    EXPECT_EQ(0u, (CVUSignalHandlerConnection<Recorder, void>(&r, &Recorder::OnNone, VU_CONNECTION_AUTOMATIC)
                       .GetNumParam()));
}
