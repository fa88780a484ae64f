/*
 * Queues events by priority, delivers them through filters and handlers, and registers dispatchers
 * by thread, plus a default and a draw one. A post hands the event over to m_queue under
 * m_queueMutex; the loop in Start or a Process call takes it out, delivers it with that lock
 * released and deletes it. The first filter or handler to return true ends the delivery.
 * m_queuedTypes counts the queued events by type and has to follow each change of the queue.
 * Deliveries take a reference through SharedFromThis, so a dispatcher has to be owned by a
 * CVUSharedPtr.
 */
#include "event/VuEventDispatcher.h"

#include <algorithm>

#include "event/VuDeferredDeletionEvent.h"
#include "event/VuEventFilterCall.h"
#include "logging/VuLog.h"
#include "signal/VuSignalEmitEventHandler.h"
#include "thread/VuTaskEvent.h"
#include "utility/VuStdLib.h"

#include <cstdlib>

namespace
{
const char* const CANNOT_POST_TWICE =
    "Assertion failed: Cannot post same event twice.  Please instantiate a new CVUEvent.";

// The registry of dispatchers. Built on first use, so that it is ready for any
// static initialiser, and never destroyed, so that dispatchers still registered at
// exit are not torn down behind the back of threads that may still post.
struct VuDispatcherRegistry
{
    // Guards the fields below: lookups share it, changes take it exclusively.
    CVUReadWriteMutex s_dispatcherMapMutex;
    // Holds at most one entry per thread, since SetDispatcher replaces the entry it finds. Lookups
    // walk it from the start.
    std::vector<std::pair<CVUThreadHandle, CVUSharedPtr<CVUEventDispatcher> > > s_dispatcherMap;
    CVUSharedPtr<CVUEventDispatcher> s_dispatcherDefault;
    // The thread for which the default dispatcher was last registered; RemoveDispatcher resets it
    // along with that entry.
    CVUThreadHandle s_dispatcherDefaultThreadAffinity;
    CVUSharedPtr<CVUEventDispatcher> s_dispatcherDraw;
};

VuDispatcherRegistry& Registry()
{
    static VuDispatcherRegistry* registry = new VuDispatcherRegistry();
    return *registry;
}

// The dispatchers delivering on this thread, innermost first.
struct VuDeliveryFrame
{
    const CVUEventDispatcher* pDispatcher;
    VuDeliveryFrame* pPrevious;
};
// The head of a list linked through stack frames, one list per thread, so it needs no lock.
thread_local VuDeliveryFrame* t_pDelivery = nullptr;

// Puts a frame on the list for as long as a delivery lasts. Scopes have to end in the reverse
// order of their start, which holds for local objects, and the destructor restores the outer frame
// on early returns too.
class VuDeliveryScope
{
public:
    explicit VuDeliveryScope(const CVUEventDispatcher* dispatcher)
    {
        m_frame.pDispatcher = dispatcher;
        m_frame.pPrevious = t_pDelivery;
        t_pDelivery = &m_frame;
    }
    ~VuDeliveryScope() { t_pDelivery = m_frame.pPrevious; }

private:
    VuDeliveryFrame m_frame;
};

// Callers release m_queueMutex first, because an event's destructor may run foreign code that
// comes back to the dispatcher.
void DeleteEvents(std::vector<CVUEvent*>& events)
{
    for (size_t i = 0; i < events.size(); ++i)
    {
        delete events[i];
    }
    events.clear();
}

}  // namespace

CVUEventDispatcher::CVUEventDispatcher()
    : m_bRunning(false),
      m_pSignalEmitEventHandler(new CVUSignalEmitEventHandler()),
      m_pDeferredDeletionEventHandler(new CVUDeferredDeletionEventHandler()),
      m_pTaskEventHandler(new CVUTaskEventHandler()),
      m_queueMutex((CVUMutex::VU_MUTEX_MODE)0),
      m_loopEndCount(0),
      m_drainCount(0)
{
}

CVUEventDispatcher::~CVUEventDispatcher()
{
    std::vector<CVUEvent*> leftovers;
    m_queueMutex.Lock();
    if (m_bRunning)
    {
        unsigned int loopEnd = m_loopEndCount;
        m_bRunning = false;
        m_waitCondition.WakeAll();
        if (!(m_loopThread == CVUThread::GetCurrentThreadId()))
        {
            while (m_loopEndCount == loopEnd)
            {
                m_waitCondition.Wait(m_queueMutex);
            }
        }
    }
    while (!m_queue.IsEmpty())
    {
        // Collected under the lock and deleted after it is released.
        leftovers.push_back(m_queue.Dequeue().first);
    }
    ClearQueuedCounts();
    m_queueMutex.Unlock();
    // Queued deferred deletions go without deleting their objects; queued blocking
    // emissions release their emitters.
    DeleteEvents(leftovers);
    // The task handler goes first.
    delete m_pTaskEventHandler;
    m_pTaskEventHandler = nullptr;
    delete m_pDeferredDeletionEventHandler;
    m_pDeferredDeletionEventHandler = nullptr;
    delete m_pSignalEmitEventHandler;
    m_pSignalEmitEventHandler = nullptr;
}

