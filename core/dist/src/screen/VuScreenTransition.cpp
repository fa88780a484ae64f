/*
 * Drives the change from one screen to another: the old screen animates out, an activity indicator
 * may cover the wait, then the new screen animates in. Start sets this going, and
 * CheckForLoadingAnimation is the gate that each later event passes through again until nothing
 * holds the load back. UnblockLoadingAnimation opens the gate for the new screen, whereas Stop
 * opens it to bring the old one back. Either screen may be null, in which case its animation
 * counts as finished at once.
 */
#include "screen/VuScreenTransition.h"

#include "screen/VuAbstractScreenViewController.h"
#include "screen/VuActivityIndicatorViewController.h"

#include "logging/VuLog.h"

CVUScreenTransition::CVUScreenTransition(CVUActivityIndicatorViewController* activityIndicator,
                                         VU_UINT16 activityIndicatorMinimumTime)
    : m_pActivityIndicator(activityIndicator),
      m_pFromScreen(nullptr),
      m_pToScreen(nullptr),
      m_bTouchEventsDisabled(false),
      m_bStopped(false),
      m_activityIndicatorMinimumTime(activityIndicatorMinimumTime),
      m_bLoadingBlocked(false),
      m_bUnloadAnimationComplete(false),
      m_bActivityIndicatorShowing(false),
      m_bActivityIndicatorMinimumTimeElapsed(true)
{
}

CVUScreenTransition::~CVUScreenTransition()
{
}

bool CVUScreenTransition::GetDisablesInput()
{
    return m_bTouchEventsDisabled;
}

void CVUScreenTransition::OnScreenTransitionStarted()
{
}

void CVUScreenTransition::OnScreenTransitionEnded()
{
}

void CVUScreenTransition::Start(CVUAbstractScreenViewController* from, CVUAbstractScreenViewController* to)
{
    // Ends the validity of watches taken earlier, so a call still waiting on a slot that restarts
    // the transition returns instead of acting on the new screens.
    m_course.Change();
    m_pFromScreen = from;
    m_pToScreen = to;
    m_bUnloadAnimationComplete = false;
    // Loading stays blocked until UnblockLoadingAnimation or Stop, even if the unload animation
    // ends first.
    m_bLoadingBlocked = true;
    m_bStopped = false;
    m_bActivityIndicatorMinimumTimeElapsed = true;
    DisableTouchEvents();
    OnScreenTransitionStarted();
    if (to != nullptr)
    {
        to->LoadAnimationComplete.Connect(*this, &CVUScreenTransition::OnForwardLoadAnimationComplete,
                                          VU_CONNECTION_QUEUED);
    }
    if (from != nullptr)
    {
        from->UnloadAnimationComplete.Connect(*this, &CVUScreenTransition::OnUnloadAnimationComplete,
                                              VU_CONNECTION_AUTOMATIC);
    }
    StartUnloadAnimation();
}

void CVUScreenTransition::StartUnloadAnimation()
{
    if (m_pFromScreen != nullptr && !m_pFromScreen->IsViewLoaded())
    {
        // Its view would never report an unload animation: the change goes
        // on as if there were nothing to take off the display.
        VU_LOG("CVUScreenTransition", VU_LOG_SEVERITY_ERROR,
               "The view of the screen being left is not loaded: its unload animation is skipped.");
        // Disconnected first, since the handler is called directly below and must not run again
        // for the same screen.
        m_pFromScreen->UnloadAnimationComplete.Disconnect(*this, &CVUScreenTransition::OnUnloadAnimationComplete);
        OnUnloadAnimationComplete();
        return;
    }
    if (m_pFromScreen != nullptr)
    {
        m_pFromScreen->StartUnloadAnimations();
    }
    else
    {
        OnUnloadAnimationComplete();
    }
}

void CVUScreenTransition::OnUnloadAnimationComplete()
{
    m_bUnloadAnimationComplete = true;
    CVUCourse::Watch watch(m_course);
    UnloadAnimationComplete();
    if (!watch.Holds())
    {
        return;  // deleted, stopped or started again by a slot
    }
    CheckForLoadingAnimation();
}

void CVUScreenTransition::UnblockLoadingAnimation()
{
    m_bLoadingBlocked = false;
    CheckForLoadingAnimation();
}

// If the old screen is still animating out, the check returns at once and the way back begins when
// that animation completes.
void CVUScreenTransition::Stop()
{
    m_course.Change();
    m_bStopped = true;
    m_bLoadingBlocked = false;
    CheckForLoadingAnimation();
}

void CVUScreenTransition::HideIndicator()
{
    // Connected before End, so a completion reported during that call is not missed. Callers must
    // have checked that the indicator is not null.
    m_pActivityIndicator->IndicatorEndAnimationComplete.Connect(
        *this, &CVUScreenTransition::OnActivityIndicatorEndAnimationComplete, VU_CONNECTION_AUTOMATIC);
    m_pActivityIndicator->End();
}

