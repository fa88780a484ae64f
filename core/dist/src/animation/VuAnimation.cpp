#include "animation/VuAnimation.h"

#include <algorithm>

#include "framework/VuFramework.h"
#include "logging/VuLog.h"

// Constructed at start-up in this order, destroyed at exit in the reverse one.
namespace CVUTimeInterpolators
{
CVUInterpolateLinear Linear;
CVUInterpolateInvert Invert;
CVUInterpolateElasticEaseOut ElasticEaseOut;
CVUInterpolateQuadEaseOut QuadEaseOut;
CVUInterpolateQuadEaseIn QuadEaseIn;
CVUInterpolateQuintEaseOut QuintEaseOut;
CVUInterpolateQuadEaseInEaseOut QuadEaseInEaseOut;
CVUInterpolateBounceEaseOut BounceEaseOut;
CVUInterpolateBackEaseIn BackEaseIn;
CVUInterpolateBackEaseOut BackEaseOut;
CVUInterpolateSigmoid Sigmoid;
CVUInterpolateCircularEaseIn CircularEaseIn;
CVUInterpolateCircularEaseInEaseOut CircularEaseInEaseOut;
CVUInterpolateCircularEaseOut CircularEaseOut;
}

namespace
{
// Calls call(listener) for each listener, as a walk of the list does (see
// CVUMemberList); false once a listener deleted the tween or took it on
// another course, and the rest is not called. A list of one, the usual tween,
// needs no walk: after its only call nothing is left to call, whatever the
// call did to the list, so the walk's links and positions are spared.
template <typename Call>
bool TellListeners(CVUMemberList<CVUAnimation::Listener*>& listeners, const CVUCourse::Watch& watch, Call call)
{
    if (listeners.Size() == 1)
    {
        call(listeners[0]);
        return watch.Holds();
    }
    CVUMemberList<CVUAnimation::Listener*>::Walk walk(listeners);
    for (CVUAnimation::Listener* listener = nullptr; walk.Next(listener);)
    {
        call(listener);
        if (!watch.Holds())
        {
            return false;
        }
    }
    return true;
}
}  // namespace

// ---- The tween ----------------------------------------------------------------

CVUAnimation::CVUAnimation()
    : m_eStatus(STATUS_IDLE),
      m_uElapsed(0),
      m_eDirection(DIRECTION_FORWARD),
      m_uStartTime(VU_ANIMATION_TIME_UNDEFINED),
      m_uLastDelta(0),
      m_uDuration(VU_ANIMATION_TIME_UNDEFINED),
      m_uRepeatCount(1),
      m_eRepeatMode(REPEAT_MODE_RESTART),
      m_pInterpolator(&CVUTimeInterpolators::Linear),
      m_ppListHead(nullptr),
      m_pNext(nullptr),
      m_pPrevious(nullptr),
      m_pUserData(nullptr)
{
}

// The owner removes the tween from its list first; the links are only
// forgotten here.
CVUAnimation::~CVUAnimation()
{
    Unregister();
    m_ppListHead = nullptr;
    m_pNext = nullptr;
    m_pPrevious = nullptr;
}

void CVUAnimation::SetDuration(VU_UINT64 ms)
{
    if (m_eStatus == STATUS_IDLE || m_eStatus == STATUS_ENDED)
    {
        m_uDuration = ms == 0 ? 1 : ms;
    }
}

void CVUAnimation::SetRepeatCount(VU_UINT64 count)
{
    if (m_eStatus == STATUS_IDLE)
    {
        m_uRepeatCount = count == 0 ? 1 : count;
    }
}

void CVUAnimation::SetRepeatMode(REPEAT_MODE mode)
{
    if (m_eStatus == STATUS_IDLE)
    {
        m_eRepeatMode = mode;
    }
}

void CVUAnimation::SetStartTime(VU_UINT64 ms)
{
    if (m_uStartTime != VU_ANIMATION_TIME_UNDEFINED)
    {
        return;
    }
    m_uStartTime = ms;
    if (m_uStartTime == m_uElapsed)
    {
        OnFrameTimeUpdated(0);
    }
}

