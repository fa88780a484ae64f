#include "animation/VuSerialTimelineGroupPriv.h"

#include "logging/VuLog.h"

CVUSerialTimelineGroupPriv::CVUSerialTimelineGroupPriv()
    : CVUTimelineGroupPriv(), m_current(0), m_uCurrentStart(0), m_uCap(0), m_eStep(STEP_START), m_pInPlay(nullptr),
      m_uRemainingWait(0), m_pFinished(nullptr), m_ePass(CVUAbstractTimeline::DIRECTION_FORWARD)
{
}

CVUSerialTimelineGroupPriv::~CVUSerialTimelineGroupPriv() {}

CVUSerialTimelineGroupPriv::TimelineItem CVUSerialTimelineGroupPriv::MakeTimelineItem(CVUAbstractTimelinePriv* child,
                                                                                      VU_UINT64 offsetMs)
{
    TimelineItem item;
    item.m_pTimeline = child;
    item.m_uOffset = offsetMs;
    item.m_uLength = child->GetTotalTime();
    return item;
}

void CVUSerialTimelineGroupPriv::Inserted(size_t at)
{
    // A child in play keeps its place also while the group stops it.
    if (m_eStatus != CVUAbstractTimeline::STATUS_PLAYING && m_eStep != STEP_IN_PLAY)
    {
        m_current = 0;
        m_uCurrentStart = 0;
        m_uCap = CapOf(0, m_eDirection);
        SetStep(STEP_START);
        m_uRemainingWait = 0;
    }
    else if (at <= m_current && m_eStep != STEP_DONE)
    {
        ++m_current;
        m_uCurrentStart = StartOf(m_current);
    }
}

void CVUSerialTimelineGroupPriv::Removed(size_t at, CVUAbstractTimelinePriv* child)
{
    // Let go of unless another item of it is the one in play.
    if (FindTimeline(child) == m_items.size() || (at == m_current && m_eStep == STEP_IN_PLAY))
    {
        child->Release(this);
    }
    if (m_eStatus != CVUAbstractTimeline::STATUS_PLAYING && m_eStep != STEP_IN_PLAY)
    {
        m_current = 0;
        m_uCurrentStart = 0;
        m_uCap = CapOf(0, m_eDirection);
        SetStep(STEP_START);
        m_uRemainingWait = 0;
        return;
    }
    const bool forward = m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD;
    if (m_eStep == STEP_DONE)
    {
        if (forward ? at == m_items.size() : at == 0)
        {
            m_uRemainingWait = 0;  // the rest of the removed child's span
        }
        return;
    }
    if (at > m_current)
    {
        if (at == m_current + 1 && m_eStep == STEP_START && m_eDirection == CVUAbstractTimeline::DIRECTION_REVERSE)
        {
            m_uRemainingWait = 0;  // the wait before the removed child
        }
        return;
    }
    if (at < m_current)
    {
        --m_current;
        m_uCurrentStart = StartOf(m_current);
        if (at == m_current && m_eStep == STEP_START && forward)
        {
            // What was left of the removed child's span goes with it; the first
            // child's offset does not count.
            const VU_UINT64 offset = m_current > 0 ? m_items[m_current].m_uOffset : 0;
            m_uRemainingWait = m_uRemainingWait < offset ? m_uRemainingWait : offset;
        }
        return;
    }
    // The current child left: the one in its place is next (the previous one
    // in reverse play), without a wait.
    SetStep(STEP_START);
    m_uRemainingWait = 0;
    if (m_eDirection == CVUAbstractTimeline::DIRECTION_REVERSE)
    {
        if (m_current == 0)
        {
            SetStep(STEP_DONE);
        }
        else
        {
            --m_current;
        }
    }
    else if (m_current >= m_items.size())
    {
        SetStep(STEP_DONE);
    }
    m_uCurrentStart = StartOf(m_current);
    m_uCap = CapOf(m_current, m_eDirection);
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
    Inserted(m_items.size() - 1);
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
    Inserted(0);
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
    Inserted(at + 1);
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
    // The length the group counts for the child goes, whatever its range
    // became since.
    if (m_items.size() == 1)
    {
        m_uEndTime = 0;
    }
    else if (at == 0)
    {
        // The second child becomes first, and its offset stops counting.
        m_uEndTime -= m_items[0].m_uLength + m_items[1].m_uOffset;
    }
    else
    {
        m_uEndTime -= m_items[at].m_uLength + m_items[at].m_uOffset;
    }
    child->LeaveGroup(this);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
    Removed(at, child);
}

