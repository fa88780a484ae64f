/*
 * Exercises CVUThreadPool from its constructor to its shutdown: worker naming, clamping of the
 * counts, statistics, growth and retirement, and which tasks Queue refuses. Each test builds a
 * pool of its own with MakePool and deletes it at the end. Workers change the pool's state on
 * their own threads, so the tests poll with WaitUntil or Settled before they compare counts. Where
 * a worker has to be busy, a Gate holds it inside a task until the test sets the gate open. Tasks
 * capture locals of the test by reference, so a test waits for them before it returns.
 */
#include <gtest/gtest.h>

#include "TaskTestSupport.h"
#include "thread/VuThreadPool.h"

#include <chrono>
#include <string>

namespace
{
CVUThreadPool* MakePool(const char* name, VU_UINT32 max, VU_UINT32 sleeping, VU_UINT32 initial, VU_UINT32 expiry)
{
    // The last two arguments are the same for every pool here, so a test varies just the name, the
    // three counts and the expiry.
    return new CVUThreadPool(name, max, sleeping, initial, expiry, VU_PRIORITY_INHERIT, 0x20000);
}

// Polls until the pool has exactly the given number of threads, all of them asleep, with an empty
// queue. A worker that has just run the last task is not yet asleep, so checking the queue alone
// would be too early. The three counts are read one after another, not as one snapshot, so the
// result holds only while nobody queues tasks.
bool Settled(CVUThreadPool& pool, VU_UINT32 threads)
{
    return WaitUntil([&] {
        return pool.GetThreadsCount() == threads && pool.GetSleepingThreadsCount() == threads &&
               pool.GetPendingTasksCount() == 0;
    });
}
}  // namespace

TEST(ThreadPoolTest, WorkersAreNamedAfterThePoolInCreationOrder)
{
    CVUThreadPool* pool = MakePool("Decoders", 3, 3, 3, 0);
    // The std::string makes this a comparison of text; two char pointers would be compared by
    // address.
    EXPECT_EQ("Decoders", std::string(pool->GetName().GetData()));
    EXPECT_EQ(3u, pool->GetThreadsCount());
    // Numbering starts at 0: three workers are Decoders-0 to Decoders-2, so Decoders-3 must not
    // exist.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(1, ThreadsNamed("Decoders-" + std::to_string(i))) << i;
    EXPECT_EQ(0, ThreadsNamed("Decoders-3"));
    delete pool;
    EXPECT_EQ(0, ThreadsNamedOnceJoined("Decoders-0", 0));
}

TEST(ThreadPoolTest, InconsistentCountsAreClampedWithTheirMessagesInOrder)
{
    // One set of constructor counts with the messages it must log, in order, and the threads that
    // result. For 2, 1, 4 the initial count is cut to 2 by the maximum and then to 1 by the
    // sleeping limit, though both messages quote the 4 passed in. For 0, 3, 3 the maximum is
    // raised to 1 last, after the initial count was already cut to 0, so no thread is created.
    struct Case
    {
        VU_UINT32 max, sleeping, initial;
        std::vector<std::string> messages;
        VU_UINT32 threads;
    } cases[] = {
        {2, 5, 2,
         {"W/CVUThreadPool: Provided maximum sleeping threads count, 5, is higher than the provided maximum threads "
          "count, 2. The maximum sleeping threads count will be set to 2."},
         2},
        {2, 1, 4,
         {"E/CVUThreadPool: Provided initial threads count, 4, is higher than the provided maximum threads count, 2. "
          "Only 2 threads will initially be created.",
          "W/CVUThreadPool: Provided initial threads count, 4, is higher than the provided maximum sleeping threads "
          "count, 1. Only 1 threads will initially be created."},
         1},
        {0, 3, 3,
         {"W/CVUThreadPool: Provided maximum sleeping threads count, 3, is higher than the provided maximum threads "
          "count, 0. The maximum sleeping threads count will be set to 0.",
          "E/CVUThreadPool: Provided initial threads count, 3, is higher than the provided maximum threads count, 0. "
          "Only 0 threads will initially be created.",
          "E/CVUThreadPool: Creating a thread pool with a maximum thread count of 0 is not supported. The thread pool "
          "will use a maximum of 1 thread."},
         0},
    };
    for (const Case& c : cases)
    {
        // Packs the three counts into one number for the failure output: 2, 1, 4 shows as 214.
        SCOPED_TRACE(c.max * 100 + c.sleeping * 10 + c.initial);
        // Opened before the pool is built, because the constructor logs the messages.
        TaskLogCapture capture;
        CVUThreadPool* pool = MakePool("Clamp", c.max, c.sleeping, c.initial, 0);
        const std::string log = capture.Finish();
        size_t at = 0;
        for (const std::string& message : c.messages)
        {
            // Searching from the previous hit makes a message fail if it appears only before its
            // predecessor, which is how the order is checked.
            const size_t found = log.find(message, at);
            ASSERT_NE(std::string::npos, found) << message << "\nin:\n" << log;
            at = found;
        }
        EXPECT_EQ(c.threads, pool->GetThreadsCount());
        delete pool;
    }
}

