/*
 * Slides a panel between a closed and an open position along one axis, by dragging or through Open
 * and Close, and can park it at a hidden position. Init derives the axis and these positions from
 * where the view stands against its parent. A slide or drag runs in a moving state, and
 * OnPropertyAnimationComplete turns that into the settled one. States are entered through Enter,
 * whose slots may delete the drawer or redirect it, so callers carry on only when it returns true.
 * m_course is changed before a new movement begins, which ends whatever was under way.
 */
#include "view/VuDrawerView.h"

#include <cmath>

#include "event/VuActionEvent.h"
#include "scenetree/VuSceneManager.h"

VU_DEFINE_RTTI(CVUDrawerView);

namespace
{
// A move of more than this many units after a press starts a drag.
const float DRAG_SLOP = 5.0f;
}  // namespace

CVUDrawerView::CVUDrawerView()
    : m_eOpenDirection(OPEN_UP),
      m_eDrawerState(CLOSED),
      m_fDragStart(0.0f),
      m_fClosedPosition(0.0f),
      m_fOpenPosition(0.0f),
      m_fHiddenPosition(0.0f),
      m_fSnapThreshold(0.25f),
      m_uAnimationDuration(500),
      m_pOpenInterpolator(&CVUTimeInterpolators::QuadEaseOut),
      m_pCloseInterpolator(&CVUTimeInterpolators::QuadEaseOut),
      m_bPointerDown(false)
{
}

CVUDrawerView::~CVUDrawerView()
{
}

// Position, size, anchor point and parent are read once here, so they must be set beforehand.
bool CVUDrawerView::Init()
{
    if (!CVUSceneView::Init())
    {
        return false;
    }
    EnableDefaultHitZone();
    EnableEvents(true);
    AddEventListener(VU_ACTION_DOWN, this, EVENT_PHASE_BUBBLE);
    // The press is also heard in the capture phase, so that a moving drawer can take it before the
    // nodes inside do.
    AddEventListener(VU_ACTION_DOWN, this, EVENT_PHASE_CAPTURE);
    AddEventListener(VU_ACTION_UP, this, EVENT_PHASE_BUBBLE);
    AddEventListener(VU_ACTION_MOVE, this, EVENT_PHASE_BUBBLE);
    AddEventListener(VU_ACTION_LEAVE, this, EVENT_PHASE_BUBBLE);
    SetSpecialTypeFlag(VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE);

    const glm::vec3& P = GetPosition();
    const glm::vec3& S = GetSize();
    const glm::vec3& A = GetAnchorPoint();
    CVUSceneView* parent = VuDynamicCast<CVUSceneView>(GetParent());
    if (parent != nullptr)
    {
        const glm::vec3& PS = parent->GetSize();
        if (P.x > PS.x)
        {
            // The offset brings the far edge flush with the parent's. With a parent 1000 wide and
            // a drawer 300 wide, anchored at 150 and standing at 1130, 20 units show; the offset
            // is 300 + 1130 - 1000 - 150 = 280, so it opens at 850 and its right edge lies at
            // 1000.
            SetDrawerOpenDirection(OPEN_LEFT, S.x + P.x - PS.x - A.x);
            // One unit beyond the edge: in the same example 1151, which puts the left edge at
            // 1001.
            m_fHiddenPosition = PS.x + A.x + 1.0f;
        }
        else if (P.x < 0.0f)
        {
            // The mirrored case: a drawer 300 wide, anchored at 150 and standing at -130, gets 300
            // - 150 + 130 = 280 and opens at 150, its left edge at 0.
            SetDrawerOpenDirection(OPEN_RIGHT, S.x - A.x - P.x);
            m_fHiddenPosition = A.x - S.x - 1.0f;
        }
        else if (P.y > PS.y)
        {
            SetDrawerOpenDirection(OPEN_UP, S.y + P.y - PS.y - A.y);
            m_fHiddenPosition = PS.y + A.y + 1.0f;
        }
        else if (P.y < 0.0f)
        {
            SetDrawerOpenDirection(OPEN_DOWN, S.y - A.y - P.y);
            m_fHiddenPosition = A.y - S.y - 1.0f;
        }
    }
    else
    {
        SetDrawerOpenDirection(OPEN_UP, S.y);
    }
    PropertyAnimationComplete.Connect(*this, &CVUDrawerView::OnPropertyAnimationComplete);
    return true;
}

void CVUDrawerView::SetDrawerOpenDirection(DrawerOpenDirection direction, float offset)
{
    // The closed position is taken from where the view stands now, which is right only while it is
    // at rest there.
    if (m_eDrawerState != CLOSED)
    {
        VU_LOG("CVUDrawerView::SetDrawerOpenDirection", VU_LOG_SEVERITY_ERROR,
               "Cannot set the drawer open direction when the drawer is not closed since calculation are based on "
               "the closed position");
        return;
    }
    // Stored before Position is called, since the direction decides which axis that reads.
    m_eOpenDirection = direction;
    m_fClosedPosition = Position();
    m_fOpenPosition = (direction == OPEN_UP || direction == OPEN_LEFT) ? m_fClosedPosition - offset
                                                                        : m_fClosedPosition + offset;
}

