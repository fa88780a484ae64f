/*
 * Builds and copies trackpad events, with position and velocity starting at zero. A type that is
 * not a trackpad type is logged as fatal and aborts.
 */
#include "event/VuTrackpadEvent.h"

#include "logging/VuLog.h"

#include <cstdlib>

CVUTrackpadEvent::CVUTrackpadEvent(VU_EVENT_TYPE type) : CVUEvent(type), m_position(0.0f), m_velocity(0.0f)
{
    if (!IsTrackpadEvent())
    {
        VU_LOG("CVUTrackpadEvent::CVUTrackpadEvent", VU_LOG_SEVERITY_FATAL,
               "Assertion failed: Event not a trackpad event.");
        abort();
    }
}

CVUTrackpadEvent::CVUTrackpadEvent(const CVUTrackpadEvent& other)
    : CVUEvent(other), m_position(other.m_position), m_velocity(other.m_velocity)
{
}

CVUTrackpadEvent::~CVUTrackpadEvent()
{
}

// Returns a new heap object, which has to be deleted in the end.
CVUEvent* CVUTrackpadEvent::Clone() const
{
    return new CVUTrackpadEvent(*this);
}