TEST(ThreadPoolTest, PoolOfMaximumZeroRunsOneThreadAtMost)
{
    TaskLogCapture capture;
    CVUThreadPool* pool = MakePool("Zero", 0, 0, 0, 0);
    capture.Finish();
    std::atomic<int> running{0}, peak{0}, done{0};
    for (int i = 0; i < 5; ++i)
    {
        pool->Queue(new FunctionTask([&](FunctionTask&) {
            // Records the highest number of tasks seen running together. A failed exchange reloads
            // seen with the current peak, so the loop ends as soon as the peak is at least now.
            // Two overlapping tasks would leave a peak of 2.
            const int now = ++running;
            int seen = peak.load();
            while (now > seen && !peak.compare_exchange_weak(seen, now))
            {
            }
            // Keeps the task running for a while, so that a second worker would overlap with it
            // and show in the peak.
            CVUThread::Sleep(2);
            --running;
            ++done;
        }));
    }
    ASSERT_TRUE(WaitUntil([&] { return done.load() == 5; }));
    EXPECT_EQ(1, peak.load());
    // No sleeping thread is allowed and the expiry is 0, so the worker leaves once the queue is
    // empty.
    EXPECT_TRUE(WaitUntil([&] { return pool->GetThreadsCount() == 0; }));
    delete pool;
}

TEST(ThreadPoolTest, StatisticsBeforeAnyTaskAreZero)
{
    CVUThreadPool* pool = MakePool("Stats", 2, 2, 2, 0);
    // The constructor's threads need a moment to fall asleep; without this wait m_sleepingThreads
    // could still be below 2.
    ASSERT_TRUE(Settled(*pool, 2));
    CVUThreadPool::Statistics s = pool->GetStatistics();
    EXPECT_EQ(0u, s.m_tasksQueued);
    EXPECT_EQ(0u, s.m_tasksExecuted);
    EXPECT_EQ(0u, s.m_tasksNotExecuted);
    // Shares and averages have no tasks to divide by yet. They must be a plain 0, as a NaN would
    // fail these comparisons.
    EXPECT_EQ(0.0f, s.m_notExecutedShare);
    EXPECT_EQ(0.0f, s.m_tasksQueuedWithSleepingThreadShare);
    EXPECT_EQ(0u, s.m_executingTimeUs);
    EXPECT_EQ(0.0f, s.m_averageExecutionTimeUs);
    EXPECT_EQ(0.0f, s.m_averageQueueWaitUs);
    EXPECT_EQ(0u, s.m_shortestQueueWaitUs);
    EXPECT_EQ(0u, s.m_longestQueueWaitUs);
    EXPECT_EQ(2u, s.m_threadsCreated);
    EXPECT_EQ(2u, s.m_threads);
    EXPECT_EQ(2u, s.m_sleepingThreads);
    EXPECT_EQ(0u, s.m_pendingTasks);
    delete pool;
}

