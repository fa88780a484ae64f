/*
 * Drives a tween: frame time is added up, turned into a progress value, passed through an
 * interpolator and handed to the listeners. Start puts the tween in motion and registers it with
 * the framework's clock, whose ticks arrive in OnFrameTimeUpdated until the last cycle is
 * complete. Pause keeps the elapsed time for a later Start, while an ended tween must go through
 * Reset before Start has an effect again. Listeners are held as plain pointers and are not deleted
 * here, so each must be removed before it is destroyed.
 */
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

// ---- The tween ----------------------------------------------------------------

CVUAnimation::CVUAnimation()
    : m_eStatus(STATUS_IDLE),
      m_uElapsed(0),
      m_eDirection(DIRECTION_FORWARD),
      m_uStartTime(VU_ANIMATION_TIME_UNDEFINED),
      m_uLastDelta(0),
      m_uDuration(VU_ANIMATION_TIME_UNDEFINED),
      m_uRepeatCount(1),
      m_pInterpolator(&CVUTimeInterpolators::Linear)
{
}

CVUAnimation::~CVUAnimation()
{
    Unregister();
}

void CVUAnimation::SetDuration(VU_UINT64 ms)
{
    if (m_eStatus == STATUS_IDLE || m_eStatus == STATUS_ENDED)
    {
        // GetProgress divides by the duration, so 0 is stored as 1.
        m_uDuration = ms == 0 ? 1 : ms;
    }
}

void CVUAnimation::SetRepeatCount(VU_UINT64 count)
{
    // Accepted in the idle state alone, so the end time cannot move during a run; SetDuration also
    // takes a value after the end.
    if (m_eStatus == STATUS_IDLE)
    {
        m_uRepeatCount = count == 0 ? 1 : count;
    }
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
    // A tick of 0 ms delivers OnAnimationBegin and the first OnAnimate from within Start, without
    // waiting for the clock. After a pause it repeats the frame at the kept elapsed time, with no
    // second OnAnimationBegin.
    if (OnFrameTimeUpdated(0))
    {
        CVUTime* clock = CVUFramework::GetInstance()->GetTime();
        if (clock != nullptr && !IsRegistered())
        {
            clock->RegisterTimeUpdateListener(this);
        }
    }
}

void CVUAnimation::Pause()
{
    if (m_eStatus == STATUS_RUNNING)
    {
        Unregister();
        m_eStatus = STATUS_PAUSED;
    }
}

// Works from every state and tells no listener. Duration, repeat count, direction and listeners
// survive; the undefined start time makes OnFrameTimeUpdated refuse ticks until the next Start.
void CVUAnimation::Reset()
{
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
        // The destructor comes through here too, possibly when the framework or its clock is gone;
        // a null for either skips the call.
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
        m_listeners.push_back(listener);
    }
}

void CVUAnimation::RemoveListener(Listener* listener)
{
    if (listener == nullptr)
    {
        VU_LOG("CVUAnimation::RemoveListener", VU_LOG_SEVERITY_ERROR, "No listener specified.");
        return;
    }
    // AddListener accepts duplicates, and one call here takes out the first match only.
    std::vector<Listener*>::iterator it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
    {
        m_listeners.erase(it);
    }
}

VU_UINT64 CVUAnimation::GetEndTime() const
{
    // An endless tween, or one without a duration, has no end. Otherwise 250 ms repeated 3 times
    // from 0 ends at 750.
    if (m_uDuration == VU_ANIMATION_TIME_UNDEFINED || m_uRepeatCount == VU_ANIMATION_REPEATCOUNT_INFINITE)
    {
        return VU_ANIMATION_TIME_UNDEFINED;
    }
    return m_uStartTime + m_uDuration * m_uRepeatCount;
}

float CVUAnimation::GetProgress(VU_UINT64 position) const
{
    if (m_uDuration == VU_ANIMATION_TIME_UNDEFINED)
    {
        return 0.0f;
    }
    const VU_UINT64 run = position - m_uStartTime;
    const VU_UINT64 cycles = run / m_uDuration;
    // With 250 ms and 3 repeats, position 600 lies in cycle 2 at offset 100, giving 0.4, or 0.6 in
    // reverse. At position 750 the cycles equal the repeat count, so the full 250 is taken and
    // gives 1.0; the plain remainder would jump back to 0.
    const VU_UINT64 offset = cycles == m_uRepeatCount ? m_uDuration : run - cycles * m_uDuration;
    float progress = static_cast<float>(offset) / static_cast<float>(m_uDuration);
    if (m_eDirection == DIRECTION_REVERSE)
    {
        progress = 1.0f - progress;
    }
    return progress;
}

bool CVUAnimation::OnFrameTimeUpdated(VU_UINT64 deltaMs)
{
    if (m_uStartTime == VU_ANIMATION_TIME_UNDEFINED || m_eStatus == STATUS_PAUSED || m_eStatus == STATUS_ENDED)
    {
        return false;
    }
    m_uLastDelta = deltaMs;
    m_uElapsed += deltaMs;
    const VU_UINT64 end = GetEndTime();
    if (m_eStatus == STATUS_IDLE && m_uElapsed >= m_uStartTime)
    {
        m_eStatus = STATUS_RUNNING;
        const size_t count = m_listeners.size();
        // The count is fixed first, so a listener added by a callback waits for the next round;
        // the second test ends the loop if callbacks shrink the list.
        for (size_t i = 0; i < count && i < m_listeners.size(); ++i)
        {
            m_listeners[i]->OnAnimationBegin(this);
        }
    }
    // Tested after the begin callbacks, since one of them may pause or reset the tween; then
    // neither a frame nor an end follows.
    const bool finishing = m_eStatus == STATUS_RUNNING && end != VU_ANIMATION_TIME_UNDEFINED && m_uElapsed >= end;
    if (m_eStatus == STATUS_RUNNING && !m_listeners.empty())
    {
        // A late tick is pulled back to the end. With 10 ms, one repeat and 25 ms elapsed, the raw
        // position would give 0.5, while position 10 gives the closing 1.0.
        float progress = GetProgress(finishing ? end : m_uElapsed);
        if (m_pInterpolator != nullptr)
        {
            progress = m_pInterpolator->Interpolate(progress);
        }
        const size_t count = m_listeners.size();
        for (size_t i = 0; i < count && i < m_listeners.size(); ++i)
        {
            m_listeners[i]->OnAnimate(this, progress);
        }
    }
    if (!finishing)
    {
        return true;
    }
    // Unregistering and setting the state come before the end callbacks, so that a listener can
    // call Reset and Start to run the tween again without that registration being undone here.
    Unregister();
    m_eStatus = STATUS_ENDED;
    const size_t count = m_listeners.size();
    for (size_t i = 0; i < count && i < m_listeners.size(); ++i)
    {
        m_listeners[i]->OnAnimationEnd(this);
    }
    // True only if an end callback has restarted the tween.
    return m_eStatus == STATUS_RUNNING;
}
