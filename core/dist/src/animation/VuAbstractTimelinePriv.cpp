#include "animation/VuAbstractTimelinePriv.h"

#include <algorithm>

#include "animation/VuTimelineGroupPriv.h"

CVUAbstractTimelinePriv::CVUAbstractTimelinePriv()
    : m_pPub(nullptr), m_eStatus(CVUAbstractTimeline::STATUS_STOPPED),
      m_eDirection(CVUAbstractTimeline::DIRECTION_FORWARD), m_uCurrentTime(0), m_uStartTime(0), m_uEndTime(0),
      m_bDisablesInput(false), m_bTrace(false), m_bApplyingStart(false)
{
}

CVUAbstractTimelinePriv::CVUAbstractTimelinePriv(VU_UINT64 total)
    : m_pPub(nullptr), m_eStatus(CVUAbstractTimeline::STATUS_STOPPED),
      m_eDirection(CVUAbstractTimeline::DIRECTION_FORWARD), m_uCurrentTime(0), m_uStartTime(0), m_uEndTime(total),
      m_bDisablesInput(false), m_bTrace(false), m_bApplyingStart(false)
{
}

CVUAbstractTimelinePriv::CVUAbstractTimelinePriv(VU_UINT64 start, VU_UINT64 end)
    : m_pPub(nullptr), m_eStatus(CVUAbstractTimeline::STATUS_STOPPED),
      m_eDirection(CVUAbstractTimeline::DIRECTION_FORWARD), m_uCurrentTime(start), m_uStartTime(start),
      m_uEndTime(end), m_bDisablesInput(false), m_bTrace(false), m_bApplyingStart(false)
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
    StartFrom(CVUAbstractTimeline::DIRECTION_FORWARD);
}

void CVUAbstractTimelinePriv::StartReverse()
{
    StartFrom(CVUAbstractTimeline::DIRECTION_REVERSE);
}

bool CVUAbstractTimelinePriv::StartFrom(CVUAbstractTimeline::DIRECTION direction)
{
    m_course.Change();
    CVUCourse::Watch watch(m_course);
    m_eStatus = CVUAbstractTimeline::STATUS_PLAYING;
    m_eDirection = direction;
    m_uCurrentTime = direction == CVUAbstractTimeline::DIRECTION_FORWARD ? m_uStartTime : m_uEndTime;
    if (!SendPlayingEvent() || !SendTimelineStartedEvent())
    {
        return false;
    }
    if (m_bApplyingStart)
    {
        // Started again from a slot of the completion that its own first frame
        // made: the clock applies this start's first frame.
        return true;
    }
    m_bApplyingStart = true;
    OnFrameTimeUpdated(0);
    if (!watch.Lives())
    {
        return false;
    }
    m_bApplyingStart = false;
    return watch.Holds();
}

void CVUAbstractTimelinePriv::Pause()
{
    if (m_eStatus == CVUAbstractTimeline::STATUS_PLAYING)
    {
        m_course.Change();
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
        m_course.Change();
        m_eStatus = CVUAbstractTimeline::STATUS_PLAYING;
        SendPlayingEvent();
    }
}

void CVUAbstractTimelinePriv::ContinueReverse()
{
    m_eDirection = CVUAbstractTimeline::DIRECTION_REVERSE;
    if (m_eStatus != CVUAbstractTimeline::STATUS_PLAYING)
    {
        m_course.Change();
        m_eStatus = CVUAbstractTimeline::STATUS_PLAYING;
        SendPlayingEvent();
    }
}

// A key-framed timeline completes inside the seek; a group's seek never
// completes the group, so a playing group is completed here. A slot of the
// seek's signals may have restarted or stopped it: that stands.
void CVUAbstractTimelinePriv::Finish()
{
    m_course.Change();
    CVUCourse::Watch watch(m_course);
    SeekToPercentage(m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD ? 1.0f : 0.0f);
    if (watch.Holds() && m_eStatus == CVUAbstractTimeline::STATUS_PLAYING)
    {
        Complete();
    }
}

bool CVUAbstractTimelinePriv::Complete()
{
    m_eStatus = CVUAbstractTimeline::STATUS_STOPPED;
    m_course.Change();
    CVUCourse::Watch watch(m_course);
    if (SendPausedEvent() && SendTimelineCompletedEvent())
    {
        return false;
    }
    // Deleted, or a slot took it on another course; a start or a continue has
    // kept it with the clock.
    return watch.Lives() && m_eStatus == CVUAbstractTimeline::STATUS_PLAYING;
}

void CVUAbstractTimelinePriv::Abort()
{
    if (m_eStatus == CVUAbstractTimeline::STATUS_PLAYING)
    {
        m_course.Change();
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

bool CVUAbstractTimelinePriv::SendPair(CVUSignal<> CVUAbstractTimeline::*forward,
                                       CVUSignal<> CVUAbstractTimeline::*reverse,
                                       CVUSignal<> CVUAbstractTimeline::*generic)
{
    if (m_pPub == nullptr)
    {
        return true;
    }
    // A slot may delete the timeline (and with it this private part) or call
    // one of its play operations: the watch tells.
    CVUCourse::Watch watch(m_course);
    CVUAbstractTimeline* pub = m_pPub;
    (pub->*(m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD ? forward : reverse))();
    if (!watch.Holds())
    {
        return false;
    }
    if (generic != nullptr)
    {
        (pub->*generic)();
        if (!watch.Holds())
        {
            return false;
        }
    }
    return true;
}

bool CVUAbstractTimelinePriv::SendPlayingEvent()
{
    return SendPair(&CVUAbstractTimeline::PlayingForwardEvent, &CVUAbstractTimeline::PlayingReverseEvent,
                    &CVUAbstractTimeline::PlayingEvent);
}

bool CVUAbstractTimelinePriv::SendTimelineStartedEvent()
{
    return SendPair(&CVUAbstractTimeline::StartedForwardEvent, &CVUAbstractTimeline::StartedReverseEvent,
                    &CVUAbstractTimeline::StartedEvent);
}

bool CVUAbstractTimelinePriv::SendPausedEvent()
{
    return SendPair(&CVUAbstractTimeline::PausedForwardEvent, &CVUAbstractTimeline::PausedReverseEvent,
                    &CVUAbstractTimeline::PausedEvent);
}

// There is no directional abort signal.
bool CVUAbstractTimelinePriv::SendAbortedEvent()
{
    return SendPair(&CVUAbstractTimeline::AbortedEvent, &CVUAbstractTimeline::AbortedEvent, nullptr);
}

bool CVUAbstractTimelinePriv::SendTimelineCompletedEvent()
{
    return SendPair(&CVUAbstractTimeline::CompletedForwardEvent, &CVUAbstractTimeline::CompletedReverseEvent,
                    &CVUAbstractTimeline::CompletedEvent);
}

void CVUAbstractTimelinePriv::LeaveGroup(CVUTimelineGroupPriv* group)
{
    std::vector<CVUTimelineGroupPriv*>::iterator it = std::find(m_groups.begin(), m_groups.end(), group);
    if (it != m_groups.end())
    {
        m_groups.erase(it);
    }
}

void CVUAbstractTimelinePriv::LeaveAllGroups()
{
    while (!m_groups.empty())
    {
        CVUTimelineGroupPriv* group = m_groups.back();
        group->ForgetTimeline(this);
        // Every record of that group goes, whatever the group answered.
        m_groups.erase(std::remove(m_groups.begin(), m_groups.end(), group), m_groups.end());
    }
}