TEST(ThreadPoolTest, StatisticsCountTasksAndQueueWaits)
{
    CVUThreadPool* pool = MakePool("Stats", 1, 1, 1, 0);
    ASSERT_TRUE(Settled(*pool, 1));
    Gate gate;
    std::atomic<int> done{0};
    pool->Queue(new FunctionTask([&](FunctionTask&) {
        gate.Pass();
        ++done;
    }));
    // The only worker must be inside the gated task before more are queued. The next four then
    // find no sleeping thread, which the lower bound of 4 below relies on.
    ASSERT_TRUE(WaitUntil([&] { return gate.reached.load(); }));
    // Queued behind the blocked one: these wait in the queue; the cancelled one is not executed.
    CVUFuture<void> future;
    FunctionTask* cancelled = new FunctionTask(future);
    for (int i = 0; i < 3; ++i)
        pool->Queue(new FunctionTask([&](FunctionTask&) { ++done; }));
    pool->Queue(cancelled);
    // Cancelled after it was queued, so the pool has accepted the task and later counts it as not
    // executed. A task cancelled before Queue is refused instead.
    EXPECT_TRUE(future.Cancel());
    // With the gate still closed, this adds at least 5 ms to the wait of the queued tasks and to
    // the run of the first, hence the 5000 microsecond bounds below.
    CVUThread::Sleep(5);
    gate.open = true;
    // Four bodies run: the gated one and the three plain ones. The cancelled task never touches
    // done, so its count is awaited separately.
    ASSERT_TRUE(WaitUntil([&] { return done.load() == 4 && pool->GetStatistics().m_tasksNotExecuted == 1; }));
    ASSERT_TRUE(Settled(*pool, 1));
    CVUThreadPool::Statistics s = pool->GetStatistics();
    EXPECT_EQ(5u, s.m_tasksQueued);
    EXPECT_EQ(4u, s.m_tasksExecuted);
    EXPECT_EQ(1u, s.m_tasksNotExecuted);
    // One of five queued tasks was not executed: 1 / 5 = 0.2.
    EXPECT_FLOAT_EQ(0.2f, s.m_notExecutedShare);
    EXPECT_EQ(s.m_tasksQueued, s.m_tasksQueuedWithNoSleepingThread + s.m_tasksQueuedWithSleepingThread);
    EXPECT_GE(s.m_tasksQueuedWithNoSleepingThread, 4u);
    EXPECT_GE(s.m_longestQueueWaitUs, 5000u);
    EXPECT_LE(s.m_shortestQueueWaitUs, s.m_longestQueueWaitUs);
    EXPECT_GT(s.m_averageQueueWaitUs, 0.0f);
    EXPECT_GT(s.m_executingTimeUs, 5000u);
    EXPECT_GT(s.m_executingShare, 0.0f);
    // The small excess over 1 leaves room for float rounding in the sum.
    EXPECT_LE(s.m_executingShare + s.m_overheadShare, 1.0001f);
    delete pool;
}

TEST(ThreadPoolTest, GrowsWhenNoWorkerIsFreeAndRetiresSurplusAtOnceWithoutExpiry)
{
    CVUThreadPool* pool = MakePool("Grow", 3, 0, 0, 0);
    EXPECT_EQ(0u, pool->GetThreadsCount());
    Gate gate;
    std::atomic<int> done{0};
    for (int i = 0; i < 3; ++i)
        pool->Queue(new FunctionTask([&](FunctionTask&) {
            // Holding every task at the gate keeps each worker busy, so each queued task needs a
            // new thread. If one finished early, its worker could take the next task and the count
            // might never reach 3.
            gate.Pass();
            ++done;
        }));
    ASSERT_TRUE(WaitUntil([&] { return pool->GetThreadsCount() == 3; }));
    gate.open = true;
    ASSERT_TRUE(WaitUntil([&] { return done.load() == 3; }));
    ASSERT_TRUE(WaitUntil([&] { return pool->GetThreadsCount() == 0; }));
    // Indices are never reused.
    pool->Queue(new FunctionTask([&](FunctionTask&) { ++done; }));
    ASSERT_TRUE(WaitUntil([&] { return done.load() == 4; }));
    ASSERT_TRUE(WaitUntil([&] { return pool->GetThreadsCount() == 0; }));
    CVUThreadPool::Statistics s = pool->GetStatistics();
    // Three threads for the gated tasks and one for the later task, as all three had retired by
    // then.
    EXPECT_EQ(4u, s.m_threadsCreated);
    // A retired worker leaves the count before its thread has finished exiting.
    EXPECT_TRUE(WaitUntil([] { return ThreadsNamed("Grow-0") == 0; }));
    delete pool;
}