bool CVUEventDispatcher::PostEvent(CVUEvent* event, VU_EVENT_PRIORITY priority, bool front)
{
    // The function name and line are handed down so that the fatal log of a double post names this
    // entry point and not the shared Post.
    return Post(event, nullptr, priority, front, false, __PRETTY_FUNCTION__, __LINE__);
}

bool CVUEventDispatcher::PostEvent(CVUEvent* event, CVUEventHandler* handler, VU_EVENT_PRIORITY priority, bool front)
{
    return Post(event, handler, priority, front, false, __PRETTY_FUNCTION__, __LINE__);
}

// Replaces the queued events of the same type, whatever their handler or priority, and puts the
// new one at the back of its own priority.
bool CVUEventDispatcher::PostUniqueEvent(CVUEvent* event, VU_EVENT_PRIORITY priority)
{
    return Post(event, nullptr, priority, false, true, __PRETTY_FUNCTION__, __LINE__);
}

bool CVUEventDispatcher::PostUniqueEvent(CVUEvent* event, CVUEventHandler* handler, VU_EVENT_PRIORITY priority)
{
    return Post(event, handler, priority, false, true, __PRETTY_FUNCTION__, __LINE__);
}

// Takes ownership of the event on success, so the caller must not delete it. False is returned for
// a null event and for nothing else.
bool CVUEventDispatcher::Post(CVUEvent* event, CVUEventHandler* handler, VU_EVENT_PRIORITY priority, bool front,
                              bool unique, const char* function, unsigned int line)
{
    if (event == nullptr)
    {
        return false;
    }
    CVUSharedPtr<CVUEventHandlerProxy> proxy;
    if (handler != nullptr)
    {
        // The queue entry refers to the handler through its proxy, which is also what DiscardPosts
        // compares to find the entries of one handler.
        proxy = handler->GetEventHandlerProxy();
    }
    std::vector<CVUEvent*> replaced;
    m_queueMutex.Lock();
    // Every queued event carries a flag, so the duplicate check costs nothing
    // however long the queue is. It also refuses an event still waiting in a queue
    // that ProcessAllEvents has taken out, which would otherwise be deleted twice.
    if (event->m_bQueued)
    {
        VuLog(__FILE__, function, line,
              unique ? "CVUEventDispatcher::PostUniqueEvent" : "CVUEventDispatcher::PostEvent", CANNOT_POST_TWICE,
              VU_LOG_SEVERITY_FATAL);
        abort();
    }
    if (unique)
    {
        // Only when the queue holds events of this type, and only until all of
        // them are found: walked from the back, where the last post of the type
        // usually waits.
        std::unordered_map<VU_INT32, int>::iterator counted = m_queuedTypes.find(event->GetType());
        int left = counted != m_queuedTypes.end() ? counted->second : 0;
        // With three events of the type among a thousand, the walk ends as soon as the third is
        // found; with none it does not start.
        for (Queue::Iterator it = m_queue.End(); left > 0 && it != m_queue.Begin();)
        {
            --it;
            if (it->second.first->GetType() == event->GetType())
            {
                replaced.push_back(it->second.first);
                // Remove returns the entry behind the removed one, so the step back at the head of
                // the loop goes on with the entry before it.
                it = m_queue.Remove(it);
                --left;
            }
        }
        // Dropped before the new event is counted, so that CountQueued starts the type again at 1.
        if (counted != m_queuedTypes.end())
        {
            m_queuedTypes.erase(counted);
        }
        // Deleted in queue order, as found from the front.
        std::reverse(replaced.begin(), replaced.end());
    }
    event->m_bQueued = true;
    CountQueued(event);
    if (front && !unique)
    {
        m_queue.Push(QueueItem(event, proxy), priority);
    }
    else
    {
        m_queue.Enqueue(QueueItem(event, proxy), priority);
    }
    // The wake is sent under the lock. The loop tests the queue and begins to wait under the same
    // lock, so a post cannot fall between the two unnoticed.
    WakeLoopForPost();
    m_queueMutex.Unlock();
    DeleteEvents(replaced);
    return true;
}

// Needs m_queueMutex. The type of an event must not change while it is queued, or UncountQueued
// would lower the count of another type.
void CVUEventDispatcher::CountQueued(const CVUEvent* event)
{
    ++m_queuedTypes[event->GetType()];
}

void CVUEventDispatcher::UncountQueued(const CVUEvent* event)
{
    std::unordered_map<VU_INT32, int>::iterator counted = m_queuedTypes.find(event->GetType());
    // A count that reaches zero is erased, so the map holds just the types now queued and does not
    // grow with those seen before.
    if (counted != m_queuedTypes.end() && --counted->second <= 0)
    {
        m_queuedTypes.erase(counted);
    }
}

// Needs m_queueMutex and a queue that is not empty.
CVUEventDispatcher::QueueItem CVUEventDispatcher::DequeueCounted()
{
    QueueItem item = m_queue.Dequeue();
    UncountQueued(item.first);
    return item;
}

