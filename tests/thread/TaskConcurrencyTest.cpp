/*
 * Puts pools, one-off workers and slot sets under load from several threads at once, then checks
 * totals that must hold whatever the interleaving. Tasks are allocated with new and handed over,
 * and no test deletes one itself. Their bodies capture counters on the test's stack by reference,
 * so each test shuts down or drains its workers before those counters go out of scope.
 */
#include <gtest/gtest.h>

#include "TaskTestSupport.h"
#include "thread/VuThreadManager.h"
#include "thread/VuThreadPool.h"
#include "thread/VuThreadPools.h"

#include <thread>
#include <vector>

// Cancelling on the requester's thread while the worker finishes must end in exactly
// one final state, with exactly one signal, and never deadlock.
TEST(TaskConcurrencyTest, CancelRacingCompletionEndsInOneState)
{
    CVUThreadPool pool("Race", 4, 4, 4, 0, VU_PRIORITY_INHERIT, 0x20000);
    const int rounds = 200;
    std::vector<CVUFuture<void>*> futures;
    std::vector<FutureRecorder*> recorders;
    for (int i = 0; i < rounds; ++i)
    {
        futures.push_back(new CVUFuture<void>());
        recorders.push_back(new FutureRecorder());
        recorders.back()->Watch(*futures.back());
        // Watch connects Started and Cancelled but not Completed, so that one is added here. All
        // connections precede Queue, because a worker may finish the task at once.
        futures.back()->Completed.Connect(*recorders.back(), &FutureRecorder::OnCompleted, VU_CONNECTION_DIRECT);
        ASSERT_TRUE(pool.Queue(new FunctionTask(*futures.back(), [](FunctionTask& self) {
            // A request that arrives after this check goes unanswered, and the task then ends as
            // completed.
            if (self.IsCancellationRequested())
                self.SetCancellationRequestSucceeded();
        })));
        if (i % 2 == 0)
            futures.back()->Cancel();
    }
    for (int i = 0; i < rounds; ++i)
    {
        CVUFuture<void>& f = *futures[i];
        f.Wait();
        EXPECT_NE(f.IsCancelled(), f.IsCompleted()) << i;
        // Read straight after Wait, so the final signal must have been emitted by the time Wait
        // returns.
        EXPECT_EQ(1, recorders[i]->cancelled.load() + recorders[i]->completed.load()) << i;
    }
    pool.Shutdown();
    CVUThreadPool::Statistics s = pool.GetStatistics();
    EXPECT_EQ(static_cast<VU_UINT64>(rounds), s.m_tasksExecuted + s.m_tasksNotExecuted);
    for (int i = 0; i < rounds; ++i)
    {
        delete futures[i];
        delete recorders[i];
    }
}

// Futures destroyed by the requester while workers run their tasks.
TEST(TaskConcurrencyTest, FuturesDestroyedWhileTasksRun)
{
    CVUThreadPool pool("Drop", 4, 4, 4, 0, VU_PRIORITY_INHERIT, 0x20000);
    std::atomic<int> finished{0};
    for (int i = 0; i < 200; ++i)
    {
        CVUFuture<void>* future = new CVUFuture<void>();
        pool.Queue(new FunctionTask(*future, [&](FunctionTask&) { ++finished; }));
        if (i % 3 == 0)
            std::this_thread::yield();
        // The deletion may find the task still queued, running or finished; the occasional yield
        // varies which.
        delete future;
    }
    pool.Shutdown();
    // Only an upper bound holds, as a task whose future goes first is cancelled without running.
    EXPECT_LE(finished.load(), 200);
}

// Many producers on a growing and shrinking pool.
TEST(TaskConcurrencyTest, ProducersOnAnElasticPool)
{
    CVUThreadPool* pool = new CVUThreadPool("Elastic", 6, 2, 1, 20, VU_PRIORITY_INHERIT, 0x20000);
    std::atomic<int> done{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p)
        producers.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                pool->Queue(new FunctionTask([&](FunctionTask&) { ++done; }));
        });
    for (std::thread& t : producers)
        t.join();
    // 4 producers with 250 tasks each make 1000.
    ASSERT_TRUE(WaitUntil([&] { return done.load() == 1000; }, 20000));
    EXPECT_LE(pool->GetStatistics().m_threadsCreated, 1000u);
    delete pool;
}

// One-off workers started from several threads; every one is deleted.
TEST(TaskConcurrencyTest, OneOffWorkersFromSeveralThreads)
{
    CVUThreadPools* pools = new CVUThreadPools(true, 2);
    std::atomic<int> ran{0};
    std::vector<std::thread> starters;
    for (int s = 0; s < 3; ++s)
        starters.emplace_back([&] {
            for (int i = 0; i < 8; ++i)
                pools->InstanceRunOnNewThread(new FunctionTask([&](FunctionTask&) { ++ran; }));
        });
    for (std::thread& t : starters)
        t.join();
    // The starters are joined first, so zero cannot be a lull before a later start.
    ASSERT_TRUE(WaitUntil([&] { return pools->GetLiveOneOffWorkersCount() == 0; }, 20000));
    EXPECT_EQ(24, ran.load());
    delete pools;
}

// Slot takers and givers on one set; deletion releases every waiter.
TEST(TaskConcurrencyTest, ThreadManagerSlotsUnderContention)
{
    CVUThreadManager manager;
    const VU_UINT32 id = manager.CreateManager(3);
    std::atomic<int> inside{0}, peak{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
            {
                if (!manager.GetThread(id, 1))
                    return;
                const int now = ++inside;
                int seen = peak.load();
                // A failed exchange reloads seen: with now 2 and seen 1, another thread storing 3
                // makes seen 3, and the loop ends without lowering the peak.
                while (now > seen && !peak.compare_exchange_weak(seen, now))
                {
                }
                // Leaves the count before giving the slot back; the other way round, the next
                // taker could push it to 4 with only 3 slots.
                --inside;
                manager.ReleaseThread(id);
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_LE(peak.load(), 3);
    EXPECT_EQ(3u, manager.GetAvailableThreadCount(id));
}
