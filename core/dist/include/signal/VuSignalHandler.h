#ifndef VUSIGNALHANDLER_H
#define VUSIGNALHANDLER_H

#include "smartptr/VuLazy.h"
#include "thread/VuMutex.h"
#include "thread/VuThread.h"

#include <atomic>
#include <cstdint>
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

    // The calling thread's identity as a number that compares like its handle
    // (never 0). Emission reads it once and checks every receiver against it.
    static std::uintptr_t GetCurrentThreadKey()
    {
        std::uintptr_t key = s_currentThreadKey;
        return key != 0 ? key : LoadCurrentThreadKey();
    }
    // Whether GetThreadAffinity() names the thread of the given key. Reads no lock and
    // builds no handle unless the handler was moved to a thread object.
    bool HasThreadAffinity(std::uintptr_t threadKey) const
    {
        if (m_pMovedToThread.load(std::memory_order_acquire) == nullptr)
        {
            return m_threadAffinityKey.load(std::memory_order_acquire) == threadKey;
        }
        return MovedThreadHasKey(threadKey);
    }

    void ExclusiveLock(CVURecursiveMutex* handlerLock);
    void ExclusiveUnlock(CVURecursiveMutex* handlerLock);
    void ExclusiveLock(const CVUSignalBase& signal, CVURecursiveMutex* handlerLock);
    void ExclusiveUnlock(const CVUSignalBase& signal, CVURecursiveMutex* handlerLock);

    // The handler lock without creating it (null when it was never needed).
    CVURecursiveMutex* TryGetHandlerMutex() const { return m_handlerMutex.TryGet(); }

private:
    bool MovedThreadHasKey(std::uintptr_t threadKey) const;
    // Forgets the thread the handler is moved to and removes the handler from its
    // listeners; called with the handler lock held.
    void LeaveMovedToThread();
    // Reads the calling thread's key and keeps it for the thread's later calls.
    static std::uintptr_t LoadCurrentThreadKey();

    inline static thread_local std::uintptr_t s_currentThreadKey = 0;

    CVULazy<CVURecursiveMutex> m_handlerMutex;
    std::list<CVUSignalBase*> m_signals;
    // Written by OnThreadDestroyed without the handler lock, so kept atomic.
    std::atomic<CVUThread*> m_pMovedToThread;
    // The moved lock: held to change m_pMovedToThread and to read the thread it
    // names. A thread object outlives its listeners' destroyed hooks, so a holder
    // that finds the pointer set reads a live object. Nothing is waited for while it
    // is held, and nothing else is taken but the listener lock of that thread, to
    // hold off its deletion. Created by the first move.
    CVULazy<CVUMutex> m_movedMutex;
    // The key of m_threadAffinity (0 for a handle naming no thread), written with it
    // under the handler lock and read without it; kept beside the field above, as
    // emission reads both.
    std::atomic<std::uintptr_t> m_threadAffinityKey;
    CVUThreadHandle m_threadAffinity;
};

#endif
