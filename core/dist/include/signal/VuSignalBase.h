#ifndef VUSIGNALBASE_H
#define VUSIGNALBASE_H

#include "signal/VuSignalHandler.h"
#include "signal/VuSignalHandlerAbstractConnection.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuWaitCondition.h"

#include <list>

class CVUEventDispatcher;
class CVUSignalBaseEmitEvent;

// The non-template core of every typed signal: the owned connection list, the
// signal lock that guards it, the emission cursor, and the signal's half of the
// locking protocol between signals and handlers. A signal is itself a handler, so
// it can be the receiving end of another signal's connection.
class CVUSignalBase : public CVUSignalHandler
{
    friend class CVUSignalHandler;

public:
    typedef std::list<CVUSignalHandlerAbstractConnection*> ConnectionList;

    CVUSignalBase();
    // A copy starts without connections and without locks.
    CVUSignalBase(const CVUSignalBase& other);
    // Assignment changes nothing on either signal.
    CVUSignalBase& operator=(const CVUSignalBase& other);
    virtual ~CVUSignalBase();

    using CVUSignalHandler::Disconnect;

    virtual bool IsConnected() const override;
    bool IsConnected(const CVUSignalHandler& handler) const;
    virtual bool IsConnected(const CVUSignalBase& other) const override;
    bool HasConnection(const CVUSignalHandler& handler) const;

    void Disconnect(CVUSignalHandler& handler);
    virtual void DisconnectAll() override;

    void RemoveConnection(CVUSignalHandler& handler, VU_NOTIFY_FLAG notify);
    void RemoveAllConnections(VU_NOTIFY_FLAG notify);

    // The signal-side lock operations. (The handler-side ones of the signal's own
    // handler part are reached as CVUSignalHandler::ExclusiveLock.)
    void ExclusiveLock(CVURecursiveMutex* signalLock);
    void ExclusiveUnlock(CVURecursiveMutex* signalLock);
    void ExclusiveLock(const CVUSignalHandler& handler, CVURecursiveMutex* signalLock);
    void ExclusiveUnlock(const CVUSignalHandler& handler, CVURecursiveMutex* signalLock);

    void RegisterToSignalHandler(CVUSignalHandler& handler);
    void UnregisterFromSignalHandler(CVUSignalHandler& handler);

    // Wakes an emitter waiting on this signal's blocking condition.
    void UnblockAsyncBlock();

    // Hands one queued delivery to a dispatcher (defined with CVUSignal). A blocking
    // delivery waits until the slot has run or the event is gone; it drops the
    // caller's dispatcher reference before waiting.
    template <typename Connection, typename Event>
    void EmitAsync(Connection* connection, VU_CONNECTION_TYPE type, Event* event,
                   CVUSharedPtr<CVUEventDispatcher>& dispatcher);

    // The signal lock without creating it (null for a signal never connected).
    CVURecursiveMutex* TryGetSignalMutex() const { return m_signalMutex.TryGet(); }

protected:
    // The dispatcher a queued delivery goes to: the receiver thread's, else the
    // default one; null when there is none. *pRunsOnCurrentThread tells whether
    // that dispatcher delivers on the calling thread (a blocking delivery there
    // would wait for ever, so it is called directly instead).
    static CVUSharedPtr<CVUEventDispatcher> ResolveDispatcher(const CVUThreadHandle& affinity,
                                                             const CVUThreadHandle& current,
                                                             bool* pRunsOnCurrentThread);
    static void PostEmitEvent(CVUSignalBaseEmitEvent* event,
                              const CVUSharedPtr<CVUEventDispatcher>& dispatcher);
    // Whether an emission on the thread of the given key calls the connection at once
    // without asking for thread handles: always for a direct connection, and for an
    // automatic or blocking one whose handler lives on that thread.
    static bool IsDirectOnThread(const CVUSignalHandlerAbstractConnection& connection, std::uintptr_t threadKey)
    {
        VU_CONNECTION_TYPE type = connection.GetConnectionType();
        if (type == VU_CONNECTION_DIRECT)
        {
            return true;
        }
        if (type != VU_CONNECTION_AUTOMATIC && type != VU_CONNECTION_BLOCKING_QUEUED)
        {
            return false;
        }
        const CVUSignalHandler* handler = connection.GetKnownSignalHandler();
        return handler != nullptr && handler->HasThreadAffinity(threadKey);
    }
    static void LogMissingDispatcher(unsigned int arity, const char* file, const char* function,
                                     unsigned int line);
    // Refuses (with an error line) a connection of this signal to its own emission.
    void LogSelfConnection(const char* file, const char* function, unsigned int line) const;
    static void LogRecursion(const char* file, const char* function, unsigned int line);

    // One emission in progress, linked into the signal for its duration (a stack
    // object of the emitting call). Destroying the signal from inside one of its
    // slots marks every record, so that each emission notices on return from the
    // slot and touches neither the signal nor its owner again.
    struct EmissionRecord
    {
        EmissionRecord* m_pOuter;
        // Written and read only by the thread that holds the signal lock.
        bool m_bSignalDestroyed;
    };
    // Called with the signal lock held.
    void BeginEmission(EmissionRecord& record)
    {
        record.m_pOuter = m_pEmissions;
        record.m_bSignalDestroyed = false;
        m_pEmissions = &record;
        ++m_emissionDepth;
    }
    void EndEmission(EmissionRecord& record)
    {
        m_pEmissions = record.m_pOuter;
        --m_emissionDepth;
    }

    // Deeper nesting than this of one signal's emissions on one thread can only be a
    // chain of signals emitting each other without end.
    enum { VU_MAX_EMISSION_DEPTH = 64 };

    CVULazy<CVURecursiveMutex> m_signalMutex;
    CVULazy<CVUMutex> m_blockingMutex;
    CVULazy<CVUWaitCondition> m_blockingCondition;
    ConnectionList m_connections;
    ConnectionList::iterator m_nextConnection;
    // Nesting depth of emissions of this signal on the thread that holds its lock.
    unsigned int m_emissionDepth;
    // The innermost emission in progress (all of them run on the thread that holds
    // the signal lock), or null.
    EmissionRecord* m_pEmissions;
};

#endif