void CVUEventDispatcher::WakeLoopForPost()
{
    if (!m_bRunning)
    {
        return;
    }
    // While an Exit drains the queue it waits on the same condition: wake everyone
    // so that the loop itself cannot miss the post.
    if (m_drainCount > 0)
    {
        m_waitCondition.WakeAll();
    }
    else
    {
        m_waitCondition.WakeOne();
    }
}

bool CVUEventDispatcher::SendEvent(CVUEvent* event)
{
    return SendEvent(event, nullptr);
}

// Delivers at once on the calling thread, past the queue and its priorities. The event is deleted
// whether or not anyone took it, so the caller must not use it afterwards. The result tells
// whether a filter or a handler returned true.
bool CVUEventDispatcher::SendEvent(CVUEvent* event, CVUEventHandler* handler)
{
    if (event == nullptr)
    {
        return false;
    }
    CVUSharedPtr<CVUEventHandlerProxy> proxy;
    if (handler != nullptr)
    {
        proxy = handler->GetEventHandlerProxy();
    }
    // A call from the delivery may release every other reference of the
    // dispatcher: this one keeps it until the call returns.
    CVUSharedPtr<CVUEventDispatcher> self = SharedFromThis();
    bool result = DispatchEvent(event, proxy, self);
    delete event;
    return result;
}

// Must be called without m_queueMutex, because handlers may post to this dispatcher or run for a
// long time.
bool CVUEventDispatcher::DeliverAndDelete(const QueueItem& item, const CVUSharedPtr<CVUEventDispatcher>& self)
{
    CVUEvent* event = item.first;
    event->m_bQueued = false;
    bool result = DispatchEvent(event, item.second, self);
    delete event;
    return result;
}

bool CVUEventDispatcher::ProcessAllEvents()
{
    Queue pending;
    m_queueMutex.Lock();
    // The whole queue is taken in one step. Events posted by the handlers below land in the
    // emptied m_queue and wait for the next call, so a handler that posts each time it runs cannot
    // keep this loop going. Events taken out are no longer counted by GetEventCount nor reached by
    // DiscardPosts.
    m_queue.Swap(pending);
    ClearQueuedCounts();
    m_queueMutex.Unlock();

    bool any = false;
    if (pending.IsEmpty())
    {
        return any;
    }
    // As in SendEvent, for every delivery of the call.
    CVUSharedPtr<CVUEventDispatcher> self = SharedFromThis();
    while (!pending.IsEmpty())
    {
        QueueItem item = pending.Dequeue();
        if (DeliverAndDelete(item, self))
        {
            any = true;
        }
    }
    return any;
}

bool CVUEventDispatcher::ProcessAllEvents(unsigned long long budgetMicroseconds)
{
    Queue pending;
    m_queueMutex.Lock();
    m_queue.Swap(pending);
    ClearQueuedCounts();
    m_queueMutex.Unlock();

    bool any = false;
    if (!pending.IsEmpty())
    {
        // As in SendEvent, until the rest is queued again.
        CVUSharedPtr<CVUEventDispatcher> self = SharedFromThis();
        unsigned long long start = VuGetTimeuS();
        unsigned long long elapsed = 0;
        // The time is checked between events, so at least one is delivered even with a budget of
        // 0, and a slow handler can overrun it. With a budget of 1000 and events of 400 each,
        // elapsed reads 0, 400 and 800 before the three deliveries, and 1200 ends the loop.
        while (!pending.IsEmpty() && elapsed <= budgetMicroseconds)
        {
            QueueItem item = pending.Dequeue();
            if (DeliverAndDelete(item, self))
            {
                any = true;
            }
            elapsed = VuGetTimeuS() - start;
        }
        // What is left goes back behind the events of its priority posted meanwhile.
        m_queueMutex.Lock();
        // The swap cleared the counts, so the events going back have to be counted again, under
        // the same lock as the merge.
        for (Queue::ConstIterator it = pending.Begin(); it != pending.End(); ++it)
        {
            CountQueued(it->second.first);
        }
        m_queue.Merge(pending);
        m_queueMutex.Unlock();
    }
    return any;
}

bool CVUEventDispatcher::ProcessOneEvent()
{
    m_queueMutex.Lock();
    if (m_queue.IsEmpty())
    {
        m_queueMutex.Unlock();
        return false;
    }
    // The test for an empty queue and the removal share one lock, so no other thread can take the
    // last event in between.
    QueueItem item = DequeueCounted();
    m_queueMutex.Unlock();
    // As in SendEvent.
    CVUSharedPtr<CVUEventDispatcher> self = SharedFromThis();
    return DeliverAndDelete(item, self);
}