void CVUScreenTransition::CheckForLoadingAnimation()
{
    if (!m_bUnloadAnimationComplete)
    {
        return;
    }
    if (m_bLoadingBlocked)
    {
        // The indicator appears only between two real screens, if the new one allows it and its
        // view is not already loaded.
        if (m_pFromScreen != nullptr && m_pToScreen != nullptr && m_pToScreen->IsInboundActivityIndicatorEnabled() &&
            m_pActivityIndicator != nullptr && !m_pActivityIndicator->IsViewLoaded())
        {
            m_pActivityIndicator->MinimumTimeElapsed.Connect(
                *this, &CVUScreenTransition::OnActivityIndicatorMinimumTimeComplete, VU_CONNECTION_QUEUED);
            // Both flags are set before the timer starts, so its expiry finds them in place.
            m_bActivityIndicatorShowing = true;
            m_bActivityIndicatorMinimumTimeElapsed = false;
            m_pActivityIndicator->ShowIndicator(m_activityIndicatorMinimumTime);
        }
        return;
    }
    if (m_pActivityIndicator == nullptr)
    {
        StartLoadAnimation();
        return;
    }
    if (!m_bActivityIndicatorShowing)
    {
        // A view still loaded though this transition is not showing it has to animate out before
        // the new screen comes in.
        if (m_pActivityIndicator->IsViewLoaded())
        {
            HideIndicator();
        }
        else
        {
            StartLoadAnimation();
        }
        return;
    }
    // Keeps the indicator from merely flashing up. With a minimum of 500 and loading unblocked
    // after 200, this returns, and the expiry at 500 calls the check again, which then hides it.
    if (!m_bActivityIndicatorMinimumTimeElapsed)
    {
        return;
    }
    m_bActivityIndicatorShowing = false;
    if (m_pActivityIndicator->IsViewLoaded())
    {
        HideIndicator();
    }
    else
    {
        // With no view loaded there is no end animation to wait for, so its handler is called
        // directly.
        OnActivityIndicatorEndAnimationComplete();
    }
}

void CVUScreenTransition::OnActivityIndicatorMinimumTimeComplete()
{
    m_bActivityIndicatorMinimumTimeElapsed = true;
    if (m_pActivityIndicator != nullptr)
    {
        // Undoes the connection made when the indicator was shown; each showing makes its own.
        m_pActivityIndicator->MinimumTimeElapsed.Disconnect(
            *this, &CVUScreenTransition::OnActivityIndicatorMinimumTimeComplete);
    }
    CheckForLoadingAnimation();
}

void CVUScreenTransition::OnActivityIndicatorEndAnimationComplete()
{
    if (m_pActivityIndicator != nullptr)
    {
        m_pActivityIndicator->IndicatorEndAnimationComplete.Disconnect(
            *this, &CVUScreenTransition::OnActivityIndicatorEndAnimationComplete);
    }
    StartLoadAnimation();
}

// Last step in both directions: normally the new screen animates in, but after Stop the old one
// does, and the end is reported as ScreenTransitionStopped instead of LoadAnimationComplete.
void CVUScreenTransition::StartLoadAnimation()
{
    if (!m_bStopped)
    {
        // A slot of LoadAnimationStarted may stop or restart the transition; the watch then fails
        // and the new screen is not started from here.
        CVUCourse::Watch watch(m_course);
        LoadAnimationStarted();
        if (!watch.Holds())
        {
            return;
        }
        if (m_pToScreen != nullptr)
        {
            m_pToScreen->StartLoadAnimations();
        }
        else
        {
            OnForwardLoadAnimationComplete();
        }
        return;
    }
    if (m_pToScreen != nullptr)
    {
        // The new screen will not be shown, so its completion must no longer end the transition as
        // a success.
        m_pToScreen->LoadAnimationComplete.Disconnect(*this, &CVUScreenTransition::OnForwardLoadAnimationComplete);
    }
    if (m_pFromScreen != nullptr)
    {
        m_pFromScreen->LoadAnimationComplete.Connect(*this, &CVUScreenTransition::OnReverseLoadAnimationComplete,
                                                     VU_CONNECTION_QUEUED);
        m_pFromScreen->StartLoadAnimations();
    }
    else
    {
        OnReverseLoadAnimationComplete();
    }
}

// End comes before the signal, so slots run with the screens disconnected and touch events enabled
// again, and no member is used after they return.
void CVUScreenTransition::OnForwardLoadAnimationComplete()
{
    End();
    LoadAnimationComplete();
}

void CVUScreenTransition::OnReverseLoadAnimationComplete()
{
    End();
    ScreenTransitionStopped();
}

// Shared by both outcomes, so it drops the connections of either direction. The screen pointers
// themselves are kept.
void CVUScreenTransition::End()
{
    OnScreenTransitionEnded();
    if (m_pToScreen != nullptr)
    {
        m_pToScreen->LoadAnimationComplete.Disconnect(*this, &CVUScreenTransition::OnForwardLoadAnimationComplete);
    }
    if (m_pFromScreen != nullptr)
    {
        m_pFromScreen->UnloadAnimationComplete.Disconnect(*this, &CVUScreenTransition::OnUnloadAnimationComplete);
        m_pFromScreen->LoadAnimationComplete.Disconnect(*this, &CVUScreenTransition::OnReverseLoadAnimationComplete);
    }
    EnableTouchEvents();
}
