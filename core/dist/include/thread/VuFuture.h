#ifndef VUFUTURE_H
#define VUFUTURE_H

#include "signal/VuSignal.h"
#include "thread/VuMutex.h"
#include "thread/VuWaitCondition.h"
#include "utility/VuTypes.h"

class CVUTaskBase;

// The requester's handle on a task's result: wait (with or without a limit), cancel,
// or cancel-or-wait. At most one Started, then at most one of Completed or Cancelled.
//
// Started is emitted with the task's mutex held, Completed and Cancelled with the
// future's (and the task's, when connected), on the thread that runs the task or
// cancels it. Both are normal mutexes taken by every call of the pair, and the
// emitting code unlocks them after the emission: a directly connected slot must
// not call into the same future or task (a wait, a cancel, a query), nor delete
// either, because the call would wait for a lock its own thread holds, or the
// unlock would touch the deleted object. The state is settled before the emission,
// so a queued connection (to the requester's thread, as a rule) may do all of these.
class CVUAbstractFuture
{
    friend class CVUTaskBase;

public:
    CVUAbstractFuture();
    virtual ~CVUAbstractFuture();

    CVUSignal<> Started;
    CVUSignal<> Cancelled;

    // False when a task is connected already, or the future is cancelled or completed.
    bool SetTask(CVUTaskBase* task);

    bool IsCancelled() const;
    bool IsCompleted() const;

    // Waits until the future is cancelled or completed; returns completed.
    bool Wait() const;
    // Waits once for at most ms milliseconds (monotonic clock); returns completed, so
    // false on time-out, cancellation or an early wake (NotifyStateChanged).
    bool Wait(VU_UINT64 ms) const;

    // True only when this call cancelled the future.
    bool Cancel() { return CancelInternal(false); }
    // As Cancel, but when the task is already executing, waits until it ends.
    bool CancelOrWait() { return CancelInternal(true); }

    // With the future's mutex held.
    bool SetCancelledNonLocking();
    void NotifyStateChanged() const;

    void ExclusiveLock() const;
    void ExclusiveUnlock() const;
    void DisconnectFromTask();

protected:
    // With the future's mutex held: false when already cancelled or completed; else
    // marks completed and wakes every waiter (the caller then emits Completed).
    bool MarkCompletedNonLocking();
    void LockOwn() const { m_mutex.Lock(); }
    void UnlockOwn() const { m_mutex.Unlock(); }

private:
    CVUAbstractFuture(const CVUAbstractFuture&) = delete;
    CVUAbstractFuture& operator=(const CVUAbstractFuture&) = delete;

    bool CancelInternal(bool waitIfRunning);

    bool m_bCancelled;
    bool m_bCompleted;
    mutable CVUMutex m_mutex;
    mutable CVUWaitCondition m_condition;
    CVUTaskBase* m_pTask;
};

// A future with a result of type T, emitted with Completed and kept for the requester.
template <typename T>
class CVUFuture : public CVUAbstractFuture
{
public:
    CVUFuture() : m_result() {}
    virtual ~CVUFuture() { DisconnectFromTask(); }

    CVUSignal<const T&> Completed;

    // With the future's mutex held.
    bool SetCompleted(const T& value)
    {
        if (!MarkCompletedNonLocking())
            return false;
        m_result = value;
        Completed(m_result);
        return true;
    }

    // The result; valid once IsCompleted() is true.
    T GetResult() const
    {
        LockOwn();
        T result = m_result;
        UnlockOwn();
        return result;
    }

private:
    T m_result;
};

template <>
class CVUFuture<void> : public CVUAbstractFuture
{
public:
    CVUFuture() {}
    virtual ~CVUFuture() { DisconnectFromTask(); }

    CVUSignal<> Completed;

    // Completes a future without a task (or before its task does); true when it did.
    bool Set()
    {
        LockOwn();
        const bool result = SetCompleted();
        UnlockOwn();
        return result;
    }

    // With the future's mutex held.
    bool SetCompleted()
    {
        if (!MarkCompletedNonLocking())
            return false;
        Completed();
        return true;
    }
};

#endif
