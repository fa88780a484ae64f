#ifndef VUEVENTDISPATCHER_H
#define VUEVENTDISPATCHER_H

#include "event/VuEvent.h"
#include "event/VuEventFilter.h"
#include "event/VuEventHandler.h"
#include "event/VuPriorityQueue.h"
#include "logging/VuLog.h"
#include "signal/VuMemberList.h"
#include "signal/VuSignalHandler.h"
#include "smartptr/VuEnableSharedFromThis.h"
#include "smartptr/VuLazy.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuMutex.h"
#include "thread/VuReadWriteMutex.h"
#include "thread/VuThread.h"
#include "thread/VuWaitCondition.h"

#include <unordered_map>
#include <utility>
#include <vector>

class CVUEventDispatcher;
class CVUSignalEmitEventHandler;
class CVUDeferredDeletionEventHandler;
class CVUTaskEventHandler;

// Signed posting priority; larger is delivered first. Ordinary posts use 0.
typedef VU_INT32 VU_EVENT_PRIORITY;

// Observer of a dispatcher's loop and deliveries. The filter of an
// On...FilteredBy... call is the one that consumed the event, or null when
// that filter destroyed itself in the call that consumed it (its address is
// then no object's). A handler's filters are not reported when a filter
// destroyed the handler.
class IVUEventDispatcherListener
{
public:
    virtual ~IVUEventDispatcherListener() {}

    virtual void OnEventLoopStarted(const CVUSharedPtr<CVUEventDispatcher>& dispatcher) = 0;
    virtual void OnEventLoopExited(const CVUSharedPtr<CVUEventDispatcher>& dispatcher) = 0;
    virtual void OnEventDispatchStarted(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) = 0;
    virtual void OnEventDispatchEnded(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) = 0;
    virtual void OnEventPreFilteredByDispatcher(const CVUSharedPtr<CVUEventDispatcher>& dispatcher,
                                                CVUEvent* event, CVUEventFilter* filter) = 0;
    virtual void OnEventPreFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                             CVUEventFilter* filter, CVUEventHandler* handler) = 0;
    virtual void OnEventHandled(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                CVUEventHandler* handler) = 0;
    virtual void OnEventPostFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                              CVUEventFilter* filter, CVUEventHandler* handler) = 0;
    virtual void OnEventPostFilteredByDispatcher(const CVUSharedPtr<CVUEventDispatcher>& dispatcher,
                                                 CVUEvent* event, CVUEventFilter* filter) = 0;
};

// Per-thread prioritised event queue. Any thread may post; delivery happens on the
// thread that drains the queue (ProcessAllEvents once per frame, or the blocking
// loop of Start). A static registry maps threads to their dispatchers and holds the
// default (user-interface) and draw dispatchers. Always owned by a CVUSharedPtr.
class CVUEventDispatcher : public CVUSignalHandler, public CVUEnableSharedFromThis<CVUEventDispatcher>
{
public:
    typedef std::pair<CVUEvent*, CVUSharedPtr<CVUEventHandlerProxy> > QueueItem;
    typedef CVUPriorityQueue<QueueItem> Queue;
    // Selects queued entries by their event, handler (null for a handler-less post) and priority.
    typedef bool (*EventPredicate)(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                   CVUEventHandler* handler, VU_EVENT_PRIORITY priority);
    typedef EventPredicate DiscardPredicate;

    // Finds the entry that holds one event object, whatever its priority.
    class EventFinder
    {
    public:
        explicit EventFinder(const CVUEvent* event) : m_pEvent(event) {}
        bool operator()(const QueueItem& item, VU_PRIORITY_QUEUE_PRIORITY) const { return item.first == m_pEvent; }

    private:
        const CVUEvent* m_pEvent;
    };

    CVUEventDispatcher();
    virtual ~CVUEventDispatcher();

    // Queues the event (the dispatcher owns it from then on); false only for null.
    bool PostEvent(CVUEvent* event, VU_EVENT_PRIORITY priority = 0, bool front = false);
    bool PostEvent(CVUEvent* event, CVUEventHandler* handler, VU_EVENT_PRIORITY priority = 0, bool front = false);
    // Replaces every queued event of the same kind by this one.
    bool PostUniqueEvent(CVUEvent* event, VU_EVENT_PRIORITY priority = 0);
    bool PostUniqueEvent(CVUEvent* event, CVUEventHandler* handler, VU_EVENT_PRIORITY priority = 0);
    // Delivers at once on the calling thread, then deletes the event.
    bool SendEvent(CVUEvent* event);
    bool SendEvent(CVUEvent* event, CVUEventHandler* handler);

