#include "animation/VuAbstractTimelinePriv.h"

#include <algorithm>

#include "animation/VuTimelineGroupPriv.h"
#include "framework/VuFramework.h"

CVUAbstractTimelinePriv::CVUAbstractTimelinePriv()
    : m_pPub(nullptr), m_eStatus(CVUAbstractTimeline::STATUS_STOPPED),
      m_eDirection(CVUAbstractTimeline::DIRECTION_FORWARD), m_uCurrentTime(0), m_uStartTime(0), m_uEndTime(0),
      m_bDisablesInput(false), m_bTrace(false), m_pDriver(nullptr), m_uCompletions(0), m_bApplyingStart(false),
      m_uMovedInWalk(0), m_uPlayingSinceWalk(0)
{
}

CVUAbstractTimelinePriv::CVUAbstractTimelinePriv(VU_UINT64 total)
    : m_pPub(nullptr), m_eStatus(CVUAbstractTimeline::STATUS_STOPPED),
      m_eDirection(CVUAbstractTimeline::DIRECTION_FORWARD), m_uCurrentTime(0), m_uStartTime(0), m_uEndTime(total),
      m_bDisablesInput(false), m_bTrace(false), m_pDriver(nullptr), m_uCompletions(0), m_bApplyingStart(false),
      m_uMovedInWalk(0), m_uPlayingSinceWalk(0)
{
}

CVUAbstractTimelinePriv::CVUAbstractTimelinePriv(VU_UINT64 start, VU_UINT64 end)
    : m_pPub(nullptr), m_eStatus(CVUAbstractTimeline::STATUS_STOPPED),
      m_eDirection(CVUAbstractTimeline::DIRECTION_FORWARD), m_uCurrentTime(start), m_uStartTime(start),
      m_uEndTime(end), m_bDisablesInput(false), m_bTrace(false), m_pDriver(nullptr), m_uCompletions(0),
      m_bApplyingStart(false), m_uMovedInWalk(0), m_uPlayingSinceWalk(0)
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

bool CVUAbstractTimelinePriv::OnFrameTimeUpdated(VU_UINT64 deltaMs)
{
    if (m_pDriver != nullptr || m_eStatus != CVUAbstractTimeline::STATUS_PLAYING)
    {
        return false;
    }
    // Called by the clock it is registered with, whose walk is under way.
    const CVUTime* clock = GetClock();
    Step(deltaMs, clock != nullptr ? clock->GetWalk() : CurrentWalk());
    // The frame may have deleted the timeline: it is not touched again. The
    // registration follows the status and the driver at every change, so one
    // that stopped, was taken over or was deleted in its frame has left the
    // clock already (and the clock no longer reads this answer); one that is
    // still registered stays.
    return true;
}

VU_UINT64 CVUAbstractTimelinePriv::CurrentWalk()
{
    CVUFramework* framework = CVUFramework::PeekInstance();
    return framework != nullptr ? framework->GetTime()->GetWalk() : 0;
}

bool CVUAbstractTimelinePriv::BeganPlayInThisWalk() const
{
    const VU_UINT64 walk = CurrentWalk();
    return walk != 0 && m_uPlayingSinceWalk == walk;
}

void CVUAbstractTimelinePriv::BeginPlay()
{
    m_bRestsCompleted = false;
    m_uMovedInWalk = 0;
    m_uPlayingSinceWalk = CurrentWalk();
}

void CVUAbstractTimelinePriv::SyncRegistration(bool mayCreate)
{
    const bool wanted = m_eStatus == CVUAbstractTimeline::STATUS_PLAYING && m_pDriver == nullptr;
    if (wanted == IsRegistered())
    {
        return;
    }
    CVUFramework* framework = mayCreate && wanted ? CVUFramework::GetInstance() : CVUFramework::PeekInstance();
    if (framework == nullptr)
    {
        return;
    }
    CVUTime* clock = framework->GetTime();
    if (!wanted)
    {
        clock->UnregisterTimeUpdateListener(this);
        return;
    }
    const VU_UINT64 walk = clock->GetWalk();
    if (walk != 0 && m_uPlayingSinceWalk != walk && m_uMovedInWalk != walk)
    {
        clock->RegisterTimeUpdateListenerInThisWalk(this);
    }
    else
    {
        clock->RegisterTimeUpdateListener(this);
    }
}

