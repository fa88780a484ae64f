#include "view/VuActivityIndicatorView.h"

#include "animation/VuTimeline.h"

VU_DEFINE_RTTI(CVUActivityIndicatorView);

namespace
{
const char* const LOG_TAG = "CVUActivityIndicatorView";
}  // namespace

CVUActivityIndicatorView::CVUActivityIndicatorView() : m_pLoopTimeline(nullptr)
{
}

CVUActivityIndicatorView::~CVUActivityIndicatorView()
{
    delete m_pLoopTimeline;
    m_pLoopTimeline = nullptr;
}

bool CVUActivityIndicatorView::OnInit()
{
    delete m_pLoopTimeline;
    if (!FindMarker(m_pLoopTimeline, "Loop", FETCH_MANDATORY, LOG_TAG))
    {
        return false;
    }
    // The view keeps its In and Out timelines.
    m_visibilityController.SetTimelines(GetInTimeline(), GetOutTimeline(),
                                        CVUAnimationToggleController::CALLER_OWNS);
    m_visibilityController.AnimationEnded.Connect(*this, &CVUActivityIndicatorView::OnVisibilityToggled);
    m_startTimer.SetInterval(0);
    m_startTimer.SetSingleShot(true);
    m_startTimer.TimerExpired.Connect(*this, &CVUActivityIndicatorView::StartNow);
    Hide();
    return true;
}

void CVUActivityIndicatorView::Start()
{
    m_startTimer.Stop();
    m_startTimer.Start();
}

void CVUActivityIndicatorView::StartNow()
{
    if (m_pLoopTimeline == nullptr)
    {
        return;  // never initialised
    }
    Show();
    // The loop restarts one frame after each pass ends.
    m_pLoopTimeline->PausedForwardEvent.Disconnect(*this, &CVUActivityIndicatorView::Restart);
    m_pLoopTimeline->PausedForwardEvent.Connect(*this, &CVUActivityIndicatorView::Restart, VU_CONNECTION_QUEUED);
    m_pLoopTimeline->StartForward();
    // Last: without an In animation IndicatorShown goes out from here, and
    // its slot may stop the indicator or delete it.
    m_visibilityController.ToggleOn();
}

void CVUActivityIndicatorView::Stop()
{
    m_startTimer.Stop();
    m_visibilityController.ToggleOff();
}

void CVUActivityIndicatorView::Restart()
{
    if (m_pLoopTimeline != nullptr)
    {
        m_pLoopTimeline->StartForward();
    }
}

void CVUActivityIndicatorView::SetStartDelay(unsigned int milliseconds)
{
    m_startTimer.SetInterval(milliseconds);
}

void CVUActivityIndicatorView::OnVisibilityToggled(CVUAnimationToggleController::STATE state)
{
    if (state == CVUAnimationToggleController::ON)
    {
        IndicatorShown();
        return;
    }
    if (m_pLoopTimeline != nullptr)
    {
        // Disconnected first: the pause emits PausedForward, and a restart
        // queued by it would play the loop on, hidden.
        m_pLoopTimeline->PausedForwardEvent.Disconnect(*this, &CVUActivityIndicatorView::Restart);
        m_pLoopTimeline->Pause();
    }
    Hide();
    IndicatorHidden();
}
