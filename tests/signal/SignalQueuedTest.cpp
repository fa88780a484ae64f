/*
 * Checks how a signal reaches its receivers when the connection is queued, blocking or automatic
 * rather than direct. The fixture registers one dispatcher for the test thread, so a queued
 * emission waits there as an event until ProcessAllEvents runs the slot. The cross-thread tests
 * give the receiver another thread's affinity, either a running dispatcher thread or one whose
 * dispatcher nobody drains, and emit from the test thread. Slots that record text append to a
 * plain vector before they raise an atomic count, so a test may read the vector once it has seen
 * the count.
 */
#include <gtest/gtest.h>

#include "event/VuEventDispatcher.h"
#include "event/VuEventDispatcherThread.h"
#include "signal/VuSignal.h"
#include "utility/VuString.h"
#include "support/VuTestThreads.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
bool WaitFor(const std::function<bool()>& predicate, int milliseconds = 30000)
{
    return WaitUntil(predicate, milliseconds);
}

// The constructor adds one and the destructor takes one away, but the implicit copy constructor
// does not count. Objects must therefore be shared by pointer and never copied, or alive would
// fall below the true number.
struct Counted
{
    static std::atomic<int> alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
std::atomic<int> Counted::alive(0);

struct Receiver : public CVUSignalHandler
{
    std::vector<std::string> calls;
    // Raised as the last step of a slot. The sequentially consistent increment makes the earlier
    // writes to calls and caller visible to a thread that reads the new value.
    std::atomic<int> count{0};
    std::atomic<bool> onOtherThread{false};
    CVUThreadHandle caller;

    void OnInt(int value) { calls.push_back("int:" + std::to_string(value)); ++count; }
    void OnText(const CVUString& text) { calls.push_back("text:" + text.ToStdString()); ++count; }
    void OnTextByValue(CVUString text) { calls.push_back("value:" + text.ToStdString()); ++count; }
    void OnShared(const CVUSharedPtr<Counted>& object)
    {
        calls.push_back(object ? "shared" : "null");
        ++count;
    }
    void OnPointer(void* p) { calls.push_back(p ? "pointer" : "null"); ++count; }
    void OnNone() { calls.push_back("none"); ++count; }
    void OnTextOnThread(const CVUString& text)
    {
        caller = CVUThread::GetCurrentThreadId();
        calls.push_back("text:" + text.ToStdString());
        ++count;
    }
    void OnSlow()
    {
        // The delay gives a blocking emission something to wait for: an emitter that returned
        // early would still find count at 0.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++count;
    }
};

class SignalQueued : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dispatcher = CVUSharedPtr<CVUEventDispatcher>(new CVUEventDispatcher());
        CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), m_dispatcher);
    }
    void TearDown() override
    {
        // Both registrations are static state that would outlive the test. The default dispatcher
        // is cleared as well because one test sets it, and the test without a dispatcher has
        // already removed the thread's entry by the time this runs.
        CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
        CVUEventDispatcher::RemoveDefaultDispatcher();
        m_dispatcher.Reset();
    }

    CVUSharedPtr<CVUEventDispatcher> m_dispatcher;
};
}  // namespace

TEST_F(SignalQueued, QueuedOnTheSameThreadRunsAtTheNextProcessing)
{
    CVUSignal<int> signal;
    Receiver r;
    signal.Connect(r, &Receiver::OnInt, VU_CONNECTION_QUEUED);
    signal(1);
    signal(2);
    EXPECT_TRUE(r.calls.empty());
    // Each emission posts its own event, so two emissions over one connection give 2, and they are
    // delivered in the order of posting.
    EXPECT_EQ(2, m_dispatcher->GetEventCount());
    EXPECT_TRUE(m_dispatcher->ProcessAllEvents());
    ASSERT_EQ(2u, r.calls.size());
    EXPECT_EQ("int:1", r.calls[0]);
    EXPECT_EQ("int:2", r.calls[1]);
}

