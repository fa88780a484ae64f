#ifndef VUACTIVITYINDICATORVIEWCONTROLLER_H
#define VUACTIVITYINDICATORVIEWCONTROLLER_H

#include "screen/VuViewController.h"
#include "thread/VuTimer.h"

// An indicator shown while a screen change waits for the new screen. Showing
// plays the in animation and starts a single-shot timer of the minimum time
// (milliseconds); End plays the out animation, whose end is reported as
// IndicatorEndAnimationComplete. The view is the application's (BuildView).
class CVUActivityIndicatorViewController : public CVUViewController
{
public:
    explicit CVUActivityIndicatorViewController(CVUSceneManager* sceneManager);
    virtual ~CVUActivityIndicatorViewController();

    CVUSignal<> MinimumTimeElapsed;
    CVUSignal<> IndicatorEndAnimationComplete;

    virtual void ShowIndicator(VU_UINT16 minimumTime);
    virtual void OnEndAnimationComplete() override;

    void OnMinimumTimeExpired(int timerId);

private:
    CVUTimer m_minimumTimer;
};

#endif