    // Delivers every event queued at the call; true when any delivery returned true.
    bool ProcessAllEvents();
    // The same within a budget in microseconds (at least one event is delivered).
    bool ProcessAllEvents(unsigned long long budgetMicroseconds);
    bool ProcessOneEvent();
    // Delivers, in queue order, the queued events that the predicate selects
    // (it runs under the queue lock); the others stay queued in their order.
    // Events posted meanwhile wait for the next call. True when any delivery
    // returned true.
    bool ProcessEventsIf(EventPredicate predicate);
    bool Shutdown();

    // Runs the blocking loop on the calling thread until Exit.
    bool Start();
    // Ends the blocking loop; wait: until it has ended; drain: let it empty the queue first.
    bool Exit(bool wait, bool drain);
    void WaitUntilEventQueueRunning();
    bool IsRunning() const;

    int GetEventCount() const;
    void DiscardPosts(CVUEventHandler* handler);
    void DiscardAllPosts();
    void DiscardPostsIf(DiscardPredicate predicate);

    // A handler, filter or listener may register or unregister any of them from
    // inside its own call; each walk over a list follows the rule of
    // CVUMemberList. It may also release every other reference of the
    // dispatcher: the call that delivers (SendEvent, ProcessAllEvents, ...)
    // keeps one until it returns.
    bool RegisterEventHandler(CVUEventHandler* handler);
    bool UnregisterEventHandler(CVUEventHandler* handler);
    bool RegisterEventFilter(CVUEventFilter* filter);
    bool UnregisterEventFilter(CVUEventFilter* filter);
    bool RegisterEventDispatcherListener(IVUEventDispatcherListener* listener);
    bool UnregisterEventDispatcherListener(IVUEventDispatcherListener* listener);

    CVUSignalEmitEventHandler* GetSignalEmitEventHandler() const { return m_pSignalEmitEventHandler; }
    CVUDeferredDeletionEventHandler* GetDeferredDeletionEventHandler() const
    {
        return m_pDeferredDeletionEventHandler;
    }
    // Runs task events (never registered in the handler list).
    CVUTaskEventHandler* GetTaskEventHandler() const { return m_pTaskEventHandler; }

    void NotifyEventPreFilteredByHandler(CVUEvent* event, CVUEventFilter* filter, CVUEventHandler* handler);
    void NotifyEventPostFilteredByHandler(CVUEvent* event, CVUEventFilter* filter, CVUEventHandler* handler);

    // True while this dispatcher is delivering an event on the calling thread.
    bool IsDeliveringOnCurrentThread() const;

    // The registry.
    static void SetDispatcher(const CVUThreadHandle& thread, const CVUSharedPtr<CVUEventDispatcher>& dispatcher);
    static void RemoveDispatcher(const CVUThreadHandle& thread);
    static CVUSharedPtr<CVUEventDispatcher> GetDispatcher(const CVUThreadHandle& thread);
    static void SetDefaultDispatcher(const CVUSharedPtr<CVUEventDispatcher>& dispatcher);
    static void RemoveDefaultDispatcher();
    static CVUSharedPtr<CVUEventDispatcher> GetDefaultDispatcher();
    static CVUThreadHandle GetDefaultDispatcherThreadAffinity();
    static void SetDrawDispatcher(const CVUSharedPtr<CVUEventDispatcher>& dispatcher);
    static void RemoveDrawDispatcher();
    static CVUSharedPtr<CVUEventDispatcher> GetDrawDispatcher();

private:
    CVUEventDispatcher(const CVUEventDispatcher&);
    CVUEventDispatcher& operator=(const CVUEventDispatcher&);

    bool Post(CVUEvent* event, CVUEventHandler* handler, VU_EVENT_PRIORITY priority, bool front, bool unique,
              const char* function, unsigned int line);
    void WakeLoopForPost();
    // The calls of a delivery hand on the reference of the dispatcher, `self`,
    // that the call which delivers (SendEvent, ProcessAllEvents...) holds until
    // it returns.
    bool DeliverAndDelete(const QueueItem& item, const CVUSharedPtr<CVUEventDispatcher>& self);
    bool DispatchEvent(CVUEvent* event, const CVUSharedPtr<CVUEventHandlerProxy>& proxy,
                       const CVUSharedPtr<CVUEventDispatcher>& self);
    bool ProcessEvent(CVUEvent* event, const CVUSharedPtr<CVUEventHandlerProxy>& proxy,
                      const CVUSharedPtr<CVUEventDispatcher>& self);
    bool PreFilter(CVUEvent* event, CVUEventHandler* handler, const CVUSharedPtr<CVUEventDispatcher>& self);
    bool PostFilter(CVUEvent* event, CVUEventHandler* handler, const CVUSharedPtr<CVUEventDispatcher>& self);
    // The dispatcher's filters before (pre) or after (post) the handler, under
    // their lock.
    template <bool post>
    bool WalkFilters(CVUMutex& mutex, CVUEvent* event, CVUEventHandler* handler,
                     const CVUSharedPtr<CVUEventDispatcher>& self);