// Sets and announces the state without moving the view.
void CVUDrawerView::SetDrawerState(DrawerState state)
{
    m_course.Change();
    Enter(state);
}

// False means that a slot deleted the drawer or started another course; the caller must then
// return without touching a member. The watch is a local, so it can still be asked after a
// deletion.
bool CVUDrawerView::Enter(DrawerState state)
{
    m_eDrawerState = state;
    CVUCourse::Watch watch(m_course);
    DrawerStateChanged(state);
    return watch.Holds();
}

float CVUDrawerView::Position() const
{
    return IsHorizontal() ? GetPosition().x : GetPosition().y;
}

void CVUDrawerView::MoveTo(float position)
{
    if (IsHorizontal())
    {
        SetPositionX(position);
    }
    else
    {
        SetPositionY(position);
    }
}

// Starts from the present position, so a slide that follows a drag or interrupts another slide
// does not jump.
void CVUDrawerView::AnimateTo(float target, unsigned int durationMs, CVUTimeInterpolator* interpolator)
{
    StartPropertyAnimation(Axis(), Position(), target, durationMs, interpolator, false);
}

bool CVUDrawerView::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    if (m_eDrawerState == HIDDEN_CLOSED || m_eDrawerState == HIDDEN_OPEN)
    {
        return false;
    }
    if (event == nullptr || !event->IsActionEvent())
    {
        // The view's own focus events.
        return CVUSceneView::HandleEvent(dispatcher, event);
    }
    CVUActionEvent* action = static_cast<CVUActionEvent*>(event);
    CVUSceneManager* manager = GetSceneManager();
    if (manager != nullptr)
    {
        // A pointer captured by another node belongs to that node.
        CVUSceneNode* capture = manager->GetPointerCaptureNode(action->GetPointerId());
        if (capture != nullptr && capture != this)
        {
            return false;
        }
    }
    // The mesh is tested only at rest. During a drag the pointer may leave the drawer and still
    // move it.
    if ((m_eDrawerState == CLOSED || m_eDrawerState == OPEN) && !IsMeshHit(action->GetRay()))
    {
        return false;
    }
    const bool moving = m_eDrawerState == OPENING || m_eDrawerState == CLOSING;
    const float b = static_cast<float>(IsHorizontal() ? action->GetX() : action->GetY());
    const float C = m_fClosedPosition;
    const float O = m_fOpenPosition;

    switch (event->GetType())
    {
    case VU_ACTION_DOWN:
        m_bPointerDown = true;
        m_fDragStart = b;
        if (moving && event->GetPhase() == VU_EVENT_PHASE_CAPTURE)
        {
            // Grabbed while moving: it stays where it is, and the press is
            // kept from the nodes inside.
            StopPropertyAnimation(Axis());
            event->SetStopPropagation(true);
        }
        return true;

    case VU_ACTION_MOVE:
        if (moving)
        {
            // For a drag begun at rest: closed at 1130, open at 850, drag start 1100 and pointer
            // now at 1000 give f = 1030 and a fraction of -100 / -280, about 0.36.
            float f = (m_eDrawerState == OPENING ? C : O) + b - m_fDragStart;
            // Without travel the fraction is 0, not a division by zero. A
            // slot that deletes the drawer or moves it otherwise ends the step.
            CVUCourse::Watch watch(m_course);
            // The fraction is reported before f is limited, so slots may see values below 0 or
            // above 1.
            DrawerDragged(O != C ? (f - C) / (O - C) : 0.0f);
            if (!watch.Holds())
            {
                return true;
            }
            // Opening up or left, a step outside the range is dropped and the drawer keeps its
            // last place; opening right or down, a step past the open position is held at it.
            if (O < C)
            {
                if (O <= f && f <= C)
                {
                    MoveTo(f);
                }
            }
            else
            {
                if (f > O)
                {
                    f = O;
                }
                if (C <= f && f <= O)
                {
                    MoveTo(f);
                }
            }
            return true;
        }
        // Only a drawer at rest gets here. The flag keeps moves without a press from starting a
        // drag.
        if (m_bPointerDown && std::fabs(b - m_fDragStart) > DRAG_SLOP)
        {
            // Measured afresh from here, so that the drawer does not jump by the distance already
            // spent on the slop.
            m_fDragStart = b;
            m_course.Change();
            if (!Enter(m_eDrawerState == CLOSED ? OPENING : CLOSING))
            {
                return true;
            }
            StartCapturePointerEvents(action->GetPointerId());
            return true;
        }
        return false;

    // Leaving is what settles a drag; VU_ACTION_UP has no case of its own and ends in the default.
    case VU_ACTION_LEAVE:
    {
        m_bPointerDown = false;
        if (!moving)
        {
            return false;
        }
        StopCapturePointerEvents(action->GetPointerId());
        const float p = Position();
        const float travel = std::fabs(O - C);
        bool turned = false;
        m_course.Change();
        // Too short a drag turns back. With a threshold of 0.25 and a travel of 280, a drawer let
        // go less than 70 units from where it started returns there.
        if (m_eDrawerState == OPENING && std::fabs(p - C) < m_fSnapThreshold * travel)
        {
            turned = true;
            if (!Enter(CLOSING))
            {
                return true;
            }
        }
        else if (m_eDrawerState == CLOSING && std::fabs(p - O) < m_fSnapThreshold * travel)
        {
            turned = true;
            if (!Enter(OPENING))
            {
                return true;
            }
        }
        // Read after Enter, which may have reversed the state.
        const float target = m_eDrawerState == OPENING ? O : C;
        unsigned int duration = 0;
        if (turned)
        {
            duration = m_uAnimationDuration;
        }
        else if (travel > 0.0f)
        {
            // The time shrinks with the distance left: 140 of 280 units at 500 ms take 250 ms. A
            // drawer that turned back gets the full duration instead.
            duration = static_cast<unsigned int>(std::floor(m_uAnimationDuration * std::fabs(target - p) / travel));
        }
        // Without travel the drawer settles at once.
        if (duration != 0)
        {
            AnimateTo(target, duration, m_eDrawerState == OPENING ? m_pOpenInterpolator : m_pCloseInterpolator);
        }
        else
        {
            // No animation will report an end, so the handler is called directly to reach the
            // settled state.
            OnPropertyAnimationComplete(this, Axis());
        }
        return true;
    }

    default:
        return false;
    }
}

