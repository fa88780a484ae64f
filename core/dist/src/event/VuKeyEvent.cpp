/*
 * Builds, copies and assigns key events. A new event starts with zero codes, the default key and
 * no modifiers set, and a type that is not a key type is logged as fatal and aborts. Clone goes
 * through the copy constructor.
 */
#include "event/VuKeyEvent.h"

#include "logging/VuLog.h"

#include <cstdlib>

CVUKeyEvent::CVUKeyEvent(VU_EVENT_TYPE type)
    : CVUEvent(type),
      m_characterCode(0),
      m_keyCode(VU_KEY_DEFAULT),
      m_bFlag(false),
      m_bShift(false),
      m_bControl(false),
      m_bAlt(false),
      m_bMeta(false),
      m_keyLocation(0)
{
    if (!IsKeyEvent())
    {
        VU_LOG("CVUKeyEvent::CVUKeyEvent", VU_LOG_SEVERITY_FATAL, "Assertion failed: Event not a key event.");
        abort();
    }
}

// The fields are listed by hand here and in operator=, so a new one must be added to both; left
// out here, it would also be lost in Clone.
CVUKeyEvent::CVUKeyEvent(const CVUKeyEvent& other)
    : CVUEvent(other),
      m_characterCode(other.m_characterCode),
      m_keyCode(other.m_keyCode),
      m_rect(other.m_rect),
      m_bFlag(other.m_bFlag),
      m_bShift(other.m_bShift),
      m_bControl(other.m_bControl),
      m_bAlt(other.m_bAlt),
      m_bMeta(other.m_bMeta),
      m_keyLocation(other.m_keyLocation)
{
}

CVUKeyEvent& CVUKeyEvent::operator=(const CVUKeyEvent& other)
{
    CVUEvent::operator=(other);
    m_characterCode = other.m_characterCode;
    m_keyCode = other.m_keyCode;
    m_rect = other.m_rect;
    m_bFlag = other.m_bFlag;
    m_bShift = other.m_bShift;
    m_bControl = other.m_bControl;
    m_bAlt = other.m_bAlt;
    m_bMeta = other.m_bMeta;
    m_keyLocation = other.m_keyLocation;
    return *this;
}

CVUKeyEvent::~CVUKeyEvent()
{
}

CVUEvent* CVUKeyEvent::Clone() const
{
    return new CVUKeyEvent(*this);
}
