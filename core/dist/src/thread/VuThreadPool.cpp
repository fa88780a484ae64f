/*
 * Runs queued tasks on a set of worker threads that grows on demand and shrinks when idle. Queue
 * appends a task and wakes a worker; the worker loop pops it, runs it, deletes it and records the
 * timings. The pool mutex guards the task queue, the worker list and the sleeping count, while
 * enqueue times have a mutex of their own, taken either alone or inside the pool mutex. Shutdown
 * cancels what is running, waits for the workers to leave and deletes the tasks that never ran.
 */
#include "thread/VuThreadPool.h"

#include "logging/VuLog.h"
#include "thread/VuTask.h"
#include "utility/VuStdLib.h"

namespace
{
const char* const LOG_TAG = "CVUThreadPool";
}

CVUThreadPool::CVUThreadPool(const CVUString& name, VU_UINT32 maxThreads, VU_UINT32 maxSleepingThreads,
                             VU_UINT32 initialThreads, VU_UINT32 expiryMs, VU_PRIORITY priority,
                             VU_UINT32 stackSize)
    : m_tasksQueued(0),
      m_tasksExecuted(0),
      m_tasksNotExecuted(0),
      m_threadsCreated(0),
      m_threadsDeleted(0),
      m_tasksQueuedWithNoSleepingThread(0),
      m_executingTime(0),
      m_sleepingTime(0),
      m_overheadTime(0),
      m_shortestQueueWait(~0ull),
      m_longestQueueWait(0),
      m_totalQueueWait(0),
      m_enqueueTimeMutex(CVUMutex::VU_MUTEX_MODE_NORMAL),
      m_mutex(CVUMutex::VU_MUTEX_MODE_NORMAL),
      m_bShutdown(false),
      m_sleepingThreads(0),
      m_nextWorkerIndex(0),
      m_pLastRetiredWorker(nullptr),
      m_name(name),
      m_maxThreads(maxThreads),
      m_maxSleepingThreads(maxSleepingThreads),
      m_expiryMs(expiryMs),
      m_priority(priority),
      m_stackSize(stackSize)
{
    if (m_maxSleepingThreads > m_maxThreads)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Provided maximum sleeping threads count, %u, is higher than the provided maximum threads count, %u. "
              "The maximum sleeping threads count will be set to %u.", m_maxSleepingThreads, m_maxThreads, m_maxThreads);
        m_maxSleepingThreads = m_maxThreads;
    }
    // The count is cut twice: with a maximum of 4, a sleeping maximum of 2 and 6 initial threads,
    // it goes from 6 to 4 to 2.
    VU_UINT32 count = initialThreads;
    if (initialThreads > m_maxThreads)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Provided initial threads count, %u, is higher than the provided maximum threads count, %d. Only %u "
              "threads will initially be created.", initialThreads, static_cast<int>(m_maxThreads), m_maxThreads);
        count = m_maxThreads;
    }
    if (count > m_maxSleepingThreads)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Provided initial threads count, %u, is higher than the provided maximum sleeping threads count, %u. "
              "Only %u threads will initially be created.", initialThreads, m_maxSleepingThreads, m_maxSleepingThreads);
        count = m_maxSleepingThreads;
    }
    // Checked last, so the sleeping maximum and the initial count are already 0 here.
    if (m_maxThreads == 0)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Creating a thread pool with a maximum thread count of 0 is not supported. The thread pool will use a "
              "maximum of 1 thread.");
        m_maxThreads = 1;
    }
    // AddWorker expects the lock to be held. The new workers block on it at the top of their loop
    // until construction is done.
    CVUAutoMutex lock(m_mutex);
    for (VU_UINT32 i = 0; i < count; ++i)
    {
        AddWorker();
    }
}

CVUThreadPool::~CVUThreadPool()
{
    Shutdown();
}

CVUThreadPool::WorkerThread* CVUThreadPool::CreateWorker()
{
    // The index is not reused when a worker retires, so a pool named Net gets Net-0, Net-1 and so
    // on, however many are alive.
    CVUString name = m_name + CVUString::Format("-%u", m_nextWorkerIndex);
    ++m_nextWorkerIndex;
    ++m_threadsCreated;
    return new WorkerThread(this, name, m_priority, m_stackSize);
}

void CVUThreadPool::AddWorker()
{
    WorkerThread* worker = CreateWorker();
    m_workers.push_back(worker);
    // A new worker counts as sleeping until its loop gets the lock and takes itself off. Without
    // this, each task queued in between would find no sleeper and start another thread.
    ++m_sleepingThreads;
    // The worker's loop begins by taking the pool lock, which the caller holds, so
    // waiting until the thread runs cannot deadlock.
    worker->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
}

