#ifndef VUSIGNAL_H
#define VUSIGNAL_H

#include "event/VuEventDispatcher.h"
#include "signal/VuSignalBase.h"
#include "signal/VuSignalEmitEvent.h"
#include "signal/VuSignalEmitEventHandler.h"
#include "signal/VuSignalHandler.h"
#include "signal/VuSignalHandlerAbstractConnection.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

// Typed signals and slots.
//
// A CVUSignal<P1, ..., P4> (unused parameters are void) calls the member functions
// connected to it, in connection order, directly on the emitting thread or as a
// queued event on the receiver thread's dispatcher. A slot takes a leading part of
// the signal's parameter list, exactly as the signal declares it:
//
//     CVUSignal<bool, int> toggled;
//     toggled.Connect(view, &CVUMyView::OnToggled);          // void OnToggled(bool)
//     toggled.Connect(other, &CVUOther::OnAnything, VU_CONNECTION_QUEUED);
//     toggled(true, 3);

namespace VuSignalDetail
{
template <typename... Ts>
struct TypeList
{
};

template <typename T, typename L>
struct Prepend;
template <typename T, typename... Ts>
struct Prepend<T, TypeList<Ts...> >
{
    typedef TypeList<T, Ts...> type;
};

// The leading non-void parameters.
template <typename... Ps>
struct NonVoid
{
    typedef TypeList<> type;
};
template <typename... Rest>
struct NonVoid<void, Rest...>
{
    typedef TypeList<> type;
};
template <typename P, typename... Rest>
struct NonVoid<P, Rest...>
{
    typedef typename Prepend<P, typename NonVoid<Rest...>::type>::type type;
};

// Whether the first list is a leading part of the second, types compared exactly.
template <typename A, typename B>
struct IsPrefix : std::false_type
{
};
template <typename... Ps>
struct IsPrefix<TypeList<>, TypeList<Ps...> > : std::true_type
{
};
template <typename K, typename... Ks, typename... Ps>
struct IsPrefix<TypeList<K, Ks...>, TypeList<K, Ps...> > : IsPrefix<TypeList<Ks...>, TypeList<Ps...> >
{
};

template <std::size_t I, typename... Ps>
using At = typename std::tuple_element<I, std::tuple<Ps...> >::type;

template <typename T>
using Stored = typename std::remove_cv<typename std::remove_reference<T>::type>::type;
}  // namespace VuSignalDetail

template <typename P1 = void, typename P2 = void, typename P3 = void, typename P4 = void,
          typename L = typename VuSignalDetail::NonVoid<P1, P2, P3, P4>::type>
class CVUSignal;

// The connection as seen by an emission of its slot's parameter list: the typed
// call entry and the re-targeting used by queued delivery.
template <typename S1 = void, typename S2 = void, typename S3 = void, typename S4 = void,
          typename L = typename VuSignalDetail::NonVoid<S1, S2, S3, S4>::type>
class CVUSignalHandlerBaseConnection;

template <typename S1, typename S2, typename S3, typename S4, typename... Ss>
class CVUSignalHandlerBaseConnection<S1, S2, S3, S4, VuSignalDetail::TypeList<Ss...> >
    : public CVUSignalHandlerAbstractConnection
{
public:
    explicit CVUSignalHandlerBaseConnection(VU_CONNECTION_TYPE type)
        : CVUSignalHandlerAbstractConnection(sizeof...(Ss), type)
    {
    }
    CVUSignalHandlerBaseConnection(VU_CONNECTION_TYPE type, CVUSignalHandler* handler)
        : CVUSignalHandlerAbstractConnection(sizeof...(Ss), type, handler)
    {
    }

    // Calls the slot.
    virtual void Emit(Ss... args) = 0;
    // Connects the given signal directly to the same handler and slot.
    virtual void Connect(CVUSignal<S1, S2, S3, S4>& signal) = 0;
};

// One slot (a member function of H returning R) of one handler object.
template <typename H, typename R, typename S1 = void, typename S2 = void, typename S3 = void, typename S4 = void,
          typename L = typename VuSignalDetail::NonVoid<S1, S2, S3, S4>::type>
class CVUSignalHandlerConnection;

