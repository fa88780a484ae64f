#include "animation/VuParallelTimelineGroupPriv.h"

#include <cmath>

#include "logging/VuLog.h"

CVUParallelTimelineGroupPriv::CVUParallelTimelineGroupPriv() : CVUTimelineGroupPriv() {}

CVUParallelTimelineGroupPriv::~CVUParallelTimelineGroupPriv() {}

CVUParallelTimelineGroupPriv::TimelineItem CVUParallelTimelineGroupPriv::MakeTimelineItem(
    CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs)
{
    TimelineItem item;
    item.m_pTimeline = child;
    item.m_offsets[0] = offsetMs;
    item.m_offsets[1] = 0;
    return item;
}

VU_UINT64 CVUParallelTimelineGroupPriv::PercentageOf(const CVUAbstractTimelinePriv* child, float percentage)
{
    if (child == nullptr || std::isnan(percentage))
    {
        return 0;
    }
    const float clamped = std::isnan(percentage) || percentage < 0.0f ? 0.0f : (percentage > 1.0f ? 1.0f : percentage);
    return static_cast<VU_UINT64>(static_cast<float>(child->GetTotalTime()) * clamped);
}

CVUAbstractTimelinePriv* CVUParallelTimelineGroupPriv::GetChildAt(VU_UINT32 index) const
{
    return m_items[index].m_pTimeline;
}

VU_UINT32 CVUParallelTimelineGroupPriv::GetTimelineCount() const
{
    return static_cast<VU_UINT32>(m_items.size());
}

void CVUParallelTimelineGroupPriv::AddTimeline(CVUAbstractTimelinePriv* child)
{
    AddTimelineWithOffset(child, 0);
}

void CVUParallelTimelineGroupPriv::AddTimelineWithOffset(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs)
{
    if (!IsChildGiven(child))
    {
        return;
    }
    m_items.push_back(MakeTimelineItem(child, offsetMs));
    child->JoinGroup(this);
}

void CVUParallelTimelineGroupPriv::AddTimelineWithRelativeOffset(CVUAbstractTimelinePriv* child,
                                                                 CVUAbstractTimelinePriv* relative, VU_UINT64 offsetMs)
{
    const size_t at = FindTimeline(relative);
    if (at == m_items.size())
    {
        VU_LOG("CVUParallelTimelineGroupPriv::AddTimelineWithRelativeOffset", VU_LOG_SEVERITY_ERROR,
               "pRelativeTimeline not found - timeline not added");
        return;
    }
    AddTimelineWithOffset(child, m_items[at].m_offsets[0] + offsetMs);
}

void CVUParallelTimelineGroupPriv::AddTimelineWithRelativePercentage(CVUAbstractTimelinePriv* child,
                                                                     CVUAbstractTimelinePriv* relative,
                                                                     float percentage)
{
    AddTimelineWithRelativeOffset(child, relative, PercentageOf(relative, percentage));
}

void CVUParallelTimelineGroupPriv::UpdateOffsetOfTimeline(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs)
{
    const size_t at = FindTimeline(child);
    if (at == m_items.size())
    {
        VU_LOG("CVUParallelTimelineGroupPriv::UpdateOffsetOfTimeline", VU_LOG_SEVERITY_ERROR,
               "pTimeline not found - timeline offset not updated");
        return;
    }
    m_items[at].m_offsets[0] = offsetMs;
}

void CVUParallelTimelineGroupPriv::UpdateRelativeOffsetOfTimeline(CVUAbstractTimelinePriv* child,
                                                                  CVUAbstractTimelinePriv* relative,
                                                                  VU_UINT64 offsetMs)
{
    const size_t at = FindTimeline(relative);
    if (at == m_items.size())
    {
        VU_LOG("CVUParallelTimelineGroupPriv::UpdateRelativeOffsetOfTimeline", VU_LOG_SEVERITY_ERROR,
               "pRelativeTimeline not found - timeline offset not updated");
        return;
    }
    UpdateOffsetOfTimeline(child, m_items[at].m_offsets[0] + offsetMs);
}

void CVUParallelTimelineGroupPriv::UpdateRelativePercentageOfTimeline(CVUAbstractTimelinePriv* child,
                                                                      CVUAbstractTimelinePriv* relative,
                                                                      float percentage)
{
    UpdateRelativeOffsetOfTimeline(child, relative, PercentageOf(relative, percentage));
}

void CVUParallelTimelineGroupPriv::RemoveTimeline(CVUAbstractTimelinePriv* child)
{
    const size_t at = FindTimeline(child);
    if (at == m_items.size())
    {
        VU_LOG("CVUParallelTimelineGroupPriv::RemoveTimeline", VU_LOG_SEVERITY_ERROR,
               "pTimeline not found - timeline not removed");
        return;
    }
    child->LeaveGroup(this);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
}

void CVUParallelTimelineGroupPriv::RemoveAllTimelines()
{
    for (TimelineItem& item : m_items)
    {
        item.m_pTimeline->LeaveGroup(this);
    }
    m_items.clear();
    m_uEndTime = 0;
}

