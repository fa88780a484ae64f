/*
 * Times a thread pool in bulk, a pool woken from idle, and a worker thread started for one task.
 * Each benchmark hands over small tasks that write to an atomic on its own stack, then yields in a
 * loop until that atomic shows the work is done. That wait also keeps the atomic alive for as long
 * as a task can touch it. All three report wall-clock time, because the work runs on other
 * threads.
 */
#include <benchmark/benchmark.h>

#include "thread/VuTask.h"
#include "thread/VuThreadPool.h"
#include "thread/VuThreadPools.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
class CountTask : public CVUTask<void>
{
public:
    explicit CountTask(std::atomic<int>& counter) : m_counter(counter) {}
    // Relaxed is enough, since the waiting thread reads nothing but the count itself.
    void Run() override { m_counter.fetch_add(1, std::memory_order_relaxed); }

private:
    std::atomic<int>& m_counter;
};

class SignalTask : public CVUTask<void>
{
public:
    explicit SignalTask(std::atomic<bool>& flag) : m_flag(flag) {}
    void Run() override { m_flag.store(true, std::memory_order_release); }

private:
    std::atomic<bool>& m_flag;
};
}  // namespace

// 100,000 tiny tasks through a pool with one worker per logical processor; reports the
// queue wait that the pool's statistics measured.
static void BM_PoolThroughput100kTinyTasks(benchmark::State& state)
{
    const int tasks = 100000;
    const VU_UINT32 workers = CVUThreadPools::GetDefaultPoolThreadsCount();
    double averageWait = 0, longestWait = 0, shortestWait = 0;
    for (auto _ : state)
    {
        // A new pool for each iteration, built while the clock runs, so its construction is part
        // of the measured time.
        CVUThreadPool pool("Bench", workers, workers, workers, 0, VU_PRIORITY_INHERIT, 0x20000);
        std::atomic<int> counter{0};
        for (int i = 0; i < tasks; ++i)
            pool.Queue(new CountTask(counter));
        // The counter is destroyed before the pool, so leaving this loop early would let queued
        // tasks write to a dead variable.
        while (counter.load(std::memory_order_acquire) < tasks)
            std::this_thread::yield();
        CVUThreadPool::Statistics s = pool.GetStatistics();
        // Overwritten in each iteration, so the counters describe the last of the five runs, not a
        // mean over them.
        averageWait = s.m_averageQueueWaitUs;
        longestWait = static_cast<double>(s.m_longestQueueWaitUs);
        shortestWait = static_cast<double>(s.m_shortestQueueWaitUs);
        // Shutting down is kept out of the measured time.
        state.PauseTiming();
        pool.Shutdown();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * tasks);
    state.counters["workers"] = workers;
    state.counters["avg_queue_wait_us"] = averageWait;
    state.counters["max_queue_wait_us"] = longestWait;
    state.counters["min_queue_wait_us"] = shortestWait;
}
BENCHMARK(BM_PoolThroughput100kTinyTasks)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Queue wait of single tasks handed to an idle pool (wake-up latency).
static void BM_PoolIdleQueueWait(benchmark::State& state)
{
    // Built once outside the loop, so thread start-up is not timed.
    CVUThreadPool pool("Idle", 2, 2, 2, 0, VU_PRIORITY_INHERIT, 0x20000);
    for (auto _ : state)
    {
        // One task is in flight at a time, so the measured wait holds no backlog from earlier
        // tasks.
        std::atomic<bool> flag{false};
        pool.Queue(new SignalTask(flag));
        while (!flag.load(std::memory_order_acquire))
            std::this_thread::yield();
    }
    CVUThreadPool::Statistics s = pool.GetStatistics();
    state.counters["avg_queue_wait_us"] = s.m_averageQueueWaitUs;
    state.counters["max_queue_wait_us"] = static_cast<double>(s.m_longestQueueWaitUs);
}
BENCHMARK(BM_PoolIdleQueueWait)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A one-off worker round trip: start the thread, run the task, and have the default
// pool join and delete the thread.
static void BM_OneOffWorkerRoundTrip(benchmark::State& state)
{
    CVUThreadPools pools(true, 2);
    for (auto _ : state)
    {
        std::atomic<bool> flag{false};
        pools.InstanceRunOnNewThread(new SignalTask(flag));
        // The flag only proves that the task ran. Waiting for the live count to reach zero as well
        // brings the end of the thread into the time and keeps workers from overlapping between
        // iterations.
        while (!flag.load(std::memory_order_acquire) || pools.GetLiveOneOffWorkersCount() != 0)
            std::this_thread::yield();
    }
}
BENCHMARK(BM_OneOffWorkerRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
