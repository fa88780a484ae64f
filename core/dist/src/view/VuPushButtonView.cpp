/*
 * Turns a button's state changes into animations and signals. Init fetches up to six marker
 * timelines, and the handlers play the one for their change or, where that is missing, run the
 * opposite one in reverse. A press or release first finishes running timelines, then sends its
 * signals, then animates, and reports completion when the animation ends. Signal slots may delete
 * the button, which is why those two handlers hold its proxy and test it after each step.
 */
#include "view/VuPushButtonView.h"

#include "animation/VuAbstractTimeline.h"
#include "scenetree/VuSceneNodeProxy.h"

VU_DEFINE_RTTI(CVUPushButtonView);

namespace
{
const char* const LOG_TAG = "CVUPushButtonView";
}

CVUPushButtonView::CVUPushButtonView()
    : m_pPressTimeline(nullptr), m_pReleaseTimeline(nullptr), m_pDisableTimeline(nullptr),
      m_pUpOverTimeline(nullptr), m_pOverUpTimeline(nullptr), m_pDownUpTimeline(nullptr)
{
}

CVUPushButtonView::~CVUPushButtonView() {}

bool CVUPushButtonView::Init()
{
    if (!CVUAbstractButtonView::Init())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not initialize");
        return false;
    }
    m_pPressTimeline = GetTimeline(CVUMarkerData::MARKER_PRESS);
    m_pReleaseTimeline = GetTimeline(CVUMarkerData::MARKER_RELEASE);
    m_pDisableTimeline = GetTimeline(CVUMarkerData::MARKER_DISABLE);
    m_pUpOverTimeline = GetTimeline(CVUMarkerData::MARKER_UP_OVER);
    m_pOverUpTimeline = GetTimeline(CVUMarkerData::MARKER_OVER_UP);
    m_pDownUpTimeline = GetTimeline(CVUMarkerData::MARKER_DOWN_UP);
    TakeKeysWithFocusIn();
    return true;
}

void CVUPushButtonView::OnPress()
{
    // Slots (and the completions of finished timelines) may delete this
    // button: nothing of it is touched once its proxy reads null.
    const CVUSharedPtr<CVUSceneNodeProxy> life(GetSceneNodeProxy());
    FinishAllPlayingTimelines();
    if (life->GetNode() == nullptr)
    {
        return;
    }
    ButtonPressed(GetButtonID());
    if (life->GetNode() == nullptr)
    {
        return;
    }
    // The completion slot is connected before the start, so an animation that ends at once still
    // reports. With neither timeline the completion is reported directly, so a button without
    // animation still sends ButtonPressCompleted.
    if (m_pPressTimeline != nullptr)
    {
        m_pPressTimeline->CompletedForwardEvent.Connect(*this, &CVUPushButtonView::OnPressCompleted);
        StartTimelineForward(m_pPressTimeline, "OnPress", "Press");
    }
    else if (m_pReleaseTimeline != nullptr)
    {
        m_pReleaseTimeline->CompletedReverseEvent.Connect(*this, &CVUPushButtonView::OnPressCompleted);
        StartTimelineReverse(m_pReleaseTimeline, "OnPress", "Release");
    }
    else
    {
        OnPressCompleted();
    }
}

void CVUPushButtonView::OnRelease()
{
    // A click that closes the popup holding this button deletes it: each
    // step goes on only while the button lives.
    const CVUSharedPtr<CVUSceneNodeProxy> life(GetSceneNodeProxy());
    FinishAllPlayingTimelines();
    if (life->GetNode() == nullptr)
    {
        return;
    }
    // Read once, so that both signals carry the same ID even if a ButtonClicked slot gives the
    // button another one.
    const int id = GetButtonID();
    ButtonClicked(id);
    if (life->GetNode() == nullptr)
    {
        return;
    }
    ButtonReleased(id);
    if (life->GetNode() == nullptr)
    {
        return;
    }
    if (m_pReleaseTimeline != nullptr)
    {
        m_pReleaseTimeline->CompletedForwardEvent.Connect(*this, &CVUPushButtonView::OnReleaseCompleted);
        StartTimelineForward(m_pReleaseTimeline, "OnRelease", "Release");
    }
    else if (m_pPressTimeline != nullptr)
    {
        m_pPressTimeline->CompletedReverseEvent.Connect(*this, &CVUPushButtonView::OnReleaseCompleted);
        StartTimelineReverse(m_pPressTimeline, "OnRelease", "Press");
    }
    else
    {
        OnReleaseCompleted();
    }
}

// A cancelled press sends neither ButtonClicked nor ButtonReleased. The timelines shared with
// OnRelease may still carry its completion slot from an earlier click, so that slot is
// disconnected first; otherwise the cancel would send ButtonReleaseCompleted.
void CVUPushButtonView::OnCancel()
{
    if (m_pDownUpTimeline != nullptr)
    {
        StartTimelineForward(m_pDownUpTimeline, "OnCancel", "Down-Up");
    }
    else if (m_pReleaseTimeline != nullptr)
    {
        m_pReleaseTimeline->CompletedForwardEvent.Disconnect(static_cast<CVUSignalHandler&>(*this));
        StartTimelineForward(m_pReleaseTimeline, "OnCancel", "Release");
    }
    else if (m_pPressTimeline != nullptr)
    {
        m_pPressTimeline->CompletedReverseEvent.Disconnect(static_cast<CVUSignalHandler&>(*this));
        StartTimelineReverse(m_pPressTimeline, "OnCancel", "Press");
    }
}

void CVUPushButtonView::OnEnter()
{
    if (m_pUpOverTimeline != nullptr)
    {
        StartTimelineForward(m_pUpOverTimeline, "OnEnter", "Up-Over");
    }
    else
    {
        // Over-Up run backwards gives the same change as Up-Over; OnLeave uses the pair the other
        // way round.
        StartTimelineReverse(m_pOverUpTimeline, "OnEnter", "Over-Up");
    }
}

void CVUPushButtonView::OnLeave()
{
    if (m_pOverUpTimeline != nullptr)
    {
        StartTimelineForward(m_pOverUpTimeline, "OnLeave", "Over-Up");
    }
    else
    {
        StartTimelineReverse(m_pUpOverTimeline, "OnLeave", "Up-Over");
    }
}

void CVUPushButtonView::OnEnable()
{
    // There is no enable marker: leaving the disabled state is the Disable timeline played
    // backwards.
    StartTimelineReverse(m_pDisableTimeline, "OnEnable", "Disable");
}

void CVUPushButtonView::OnDisable()
{
    EndHoverAndPress();
    StartTimelineForward(m_pDisableTimeline, "OnDisable", "Disable");
}

void CVUPushButtonView::FinishAllPlayingTimelines()
{
    // Lists each timeline that Init fetches; one added there has to be added here too, or a press
    // or release would start while it still plays.
    FinishIfPlaying({m_pPressTimeline, m_pReleaseTimeline, m_pDisableTimeline, m_pUpOverTimeline, m_pOverUpTimeline,
                     m_pDownUpTimeline});
}

void CVUPushButtonView::OnPressCompleted()
{
    ButtonPressCompleted(GetButtonID());
}

void CVUPushButtonView::OnReleaseCompleted()
{
    ButtonReleaseCompleted(GetButtonID());
}
