#ifndef VUEVENTHANDLER_H
#define VUEVENTHANDLER_H

#include "signal/VuMemberList.h"
#include "smartptr/VuSharedPtr.h"

#include <vector>

class CVUEvent;
class CVUEventDispatcher;
class CVUEventFilter;
class CVUEventFilterProxy;
class CVUEventHandlerProxy;

// Base of everything that handles events. It owns an ordered list of its own
// filters (their proxies) and an enable flag, and a proxy that queued posts hold
// so that a post to a destroyed handler is skipped. A filter may register or
// unregister filters of the handler (the walk follows the rule of
// CVUMemberList) or delete the handler: the filters after it are then not
// asked.
class CVUEventHandler
{
public:
    CVUEventHandler();
    // A copy gets its own proxy, no filters and events enabled.
    CVUEventHandler(const CVUEventHandler& other);
    // Assignment does nothing.
    CVUEventHandler& operator=(const CVUEventHandler& other);
    virtual ~CVUEventHandler();

    // True when the event was handled.
    virtual bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) = 0;

    bool RegisterEventFilter(CVUEventFilter* filter);
    bool UnregisterEventFilter(CVUEventFilter* filter);
    // True when one of the handler's own filters consumed the event.
    bool PreFilter(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event);
    bool PostFilter(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event);

    bool AreEventsEnabled() const { return m_bEventsEnabled; }
    void EnableEvents(bool enable) { m_bEventsEnabled = enable; }

    const CVUSharedPtr<CVUEventHandlerProxy>& GetEventHandlerProxy() const { return m_proxy; }

private:
    // The walk of the handler's own filters before (pre) or after (post) it.
    template <bool post>
    bool WalkFilters(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event);

    bool m_bEventsEnabled;
    CVUSharedPtr<CVUEventHandlerProxy> m_proxy;
    // Its walks end when a filter deletes the handler.
    CVUMemberList<CVUSharedPtr<CVUEventFilterProxy> > m_filters;
};

// Shared indirection to a handler; null once the handler has been destroyed.
class CVUEventHandlerProxy
{
public:
    explicit CVUEventHandlerProxy(CVUEventHandler* handler) : m_pHandler(handler) {}

    CVUEventHandler* GetHandler() const { return m_pHandler; }
    void ClearHandler() { m_pHandler = nullptr; }

    // Each forwards to the handler, or answers false when it is gone.
    bool RegisterEventFilter(CVUEventFilter* filter);
    bool UnregisterEventFilter(CVUEventFilter* filter);
    bool PreFilter(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event);
    bool PostFilter(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event);
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event);

private:
    CVUEventHandler* m_pHandler;
};

#endif
