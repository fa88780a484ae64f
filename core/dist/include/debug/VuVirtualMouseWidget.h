#ifndef VUVIRTUALMOUSEWIDGET_H
#define VUVIRTUALMOUSEWIDGET_H

#include <glm/vec2.hpp>

#include "debug/VuDevWidget.h"
#include "thread/VuTimer.h"

// An on-screen mouse cursor driven by the arrow keys or a trackpad. While on,
// every movement is injected into the application as a pointer move, and
// Enter (or the second confirm key) presses and releases the pointer at the
// cursor, so that the application sees them exactly like touches.
class CVUVirtualMouseWidget : public CVUDevWidget
{
public:
    CVUVirtualMouseWidget();
    virtual ~CVUVirtualMouseWidget();

    // Turning on closes the panel and centres the cursor; turning off ends
    // its input as OnInputCancelled does.
    virtual void OnPanelItemClicked() override;
    // A held key's release will not come: the cursor stops, and a press that
    // Enter injected is cancelled in the scene (nothing under the cursor is
    // clicked); Enter's release then injects nothing.
    virtual void OnInputCancelled() override;
    virtual bool OnHandleKeyInputs(const CVUKeyEvent& event) override;
    // Consumes every trackpad event; swipes move the cursor.
    virtual bool OnPreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                  CVUEventHandler* handler) override;
    // True once after the cursor moved, while on and the panel is closed.
    virtual bool OnUpdate(bool* skip) override;
    virtual void OnDraw() override;

    // One movement step: moves by the velocity, accelerates up to 10 pixels a
    // step, injects a move and starts the 15 ms step timer.
    void HandleMouseMove();
    // Slot of the step timer.
    void OnTimerExpired();

    // Surface pixels from the top-left corner.
    const glm::vec2& GetCursorPosition() const { return m_position; }
    const glm::vec2& GetVelocity() const { return m_velocity; }
    bool IsMoving() const { return m_bMovingHorizontally || m_bMovingVertically; }
    const CVUTimer& GetMovementTimer() const { return m_movementTimer; }

private:
    void HandleArrow(VU_EVENT_TYPE type, float direction, bool horizontal);
    void StopMoving();
    void ClampToSurface();
    void InjectMove();
    // A press (VU_ACTION_DOWN) or a release at the cursor, as pointer 0.
    void InjectAtCursor(VU_EVENT_TYPE type);

    glm::vec2 m_position;
    CVUTimer m_movementTimer;
    bool m_bMovingHorizontally;
    bool m_bMovingVertically;
    bool m_bRedrawRequested;
    // Enter injected a press that is still held: neither released nor cancelled.
    bool m_bPressInjected;
    glm::vec2 m_direction;
    glm::vec2 m_velocity;
    glm::vec2 m_lastTrackpadPosition;
};

#endif
