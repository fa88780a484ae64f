#ifndef VUTHREADPOOL_H
#define VUTHREADPOOL_H

#include "thread/VuAtomic.h"
#include "thread/VuMutex.h"
#include "thread/VuThread.h"
#include "thread/VuWaitCondition.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

#include <deque>
#include <list>
#include <unordered_map>

class CVUTaskBase;

// A named pool of worker threads that runs tasks first in, first out. It grows by one
// worker whenever a task is queued or taken while no worker is free (up to the
// maximum), and lets surplus idle workers retire, at once or after the expiry, so that
// at most the sleeping maximum of idle workers stays alive. The pool owns every task
// it accepts and deletes it after it ran, or unexecuted at shut-down.
class CVUThreadPool
{
public:
    // The pool's counters, read under the pool lock (not necessarily at one instant).
    struct Statistics
    {
        VU_UINT64 m_tasksQueued;
        VU_UINT64 m_tasksExecuted;
        VU_UINT64 m_tasksNotExecuted;
        float m_notExecutedShare;
        VU_UINT32 m_threadsCreated;
        VU_UINT32 m_threadsDeleted;
        VU_UINT64 m_tasksQueuedWithNoSleepingThread;
        VU_UINT64 m_tasksQueuedWithSleepingThread;
        float m_tasksQueuedWithSleepingThreadShare;
        VU_UINT64 m_executingTimeUs;
        VU_UINT64 m_sleepingTimeUs;
        VU_UINT64 m_overheadTimeUs;
        float m_overheadShare;
        float m_executingShare;
        float m_averageExecutionTimeUs;
        VU_UINT64 m_shortestQueueWaitUs;
        VU_UINT64 m_longestQueueWaitUs;
        float m_averageQueueWaitUs;
        VU_UINT32 m_threads;
        VU_UINT32 m_sleepingThreads;
        VU_UINT32 m_pendingTasks;
    };

    class WorkerThread : public CVUThread
    {
    public:
        WorkerThread(CVUThreadPool* pool, const CVUString& name, VU_PRIORITY priority, VU_UINT32 stackSize);
        virtual ~WorkerThread();

        virtual void Run() override;

        // With the pool lock held: asks the running task (if any) to cancel.
        void CancelRunningTask();

    private:
        CVUThreadPool* m_pPool;
        CVUTaskBase* m_pRunningTask;
        CVUMutex m_taskMutex;
    };

    CVUThreadPool(const CVUString& name, VU_UINT32 maxThreads, VU_UINT32 maxSleepingThreads,
                  VU_UINT32 initialThreads, VU_UINT32 expiryMs, VU_PRIORITY priority, VU_UINT32 stackSize);
    virtual ~CVUThreadPool();

    // True when the pool took the task (it owns it from then on). A task that cannot be
    // marked pending stays the caller's; after shut-down the task is deleted; a null
    // task is refused.
    bool Queue(CVUTaskBase* task);
    // Stops the pool and waits for every worker. Must not run on one of its own workers.
    void Shutdown();

    const CVUString& GetName() const { return m_name; }
    VU_UINT32 GetSleepingThreadsCount() const;
    VU_UINT32 GetThreadsCount() const;
    VU_UINT32 GetPendingTasksCount() const;
    Statistics GetStatistics() const;

private:
    CVUThreadPool(const CVUThreadPool&) = delete;
    CVUThreadPool& operator=(const CVUThreadPool&) = delete;

    friend class WorkerThread;

    // All three with the pool lock held.
    WorkerThread* CreateWorker();
    void AddWorker();
    void AddWorkersIfNeeded();

    VU_UINT64 TakeEnqueueTime(CVUTaskBase* task);
    void MergeQueueWait(VU_UINT64 waitUs);

    CVUAtomic<VU_UINT64> m_tasksQueued;
    CVUAtomic<VU_UINT64> m_tasksExecuted;
    CVUAtomic<VU_UINT64> m_tasksNotExecuted;
    CVUAtomic<VU_UINT32> m_threadsCreated;
    CVUAtomic<VU_UINT32> m_threadsDeleted;
    CVUAtomic<VU_UINT64> m_tasksQueuedWithNoSleepingThread;
    CVUAtomic<VU_UINT64> m_executingTime;
    CVUAtomic<VU_UINT64> m_sleepingTime;
    CVUAtomic<VU_UINT64> m_overheadTime;
    CVUAtomic<VU_UINT64> m_shortestQueueWait;
    CVUAtomic<VU_UINT64> m_longestQueueWait;
    CVUAtomic<VU_UINT64> m_totalQueueWait;
    CVUMutex m_enqueueTimeMutex;
    std::unordered_map<CVUTaskBase*, VU_UINT64> m_enqueueTimes;
    std::list<WorkerThread*> m_workers;
    std::deque<CVUTaskBase*> m_pendingTasks;
    mutable CVUMutex m_mutex;
    CVUWaitCondition m_taskAvailable;
    CVUWaitCondition m_workerExited;
    bool m_bShutdown;
    VU_UINT32 m_sleepingThreads;
    VU_UINT32 m_nextWorkerIndex;
    WorkerThread* m_pLastRetiredWorker;
    CVUString m_name;
    VU_UINT32 m_maxThreads;
    VU_UINT32 m_maxSleepingThreads;
    VU_UINT64 m_expiryMs;
    VU_PRIORITY m_priority;
    VU_UINT32 m_stackSize;
};

#endif