bool CVUEventDispatcher::ProcessEventsIf(EventPredicate predicate)
{
    if (predicate == nullptr)
    {
        return false;
    }
    // The matching events are taken out before the first delivery, so an event posted by a handler
    // is not picked up by this call even if it matches. They keep their priorities and their
    // order.
    Queue selected;
    TakeQueuedIf(predicate, &selected);
    bool any = false;
    if (selected.IsEmpty())
    {
        return any;
    }
    // As in SendEvent, for every delivery of the call.
    CVUSharedPtr<CVUEventDispatcher> self = SharedFromThis();
    while (!selected.IsEmpty())
    {
        if (DeliverAndDelete(selected.Dequeue(), self))
        {
            any = true;
        }
    }
    return any;
}

// Makes a single pass: events posted by the last handlers stay in the queue.
bool CVUEventDispatcher::Shutdown()
{
    return ProcessAllEvents();
}

// Runs the loop on the calling thread and blocks until Exit clears m_bRunning. It returns false at
// once when a loop is already running.
bool CVUEventDispatcher::Start()
{
    // The caller keeps its own reference until Start returns; this one keeps the
    // dispatcher alive across the registry changes below.
    CVUSharedPtr<CVUEventDispatcher> self = SharedFromThis();
    CVUThreadHandle current = CVUThread::GetCurrentThreadId();

    m_queueMutex.Lock();
    if (m_bRunning)
    {
        VU_LOG("CVUEventDispatcher::Start", VU_LOG_SEVERITY_WARNING, "Event dispatcher already running");
        m_queueMutex.Unlock();
        return false;
    }
    m_bRunning = true;
    m_loopThread = current;
    // Releases threads blocked in WaitUntilEventQueueRunning.
    m_waitCondition.WakeAll();
    // Registered before the first delivery, so that handlers can find this dispatcher through
    // GetDispatcher with their own thread.
    SetDispatcher(current, self);
    NotifyEventLoopStarted(self);

    while (m_bRunning)
    {
        while (m_bRunning && !m_queue.IsEmpty())
        {
            QueueItem item = DequeueCounted();
            // Released during the delivery, so that handlers and other threads can post meanwhile.
            m_queueMutex.Unlock();
            DeliverAndDelete(item, self);
            // Drops the handler's proxy before the lock is taken again, so that a last release
            // does not run under it.
            item = QueueItem();
            m_queueMutex.Lock();
        }
        if (m_drainCount > 0 && m_queue.IsEmpty())
        {
            m_waitCondition.WakeAll();  // a draining Exit can go on at once
        }
        // Tested again because the event just delivered may have called Exit. Its wake has already
        // been sent, so waiting now could last until the next post.
        if (m_bRunning)
        {
            // A wake may be meant for another waiter on the same condition, so both loop
            // conditions are tested again after it.
            m_waitCondition.Wait(m_queueMutex);
        }
    }

    NotifyEventLoopExited(self);
    RemoveDispatcher(current);
    m_loopThread = CVUThreadHandle();
    // Counted after the dispatcher has left the registry, so a thread waiting in Exit does not
    // return while this thread is still registered. A counter shows the end of this run even if
    // another Start sets m_bRunning again before the waiter looks.
    ++m_loopEndCount;
    m_waitCondition.WakeAll();
    m_queueMutex.Unlock();
    return true;
}

// Asks the loop to end, optionally after the queue has emptied and optionally waiting until it has
// left. Without drain, events still queued stay there. Called from the loop's own thread, it skips
// both waits and the loop ends after the current delivery.
bool CVUEventDispatcher::Exit(bool wait, bool drain)
{
    m_queueMutex.Lock();
    if (!m_bRunning)
    {
        m_queueMutex.Unlock();
        return true;
    }
    // Identifies the run that this call is to end.
    const unsigned int loopEnd = m_loopEndCount;
    // The loop cannot be waited for from inside itself.
    const bool onLoopThread = m_loopThread == CVUThread::GetCurrentThreadId();
    if (drain && !onLoopThread)
    {
        ++m_drainCount;
        while (m_bRunning && !m_queue.IsEmpty())
        {
            // The timeout makes the queue be tested again even if no wake arrives. An empty queue
            // means that the last event was taken out, not that its delivery is over; the wait for
            // the end of the loop covers that.
            m_waitCondition.Wait(m_queueMutex, 10);
        }
        --m_drainCount;
    }
    // The loop may have ended during the drain, and another may have been started since. That
    // later run is not the one to stop.
    if (m_loopEndCount == loopEnd)
    {
        m_bRunning = false;
        m_waitCondition.WakeAll();
        if (wait && !onLoopThread)
        {
            while (m_loopEndCount == loopEnd)
            {
                m_waitCondition.Wait(m_queueMutex);
            }
        }
    }
    bool stopped = !m_bRunning;
    m_queueMutex.Unlock();
    return stopped;
}

// Has no timeout: it blocks until some thread enters Start.
void CVUEventDispatcher::WaitUntilEventQueueRunning()
{
    m_queueMutex.Lock();
    while (!m_bRunning)
    {
        m_waitCondition.Wait(m_queueMutex);
    }
    m_queueMutex.Unlock();
}

bool CVUEventDispatcher::IsRunning() const
{
    CVUAutoMutex guard(m_queueMutex);
    return m_bRunning;
}

