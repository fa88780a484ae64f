#include "thread/VuTimerPriv.h"

#include "framework/VuFramework.h"
#include "thread/VuTimer.h"

CVUTimerPriv::CVUTimerPriv(CVUTimer* timer, int timerId)
    : m_pTimer(timer), m_interval(0), m_state(CVUTimer::TIMER_STOPPED), m_bSingleShot(true), m_elapsed(0),
      m_timerId(timerId),
      m_pDestroyed(nullptr)
{
}

CVUTimerPriv::~CVUTimerPriv()
{
    if (m_pDestroyed != nullptr)
    {
        *m_pDestroyed = true;
    }
}

bool CVUTimerPriv::Expire()
{
    // A slot may destroy the timer; nothing of it is read afterwards.
    // A nested frame update may fire it again inside a slot: the outer
    // emission hears of a destruction too.
    bool destroyed = false;
    bool* const outer = m_pDestroyed;
    m_pDestroyed = &destroyed;
    m_pTimer->TimerExpired(m_timerId);
    if (destroyed)
    {
        if (outer != nullptr)
        {
            *outer = true;
        }
        return false;
    }
    m_pDestroyed = outer;
    return true;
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
        if (!Expire())
        {
            return false;
        }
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
            if (!Expire())
            {
                return false;
            }
        }
    }
    return m_state != CVUTimer::TIMER_STOPPED;
}
