#include "thread/VuTimerPriv.h"

#include "framework/VuFramework.h"
#include "thread/VuTimer.h"

CVUTimerPriv::CVUTimerPriv(CVUTimer* timer, int timerId)
    : m_pTimer(timer), m_interval(0), m_state(CVUTimer::TIMER_STOPPED), m_bSingleShot(true), m_elapsed(0),
      m_timerId(timerId)
{
}

void CVUTimerPriv::Register()
{
    CVUFramework::GetInstance()->GetTime()->RegisterTimeUpdateListener(this);
}

void CVUTimerPriv::Unregister()
{
    // Only the clock it is registered with can hold it; no framework is created for this.
    CVUFramework* framework = CVUFramework::PeekInstance();
    if (framework != nullptr && framework->GetTime() != nullptr)
    {
        framework->GetTime()->UnregisterTimeUpdateListener(this);
    }
}

bool CVUTimerPriv::OnFrameTimeUpdated(VU_UINT64 frameTimeMs)
{
    if (m_interval == 0)
    {
        if (m_bSingleShot)
        {
            m_pTimer->Stop();
        }
        m_pTimer->TimerExpired(m_timerId);
    }
    else
    {
        m_elapsed += frameTimeMs;
        if (m_elapsed >= m_interval)
        {
            if (m_bSingleShot)
            {
                m_pTimer->Stop();
            }
            else
            {
                // The overshoot carries into the next period; periods skipped by one
                // long frame are dropped.
                m_elapsed %= m_interval;
            }
            m_pTimer->TimerExpired(m_timerId);
        }
    }
    return m_state != CVUTimer::TIMER_STOPPED;
}