int CVUEventDispatcher::GetEventCount() const
{
    CVUAutoMutex guard(m_queueMutex);
    return m_queue.Count();
}

void CVUEventDispatcher::DiscardPosts(CVUEventHandler* handler)
{
    if (handler == nullptr)
    {
        return;
    }
    const CVUSharedPtr<CVUEventHandlerProxy>& proxy = handler->GetEventHandlerProxy();
    std::vector<CVUEvent*> discarded;
    m_queueMutex.Lock();
    for (Queue::Iterator it = m_queue.Begin(); it != m_queue.End();)
    {
        // Events posted without a handler carry no proxy, so they do not match and stay queued.
        if (it->second.second == proxy)
        {
            discarded.push_back(it->second.first);
            UncountQueued(it->second.first);
            it = m_queue.Remove(it);
        }
        else
        {
            ++it;
        }
    }
    m_queueMutex.Unlock();
    DeleteEvents(discarded);
}

void CVUEventDispatcher::DiscardAllPosts()
{
    std::vector<CVUEvent*> discarded;
    m_queueMutex.Lock();
    while (!m_queue.IsEmpty())
    {
        discarded.push_back(m_queue.Dequeue().first);
    }
    // The queue is empty by now, so the counts are cleared at once and not lowered event by event.
    ClearQueuedCounts();
    m_queueMutex.Unlock();
    DeleteEvents(discarded);
}

void CVUEventDispatcher::DiscardPostsIf(DiscardPredicate predicate)
{
    if (predicate == nullptr)
    {
        return;
    }
    Queue taken;
    // The predicate sees the events under the queue lock, while their deletion waits until the
    // lock is released.
    TakeQueuedIf(predicate, &taken);
    std::vector<CVUEvent*> discarded;
    while (!taken.IsEmpty())
    {
        discarded.push_back(taken.Dequeue().first);
    }
    DeleteEvents(discarded);
}

// Moves the matching events into another queue, with their priorities. The predicate runs with
// m_queueMutex held, so other threads cannot post until the walk is over.
void CVUEventDispatcher::TakeQueuedIf(EventPredicate predicate, Queue* taken)
{
    // Declared before the guard and so released after it: if this is the last reference, the mutex
    // is already unlocked when the dispatcher is destroyed.
    CVUSharedPtr<CVUEventDispatcher> self = SharedFromThis();
    CVUAutoMutex guard(m_queueMutex);
    // Walked front first: each entry taken goes behind those taken before it.
    for (Queue::Iterator it = m_queue.Begin(); it != m_queue.End();)
    {
        CVUEventHandler* handler = it->second.second ? it->second.second->GetHandler() : nullptr;
        if (predicate(self, it->second.first, handler, it->first))
        {
            taken->Enqueue(it->second, it->first);
            // The counts describe m_queue alone, so an event leaves them as soon as it moves to
            // the other queue.
            UncountQueued(it->second.first);
            it = m_queue.Remove(it);
        }
        else
        {
            ++it;
        }
    }
}

bool CVUEventDispatcher::RegisterEventHandler(CVUEventHandler* handler)
{
    if (handler == nullptr)
    {
        return false;
    }
    const CVUSharedPtr<CVUEventHandlerProxy>& proxy = handler->GetEventHandlerProxy();
    // Registration obtains the mutex with Get. The other paths use TryGet and take a null result
    // to mean that there is nothing to walk or remove.
    CVUAutoMutex guard(*m_handlerMutex.Get());
    return m_handlers.Add(proxy);
}

bool CVUEventDispatcher::UnregisterEventHandler(CVUEventHandler* handler)
{
    CVUMutex* mutex = m_handlerMutex.TryGet();
    if (handler == nullptr || mutex == nullptr)
    {
        return false;
    }
    const CVUSharedPtr<CVUEventHandlerProxy>& proxy = handler->GetEventHandlerProxy();
    CVUAutoMutex guard(*mutex);
    bool removed = m_handlers.Remove(proxy);
    // Drops the events still addressed to the handler, so that the loop does not deliver them
    // later. The queue lock is taken here inside the handler lock, and code that needs both has to
    // keep that order.
    DiscardPosts(handler);
    return removed;
}

bool CVUEventDispatcher::RegisterEventFilter(CVUEventFilter* filter)
{
    if (filter == nullptr)
    {
        return false;
    }
    const CVUSharedPtr<CVUEventFilterProxy>& proxy = filter->GetEventFilterProxy();
    CVUAutoMutex guard(*m_filterMutex.Get());
    return m_filters.Add(proxy);
}

bool CVUEventDispatcher::UnregisterEventFilter(CVUEventFilter* filter)
{
    CVUMutex* mutex = m_filterMutex.TryGet();
    if (filter == nullptr || mutex == nullptr)
    {
        return false;
    }
    const CVUSharedPtr<CVUEventFilterProxy>& proxy = filter->GetEventFilterProxy();
    CVUAutoMutex guard(*mutex);
    return m_filters.Remove(proxy);
}

