/*
 * Carries one trackpad sample as an event; the constructor takes only the kind, so position and
 * velocity have to be set afterwards.
 */
#ifndef VUTRACKPADEVENT_H
#define VUTRACKPADEVENT_H

#include "event/VuEvent.h"

#include <glm/glm.hpp>

// Trackpad event (kinds 28 to 30): the touch position and its velocity.
class CVUTrackpadEvent : public CVUEvent
{
public:
    explicit CVUTrackpadEvent(VU_EVENT_TYPE type);
    CVUTrackpadEvent(const CVUTrackpadEvent& other);
    virtual ~CVUTrackpadEvent();

    // Typed as the base class, so the copy must be cast back before its position or velocity can
    // be read.
    virtual CVUEvent* Clone() const override;

    const glm::vec2& GetPosition() const { return m_position; }
    void SetPosition(const glm::vec2& position) { m_position = position; }
    const glm::vec2& GetVelocity() const { return m_velocity; }
    void SetVelocity(const glm::vec2& velocity) { m_velocity = velocity; }

private:
    glm::vec2 m_position;
    glm::vec2 m_velocity;
};

#endif
