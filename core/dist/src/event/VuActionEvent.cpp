/*
 * Holds the data of a pointer action, such as position, button and pointer id, and insists at
 * construction on an action kind.
 */
#include "event/VuActionEvent.h"

#include "logging/VuLog.h"

#include <cstdlib>

CVUActionEvent::CVUActionEvent(VU_EVENT_TYPE type)
    : CVUEvent(type), m_x(0), m_y(0), m_yFromBottom(0), m_z(0), m_button(0), m_bHover(false), m_pointerId(0)
{
    // Checked in every build: a wrong kind is logged and ends the process.
    if (!IsActionEvent())
    {
        VU_LOG("CVUActionEvent::CVUActionEvent", VU_LOG_SEVERITY_FATAL, "Assertion failed: Event not an action event.");
        abort();
    }
}

CVUActionEvent::CVUActionEvent(const CVUActionEvent& other)
    : CVUEvent(other),
      m_x(other.m_x),
      m_y(other.m_y),
      m_yFromBottom(other.m_yFromBottom),
      m_z(other.m_z),
      m_button(other.m_button),
      m_bHover(other.m_bHover),
      m_pointerId(other.m_pointerId),
      m_ray(other.m_ray),
      m_localPosition(other.m_localPosition)
{
}

CVUActionEvent::~CVUActionEvent()
{
}

// The caller owns the clone, which the base copy constructor leaves without targets and outside
// any queue.
CVUEvent* CVUActionEvent::Clone() const
{
    return new CVUActionEvent(*this);
}