void CVUAnimation::ScaleDuration(VU_UINT64 ms)
{
    if (ms == 0 || ms == VU_ANIMATION_TIME_UNDEFINED || m_uRepeatCount == VU_ANIMATION_REPEATCOUNT_INFINITE ||
        m_eStatus == STATUS_ENDED)
    {
        return;
    }
    if (m_uDuration != VU_ANIMATION_TIME_UNDEFINED && m_eStatus != STATUS_IDLE &&
        m_uStartTime != VU_ANIMATION_TIME_UNDEFINED && m_uElapsed >= m_uStartTime)
    {
        const float oldTotal = static_cast<float>(m_uDuration * m_uRepeatCount);
        const float newTotal = static_cast<float>(ms * m_uRepeatCount);
        const float run = static_cast<float>(m_uElapsed - m_uStartTime);
        m_uElapsed = m_uStartTime + static_cast<VU_UINT64>(run / oldTotal * newTotal);
    }
    m_uDuration = ms;
}

void CVUAnimation::ChangeDirection()
{
    m_eDirection = m_eDirection == DIRECTION_FORWARD ? DIRECTION_REVERSE : DIRECTION_FORWARD;
    if (m_uDuration == VU_ANIMATION_TIME_UNDEFINED || m_uStartTime == VU_ANIMATION_TIME_UNDEFINED ||
        m_uElapsed < m_uStartTime)
    {
        // No position inside a cycle yet: only the direction turns.
        return;
    }
    // Mirror the position inside the cycle it stands in, keeping the count
    // of cycles done, so a later cycle never wraps the unsigned time.
    const VU_UINT64 run = m_uElapsed - m_uStartTime;
    const VU_UINT64 cycles = run / m_uDuration;
    const VU_UINT64 offset = run - cycles * m_uDuration;
    m_uElapsed = m_uStartTime + cycles * m_uDuration + (m_uDuration - offset);
}

void CVUAnimation::Terminate()
{
    if (m_eStatus != STATUS_PAUSED && m_eStatus != STATUS_RUNNING)
    {
        return;
    }
    m_course.Change();
    CVUCourse::Watch watch(m_course);
    if (m_eStatus == STATUS_PAUSED)
    {
        // Reports the current progress and registers again; a listener may
        // stop or delete the tween there, and that stands.
        m_eStatus = STATUS_RUNNING;
        if (!Run(watch) || m_eStatus != STATUS_RUNNING)
        {
            return;
        }
    }
    const VU_UINT64 end = GetEndTime();
    if (end == VU_ANIMATION_TIME_UNDEFINED || m_uElapsed > end)
    {
        // The clock drops the tween at its next frame.
        m_eStatus = STATUS_ENDED;
        return;
    }
    OnFrameTimeUpdated(end - m_uElapsed);
}

void CVUAnimation::InsertInList(CVUAnimation** head)
{
    if (head == nullptr || m_ppListHead != nullptr || m_pNext != nullptr || m_pPrevious != nullptr || *head == this)
    {
        return;
    }
    CVUAnimation* first = *head;
    if (first != nullptr)
    {
        first->m_pPrevious = this;
    }
    m_pNext = first;
    *head = this;
    m_ppListHead = head;
}

void CVUAnimation::RemoveFromList(CVUAnimation** head)
{
    if (head == nullptr || m_ppListHead != head)
    {
        return;
    }
    if (m_pNext == nullptr && m_pPrevious == nullptr && *head != this)
    {
        return;
    }
    if (m_pNext != nullptr)
    {
        m_pNext->m_pPrevious = m_pPrevious;
    }
    if (m_pPrevious != nullptr)
    {
        m_pPrevious->m_pNext = m_pNext;
    }
    if (*head == this)
    {
        *head = m_pNext;
    }
    m_pNext = nullptr;
    m_pPrevious = nullptr;
    m_ppListHead = nullptr;
}

void CVUAnimation::Start()
{
    if (m_eStatus == STATUS_IDLE)
    {
        m_uElapsed = 0;
        m_uStartTime = 0;
    }
    else if (m_eStatus == STATUS_PAUSED)
    {
        m_eStatus = STATUS_RUNNING;
    }
    else
    {
        return;
    }
    m_course.Change();
    CVUCourse::Watch watch(m_course);
    Run(watch);
}

bool CVUAnimation::Run(const CVUCourse::Watch& watch)
{
    const bool keep = OnFrameTimeUpdated(0);
    if (!watch.Holds())
    {
        return false;
    }
    if (keep)
    {
        CVUTime* clock = CVUFramework::GetInstance()->GetTime();
        if (clock != nullptr && !IsRegistered())
        {
            clock->RegisterTimeUpdateListener(this);
        }
    }
    return true;
}

