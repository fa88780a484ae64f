/*
 * Carries a focus change with the node concerned and its related node; a non-focus type aborts the
 * process.
 */
#include "event/VuFocusEvent.h"

#include "logging/VuLog.h"

#include <cstdlib>

CVUFocusEvent::CVUFocusEvent(VU_EVENT_TYPE type) : CVUEvent(type)
{
    if (!IsFocusEvent())
    {
        VuLog(__FILE__, __PRETTY_FUNCTION__, __LINE__, "CVUFocusEvent::CVUFocusEvent",
              "Assertion failed: Event not a focus event.", VU_LOG_SEVERITY_FATAL);
        abort();
    }
}

CVUFocusEvent::CVUFocusEvent(const CVUFocusEvent& other)
    : CVUEvent(other), m_node(other.m_node), m_relatedNode(other.m_relatedNode)
{
}

CVUFocusEvent::~CVUFocusEvent()
{
}

// The copy shares both node references, and the caller owns it.
CVUEvent* CVUFocusEvent::Clone() const
{
    return new CVUFocusEvent(*this);
}