template <typename H, typename R, typename S1, typename S2, typename S3, typename S4, typename... Ss>
class CVUSignalHandlerConnection<H, R, S1, S2, S3, S4, VuSignalDetail::TypeList<Ss...> >
    : public CVUSignalHandlerBaseConnection<S1, S2, S3, S4>
{
public:
    typedef R (H::*SlotType)(Ss...);

    CVUSignalHandlerConnection(H* handler, SlotType slot, VU_CONNECTION_TYPE type)
        : CVUSignalHandlerBaseConnection<S1, S2, S3, S4>(type, handler), m_pHandler(handler), m_slot(slot)
    {
    }
    virtual ~CVUSignalHandlerConnection() { m_pHandler = nullptr; }

    virtual CVUSignalHandlerAbstractConnection* Clone() const override
    {
        return new CVUSignalHandlerConnection(m_pHandler, m_slot, this->GetConnectionType());
    }
    virtual CVUSignalHandlerAbstractConnection* Clone(CVUSignalHandler* handler) const override
    {
        return new CVUSignalHandlerConnection(static_cast<H*>(handler), m_slot, this->GetConnectionType());
    }
    // The address of the handler's CVUSignalHandler part (null stays null).
    virtual CVUSignalHandler* GetSignalHandler() const override { return m_pHandler; }
    const SlotType& GetSlot() const { return m_slot; }

    // Calls the slot and drops its result; the connection is not touched again
    // afterwards, so a slot may disconnect (delete) its own connection.
    virtual void Emit(Ss... args) override { (m_pHandler->*m_slot)(std::forward<Ss>(args)...); }

    virtual void Connect(CVUSignal<S1, S2, S3, S4>& signal) override
    {
        signal.Connect(*m_pHandler, m_slot, VU_CONNECTION_DIRECT);
    }

private:
    H* m_pHandler;
    SlotType m_slot;
};

// One queued call of one slot: copies of the arguments the slot takes and a private
// signal connected directly to the slot.
template <typename P1 = void, typename P2 = void, typename P3 = void, typename P4 = void,
          typename L = typename VuSignalDetail::NonVoid<P1, P2, P3, P4>::type>
class CVUSignalEmitEvent;

template <typename P1, typename P2, typename P3, typename P4, typename... Ps>
class CVUSignalEmitEvent<P1, P2, P3, P4, VuSignalDetail::TypeList<Ps...> > : public CVUSignalBaseEmitEvent
{
public:
    typedef CVUSignal<P1, P2, P3, P4> SignalType;

    explicit CVUSignalEmitEvent(Ps... args) : m_params(std::forward<Ps>(args)...) {}
    virtual ~CVUSignalEmitEvent() {}

    // Emits the private signal with the stored copies (by-value parameters get a
    // fresh copy, constant references bind to the stored value).
    virtual void Emit() override { EmitStored(std::index_sequence_for<Ps...>()); }

    SignalType& GetPrivateSignal() { return m_privateSignal; }

private:
    template <std::size_t... I>
    void EmitStored(std::index_sequence<I...>)
    {
        m_privateSignal(std::get<I>(m_params)...);
    }

    // Declared first so that the stored arguments are destroyed before it.
    SignalType m_privateSignal;
    std::tuple<VuSignalDetail::Stored<Ps>...> m_params;
};

// The typed signal.
template <typename P1, typename P2, typename P3, typename P4, typename... Ps>
class CVUSignal<P1, P2, P3, P4, VuSignalDetail::TypeList<Ps...> > : public CVUSignalBase
{
public:
    enum { ARITY = sizeof...(Ps) };

    CVUSignal() {}
    // A copy starts unconnected; assignment changes nothing.
    CVUSignal(const CVUSignal& other) : CVUSignalBase(other) {}
    CVUSignal& operator=(const CVUSignal& other)
    {
        CVUSignalBase::operator=(other);
        return *this;
    }
    virtual ~CVUSignal() {}

    using CVUSignalBase::Disconnect;
    using CVUSignalBase::IsConnected;

    // Connects a slot taking the signal's first k parameter types. A pair of handler
    // object and slot is connected at most once: connecting it again changes nothing.
    template <typename H, typename C, typename R, typename... Ks>
    typename std::enable_if<std::is_base_of<C, H>::value &&
                            VuSignalDetail::IsPrefix<VuSignalDetail::TypeList<Ks...>,
                                                     VuSignalDetail::TypeList<Ps...> >::value>::type
    Connect(H& handler, R (C::*slot)(Ks...), VU_CONNECTION_TYPE type = VU_CONNECTION_AUTOMATIC)
    {
        C& target = handler;
        CVUSignalHandler& base = target;
        if (&base == static_cast<CVUSignalHandler*>(this) && IsOwnEmission(slot))
        {
            LogSelfConnection(__FILE__, __PRETTY_FUNCTION__, __LINE__);
            return;
        }
        CVURecursiveMutex* lock = m_signalMutex.Get();
        ExclusiveLock(base, lock);
        if (FindConnection(target, slot) == m_connections.end())
        {
            RegisterToSignalHandler(base);
            m_connections.push_back(new CVUSignalHandlerConnection<C, R, Ks...>(&target, slot, type));
        }
        ExclusiveUnlock(base, lock);
    }

