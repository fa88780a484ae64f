#include "event/VuEventHandler.h"

#include "event/VuEventDispatcher.h"
#include "event/VuEventFilter.h"

CVUEventHandler::CVUEventHandler() : m_bEventsEnabled(true), m_proxy(new CVUEventHandlerProxy(this))
{
}

CVUEventHandler::CVUEventHandler(const CVUEventHandler&)
    : m_bEventsEnabled(true), m_proxy(new CVUEventHandlerProxy(this))
{
}

CVUEventHandler& CVUEventHandler::operator=(const CVUEventHandler&)
{
    return *this;
}

CVUEventHandler::~CVUEventHandler()
{
    // Posts still queued for this handler hold the proxy; they find it empty.
    m_proxy->ClearHandler();
}

bool CVUEventHandler::RegisterEventFilter(CVUEventFilter* filter)
{
    return filter != nullptr && m_filters.Add(filter->GetEventFilterProxy());
}

bool CVUEventHandler::UnregisterEventFilter(CVUEventFilter* filter)
{
    return filter != nullptr && m_filters.Remove(filter->GetEventFilterProxy());
}

bool CVUEventHandler::PreFilter(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    if (m_filters.IsEmpty())
    {
        return false;
    }
    CVUMemberList<CVUSharedPtr<CVUEventFilterProxy> >::Walk walk(m_filters);
    for (CVUSharedPtr<CVUEventFilterProxy> proxy; walk.Next(proxy);)
    {
        if (proxy->PreFilterEvent(dispatcher, event, this))
        {
            if (dispatcher && walk.Lives())
            {
                dispatcher->NotifyEventPreFilteredByHandler(event, proxy->GetFilter(), this);
            }
            return true;
        }
    }
    return false;
}

bool CVUEventHandler::PostFilter(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    if (m_filters.IsEmpty())
    {
        return false;
    }
    CVUMemberList<CVUSharedPtr<CVUEventFilterProxy> >::Walk walk(m_filters);
    for (CVUSharedPtr<CVUEventFilterProxy> proxy; walk.Next(proxy);)
    {
        if (proxy->PostFilterEvent(dispatcher, event, this))
        {
            if (dispatcher && walk.Lives())
            {
                dispatcher->NotifyEventPostFilteredByHandler(event, proxy->GetFilter(), this);
            }
            return true;
        }
    }
    return false;
}
