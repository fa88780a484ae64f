#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ThreadTestSupport.h"

TEST(ThreadConcurrency, ManyThreadsStartRunAndJoin)
{
    std::atomic<int> ran(0);
    std::vector<std::unique_ptr<CFunctionThread>> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back(new CFunctionThread("Worker", [&](CFunctionThread&) { ++ran; }));
    for (auto& t : threads)
        ASSERT_TRUE(t->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING));
    for (auto& t : threads)
        EXPECT_TRUE(t->Join());
    EXPECT_EQ(16, ran.load());
}

TEST(ThreadConcurrency, StartJoinAndListenersFromSeveralThreadsAtOnce)
{
    CRecordingListener listeners[4];
    std::atomic<int> runs(0);
    CFunctionThread target("Target", [&](CFunctionThread& t) {
        ++runs;
        for (int i = 0; i < 200 && !t.IsTerminationRequested(); ++i)
            CVUThread::Sleep(1);
    });
    target.DisableTermination();

    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&, c] {
            for (int i = 0; i < 20; ++i)
            {
                target.AddThreadListener(&listeners[c]);
                (void)target.IsRunning();
                (void)target.GetName();
                (void)target.GetStackSize();
                target.RemoveThreadListener(&listeners[c]);
            }
        });
    CStderrCapture capture;  // "already running" and join messages
    std::vector<std::thread> starters;
    for (int s = 0; s < 4; ++s)
        starters.emplace_back([&] {
            target.StartThread();
            target.Terminate();
            target.Join(2000);
        });
    for (auto& t : starters)
        t.join();
    for (auto& t : callers)
        t.join();
    EXPECT_TRUE(target.Join());
    capture.Finish();
    EXPECT_GE(runs.load(), 1);
}

TEST(ThreadConcurrency, TimedJoinRacesWithTheEndOfTheThread)
{
    for (int round = 0; round < 20; ++round)
    {
        CFunctionThread thread("Short", [](CFunctionThread&) { CVUThread::YieldCurrentThread(); });
        ASSERT_TRUE(thread.StartThread(CVUThread::VU_START_TYPE_NO_WAIT));
        CStderrCapture capture;
        while (!thread.Join(1))
        {
        }
        capture.Finish();
        EXPECT_FALSE(thread.IsRunning());
    }
}

// A listener removed on another thread while its call runs: the removal returns
// once the call has returned (the caller may then destroy the listener), and the
// listener hears nothing more.
TEST(ThreadConcurrency, RemovalWaitsForTheListenersCallOnAnotherThread)
{
    struct Holding : CVUThread::Listener
    {
        void OnThreadStarted(CVUThread*) override
        {
            std::unique_lock<std::mutex> lock(mutex);
            ++calls;
            entered = true;
            changed.notify_all();
            // Holds the call for as long as a removal that does not wait needs to
            // return, by far.
            changed.wait_for(lock, std::chrono::milliseconds(500), [this] { return removed; });
            removedDuringCall = removed;
        }
        std::mutex mutex;
        std::condition_variable changed;
        int calls = 0;
        bool entered = false;
        bool removed = false;
        bool removedDuringCall = false;
    } listener;
    CFunctionThread thread("Holding", nullptr);
    ASSERT_TRUE(thread.AddThreadListener(&listener));
    ASSERT_TRUE(thread.StartThread(CVUThread::VU_START_TYPE_NO_WAIT));
    {
        std::unique_lock<std::mutex> lock(listener.mutex);
        ASSERT_TRUE(listener.changed.wait_for(lock, std::chrono::seconds(10), [&] { return listener.entered; }));
    }
    EXPECT_TRUE(thread.RemoveThreadListener(&listener));
    {
        std::lock_guard<std::mutex> lock(listener.mutex);
        listener.removed = true;
        listener.changed.notify_all();
    }
    EXPECT_TRUE(thread.Join());
    EXPECT_FALSE(listener.removedDuringCall);
    ASSERT_TRUE(thread.StartThread());
    EXPECT_TRUE(thread.Join());
    std::lock_guard<std::mutex> lock(listener.mutex);
    EXPECT_EQ(1, listener.calls);
}
