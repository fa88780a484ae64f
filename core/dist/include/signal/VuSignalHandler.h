#ifndef VUSIGNALHANDLER_H
#define VUSIGNALHANDLER_H

#include "smartptr/VuLazy.h"
#include "thread/VuMutex.h"
#include "thread/VuThread.h"

#include <atomic>
#include <list>

class CVUSignalBase;

// How an emission reaches a slot.
enum VU_CONNECTION_TYPE : int
{
    VU_CONNECTION_AUTOMATIC = 0,       // direct on the receiver's thread, else queued
    VU_CONNECTION_DIRECT = 1,          // always called at once on the emitting thread
    VU_CONNECTION_QUEUED = 2,          // always queued, also on the receiver's own thread
    VU_CONNECTION_BLOCKING_QUEUED = 3  // queued across threads, the emitter waits for the slot
};

// Base of every object whose member functions serve as slots, and of every signal.
// It remembers the signals that hold connections to it, so that destroying or
// disconnecting it removes those connections, and it carries the thread on which
// queued emissions to its slots are delivered.
class CVUSignalHandler : public CVUThread::Listener
{
    friend class CVUSignalBase;

public:
    enum VU_NOTIFY_FLAG
    {
        VU_NOTIFY_NONE = 0,  // change only this side
        VU_NOTIFY_OTHER = 1  // also remove the record kept on the other side
    };

    CVUSignalHandler();
    // A copy starts unconnected, with the copying thread as its affinity.
    CVUSignalHandler(const CVUSignalHandler& other);
    // Assignment copies nothing.
    CVUSignalHandler& operator=(const CVUSignalHandler& other);
    virtual ~CVUSignalHandler();

    virtual void OnThreadDestroyed(CVUThread* thread) override;

    virtual bool IsConnected() const;
    virtual bool IsConnected(const CVUSignalBase& signal) const;
    virtual void DisconnectAll();

    void Disconnect(CVUSignalBase& signal);

    void AddSignal(CVUSignalBase& signal);
    void RemoveSignal(CVUSignalBase& signal, VU_NOTIFY_FLAG notify);
    bool HasSignal(const CVUSignalBase& signal) const;
    void RemoveAllSignals(VU_NOTIFY_FLAG notify);

    CVUThreadHandle GetThreadAffinity() const;
    void SetThreadAffinity(const CVUThreadHandle& thread);
    void MoveToThread(CVUThread* thread);

    void ExclusiveLock(CVURecursiveMutex* handlerLock);
    void ExclusiveUnlock(CVURecursiveMutex* handlerLock);
    void ExclusiveLock(const CVUSignalBase& signal, CVURecursiveMutex* handlerLock);
    void ExclusiveUnlock(const CVUSignalBase& signal, CVURecursiveMutex* handlerLock);

    // The handler lock without creating it (null when it was never needed).
    CVURecursiveMutex* TryGetHandlerMutex() const { return m_handlerMutex.TryGet(); }

private:
    CVULazy<CVURecursiveMutex> m_handlerMutex;
    std::list<CVUSignalBase*> m_signals;
    // Written by OnThreadDestroyed without the handler lock, so kept atomic.
    std::atomic<CVUThread*> m_pMovedToThread;
    CVUThreadHandle m_threadAffinity;
};

#endif
