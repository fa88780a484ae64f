#include "animation/VuAbstractTimelinePriv.h"

CVUAbstractTimelinePriv::CVUAbstractTimelinePriv()
    : m_pPub(nullptr), m_eStatus(CVUAbstractTimeline::STATUS_STOPPED),
      m_eDirection(CVUAbstractTimeline::DIRECTION_FORWARD), m_uCurrentTime(0), m_uStartTime(0), m_uEndTime(0),
      m_bDisablesInput(false), m_bTrace(false)
{
}

CVUAbstractTimelinePriv::CVUAbstractTimelinePriv(VU_UINT64 total)
    : m_pPub(nullptr), m_eStatus(CVUAbstractTimeline::STATUS_STOPPED),
      m_eDirection(CVUAbstractTimeline::DIRECTION_FORWARD), m_uCurrentTime(0), m_uStartTime(0), m_uEndTime(total),
      m_bDisablesInput(false), m_bTrace(false)
{
}

CVUAbstractTimelinePriv::CVUAbstractTimelinePriv(VU_UINT64 start, VU_UINT64 end)
    : m_pPub(nullptr), m_eStatus(CVUAbstractTimeline::STATUS_STOPPED),
      m_eDirection(CVUAbstractTimeline::DIRECTION_FORWARD), m_uCurrentTime(start), m_uStartTime(start),
      m_uEndTime(end), m_bDisablesInput(false), m_bTrace(false)
{
}

// The listener base unregisters from the clock it remembers.
CVUAbstractTimelinePriv::~CVUAbstractTimelinePriv()
{
    m_pPub = nullptr;
}

bool CVUAbstractTimelinePriv::GetDisablesInput() const
{
    return m_bDisablesInput;
}

void CVUAbstractTimelinePriv::Start()
{
    if (m_eDirection == CVUAbstractTimeline::DIRECTION_REVERSE)
    {
        StartReverse();
    }
    else
    {
        StartForward();
    }
}

void CVUAbstractTimelinePriv::StartForward()
{
    m_eStatus = CVUAbstractTimeline::STATUS_PLAYING;
    m_eDirection = CVUAbstractTimeline::DIRECTION_FORWARD;
    m_uCurrentTime = m_uStartTime;
    SendPlayingEvent();
    SendTimelineStartedEvent();
    OnFrameTimeUpdated(0);
}

void CVUAbstractTimelinePriv::StartReverse()
{
    m_eStatus = CVUAbstractTimeline::STATUS_PLAYING;
    m_eDirection = CVUAbstractTimeline::DIRECTION_REVERSE;
    m_uCurrentTime = m_uEndTime;
    SendPlayingEvent();
    SendTimelineStartedEvent();
    OnFrameTimeUpdated(0);
}

void CVUAbstractTimelinePriv::Pause()
{
    if (m_eStatus == CVUAbstractTimeline::STATUS_PLAYING)
    {
        m_eStatus = CVUAbstractTimeline::STATUS_STOPPED;
        SendPausedEvent();
    }
}

void CVUAbstractTimelinePriv::Continue()
{
    if (m_eDirection == CVUAbstractTimeline::DIRECTION_REVERSE)
    {
        ContinueReverse();
    }
    else
    {
        ContinueForward();
    }
}

void CVUAbstractTimelinePriv::ContinueForward()
{
    m_eDirection = CVUAbstractTimeline::DIRECTION_FORWARD;
    if (m_eStatus != CVUAbstractTimeline::STATUS_PLAYING)
    {
        m_eStatus = CVUAbstractTimeline::STATUS_PLAYING;
        SendPlayingEvent();
    }
}

void CVUAbstractTimelinePriv::ContinueReverse()
{
    m_eDirection = CVUAbstractTimeline::DIRECTION_REVERSE;
    if (m_eStatus != CVUAbstractTimeline::STATUS_PLAYING)
    {
        m_eStatus = CVUAbstractTimeline::STATUS_PLAYING;
        SendPlayingEvent();
    }
}

// A key-framed timeline completes inside the seek; a group's seek never
// completes the group, so a playing group is completed here.
void CVUAbstractTimelinePriv::Finish()
{
    SeekToPercentage(m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD ? 1.0f : 0.0f);
    if (m_eStatus == CVUAbstractTimeline::STATUS_PLAYING)
    {
        Pause();
        SendTimelineCompletedEvent();
    }
}

void CVUAbstractTimelinePriv::Abort()
{
    if (m_eStatus == CVUAbstractTimeline::STATUS_PLAYING)
    {
        m_eStatus = CVUAbstractTimeline::STATUS_STOPPED;
        SendAbortedEvent();
    }
}

void CVUAbstractTimelinePriv::Finalize() {}

float CVUAbstractTimelinePriv::GetTimeAsPercentage() const
{
    const float current = static_cast<float>(m_uCurrentTime - m_uStartTime);
    const float total = static_cast<float>(m_uEndTime - m_uStartTime);
    return current / total;
}

void CVUAbstractTimelinePriv::SendPair(CVUSignal<> CVUAbstractTimeline::*forward,
                                       CVUSignal<> CVUAbstractTimeline::*reverse,
                                       CVUSignal<> CVUAbstractTimeline::*generic)
{
    if (m_pPub == nullptr)
    {
        return;
    }
    (m_pPub->*(m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD ? forward : reverse))();
    if (generic != nullptr)
    {
        (m_pPub->*generic)();
    }
}

void CVUAbstractTimelinePriv::SendPlayingEvent()
{
    SendPair(&CVUAbstractTimeline::PlayingForwardEvent, &CVUAbstractTimeline::PlayingReverseEvent,
             &CVUAbstractTimeline::PlayingEvent);
}

void CVUAbstractTimelinePriv::SendTimelineStartedEvent()
{
    SendPair(&CVUAbstractTimeline::StartedForwardEvent, &CVUAbstractTimeline::StartedReverseEvent,
             &CVUAbstractTimeline::StartedEvent);
}

void CVUAbstractTimelinePriv::SendPausedEvent()
{
    SendPair(&CVUAbstractTimeline::PausedForwardEvent, &CVUAbstractTimeline::PausedReverseEvent,
             &CVUAbstractTimeline::PausedEvent);
}

// There is no directional abort signal.
void CVUAbstractTimelinePriv::SendAbortedEvent()
{
    SendPair(&CVUAbstractTimeline::AbortedEvent, &CVUAbstractTimeline::AbortedEvent, nullptr);
}

void CVUAbstractTimelinePriv::SendTimelineCompletedEvent()
{
    SendPair(&CVUAbstractTimeline::CompletedForwardEvent, &CVUAbstractTimeline::CompletedReverseEvent,
             &CVUAbstractTimeline::CompletedEvent);
}
