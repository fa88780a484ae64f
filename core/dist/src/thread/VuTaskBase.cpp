/*
 * Takes a task through its states and keeps its link to an optional future. Execute accepts a new
 * or pending task, marks it executing and then runs the work outside the lock. m_mutex guards the
 * state and the link, while cutting the link also needs the future's mutex, which ExclusiveLock
 * obtains.
 */
#include "thread/VuTask.h"

#include "logging/VuLog.h"
#include "thread/VuThread.h"

#include <cstdlib>

namespace
{
const char* const LOG_TAG = "CVUAbstractTask";
}

CVUTaskBase::CVUTaskBase()
    : m_mutex(CVUMutex::VU_MUTEX_MODE_NORMAL),
      m_pFuture(nullptr),
      m_state(TASK_NEW),
      m_bOwnsFuture(false),
      m_bCancellationRequested(false),
      m_bCancellationSucceeded(false)
{
}

// Delegates first so that the members are set before SetTask receives this object. If the future
// refuses, the task simply has none.
CVUTaskBase::CVUTaskBase(CVUAbstractFuture& future) : CVUTaskBase()
{
    if (future.SetTask(this))
    {
        m_pFuture = &future;
    }
    else
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Could not connect this task to the provided CVUFuture object, likely because it already has a "
              "connected task.");
    }
}

CVUTaskBase::~CVUTaskBase()
{
    ExclusiveLock();
    if (m_state == TASK_EXECUTING)
    {
        // The executor deletes a task after Execute returned; anything else would leave
        // Run() working on freed memory, so stop here rather than crash later.
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: Task is being destroyed, but currently has TASK_EXECUTING state. This will likely "
              "result in a crash.");
        abort();
    }
    if (m_bOwnsFuture && m_pFuture != nullptr)
    {
        CVUAbstractFuture* future = m_pFuture;
        // Both mutexes are held while the link is cut from both ends. The future's must be
        // released before the delete destroys it.
        future->m_pTask = nullptr;
        m_pFuture = nullptr;
        m_bOwnsFuture = false;
        future->m_mutex.Unlock();
        // Its own disconnection finds no task any more.
        delete future;
    }
    // After an owned future was deleted m_pFuture is null, so this releases the task's own mutex
    // alone.
    ExclusiveUnlock();
    DisconnectFromFuture();
}

bool CVUTaskBase::ConnectFuture(CVUAbstractFuture& future)
{
    CVUAutoMutex lock(m_mutex);
    if (m_pFuture != nullptr || m_state != TASK_NEW)
    {
        return false;
    }
    if (!future.SetTask(this))
    {
        return false;
    }
    m_pFuture = &future;
    return true;
}

bool CVUTaskBase::TakeOwnershipOfFuture()
{
    CVUAutoMutex lock(m_mutex);
    if (m_pFuture == nullptr || m_state != TASK_NEW)
    {
        return false;
    }
    // From here on the destructor deletes the future, so nobody else may.
    m_bOwnsFuture = true;
    return true;
}

CVUTaskBase::TASK_STATE CVUTaskBase::GetState() const
{
    CVUAutoMutex lock(m_mutex);
    return m_state;
}

bool CVUTaskBase::IsFutureOwner() const
{
    CVUAutoMutex lock(m_mutex);
    return m_bOwnsFuture;
}

bool CVUTaskBase::MarkPendingExecution()
{
    CVUAutoMutex lock(m_mutex);
    if (m_state != TASK_NEW)
    {
        return false;
    }
    m_state = TASK_PENDING_EXECUTION;
    return true;
}

bool CVUTaskBase::Execute()
{
    m_mutex.Lock();
    if (m_state != TASK_NEW && m_state != TASK_PENDING_EXECUTION)
    {
        m_mutex.Unlock();
        return false;
    }
    // Changed under the lock, so of two concurrent calls one gets false.
    m_state = TASK_EXECUTING;
    if (m_pFuture != nullptr)
    {
        m_pFuture->Started();
    }
    // Released before the work, so GetState does not block for the whole run.
    m_mutex.Unlock();
    RunAndAssignResult();
    return true;
}

bool CVUTaskBase::SetCancelledNonLocking()
{
    switch (m_state)
    {
        case TASK_NEW:
        case TASK_PENDING_EXECUTION:
            CleanUpAfterCancellation();
            m_state = TASK_CANCELLED;
            return true;
        case TASK_EXECUTING:
            // Running work is not stopped here: the request is just recorded, and false says the
            // task is not cancelled. The caller must hold m_mutex.
            m_bCancellationRequested.Store(true);
            return false;
        default:
            return false;
    }
}

// Takes the task's mutex, then only tries the future's. Waiting for it could deadlock with a
// thread that locks the two in the opposite order, so on failure both are let go for a random 1 to
// 5 ms: rand() giving 7 sleeps 7 % 5 + 1 = 3 ms.
void CVUTaskBase::ExclusiveLock() const
{
    for (;;)
    {
        if (m_mutex.Lock())
        {
            if (m_pFuture == nullptr || m_pFuture->m_mutex.TryLock())
            {
                return;
            }
            m_mutex.Unlock();
        }
        CVUThread::Sleep(static_cast<VU_UINT32>(rand() % 5 + 1));
    }
}

void CVUTaskBase::ExclusiveUnlock() const
{
    if (m_pFuture != nullptr)
    {
        m_pFuture->m_mutex.Unlock();
    }
    m_mutex.Unlock();
}

void CVUTaskBase::DisconnectFromFuture()
{
    ExclusiveLock();
    if (m_pFuture != nullptr)
    {
        CVUAbstractFuture* future = m_pFuture;
        future->SetCancelledNonLocking();
        future->m_pTask = nullptr;
        // Unlocked through the local pointer, before the member that ExclusiveUnlock would use is
        // cleared.
        future->m_mutex.Unlock();
        m_pFuture = nullptr;
    }
    m_mutex.Unlock();
}
