#ifndef VUTIMERPRIV_H
#define VUTIMERPRIV_H

#include "thread/VuTime.h"

class CVUTimer;

class CVUTimerPriv : public CVUTime::UpdateListener
{
public:
    CVUTimerPriv(CVUTimer* timer, int timerId);
    ~CVUTimerPriv() override;

    virtual bool OnFrameTimeUpdated(VU_UINT64 frameTimeMs) override;

    // Emits TimerExpired; false when a slot destroyed the timer.
    bool Expire();
    void Register();
    void Unregister();

    CVUTimer* m_pTimer;
    VU_UINT64 m_interval;
    int m_state;
    bool m_bSingleShot;
    VU_UINT64 m_elapsed;
    int m_timerId;
    // While TimerExpired is emitted: set when a slot destroys the timer.
    bool* m_pDestroyed;
};

#endif
