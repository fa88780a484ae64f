/*
 * Forwards both filter hooks to the filter behind the proxy; once that pointer is null, each hook
 * returns false and the event counts as not filtered.
 */
#include "event/VuEventFilter.h"

bool CVUEventFilterProxy::PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                         CVUEventHandler* handler)
{
    return m_pFilter != nullptr && m_pFilter->PreFilterEvent(dispatcher, event, handler);
}

bool CVUEventFilterProxy::PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                          CVUEventHandler* handler)
{
    return m_pFilter != nullptr && m_pFilter->PostFilterEvent(dispatcher, event, handler);
}
