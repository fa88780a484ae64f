#ifndef VUEVENTFILTER_H
#define VUEVENTFILTER_H

#include "smartptr/VuSharedPtr.h"

class CVUEvent;
class CVUEventDispatcher;
class CVUEventHandler;
class CVUEventFilterProxy;

// Looks at events before (pre-filter) and after (post-filter) a handler or a whole
// dispatcher handles them. A pre-filter that returns true consumes the event.
class CVUEventFilter
{
public:
    CVUEventFilter();
    // A copy never shares the source's proxy.
    CVUEventFilter(const CVUEventFilter& other);
    CVUEventFilter& operator=(const CVUEventFilter& other);
    virtual ~CVUEventFilter();

    virtual bool PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                CVUEventHandler* handler) = 0;
    virtual bool PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                 CVUEventHandler* handler) = 0;

    const CVUSharedPtr<CVUEventFilterProxy>& GetEventFilterProxy() const { return m_proxy; }

private:
    CVUSharedPtr<CVUEventFilterProxy> m_proxy;
};

// Shared indirection to a filter; null once the filter has been destroyed.
class CVUEventFilterProxy
{
public:
    explicit CVUEventFilterProxy(CVUEventFilter* filter) : m_pFilter(filter) {}

    CVUEventFilter* GetFilter() const { return m_pFilter; }
    void ClearFilter() { m_pFilter = nullptr; }

    bool PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                        CVUEventHandler* handler);
    bool PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                         CVUEventHandler* handler);

private:
    CVUEventFilter* m_pFilter;
};

#endif
