#ifndef VUTIMER_H
#define VUTIMER_H

#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "utility/VuTypes.h"

class CVUTimerPriv;

// A frame-driven timer on the framework's frame clock: it counts frame time against an
// interval in milliseconds and emits TimerExpired with its id, at most once per frame.
// A slot of TimerExpired may destroy the timer, directly connected or queued.
class CVUTimer : public CVUSignalHandler
{
public:
    enum TIMER_STATE
    {
        TIMER_STOPPED = 0,
        TIMER_RUNNING = 1,
        TIMER_SUSPENDED = 2
    };

    CVUTimer();
    explicit CVUTimer(int timerId);
    ~CVUTimer();

    CVUSignal<int> TimerExpired;

    VU_UINT64 GetInterval() const;
    // Neither restarts nor stops the timer. 0 fires on every frame.
    void SetInterval(VU_UINT64 ms);
    bool IsSingleShot() const;
    void SetSingleShot(bool singleShot);
    int GetState() const;
    // The frame time counted since the timer started or last fired.
    VU_UINT64 GetElapsed() const;

    // Running from elapsed 0 (a running timer keeps its place on the clock).
    void Start();
    void Start(VU_UINT64 ms);
    void Stop();
    void Suspend();
    void Resume();

    void SetTimerID(int timerId);
    int GetTimerID() const;

private:
    CVUTimer(const CVUTimer&) = delete;
    CVUTimer& operator=(const CVUTimer&) = delete;

    CVUTimerPriv* m_pPriv;
};

#endif