void CVUSerialTimelineGroupPriv::RemoveAllTimelines()
{
    ItemList items;
    items.swap(m_items);
    m_uEndTime = 0;
    m_current = 0;
    m_uCurrentStart = 0;
    m_uCap = 0;
    m_uRemainingWait = 0;
    SetStep(m_eStatus == CVUAbstractTimeline::STATUS_PLAYING ? STEP_DONE : STEP_START);
    for (TimelineItem& item : items)
    {
        item.m_pTimeline->LeaveGroup(this);
        item.m_pTimeline->Release(this);
    }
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
        if (at <= m_current)
        {
            m_uCurrentStart = m_uCurrentStart - m_items[at].m_uOffset + offsetMs;
        }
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
        item.m_uLength = item.m_pTimeline->GetTotalTime();
        m_uEndTime += item.m_uLength + item.m_uOffset;
    }
    if (!m_items.empty())
    {
        m_uEndTime -= m_items.front().m_uOffset;
    }
    // The lengths before the current child may have changed, and every span
    // is its child's range again: no wait is left for the rest of a span.
    m_uCurrentStart = StartOf(m_current);
    m_uCap = m_current < m_items.size() ? m_items[m_current].m_uLength : 0;
    if (m_current >= m_items.size() || m_eStep == STEP_DONE)
    {
        m_uRemainingWait = 0;
    }
    else if (m_eStep == STEP_START)
    {
        const bool forward = m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD;
        const size_t after = forward ? m_current : m_current + 1;
        const VU_UINT64 offset = after > 0 && after < m_items.size() ? m_items[after].m_uOffset : 0;
        m_uRemainingWait = m_uRemainingWait < offset ? m_uRemainingWait : offset;
    }
}

void CVUSerialTimelineGroupPriv::StartForward()
{
    if (!m_items.empty() && Restart(CVUAbstractTimeline::DIRECTION_FORWARD))
    {
        CVUAbstractTimelinePriv::StartForward();
    }
}

void CVUSerialTimelineGroupPriv::StartReverse()
{
    if (!m_items.empty() && Restart(CVUAbstractTimeline::DIRECTION_REVERSE))
    {
        CVUAbstractTimelinePriv::StartReverse();
    }
}

// The first child starts in the start's own frame, after the group's signals.
bool CVUSerialTimelineGroupPriv::Restart(CVUAbstractTimeline::DIRECTION direction)
{
    CVUCourse::Watch watch(m_course);
    StopChildren(true);
    if (!watch.Holds() || m_items.empty())
    {
        return false;
    }
    m_ePass = direction;
    m_current = direction == CVUAbstractTimeline::DIRECTION_FORWARD ? 0 : m_items.size() - 1;
    m_uCurrentStart = StartOf(m_current);
    m_uCap = CapOf(m_current, direction);
    SetStep(STEP_START);
    // In reverse a child shorter than its span starts when the time comes down to its end.
    m_uRemainingWait = m_items[m_current].m_uLength - m_uCap;
    return true;
}

void CVUSerialTimelineGroupPriv::StopChildren(bool abort)
{
    if (m_eStep != STEP_IN_PLAY || m_current >= m_items.size())
    {
        return;
    }
    SetStep(STEP_CONTINUE);
    CVUAbstractTimelinePriv* child = m_items[m_current].m_pTimeline;
    if (!child->IsDrivenBy(this))
    {
        return;
    }
    StopChild(child, abort ? STOP_ABORT : STOP_PAUSE);
}

