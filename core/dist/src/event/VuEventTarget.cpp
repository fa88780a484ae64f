#include "event/VuEventTarget.h"

#include "event/VuEventHandler.h"

namespace
{
// One listener walk in progress on this thread. Walks nest (a listener may
// deliver another event, to the same target or another): they form a chain
// from the innermost outwards. A target's destructor marks its own walks
// dead, and a walk that finds itself dead returns without reading the
// target again.
struct Delivery
{
    const CVUEventTarget* pTarget;
    bool bAlive;
    Delivery* pOuter;
};

thread_local Delivery* t_pInnermost = nullptr;

// Keeps the chain right however the walk ends.
class DeliveryScope
{
public:
    explicit DeliveryScope(const CVUEventTarget* target) : m_delivery{target, true, t_pInnermost}
    {
        t_pInnermost = &m_delivery;
    }
    ~DeliveryScope() { t_pInnermost = m_delivery.pOuter; }
    bool IsAlive() const { return m_delivery.bAlive; }

private:
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

    Delivery m_delivery;
};
}  // namespace

CVUEventTarget::CVUEventTarget() : m_specialTypes(0)
{
}

CVUEventTarget::~CVUEventTarget()
{
    for (Delivery* delivery = t_pInnermost; delivery != nullptr; delivery = delivery->pOuter)
    {
        if (delivery->pTarget == this)
        {
            delivery->bAlive = false;
        }
    }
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
    // A listener may delete this target: the walk then ends at once.
    const DeliveryScope delivery(this);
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
        if (!delivery.IsAlive())
        {
            return handled;
        }
        if (entry.pHandler->HandleEvent(dispatcher, event))
        {
            event->SetHandled(true);
            handled = true;
        }
        if (!delivery.IsAlive())
        {
            // The handler may have gone with the target: no post-filter.
            return handled;
        }
        entry.pHandler->PostFilter(dispatcher, event);
        if (!delivery.IsAlive())
        {
            return handled;
        }
    }
    return handled;
}
