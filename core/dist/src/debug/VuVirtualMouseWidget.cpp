/*
 * Emulates a mouse with arrow keys, Enter and a trackpad, injecting moves and presses into the
 * application and drawing a cross at the pointer. An arrow key sets the direction and velocity of
 * its axis, and a timer repeats HandleMouseMove until the keys are released; the trackpad shifts
 * the pointer by the distance travelled. Both paths change m_position, clamp it, inject a move and
 * request a redraw, which OnUpdate grants once. m_bPressInjected keeps Enter's presses and
 * releases paired across key repeats and cancellation.
 */
#include "debug/VuVirtualMouseWidget.h"

#include <algorithm>
#include <cmath>

#include "debug/VuDevPanel.h"
#include "event/VuKeyEvent.h"
#include "event/VuTrackpadEvent.h"
#include "framework/VuApp.h"
#include "framework/VuAppContext.h"
#include "renderer/VuGeometryBatch.h"
#include "renderer/VuSurface.h"
#include "scenetree/VuSceneManager.h"
#include "utility/VuColor.h"

namespace
{
// The length of the cursor's cross arms.
const float fDimension = 20.0f;
const VU_UINT64 STEP_MS = 15;
const float MAX_VELOCITY = 10.0f;

CVUApp* App()
{
    return CVUAppContext::GetInstance()->GetApp();
}
}  // namespace

CVUVirtualMouseWidget::CVUVirtualMouseWidget()
    : CVUDevWidget("Virtual Mouse", "A mouse cursor controlled by arrow keys."),
      m_position(0.0f, 0.0f),
      m_bMovingHorizontally(false),
      m_bMovingVertically(false),
      m_bRedrawRequested(false),
      m_bPressInjected(false),
      m_direction(0.0f, 0.0f),
      m_velocity(0.0f, 0.0f),
      m_lastTrackpadPosition(0.0f, 0.0f)
{
    m_nState = STATE_INACTIVE;
    m_movementTimer.TimerExpired.Connect(*this, &CVUVirtualMouseWidget::OnTimerExpired, VU_CONNECTION_DIRECT);
    // A single shot has to be armed again after each step, so stopping the timer is enough to end
    // the motion.
    m_movementTimer.SetSingleShot(true);
}

CVUVirtualMouseWidget::~CVUVirtualMouseWidget()
{
}

void CVUVirtualMouseWidget::OnPanelItemClicked()
{
    m_nState = m_nState == STATE_ACTIVE ? STATE_INACTIVE : STATE_ACTIVE;
    if (m_nState != STATE_ACTIVE)
    {
        // Nothing moves the pointer once the tool is off, even when an arrow key
        // was still held as it was turned off; Enter's release will not reach it.
        OnInputCancelled();
        return;
    }
    // OnUpdate grants no redraw while the panel is active, so the panel is closed for the cursor
    // to show.
    if (m_pParentPanel != nullptr)
        m_pParentPanel->Close();
    CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    // The pointer starts in the middle of the surface at each activation; without a surface it
    // keeps its last position.
    if (surface != nullptr)
        m_position = glm::vec2(surface->GetWidth() / 2.0f, surface->GetHeight() / 2.0f);
}

void CVUVirtualMouseWidget::OnInputCancelled()
{
    // The motion stops first, so that no timer step injects another move after the press is
    // cancelled.
    StopMoving();
    // The application would keep the press (a button pressed) until the next
    // one. A release would complete a click on what lies under the cursor: the
    // press is cancelled instead, as the scene cancels every press when the
    // application leaves, and Enter's release then injects nothing.
    if (m_bPressInjected)
    {
        m_bPressInjected = false;
        CVUSceneManager* scenes = App() != nullptr ? App()->GetSceneManager() : nullptr;
        if (scenes != nullptr)
            scenes->CancelLastActionForPointer(0);
    }
}

