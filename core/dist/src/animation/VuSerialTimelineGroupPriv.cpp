#include "animation/VuSerialTimelineGroupPriv.h"

#include "logging/VuLog.h"

CVUSerialTimelineGroupPriv::CVUSerialTimelineGroupPriv()
    : CVUTimelineGroupPriv(), m_current(0), m_uRemainingWait(0), m_bCurrentValid(false)
{
}

CVUSerialTimelineGroupPriv::~CVUSerialTimelineGroupPriv() {}

CVUSerialTimelineGroupPriv::TimelineItem CVUSerialTimelineGroupPriv::MakeTimelineItem(CVUAbstractTimelinePriv* child,
                                                                                      VU_UINT64 offsetMs)
{
    TimelineItem item;
    item.m_pTimeline = child;
    item.m_uOffset = offsetMs;
    return item;
}

void CVUSerialTimelineGroupPriv::RewindToFirst()
{
    m_current = 0;
    m_bCurrentValid = true;
}

CVUAbstractTimelinePriv* CVUSerialTimelineGroupPriv::GetChildAt(VU_UINT32 index) const
{
    return m_items[index].m_pTimeline;
}

VU_UINT32 CVUSerialTimelineGroupPriv::GetTimelineCount() const
{
    return static_cast<VU_UINT32>(m_items.size());
}

void CVUSerialTimelineGroupPriv::AddTimeline(CVUAbstractTimelinePriv* child)
{
    AddTimelineToEndWithOffset(child, 0);
}

void CVUSerialTimelineGroupPriv::AddTimelineWithOffset(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs)
{
    AddTimelineToEndWithOffset(child, offsetMs);
}

void CVUSerialTimelineGroupPriv::AddTimelineToEnd(CVUAbstractTimelinePriv* child)
{
    AddTimelineToEndWithOffset(child, 0);
}

void CVUSerialTimelineGroupPriv::AddTimelineToEndWithOffset(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs)
{
    if (!IsChildGiven(child))
    {
        return;
    }
    m_uEndTime += child->GetTotalTime();
    if (!m_items.empty())
    {
        m_uEndTime += offsetMs;
    }
    m_items.push_back(MakeTimelineItem(child, offsetMs));
    child->JoinGroup(this);
    RewindToFirst();
}

void CVUSerialTimelineGroupPriv::AddTimelineToStart(CVUAbstractTimelinePriv* child)
{
    if (!IsChildGiven(child))
    {
        return;
    }
    if (!m_items.empty())
    {
        // The present first child now follows one: its offset starts counting.
        m_uEndTime += m_items.front().m_uOffset;
    }
    m_items.insert(m_items.begin(), MakeTimelineItem(child, 0));
    child->JoinGroup(this);
    m_uEndTime += child->GetTotalTime();
    RewindToFirst();
}

void CVUSerialTimelineGroupPriv::AddTimelineAfter(CVUAbstractTimelinePriv* child, CVUAbstractTimelinePriv* previous)
{
    AddTimelineAfterWithOffset(child, previous, 0);
}

void CVUSerialTimelineGroupPriv::AddTimelineAfterWithOffset(CVUAbstractTimelinePriv* child,
                                                            CVUAbstractTimelinePriv* previous, VU_UINT64 offsetMs)
{
    if (!IsChildGiven(child))
    {
        return;
    }
    const size_t at = FindTimeline(previous);
    if (at == m_items.size())
    {
        VU_LOG("CVUSerialTimelineGroupPriv::AddTimelineAfterWithOffset", VU_LOG_SEVERITY_ERROR,
               "pPrevTimeline not found - timeline not added");
        return;
    }
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at + 1), MakeTimelineItem(child, offsetMs));
    child->JoinGroup(this);
    m_uEndTime += child->GetTotalTime() + offsetMs;
    RewindToFirst();
}

void CVUSerialTimelineGroupPriv::RemoveTimeline(CVUAbstractTimelinePriv* child)
{
    const size_t at = FindTimeline(child);
    if (at == m_items.size())
    {
        VU_LOG("CVUSerialTimelineGroupPriv::RemoveTimeline", VU_LOG_SEVERITY_ERROR,
               "pTimeline not found - timeline not removed");
        return;
    }
    if (m_items.size() == 1)
    {
        m_uEndTime = 0;
    }
    else if (at == 0)
    {
        // The second child becomes first, and its offset stops counting.
        m_uEndTime -= child->GetTotalTime() + m_items[1].m_uOffset;
    }
    else
    {
        m_uEndTime -= child->GetTotalTime() + m_items[at].m_uOffset;
    }
    child->LeaveGroup(this);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
    RewindToFirst();
}

void CVUSerialTimelineGroupPriv::RemoveAllTimelines()
{
    for (TimelineItem& item : m_items)
    {
        item.m_pTimeline->LeaveGroup(this);
    }
    m_uEndTime = 0;
    m_items.clear();
    m_current = 0;
    m_bCurrentValid = true;
}

void CVUSerialTimelineGroupPriv::UpdateOffsetOfTimeline(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs)
{
    const size_t at = FindTimeline(child);
    if (at == m_items.size())
    {
        VU_LOG("CVUSerialTimelineGroupPriv::UpdateOffsetOfTimeline", VU_LOG_SEVERITY_ERROR,
               "pTimeline not found - timeline offset not updated");
        return;
    }
    if (at != 0)
    {
        m_uEndTime = m_uEndTime - m_items[at].m_uOffset + offsetMs;
    }
    m_items[at].m_uOffset = offsetMs;
}