    // The first connection of this handler object and slot, or the list's end.
    // Callers hold the signal lock.
    template <typename H, typename C, typename R, typename... Ks>
    ConnectionList::const_iterator FindConnection(const H& handler, R (C::*slot)(Ks...)) const
    {
        const C& target = handler;
        const CVUSignalHandler* base = &target;
        for (ConnectionList::const_iterator it = m_connections.begin(); it != m_connections.end(); ++it)
        {
            if ((*it)->GetSignalHandler() != base)
            {
                continue;
            }
            // Only a connection of exactly this slot signature can hold this slot.
            const CVUSignalHandlerConnection<C, R, Ks...>* typed =
                dynamic_cast<const CVUSignalHandlerConnection<C, R, Ks...>*>(*it);
            if (typed != nullptr && typed->GetSlot() == slot)
            {
                return it;
            }
        }
        return m_connections.end();
    }

    // Removes the connection of this handler object and slot, if there is one.
    template <typename H, typename C, typename R, typename... Ks>
    typename std::enable_if<std::is_base_of<C, H>::value>::type Disconnect(H& handler, R (C::*slot)(Ks...))
    {
        CVURecursiveMutex* lock = m_signalMutex.TryGet();
        if (lock == nullptr)
        {
            return;
        }
        C& target = handler;
        CVUSignalHandler& base = target;
        ExclusiveLock(base, lock);
        ConnectionList::const_iterator it = FindConnection(target, slot);
        if (it != m_connections.end())
        {
            if (ConnectionList::const_iterator(m_nextConnection) == it)
            {
                ++m_nextConnection;
            }
            CVUSignalHandlerAbstractConnection* connection = *it;
            m_connections.erase(it);
            delete connection;
            if (!HasConnection(base))
            {
                UnregisterFromSignalHandler(base);
            }
        }
        ExclusiveUnlock(base, lock);
    }

    // Emits the signal: visits every connection once, in connection order.
    void operator()(Ps... args)
    {
        CVURecursiveMutex* lock = m_signalMutex.TryGet();
        if (lock == nullptr)
        {
            return;  // never connected
        }
        lock->Lock();
        if (m_emissionDepth >= VU_MAX_EMISSION_DEPTH)
        {
            lock->Unlock();
            LogRecursion(__FILE__, __PRETTY_FUNCTION__, __LINE__);
            return;
        }
        EmissionRecord record;
        BeginEmission(record);
        std::tuple<Ps&...> arguments(args...);
        const std::uintptr_t currentThread = CVUSignalHandler::GetCurrentThreadKey();
        // The cursor belongs to the signal: a nested emission of the same signal on
        // this thread restarts it and leaves it at the end.
        m_nextConnection = m_connections.begin();
        while (m_nextConnection != m_connections.end())
        {
            CVUSignalHandlerAbstractConnection* connection = *m_nextConnection;
            ++m_nextConnection;

            unsigned int count = connection->GetNumParam();
            if (count > ARITY)
            {
                count = ARITY;
            }
            if (IsDirectOnThread(*connection, currentThread))
            {
                CallDirect(count, connection, arguments, std::make_index_sequence<ARITY + 1>());
            }
            else
            {
                Deliver(count, connection, arguments);
            }
            if (record.m_bSignalDestroyed)
            {
                // A slot destroyed the signal (with its owner, as a rule): its
                // destructor released this emission's hold of the lock.
                return;
            }
        }
        EndEmission(record);
        lock->Unlock();
    }

    // The same as operator(); another signal can name it as its slot.
    void Emit(Ps... args) { (*this)(std::forward<Ps>(args)...); }

private:
    template <typename C, typename R, typename... Ks>
    static bool IsOwnEmission(R (C::*slot)(Ks...))
    {
        if constexpr (std::is_same<C, CVUSignal>::value && std::is_same<R, void>::value &&
                      sizeof...(Ks) == sizeof...(Ps))
        {
            return slot == &CVUSignal::Emit || slot == &CVUSignal::operator();
        }
        else
        {
            (void)slot;
            return false;
        }
    }

