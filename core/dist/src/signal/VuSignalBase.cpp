/*
 * Keeps the link between a signal and its handlers the same on both sides: the signal owns its
 * connection objects, and a connected handler lists the signal once. A link is removed with the
 * signal's mutex and those of the handlers concerned held, so the disconnecting calls go lock,
 * remove, unlock. The signal's mutex is waited for but a handler's is just tried, because handlers
 * lock in the opposite order. A signal is a handler too, so it can stand at either end of a link.
 * The remaining helpers choose and feed the dispatcher for queued emissions and log failures.
 */
#include "signal/VuSignalBase.h"

#include "event/VuEventDispatcher.h"
#include "logging/VuLog.h"
#include "signal/VuSignalEmitEvent.h"
#include "signal/VuSignalEmitEventHandler.h"
#include "signal/VuSignalLockPriv.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{
const char* const LOG_TAG = "CVUSignal";
}  // namespace

// With no emission in progress m_nextConnection rests at the end of the list. It is taken from
// m_connections, so that member has to be declared, and thereby constructed, first.
CVUSignalBase::CVUSignalBase() : m_nextConnection(m_connections.end()), m_emissionDepth(0), m_pEmissions(nullptr)
{
}

// A copy starts without connections: the connection objects are owned and deleted by one signal,
// so sharing them would delete them twice. The handler part likewise copies no list of signals.
CVUSignalBase::CVUSignalBase(const CVUSignalBase& other)
    : CVUSignalHandler(other), m_nextConnection(m_connections.end()), m_emissionDepth(0), m_pEmissions(nullptr)
{
}

CVUSignalBase& CVUSignalBase::operator=(const CVUSignalBase&)
{
    // Assignment keeps this signal's own connections, for the same reason that a copy starts with
    // none.
    return *this;
}

CVUSignalBase::~CVUSignalBase()
{
    CVURecursiveMutex* lock = m_signalMutex.TryGet();
    if (lock != nullptr)
    {
        ExclusiveLock(lock);
        // This also releases the handler locks and leaves the list empty, so the ExclusiveUnlock
        // below has just the signal's own lock to give back.
        RemoveAllConnections(VU_NOTIFY_OTHER);
        // Destroyed from a slot: the emissions in progress all run on this thread
        // (they hold the lock this destructor has just taken). Each learns that
        // the signal is gone and returns without touching it, so the holds they
        // took are released here, before the lock itself is freed.
        for (EmissionRecord* record = m_pEmissions; record != nullptr; record = record->m_pOuter)
        {
            record->m_bSignalDestroyed = true;
        }
        m_pEmissions = nullptr;
        ExclusiveUnlock(lock);
        for (; m_emissionDepth > 0; --m_emissionDepth)
        {
            lock->Unlock();
        }
    }
    // The handler part's destructor then takes this signal out of the signals
    // that are connected to it.
}

bool CVUSignalBase::IsConnected() const
{
    CVURecursiveMutex* lock = m_signalMutex.TryGet();
    if (lock == nullptr)
    {
        return false;
    }
    CVUAutoMutex guard(*lock);
    return !m_connections.empty();
}

bool CVUSignalBase::IsConnected(const CVUSignalHandler& handler) const
{
    CVURecursiveMutex* lock = m_signalMutex.TryGet();
    if (lock == nullptr)
    {
        return false;
    }
    CVUAutoMutex guard(*lock);
    return HasConnection(handler);
}

// Looks at both directions: first whether this signal is a handler of the other one, then whether
// the other one is a handler of this. The cast selects the handler overload; without it the call
// would come back here without end.
bool CVUSignalBase::IsConnected(const CVUSignalBase& other) const
{
    if (CVUSignalHandler::IsConnected(other))
    {
        return true;
    }
    return IsConnected(static_cast<const CVUSignalHandler&>(other));
}

// The caller holds the signal's lock. A connection without a handler object never matches, since
// its null pointer differs from the address of a real handler.
bool CVUSignalBase::HasConnection(const CVUSignalHandler& handler) const
{
    for (ConnectionList::const_iterator it = m_connections.begin(); it != m_connections.end(); ++it)
    {
        if ((*it)->GetSignalHandler() == &handler)
        {
            return true;
        }
    }
    return false;
}

// Drops every connection to this handler, however many there are. RemoveConnection leaves both
// locks held, so the pair is released here in full.
void CVUSignalBase::Disconnect(CVUSignalHandler& handler)
{
    CVURecursiveMutex* lock = m_signalMutex.TryGet();
    if (lock == nullptr)
    {
        return;
    }
    ExclusiveLock(handler, lock);
    RemoveConnection(handler, VU_NOTIFY_OTHER);
    ExclusiveUnlock(handler, lock);
}

