#ifndef VUACTIONEVENT_H
#define VUACTIONEVENT_H

#include "event/VuEvent.h"
#include "utility/VuRay.h"

#include <glm/glm.hpp>

// Pointer action event (kinds 1 to 13): move, down, up, wheel, click, long press...
class CVUActionEvent : public CVUEvent
{
public:
    explicit CVUActionEvent(VU_EVENT_TYPE type);
    CVUActionEvent(const CVUActionEvent& other);
    virtual ~CVUActionEvent();

    virtual CVUEvent* Clone() const override;

    // Pixels from the surface's left and top edges, and the surface height minus y.
    VU_INT32 GetX() const { return m_x; }
    void SetX(VU_INT32 x) { m_x = x; }
    VU_INT32 GetY() const { return m_y; }
    void SetY(VU_INT32 y) { m_y = y; }
    VU_INT32 GetYFromBottom() const { return m_yFromBottom; }
    void SetYFromBottom(VU_INT32 y) { m_yFromBottom = y; }
    // Wheel delta: its sign gives the scroll direction of a wheel event.
    VU_INT32 GetZ() const { return m_z; }
    void SetZ(VU_INT32 z) { m_z = z; }
    VU_INT32 GetWheelDelta() const { return m_z; }
    void SetWheelDelta(VU_INT32 delta) { m_z = delta; }
    // Button / attribute byte of the pointer input (text edits ignore moves with value 3).
    VU_UINT8 GetButton() const { return m_button; }
    void SetButton(VU_UINT8 button) { m_button = button; }
    // Hover input: the scene manager simulates no move before a down or an up.
    bool IsHover() const { return m_bHover; }
    void SetHover(bool hover) { m_bHover = hover; }
    // 0 to 9; touches use 0, clicks from the automation server 1.
    VU_UINT8 GetPointerId() const { return m_pointerId; }
    void SetPointerId(VU_UINT8 id) { m_pointerId = id; }
    const CVURay& GetRay() const { return m_ray; }
    void SetRay(const CVURay& ray) { m_ray = ray; }
    // Hit position in the local space of the node handling the event.
    const glm::vec3& GetLocalPosition() const { return m_localPosition; }
    void SetLocalPosition(const glm::vec3& position) { m_localPosition = position; }

private:
    VU_INT32 m_x;
    VU_INT32 m_y;
    VU_INT32 m_yFromBottom;
    VU_INT32 m_z;
    VU_UINT8 m_button;
    bool m_bHover;
    VU_UINT8 m_pointerId;
    CVURay m_ray;
    glm::vec3 m_localPosition;
};

#endif
