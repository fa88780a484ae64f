#include "signal/VuSignalHandler.h"

#include "signal/VuSignalBase.h"
#include "signal/VuSignalLockPriv.h"
#include "thread/VuThreadHandlePriv.h"

#include <algorithm>
#include <type_traits>

namespace
{
// pthread_t is an integer here, and pthread_self never answers 0 (it is the address
// of the thread's descriptor), so 0 can stand for a handle that names no thread.
static_assert(std::is_integral<pthread_t>::value && sizeof(pthread_t) <= sizeof(std::uintptr_t),
              "thread keys hold a pthread_t");

std::uintptr_t KeyOf(const CVUThreadHandle& handle)
{
    const CVUThreadHandlePriv* priv = handle.GetPriv();
    return priv->m_bValid ? static_cast<std::uintptr_t>(priv->m_thread) : 0;
}
}  // namespace

CVUSignalHandler::CVUSignalHandler()
    : m_pMovedToThread(nullptr), m_threadAffinityKey(GetCurrentThreadKey()),
      m_threadAffinity(CVUThread::GetCurrentThreadId())
{
}

CVUSignalHandler::CVUSignalHandler(const CVUSignalHandler& other)
    : CVUThread::Listener(other), m_pMovedToThread(nullptr), m_threadAffinityKey(GetCurrentThreadKey()),
      m_threadAffinity(CVUThread::GetCurrentThreadId())
{
}

CVUSignalHandler& CVUSignalHandler::operator=(const CVUSignalHandler&)
{
    return *this;
}

CVUSignalHandler::~CVUSignalHandler()
{
    CVURecursiveMutex* lock = m_handlerMutex.TryGet();
    if (lock != nullptr)
    {
        ExclusiveLock(lock);
        RemoveAllSignals(VU_NOTIFY_OTHER);
        LeaveMovedToThread();
        ExclusiveUnlock(lock);
    }
}

void CVUSignalHandler::OnThreadDestroyed(CVUThread* thread)
{
    // Called by the dying thread object's walk of its listeners, which lets go of
    // the listener lock around each call. No handler lock here: a thread
    // that holds it in MoveToThread, SetThreadAffinity or the destructor may be
    // waiting in RemoveThreadListener for this very call to return. Only the moved
    // lock: once it is released, no reader of the affinity still reads the dying
    // thread, and a change that took the thread out before holds off its deletion
    // until it has removed this handler. The exchange clears the pointer only while
    // it still names the dying thread: a move made meanwhile stands, and one made
    // afterwards finds null and asks nothing of the dying thread.
    CVUAutoMutex guard(*m_movedMutex.Get());
    CVUThread* expected = thread;
    m_pMovedToThread.compare_exchange_strong(expected, nullptr);
}

bool CVUSignalHandler::IsConnected() const
{
    CVURecursiveMutex* lock = m_handlerMutex.TryGet();
    if (lock == nullptr)
    {
        return false;
    }
    CVUAutoMutex guard(*lock);
    return !m_signals.empty();
}

bool CVUSignalHandler::IsConnected(const CVUSignalBase& signal) const
{
    CVURecursiveMutex* lock = m_handlerMutex.TryGet();
    if (lock == nullptr)
    {
        return false;
    }
    CVUAutoMutex guard(*lock);
    return HasSignal(signal);
}

void CVUSignalHandler::Disconnect(CVUSignalBase& signal)
{
    CVURecursiveMutex* lock = m_handlerMutex.TryGet();
    if (lock == nullptr)
    {
        return;
    }
    ExclusiveLock(signal, lock);
    RemoveSignal(signal, VU_NOTIFY_OTHER);
    ExclusiveUnlock(signal, lock);
}

void CVUSignalHandler::DisconnectAll()
{
    CVURecursiveMutex* lock = m_handlerMutex.TryGet();
    if (lock == nullptr)
    {
        return;
    }
    ExclusiveLock(lock);
    RemoveAllSignals(VU_NOTIFY_OTHER);
    ExclusiveUnlock(lock);
}

void CVUSignalHandler::AddSignal(CVUSignalBase& signal)
{
    if (!HasSignal(signal))
    {
        m_signals.push_back(&signal);
    }
}

void CVUSignalHandler::RemoveSignal(CVUSignalBase& signal, VU_NOTIFY_FLAG notify)
{
    std::list<CVUSignalBase*>::iterator it = std::find(m_signals.begin(), m_signals.end(), &signal);
    if (it == m_signals.end())
    {
        return;
    }
    if (notify == VU_NOTIFY_OTHER)
    {
        signal.RemoveConnection(*this, VU_NOTIFY_NONE);
    }
    m_signals.erase(it);
}

bool CVUSignalHandler::HasSignal(const CVUSignalBase& signal) const
{
    return std::find(m_signals.begin(), m_signals.end(), &signal) != m_signals.end();
}