void CVUSerialTimelineGroupPriv::FinishChildren()
{
    m_pFinished = nullptr;
    if (m_eStep != STEP_IN_PLAY || m_current >= m_items.size())
    {
        return;
    }
    CVUAbstractTimelinePriv* child = m_items[m_current].m_pTimeline;
    SetStep(STEP_DONE);
    if (!child->IsDrivenBy(this))
    {
        return;
    }
    m_pFinished = child;
    StopChild(child, STOP_FINISH);
}

bool CVUSerialTimelineGroupPriv::HoldsInPlay(const CVUAbstractTimelinePriv* child) const
{
    return IsInPlay(child);
}

VU_UINT64 CVUSerialTimelineGroupPriv::StartOf(size_t index) const
{
    VU_UINT64 start = 0;
    for (size_t i = 0; i < index && i < m_items.size(); ++i)
    {
        start += m_items[i].m_uLength;
        if (i + 1 < m_items.size())
        {
            start += m_items[i + 1].m_uOffset;
        }
    }
    return start;
}

void CVUSerialTimelineGroupPriv::UpdateCurrentTime()
{
    const bool forward = m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD;
    VU_UINT64 t;
    if (m_eStep == STEP_DONE || m_current >= m_items.size())
    {
        const VU_UINT64 tail = m_eStep == STEP_DONE ? m_uRemainingWait : 0;
        t = forward ? (m_uEndTime > tail ? m_uEndTime - tail : 0) : tail;
    }
    else
    {
        const VU_UINT64 start = m_uCurrentStart;
        if (m_eStep != STEP_START)
        {
            const VU_UINT64 into = m_items[m_current].m_pTimeline->GetCurrentTime();
            t = start + (into < m_uCap ? into : m_uCap);
        }
        else if (forward)
        {
            t = start > m_uRemainingWait ? start - m_uRemainingWait : 0;
        }
        else
        {
            t = start + m_uCap + m_uRemainingWait;
        }
    }
    m_uCurrentTime = t > m_uEndTime ? m_uEndTime : t;
}

VU_UINT64 CVUSerialTimelineGroupPriv::CapOf(size_t index, CVUAbstractTimeline::DIRECTION direction) const
{
    if (index >= m_items.size())
    {
        return 0;
    }
    const TimelineItem& item = m_items[index];
    return direction == CVUAbstractTimeline::DIRECTION_FORWARD ? item.m_uLength : PlayedOf(item);
}

void CVUSerialTimelineGroupPriv::Locate(VU_UINT64 t)
{
    m_ePass = m_eDirection;
    SetStep(STEP_DONE);
    m_uRemainingWait = 0;
    const size_t count = m_items.size();
    if (m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD)
    {
        VU_UINT64 start = 0;
        for (size_t i = 0; i < count; ++i)
        {
            if (i > 0)
            {
                start += m_items[i - 1].m_uLength + m_items[i].m_uOffset;
            }
            if (t <= start || (t < start + m_items[i].m_uLength && t < start + PlayedOf(m_items[i])))
            {
                m_current = i;
                m_uCurrentStart = start;
                m_uCap = m_items[i].m_uLength;
                SetStep(t <= start ? STEP_START : STEP_CONTINUE);
                m_uRemainingWait = t < start ? start - t : 0;
                return;
            }
        }
        // Past the last child: the rest of its span.
        const VU_UINT64 end = count > 0 ? start + m_items[count - 1].m_uLength : 0;
        m_uRemainingWait = end > t ? end - t : 0;
        return;
    }
    // From the last child's start back, each start the one after it less the
    // wait between them and the child's own span.
    VU_UINT64 start = count > 0 ? StartOf(count - 1) : 0;
    for (size_t i = count; i-- > 0;)
    {
        if (i + 1 < count)
        {
            start -= m_items[i + 1].m_uOffset + m_items[i].m_uLength;
        }
        const VU_UINT64 end = start + PlayedOf(m_items[i]);
        if (t >= end || t > start)
        {
            m_current = i;
            m_uCurrentStart = start;
            m_uCap = end - start;
            SetStep(t >= end ? STEP_START : STEP_CONTINUE);
            m_uRemainingWait = t > end ? t - end : 0;
            return;
        }
    }
}

