/*
 * Shows an activity indicator and reports two separate moments: when its minimum display time has
 * run out and when its end animation is over. Expiry does not hide the view; the owner must call
 * End.
 */
#include "screen/VuActivityIndicatorViewController.h"

CVUActivityIndicatorViewController::CVUActivityIndicatorViewController(CVUSceneManager* sceneManager)
    : CVUViewController(sceneManager)
{
    m_minimumTimer.SetSingleShot(true);
    m_minimumTimer.TimerExpired.Connect(*this, &CVUActivityIndicatorViewController::OnMinimumTimeExpired);
}

// Stops the timer so no expiry is pending during teardown.
CVUActivityIndicatorViewController::~CVUActivityIndicatorViewController()
{
    m_minimumTimer.Stop();
}

void CVUActivityIndicatorViewController::ShowIndicator(VU_UINT16 minimumTime)
{
    Begin();
    m_minimumTimer.Start(minimumTime);
}

void CVUActivityIndicatorViewController::OnEndAnimationComplete()
{
    IndicatorEndAnimationComplete();
}

void CVUActivityIndicatorViewController::OnMinimumTimeExpired(int)
{
    MinimumTimeElapsed();
}
