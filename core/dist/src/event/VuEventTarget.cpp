#include "event/VuEventTarget.h"

#include "event/VuEventHandler.h"

CVUEventTarget::CVUEventTarget() : m_specialTypes(0)
{
}

CVUEventTarget::~CVUEventTarget()
{
}

bool CVUEventTarget::AddEventListener(VU_EVENT_TYPE type, CVUEventHandler* handler, EVENT_PHASE phase)
{
    if (handler == nullptr)
    {
        return false;
    }
    EventListenerEntry entry = {type, phase, handler};
    for (size_t i = 0; i < m_listeners.size(); ++i)
    {
        if (m_listeners[i] == entry)
        {
            return false;
        }
    }
    m_listeners.push_back(entry);
    return true;
}

bool CVUEventTarget::RemoveEventListener(VU_EVENT_TYPE type, CVUEventHandler* handler, EVENT_PHASE phase)
{
    EventListenerEntry entry = {type, phase, handler};
    for (size_t i = 0; i < m_listeners.size(); ++i)
    {
        if (m_listeners[i] == entry)
        {
            m_listeners.erase(m_listeners.begin() + i);
            return true;
        }
    }
    return false;
}

bool CVUEventTarget::ProcessEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    if (event == nullptr)
    {
        return false;
    }
    bool handled = false;
    // The length is read again before every step: listeners added during the
    // delivery are reached in the same walk.
    for (size_t i = 0; i < m_listeners.size(); ++i)
    {
        EventListenerEntry entry = m_listeners[i];
        if (entry.pHandler == nullptr || !entry.pHandler->AreEventsEnabled() || entry.type != event->GetType())
        {
            continue;
        }
        bool matches = false;
        switch (event->GetPhase())
        {
            case VU_EVENT_PHASE_AT_TARGET:
                matches = true;
                break;
            case VU_EVENT_PHASE_CAPTURE:
                matches = entry.phase != EVENT_PHASE_BUBBLE;
                break;
            case VU_EVENT_PHASE_BUBBLE:
                matches = entry.phase == EVENT_PHASE_BUBBLE;
                break;
            default:
                break;
        }
        if (!matches)
        {
            continue;
        }
        entry.pHandler->PreFilter(dispatcher, event);
        if (entry.pHandler->HandleEvent(dispatcher, event))
        {
            event->SetHandled(true);
            handled = true;
        }
        entry.pHandler->PostFilter(dispatcher, event);
    }
    return handled;
}