void CVUSerialTimelineGroupPriv::StepOn(bool refused)
{
    SetStep(STEP_START);
    if (m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD)
    {
        // A child shorter than its span leaves the rest of it to wait.
        VU_UINT64 rest = 0;
        if (m_current < m_items.size())
        {
            const TimelineItem& item = m_items[m_current];
            rest = refused ? item.m_uLength : item.m_uLength - PlayedOf(item);
            m_uCurrentStart += item.m_uLength;
        }
        ++m_current;
        if (m_current >= m_items.size())
        {
            SetStep(STEP_DONE);
            m_uRemainingWait = rest;
            return;
        }
        m_uRemainingWait = m_items[m_current].m_uOffset;
        m_uCurrentStart += m_uRemainingWait;
        m_uRemainingWait += rest;
        m_uCap = m_items[m_current].m_uLength;
        return;
    }
    // A refused child leaves the part of its span below where it would have started.
    const VU_UINT64 below = refused ? m_uCap : 0;
    if (m_current == 0 || m_current >= m_items.size())
    {
        SetStep(STEP_DONE);
        m_uRemainingWait = m_current == 0 ? below : 0;
        return;
    }
    const VU_UINT64 offset = m_items[m_current].m_uOffset;
    --m_current;
    const TimelineItem& item = m_items[m_current];
    const VU_UINT64 back = offset + item.m_uLength;
    m_uCurrentStart = m_uCurrentStart > back ? m_uCurrentStart - back : 0;
    // A child shorter than its span starts when the time comes down to its end.
    m_uCap = PlayedOf(item);
    m_uRemainingWait = below + offset + item.m_uLength - m_uCap;
}

// Slots run inside this update may change the list (which moves the current
// child with it), destroy the group or call its play operations: after each
// call that emits, the group goes on only while its course holds.
void CVUSerialTimelineGroupPriv::Advance(VU_UINT64 deltaMs, VU_UINT64 walk)
{
    if (m_eStatus != CVUAbstractTimeline::STATUS_PLAYING)
    {
        return;
    }
    CVUCourse::Watch watch(m_course);
    VU_UINT64 left = deltaMs;
    NEXT next = NEXT_PLAY;
    const bool forward = m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD;
    CVUAbstractTimelinePriv* child = ChildPlayingOn();
    if (child != nullptr && left > 0)
    {
        // Most frames: the child in play goes on through the frame, with
        // nothing to start, continue or turn before its step, and nothing to
        // settle after it; the time follows it.
        const VU_UINT64 remaining = child->GetRemainingTime();
        const VU_UINT64 completions = child->GetCompletionCount();
        child->Step(left, walk);
        if (!watch.Holds())
        {
            next = NEXT_RETURN_STOPPED;  // nothing of the group is touched but its time
        }
        else if (IsInPlay(child) && FateOf(child, completions) == FATE_PLAYS)
        {
            // The start and the cap are kept from the lengths the group counts,
            // whose sum its end is: the time stays inside the range.
            const VU_UINT64 into = child->GetCurrentTime();
            m_uCurrentTime = m_uCurrentStart + (into < m_uCap ? into : m_uCap);
            return;
        }
        else
        {
            next = AfterStep(child, completions, remaining, left);
            if (next == NEXT_PLAY)
            {
                next = PlayOn(left, deltaMs, walk, watch, forward);
            }
        }
    }
    else
    {
        next = Play(left, walk, watch);
    }
    const bool holds = next == NEXT_RETURN;
    if (!watch.Lives())
    {
        return;
    }
    // Where a slot left the sequence (a stop, a seek, a restart), the time follows it.
    UpdateCurrentTime();
    if (holds && m_eStep == STEP_DONE && m_uRemainingWait == 0)
    {
        Complete();
    }
}

