#ifndef VUSCREENTRANSITION_H
#define VUSCREENTRANSITION_H

#include "signal/VuCourse.h"
#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "utility/VuTypes.h"

class CVUAbstractScreenViewController;
class CVUActivityIndicatorViewController;

// The visible half of a screen change: the from screen's out animation, a
// wait for the manager's word that the to screen is prepared (with an
// optional activity indicator meanwhile), then the to screen's in
// animation; when called off, the from screen comes back instead. Input is
// marked as disabled from Start to End. One object serves every change.
// A slot may delete the transition, or Stop or Start it: what the emitting
// step still had to do for the change it interrupted is dropped.
class CVUScreenTransition : public CVUSignalHandler
{
public:
    // Neither is owned; the indicator may be null.
    CVUScreenTransition(CVUActivityIndicatorViewController* activityIndicator,
                        VU_UINT16 activityIndicatorMinimumTime);
    virtual ~CVUScreenTransition();

    CVUSignal<> UnloadAnimationComplete;
    CVUSignal<> LoadAnimationStarted;
    CVUSignal<> LoadAnimationComplete;
    CVUSignal<> ScreenTransitionStopped;

    virtual bool GetDisablesInput();
    virtual void OnScreenTransitionStarted();
    virtual void OnScreenTransitionEnded();
    virtual void OnUnloadAnimationComplete();

    // Either screen may be null.
    void Start(CVUAbstractScreenViewController* from, CVUAbstractScreenViewController* to);
    // The to screen is prepared: its in animation may start once the out animation ended.
    void UnblockLoadingAnimation();
    // The change is called off: the from screen comes back once its out animation ended.
    void Stop();
    void End();
    CVUAbstractScreenViewController* GetFromScreen() const { return m_pFromScreen; }
    CVUAbstractScreenViewController* GetToScreen() const { return m_pToScreen; }
    void EnableTouchEvents() { m_bTouchEventsDisabled = false; }
    void DisableTouchEvents() { m_bTouchEventsDisabled = true; }

    // Steps and slots.
    void StartUnloadAnimation();
    void CheckForLoadingAnimation();
    void StartLoadAnimation();
    void OnActivityIndicatorMinimumTimeComplete();
    void OnActivityIndicatorEndAnimationComplete();
    void OnForwardLoadAnimationComplete();
    void OnReverseLoadAnimationComplete();

private:
    CVUScreenTransition(const CVUScreenTransition&) = delete;
    CVUScreenTransition& operator=(const CVUScreenTransition&) = delete;

    void HideIndicator();

    CVUActivityIndicatorViewController* m_pActivityIndicator;
    CVUAbstractScreenViewController* m_pFromScreen;
    CVUAbstractScreenViewController* m_pToScreen;
    bool m_bTouchEventsDisabled;
    bool m_bStopped;
    VU_UINT16 m_activityIndicatorMinimumTime;
    bool m_bLoadingBlocked;
    bool m_bUnloadAnimationComplete;
    bool m_bActivityIndicatorShowing;
    bool m_bActivityIndicatorMinimumTimeElapsed;
    // Changed by Start and Stop.
    CVUCourse m_course;
};

#endif