void CVUAnimation::Pause()
{
    if (m_eStatus == STATUS_RUNNING)
    {
        m_course.Change();
        Unregister();
        m_eStatus = STATUS_PAUSED;
    }
}

void CVUAnimation::Reset()
{
    m_course.Change();
    m_uElapsed = 0;
    m_uStartTime = VU_ANIMATION_TIME_UNDEFINED;
    m_eStatus = STATUS_IDLE;
    if (m_pInterpolator != nullptr)
    {
        m_pInterpolator->Reset();
    }
    Unregister();
}

void CVUAnimation::Unregister()
{
    if (IsRegistered())
    {
        CVUFramework* framework = CVUFramework::PeekInstance();
        CVUTime* clock = framework != nullptr ? framework->GetTime() : nullptr;
        if (clock != nullptr)
        {
            clock->UnregisterTimeUpdateListener(this);
        }
    }
}

void CVUAnimation::AddListener(Listener* listener)
{
    if (listener != nullptr)
    {
        m_listeners.Append(listener);
    }
}

void CVUAnimation::RemoveListener(Listener* listener)
{
    if (listener == nullptr)
    {
        VU_LOG("CVUAnimation::RemoveListener", VU_LOG_SEVERITY_ERROR, "No listener specified.");
        return;
    }
    m_listeners.Remove(listener);
}

float CVUAnimation::GetProgress(VU_UINT64 position) const
{
    if (m_uDuration == VU_ANIMATION_TIME_UNDEFINED)
    {
        return 0.0f;
    }
    const VU_UINT64 run = position - m_uStartTime;
    const VU_UINT64 cycles = run / m_uDuration;
    const bool atEnd = cycles == m_uRepeatCount;
    const VU_UINT64 offset = atEnd ? m_uDuration : run - cycles * m_uDuration;
    // At the very end the last cycle counts, not the one that would follow.
    const bool reversedCycle = m_eRepeatMode == REPEAT_MODE_REVERSE && (atEnd ? cycles % 2 == 0 : cycles % 2 == 1);
    float progress = static_cast<float>(offset) / static_cast<float>(m_uDuration);
    if (reversedCycle)
    {
        progress = 1.0f - progress;
    }
    if (m_eDirection == DIRECTION_REVERSE)
    {
        progress = 1.0f - progress;
    }
    return progress;
}

// A listener may delete the tween or call any of its operations: the walk ends
// once the course changed, and the result then tells whether a start keeps the
// tween with the clock.
bool CVUAnimation::OnFrameTimeUpdated(VU_UINT64 deltaMs)
{
    if (m_uStartTime == VU_ANIMATION_TIME_UNDEFINED || m_eStatus == STATUS_PAUSED || m_eStatus == STATUS_ENDED)
    {
        return false;
    }
    m_uLastDelta = deltaMs;
    m_uElapsed += deltaMs;
    const VU_UINT64 end = GetEndTime();
    CVUCourse::Watch watch(m_course);
    if (m_eStatus == STATUS_IDLE && m_uElapsed >= m_uStartTime)
    {
        m_eStatus = STATUS_RUNNING;
        if (!TellListeners(m_listeners, watch, [this](Listener* listener) { listener->OnAnimationBegin(this); }))
        {
            return watch.Lives() && m_eStatus == STATUS_RUNNING;
        }
    }
    const bool finishing = m_eStatus == STATUS_RUNNING && end != VU_ANIMATION_TIME_UNDEFINED && m_uElapsed >= end;
    if (m_eStatus == STATUS_RUNNING && !m_listeners.IsEmpty())
    {
        float progress = GetProgress(finishing ? end : m_uElapsed);
        if (m_pInterpolator != nullptr)
        {
            progress = m_pInterpolator->Interpolate(progress);
        }
        if (!TellListeners(m_listeners, watch,
                           [this, progress](Listener* listener) { listener->OnAnimate(this, progress); }))
        {
            return watch.Lives() && m_eStatus == STATUS_RUNNING;
        }
    }
    if (!finishing)
    {
        return true;
    }
    Unregister();
    m_eStatus = STATUS_ENDED;
    TellListeners(m_listeners, watch, [this](Listener* listener) { listener->OnAnimationEnd(this); });
    // A listener that restarted the tween (Reset, then Start) has registered it.
    return watch.Lives() && m_eStatus == STATUS_RUNNING;
}
