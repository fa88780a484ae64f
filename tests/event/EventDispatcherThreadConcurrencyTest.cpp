/*
 * Runs a dispatcher's event loop on a thread of its own and checks, from the test's thread, how
 * events are delivered around start, exit and destruction. Events are posted with a
 * CountingHandler as target, whose counter is the state both sides share: the loop's thread raises
 * it and the test polls it through WaitFor. The tests that post wait for the running loop before
 * they look up its thread or ask it to exit. Handlers and listeners are declared before the thread
 * object, so they are destroyed after it and the loop can't call a dead one.
 */
#include <gtest/gtest.h>

#include "event/VuEventDispatcher.h"
#include "event/VuEventDispatcherThread.h"
#include "support/VuTestDispatcherListener.h"
#include "support/VuTestThreads.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace
{
// The limit turns an event that is never delivered into a failed expectation after ten seconds
// instead of a hang.
bool WaitFor(const std::function<bool()>& predicate, int milliseconds = 10000)
{
    return WaitUntil(predicate, milliseconds);
}

struct CountingHandler : public CVUEventHandler
{
    // Raised as the last step of a delivery, so a test that reads 1 here also sees the lastThread
    // written before it.
    std::atomic<int> count{0};
    std::atomic<int> slowMicroseconds{0};
    CVUThreadHandle lastThread;
    std::atomic<bool> sawThread{false};
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override
    {
        // The exchange lets just the first delivery write lastThread. The field is not atomic, so
        // a later write could race with the test reading it.
        if (!sawThread.exchange(true))
        {
            lastThread = CVUThread::GetCurrentThreadId();
        }
        // Sleeping before the count rises keeps the event in delivery for that long, which lets
        // others pile up in the queue behind it.
        if (slowMicroseconds > 0)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(slowMicroseconds.load()));
        }
        ++count;
        return true;
    }
};
}  // namespace

TEST(EventDispatcherThread, RegisteredWhileRunningAndRemovedAfterwards)
{
    CountingHandler handler;
    // Kept outside the block so the registry can be asked about this id once more after the thread
    // object is gone.
    CVUThreadHandle id;
    {
        CVUEventDispatcherThread thread("DispatcherTest", (VU_PRIORITY)5, 0x20000);
        const CVUSharedPtr<CVUEventDispatcher>& dispatcher = thread.GetEventDispatcher();
        // Posted before the thread starts: delivered once the loop runs.
        dispatcher->PostEvent(new CVUEvent(VU_EVENT_NONE), &handler, 0, false);
        ASSERT_TRUE(thread.StartThread((CVUThread::VU_START_TYPE)1));
        // The lookup by thread id below is made once, without polling, so the loop has to be
        // running first.
        dispatcher->WaitUntilEventQueueRunning();
        id = thread.GetThreadId();
        EXPECT_EQ(dispatcher.Get(), CVUEventDispatcher::GetDispatcher(id).Get());
        ASSERT_TRUE(WaitFor([&]() { return handler.count.load() == 1; }));
        EXPECT_TRUE(handler.lastThread == id);

        // A second loop on another thread is refused.
        testing::internal::CaptureStderr();
        // Starts as true so that only a refused Start can satisfy the check. The join makes
        // reading this plain bool from here well defined.
        bool started = true;
        std::thread intruder([&]() { started = dispatcher->Start(); });
        intruder.join();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(started);
        EXPECT_NE(std::string::npos, err.find("W/CVUEventDispatcher::Start: Event dispatcher already running"));

        EXPECT_TRUE(thread.Exit(false));
        // The lookup that follows expects no dispatcher for this id, which holds only once the
        // loop has ended, hence the join first.
        thread.Join();
        EXPECT_TRUE(CVUEventDispatcher::GetDispatcher(id).IsNull());
        // After the loop ended, posts stay queued undelivered.
        dispatcher->PostEvent(new CVUEvent(VU_EVENT_NONE), &handler, 0, false);
        EXPECT_EQ(1, dispatcher->GetEventCount());
    }
    // Still 1: the first event was delivered by the loop, and destroying the thread object did not
    // deliver the one left in the queue.
    EXPECT_EQ(1, handler.count.load());
    EXPECT_TRUE(CVUEventDispatcher::GetDispatcher(id).IsNull());
}