bool CVUEventDispatcher::RegisterEventDispatcherListener(IVUEventDispatcherListener* listener)
{
    if (listener == nullptr)
    {
        return false;
    }
    CVUAutoMutex guard(*m_listenerMutex.Get());
    return m_listeners.Add(listener);
}

bool CVUEventDispatcher::UnregisterEventDispatcherListener(IVUEventDispatcherListener* listener)
{
    CVUMutex* mutex = m_listenerMutex.TryGet();
    if (listener == nullptr || mutex == nullptr)
    {
        return false;
    }
    CVUAutoMutex guard(*mutex);
    return m_listeners.Remove(listener);
}

// Looks through the outer deliveries too: when a handler of one dispatcher sends an event through
// a second, both report true on that thread until the inner call returns.
bool CVUEventDispatcher::IsDeliveringOnCurrentThread() const
{
    for (VuDeliveryFrame* frame = t_pDelivery; frame != nullptr; frame = frame->pPrevious)
    {
        if (frame->pDispatcher == this)
        {
            return true;
        }
    }
    return false;
}

// Runs one delivery between a start and an end notification, which are sent whether or not anyone
// takes the event. The caller holds self, so the dispatcher outlives the call even if a handler
// releases its other references.
bool CVUEventDispatcher::DispatchEvent(CVUEvent* event, const CVUSharedPtr<CVUEventHandlerProxy>& proxy,
                                       const CVUSharedPtr<CVUEventDispatcher>& self)
{
    VuDeliveryScope scope(this);
    NotifyEventDispatchStarted(event, self);
    bool result = false;
    if (proxy)
    {
        // Addressed posts never reach the registered handlers.
        result = ProcessEvent(event, proxy, self);
    }
    else
    {
        CVUMutex* mutex = m_handlerMutex.TryGet();
        if (mutex != nullptr)
        {
            // Held across the handlers' calls, so another thread that registers or unregisters a
            // handler waits until this walk is over.
            CVUAutoMutex guard(*mutex);
            HandlerList::Walk walk(m_handlers);
            for (CVUSharedPtr<CVUEventHandlerProxy> handler; walk.Next(handler);)
            {
                // The first handler for which this is true keeps the event from the handlers after
                // it.
                if (ProcessEvent(event, handler, self))
                {
                    result = true;
                    break;
                }
            }
        }
    }
    NotifyEventDispatchEnded(event, self);
    return result;
}

// Offers the event in a fixed order: the dispatcher's pre-filters, those of the handler, the
// handler itself, then the handler's post-filters and the dispatcher's. The first to return true
// ends it, so post-filters see just the events that the handler declined.
bool CVUEventDispatcher::ProcessEvent(CVUEvent* event, const CVUSharedPtr<CVUEventHandlerProxy>& proxy,
                                      const CVUSharedPtr<CVUEventDispatcher>& self)
{
    CVUEventHandler* handler = proxy->GetHandler();
    if (PreFilter(event, handler, self))
    {
        return true;
    }
    if (proxy->PreFilter(self, event))
    {
        return true;
    }
    if (proxy->HandleEvent(self, event))
    {
        // Reported for the handler alone; an event taken by one of the dispatcher's filters is
        // reported from WalkFilters.
        NotifyEventHandled(event, handler, self);
        return true;
    }
    if (proxy->PostFilter(self, event))
    {
        return true;
    }
    return PostFilter(event, handler, self);
}

// The parameter selects the call at compile time, so that both kinds of filtering share the
// locking and the rules of the walk.
template <bool post>
bool CVUEventDispatcher::WalkFilters(CVUMutex& mutex, CVUEvent* event, CVUEventHandler* handler,
                                     const CVUSharedPtr<CVUEventDispatcher>& self)
{
    CVUAutoMutex guard(mutex);
    if (m_filters.IsEmpty())
    {
        return false;
    }
    // Each filter is read from its entry before its call (which may unregister
    // and delete it, and so free the entry and the proxy), and only the call
    // tells after it whether the filter still exists.
    CVUEventFilterCall call;
    FilterList::Walk walk(m_filters);
    for (const CVUSharedPtr<CVUEventFilterProxy>* entry; (entry = walk.NextEntry()) != nullptr;)
    {
        CVUEventFilter* filter = (*entry)->GetFilter();
        if (filter == nullptr)
        {
            continue;
        }
        if (!post && call.PreFilterEvent(filter, self, event, handler))
        {
            // The filter is asked of the call and not taken from the local pointer, since it may
            // have been deleted while it was returning true.
            NotifyEventPreFilteredByDispatcher(event, call.GetFilter(), self);
            return true;
        }
        if (post && call.PostFilterEvent(filter, self, event, handler))
        {
            NotifyEventPostFilteredByDispatcher(event, call.GetFilter(), self);
            return true;
        }
    }
    return false;
}