TEST_F(SignalQueued, BlockingOnTheReceiversOwnThreadRunsAtOnce)
{
    CVUSignal<int> signal;
    Receiver r;
    signal.Connect(r, &Receiver::OnInt, VU_CONNECTION_BLOCKING_QUEUED);
    signal(5);
    ASSERT_EQ(1u, r.calls.size());
    // Waiting for an event on the thread that must process it would never end, so the slot is
    // called directly and nothing is posted.
    EXPECT_EQ(0, m_dispatcher->GetEventCount());
}

TEST_F(SignalQueued, ArgumentsAreCopiedAtEmission)
{
    CVUSignal<CVUString> byValue;
    CVUSignal<const CVUString&> byReference;
    CVUSignal<const CVUSharedPtr<Counted>&> shared;
    Receiver r;
    byValue.Connect(r, &Receiver::OnTextByValue, VU_CONNECTION_QUEUED);
    byReference.Connect(r, &Receiver::OnText, VU_CONNECTION_QUEUED);
    shared.Connect(r, &Receiver::OnShared, VU_CONNECTION_QUEUED);
    {
        CVUString text("before");
        byValue(text);
        byReference(text);
        // Changed after the emission but before processing: an event that held a reference instead
        // of a copy would deliver "after", or read a string that is already gone.
        text = CVUString("after");
        CVUSharedPtr<Counted> object(new Counted());
        shared(object);
    }
    // The event keeps the shared object alive until it is deleted.
    EXPECT_EQ(1, Counted::alive.load());
    m_dispatcher->ProcessAllEvents();
    // Processing deletes the event, and with it the last share of the object, so the count drops
    // from 1 to 0.
    EXPECT_EQ(0, Counted::alive.load());
    ASSERT_EQ(3u, r.calls.size());
    EXPECT_EQ("value:before", r.calls[0]);
    EXPECT_EQ("text:before", r.calls[1]);
    EXPECT_EQ("shared", r.calls[2]);
}

TEST_F(SignalQueued, OnlyTheArgumentsTheSlotTakesAreCopied)
{
    CVUSignal<void*, const CVUString&> signal;
    Receiver r;
    signal.Connect(r, &Receiver::OnPointer, VU_CONNECTION_QUEUED);
    signal.Connect(r, &Receiver::OnNone, VU_CONNECTION_QUEUED);
    int anything = 0;
    // The string is a temporary that dies with this statement. The pointer is carried as a bare
    // address, which stays valid because the variable it points to outlives the processing below.
    signal(&anything, CVUString("ignored"));
    m_dispatcher->ProcessAllEvents();
    ASSERT_EQ(2u, r.calls.size());
    EXPECT_EQ("pointer", r.calls[0]);
    EXPECT_EQ("none", r.calls[1]);
}

TEST_F(SignalQueued, DisconnectAfterPostingDoesNotCancelTheDelivery)
{
    CVUSignal<int> signal;
    Receiver r;
    signal.Connect(r, &Receiver::OnInt, VU_CONNECTION_QUEUED);
    signal(3);
    // The event was posted one line earlier and carries what it needs for the call, so removing
    // the connection affects later emissions only.
    signal.Disconnect(r, &Receiver::OnInt);
    m_dispatcher->ProcessAllEvents();
    ASSERT_EQ(1u, r.calls.size());
}

TEST_F(SignalQueued, DestroyedHandlerIsNotCalled)
{
    CVUSignal<int> signal;
    Receiver* r = new Receiver();
    Receiver survivor;
    signal.Connect(*r, &Receiver::OnInt, VU_CONNECTION_QUEUED);
    signal.Connect(survivor, &Receiver::OnInt, VU_CONNECTION_QUEUED);
    signal(4);
    // Two events are pending here. The one for the deleted receiver must be consumed without a
    // call, which leaves the queue at 0 while the survivor still gets its value.
    delete r;
    m_dispatcher->ProcessAllEvents();
    EXPECT_EQ(0, m_dispatcher->GetEventCount());
    ASSERT_EQ(1u, survivor.calls.size());
}

