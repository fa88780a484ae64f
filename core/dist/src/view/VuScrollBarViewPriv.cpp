/*
 * Converts between a scroll fraction and the thumb's place, in both directions. Setting a position
 * seeks one timeline; dragging projects the pointer onto the line between two recorded thumb
 * positions and feeds the resulting fraction back through the same setter. Both depend on the
 * thumb size, so the recorded ends are taken again whenever it changes. Without the thumb node and
 * its position timeline, setters and events do nothing. Reports to listeners and slots can delete
 * the bar, so each is followed by a check before members are used again.
 */
#include "view/VuScrollBarViewPriv.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "animation/VuAbstractTimeline.h"
#include "animation/VuMarkerData.h"
#include "event/VuActionEvent.h"
#include "logging/VuLog.h"
#include "thread/VuTimer.h"
#include "utility/VuMatrixUtilities.h"

namespace
{
// Fractions outside 0..1 (and not-a-number) would make the timeline seek
// refuse the value; every fraction the bar uses is kept legal.
float ClampFraction(float value)
{
    // Positive infinity also ends at 0, not at 1, because the finite test comes first.
    if (!std::isfinite(value) || value < 0.0f)
    {
        return 0.0f;
    }
    return value > 1.0f ? 1.0f : value;
}
}  // namespace

CVUScrollBarViewPriv::CVUScrollBarViewPriv(CVUScrollBarView* view)
    : m_pThumb(nullptr),
      m_pHideTimer(nullptr),
      m_pThumbPositionTimeline(nullptr),
      m_pShowTimeline(nullptr),
      m_pHideTimeline(nullptr),
      m_pThumbSizeTimeline(nullptr),
      m_pPub(view),
      m_RangeStart(0.0f),
      m_RangeEnd(0.0f),
      m_fThumbSize(0.0f),
      m_fThumbPosition(0.0f),
      m_bDragging(false)
{
}

CVUScrollBarViewPriv::~CVUScrollBarViewPriv()
{
    delete m_pHideTimer;
    m_pHideTimer = nullptr;
}

bool CVUScrollBarViewPriv::Init()
{
    m_pThumbPositionTimeline = m_pPub->GetTimeline(CVUMarkerData::MARKER_SCROLL_START);
    m_pThumb = m_pPub->GetNode(CVUString("Thumb"));
    // The thumb and its position timeline are mandatory. The three timelines fetched further down
    // may be null and are checked before use.
    if (!IsActive())
    {
        m_pThumbPositionTimeline = nullptr;
        m_pThumb = nullptr;
        return false;
    }
    m_pShowTimeline = m_pPub->GetTimeline(CVUMarkerData::MARKER_SCROLL_SHOW);
    m_pHideTimeline = m_pPub->GetTimeline(CVUMarkerData::MARKER_SCROLL_HIDE);
    m_pThumbSizeTimeline = m_pPub->GetTimeline(CVUMarkerData::MARKER_THUMB_SIZE);
    m_fThumbPosition = 0.0f;
    // Must follow the check above, since it uses the thumb and the timeline without testing them.
    AdjustRange();
    m_pPub->AddEventListener(VU_ACTION_UP, m_pPub, CVUEventTarget::EVENT_PHASE_BUBBLE);
    m_pPub->AddEventListener(VU_ACTION_DOWN, m_pPub, CVUEventTarget::EVENT_PHASE_BUBBLE);
    m_pPub->AddEventListener(VU_ACTION_MOVE, m_pPub, CVUEventTarget::EVENT_PHASE_BUBBLE);
    return true;
}

void CVUScrollBarViewPriv::AdjustRange()
{
    // Half a thumb is kept free at each end of the timeline: size 0.2 gives seeks to 0.9 and 0.1,
    // size 0 the whole timeline. Each position has to be read directly after its own seek.
    const float half = m_fThumbSize / 2.0f;
    m_pThumbPositionTimeline->SeekToPercentage(1.0f - half);
    m_RangeEnd = m_pThumb->GetPosition();
    m_pThumbPositionTimeline->SeekToPercentage(half);
    m_RangeStart = m_pThumb->GetPosition();
}