void CVUThreadPool::AddWorkersIfNeeded()
{
    // Adds at most one worker per call; Queue calls it after a push and the worker loop after a
    // pop. Two tasks queued on an empty pool start one worker, which counts as sleeping for the
    // second task. When it pops the first, no one sleeps and one task is pending, so it starts the
    // second worker.
    if (m_sleepingThreads == 0 && !m_pendingTasks.empty() && m_workers.size() < m_maxThreads)
    {
        AddWorker();
    }
}

// Takes ownership once the task is marked as pending: the pool then deletes it whether it runs, is
// left over at shut-down or is refused because the pool is shut down. A null or unmarkable task is
// left alone.
bool CVUThreadPool::Queue(CVUTaskBase* task)
{
    if (task == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Attempted to enqueue a null task.");
        return false;
    }
    if (!task->MarkPendingExecution())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Provided task could not be marked as 'pending execution', likely due to having been cancelled prior "
              "to enqueuing. The task will NOT be deleted as it is likely being executed elsewhere.");
        return false;
    }
    m_mutex.Lock();
    if (m_bShutdown)
    {
        m_mutex.Unlock();
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "This thread pool has been shut down and can no longer accept tasks. The provided task will be deleted "
              "without having been executed.");
        delete task;
        return false;
    }
    {
        // Stored before the pool lock is released, so the worker that pops the task finds its
        // time. The key is the task's address; the worker removes the entry before it deletes the
        // task, so a later task at the same address starts afresh.
        CVUAutoMutex timeLock(m_enqueueTimeMutex);
        m_enqueueTimes[task] = VuGetTimeuS();
    }
    m_pendingTasks.push_back(task);
    AddWorkersIfNeeded();
    m_taskAvailable.WakeOne();
    ++m_tasksQueued;
    if (m_sleepingThreads == 0)
    {
        ++m_tasksQueuedWithNoSleepingThread;
    }
    m_mutex.Unlock();
    return true;
}

// Must not be called from a task running on this pool: that worker could not leave the list, and
// the wait below would not end.
void CVUThreadPool::Shutdown()
{
    m_mutex.Lock();
    if (m_bShutdown)
    {
        m_mutex.Unlock();
        return;
    }
    m_bShutdown = true;
    // Workers set their running task while holding the pool lock, so a popped task cannot slip
    // past this loop. Cancelling is only a request; the wait below lasts until each task returns.
    for (std::list<WorkerThread*>::iterator it = m_workers.begin(); it != m_workers.end(); ++it)
    {
        (*it)->CancelRunningTask();
    }
    m_taskAvailable.WakeAll();
    while (!m_workers.empty())
    {
        // Waiting releases the pool lock, which the workers need in order to leave. The wait is
        // bounded and the wake repeated, so progress does not hang on a single signal.
        m_workerExited.Wait(m_mutex, 100);
        m_taskAvailable.WakeAll();
    }
    // Taken out under the lock but deleted after it is released, so that task destructors do not
    // run with the pool locked.
    std::deque<CVUTaskBase*> leftovers;
    leftovers.swap(m_pendingTasks);
    // Each leaving worker deletes the one that left before it, since a thread cannot join itself.
    // If A, B and C leave in that order, B deletes A, C deletes B, and C remains for this
    // function.
    WorkerThread* last = m_pLastRetiredWorker;
    m_pLastRetiredWorker = nullptr;
    m_mutex.Unlock();
    {
        CVUAutoMutex timeLock(m_enqueueTimeMutex);
        m_enqueueTimes.clear();
    }
    for (size_t i = 0; i < leftovers.size(); ++i)
    {
        delete leftovers[i];
    }
    if (last != nullptr)
    {
        delete last;  // joins it
        ++m_threadsDeleted;
    }
}

VU_UINT32 CVUThreadPool::GetSleepingThreadsCount() const
{
    CVUAutoMutex lock(m_mutex);
    return m_sleepingThreads;
}

VU_UINT32 CVUThreadPool::GetThreadsCount() const
{
    CVUAutoMutex lock(m_mutex);
    return static_cast<VU_UINT32>(m_workers.size());
}

VU_UINT32 CVUThreadPool::GetPendingTasksCount() const
{
    CVUAutoMutex lock(m_mutex);
    return static_cast<VU_UINT32>(m_pendingTasks.size());
}