void CVUVirtualMouseWidget::InjectAtCursor(VU_EVENT_TYPE type)
{
    // Recorded before the injection, so that key handling set off by it already sees the new
    // state. Any type other than a down clears the flag.
    m_bPressInjected = type == VU_ACTION_DOWN;
    if (App() != nullptr)
        App()->HandleActionInputs(static_cast<int>(m_position.x), static_cast<int>(m_position.y), type, 0, false);
}

// Both axes are cleared, since HandleMouseMove moves along both: a velocity left on one would be
// added to the next arrow press on the other.
void CVUVirtualMouseWidget::StopMoving()
{
    m_movementTimer.Stop();
    m_bMovingHorizontally = false;
    m_bMovingVertically = false;
    m_direction = glm::vec2(0.0f, 0.0f);
    m_velocity = glm::vec2(0.0f, 0.0f);
}

bool CVUVirtualMouseWidget::OnHandleKeyInputs(const CVUKeyEvent& event)
{
    if (m_nState != STATE_ACTIVE)
        return false;
    // Keys located on a joystick are consumed without effect while the tool is on.
    if (event.GetKeyLocation() == VU_KEY_LOCATION_JOYSTICK)
        return true;
    const VU_EVENT_TYPE type = event.GetType();
    switch (event.GetKeyCode())
    {
    case VU_KEY_ENTER:
    case VU_KEY_CONFIRM:
        if (type != VU_KEY_DOWN && type != VU_KEY_UP)
            return false;
        // A press only while none is held (a held key repeats its press), a
        // release only for the press held: not for one cancelled, nor for an
        // Enter pressed before the tool was on.
        if ((type == VU_KEY_DOWN) != m_bPressInjected)
            InjectAtCursor(type == VU_KEY_DOWN ? VU_ACTION_DOWN : VU_ACTION_UP);
        return true;
    case VU_KEY_LEFT_ARROW:
    case VU_KEY_RIGHT_ARROW:
        HandleArrow(type, event.GetKeyCode() == VU_KEY_LEFT_ARROW ? -1.0f : 1.0f, true);
        return true;
    case VU_KEY_UP_ARROW:
    case VU_KEY_DOWN_ARROW:
        HandleArrow(type, event.GetKeyCode() == VU_KEY_UP_ARROW ? -1.0f : 1.0f, false);
        return true;
    default: return false;
    }
}

void CVUVirtualMouseWidget::HandleArrow(VU_EVENT_TYPE type, float direction, bool horizontal)
{
    // References pick the fields of one axis, so the same steps serve horizontal and vertical
    // arrows.
    bool& moving = horizontal ? m_bMovingHorizontally : m_bMovingVertically;
    const bool otherMoving = horizontal ? m_bMovingVertically : m_bMovingHorizontally;
    float& axisDirection = horizontal ? m_direction.x : m_direction.y;
    float& axisVelocity = horizontal ? m_velocity.x : m_velocity.y;
    if (type == VU_KEY_DOWN)
    {
        // A held key repeats its press. Without this return each repeat would set the velocity
        // back to 1 and take an extra step.
        if (moving)
            return;
        moving = true;
        axisDirection = direction;
        axisVelocity = direction;
        // The first step is taken at once, not after a timer period.
        HandleMouseMove();
    }
    else if (type == VU_KEY_UP)
    {
        moving = false;
        // The two axes share one timer, which has to go on while the other axis is still moving.
        if (!otherMoving)
            m_movementTimer.Stop();
        axisVelocity = 0.0f;
        axisDirection = 0.0f;
    }
}

void CVUVirtualMouseWidget::ClampToSurface()
{
    CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    if (surface == nullptr)
        return;
    m_position.x = std::min(std::max(m_position.x, 0.0f), static_cast<float>(surface->GetWidth()));
    m_position.y = std::min(std::max(m_position.y, 0.0f), static_cast<float>(surface->GetHeight()));
}

void CVUVirtualMouseWidget::InjectMove()
{
    if (App() != nullptr)
        App()->HandleActionInputs(static_cast<int>(m_position.x), static_cast<int>(m_position.y), 0, 0,
                                  VU_ACTION_MOVE, 0, false);
}

