/*
 * Stands in for a handler where a reference may outlast it, as in queued posts. Each call goes to
 * the handler while there is one. After the handler's destructor has emptied the proxy, each
 * returns false, so nothing is registered, removed, filtered or handled.
 */
#include "event/VuEventHandler.h"

bool CVUEventHandlerProxy::RegisterEventFilter(CVUEventFilter* filter)
{
    return m_pHandler != nullptr && m_pHandler->RegisterEventFilter(filter);
}

bool CVUEventHandlerProxy::UnregisterEventFilter(CVUEventFilter* filter)
{
    return m_pHandler != nullptr && m_pHandler->UnregisterEventFilter(filter);
}

bool CVUEventHandlerProxy::PreFilter(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    return m_pHandler != nullptr && m_pHandler->PreFilter(dispatcher, event);
}

bool CVUEventHandlerProxy::PostFilter(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    return m_pHandler != nullptr && m_pHandler->PostFilter(dispatcher, event);
}

bool CVUEventHandlerProxy::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    // The enable flag only concerns listeners of event targets, not posts.
    return m_pHandler != nullptr && m_pHandler->HandleEvent(dispatcher, event);
}
