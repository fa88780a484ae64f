/*
 * Keeps a list of listeners, each a type, a phase and a handler, and offers an event to those that
 * match. For each match, ProcessEvent runs the handler's pre-filters, the handler and then its
 * post-filters. Each of these steps can delete the target, so the walk is checked after every one
 * before going on.
 */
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
    const EventListenerEntry entry = {type, phase, handler};
    return m_listeners.Add(entry);
}

bool CVUEventTarget::RemoveEventListener(VU_EVENT_TYPE type, CVUEventHandler* handler, EVENT_PHASE phase)
{
    const EventListenerEntry entry = {type, phase, handler};
    return m_listeners.Remove(entry);
}

bool CVUEventTarget::ProcessEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    if (event == nullptr)
    {
        return false;
    }
    bool handled = false;
    // A listener may add or remove listeners (the walk follows the rule of
    // CVUMemberList) or delete this target: the list goes with it, and the
    // walk ends at once.
    CVUMemberList<EventListenerEntry>::Walk walk(m_listeners);
    for (EventListenerEntry entry = EventListenerEntry(); walk.Next(entry);)
    {
        if (entry.pHandler == nullptr || !entry.pHandler->AreEventsEnabled() || entry.type != event->GetType())
        {
            continue;
        }
        bool matches = false;
        // The event's phase decides, not the entry's alone: at the target each entry matches,
        // whatever phase it was added for. An entry added for bubble is skipped in capture, and in
        // bubble only such entries match.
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
        // The result so far still counts: if the first listener handled the event and the second
        // one's pre-filter deletes the target, true is returned.
        if (!walk.Lives())
        {
            return handled;
        }
        // Handling does not end the walk: if the first of two matching listeners returns true and
        // the second false, both run and the result is true.
        if (entry.pHandler->HandleEvent(dispatcher, event))
        {
            event->SetHandled(true);
            handled = true;
        }
        if (!walk.Lives())
        {
            // The handler may have gone with the target: no post-filter.
            return handled;
        }
        entry.pHandler->PostFilter(dispatcher, event);
        if (!walk.Lives())
        {
            return handled;
        }
    }
    return handled;
}
