#ifndef VUTASK_H
#define VUTASK_H

#include "thread/VuAtomic.h"
#include "thread/VuMutex.h"
#include "utility/VuTypes.h"

class CVUAbstractFuture;
template <typename T>
class CVUFuture;

// A unit of work with a typed result. Derive from CVUTask<T> and implement Run().
// Whoever executes a task (a pool worker, a task event) deletes it afterwards.
//
// A task and its future each have a normal mutex; operations that change both take
// their own mutex and only try the partner's, backing off with a 1 to 5 ms sleep, so
// a requester and a worker can never deadlock.
class CVUTaskBase
{
    friend class CVUAbstractFuture;

public:
    enum TASK_STATE
    {
        TASK_NEW = 0,
        TASK_PENDING_EXECUTION = 1,
        TASK_EXECUTING = 2,
        TASK_COMPLETED = 3,
        TASK_CANCELLED = 4
    };

    CVUTaskBase();
    // Destroying an executing task is a broken precondition and stops the process.
    virtual ~CVUTaskBase();

    // Only while the task is new and has a future: the task deletes the future with itself.
    virtual bool TakeOwnershipOfFuture();
    // Runs the work and hands the result to the future (CVUTask<T> implements it).
    virtual void RunAndAssignResult() = 0;
    // Called once when the task is cancelled before it started.
    virtual void CleanUpAfterCancellation() {}

    TASK_STATE GetState() const;
    bool IsFutureOwner() const;

    // New becomes pending (true); any other state gives false.
    bool MarkPendingExecution();
    // Runs the task; false (and nothing runs) unless the task was new or pending.
    bool Execute();

    void RequestCancellation() { m_bCancellationRequested.Store(true); }
    bool IsCancellationRequested() const { return m_bCancellationRequested.Load(); }
    // Called from Run() when it stopped early because cancellation was requested.
    void SetCancellationRequestSucceeded() { m_bCancellationSucceeded = true; }

    // With the pair lock held: cancels a new or pending task (true), or asks an
    // executing one to cancel (false).
    bool SetCancelledNonLocking();

    void ExclusiveLock() const;
    void ExclusiveUnlock() const;
    // Cuts the link to the future; an open future becomes cancelled.
    void DisconnectFromFuture();

protected:
    // Connected to the future when it accepts the task; otherwise a warning.
    explicit CVUTaskBase(CVUAbstractFuture& future);
    bool ConnectFuture(CVUAbstractFuture& future);
    // Delivery of the result, with the pair lock held by the caller.
    bool IsCancelledAfterRun() const { return m_bCancellationRequested.Load() && m_bCancellationSucceeded; }
    CVUAbstractFuture* GetConnectedFuture() const { return m_pFuture; }
    void SetFinishedState(bool cancelled) { m_state = cancelled ? TASK_CANCELLED : TASK_COMPLETED; }

private:
    CVUTaskBase(const CVUTaskBase&) = delete;
    CVUTaskBase& operator=(const CVUTaskBase&) = delete;

    mutable CVUMutex m_mutex;
    CVUAbstractFuture* m_pFuture;
    TASK_STATE m_state;
    bool m_bOwnsFuture;
    CVUAtomic<bool> m_bCancellationRequested;
    bool m_bCancellationSucceeded;
};

#include "thread/VuFuture.h"

template <typename T>
class CVUTask : public CVUTaskBase
{
public:
    CVUTask() {}
    explicit CVUTask(CVUFuture<T>& future) : CVUTaskBase(future) {}

    // Only while the task is new and has no future.
    bool SetFuture(CVUFuture<T>& future) { return ConnectFuture(future); }

    virtual T Run() = 0;

    virtual void RunAndAssignResult() override
    {
        T result = Run();
        ExclusiveLock();
        const bool cancelled = IsCancelledAfterRun();
        CVUFuture<T>* future = static_cast<CVUFuture<T>*>(GetConnectedFuture());
        if (future != nullptr)
        {
            if (cancelled)
                future->SetCancelledNonLocking();
            else
                future->SetCompleted(result);
        }
        SetFinishedState(cancelled);
        ExclusiveUnlock();
    }
};

template <>
class CVUTask<void> : public CVUTaskBase
{
public:
    CVUTask() {}
    explicit CVUTask(CVUFuture<void>& future) : CVUTaskBase(future) {}

    bool SetFuture(CVUFuture<void>& future) { return ConnectFuture(future); }

    virtual void Run() = 0;

    virtual void RunAndAssignResult() override
    {
        Run();
        ExclusiveLock();
        const bool cancelled = IsCancelledAfterRun();
        CVUFuture<void>* future = static_cast<CVUFuture<void>*>(GetConnectedFuture());
        if (future != nullptr)
        {
            if (cancelled)
                future->SetCancelledNonLocking();
            else
                future->SetCompleted();
        }
        SetFinishedState(cancelled);
        ExclusiveUnlock();
    }
};

#endif