void CVUDrawerView::OnPropertyAnimationComplete(CVUSceneNode* node, VU_NODE_PROPERTY_TYPE property)
{
    // Other nodes and other animated properties are not the slide.
    if (node != this || (property != VU_NODE_PROPERTY_POSITION_X && property != VU_NODE_PROPERTY_POSITION_Y))
    {
        return;
    }
    // A slot of the state change may delete the drawer or send it back: the
    // arrival is then not reported.
    switch (m_eDrawerState)
    {
    case OPENING:
        if (Enter(OPEN))
        {
            DrawerOpened();
        }
        break;
    case CLOSING:
        if (Enter(CLOSED))
        {
            DrawerClosed();
        }
        break;
    case HIDDEN_CLOSED:
    case HIDDEN_OPEN:
        // Hidden only now, after the slide out has been seen.
        Hide();
        break;
    default:
        break;
    }
}

void CVUDrawerView::Open()
{
    switch (m_eDrawerState)
    {
    case CLOSED:
    case CLOSING:
        m_course.Change();
        if (Enter(OPENING))
        {
            AnimateTo(m_fOpenPosition, m_uAnimationDuration, m_pOpenInterpolator);
        }
        break;
    case HIDDEN_CLOSED:
        // A hidden drawer does not move; only the state that ShowDrawer will bring back is
        // changed.
        SetDrawerState(HIDDEN_OPEN);
        break;
    default:
        break;
    }
}

void CVUDrawerView::Close()
{
    switch (m_eDrawerState)
    {
    case OPEN:
    case OPENING:
        m_course.Change();
        if (Enter(CLOSING))
        {
            AnimateTo(m_fClosedPosition, m_uAnimationDuration, m_pCloseInterpolator);
        }
        break;
    case HIDDEN_OPEN:
        SetDrawerState(HIDDEN_CLOSED);
        break;
    default:
        break;
    }
}

// The hidden state remembers where the drawer was heading, so one caught while opening becomes
// HIDDEN_OPEN and comes back open.
void CVUDrawerView::HideDrawer()
{
    switch (m_eDrawerState)
    {
    case CLOSED:
    case CLOSING:
        m_course.Change();
        if (Enter(HIDDEN_CLOSED))
        {
            AnimateTo(m_fHiddenPosition, m_uAnimationDuration, m_pOpenInterpolator);
        }
        break;
    case OPEN:
    case OPENING:
        m_course.Change();
        if (Enter(HIDDEN_OPEN))
        {
            AnimateTo(m_fHiddenPosition, m_uAnimationDuration, m_pCloseInterpolator);
        }
        break;
    default:
        break;
    }
}

void CVUDrawerView::ShowDrawer()
{
    switch (m_eDrawerState)
    {
    case HIDDEN_CLOSED:
        Show();
        m_course.Change();
        // Close acts only on an open or opening drawer, so OPEN is entered first and Close then
        // slides it from the hidden to the closed position. Slots therefore see OPEN before
        // CLOSING. The other case does the same through CLOSED and Open.
        if (Enter(OPEN))
        {
            Close();
        }
        break;
    case HIDDEN_OPEN:
        Show();
        m_course.Change();
        if (Enter(CLOSED))
        {
            Open();
        }
        break;
    default:
        break;
    }
}