bool CVUEventDispatcher::PreFilter(CVUEvent* event, CVUEventHandler* handler,
                                   const CVUSharedPtr<CVUEventDispatcher>& self)
{
    CVUMutex* mutex = m_filterMutex.TryGet();
    // A dispatcher without a filter mutex answers here without locking, which matters because this
    // runs for each handler an event is offered to.
    return mutex != nullptr && WalkFilters<false>(*mutex, event, handler, self);
}

bool CVUEventDispatcher::PostFilter(CVUEvent* event, CVUEventHandler* handler,
                                    const CVUSharedPtr<CVUEventDispatcher>& self)
{
    CVUMutex* mutex = m_filterMutex.TryGet();
    return mutex != nullptr && WalkFilters<true>(*mutex, event, handler, self);
}

// Calls each listener with `self`, a reference of the dispatcher that the
// caller holds until after the lock is released.
#define VU_NOTIFY_LISTENERS(call)                                                  \
    do                                                                             \
    {                                                                              \
        CVUMutex* mutex = m_listenerMutex.TryGet();                                \
        if (mutex == nullptr)                                                      \
        {                                                                          \
            return;                                                                \
        }                                                                          \
        CVUAutoMutex guard(*mutex);                                                \
        ListenerList::Walk walk(m_listeners);                                      \
        for (IVUEventDispatcherListener* listener = nullptr; walk.Next(listener);) \
        {                                                                          \
            listener->call;                                                        \
        }                                                                          \
    } while (false)

void CVUEventDispatcher::NotifyEventLoopStarted(const CVUSharedPtr<CVUEventDispatcher>& self)
{
    // The macro may return from the enclosing method, so nothing that has to run can follow it.
    VU_NOTIFY_LISTENERS(OnEventLoopStarted(self));
}

void CVUEventDispatcher::NotifyEventLoopExited(const CVUSharedPtr<CVUEventDispatcher>& self)
{
    VU_NOTIFY_LISTENERS(OnEventLoopExited(self));
}

void CVUEventDispatcher::NotifyEventDispatchStarted(CVUEvent* event, const CVUSharedPtr<CVUEventDispatcher>& self)
{
    VU_NOTIFY_LISTENERS(OnEventDispatchStarted(self, event));
}

void CVUEventDispatcher::NotifyEventDispatchEnded(CVUEvent* event, const CVUSharedPtr<CVUEventDispatcher>& self)
{
    VU_NOTIFY_LISTENERS(OnEventDispatchEnded(self, event));
}

void CVUEventDispatcher::NotifyEventHandled(CVUEvent* event, CVUEventHandler* handler,
                                            const CVUSharedPtr<CVUEventDispatcher>& self)
{
    VU_NOTIFY_LISTENERS(OnEventHandled(self, event, handler));
}

void CVUEventDispatcher::NotifyEventPreFilteredByDispatcher(CVUEvent* event, CVUEventFilter* filter,
                                                            const CVUSharedPtr<CVUEventDispatcher>& self)
{
    VU_NOTIFY_LISTENERS(OnEventPreFilteredByDispatcher(self, event, filter));
}

void CVUEventDispatcher::NotifyEventPostFilteredByDispatcher(CVUEvent* event, CVUEventFilter* filter,
                                                             const CVUSharedPtr<CVUEventDispatcher>& self)
{
    VU_NOTIFY_LISTENERS(OnEventPostFilteredByDispatcher(self, event, filter));
}

void CVUEventDispatcher::NotifyEventPreFilteredByHandler(CVUEvent* event, CVUEventFilter* filter,
                                                         CVUEventHandler* handler)
{
    // Tested first so that a reference is taken only when there is a listener mutex. Unlike the
    // notifications above, this one gets no self from its caller.
    if (m_listenerMutex.TryGet() != nullptr)
    {
        const CVUSharedPtr<CVUEventDispatcher> self = SharedFromThis();
        VU_NOTIFY_LISTENERS(OnEventPreFilteredByHandler(self, event, filter, handler));
    }
}

void CVUEventDispatcher::NotifyEventPostFilteredByHandler(CVUEvent* event, CVUEventFilter* filter,
                                                          CVUEventHandler* handler)
{
    if (m_listenerMutex.TryGet() != nullptr)
    {
        // Declared outside the macro, whose guard ends first, so the reference outlasts the lock.
        const CVUSharedPtr<CVUEventDispatcher> self = SharedFromThis();
        VU_NOTIFY_LISTENERS(OnEventPostFilteredByHandler(self, event, filter, handler));
    }
}

#undef VU_NOTIFY_LISTENERS

