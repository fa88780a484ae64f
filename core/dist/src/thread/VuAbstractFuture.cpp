/*
 * Tracks whether a task's result is pending, completed or cancelled; the first end state reached
 * stays. Waiters sleep on the condition until one of the flags is set. Cancelling and
 * disconnecting touch the task too, so they hold both mutexes through ExclusiveLock.
 */
#include "thread/VuTask.h"

#include "thread/VuThread.h"

#include <cstdlib>

CVUAbstractFuture::CVUAbstractFuture()
    : m_bCancelled(false), m_bCompleted(false), m_mutex(CVUMutex::VU_MUTEX_MODE_NORMAL), m_pTask(nullptr)
{
}

CVUAbstractFuture::~CVUAbstractFuture()
{
    // CVUFuture<T> disconnects while its signals still exist; this catches anything else.
    DisconnectFromTask();
}

// A future takes one task, and only while it is still pending.
bool CVUAbstractFuture::SetTask(CVUTaskBase* task)
{
    CVUAutoMutex lock(m_mutex);
    if (m_pTask != nullptr || m_bCancelled || m_bCompleted)
    {
        return false;
    }
    m_pTask = task;
    return true;
}

bool CVUAbstractFuture::IsCancelled() const
{
    CVUAutoMutex lock(m_mutex);
    return m_bCancelled;
}

bool CVUAbstractFuture::IsCompleted() const
{
    CVUAutoMutex lock(m_mutex);
    return m_bCompleted;
}

bool CVUAbstractFuture::Wait() const
{
    CVUAutoMutex lock(m_mutex);
    // Rechecked after every wake, since NotifyStateChanged wakes waiters without setting a flag.
    while (!m_bCancelled && !m_bCompleted)
    {
        m_condition.Wait(m_mutex);
    }
    return m_bCompleted;
}

bool CVUAbstractFuture::Wait(VU_UINT64 ms) const
{
    CVUAutoMutex lock(m_mutex);
    if (!m_bCancelled && !m_bCompleted)
    {
        m_condition.Wait(m_mutex, ms);
    }
    return m_bCompleted;
}

bool CVUAbstractFuture::CancelInternal(bool waitIfRunning)
{
    ExclusiveLock();
    if (m_bCompleted || m_bCancelled)
    {
        ExclusiveUnlock();
        return false;
    }
    // A task that refuses cancellation leaves the future pending; the locks go before waiting, so
    // that it can still complete.
    if (m_pTask != nullptr && !m_pTask->SetCancelledNonLocking())
    {
        ExclusiveUnlock();
        if (waitIfRunning)
        {
            Wait();
        }
        return false;
    }
    const bool result = SetCancelledNonLocking();
    ExclusiveUnlock();
    return result;
}

bool CVUAbstractFuture::MarkCompletedNonLocking()
{
    if (m_bCancelled || m_bCompleted)
    {
        return false;
    }
    m_bCompleted = true;
    m_condition.WakeAll();
    return true;
}

bool CVUAbstractFuture::SetCancelledNonLocking()
{
    if (m_bCancelled || m_bCompleted)
    {
        return false;
    }
    m_bCancelled = true;
    m_condition.WakeAll();
    // Called with the future's mutex still held when reached from CancelInternal.
    Cancelled();
    return true;
}

void CVUAbstractFuture::NotifyStateChanged() const
{
    m_condition.WakeAll();
}

void CVUAbstractFuture::ExclusiveLock() const
{
    // Never blocks on the task's mutex while holding its own: if TryLock fails, it lets go, sleeps
    // 1 to 5 ms and starts again.
    for (;;)
    {
        if (m_mutex.Lock())
        {
            if (m_pTask == nullptr || m_pTask->m_mutex.TryLock())
            {
                return;
            }
            m_mutex.Unlock();
        }
        CVUThread::Sleep(static_cast<VU_UINT32>(rand() % 5 + 1));
    }
}

void CVUAbstractFuture::ExclusiveUnlock() const
{
    if (m_pTask != nullptr)
    {
        m_pTask->m_mutex.Unlock();
    }
    m_mutex.Unlock();
}

void CVUAbstractFuture::DisconnectFromTask()
{
    ExclusiveLock();
    if (m_pTask != nullptr)
    {
        CVUTaskBase* task = m_pTask;
        task->SetCancelledNonLocking();
        task->m_pFuture = nullptr;
        // Unlocked by hand, because ExclusiveUnlock could not find the task once m_pTask is null.
        task->m_mutex.Unlock();
        m_pTask = nullptr;
    }
    m_mutex.Unlock();
}