CVUSerialTimelineGroupPriv::NEXT CVUSerialTimelineGroupPriv::AfterStep(CVUAbstractTimelinePriv* child,
                                                                      VU_UINT64 completions, VU_UINT64 remaining,
                                                                      VU_UINT64& left)
{
    if (m_current >= m_items.size() || m_items[m_current].m_pTimeline != child || m_eStep != STEP_IN_PLAY)
    {
        return NEXT_PLAY;  // the list changed around the child
    }
    const ChildFate fate = FateOf(child, completions);
    if (fate == FATE_PLAYS)
    {
        return NEXT_RETURN;
    }
    if (fate == FATE_COMPLETED)
    {
        left -= remaining < left ? remaining : left;
    }
    return Settled(child, fate);
}

CVUSerialTimelineGroupPriv::NEXT CVUSerialTimelineGroupPriv::Settled(CVUAbstractTimelinePriv* child, ChildFate fate,
                                                                    bool refused)
{
    if (fate != FATE_LOOPED)
    {
        StepOn(refused);
    }
    if (!Settle(child, fate))
    {
        return NEXT_RETURN_STOPPED;
    }
    // After a loop the rest of the frame is dropped: a loop of no length would not end.
    return fate == FATE_LOOPED ? NEXT_RETURN : NEXT_PLAY;
}

CVUSerialTimelineGroupPriv::NEXT CVUSerialTimelineGroupPriv::Play(VU_UINT64& left, VU_UINT64 walk,
                                                                  const CVUCourse::Watch& watch)
{
    const bool forward = m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD;
    const VU_UINT64 frame = left;
    if (m_ePass != m_eDirection && m_eStep != STEP_IN_PLAY)
    {
        // Turned outside a child; a list change may have left the time past a
        // shortened end.
        Locate(m_uCurrentTime < m_uEndTime ? m_uCurrentTime : m_uEndTime);
    }
    if (m_ePass != m_eDirection && forward && m_current < m_items.size())
    {
        m_uCap = m_items[m_current].m_uLength;  // turned forward inside a child: the whole span
    }
    m_ePass = m_eDirection;
    return PlayOn(left, frame, walk, watch, forward);
}

