/*
 * Owns the default thread pool, the named managed pools and the bookkeeping for threads that run a
 * single task. The static entry points find the instance through the framework and abort the
 * process if there is none, then call their Instance counterparts; RunOnUIThread needs no instance
 * and posts the task to the default event dispatcher. One mutex guards the pools, the
 * shutting-down flag and each rise of the live one-off count. The destructor takes things down in
 * a fixed order: managed pools, one-off threads, default pool, and last the orphaned thread
 * objects.
 */
#include "thread/VuThreadPools.h"

#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "logging/VuLog.h"
#include "thread/VuTaskEvent.h"
#include "thread/VuWaitCondition.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
const char* const LOG_TAG = "CVUThreadPools";
const char* const DEFAULT_POOL_NAME = "DefaultPool";
// Zero gives the workers no idle deadline.
const VU_UINT32 DEFAULT_POOL_EXPIRY = 0;
const VU_UINT32 DEFAULT_STACK_SIZE = 0x20000;

VU_UINT32 SystemProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on failure; that becomes 0, which callers read as unknown.
    return count > 0 ? static_cast<VU_UINT32>(count) : 0;
}

CVUAtomic<CVUThreadPools::ProcessorCountSource> s_processorCountSource(nullptr);

CVUThreadPools* InstanceOrDie(const char* message)
{
    CVUThreadPools* pools = CVUThreadPools::GetInstance();
    if (pools == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, message);
        // Callers use the result without a null check, so there is no way to go on.
        abort();
    }
    return pools;
}
}  // namespace

CVUThreadPools::CVUThreadPools(bool createDefaultPool, unsigned int threadsCount)
    : m_mutex(CVUMutex::VU_MUTEX_MODE_NORMAL),
      m_bShuttingDown(false),
      m_pDefaultPool(nullptr),
      m_oneOffWorkerIndex(0),
      m_liveOneOffWorkers(0),
      m_orphanMutex(CVUMutex::VU_MUTEX_MODE_NORMAL)
{
    if (createDefaultPool)
    {
        // The same number serves as maximum, sleeping maximum and initial count. With 8
        // processors, 8 workers start at once and none retires when idle, because 8 workers never
        // exceed the sleeping maximum of 8.
        const VU_UINT32 n = threadsCount != 0 ? threadsCount : GetDefaultPoolThreadsCount();
        m_pDefaultPool = new CVUThreadPool(DEFAULT_POOL_NAME, n, n, n, DEFAULT_POOL_EXPIRY, VU_PRIORITY_INHERIT,
                                           DEFAULT_STACK_SIZE);
    }
}

CVUThreadPools::~CVUThreadPools()
{
    m_mutex.Lock();
    // The lock is released around each shut-down because tasks still finishing may call back into
    // this object. The map can change meanwhile, so each round starts again from begin().
    while (!m_managedPools.empty())
    {
        CVUThreadPool* pool = m_managedPools.begin()->second;
        m_managedPools.erase(m_managedPools.begin());
        m_mutex.Unlock();
        pool->Shutdown();
        delete pool;
        m_mutex.Lock();
    }
    // The flag is still unset during this wait, so one-off tasks that are finishing can still
    // reach the default pool and start further threads.
    WaitForOneOffWorkers("Waiting for one-off workers to complete before shutting down the default thread pool.",
                         "One-off workers have completed. Shutdown resumes.");
    // InstanceRunOnNewThread tests this flag and raises the live count under the same lock, so
    // from here on the count can only fall.
    m_bShuttingDown = true;
    WaitForOneOffWorkers(
        "Waiting for one-off workers to complete (again) before shutting down the default thread pool.",
        "One-off workers have completed (again). Shutdown resumes.");
    if (m_pDefaultPool != nullptr)
    {
        CVUThreadPool* pool = m_pDefaultPool;
        // Cleared before the lock is released: InstanceRunAsync tests this pointer, not the flag,
        // and must not queue on a pool that is being deleted.
        m_pDefaultPool = nullptr;
        m_mutex.Unlock();
        pool->Shutdown();
        delete pool;
        m_mutex.Lock();
    }
    m_mutex.Unlock();
    std::vector<OneOffWorkerThread*> orphans;
    {
        CVUAutoMutex lock(m_orphanMutex);
        // Swapped out so that the joins below run without the orphan mutex, which KeepOrphan
        // needs.
        orphans.swap(m_orphans);
    }
    for (size_t i = 0; i < orphans.size(); ++i)
    {
        delete orphans[i];  // joins it
    }
}

