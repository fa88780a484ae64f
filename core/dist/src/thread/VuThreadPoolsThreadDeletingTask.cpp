/*
 * Deletes one-off worker threads from a pool task once they have stopped running and are marked
 * deletable. Run() checks the worker twice, with a short sleep between, and passes one that is not
 * ready to a new task. A task destroyed while it still holds a worker deals with it in the
 * destructor instead. Whichever path ends the handling of a worker also lowers
 * m_liveOneOffWorkers.
 */
#include "thread/VuThreadPools.h"

#include "logging/VuLog.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
const char* const LOG_TAG = "CVUThreadPools";

bool IsFinished(CVUThreadPools::OneOffWorkerThread* worker)
{
    return !worker->IsRunning() && worker->IsDeletable();
}
}  // namespace

CVUThreadPools::ThreadDeletingTask::ThreadDeletingTask(CVUThreadPools* pools, OneOffWorkerThread* worker)
    : m_pPools(pools), m_pWorker(worker)
{
}

CVUThreadPools::ThreadDeletingTask::~ThreadDeletingTask()
{
    if (m_pWorker == nullptr)
    {
        return;
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
           "A on-off thread is being deleted through the destruction of a thread-deleting task.");
    OneOffWorkerThread* worker = m_pWorker;
    m_pWorker = nullptr;
    // The worker cannot join itself, so in this case it is handed to the pools.
    if (worker->GetThreadId() == CVUThread::GetCurrentThreadId())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "A one-off thread was to be deleted by a task, but the task is being deleted by the one-off thread "
              "itself. This is likely due to the task failing to enqueue. To prevent a crash, the thread will not be "
              "deleted, but this will result in a slight memory leak.");
        // Not leaked for good: the thread pools object joins and deletes it at the end.
        m_pPools->KeepOrphan(worker);
    }
    else
    {
        worker->Join();
        // Join() alone does not prove that the flag is set, so it is polled at random gaps of 1000
        // to 5000 microseconds.
        while (!worker->IsDeletable())
        {
            usleep(1000 + 1000 * (rand() % 5));
        }
        delete worker;
    }
    --m_pPools->m_liveOneOffWorkers;
}

bool CVUThreadPools::ThreadDeletingTask::Run()
{
    OneOffWorkerThread* worker = m_pWorker;
    bool finished = IsFinished(worker);
    if (!finished)
    {
        CVUThread::Sleep(1);
        finished = IsFinished(worker);
    }
    if (!finished)
    {
        // Given up before the hand-over, so that this task's destructor leaves the worker to the
        // new task.
        m_pWorker = nullptr;
        if (!m_pPools->InstanceRunAsync(new ThreadDeletingTask(m_pPools, worker)))
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                   "Could not re-queue a one-off thread for deletion. This will result, at best, in a memory leak.");
        }
        return false;
    }
    worker->Join();
    delete worker;
    m_pWorker = nullptr;
    --m_pPools->m_liveOneOffWorkers;
    return true;
}