TEST_F(SignalQueued, MissingDispatcherIsLoggedPerConnectionAndEmission)
{
    CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
    CVUSignal<int> one;
    CVUSignal<> none;
    CVUSignal<bool, int> two;
    Receiver a, b, direct;
    one.Connect(a, &Receiver::OnInt, VU_CONNECTION_QUEUED);
    one.Connect(direct, &Receiver::OnInt, VU_CONNECTION_DIRECT);
    one.Connect(b, &Receiver::OnInt, VU_CONNECTION_QUEUED);
    none.Connect(a, &Receiver::OnNone, VU_CONNECTION_QUEUED);
    // The slot takes no arguments although the signal has two; the logged name follows the
    // signal's parameters, hence "<P1, P2>" below.
    two.Connect(a, &Receiver::OnNone, VU_CONNECTION_QUEUED);

    testing::internal::CaptureStderr();
    one(1);
    std::string err = testing::internal::GetCapturedStderr();
    const std::string line = " E/CVUSignal<P1>::::operator(): MISSING EVENT DISPATCHER\n";
    // One emission reaches two queued connections, a and b, so the line appears twice; the direct
    // connection between them adds none.
    EXPECT_EQ(line + line, err);
    // Direct connections of the same emission still run.
    EXPECT_EQ(1u, direct.calls.size());
    EXPECT_TRUE(a.calls.empty());

    testing::internal::CaptureStderr();
    none();
    two(true, 2);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(" E/CVUSignal<>::::operator(): MISSING EVENT DISPATCHER\n"
              " E/CVUSignal<P1, P2>::::operator(): MISSING EVENT DISPATCHER\n",
              err);
}

TEST_F(SignalQueued, ReceiverThreadWithoutDispatcherUsesTheDefaultOne)
{
    CVUEventDispatcher::SetDefaultDispatcher(m_dispatcher);
    CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), m_dispatcher);
    EXPECT_TRUE(CVUEventDispatcher::GetDefaultDispatcherThreadAffinity() == CVUThread::GetCurrentThreadId());
    CVUSignal<int> signal;
    Receiver r;
    // Only the handle of this short-lived thread matters. No dispatcher is registered for it, so
    // delivery falls back to the default one, which the test thread processes.
    std::thread elsewhere([&]() { r.SetThreadAffinity(CVUThread::GetCurrentThreadId()); });
    elsewhere.join();
    // No connection type is given. The receiver's affinity differs from the emitting thread, so
    // the call is queued instead of made at once.
    signal.Connect(r, &Receiver::OnInt);
    signal(8);
    EXPECT_TRUE(r.calls.empty());
    m_dispatcher->ProcessAllEvents();
    ASSERT_EQ(1u, r.calls.size());

    // A blocking delivery to that dispatcher would wait for this very thread: it is
    // called at once instead.
    CVUSignal<int> blocking;
    blocking.Connect(r, &Receiver::OnInt, VU_CONNECTION_BLOCKING_QUEUED);
    blocking(9);
    ASSERT_EQ(2u, r.calls.size());
    EXPECT_EQ("int:9", r.calls[1]);
}

TEST_F(SignalQueued, AutomaticToADispatcherThreadRunsThereWithItsOwnCopy)
{
    CVUEventDispatcherThread thread("SignalTarget", (VU_PRIORITY)5, 0x20000);
    ASSERT_TRUE(thread.StartThread((CVUThread::VU_START_TYPE)1));
    // The emission should meet a queue that is already running, so the test waits for the thread
    // to get that far.
    thread.GetEventDispatcher()->WaitUntilEventQueueRunning();
    Receiver r;
    r.MoveToThread(&thread);
    CVUSignal<const CVUString&> signal;
    signal.Connect(r, &Receiver::OnTextOnThread);
    {
        CVUString* text = new CVUString("hello");
        signal(*text);
        delete text;  // the emitter frees its string at once
    }
    ASSERT_TRUE(WaitFor([&]() { return r.count.load() == 1; }));
    EXPECT_TRUE(r.caller == thread.GetThreadId());
    EXPECT_EQ("text:hello", r.calls[0]);
    r.MoveToThread(nullptr);
}

