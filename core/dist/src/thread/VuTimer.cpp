/*
 * Controls a timer whose state lives in a CVUTimerPriv, a listener of the framework's clock.
 * Start() and Resume() register it, Stop() and Suspend() take it off, and time counts only through
 * the frame updates it receives while registered. The interval is compared during those updates,
 * so the timer expires on a frame update and not between two.
 */
#include "thread/VuTimer.h"

#include "thread/VuTimerPriv.h"

CVUTimer::CVUTimer() : m_pPriv(new CVUTimerPriv(this, 0))
{
}

CVUTimer::CVUTimer(int timerId) : m_pPriv(new CVUTimerPriv(this, timerId))
{
}

CVUTimer::~CVUTimer()
{
    delete m_pPriv;  // its listener destructor takes it off the clock
    m_pPriv = nullptr;
}

VU_UINT64 CVUTimer::GetInterval() const
{
    return m_pPriv->m_interval;
}

void CVUTimer::SetInterval(VU_UINT64 ms)
{
    m_pPriv->m_interval = ms;
}

bool CVUTimer::IsSingleShot() const
{
    return m_pPriv->m_bSingleShot;
}

void CVUTimer::SetSingleShot(bool singleShot)
{
    m_pPriv->m_bSingleShot = singleShot;
}

int CVUTimer::GetState() const
{
    return m_pPriv->m_state;
}

VU_UINT64 CVUTimer::GetElapsed() const
{
    return m_pPriv->m_elapsed;
}

void CVUTimer::Start()
{
    m_pPriv->m_state = TIMER_RUNNING;
    // A restart begins a full period; registering again while still registered changes nothing.
    m_pPriv->m_elapsed = 0;
    m_pPriv->Register();
}

void CVUTimer::Start(VU_UINT64 ms)
{
    SetInterval(ms);
    Start();
}

void CVUTimer::Stop()
{
    m_pPriv->m_state = TIMER_STOPPED;
    m_pPriv->Unregister();
}

void CVUTimer::Suspend()
{
    if (m_pPriv->m_state != TIMER_RUNNING)
    {
        return;
    }
    // m_elapsed is kept: a 100 ms timer suspended at 60 needs 40 more after Resume().
    m_pPriv->Unregister();
    m_pPriv->m_state = TIMER_SUSPENDED;
}

void CVUTimer::Resume()
{
    if (m_pPriv->m_state != TIMER_SUSPENDED)
    {
        return;
    }
    m_pPriv->Register();
    m_pPriv->m_state = TIMER_RUNNING;
}

void CVUTimer::SetTimerID(int timerId)
{
    m_pPriv->m_timerId = timerId;
}

int CVUTimer::GetTimerID() const
{
    return m_pPriv->m_timerId;
}