    void NotifyEventLoopStarted(const CVUSharedPtr<CVUEventDispatcher>& self);
    void NotifyEventLoopExited(const CVUSharedPtr<CVUEventDispatcher>& self);
    void NotifyEventDispatchStarted(CVUEvent* event, const CVUSharedPtr<CVUEventDispatcher>& self);
    void NotifyEventDispatchEnded(CVUEvent* event, const CVUSharedPtr<CVUEventDispatcher>& self);
    void NotifyEventHandled(CVUEvent* event, CVUEventHandler* handler, const CVUSharedPtr<CVUEventDispatcher>& self);
    void NotifyEventPreFilteredByDispatcher(CVUEvent* event, CVUEventFilter* filter,
                                            const CVUSharedPtr<CVUEventDispatcher>& self);
    void NotifyEventPostFilteredByDispatcher(CVUEvent* event, CVUEventFilter* filter,
                                             const CVUSharedPtr<CVUEventDispatcher>& self);

    static void DeleteQueuedEvent(CVUEvent* event);
    // Keeps m_queuedTypes in step with m_queue (queue lock held).
    void CountQueued(const CVUEvent* event);
    void UncountQueued(const CVUEvent* event);
    // Moves the queued entries that the predicate selects into taken, in
    // queue order (takes the queue lock).
    void TakeQueuedIf(EventPredicate predicate, Queue* taken);
    QueueItem DequeueCounted();
    void ClearQueuedCounts() { m_queuedTypes.clear(); }

    bool m_bRunning;
    CVUSignalEmitEventHandler* m_pSignalEmitEventHandler;
    CVUDeferredDeletionEventHandler* m_pDeferredDeletionEventHandler;
    CVUTaskEventHandler* m_pTaskEventHandler;
    typedef CVUMemberList<CVUSharedPtr<CVUEventHandlerProxy> > HandlerList;
    typedef CVUMemberList<CVUSharedPtr<CVUEventFilterProxy> > FilterList;
    typedef CVUMemberList<IVUEventDispatcherListener*> ListenerList;
    HandlerList m_handlers;
    FilterList m_filters;
    ListenerList m_listeners;
    Queue m_queue;
    // Number of events of each type in m_queue, so that a unique post walks the
    // queue only when an event of its type is there (queue lock).
    std::unordered_map<VU_INT32, int> m_queuedTypes;
    // Held around the calls into the lists' members and around every change
    // of the lists; recursive, so that a handler, filter or listener may
    // register or unregister from its call.
    CVULazy<CVURecursiveMutex> m_handlerMutex;
    CVULazy<CVURecursiveMutex> m_filterMutex;
    CVULazy<CVURecursiveMutex> m_listenerMutex;
    mutable CVUMutex m_queueMutex;
    CVUWaitCondition m_waitCondition;
    // Counts the ends of the blocking loop, so that Exit and the destructor can tell
    // the loop's final wake-up from any other wake-up.
    unsigned int m_loopEndCount;
    // Number of Exit calls draining the queue: posts then wake every waiter, so the
    // loop is never the one that misses the wake-up.
    unsigned int m_drainCount;
    CVUThreadHandle m_loopThread;
};

// Deferred deletion: the object is deleted when the dispatcher of the calling
// thread (else the default dispatcher) delivers the event, after everything queued
// ahead of it at priority 0. With no dispatcher at all it is deleted at once.
template <typename T>
void VuDeleteLater(T* object);

#include "event/VuDeferredDeletionEvent.h"

template <typename T>
void VuDeleteLater(T* object)
{
    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDispatcher(CVUThread::GetCurrentThreadId());
    if (!dispatcher)
    {
        dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
    }
    if (!dispatcher)
    {
        VU_LOG("VuDeleteLater", VU_LOG_SEVERITY_ERROR, "MISSING EVENT DISPATCHER");
        delete object;
        return;
    }
    dispatcher->PostEvent(new CVUDeferredDeletionEvent<T>(object),
                          dispatcher->GetDeferredDeletionEventHandler(), 0, false);
}

#endif