void CVUSerialTimelineGroupPriv::Finalize()
{
    m_uEndTime = 0;
    for (TimelineItem& item : m_items)
    {
        // Nested groups compute their ranges first.
        item.m_pTimeline->Finalize();
        m_uEndTime += item.m_pTimeline->GetTotalTime() + item.m_uOffset;
    }
    if (!m_items.empty())
    {
        m_uEndTime -= m_items.front().m_uOffset;
    }
}

// The first child starts last: its signals' slots may delete the group.
void CVUSerialTimelineGroupPriv::StartForward()
{
    if (m_items.empty() || !StartFrom(CVUAbstractTimeline::DIRECTION_FORWARD))
    {
        return;
    }
    m_current = 0;
    m_bCurrentValid = true;
    m_uRemainingWait = 0;
    m_items[m_current].m_pTimeline->StartForward();
}

void CVUSerialTimelineGroupPriv::StartReverse()
{
    if (m_items.empty() || !StartFrom(CVUAbstractTimeline::DIRECTION_REVERSE))
    {
        return;
    }
    m_current = m_items.size() - 1;
    m_bCurrentValid = true;
    m_uRemainingWait = 0;
    m_items[m_current].m_pTimeline->StartReverse();
}

bool CVUSerialTimelineGroupPriv::OnFrameTimeUpdated(VU_UINT64 deltaMs)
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
    if (m_uRemainingWait > 0)
    {
        if (m_uRemainingWait > deltaMs)
        {
            m_uRemainingWait -= deltaMs;
            return true;
        }
        // The wait ends in this frame; the child still gets the whole frame.
        m_uRemainingWait = 0;
    }
    if (!m_bCurrentValid || m_current >= m_items.size())
    {
        // The sequence is done: a continued group feeds nobody.
        return true;
    }
    // Slots run inside this update may remove or destroy children, destroy the
    // group or call its play operations: after each call that emits, the group
    // goes on only while its course holds. When it does not, a start or a
    // continue has kept the group with the clock.
    CVUCourse::Watch watch(m_course);
    CVUAbstractTimelinePriv* child = m_items[m_current].m_pTimeline;
    const bool running = child->OnFrameTimeUpdated(deltaMs);
    if (!watch.Holds())
    {
        return watch.Lives() && m_eStatus == CVUAbstractTimeline::STATUS_PLAYING;
    }
    if (running)
    {
        return true;
    }
    if (m_current >= m_items.size() || m_items[m_current].m_pTimeline != child)
    {
        // The child left the group while it completed (a removal rewinds the
        // sequence); the group goes on from there with the next frame.
        return true;
    }

    CVUAbstractTimeline* completed = child->GetPub();
    bool done = false;
    if (m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD)
    {
        ++m_current;
        if (m_current == m_items.size())
        {
            done = true;
            m_bCurrentValid = false;
        }
        else
        {
            // The next child sits at its start, playing, during the wait.
            m_uRemainingWait = m_items[m_current].m_uOffset;
            m_items[m_current].m_pTimeline->StartForward();
        }
    }
    else
    {
        m_uRemainingWait = m_items[m_current].m_uOffset;
        if (m_current == 0)
        {
            done = true;
            m_bCurrentValid = false;
        }
        else
        {
            --m_current;
            m_items[m_current].m_pTimeline->StartReverse();
        }
    }
    if (!watch.Holds())
    {
        return watch.Lives() && m_eStatus == CVUAbstractTimeline::STATUS_PLAYING;
    }
    // The completed child is named only while it is still in the group (the next
    // child's start signals may have removed or destroyed it).
    if (FindTimeline(child) < GetTimelineCount() && !SendChildTimelineCompletedEvent(completed))
    {
        return watch.Lives() && m_eStatus == CVUAbstractTimeline::STATUS_PLAYING;
    }
    if (!done)
    {
        return true;
    }
    return Complete();
}

void CVUSerialTimelineGroupPriv::SeekToTime(VU_UINT64 ms)
{
    const VU_UINT64 t = ms > m_uEndTime ? m_uEndTime : ms;
    if (m_items.empty())
    {
        return;
    }
    CVUCourse::Watch watch(m_course);
    VU_UINT64 childStart = 0;
    // After every seek of a child the group is checked before its list is read
    // again: a child's completion in its seek may have destroyed the group, or
    // started or stopped it (which stands).
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        CVUAbstractTimelinePriv* child = m_items[i].m_pTimeline;
        if (i > 0)
        {
            childStart += m_items[i].m_uOffset;
        }
        const bool inWait = t < childStart;
        const VU_UINT64 childEnd = childStart + child->GetTotalTime();
        if (inWait || t < childEnd)
        {
            m_current = i;
            m_bCurrentValid = true;
            if (inWait)
            {
                m_uRemainingWait = childStart - t;
                child->SeekToTime(0);
            }
            else
            {
                child->SeekToTime(t - childStart);
            }
            if (!watch.Holds())
            {
                return;
            }
            for (size_t later = i + 1; later < m_items.size(); ++later)
            {
                m_items[later].m_pTimeline->SeekToTime(0);
                if (!watch.Holds())
                {
                    return;
                }
            }
            break;
        }
        child->SeekToPercentage(1.0f);
        if (!watch.Holds())
        {
            return;
        }
        childStart = childEnd;
    }
    m_uCurrentTime = t;
    OnFrameTimeUpdated(0);
}
