/*
 * Runs an event past the filters registered on a handler, once before and once after handling. The
 * list holds filter proxies instead of filters, so an entry can outlast its filter and is then
 * skipped. PreFilter and PostFilter share one walk, which ends at the first filter that returns
 * true.
 */
#include "event/VuEventHandler.h"

#include "event/VuEventDispatcher.h"
#include "event/VuEventFilter.h"
#include "event/VuEventFilterCall.h"

CVUEventHandler::CVUEventHandler() : m_bEventsEnabled(true), m_proxy(new CVUEventHandlerProxy(this))
{
}

// A copy starts enabled and takes over neither filters nor proxy: posts queued for the source must
// not reach the copy.
CVUEventHandler::CVUEventHandler(const CVUEventHandler&)
    : m_bEventsEnabled(true), m_proxy(new CVUEventHandlerProxy(this))
{
}

// Keeps this object's own proxy, flag and filters, since queued posts find the handler through
// that proxy.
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

template <bool post>
bool CVUEventHandler::WalkFilters(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    // As the dispatcher's walks: the filter is read before its call, and
    // nothing of it or of its entry is touched after.
    CVUEventFilterCall call;
    CVUMemberList<CVUSharedPtr<CVUEventFilterProxy> >::Walk walk(m_filters);
    for (const CVUSharedPtr<CVUEventFilterProxy>* entry; (entry = walk.NextEntry()) != nullptr;)
    {
        CVUEventFilter* filter = (*entry)->GetFilter();
        if (filter == nullptr)
        {
            continue;
        }
        if (!post && call.PreFilterEvent(filter, dispatcher, event, this))
        {
            // The filter may have deleted this handler and its list, so the handler is passed on
            // only while the walk lives. The filter comes from the call because Forget clears it
            // there, while the local pointer would dangle.
            if (dispatcher && walk.Lives())
            {
                dispatcher->NotifyEventPreFilteredByHandler(event, call.GetFilter(), this);
            }
            return true;
        }
        if (post && call.PostFilterEvent(filter, dispatcher, event, this))
        {
            if (dispatcher && walk.Lives())
            {
                dispatcher->NotifyEventPostFilteredByHandler(event, call.GetFilter(), this);
            }
            return true;
        }
    }
    return false;
}

bool CVUEventHandler::PreFilter(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    return !m_filters.IsEmpty() && WalkFilters<false>(dispatcher, event);
}

bool CVUEventHandler::PostFilter(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    return !m_filters.IsEmpty() && WalkFilters<true>(dispatcher, event);
}