// Adds or replaces the entry of a thread; an empty dispatcher removes it.
void CVUEventDispatcher::SetDispatcher(const CVUThreadHandle& thread, const CVUSharedPtr<CVUEventDispatcher>& dispatcher)
{
    // A dispatcher whose last reference leaves the registry is destroyed after the
    // registry lock is released.
    CVUSharedPtr<CVUEventDispatcher> released;
    VuDispatcherRegistry& registry = Registry();
    CVUAutoWriteMutex guard(registry.s_dispatcherMapMutex);
    bool found = false;
    for (size_t i = 0; i < registry.s_dispatcherMap.size(); ++i)
    {
        if (registry.s_dispatcherMap[i].first == thread)
        {
            found = true;
            released = registry.s_dispatcherMap[i].second;
            if (!dispatcher)
            {
                registry.s_dispatcherMap.erase(registry.s_dispatcherMap.begin() + i);
            }
            else
            {
                registry.s_dispatcherMap[i].second = dispatcher;
            }
            break;
        }
    }
    if (!found && dispatcher)
    {
        registry.s_dispatcherMap.push_back(std::make_pair(thread, dispatcher));
    }
    // The default dispatcher's thread is recorded here and not in SetDefaultDispatcher, so the
    // dispatcher has to be made the default before it is registered for its thread to be known.
    if (dispatcher == registry.s_dispatcherDefault)
    {
        registry.s_dispatcherDefaultThreadAffinity = thread;
    }
}

// Does nothing for a thread without an entry.
void CVUEventDispatcher::RemoveDispatcher(const CVUThreadHandle& thread)
{
    CVUSharedPtr<CVUEventDispatcher> released;
    VuDispatcherRegistry& registry = Registry();
    CVUAutoWriteMutex guard(registry.s_dispatcherMapMutex);
    for (size_t i = 0; i < registry.s_dispatcherMap.size(); ++i)
    {
        if (registry.s_dispatcherMap[i].first == thread)
        {
            // The copy serves the comparison with the default and, being declared before the
            // guard, puts off a possible destruction until the registry is unlocked.
            released = registry.s_dispatcherMap[i].second;
            if (released == registry.s_dispatcherDefault)
            {
                registry.s_dispatcherDefaultThreadAffinity = CVUThreadHandle();
            }
            registry.s_dispatcherMap.erase(registry.s_dispatcherMap.begin() + i);
            return;
        }
    }
}

// Returns a reference taken under the lock, so the dispatcher stays alive for the caller even if
// its entry is removed right afterwards. A thread without an entry gets an empty pointer.
CVUSharedPtr<CVUEventDispatcher> CVUEventDispatcher::GetDispatcher(const CVUThreadHandle& thread)
{
    VuDispatcherRegistry& registry = Registry();
    CVUAutoReadMutex guard(registry.s_dispatcherMapMutex);
    for (size_t i = 0; i < registry.s_dispatcherMap.size(); ++i)
    {
        if (registry.s_dispatcherMap[i].first == thread)
        {
            return registry.s_dispatcherMap[i].second;
        }
    }
    return CVUSharedPtr<CVUEventDispatcher>();
}

void CVUEventDispatcher::SetDefaultDispatcher(const CVUSharedPtr<CVUEventDispatcher>& dispatcher)
{
    CVUSharedPtr<CVUEventDispatcher> released;
    VuDispatcherRegistry& registry = Registry();
    CVUAutoWriteMutex guard(registry.s_dispatcherMapMutex);
    // The old default moves to a variable declared before the guard, so its destructor, which may
    // wait and delete events, does not run under the registry lock.
    released = registry.s_dispatcherDefault;
    registry.s_dispatcherDefault = dispatcher;
}

// Leaves the recorded thread and the dispatcher's own registry entry as they are.
void CVUEventDispatcher::RemoveDefaultDispatcher()
{
    SetDefaultDispatcher(CVUSharedPtr<CVUEventDispatcher>());
}

CVUSharedPtr<CVUEventDispatcher> CVUEventDispatcher::GetDefaultDispatcher()
{
    VuDispatcherRegistry& registry = Registry();
    CVUAutoReadMutex guard(registry.s_dispatcherMapMutex);
    return registry.s_dispatcherDefault;
}

// Read in a separate call from GetDefaultDispatcher, so the default may change between the two.
CVUThreadHandle CVUEventDispatcher::GetDefaultDispatcherThreadAffinity()
{
    VuDispatcherRegistry& registry = Registry();
    CVUAutoReadMutex guard(registry.s_dispatcherMapMutex);
    return registry.s_dispatcherDefaultThreadAffinity;
}

// Fills a slot of its own: it neither registers the dispatcher for a thread nor records one.
void CVUEventDispatcher::SetDrawDispatcher(const CVUSharedPtr<CVUEventDispatcher>& dispatcher)
{
    CVUSharedPtr<CVUEventDispatcher> released;
    VuDispatcherRegistry& registry = Registry();
    CVUAutoWriteMutex guard(registry.s_dispatcherMapMutex);
    released = registry.s_dispatcherDraw;
    registry.s_dispatcherDraw = dispatcher;
}

void CVUEventDispatcher::RemoveDrawDispatcher()
{
    SetDrawDispatcher(CVUSharedPtr<CVUEventDispatcher>());
}

// Empty while no draw dispatcher is set.
CVUSharedPtr<CVUEventDispatcher> CVUEventDispatcher::GetDrawDispatcher()
{
    VuDispatcherRegistry& registry = Registry();
    CVUAutoReadMutex guard(registry.s_dispatcherMapMutex);
    return registry.s_dispatcherDraw;
}