// Call with m_mutex held. The condition is local and nobody signals it, so this is a poll every 50
// ms; each wait gives up m_mutex, so tasks that need it to finish can proceed.
void CVUThreadPools::WaitForOneOffWorkers(const char* waiting, const char* completed)
{
    if (m_liveOneOffWorkers.Load() == 0)
    {
        return;
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, waiting);
    CVUWaitCondition idle;
    while (m_liveOneOffWorkers.Load() != 0)
    {
        idle.Wait(m_mutex, 50);
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, completed);
}

// Hands the thread object over to this class, which keeps it until the destructor joins and
// deletes it.
void CVUThreadPools::KeepOrphan(OneOffWorkerThread* worker)
{
    CVUAutoMutex lock(m_orphanMutex);
    m_orphans.push_back(worker);
}

CVUThreadPools* CVUThreadPools::GetInstance()
{
    CVUFramework* framework = CVUFramework::PeekInstance();
    return framework != nullptr ? framework->GetThreadPools() : nullptr;
}

VU_UINT32 CVUThreadPools::GetLogicalProcessorsCount(bool)
{
    // An installed source replaces the system query entirely, and its result is not checked. If it
    // returns 0, the default pool falls back to 2 threads.
    ProcessorCountSource source = s_processorCountSource.Load();
    return source != nullptr ? source() : SystemProcessorCount();
}

void CVUThreadPools::SetProcessorCountSource(ProcessorCountSource source)
{
    s_processorCountSource.Store(source);
}

VU_UINT32 CVUThreadPools::GetDefaultPoolThreadsCount()
{
    const VU_UINT32 count = GetLogicalProcessorsCount(false);
    if (count == 0)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Could not determine the number of logical processors on this device -- defaulting to 2 threads in "
              "the default thread pool.");
        return 2;
    }
    return count;
}

CVUThreadPool* CVUThreadPools::GetDefaultThreadPool()
{
    return InstanceOrDie(
               "Assertion failed: Attempted to access the default thread pool but the CVUFramework object has not "
               "been initialized.")
        ->InstanceGetDefaultThreadPool();
}

// Null means either that shut-down has begun, which is logged, or that the object was built
// without a default pool, which is not.
CVUThreadPool* CVUThreadPools::InstanceGetDefaultThreadPool()
{
    CVUAutoMutex lock(m_mutex);
    if (m_bShuttingDown)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Attempted to access the default thread pool but the CVUThreadPools object is being shut down.");
        return nullptr;
    }
    return m_pDefaultPool;
}

CVUThreadPool* CVUThreadPools::GetManagedThreadPool(const CVUString& name, VU_UINT32 maxThreads,
                                                    VU_UINT32 maxSleepingThreads, VU_UINT32 initialThreads,
                                                    VU_UINT32 expiryMs, VU_PRIORITY priority, VU_UINT32 stackSize)
{
    return InstanceOrDie(
               "Assertion failed: Attempted to access a managed thread pool but the CVUFramework object has not been "
               "initialized.")
        ->InstanceGetManagedThreadPool(name, maxThreads, maxSleepingThreads, initialThreads, expiryMs, priority,
                                       stackSize);
}

// The settings count only when the name is new. A second request for the same name with a larger
// maxThreads returns the existing pool unchanged. The pool stays owned by the map, so callers must
// not delete it, and their pointer dies with DestroyManagedThreadPool.
CVUThreadPool* CVUThreadPools::InstanceGetManagedThreadPool(const CVUString& name, VU_UINT32 maxThreads,
                                                            VU_UINT32 maxSleepingThreads, VU_UINT32 initialThreads,
                                                            VU_UINT32 expiryMs, VU_PRIORITY priority,
                                                            VU_UINT32 stackSize)
{
    CVUAutoMutex lock(m_mutex);
    if (m_bShuttingDown)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Cannot obtain thread pool because the CVUThreadPools object is being shut down.");
        return nullptr;
    }
    std::map<CVUString, CVUThreadPool*>::iterator it = m_managedPools.find(name);
    if (it != m_managedPools.end())
    {
        return it->second;
    }
    // Built with the lock held, so two callers asking for the same new name cannot each create a
    // pool.
    CVUThreadPool* pool =
        new CVUThreadPool(name, maxThreads, maxSleepingThreads, initialThreads, expiryMs, priority, stackSize);
    m_managedPools[name] = pool;
    return pool;
}

