#include "thread/VuThreadPool.h"

#include "thread/VuTask.h"
#include "utility/VuStdLib.h"

namespace
{
// Adds the time since the mark to a counter and moves the mark.
void Slice(CVUAtomic<VU_UINT64>& counter, VU_UINT64& mark)
{
    const VU_UINT64 now = VuGetTimeuS();
    counter += now - mark;
    mark = now;
}

VU_UINT64 Deadline(VU_UINT64 expiryMs)
{
    return expiryMs == 0 ? 0 : VuGetTimeuS() / 1000 + expiryMs;
}
}  // namespace

CVUThreadPool::WorkerThread::WorkerThread(CVUThreadPool* pool, const CVUString& name, VU_PRIORITY priority,
                                          VU_UINT32 stackSize)
    : CVUThread(name, priority, stackSize),
      m_pPool(pool),
      m_pRunningTask(nullptr),
      m_taskMutex(CVUMutex::VU_MUTEX_MODE_NORMAL)
{
}

CVUThreadPool::WorkerThread::~WorkerThread()
{
    Join();
    m_pPool = nullptr;
}

void CVUThreadPool::WorkerThread::CancelRunningTask()
{
    CVUAutoMutex lock(m_taskMutex);
    if (m_pRunningTask != nullptr)
    {
        m_pRunningTask->RequestCancellation();
    }
}

void CVUThreadPool::WorkerThread::Run()
{
    CVUThreadPool* pool = m_pPool;
    VU_UINT64 mark = VuGetTimeuS();
    pool->m_mutex.Lock();
    --pool->m_sleepingThreads;
    VU_UINT64 deadline = Deadline(pool->m_expiryMs);
    bool retire = false;
    while (!pool->m_bShutdown)
    {
        if (pool->m_pendingTasks.empty())
        {
            // A surplus worker without a deadline would otherwise sleep until the next
            // task or the shut-down (a worker added for a task that another worker took
            // first): it leaves as soon as it finds the queue empty.
            if (deadline == 0 && pool->m_workers.size() > pool->m_maxSleepingThreads)
            {
                retire = true;
                break;
            }
            Slice(pool->m_overheadTime, mark);
            ++pool->m_sleepingThreads;
            if (deadline == 0)
            {
                pool->m_taskAvailable.Wait(pool->m_mutex);
            }
            else
            {
                const VU_UINT64 nowMs = VuGetTimeuS() / 1000;
                VU_UINT64 wait = deadline > nowMs ? deadline - nowMs : 0;
                // A timed wait never lasts less than 100 ms.
                pool->m_taskAvailable.Wait(pool->m_mutex, wait < 100 ? 100 : wait);
            }
            --pool->m_sleepingThreads;
            Slice(pool->m_sleepingTime, mark);
        }
        if (pool->m_bShutdown)
        {
            break;
        }
        if (!pool->m_pendingTasks.empty())
        {
            CVUTaskBase* task = pool->m_pendingTasks.front();
            pool->m_pendingTasks.pop_front();
            m_taskMutex.Lock();
            m_pRunningTask = task;
            m_taskMutex.Unlock();
            pool->AddWorkersIfNeeded();
            pool->m_mutex.Unlock();

            const VU_UINT64 takeTime = VuGetTimeuS();
            const VU_UINT64 enqueueTime = pool->TakeEnqueueTime(task);
            Slice(pool->m_overheadTime, mark);
            const bool executed = task->Execute();
            Slice(pool->m_executingTime, mark);
            if (executed)
            {
                ++pool->m_tasksExecuted;
                if (enqueueTime != 0)
                {
                    pool->MergeQueueWait(takeTime - enqueueTime);
                }
            }
            else
            {
                ++pool->m_tasksNotExecuted;
            }
            m_taskMutex.Lock();
            m_pRunningTask = nullptr;
            m_taskMutex.Unlock();
            delete task;
            deadline = Deadline(pool->m_expiryMs);
            pool->m_mutex.Lock();
        }
        if (!pool->m_pendingTasks.empty())
        {
            continue;
        }
        if (deadline != 0)
        {
            if (VuGetTimeuS() / 1000 < deadline)
            {
                continue;
            }
            if (pool->m_workers.size() > pool->m_maxSleepingThreads)
            {
                retire = true;
                break;
            }
            // Not surplus: wait without limit until the next task.
            deadline = 0;
            continue;
        }
        if (pool->m_workers.size() > pool->m_maxSleepingThreads)
        {
            retire = true;
            break;
        }
    }
    (void)retire;

    // Leaving, on retirement or at shut-down, with the pool lock held.
    pool->m_workers.remove(this);
    pool->m_workerExited.WakeAll();
    WorkerThread* previous = pool->m_pLastRetiredWorker;
    pool->m_pLastRetiredWorker = this;
    Slice(pool->m_overheadTime, mark);
    if (previous != nullptr)
    {
        ++pool->m_threadsDeleted;
    }
    pool->m_mutex.Unlock();
    // The join never holds the pool lock. From here on this thread touches only its
    // predecessor: the pool may already be deleting this worker.
    delete previous;
}