void CVUParallelTimelineGroupPriv::Finalize()
{
    VU_UINT64 end = 0;
    for (TimelineItem& item : m_items)
    {
        // Nested groups compute their ranges first.
        item.m_pTimeline->Finalize();
        const VU_UINT64 childEnd = item.m_offsets[0] + item.m_pTimeline->GetTotalTime();
        end = childEnd > end ? childEnd : end;
    }
    m_uEndTime = end;
    for (TimelineItem& item : m_items)
    {
        item.m_offsets[1] = end - (item.m_offsets[0] + item.m_pTimeline->GetTotalTime());
    }
}

void CVUParallelTimelineGroupPriv::StartForward()
{
    if (!m_items.empty())
    {
        CVUAbstractTimelinePriv::StartForward();
    }
}

void CVUParallelTimelineGroupPriv::StartReverse()
{
    if (!m_items.empty())
    {
        CVUAbstractTimelinePriv::StartReverse();
    }
}

bool CVUParallelTimelineGroupPriv::OnFrameTimeUpdated(VU_UINT64 deltaMs)
{
    if (m_items.empty())
    {
        return false;
    }
    if (deltaMs == 0)
    {
        // A step of no time changes nothing: a playing group stays registered.
        return m_eStatus == CVUAbstractTimeline::STATUS_PLAYING;
    }
    // Slots run inside this update may remove or destroy children, destroy the
    // group or call its play operations: after each call that emits, the group
    // checks its list, and goes on only while its course holds. When it does
    // not, a start or a continue has kept the group with the clock.
    CVUCourse::Watch watch(m_course);
    bool done = true;
    const VU_UINT64 previous = m_uCurrentTime;
    const bool forward = m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD;
    if (forward)
    {
        m_uCurrentTime = previous < m_uEndTime && m_uEndTime - previous > deltaMs ? previous + deltaMs : m_uEndTime;
    }
    else
    {
        m_uCurrentTime = deltaMs > previous ? 0 : previous - deltaMs;
    }
    const VU_UINT64 current = m_uCurrentTime;

    // Indexed with the size read each time: a slot may change the list.
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        const size_t count = m_items.size();
        CVUAbstractTimelinePriv* child = m_items[i].m_pTimeline;
        const VU_UINT64 start = m_items[i].m_offsets[0];
        const VU_UINT64 tail = m_items[i].m_offsets[1];
        const VU_UINT64 end = m_uEndTime > tail ? m_uEndTime - tail : 0;
        VU_UINT64 childDelta = deltaMs;
        if (previous <= start && current > start)
        {
            child->StartForward();
            childDelta = deltaMs - (start - previous);
        }
        else if (previous >= end && current < end)
        {
            child->StartReverse();
            childDelta = deltaMs - (previous - end);
        }
        if (!watch.Holds())
        {
            return watch.Lives() && m_eStatus == CVUAbstractTimeline::STATUS_PLAYING;
        }
        if (!StillHolds(i, child, count))
        {
            continue;
        }
        const bool takesPart = (current > start && previous < end) || (previous > start && current < end);
        if (!takesPart)
        {
            continue;
        }
        if (child->GetDirection() != m_eDirection)
        {
            // A running child turns with the group.
            if (forward)
            {
                child->ContinueForward();
            }
            else
            {
                child->ContinueReverse();
            }
            if (!watch.Holds())
            {
                return watch.Lives() && m_eStatus == CVUAbstractTimeline::STATUS_PLAYING;
            }
            if (!StillHolds(i, child, count))
            {
                continue;
            }
        }
        const bool running = child->OnFrameTimeUpdated(childDelta);
        if (!watch.Holds())
        {
            return watch.Lives() && m_eStatus == CVUAbstractTimeline::STATUS_PLAYING;
        }
        if (!StillHolds(i, child, count))
        {
            continue;  // the child left the group (destroyed by a slot, as a rule)
        }
        if (!running)
        {
            if (!SendChildTimelineCompletedEvent(child->GetPub()))
            {
                return watch.Lives() && m_eStatus == CVUAbstractTimeline::STATUS_PLAYING;
            }
            if (!StillHolds(i, child, count))
            {
                continue;
            }
        }
        done = done && !running;
    }
    if (!done)
    {
        return true;
    }
    return Complete();
}

void CVUParallelTimelineGroupPriv::SeekToTime(VU_UINT64 ms)
{
    if (m_items.empty())
    {
        return;
    }
    const VU_UINT64 t = ms > m_uEndTime ? m_uEndTime : ms;
    CVUCourse::Watch watch(m_course);
    // Indexed: a child that completes in its seek runs slots, which may change
    // the list, destroy the group, or start or stop it (which stands).
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        const TimelineItem& item = m_items[i];
        CVUAbstractTimelinePriv* child = item.m_pTimeline;
        const VU_UINT64 start = item.m_offsets[0];
        const VU_UINT64 total = child->GetTotalTime();
        const VU_UINT64 end = m_uEndTime > item.m_offsets[1] ? m_uEndTime - item.m_offsets[1] : 0;
        if (start < t && t < end)
        {
            child->SeekToTime(t - start);
        }
        else if (t <= start)
        {
            child->SeekToTime(0);
        }
        else if (t > start + total)
        {
            child->SeekToPercentage(1.0f);
        }
        else
        {
            child->SeekToTime(total);
        }
        if (!watch.Holds())
        {
            return;  // not even the list is read again
        }
    }
    m_uCurrentTime = t;
    OnFrameTimeUpdated(0);
}