CVUSerialTimelineGroupPriv::NEXT CVUSerialTimelineGroupPriv::PlayOn(VU_UINT64& left, VU_UINT64 frame,
                                                                    VU_UINT64 walk, const CVUCourse::Watch& watch,
                                                                    bool forward)
{
    while (m_eStep != STEP_DONE)
    {
        if (m_current >= m_items.size())
        {
            SetStep(STEP_DONE);
            break;
        }
        CVUAbstractTimelinePriv* child = m_items[m_current].m_pTimeline;
        VU_UINT64 completions = child->GetCompletionCount();
        bool called = true;
        bool playedBefore = false;
        const bool starts = m_eStep == STEP_START;
        if (starts)
        {
            VU_UINT64 waited = m_uRemainingWait < left ? m_uRemainingWait : left;
            m_uRemainingWait -= waited;
            left -= waited;
            const VU_UINT64 played = PlayedOf(m_items[m_current]);
            if (m_uRemainingWait == 0 && !forward && played < m_uCap)
            {
                // Shortened during the wait: its start comes further down.
                m_uRemainingWait = m_uCap - played;
                m_uCap = played;
                waited = m_uRemainingWait < left ? m_uRemainingWait : left;
                m_uRemainingWait -= waited;
                left -= waited;
            }
            if (m_uRemainingWait > 0)
            {
                return NEXT_RETURN;
            }
            SetStep(STEP_IN_PLAY);
            playedBefore = child->IsPlaying();
            child->Drive(this);
            if (forward)
            {
                child->StartForward();
            }
            else
            {
                child->StartReverse();
            }
        }
        else if (m_eStep == STEP_CONTINUE)
        {
            SetStep(STEP_IN_PLAY);
            ContinueChild(child);
        }
        else if (!child->IsPlaying() || !child->IsDrivenBy(this))
        {
            // Stopped, taken over or restarted elsewhere since the last frame.
            child->Release(this);
            StepOn(false);
            continue;
        }
        else if (child->GetDirection() != m_eDirection)
        {
            ContinueChild(child);  // the child turns with the group
        }
        else
        {
            called = false;
        }
        if (called && !watch.Holds())
        {
            return NEXT_RETURN_STOPPED;
        }
        if (m_current >= m_items.size() || m_items[m_current].m_pTimeline != child || m_eStep != STEP_IN_PLAY)
        {
            continue;  // the list changed around the child
        }
        const ChildFate fate = FateOf(child, completions);
        // A child that refused the start and plays on is owed the whole frame.
        const VU_UINT64 owed = playedBefore && fate == FATE_PLAYS && !child->BeganPlayInThisWalk() ? frame : left;
        NEXT next;
        if (fate == FATE_PLAYS && owed > 0)
        {
            const VU_UINT64 remaining = child->GetRemainingTime();
            completions = child->GetCompletionCount();
            child->Step(owed, walk);
            next = watch.Holds() ? AfterStep(child, completions, remaining, left) : NEXT_RETURN_STOPPED;
        }
        else
        {
            // A child that does not take its start (an empty group) leaves its span to wait.
            next = fate == FATE_PLAYS ? NEXT_RETURN : Settled(child, fate, starts && fate == FATE_STOPPED);
        }
        if (next != NEXT_PLAY)
        {
            return next;
        }
    }
    // The rest of the last child's span is waited out before the group completes.
    const VU_UINT64 waited = m_uRemainingWait < left ? m_uRemainingWait : left;
    m_uRemainingWait -= waited;
    left -= waited;
    return NEXT_RETURN;
}

// Every child is placed at the group's time. The child in play stays in play
// only while the group plays and the time lies inside it; otherwise it is
// paused and let go. What comes next in the sequence follows the time.
void CVUSerialTimelineGroupPriv::SeekToTime(VU_UINT64 ms)
{
    const VU_UINT64 t = ms > m_uEndTime ? m_uEndTime : ms;
    m_bRestsCompleted = false;
    if (m_items.empty())
    {
        return;
    }
    CVUCourse::Watch watch(m_course);
    CVUAbstractTimelinePriv* inPlay =
        m_eStep == STEP_IN_PLAY && m_current < m_items.size() ? m_items[m_current].m_pTimeline : nullptr;
    Locate(t);
    if (inPlay != nullptr)
    {
        const bool stays = m_eStatus == CVUAbstractTimeline::STATUS_PLAYING && m_eStep == STEP_CONTINUE &&
                           m_items[m_current].m_pTimeline == inPlay;
        if (stays)
        {
            SetStep(STEP_IN_PLAY);
        }
        else if (inPlay->IsDrivenBy(this) && !StopChild(inPlay, STOP_PAUSE))
        {
            return;
        }
    }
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
        const VU_UINT64 childEnd = childStart + m_items[i].m_uLength;
        if (!m_bFinishing || child != m_pFinished)
        {
            // A child whose span the time is past is at its end.
            SeekChild(child, t >= childEnd ? child->GetTotalTime() : PlaceOf(m_items[i], childStart, t));
            if (!watch.Holds())
            {
                return;
            }
        }
        childStart = childEnd;
    }
    m_uCurrentTime = t;
    UpdateCurrentTime();
    CompleteAtEnd();
}
