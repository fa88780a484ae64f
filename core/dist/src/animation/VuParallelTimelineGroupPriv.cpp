/*
 * Plays the children of a group side by side on one group clock. Finalize derives the group's end
 * and each child's tail from the start offsets and child lengths, so it has to run after a change
 * to the list or offsets before the timing is right. Advance moves the clock and passes the frame
 * to Feed for each item, which starts, continues, steps or settles the child according to its
 * PLAY_STATE. Starts, stops, finishes and seeks rewrite those states, and the next frame acts on
 * them. Calls that can run slots are followed by checks that the group and the item are still
 * there.
 */
#include "animation/VuParallelTimelineGroupPriv.h"

#include <cmath>

#include "logging/VuLog.h"

CVUParallelTimelineGroupPriv::CVUParallelTimelineGroupPriv()
    : CVUTimelineGroupPriv(), m_ePass(CVUAbstractTimeline::DIRECTION_FORWARD)
{
}

CVUParallelTimelineGroupPriv::~CVUParallelTimelineGroupPriv() {}

CVUParallelTimelineGroupPriv::TimelineItem CVUParallelTimelineGroupPriv::MakeTimelineItem(
    CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs)
{
    TimelineItem item;
    item.m_pTimeline = child;
    item.m_offsets[0] = offsetMs;
    // Until Finalize runs, a tail of 0 makes EndOf place this child's end at the group's end.
    item.m_offsets[1] = 0;
    item.m_eState = PLAY_IDLE;
    item.m_bFinished = false;
    return item;
}

VU_UINT64 CVUParallelTimelineGroupPriv::PercentageOf(const CVUAbstractTimelinePriv* child, float percentage)
{
    // The percentage methods convert before relative has been looked up, so a null one must be
    // survived here. NaN is caught too, because converting it to an integer is undefined.
    if (child == nullptr || std::isnan(percentage))
    {
        return 0;
    }
    const float clamped = std::isnan(percentage) || percentage < 0.0f ? 0.0f : (percentage > 1.0f ? 1.0f : percentage);
    // The fraction is cut off: 0.5 of 333 ms gives 166.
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
    // Neither m_uEndTime nor the tails change here, so the new child counts towards the group's
    // length only after the next Finalize.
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
    // The offset counts from the start of relative, not from its end. With relative starting at
    // 200, an offset of 50 puts the child at 250; if relative lasts 400, a percentage of 0.5 puts
    // it at 400.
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
    // Only the start moves. The tail and m_uEndTime keep their old values, so EndOf still gives
    // the old end until Finalize.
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
    // The item must be gone before HoldsInPlay is asked, or a removed child in play would find
    // itself and never be released.
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
    // Let go of unless another item of it is in play.
    if (!HoldsInPlay(child))
    {
        child->Release(this);
    }
}

void CVUParallelTimelineGroupPriv::RemoveAllTimelines()
{
    // The list is emptied before the children are let go, so code run by those calls sees a group
    // without children and cannot disturb this loop.
    ItemList items;
    items.swap(m_items);
    m_uEndTime = 0;
    for (TimelineItem& item : items)
    {
        item.m_pTimeline->LeaveGroup(this);
        item.m_pTimeline->Release(this);
    }
}

// Two passes are needed because a tail depends on the final end. A child at 0 lasting 300 and one
// at 100 lasting 400 give an end of 500 and tails of 200 and 0. No tail can go below zero, as the
// end is the largest child end.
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

VU_UINT64 CVUParallelTimelineGroupPriv::EndOf(const TimelineItem& item) const
{
    // The stored tail is used instead of the child's present length, so the span stays as Finalize
    // left it: an end of 500 and a tail of 200 give 300. The comparison keeps the unsigned
    // subtraction from wrapping.
    return m_uEndTime > item.m_offsets[1] ? m_uEndTime - item.m_offsets[1] : 0;
}

void CVUParallelTimelineGroupPriv::StartForward()
{
    // An empty group does not start. Restart comes first so that the old children are stopped and
    // the items reset before the base class begins the play; if a slot intervened meanwhile, the
    // base start is skipped.
    if (!m_items.empty() && Restart(CVUAbstractTimeline::DIRECTION_FORWARD))
    {
        CVUAbstractTimelinePriv::StartForward();
    }
}