void CVUSignalHandler::RemoveAllSignals(VU_NOTIFY_FLAG notify)
{
    for (std::list<CVUSignalBase*>::iterator it = m_signals.begin(); it != m_signals.end(); ++it)
    {
        CVUSignalBase* signal = *it;
        if (notify == VU_NOTIFY_OTHER)
        {
            signal->RemoveConnection(*this, VU_NOTIFY_NONE);
        }
        signal->m_signalMutex.Get()->Unlock();
    }
    m_signals.clear();
}

CVUThreadHandle CVUSignalHandler::GetThreadAffinity() const
{
    CVUAutoMutex guard(*m_handlerMutex.Get());
    CVUMutex* movedLock = m_movedMutex.TryGet();
    if (movedLock != nullptr)
    {
        // Not the thread's lock: its ending holds that lock across its hooks, and
        // one of them may delete the thread, which waits for the moved lock.
        CVUAutoMutex moved(*movedLock);
        CVUThread* thread = m_pMovedToThread.load();
        if (thread != nullptr)
        {
            CVUThreadHandle running = thread->GetRunningThreadId();
            if (running.IsValid())
            {
                return running;
            }
        }
    }
    return m_threadAffinity;
}

std::uintptr_t CVUSignalHandler::LoadCurrentThreadKey()
{
    s_currentThreadKey = static_cast<std::uintptr_t>(pthread_self());
    return s_currentThreadKey;
}

bool CVUSignalHandler::MovedThreadHasKey(std::uintptr_t threadKey) const
{
    return KeyOf(GetThreadAffinity()) == threadKey;
}

void CVUSignalHandler::SetThreadAffinity(const CVUThreadHandle& thread)
{
    CVUAutoMutex guard(*m_handlerMutex.Get());
    LeaveMovedToThread();
    m_threadAffinity = thread;
    m_threadAffinityKey.store(KeyOf(thread), std::memory_order_release);
}

void CVUSignalHandler::MoveToThread(CVUThread* thread)
{
    CVUAutoMutex guard(*m_handlerMutex.Get());
    LeaveMovedToThread();
    if (thread != nullptr)
    {
        thread->AddThreadListener(this);
        CVUAutoMutex moved(*m_movedMutex.Get());
        m_pMovedToThread.store(thread);
    }
}

// The moved lock is not held across the removal: it waits for a destroyed hook of
// this handler in progress, and that hook takes the moved lock. The thread object
// may be deleted on another thread meanwhile, once that hook has returned: taken
// out under the moved lock, which that hook needs first, the thread is held before
// the hook can return, and its deletion waits for the release.
void CVUSignalHandler::LeaveMovedToThread()
{
    // A handler never moved has neither a moved lock nor a thread to leave.
    CVUMutex* lock = m_movedMutex.TryGet();
    if (lock == nullptr)
    {
        return;
    }
    CVUThread* moved = nullptr;
    {
        CVUAutoMutex guard(*lock);
        moved = m_pMovedToThread.exchange(nullptr);
        if (moved != nullptr)
        {
            moved->HoldDeletion();
        }
    }
    if (moved != nullptr)
    {
        moved->RemoveThreadListener(this);
        moved->ReleaseDeletion();
    }
}

void CVUSignalHandler::ExclusiveLock(CVURecursiveMutex* handlerLock)
{
    std::vector<CVURecursiveMutex*> taken;
    for (;;)
    {
        if (!handlerLock->Lock())
        {
            continue;
        }
        if (m_signals.empty())
        {
            return;
        }
        taken.clear();
        bool failed = false;
        for (std::list<CVUSignalBase*>::iterator it = m_signals.begin(); it != m_signals.end(); ++it)
        {
            CVURecursiveMutex* signalLock = (*it)->m_signalMutex.Get();
            if (!signalLock->TryLock())
            {
                failed = true;
                break;
            }
            taken.push_back(signalLock);
        }
        if (!failed)
        {
            return;
        }
        for (size_t i = 0; i < taken.size(); ++i)
        {
            taken[i]->Unlock();
        }
        handlerLock->Unlock();
        VuSignalLock::BackOff((unsigned int)taken.size());
    }
}

void CVUSignalHandler::ExclusiveUnlock(CVURecursiveMutex* handlerLock)
{
    for (std::list<CVUSignalBase*>::iterator it = m_signals.begin(); it != m_signals.end(); ++it)
    {
        (*it)->m_signalMutex.Get()->Unlock();
    }
    handlerLock->Unlock();
}

void CVUSignalHandler::ExclusiveLock(const CVUSignalBase& signal, CVURecursiveMutex* handlerLock)
{
    VuSignalLock::LockPair(handlerLock, signal.m_signalMutex.Get(), [this] { return (unsigned int)m_signals.size(); });
}

void CVUSignalHandler::ExclusiveUnlock(const CVUSignalBase& signal, CVURecursiveMutex* handlerLock)
{
    VuSignalLock::UnlockPair(handlerLock, signal.m_signalMutex.Get());
}
