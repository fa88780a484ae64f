#include <gtest/gtest.h>

#include <pthread.h>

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

// A listener of the ending thread joins it and deletes it from its hook, on the
// thread itself: the end of the thread touches nothing of the deleted object, and
// the operating-system thread is reclaimed without a join. One row per ending,
// each run several times: the thread that started the run may still be taking the
// thread's lock back when the ending begins, and that race is lost only at times.
TEST(ThreadConcurrency, EndingHookMayJoinAndDeleteTheThread)
{
    struct Row
    {
        const char* name;
        bool terminate;
        const char* hook;
    };
    const Row rows[] = {
        {"Returns", false, "finished"},
        {"Cancelled", true, "terminated"},
    };
    struct Deleting : CVUThread::Listener
    {
        void OnThreadFinished(CVUThread* thread) override { End("finished", thread); }
        void OnThreadTerminated(CVUThread* thread) override { End("terminated", thread); }
        void OnThreadDestroyed(CVUThread*) override { ++destroyed; }
        void End(const char* name, CVUThread* thread)
        {
            const bool joinedHere = thread->Join();
            delete thread;
            std::lock_guard<std::mutex> lock(mutex);
            hook = name;
            joined = joinedHere;
            ended = true;
            changed.notify_all();
        }
        std::mutex mutex;
        std::condition_variable changed;
        const char* hook = "";
        int destroyed = 0;
        bool joined = false;
        bool ended = false;
    };
    for (int round = 0; round < 20; ++round)
    {
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Deleting listener;
            CStderrCapture capture;  // the cancelled thread's warning
            CFunctionThread* thread = new CFunctionThread("Deleted", [](CFunctionThread& self) {
                // Cancelled at a cancellation point of its own: one inside a
                // blocking call would hide the ending's synchronisation from the
                // race detector.
                while (self.IsTerminationEnabled())
                {
                    pthread_testcancel();
                    CVUThread::YieldCurrentThread();
                }
            });
            if (!row.terminate)
                thread->DisableTermination();  // the run returns at once
            ASSERT_TRUE(thread->AddThreadListener(&listener));
            ASSERT_TRUE(thread->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING));
            if (row.terminate)
                thread->Terminate();
            std::unique_lock<std::mutex> lock(listener.mutex);
            ASSERT_TRUE(listener.changed.wait_for(lock, std::chrono::seconds(10), [&] { return listener.ended; }));
            capture.Finish();
            EXPECT_STREQ(row.hook, listener.hook);
            EXPECT_TRUE(listener.joined);
            EXPECT_EQ(1, listener.destroyed);
        }
    }
}