void CVUParallelTimelineGroupPriv::StartReverse()
{
    if (!m_items.empty() && Restart(CVUAbstractTimeline::DIRECTION_REVERSE))
    {
        CVUAbstractTimelinePriv::StartReverse();
    }
}

bool CVUParallelTimelineGroupPriv::Restart(CVUAbstractTimeline::DIRECTION direction)
{
    CVUCourse::Watch watch(m_course);
    StopChildren(true);
    if (!watch.Holds())
    {
        return false;
    }
    for (TimelineItem& item : m_items)
    {
        // StopChildren left the stopped items at PLAY_RESUME, which would continue them from their
        // old place instead of starting them afresh.
        item.m_eState = PLAY_IDLE;
    }
    // Recorded now so that the first Advance does not take the new direction for a turn.
    m_ePass = direction;
    return true;
}

void CVUParallelTimelineGroupPriv::StopChildren(bool abort)
{
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        if (m_items[i].m_eState != PLAY_IN_PLAY)
        {
            continue;
        }
        // Set before the child is stopped, so that slots run by the stop already find the item out
        // of play through HoldsInPlay.
        m_items[i].m_eState = PLAY_RESUME;
        CVUAbstractTimelinePriv* child = m_items[i].m_pTimeline;
        const size_t count = m_items.size();
        if (!child->IsDrivenBy(this))
        {
            continue;
        }
        // On false the group may no longer exist, so no member is touched after this.
        if (!StopChild(child, abort ? STOP_ABORT : STOP_PAUSE))
        {
            return;
        }
        StillHolds(i, child, count);
    }
}

bool CVUParallelTimelineGroupPriv::HoldsInPlay(const CVUAbstractTimelinePriv* child) const
{
    // One timeline can sit in several items, so the search goes on past an item of it that is not
    // in play.
    for (const TimelineItem& item : m_items)
    {
        if (item.m_pTimeline == child && item.m_eState == PLAY_IN_PLAY)
        {
            return true;
        }
    }
    return false;
}

void CVUParallelTimelineGroupPriv::FinishChildren()
{
    for (TimelineItem& item : m_items)
    {
        item.m_bFinished = false;
    }
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        const PLAY_STATE state = m_items[i].m_eState;
        // Items that were never reached become done as well; only those in play and still driven
        // by the group are actually finished below.
        m_items[i].m_eState = PLAY_DONE;
        CVUAbstractTimelinePriv* child = m_items[i].m_pTimeline;
        if (state != PLAY_IN_PLAY || !child->IsDrivenBy(this))
        {
            continue;
        }
        // Must be set before StopChild, since its slots may shift the list and i would then name
        // another item. SeekToTime reads the flag while m_bFinishing is set.
        m_items[i].m_bFinished = true;
        const size_t count = m_items.size();
        if (!StopChild(child, STOP_FINISH))
        {
            return;
        }
        StillHolds(i, child, count);
    }
}

// Slots run inside this update may remove or destroy children, destroy the
// group or call its play operations: after each call that emits, the group
// goes on only while its course holds, and follows its list by index.
void CVUParallelTimelineGroupPriv::Advance(VU_UINT64 deltaMs, VU_UINT64 walk)
{
    if (m_eStatus != CVUAbstractTimeline::STATUS_PLAYING || deltaMs == 0)
    {
        return;  // a start leaves its children to the first frame
    }
    CVUCourse::Watch watch(m_course);
    const bool forward = m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD;
    if (m_ePass != m_eDirection)
    {
        // Turned: what this pass left behind is ahead again.
        m_ePass = m_eDirection;
        for (TimelineItem& item : m_items)
        {
            item.m_eState = item.m_eState == PLAY_DONE ? PLAY_IDLE : item.m_eState;
        }
    }
    // The end may have shrunk below the current time, for instance through RemoveAllTimelines, and
    // the subtraction below needs previous to be no larger than the end.
    const VU_UINT64 previous = m_uCurrentTime > m_uEndTime ? m_uEndTime : m_uCurrentTime;
    if (forward)
    {
        // Comparing the distance left, not previous + deltaMs, avoids overflow for a huge delta.
        // From 480 with an end of 500, a delta of 50 lands on 500.
        m_uCurrentTime = m_uEndTime - previous > deltaMs ? previous + deltaMs : m_uEndTime;
    }
    else
    {
        m_uCurrentTime = deltaMs > previous ? 0 : previous - deltaMs;
    }
    const VU_UINT64 current = m_uCurrentTime;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        if (!Feed(i, previous, current, deltaMs, walk, watch))
        {
            return;
        }
    }
    if (current != (forward ? m_uEndTime : 0))
    {
        return;
    }
    // A child still in play, such as a looping one, keeps the group open at its end. Later frames
    // then have previous equal to current, yet Feed still steps that child by the full deltaMs.
    for (const TimelineItem& item : m_items)
    {
        if (item.m_eState == PLAY_IN_PLAY || item.m_eState == PLAY_RESUME)
        {
            return;
        }
    }
    Complete();
}

