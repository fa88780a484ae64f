#ifndef VUTIMERPRIV_H
#define VUTIMERPRIV_H

#include "thread/VuTime.h"

class CVUTimer;

class CVUTimerPriv : public CVUTime::UpdateListener
{
public:
    CVUTimerPriv(CVUTimer* timer, int timerId);

    virtual bool OnFrameTimeUpdated(VU_UINT64 frameTimeMs) override;

    void Register();
    void Unregister();

    CVUTimer* m_pTimer;
    VU_UINT64 m_interval;
    int m_state;
    bool m_bSingleShot;
    VU_UINT64 m_elapsed;
    int m_timerId;
};

#endif
