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
    if (filter == nullptr)
    {
        return false;
    }
    const CVUSharedPtr<CVUEventFilterProxy>& proxy = filter->GetEventFilterProxy();
    for (size_t i = 0; i < m_filters.size(); ++i)
    {
        if (m_filters[i] == proxy)
        {
            return false;
        }
    }
    m_filters.push_back(proxy);
    return true;
}

bool CVUEventHandler::UnregisterEventFilter(CVUEventFilter* filter)
{
    if (filter == nullptr)
    {
        return false;
    }
    const CVUSharedPtr<CVUEventFilterProxy>& proxy = filter->GetEventFilterProxy();
    for (size_t i = 0; i < m_filters.size(); ++i)
    {
        if (m_filters[i] == proxy)
        {
            m_filters.erase(m_filters.begin() + i);
            return true;
        }
    }
    return false;
}

bool CVUEventHandler::PreFilter(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    if (m_filters.empty())
    {
        return false;
    }
    CVUCourse::Watch watch(m_course);
    const size_t end = m_filters.size();
    for (size_t i = 0; i < end && i < m_filters.size(); ++i)
    {
        CVUSharedPtr<CVUEventFilterProxy> proxy = m_filters[i];
        if (proxy->PreFilterEvent(dispatcher, event, this))
        {
            if (dispatcher && watch.Lives())
            {
                dispatcher->NotifyEventPreFilteredByHandler(event, proxy->GetFilter(), this);
            }
            return true;
        }
        if (!watch.Lives())
        {
            return false;  // a filter deleted the handler
        }
    }
    return false;
}

bool CVUEventHandler::PostFilter(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    if (m_filters.empty())
    {
        return false;
    }
    CVUCourse::Watch watch(m_course);
    const size_t end = m_filters.size();
    for (size_t i = 0; i < end && i < m_filters.size(); ++i)
    {
        CVUSharedPtr<CVUEventFilterProxy> proxy = m_filters[i];
        if (proxy->PostFilterEvent(dispatcher, event, this))
        {
            if (dispatcher && watch.Lives())
            {
                dispatcher->NotifyEventPostFilteredByHandler(event, proxy->GetFilter(), this);
            }
            return true;
        }
        if (!watch.Lives())
        {
            return false;  // a filter deleted the handler
        }
    }
    return false;
}