bool CVUParallelTimelineGroupPriv::Feed(size_t& i, VU_UINT64 previous, VU_UINT64 current, VU_UINT64 deltaMs,
                                        VU_UINT64 walk, const CVUCourse::Watch& watch)
{
    const bool forward = m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD;
    const size_t count = m_items.size();
    // This reference is used only before the first call that can run slots. After that the vector
    // may have been reallocated, so the code goes back to m_items[i].
    TimelineItem& item = m_items[i];
    CVUAbstractTimelinePriv* child = item.m_pTimeline;
    const VU_UINT64 start = item.m_offsets[0];
    const VU_UINT64 end = EndOf(item);
    VU_UINT64 childDelta = deltaMs;
    // Read before the start or continue, so that FateOf can notice a completion that happens
    // within that call.
    VU_UINT64 completions = child->GetCompletionCount();
    bool playedBefore = false;
    if (item.m_eState == PLAY_DONE)
    {
        return true;
    }
    if (item.m_eState == PLAY_IDLE)
    {
        // Reached when the frame's stretch of group time meets the child's span
        // (a span of no length included).
        const bool reached = forward ? start <= current && (previous < end || (previous == end && start == end))
                                     : current <= end && (previous > start || (previous == start && start == end));
        // Forward with a span of 100 to 300, a frame from 90 to 120 reaches the child and one from
        // 300 to 320 does not. An empty span at 100 is still reached by a frame that begins at
        // 100.
        if (!reached)
        {
            return true;
        }
        item.m_eState = PLAY_IN_PLAY;
        // The group takes the child over before starting it, since later frames drop a child for
        // which IsDrivenBy(this) is false.
        child->Drive(this);
        if (forward ? previous <= start : previous >= end)
        {
            // The child gets only the part of the frame after its starting edge. With a span of
            // 100 to 300, a forward frame from 90 to 120 gives 20, and a reverse frame from 310 to
            // 290 gives 10.
            childDelta = forward ? current - start : end - current;
            playedBefore = child->IsPlaying();
            if (forward)
            {
                child->StartForward();
            }
            else
            {
                child->StartReverse();
            }
        }
        else
        {
            // The group turned, or was sought, inside the child's span.
            childDelta = forward ? current - previous : previous - current;
            ContinueChild(child);
        }
    }
    else if (item.m_eState == PLAY_RESUME)
    {
        item.m_eState = PLAY_IN_PLAY;
        ContinueChild(child);
    }
    else if (!child->IsPlaying() || !child->IsDrivenBy(this))
    {
        // Stopped, taken over or restarted elsewhere since the last frame.
        item.m_eState = PLAY_DONE;
        child->Release(this);
        return true;
    }
    else if (child->GetDirection() != m_eDirection)
    {
        ContinueChild(child);  // a running child turns with the group
    }
    // This check has to precede StaysAt, which reads the group's list.
    if (!watch.Holds())
    {
        return false;
    }
    if (!StaysAt(i, child, count))
    {
        return true;
    }
    // The shortened delta suits only a child that really began now. If a 30 ms frame passed the
    // start 10 ms before its end, a child that was already playing gets 30, not 10.
    if (playedBefore && child->IsPlaying() && !child->BeganPlayInThisWalk())
    {
        childDelta = deltaMs;  // it refused the start and plays on
    }
    ChildFate fate = FateOf(child, completions);
    // A child whose start is exactly the current time has a delta of 0: it is started in this
    // frame and first stepped in the next.
    if (fate == FATE_PLAYS && childDelta > 0)
    {
        completions = child->GetCompletionCount();
        child->Step(childDelta, walk);
        if (!watch.Holds())
        {
            return false;
        }
        if (!StaysAt(i, child, count))
        {
            return true;
        }
        fate = FateOf(child, completions);
    }
    if (fate == FATE_PLAYS)
    {
        return true;
    }
    // A looped child stays in play for the next frame. The state of any other is written before
    // Settle, whose result must be checked before the list is read again.
    if (fate != FATE_LOOPED)
    {
        m_items[i].m_eState = PLAY_DONE;
    }
    if (!Settle(child, fate))
    {
        return false;
    }
    // The index may be moved here to follow the child, so that the caller's loop carries on from
    // the right item.
    StillHolds(i, child, count);
    return true;
}
// Every child is placed at the group's time; a child in play stays in play
// only while the group plays and the time lies inside its span, any other is
// paused and let go. What comes next in a pass follows the time.
void CVUParallelTimelineGroupPriv::SeekToTime(VU_UINT64 ms)
{
    m_bRestsCompleted = false;
    if (m_items.empty())
    {
        return;
    }
    const VU_UINT64 t = ms > m_uEndTime ? m_uEndTime : ms;
    const bool forward = m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD;
    // The states set below already suit the present direction, so the next Advance must not treat
    // it as a turn and reopen the done items.
    m_ePass = m_eDirection;
    CVUCourse::Watch watch(m_course);
    // Indexed: a child that completes in its seek runs slots, which may change
    // the list, destroy the group, or start or stop it (which stands).
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        const size_t count = m_items.size();
        CVUAbstractTimelinePriv* child = m_items[i].m_pTimeline;
        const VU_UINT64 start = m_items[i].m_offsets[0];
        const VU_UINT64 total = child->GetTotalTime();
        const VU_UINT64 end = EndOf(m_items[i]);
        const bool inside = start < t && t < end;
        const PLAY_STATE was = m_items[i].m_eState;
        // With a span of 100 to 300, a forward seek to 300 marks the child done, while in reverse
        // the same time leaves it idle, to be started from its end by the next frame. A seek to
        // 200 falls inside in both directions.
        if (forward ? t >= end : t <= start)
        {
            m_items[i].m_eState = PLAY_DONE;
        }
        else if (inside)
        {
            m_items[i].m_eState = was == PLAY_IN_PLAY && m_eStatus == CVUAbstractTimeline::STATUS_PLAYING
                                      ? PLAY_IN_PLAY
                                      : PLAY_RESUME;
        }
        else
        {
            m_items[i].m_eState = PLAY_IDLE;
        }
        // FinishChildren has already brought this child to its finish, so only its state is
        // updated and its position is left alone.
        if (m_bFinishing && m_items[i].m_bFinished)
        {
            continue;
        }
        if (was == PLAY_IN_PLAY && m_items[i].m_eState != PLAY_IN_PLAY && child->IsDrivenBy(this))
        {
            if (!StopChild(child, STOP_PAUSE))
            {
                return;
            }
            if (!StillHolds(i, child, count))
            {
                continue;
            }
        }
        if (inside)
        {
            // Group time becomes child time by taking off the start: 200 in a span from 100 is 100
            // in the child.
            SeekChild(child, t - start);
        }
        else if (t <= start)
        {
            SeekChild(child, 0);
        }
        else
        {
            SeekChild(child, total);
        }
        if (!watch.Holds())
        {
            return;  // not even the list is read again
        }
        StillHolds(i, child, count);
    }
    // Written only after the loop, so a seek cut short by a slot that started or stopped the group
    // does not overwrite the time that slot left.
    m_uCurrentTime = t;
    CompleteAtEnd();
}