TEST_F(SignalQueued, BlockingAcrossThreadsReturnsAfterTheSlotRan)
{
    CVUEventDispatcherThread thread("SignalBlocking", (VU_PRIORITY)5, 0x20000);
    ASSERT_TRUE(thread.StartThread((CVUThread::VU_START_TYPE)1));
    thread.GetEventDispatcher()->WaitUntilEventQueueRunning();
    Receiver r, after;
    r.MoveToThread(&thread);
    CVUSignal<> signal;
    signal.Connect(r, &Receiver::OnSlow, VU_CONNECTION_BLOCKING_QUEUED);
    signal.Connect(after, &Receiver::OnNone, VU_CONNECTION_DIRECT);
    signal();
    // Read without polling, since the blocking emission may not return before the slot has
    // finished its sleep and raised the count.
    EXPECT_EQ(1, r.count.load());
    EXPECT_EQ(1, after.count.load());
    r.MoveToThread(nullptr);
}

TEST_F(SignalQueued, BlockingEmitterIsReleasedWhenItsEventIsDiscarded)
{
    // A dispatcher that nobody processes, registered for another thread.
    CVUSharedPtr<CVUEventDispatcher> idle(new CVUEventDispatcher());
    CVUThreadHandle otherThread;
    // The thread exists just to supply a handle that differs from the test thread's; it has ended
    // before the handle is used.
    std::thread other([&]() { otherThread = CVUThread::GetCurrentThreadId(); });
    other.join();
    CVUEventDispatcher::SetDispatcher(otherThread, idle);
    Receiver r;
    r.SetThreadAffinity(otherThread);
    CVUSignal<int> signal;
    signal.Connect(r, &Receiver::OnInt, VU_CONNECTION_BLOCKING_QUEUED);
    std::thread discarder([&]() {
        // Discarding before the event is posted would empty nothing and leave the emitter blocked,
        // so the count has to reach 1 first.
        WaitFor([&]() { return idle->GetEventCount() == 1; });
        idle->DiscardAllPosts();
    });
    signal(1);  // returns once the event is gone
    discarder.join();
    EXPECT_EQ(0, r.count.load());
    // TearDown removes the test thread's entry and the default, not this one, so it is removed
    // here.
    CVUEventDispatcher::RemoveDispatcher(otherThread);
}

TEST_F(SignalQueued, EmitEventHandlerDeclinesOtherEventsAndClones)
{
    CVUSignalEmitEventHandler* handler = m_dispatcher->GetSignalEmitEventHandler();
    CVUEvent plain(VU_SIGNAL_EMIT);
    // The event has the right type but is not a signal emission event, so the type value alone
    // must not make the handler accept it.
    EXPECT_FALSE(handler->HandleEvent(m_dispatcher, &plain));
    CVUEvent other(VU_ACTION_DOWN);
    EXPECT_FALSE(handler->HandleEvent(m_dispatcher, &other));

    Receiver r;
    CVUSignalEmitEvent<int> event(12);
    event.GetPrivateSignal().Connect(r, &Receiver::OnInt, VU_CONNECTION_DIRECT);
    CVUEvent* clone = event.Clone();
    EXPECT_EQ(VU_SIGNAL_EMIT, clone->GetType());
    // The clone keeps the type but does not lead to the receiver: the handler declines it, and the
    // single call recorded below comes from the original event.
    EXPECT_FALSE(handler->HandleEvent(m_dispatcher, clone));
    delete clone;
    EXPECT_TRUE(handler->HandleEvent(m_dispatcher, &event));
    ASSERT_EQ(1u, r.calls.size());
    EXPECT_EQ("int:12", r.calls[0]);
}