CVUThreadPool::Statistics CVUThreadPool::GetStatistics() const
{
    CVUAutoMutex lock(m_mutex);
    Statistics s;
    s.m_tasksQueued = m_tasksQueued.Load();
    s.m_tasksExecuted = m_tasksExecuted.Load();
    s.m_tasksNotExecuted = m_tasksNotExecuted.Load();
    s.m_notExecutedShare = s.m_tasksQueued == 0 ? 0.0f : float(s.m_tasksNotExecuted) / float(s.m_tasksQueued);
    s.m_threadsCreated = m_threadsCreated.Load();
    s.m_threadsDeleted = m_threadsDeleted.Load();
    s.m_tasksQueuedWithNoSleepingThread = m_tasksQueuedWithNoSleepingThread.Load();
    // Cannot wrap below zero: Queue raises both counters under the lock held here, and the second
    // only together with the first.
    s.m_tasksQueuedWithSleepingThread = s.m_tasksQueued - s.m_tasksQueuedWithNoSleepingThread;
    s.m_tasksQueuedWithSleepingThreadShare =
        s.m_tasksQueued == 0 ? 0.0f : float(s.m_tasksQueuedWithSleepingThread) / float(s.m_tasksQueued);
    s.m_executingTimeUs = m_executingTime.Load();
    s.m_sleepingTimeUs = m_sleepingTime.Load();
    s.m_overheadTimeUs = m_overheadTime.Load();
    // Workers add a slice when it ends, so a wait or task still in progress is not in these sums.
    // With 600 us executing, 300 sleeping and 100 overhead, the shares are 0.6 and 0.1.
    const VU_UINT64 total = s.m_executingTimeUs + s.m_sleepingTimeUs + s.m_overheadTimeUs;
    s.m_overheadShare = total == 0 ? 0.0f : float(s.m_overheadTimeUs) / float(total);
    s.m_executingShare = total == 0 ? 0.0f : float(s.m_executingTimeUs) / float(total);
    s.m_averageExecutionTimeUs =
        s.m_tasksExecuted == 0 ? 0.0f : float(s.m_executingTimeUs) / float(s.m_tasksExecuted);
    const VU_UINT64 totalWait = m_totalQueueWait.Load();
    // Before any wait has been merged the shortest wait still holds its starting value, the
    // largest 64-bit number, so 0 is reported instead.
    s.m_shortestQueueWaitUs = totalWait == 0 ? 0 : m_shortestQueueWait.Load();
    s.m_longestQueueWaitUs = totalWait == 0 ? 0 : m_longestQueueWait.Load();
    s.m_averageQueueWaitUs = s.m_tasksExecuted == 0 ? 0.0f : float(totalWait) / float(s.m_tasksExecuted);
    s.m_threads = static_cast<VU_UINT32>(m_workers.size());
    s.m_sleepingThreads = m_sleepingThreads;
    s.m_pendingTasks = static_cast<VU_UINT32>(m_pendingTasks.size());
    return s;
}

// Returns 0 when no time is known, and the worker then leaves the task out of the wait statistics.
VU_UINT64 CVUThreadPool::TakeEnqueueTime(CVUTaskBase* task)
{
    CVUAutoMutex lock(m_enqueueTimeMutex);
    std::unordered_map<CVUTaskBase*, VU_UINT64>::iterator it = m_enqueueTimes.find(task);
    if (it == m_enqueueTimes.end())
    {
        return 0;
    }
    const VU_UINT64 time = it->second;
    m_enqueueTimes.erase(it);
    return time;
}

// Workers call this without the pool lock, so the extremes are updated by compare and swap. Say
// the longest is 40 and two workers bring 50 and 70: if 70 lands first, the swap for 50 fails and
// returns 70, and its loop ends because 50 is not greater.
void CVUThreadPool::MergeQueueWait(VU_UINT64 waitUs)
{
    m_totalQueueWait += waitUs;
    VU_UINT64 longest = m_longestQueueWait.Load();
    while (waitUs > longest)
    {
        const VU_UINT64 seen = m_longestQueueWait.CompareAndSwap(longest, waitUs);
        if (seen == longest)
            break;
        longest = seen;
    }
    VU_UINT64 shortest = m_shortestQueueWait.Load();
    while (waitUs < shortest)
    {
        const VU_UINT64 seen = m_shortestQueueWait.CompareAndSwap(shortest, waitUs);
        if (seen == shortest)
            break;
        shortest = seen;
    }
}
