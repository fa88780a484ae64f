/*
 * Builds and copies focus events, and aborts after a fatal log entry when given a type of another
 * kind.
 */
#include "event/VuFocusEvent.h"

#include "logging/VuLog.h"

#include <cstdlib>

CVUFocusEvent::CVUFocusEvent(VU_EVENT_TYPE type) : CVUEvent(type)
{
    // The check can ask IsFocusEvent because the base constructor has already run.
    if (!IsFocusEvent())
    {
        VU_LOG("CVUFocusEvent::CVUFocusEvent", VU_LOG_SEVERITY_FATAL, "Assertion failed: Event not a focus event.");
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

CVUEvent* CVUFocusEvent::Clone() const
{
    return new CVUFocusEvent(*this);
}