void CVUScrollBarViewPriv::SetThumbSize(float size)
{
    if (!IsActive())
    {
        return;
    }
    m_fThumbSize = ClampFraction(size);
    if (m_pThumbSizeTimeline != nullptr)
    {
        m_pThumbSizeTimeline->SeekToPercentage(m_fThumbSize);
    }
    AdjustRange();
}

void CVUScrollBarViewPriv::SetThumbPosition(float position)
{
    if (!IsActive())
    {
        return;
    }
    // A timer exists only if SetAutoHideTimeout found both the show and hide timelines, so neither
    // needs a null test here.
    if (m_pHideTimer != nullptr)
    {
        if (m_pHideTimeline->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING)
        {
            // Hiding: turn back into showing from the same point.
            const float fraction = m_pHideTimeline->GetTimeAsPercentage();
            m_pHideTimeline->Pause();
            m_pShowTimeline->SeekToPercentage(ClampFraction(fraction));
            m_pShowTimeline->ContinueForward();
        }
        else if (m_pHideTimer->GetState() != CVUTimer::TIMER_RUNNING)
        {
            // Not hiding and no countdown running: the show animation plays from its beginning.
            // While the countdown runs, it is not replayed.
            m_pShowTimeline->StartForward();
        }
        // Restarting makes the timeout count from the latest position change, so the bar stays up
        // during a drag that keeps moving.
        m_pHideTimer->Stop();
        m_pHideTimer->Start();
    }
    m_fThumbPosition = ClampFraction(position);
    const float half = m_fThumbSize / 2.0f;
    // Maps 0..1 onto the travel left by the thumb: with size 0.2, position 0.25 seeks to 0.1 +
    // 0.25 * 0.8 = 0.3, and position 1 to 0.9.
    m_pThumbPositionTimeline->SeekToPercentage(ClampFraction(half + m_fThumbPosition * (1.0f - m_fThumbSize)));
}

void CVUScrollBarViewPriv::AddListener(CVUScrollBarView::Listener* listener)
{
    if (listener != nullptr)
    {
        m_Listeners.Append(listener);
    }
}

void CVUScrollBarViewPriv::RemoveListener(CVUScrollBarView::Listener* listener)
{
    if (listener == nullptr)
    {
        VU_LOG("CVUScrollBarView::RemoveListener", VU_LOG_SEVERITY_ERROR, "No listener specified.");
        return;
    }
    m_Listeners.Remove(listener);
}

void CVUScrollBarViewPriv::SetAutoHideTimeout(VU_UINT64 ms)
{
    if (!IsActive() || m_pShowTimeline == nullptr || m_pHideTimeline == nullptr)
    {
        return;
    }
    if (m_pHideTimer == nullptr)
    {
        m_pHideTimer = new CVUTimer();
        m_pHideTimer->SetSingleShot(true);
        m_pHideTimer->TimerExpired.Connect(*this, &CVUScrollBarViewPriv::OnHideTimerExpired);
    }
    // Only the interval is set; the countdown first starts with the next SetThumbPosition.
    m_pHideTimer->SetInterval(ms);
}

VU_UINT64 CVUScrollBarViewPriv::GetAutoHideTimeout() const
{
    return m_pHideTimer != nullptr ? m_pHideTimer->GetInterval() : 0;
}

void CVUScrollBarViewPriv::OnHideTimerExpired(int /*timerId*/)
{
    if (m_pHideTimeline != nullptr)
    {
        m_pHideTimeline->StartForward();
    }
}

