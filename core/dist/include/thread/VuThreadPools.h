#ifndef VUTHREADPOOLS_H
#define VUTHREADPOOLS_H

#include "thread/VuAtomic.h"
#include "thread/VuMutex.h"
#include "thread/VuTask.h"
#include "thread/VuThread.h"
#include "thread/VuThreadPool.h"
#include "utility/VuString.h"

#include <map>
#include <vector>

// The process-wide owner of the engine's thread pools: the default pool, sized to the
// logical processors, and named managed pools. It also runs tasks off the calling
// code: on the default pool (RunAsync), on the default dispatcher's thread
// (RunOnUIThread) or on a one-off thread of their own (RunOnNewThread). Every task
// handed over belongs to the engine from then on, except when it is refused because it
// cannot be marked pending. The static entry points reach the framework's object.
class CVUThreadPools
{
public:
    // A thread that runs one task, then queues its own deletion on the default pool.
    class OneOffWorkerThread : public CVUThread
    {
    public:
        OneOffWorkerThread(CVUThreadPools* pools, CVUTaskBase* task);
        virtual ~OneOffWorkerThread();

        virtual void Run() override;

        void SetDeletable();
        bool IsDeletable() const;

    private:
        friend class CVUThreadPools;
        CVUThreadPools* m_pPools;
        CVUTaskBase* m_pTask;
        bool m_bDeletable;
        mutable CVUMutex m_mutex;
    };

    // Joins and deletes a one-off worker once its thread has ended, re-queueing itself
    // instead of blocking a pool worker.
    class ThreadDeletingTask : public CVUTask<bool>
    {
    public:
        ThreadDeletingTask(CVUThreadPools* pools, OneOffWorkerThread* worker);
        virtual ~ThreadDeletingTask();

        virtual bool Run() override;

    private:
        CVUThreadPools* m_pPools;
        OneOffWorkerThread* m_pWorker;
    };

    // The source of the logical processors count (tests replace it).
    typedef VU_UINT32 (*ProcessorCountSource)();

    // With the flag, creates the default pool with the given thread count (0: the
    // default count).
    CVUThreadPools(bool createDefaultPool, unsigned int threadsCount);
    ~CVUThreadPools();

    // The framework's object, or null while there is no framework.
    static CVUThreadPools* GetInstance();
    // 0 when the count cannot be read. The flag is not used.
    static VU_UINT32 GetLogicalProcessorsCount(bool physical = false);
    // The logical processors count, or 2 (with a warning) when it reads 0.
    static VU_UINT32 GetDefaultPoolThreadsCount();
    // Null restores the system's count.
    static void SetProcessorCountSource(ProcessorCountSource source);

    static CVUThreadPool* GetDefaultThreadPool();
    CVUThreadPool* InstanceGetDefaultThreadPool();

    static CVUThreadPool* GetManagedThreadPool(const CVUString& name, VU_UINT32 maxThreads,
                                               VU_UINT32 maxSleepingThreads, VU_UINT32 initialThreads,
                                               VU_UINT32 expiryMs, VU_PRIORITY priority, VU_UINT32 stackSize);
    CVUThreadPool* InstanceGetManagedThreadPool(const CVUString& name, VU_UINT32 maxThreads,
                                                VU_UINT32 maxSleepingThreads, VU_UINT32 initialThreads,
                                                VU_UINT32 expiryMs, VU_PRIORITY priority, VU_UINT32 stackSize);

    // Must not be called from a task running on that pool.
    static bool DestroyManagedThreadPool(const CVUString& name);
    bool InstanceDestroyManagedThreadPool(const CVUString& name);

    static bool RunAsync(CVUTaskBase* task);
    bool InstanceRunAsync(CVUTaskBase* task);

    // Posts the task to the default dispatcher, whose thread runs it during
    // ProcessAllEvents, in order with the other priority-0 posts.
    static bool RunOnUIThread(CVUTaskBase* task);

    static bool RunOnNewThread(CVUTaskBase* task);
    bool InstanceRunOnNewThread(CVUTaskBase* task);

    // One-off workers accepted and not yet deleted.
    int GetLiveOneOffWorkersCount() const { return m_liveOneOffWorkers.Load(); }

private:
    CVUThreadPools(const CVUThreadPools&) = delete;
    CVUThreadPools& operator=(const CVUThreadPools&) = delete;

    friend class OneOffWorkerThread;
    friend class ThreadDeletingTask;

    void WaitForOneOffWorkers(const char* waiting, const char* completed);
    // A worker whose deletion could not be queued: deleted with this object.
    void KeepOrphan(OneOffWorkerThread* worker);

    CVUMutex m_mutex;
    bool m_bShuttingDown;
    CVUThreadPool* m_pDefaultPool;
    std::map<CVUString, CVUThreadPool*> m_managedPools;
    CVUAtomic<VU_INT32> m_oneOffWorkerIndex;
    CVUAtomic<VU_INT32> m_liveOneOffWorkers;
    CVUMutex m_orphanMutex;
    std::vector<OneOffWorkerThread*> m_orphans;
};

#endif
