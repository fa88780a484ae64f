/*
 * Runs a single task on a thread of its own and then arranges for that thread to be deleted. Run()
 * executes and deletes the task, then hands the worker to a ThreadDeletingTask queued on the
 * pools, since a thread cannot join itself. The deletable flag, guarded by m_mutex, is polled by
 * that task before it deletes the worker.
 */
#include "thread/VuThreadPools.h"

#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUThreadPools";
}

CVUThreadPools::OneOffWorkerThread::OneOffWorkerThread(CVUThreadPools* pools, CVUTaskBase* task)
    : CVUThread(CVUString::Format("OneOffWorker%d", pools->m_oneOffWorkerIndex.FetchAndAdd(1)), VU_PRIORITY_INHERIT,
                0x20000),
      m_pPools(pools),
      m_pTask(task),
      m_bDeletable(false),
      m_mutex(CVUMutex::VU_MUTEX_MODE_NORMAL)
{
}

CVUThreadPools::OneOffWorkerThread::~OneOffWorkerThread()
{
    // Joined first, so that Run() can no longer be using m_pTask when it is checked and deleted
    // here.
    Join();
    if (m_pTask != nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "A task queued for execution in a one-off thread is being deleted without having been executed due to "
              "the on-off thread being deleted.");
        delete m_pTask;
        m_pTask = nullptr;
    }
}

void CVUThreadPools::OneOffWorkerThread::Run()
{
    CVUTaskBase* task = m_pTask;
    if (task != nullptr)
    {
        task->Execute();
        delete task;
        // Cleared so that the destructor does not delete the task a second time.
        m_pTask = nullptr;
    }
    CVUThreadPools* pools = m_pPools;
    if (!pools->InstanceRunAsync(new ThreadDeletingTask(pools, this)))
    {
        // The deleting task is gone already (deleted on this very thread).
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Could not queue a one-off thread for deletion. This will result, at best, in a memory leak.");
    }
}

void CVUThreadPools::OneOffWorkerThread::SetDeletable()
{
    CVUAutoMutex lock(m_mutex);
    m_bDeletable = true;
}

bool CVUThreadPools::OneOffWorkerThread::IsDeletable() const
{
    CVUAutoMutex lock(m_mutex);
    return m_bDeletable;
}