float CVUScrollBarViewPriv::MapEventToRangePercentage(const glm::vec3* position) const
{
    if (position == nullptr)
    {
        return 0.0f;
    }
    // No conversion is made, so the position must be in the same space as the recorded thumb
    // positions.
    const glm::vec3 v = *position - m_RangeStart;
    const glm::vec3 a = m_RangeEnd - m_RangeStart;
    const float lengthSquared = glm::dot(a, a);
    // A template whose ScrollStart does not move the thumb has no direction
    // to project on: every pointer maps to the start.
    if (!(lengthSquared > std::numeric_limits<float>::epsilon()))
    {
        // The negated comparison also brings a not-a-number length here.
        return 0.0f;
    }
    const glm::vec3 projection = CVUMatrixUtilities::ProjectVector(v, a);
    // Squared lengths lose the sign, so a pointer before the start has to be caught here;
    // otherwise it would count as equally far along the bar.
    for (int i = 0; i < 3; ++i)
    {
        if ((projection[i] < 0.0f && a[i] > 0.0f) || (projection[i] > 0.0f && a[i] < 0.0f))
        {
            return 0.0f;
        }
    }
    const float projectionSquared = glm::dot(projection, projection);
    if (projectionSquared > lengthSquared)
    {
        return 1.0f;
    }
    // Example: start x 10, end x 110, pointer at x 60, y 20. The projection is (50, 0, 0), and
    // sqrt(2500 / 10000) gives 0.5; the sideways offset has no effect.
    return ClampFraction(std::sqrt(projectionSquared / lengthSquared));
}

template <typename Call>
bool CVUScrollBarViewPriv::TellListeners(Call call)
{
    // The list ends with the bar: the walk tells of its deletion.
    CVUMemberList<CVUScrollBarView::Listener*>::Walk walk(m_Listeners);
    for (CVUScrollBarView::Listener* listener = nullptr; walk.Next(listener);)
    {
        call(listener);
    }
    // Asks the local walk and no member, as this object may be gone by now.
    return walk.Lives();
}

bool CVUScrollBarViewPriv::OnDragMove(CVUActionEvent* event)
{
    const glm::vec3 position = event->GetLocalPosition();
    const float p = MapEventToRangePercentage(&position);
    // Done before the reports, so a listener that asks for the thumb position gets the new one.
    SetThumbPosition(p);
    // Listeners and slots may delete the bar, and this part with it.
    CVUScrollBarView* pub = m_pPub;
    if (!TellListeners([pub, p](CVUScrollBarView::Listener* listener) { listener->OnPositionChanged(pub, p); }))
    {
        return false;
    }
    CVUCourse::Watch watch(m_course);
    pub->PositionChanged.Emit(p);
    return watch.Lives();
}

bool CVUScrollBarViewPriv::HandleEvent(CVUEvent* event)
{
    if (event == nullptr || !event->IsActionEvent() || !IsActive())
    {
        return false;
    }
    CVUActionEvent* action = static_cast<CVUActionEvent*>(event);
    switch (event->GetType())
    {
        case VU_ACTION_DOWN:
        {
            CVUScrollBarView* pub = m_pPub;
            if (!TellListeners([pub](CVUScrollBarView::Listener* listener) { listener->OnDragStarted(pub); }))
            {
                // Still reported as handled: false would make the public HandleEvent go on to use
                // the deleted view.
                return true;
            }
            pub->StartCapturePointerEvents(action->GetPointerId());
            CVUCourse::Watch watch(m_course);
            pub->DragStarted.Emit();
            if (!watch.Lives())
            {
                return true;
            }
            // Set only once the bar is known to have survived both reports.
            m_bDragging = true;
            // The press itself counts as a first move, so the thumb jumps to the pointer at once.
            // The result can be ignored because nothing is touched afterwards.
            OnDragMove(action);
            return true;
        }
        case VU_ACTION_MOVE:
            if (!m_bDragging)
            {
                return false;
            }
            OnDragMove(action);
            return true;
        case VU_ACTION_UP:
            // An up without a drag sends no end report, but still releases the pointer and counts
            // as handled.
            if (m_bDragging)
            {
                CVUScrollBarView* pub = m_pPub;
                if (!TellListeners([pub](CVUScrollBarView::Listener* listener) { listener->OnDragEnded(pub); }))
                {
                    return true;
                }
                CVUCourse::Watch watch(m_course);
                pub->DragEnded.Emit();
                if (!watch.Lives())
                {
                    return true;
                }
            }
            m_pPub->StopCapturePointerEvents(action->GetPointerId());
            m_bDragging = false;
            return true;
        default:
            return false;
    }
}