void CVUSignalBase::DisconnectAll()
{
    // The handler part goes first and leaves the signals that emit into this one; the code after
    // it drops this signal's own connections.
    CVUSignalHandler::DisconnectAll();
    CVURecursiveMutex* lock = m_signalMutex.TryGet();
    if (lock == nullptr)
    {
        return;
    }
    ExclusiveLock(lock);
    RemoveAllConnections(VU_NOTIFY_OTHER);
    ExclusiveUnlock(lock);
}

void CVUSignalBase::RemoveConnection(CVUSignalHandler& handler, VU_NOTIFY_FLAG notify)
{
    ConnectionList::iterator it = m_connections.begin();
    while (it != m_connections.end())
    {
        if ((*it)->GetSignalHandler() != &handler)
        {
            ++it;
            continue;
        }
        // An emission in progress on this thread continues from m_nextConnection, and erasing that
        // element would leave it dangling. With connections A, B, C and B next, removing B moves
        // it on to C.
        if (m_nextConnection == it)
        {
            ++m_nextConnection;
        }
        CVUSignalHandlerAbstractConnection* connection = *it;
        it = m_connections.erase(it);
        delete connection;
    }
    if (notify == VU_NOTIFY_OTHER)
    {
        // VU_NOTIFY_NONE stops the handler from calling RemoveConnection again, which would
        // otherwise bounce between the two sides.
        handler.RemoveSignal(*this, VU_NOTIFY_NONE);
    }
}

// Needs the locks of ExclusiveLock(signalLock) and gives back those of the handlers itself. The
// set holds each handler once, matching the single hold taken on it: two connections to one
// handler mean one RemoveSignal and one Unlock.
void CVUSignalBase::RemoveAllConnections(VU_NOTIFY_FLAG notify)
{
    std::set<CVUSignalHandler*> handlers;
    for (ConnectionList::iterator it = m_connections.begin(); it != m_connections.end(); ++it)
    {
        handlers.insert((*it)->GetSignalHandler());
        delete *it;
    }
    m_connections.clear();
    // An emission in progress on this thread visits no further connection.
    m_nextConnection = m_connections.end();
    for (std::set<CVUSignalHandler*>::iterator it = handlers.begin(); it != handlers.end(); ++it)
    {
        CVUSignalHandler* handler = *it;
        if (handler == nullptr)
        {
            continue;
        }
        if (notify == VU_NOTIFY_OTHER)
        {
            handler->RemoveSignal(*this, VU_NOTIFY_NONE);
        }
        // Comes after RemoveSignal, which changes the handler's list under this lock. The handler
        // is not touched again, because another thread may destroy it from here on.
        handler->m_handlerMutex.Get()->Unlock();
    }
}

// Returns holding the signal's lock and one hold on each distinct handler in the list. If a
// handler is busy, everything taken is released before sleeping, so a thread locking from the
// handler's side can get through. The handler pointers stay usable meanwhile: a handler destroyed
// on another thread needs this signal's lock to leave the list.
void CVUSignalBase::ExclusiveLock(CVURecursiveMutex* signalLock)
{
    std::set<CVUSignalHandler*> taken;
    for (;;)
    {
        if (!signalLock->Lock())
        {
            continue;
        }
        if (m_connections.empty())
        {
            return;
        }
        taken.clear();
        bool failed = false;
        for (ConnectionList::iterator it = m_connections.begin(); it != m_connections.end(); ++it)
        {
            CVUSignalHandler* handler = (*it)->GetSignalHandler();
            if (handler == nullptr || taken.count(handler) != 0)
            {
                continue;
            }
            if (!handler->m_handlerMutex.Get()->TryLock())
            {
                failed = true;
                break;
            }
            taken.insert(handler);
        }
        if (!failed)
        {
            return;
        }
        for (std::set<CVUSignalHandler*>::iterator it = taken.begin(); it != taken.end(); ++it)
        {
            (*it)->m_handlerMutex.Get()->Unlock();
        }
        // Read before the unlock, as the list may change right after it. With 3 connections the
        // back-off lasts 3 to 15 ms.
        unsigned int n = (unsigned int)m_connections.size();
        signalLock->Unlock();
        VuSignalLock::BackOff(n);
    }
}

// Works out what to release from the current list, so between the two calls the set of connected
// handlers may change only through RemoveAllConnections, which releases what it removes. The
// signal's lock goes last because it protects the walk.
void CVUSignalBase::ExclusiveUnlock(CVURecursiveMutex* signalLock)
{
    std::vector<CVUSignalHandler*> seen;
    for (ConnectionList::iterator it = m_connections.begin(); it != m_connections.end(); ++it)
    {
        CVUSignalHandler* handler = (*it)->GetSignalHandler();
        if (handler == nullptr || std::find(seen.begin(), seen.end(), handler) != seen.end())
        {
            continue;
        }
        seen.push_back(handler);
        handler->m_handlerMutex.Get()->Unlock();
    }
    signalLock->Unlock();
}