void CVUVirtualMouseWidget::HandleMouseMove()
{
    m_position += m_velocity;
    ClampToSurface();
    // The velocity grows after the step is taken: a held key moves the pointer by 1, 2, 3 and so
    // on up to 10 at the tenth step, 55 in all, and by 10 from then on. The absolute value makes
    // the limit hold for left and up as well.
    if (std::fabs(m_velocity.x) < MAX_VELOCITY)
        m_velocity.x += m_direction.x;
    if (std::fabs(m_velocity.y) < MAX_VELOCITY)
        m_velocity.y += m_direction.y;
    InjectMove();
    m_movementTimer.Start(STEP_MS);
    m_bRedrawRequested = true;
}

void CVUVirtualMouseWidget::OnTimerExpired()
{
    HandleMouseMove();
    m_movementTimer.Start(STEP_MS);
}

bool CVUVirtualMouseWidget::OnPreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& /*dispatcher*/, CVUEvent* event,
                                             CVUEventHandler* /*handler*/)
{
    if (event == nullptr || !event->IsTrackpadEvent())
        return false;
    const CVUTrackpadEvent* trackpad = static_cast<const CVUTrackpadEvent*>(event);
    glm::vec2 position = trackpad->GetPosition();
    CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    if (surface != nullptr)
    {
        // Trackpad units are scaled by half the surface size. With a width of 1920, an x of 0.5
        // becomes 480, and a travel of 2 crosses the whole surface.
        position.x *= static_cast<float>(surface->GetWidth() / 2);
        position.y *= static_cast<float>(surface->GetHeight() / 2);
    }
    if (event->GetType() == VU_TRACKPAD_DOWN)
    {
        // A touch sets the reference point and leaves the pointer where it is, so lifting the
        // finger and touching elsewhere causes no jump.
        m_lastTrackpadPosition = position;
    }
    else if (event->GetType() == VU_TRACKPAD_MOVE)
    {
        m_position += position - m_lastTrackpadPosition;
        m_lastTrackpadPosition = position;
        ClampToSurface();
        InjectMove();
        m_bRedrawRequested = true;
    }
    // Trackpad events are consumed whether or not they moved the pointer.
    return true;
}

bool CVUVirtualMouseWidget::OnUpdate(bool* /*skipFrame*/)
{
    if (m_nState != STATE_ACTIVE || !m_bRedrawRequested)
        return false;
    // The request is not cleared on this path, so it is granted once the panel is no longer
    // active.
    if (m_pParentPanel != nullptr && m_pParentPanel->IsActive())
        return false;
    m_bRedrawRequested = false;
    return true;
}

void CVUVirtualMouseWidget::OnDraw()
{
    if (m_nState != STATE_ACTIVE)
        return;
    static const CVUColor cursorBGColor(0.0f, 0.0f, 0.0f, 0.75f);
    static const CVUColor cursorColor(1.0f, 0.5f, 1.0f, 1.0f);
    static const glm::vec4 WHOLE_TEXTURE(0.0f, 0.0f, 1.0f, 1.0f);
    // The dark square has sides of about 13.3, so the arms, 20 long and 2 thick, stick out about
    // 3.3 on each side of it.
    const float square = fDimension * 2.0f / 3.0f;
    const float x = m_position.x;
    const float y = m_position.y;
    CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();
    batch->Begin();
    batch->DrawRect(glm::vec4(x - square / 2.0f, y - square / 2.0f, square, square), cursorBGColor.GetColorVector(),
                    WHOLE_TEXTURE);
    batch->DrawRect(glm::vec4(x - 1.0f, y - fDimension / 2.0f, 2.0f, fDimension), cursorColor.GetColorVector(),
                    WHOLE_TEXTURE);
    batch->DrawRect(glm::vec4(x - fDimension / 2.0f, y - 1.0f, fDimension, 2.0f), cursorColor.GetColorVector(),
                    WHOLE_TEXTURE);
    batch->End();
}