void CVUAbstractTimelinePriv::SetStatus(CVUAbstractTimeline::STATUS status)
{
    m_eStatus = status;
    SyncRegistration(true);
}

void CVUAbstractTimelinePriv::Drive(CVUTimelineGroupPriv* driver)
{
    m_pDriver = driver;
    SyncRegistration(driver != nullptr);
}

void CVUAbstractTimelinePriv::Release(const CVUTimelineGroupPriv* driver)
{
    if (m_pDriver == driver && driver != nullptr)
    {
        Drive(nullptr);
    }
}

void CVUAbstractTimelinePriv::Retire()
{
    m_eStatus = CVUAbstractTimeline::STATUS_STOPPED;
    m_pDriver = nullptr;
    SyncRegistration(false);
}

void CVUAbstractTimelinePriv::StopChildren(bool) {}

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
    m_eDirection = direction;
    BeginPlay();
    SetStatus(CVUAbstractTimeline::STATUS_PLAYING);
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
    Advance(0, 0);
    if (!watch.Lives())
    {
        return false;
    }
    m_bApplyingStart = false;
    return watch.Holds();
}

// A group stops the children it drives once its own signals are out, unless
// a slot took the group on another course.
void CVUAbstractTimelinePriv::Pause()
{
    if (m_eStatus == CVUAbstractTimeline::STATUS_PLAYING)
    {
        m_course.Change();
        SetStatus(CVUAbstractTimeline::STATUS_STOPPED);
        if (SendPausedEvent())
        {
            StopChildren(false);
        }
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
        BeginPlay();
        SetStatus(CVUAbstractTimeline::STATUS_PLAYING);
        SendPlayingEvent();
    }
}

void CVUAbstractTimelinePriv::ContinueReverse()
{
    m_eDirection = CVUAbstractTimeline::DIRECTION_REVERSE;
    if (m_eStatus != CVUAbstractTimeline::STATUS_PLAYING)
    {
        m_course.Change();
        BeginPlay();
        SetStatus(CVUAbstractTimeline::STATUS_PLAYING);
        SendPlayingEvent();
    }
}

// A key-framed timeline completes inside the seek to its end, whatever its
// status (groups finish their own way). A slot of the seek's signals may have
// restarted or stopped it: that stands.
void CVUAbstractTimelinePriv::Finish()
{
    m_course.Change();
    CVUCourse::Watch watch(m_course);
    SeekToPercentage(m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD ? 1.0f : 0.0f);
    if (watch.Holds())
    {
        Complete();
    }
}

bool CVUAbstractTimelinePriv::Complete()
{
    ++m_uCompletions;
    m_bRestsCompleted = true;
    SetStatus(CVUAbstractTimeline::STATUS_STOPPED);
    m_course.Change();
    CVUCourse::Watch watch(m_course);
    if (SendPausedEvent() && SendTimelineCompletedEvent())
    {
        return false;
    }
    // Deleted, or a slot took it on another course.
    if (!watch.Lives())
    {
        return false;
    }
    return m_eStatus == CVUAbstractTimeline::STATUS_PLAYING;
}

void CVUAbstractTimelinePriv::Abort()
{
    if (m_eStatus == CVUAbstractTimeline::STATUS_PLAYING)
    {
        m_course.Change();
        SetStatus(CVUAbstractTimeline::STATUS_STOPPED);
        if (SendAbortedEvent())
        {
            StopChildren(true);
        }
    }
}

void CVUAbstractTimelinePriv::Finalize() {}

bool CVUAbstractTimelinePriv::Holds(const CVUAbstractTimelinePriv*) const
{
    return false;
}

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