// Locks just the one handler, so other handlers of this signal that are busy do not hold up the
// call.
void CVUSignalBase::ExclusiveLock(const CVUSignalHandler& handler, CVURecursiveMutex* signalLock)
{
    VuSignalLock::LockPair(signalLock, handler.m_handlerMutex.Get(),
                           [this] { return (unsigned int)m_connections.size(); });
}

void CVUSignalBase::ExclusiveUnlock(const CVUSignalHandler& handler, CVURecursiveMutex* signalLock)
{
    VuSignalLock::UnlockPair(signalLock, handler.m_handlerMutex.Get());
}

// Has to run before the new connection is put in m_connections; afterwards HasConnection would
// find it and the handler would never list the signal.
void CVUSignalBase::RegisterToSignalHandler(CVUSignalHandler& handler)
{
    // The handler lists this signal exactly while the signal has a connection
    // to it: with one already the signal is listed, and without one it cannot
    // be, so the handler's list (long for a handler connected to many signals,
    // one per list row, say) is not searched.
    if (!HasConnection(handler))
    {
        handler.m_signals.push_back(this);
    }
}

void CVUSignalBase::UnregisterFromSignalHandler(CVUSignalHandler& handler)
{
    handler.RemoveSignal(*this, VU_NOTIFY_NONE);
}

// The wake is sent under the mutex, so it cannot fall between a waiter's check and its wait when
// the waiter holds the mutex across both.
void CVUSignalBase::UnblockAsyncBlock()
{
    CVUMutex* mutex = m_blockingMutex.Get();
    CVUWaitCondition* condition = m_blockingCondition.Get();
    mutex->Lock();
    condition->WakeOne();
    mutex->Unlock();
}

// Falls back to the default dispatcher when the affinity thread has none, and the flag then refers
// to the default dispatcher's thread. For an affinity without a dispatcher, a caller on the
// default thread gets the default dispatcher and true. If neither exists the result is null and
// the flag false.
CVUSharedPtr<CVUEventDispatcher> CVUSignalBase::ResolveDispatcher(const CVUThreadHandle& affinity,
                                                                  const CVUThreadHandle& current,
                                                                  bool* pRunsOnCurrentThread)
{
    bool runsOnCurrentThread = false;
    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDispatcher(affinity);
    if (dispatcher)
    {
        runsOnCurrentThread = affinity == current;
    }
    else
    {
        dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
        if (dispatcher)
        {
            runsOnCurrentThread = CVUEventDispatcher::GetDefaultDispatcherThreadAffinity() == current;
        }
    }
    if (dispatcher && !runsOnCurrentThread)
    {
        // A dispatcher that is delivering on this thread right now counts as running here, even if
        // the thread handles differ.
        runsOnCurrentThread = dispatcher->IsDeliveringOnCurrentThread();
    }
    if (pRunsOnCurrentThread != nullptr)
    {
        *pRunsOnCurrentThread = runsOnCurrentThread;
    }
    return dispatcher;
}

// The dispatcher is dereferenced unchecked, so a null result of ResolveDispatcher has to be dealt
// with before this call.
void CVUSignalBase::PostEmitEvent(CVUSignalBaseEmitEvent* event, const CVUSharedPtr<CVUEventDispatcher>& dispatcher)
{
    dispatcher->PostEvent(event, dispatcher->GetSignalEmitEventHandler(), 0, false);
}

void CVUSignalBase::LogMissingDispatcher(unsigned int arity, const char* file, const char* function,
                                         unsigned int line)
{
    static const char* const tags[] = {"CVUSignal<>::::operator()", "CVUSignal<P1>::::operator()",
                                       "CVUSignal<P1, P2>::::operator()", "CVUSignal<P1, P2, P3>::::operator()",
                                       "CVUSignal<P1, P2, P3, P4>::::operator()"};
    // Arities above 4 share the last tag, which keeps the index inside the table: 6 becomes 4.
    VuLog(file, function, line, tags[arity > 4 ? 4 : arity], "MISSING EVENT DISPATCHER", VU_LOG_SEVERITY_ERROR);
}

void CVUSignalBase::LogSelfConnection(const char* file, const char* function, unsigned int line) const
{
    VuLog(file, function, line, "CVUSignal::Connect",
          "Refusing to connect a signal to its own Emit: every emission would re-enter itself without end.",
          VU_LOG_SEVERITY_ERROR);
}

void CVUSignalBase::LogRecursion(const char* file, const char* function, unsigned int line)
{
    VuLog(file, function, line, LOG_TAG,
          "Emission nested more than %d levels deep on one thread (signals emitting each other in a loop); "
          "emission dropped.",
          VU_LOG_SEVERITY_ERROR, (int)VU_MAX_EMISSION_DEPTH);
}