    // Delivery decided with the thread handles: the queued connections, and the
    // automatic and blocking ones whose receiver is not known to live on this thread.
    // Kept out of line so that the walk over direct connections stays small.
    [[gnu::noinline]] void Deliver(unsigned int count, CVUSignalHandlerAbstractConnection* connection,
                                   std::tuple<Ps&...>& arguments)
    {
        VU_CONNECTION_TYPE type = connection->GetConnectionType();
        CVUThreadHandle current = CVUThread::GetCurrentThreadId();
        CVUThreadHandle affinity = connection->GetThreadAffinity(current);
        bool direct = type == VU_CONNECTION_DIRECT ||
                      ((type == VU_CONNECTION_AUTOMATIC || type == VU_CONNECTION_BLOCKING_QUEUED) &&
                       current == affinity);
        if (direct)
        {
            CallDirect(count, connection, arguments, std::make_index_sequence<ARITY + 1>());
        }
        else if (!CallQueued(count, connection, type, current, affinity, arguments,
                             std::make_index_sequence<ARITY + 1>()))
        {
            LogMissingDispatcher(ARITY, __FILE__, __PRETTY_FUNCTION__, __LINE__);
        }
    }

    template <std::size_t... I>
    static void CallDirectWith(CVUSignalHandlerAbstractConnection* connection, std::tuple<Ps&...>& arguments,
                               std::index_sequence<I...>)
    {
        typedef CVUSignalHandlerBaseConnection<VuSignalDetail::At<I, Ps...>...> Connection;
        static_cast<Connection*>(connection)->Emit(std::get<I>(arguments)...);
    }

    template <std::size_t... K>
    static void CallDirect(unsigned int count, CVUSignalHandlerAbstractConnection* connection,
                           std::tuple<Ps&...>& arguments, std::index_sequence<K...>)
    {
        (void)((count == K ? (CallDirectWith(connection, arguments, std::make_index_sequence<K>()), true) : false) ||
               ...);
    }

    template <std::size_t... I>
    bool QueueWith(CVUSignalHandlerAbstractConnection* connection, VU_CONNECTION_TYPE type,
                   const CVUThreadHandle& current, const CVUThreadHandle& affinity, std::tuple<Ps&...>& arguments,
                   std::index_sequence<I...> sequence)
    {
        bool runsOnCurrentThread = false;
        CVUSharedPtr<CVUEventDispatcher> dispatcher = ResolveDispatcher(affinity, current, &runsOnCurrentThread);
        if (!dispatcher)
        {
            return false;
        }
        if (type == VU_CONNECTION_BLOCKING_QUEUED && runsOnCurrentThread)
        {
            // Nothing else would ever run that dispatcher while this thread waits.
            CallDirectWith(connection, arguments, sequence);
            return true;
        }
        typedef CVUSignalHandlerBaseConnection<VuSignalDetail::At<I, Ps...>...> Connection;
        typedef CVUSignalEmitEvent<VuSignalDetail::At<I, Ps...>...> Event;
        EmitAsync(static_cast<Connection*>(connection), type, new Event(std::get<I>(arguments)...), dispatcher);
        return true;
    }

    template <std::size_t... K>
    bool CallQueued(unsigned int count, CVUSignalHandlerAbstractConnection* connection, VU_CONNECTION_TYPE type,
                    const CVUThreadHandle& current, const CVUThreadHandle& affinity, std::tuple<Ps&...>& arguments,
                    std::index_sequence<K...>)
    {
        bool queued = false;
        (void)((count == K ? (queued = QueueWith(connection, type, current, affinity, arguments,
                                                 std::make_index_sequence<K>()),
                              true)
                           : false) ||
               ...);
        return queued;
    }
};

template <typename Connection, typename Event>
void CVUSignalBase::EmitAsync(Connection* connection, VU_CONNECTION_TYPE type, Event* event,
                              CVUSharedPtr<CVUEventDispatcher>& dispatcher)
{
    // The delivery carries its own direct connection to the slot: disconnecting
    // this signal's connection later does not cancel it, destroying the handler does.
    connection->Connect(event->GetPrivateSignal());
    if (type == VU_CONNECTION_BLOCKING_QUEUED)
    {
        CVUSharedPtr<CVUSignalBlockingCompletion> completion(new CVUSignalBlockingCompletion());
        event->SetBlockingCompletion(completion);
        PostEmitEvent(event, dispatcher);
        // Holding no reference while waiting: a dispatcher destroyed meanwhile
        // deletes the event, which releases this emitter.
        dispatcher.Reset();
        completion->Wait();
    }
    else
    {
        PostEmitEvent(event, dispatcher);
    }
}

#endif