bool CVUThreadPools::DestroyManagedThreadPool(const CVUString& name)
{
    return InstanceOrDie(
               "Assertion failed: Attempted to destroy a managed thread pool but the CVUFramework object has not been "
               "initialized.")
        ->InstanceDestroyManagedThreadPool(name);
}

bool CVUThreadPools::InstanceDestroyManagedThreadPool(const CVUString& name)
{
    m_mutex.Lock();
    std::map<CVUString, CVUThreadPool*>::iterator it = m_managedPools.find(name);
    if (it == m_managedPools.end())
    {
        m_mutex.Unlock();
        return false;
    }
    CVUThreadPool* pool = it->second;
    // Unlisting the pool under the lock gives this call sole ownership. Shutdown then runs
    // unlocked, since it waits for tasks that may themselves need m_mutex. A request for the same
    // name in the meantime creates a new pool.
    m_managedPools.erase(it);
    m_mutex.Unlock();
    pool->Shutdown();
    delete pool;
    return true;
}

bool CVUThreadPools::RunAsync(CVUTaskBase* task)
{
    return InstanceOrDie(
               "Assertion failed: Attempted to enqueue a task for execution but the CVUFramework object has not been "
               "initialized.")
        ->InstanceRunAsync(task);
}

bool CVUThreadPools::InstanceRunAsync(CVUTaskBase* task)
{
    m_mutex.Lock();
    if (m_pDefaultPool == nullptr)
    {
        m_mutex.Unlock();
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Attempted to enqueue a task for async execution on the default thread pool, but no such thread pool "
              "exists (likely because the CVUThreadPools object has not been initialized). The task will be deleted "
              "without having been executed.");
        // Deleted without the lock: a thread-deleting task's destructor may need it.
        delete task;
        return false;
    }
    // Queued with m_mutex held, so the destructor cannot take the pool away between the null test
    // and this call. The lock order is therefore this mutex first, then the pool's.
    const bool result = m_pDefaultPool->Queue(task);
    m_mutex.Unlock();
    return result;
}

bool CVUThreadPools::RunOnUIThread(CVUTaskBase* task)
{
    if (task == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Attempted to enqueue a null task to run on the UI thread.");
        return false;
    }
    if (!task->MarkPendingExecution())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "The provided task could not be marked as 'pending execution', likely due to having been cancelled "
              "prior to enqueuing. The task will NOT be deleted as it is likely being executed elsewhere.");
        return false;
    }
    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
    if (!dispatcher)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "MISSING DEFAULT EVENT DISPATCHER -- the task will be deleted without having been executed.");
        delete task;
        return false;
    }
    // True tells the caller that the event was posted, not that the task has run.
    dispatcher->PostEvent(new CVUTaskEvent(task), dispatcher->GetTaskEventHandler(), 0, false);
    return true;
}

bool CVUThreadPools::RunOnNewThread(CVUTaskBase* task)
{
    return InstanceOrDie(
               "Assertion failed: Attempted to enqueue a task for execution but the CVUFramework object has not been "
               "initialized.")
        ->InstanceRunOnNewThread(task);
}

// From a successful marking on, the task is no longer the caller's: the failure paths below delete
// it. A null or unmarkable task is left alone.
bool CVUThreadPools::InstanceRunOnNewThread(CVUTaskBase* task)
{
    if (task == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Attempted to enqueue null task to run on new thread.");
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
    if (m_bShuttingDown)
    {
        m_mutex.Unlock();
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Cannot queue task for execution on a new thread because the CVUThreadPools object has been shutdown. "
              "The task will be deleted without having been executed.");
        delete task;
        return false;
    }
    // Raised under the lock and before the thread exists, so a destructor that starts now waits
    // for it. Raised any later, the destructor could finish first and leave the worker with a dead
    // owner.
    ++m_liveOneOffWorkers;
    m_mutex.Unlock();
    OneOffWorkerThread* worker = new OneOffWorkerThread(this, task);
    if (!worker->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Could not start on-off worker thread. The task will be deleted without having been executed.");
        // Cleared first, so the worker holds no pointer to a deleted task while it is destroyed.
        worker->m_pTask = nullptr;
        delete task;
        delete worker;
        // Lowered last, because at 0 a waiting destructor may go on.
        --m_liveOneOffWorkers;
        return false;
    }
    // Reached only after a successful start; on the failed path this function deletes the worker
    // itself. The worker is not touched after this call.
    worker->SetDeletable();
    return true;
}