TEST(ThreadPoolTest, SurplusWorkerRetiresSoonAfterItsExpiry)
{
    const VU_UINT32 expiry = 150;
    CVUThreadPool* pool = MakePool("Expiry", 1, 0, 0, expiry);
    std::atomic<bool> done{false};
    std::chrono::steady_clock::time_point ended;
    pool->Queue(new FunctionTask([&](FunctionTask&) {
        // Stored before done is set: the test reads ended only after it has seen done, so the
        // atomic flag also publishes the time.
        ended = std::chrono::steady_clock::now();
        done = true;
    }));
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
    // It retires (the wait's deadline is generous for a loaded machine), and not
    // before its expiry; how late depends on the machine's load.
    ASSERT_TRUE(WaitUntil([&] { return pool->GetThreadsCount() == 0; }, 60000));
    const auto lived =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - ended).count();
    // Allows 5 ms of tolerance, so a worker that leaves after 145 ms or more passes.
    EXPECT_GE(lived, expiry - 5);
    delete pool;
}

TEST(ThreadPoolTest, WorkerThatIsNotSurplusAtItsDeadlineStays)
{
    CVUThreadPool* pool = MakePool("Stay", 1, 1, 1, 50);
    ASSERT_TRUE(Settled(*pool, 1));
    // Spans several 50 ms expiries. One sleeping thread is allowed and there is only one worker,
    // so none of them may retire it.
    CVUThread::Sleep(250);
    EXPECT_EQ(1u, pool->GetThreadsCount());
    EXPECT_EQ(0u, pool->GetStatistics().m_threadsDeleted);
    delete pool;
}

// The refusals differ in ownership: a task that cannot be marked pending stays with the caller,
// while a pool that has been shut down deletes the task it is given.
TEST(ThreadPoolTest, QueueRefusesNullCancelledAndAfterShutdown)
{
    CVUThreadPool* pool = MakePool("Refuse", 1, 1, 1, 0);
    {
        TaskLogCapture capture;
        EXPECT_FALSE(pool->Queue(nullptr));
        EXPECT_NE(std::string::npos, capture.Finish().find("W/CVUThreadPool: Attempted to enqueue a null task."));
    }
    {
        CVUFuture<void> future;
        FunctionTask task(future);
        future.Cancel();
        TaskLogCapture capture;
        EXPECT_FALSE(pool->Queue(&task));  // stays ours (on the stack)
        EXPECT_NE(std::string::npos,
                  capture.Finish().find("W/CVUThreadPool: Provided task could not be marked as 'pending execution', "
                                        "likely due to having been cancelled prior to enqueuing. The task will NOT "
                                        "be deleted as it is likely being executed elsewhere."));
    }
    pool->Shutdown();
    pool->Shutdown();  // returns at once
    {
        std::atomic<bool> destroyed{false};
        // On the heap, unlike the task above, because the pool deletes this one before Queue
        // returns.
        FunctionTask* task = new FunctionTask();
        task->m_pDestroyed = &destroyed;
        TaskLogCapture capture;
        EXPECT_FALSE(pool->Queue(task));
        EXPECT_NE(std::string::npos,
                  capture.Finish().find("W/CVUThreadPool: This thread pool has been shut down and can no longer "
                                        "accept tasks. The provided task will be deleted without having been "
                                        "executed."));
        EXPECT_TRUE(destroyed.load());
    }
    delete pool;
}

TEST(ThreadPoolTest, ShutdownCancelsTheRunningTaskAndDeletesQueuedOnesUnexecuted)
{
    CVUThreadPool* pool = MakePool("Stop", 1, 1, 1, 0);
    std::atomic<bool> sawRequest{false};
    std::atomic<bool> started{false};
    pool->Queue(new FunctionTask([&](FunctionTask& self) {
        started = true;
        // Shutdown requests cancellation of the running task and waits for its worker, so
        // sawRequest is final once Shutdown returns. The limit ends the task even if no request
        // arrives.
        WaitUntil([&] { return self.IsCancellationRequested(); }, 5000);
        sawRequest = self.IsCancellationRequested();
    }));
    // Without this wait the first task could still be in the queue at Shutdown and be deleted
    // unexecuted.
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    CVUFuture<void> future;
    std::atomic<bool> ran{false};
    // The only worker is busy, so this task is still queued at Shutdown. Its deletion cancels the
    // future without running the body.
    pool->Queue(new FunctionTask(future, [&](FunctionTask&) { ran = true; }));
    pool->Shutdown();
    EXPECT_TRUE(sawRequest.load());
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(future.IsCancelled());
    EXPECT_EQ(0u, pool->GetThreadsCount());
    CVUThreadPool::Statistics s = pool->GetStatistics();
    EXPECT_EQ(s.m_threadsCreated, s.m_threadsDeleted);
    delete pool;
}