namespace
{
// The counters are atomic because the loop's thread can raise them while the test's thread reads
// them.
struct LoopListener : public CVUTestDispatcherListener
{
    std::atomic<int> started{0}, exited{0}, dispatched{0};
    void OnEventLoopStarted(const CVUSharedPtr<CVUEventDispatcher>&) override { ++started; }
    void OnEventLoopExited(const CVUSharedPtr<CVUEventDispatcher>&) override { ++exited; }
    void OnEventDispatchStarted(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override { ++dispatched; }
};
}  // namespace

TEST(EventDispatcherThread, ListenersHearTheLoopStartAndEnd)
{
    LoopListener listener;
    CountingHandler handler;
    {
        CVUEventDispatcherThread thread("Listened", (VU_PRIORITY)5, 0x20000);
        thread.GetEventDispatcher()->RegisterEventDispatcherListener(&listener);
        ASSERT_TRUE(thread.StartThread((CVUThread::VU_START_TYPE)1));
        thread.GetEventDispatcher()->WaitUntilEventQueueRunning();
        // Read without polling: the start callback must have come before the wait above returns.
        EXPECT_EQ(1, listener.started.load());
        thread.GetEventDispatcher()->PostEvent(new CVUEvent(VU_EVENT_NONE), &handler, 0, false);
        EXPECT_TRUE(WaitFor([&]() { return handler.count.load() == 1; }));
    }
    // No Exit or Join was called, so the destructor alone has to end the loop, and the exit
    // callback must be over when it returns.
    EXPECT_EQ(1, listener.exited.load());
    EXPECT_EQ(1, listener.dispatched.load());
}

// Nothing is asserted about the destructors; the test passes by getting past them, and a shutdown
// that waits for a loop not yet started would hang here.
TEST(EventDispatcherThread, DestroyingNeverStartedOrJustStartedThreadsReturns)
{
    {
        CVUEventDispatcherThread idle("Idle", (VU_PRIORITY)5, 0x20000);
    }
    // Repeated because the order of the destructor and the loop's start differs from run to run.
    for (int i = 0; i < 20; ++i)
    {
        CVUEventDispatcherThread quick("Quick", (VU_PRIORITY)5, 0x20000);
        ASSERT_TRUE(quick.StartThread((CVUThread::VU_START_TYPE)1));
        // Destroyed at once, maybe before its loop has started.
    }
}

TEST(EventDispatcherThread, PostsFromManyThreadsAreAllDelivered)
{
    CountingHandler handler;
    CVUEventDispatcherThread thread("Posts", (VU_PRIORITY)5, 0x20000);
    ASSERT_TRUE(thread.StartThread((CVUThread::VU_START_TYPE)1));
    const CVUSharedPtr<CVUEventDispatcher>& dispatcher = thread.GetEventDispatcher();
    dispatcher->WaitUntilEventQueueRunning();
    const int perThread = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
    {
        // t is captured by value, since the outer loop changes it while earlier posters still run.
        posters.emplace_back([&, t]() {
            for (int i = 0; i < perThread; ++i)
            {
                // The third argument cycles through -1, 0 and 1: i = 4 with t = 1 gives 5 % 3 - 1
                // = 1. The last one is true for every seventh post, 72 of the 500 in each thread.
                dispatcher->PostEvent(new CVUEvent(VU_EVENT_NONE), &handler, (i + t) % 3 - 1, (i % 7) == 0);
            }
        });
    }
    for (std::thread& poster : posters)
    {
        poster.join();
    }
    EXPECT_TRUE(WaitFor([&]() { return handler.count.load() == 4 * perThread; }));
}

TEST(EventDispatcherThread, DrainingExitDeliversEverythingQueued)
{
    for (int round = 0; round < 5; ++round)
    {
        CountingHandler handler;
        // At 200 microseconds each, 50 events need at least 10 ms, so posting normally outruns
        // delivery and leaves a queue to drain.
        handler.slowMicroseconds = 200;
        CVUEventDispatcherThread thread("Drain", (VU_PRIORITY)5, 0x20000);
        ASSERT_TRUE(thread.StartThread((CVUThread::VU_START_TYPE)1));
        CVUSharedPtr<CVUEventDispatcher> dispatcher = thread.GetEventDispatcher();
        dispatcher->WaitUntilEventQueueRunning();
        std::atomic<bool> posting{true};
        std::atomic<int> posted{0};
        std::thread poster([&]() {
            // The cap bounds the drain: 400 deliveries sleep for about 80 ms in total.
            while (posting.load() && posted.load() < 400)
            {
                // Only accepted posts are counted, since a refused one would never reach the
                // handler.
                if (dispatcher->PostEvent(new CVUEvent(VU_EVENT_NONE), &handler, 0, false))
                {
                    ++posted;
                }
                if (posted.load() % 16 == 0)
                {
                    std::this_thread::yield();
                }
            }
        });
        WaitFor([&]() { return posted.load() >= 50; });
        // Posting is stopped and joined before Exit, which makes posted final and puts each post
        // ahead of the drain.
        posting = false;
        poster.join();
        // Every post made before the drain started is delivered before the loop ends.
        EXPECT_TRUE(dispatcher->Exit(true, true));
        // Compared without polling, so the draining Exit may return only after the last delivery.
        EXPECT_EQ(posted.load(), handler.count.load());
        EXPECT_EQ(0, dispatcher->GetEventCount());
    }
}

TEST(EventDispatcherThread, ExitWithWaitReturnsOnlyAfterTheLoopEnded)
{
    for (int round = 0; round < 20; ++round)
    {
        CountingHandler handler;
        // Three events take at least 6 ms, so the exit request normally arrives while the first is
        // still being delivered.
        handler.slowMicroseconds = 2000;
        CVUEventDispatcherThread thread("ExitWait", (VU_PRIORITY)5, 0x20000);
        ASSERT_TRUE(thread.StartThread((CVUThread::VU_START_TYPE)1));
        CVUSharedPtr<CVUEventDispatcher> dispatcher = thread.GetEventDispatcher();
        dispatcher->WaitUntilEventQueueRunning();
        for (int i = 0; i < 3; ++i)
        {
            dispatcher->PostEvent(new CVUEvent(VU_EVENT_NONE), &handler, 0, false);
        }
        EXPECT_TRUE(dispatcher->Exit(true, false));
        // Checked at once after Exit returns: with waiting asked for, the loop must already have
        // stopped and left the registry.
        EXPECT_FALSE(dispatcher->IsRunning());
        EXPECT_TRUE(CVUEventDispatcher::GetDispatcher(thread.GetThreadId()).IsNull());
        // The loop ends after the event it is delivering: at most one was delivered
        // after the exit request, the rest stay queued.
        EXPECT_LE(handler.count.load() + dispatcher->GetEventCount(), 3);
    }
}
