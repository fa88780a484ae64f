/*
 * Shares among the timeline groups the work of passing calls to children, finding them, and
 * stopping, finishing and completing them. The concrete groups supply the child list through
 * GetChildAt and GetTimelineCount, and this code walks it by index. Signals sent on the way may
 * run slots that remove children, restart the group or destroy it. A watch on the group's course
 * is therefore taken before such calls and asked afterwards, before any member is touched again.
 */
#include "animation/VuTimelineGroupPriv.h"

#include <cmath>

#include "animation/VuTimelineGroup.h"
#include "logging/VuLog.h"

CVUTimelineGroupPriv::CVUTimelineGroupPriv() : CVUAbstractTimelinePriv(), m_bFinishing(false) {}

CVUTimelineGroupPriv::~CVUTimelineGroupPriv() {}

void CVUTimelineGroupPriv::SetFrameModes(CVUAbstractTimeline::VU_FRAME_MODE startMode,
                                         CVUAbstractTimeline::VU_FRAME_MODE endMode)
{
    const VU_UINT32 count = GetTimelineCount();
    for (VU_UINT32 i = 0; i < count; ++i)
    {
        GetChildAt(i)->SetFrameModes(startMode, endMode);
    }
}

// The operation is called through a pointer to a virtual method, so a child that is itself a group
// runs its own override and passes the value on to its children.
bool CVUTimelineGroupPriv::ForEveryChild(bool (CVUAbstractTimelinePriv::*operation)(CVUSceneNode*, const glm::vec3&),
                                         CVUSceneNode* node, const glm::vec3& position)
{
    bool taken = false;
    const VU_UINT32 count = GetTimelineCount();
    for (VU_UINT32 i = 0; i < count; ++i)
    {
        // Every child is called, also after one took the value.
        taken = (GetChildAt(i)->*operation)(node, position) || taken;
    }
    return taken;
}

bool CVUTimelineGroupPriv::ForEveryChild(bool (CVUAbstractTimelinePriv::*operation)(CVUSceneNode*),
                                         CVUSceneNode* node)
{
    bool taken = false;
    const VU_UINT32 count = GetTimelineCount();
    for (VU_UINT32 i = 0; i < count; ++i)
    {
        // The call stands left of the || so that it still runs once taken is true; the other way
        // round, short-circuiting would skip the remaining children.
        taken = (GetChildAt(i)->*operation)(node) || taken;
    }
    return taken;
}

bool CVUTimelineGroupPriv::SetSourcePositions(CVUSceneNode* node, const glm::vec3& position)
{
    return ForEveryChild(&CVUAbstractTimelinePriv::SetSourcePositions, node, position);
}

bool CVUTimelineGroupPriv::ClearSourcePositions(CVUSceneNode* node)
{
    return ForEveryChild(&CVUAbstractTimelinePriv::ClearSourcePositions, node);
}

bool CVUTimelineGroupPriv::SetTargetPositions(CVUSceneNode* node, const glm::vec3& position)
{
    return ForEveryChild(&CVUAbstractTimelinePriv::SetTargetPositions, node, position);
}

bool CVUTimelineGroupPriv::ClearTargetPositions(CVUSceneNode* node)
{
    return ForEveryChild(&CVUAbstractTimelinePriv::ClearTargetPositions, node);
}

bool CVUTimelineGroupPriv::SendChildTimelineCompletedEvent(CVUAbstractTimeline* child)
{
    CVUTimelineGroup* group = static_cast<CVUTimelineGroup*>(m_pPub);
    if (group == nullptr)
    {
        return true;
    }
    // The slot may delete the group, so after the event only the watch is used, not a member.
    CVUCourse::Watch watch(m_course);
    group->ChildTimelineCompletedEvent(child);
    return watch.Holds();
}

void CVUTimelineGroupPriv::ForgetTimeline(CVUAbstractTimelinePriv* child)
{
    VU_UINT32 count = GetTimelineCount();
    // One child may fill several items. With items A, B, A, forgetting A takes the count from 3 to
    // 2 to 1, and the search then returns 1, the count, which ends the loop. The break ends it too
    // if a removal does not shrink the list.
    while (FindTimeline(child) < count)
    {
        RemoveTimeline(child);
        const VU_UINT32 left = GetTimelineCount();
        if (left >= count)
        {
            break;
        }
        count = left;
    }
}

bool CVUTimelineGroupPriv::StillHolds(size_t& index, const CVUAbstractTimelinePriv* child, size_t countBefore) const
{
    const size_t count = GetTimelineCount();
    // The usual case, the child still in its place, is settled without a search. If A leaves A, B,
    // C while the walk is at B (index 1), the search finds B at 0 and the walk's ++index goes on
    // to C.
    if (index < count && GetChildAt(static_cast<VU_UINT32>(index)) == child)
    {
        return true;
    }
    // Moved (an earlier sibling left): the walk goes on from its new place.
    const VU_UINT32 at = FindTimeline(child);
    if (at < count)
    {
        index = at;
        return true;
    }
    if (count < countBefore)
    {
        --index;  // wraps below 0 and comes back with the walk's ++index
    }
    return false;
}

bool CVUTimelineGroupPriv::IsChildGiven(const CVUAbstractTimelinePriv* child) const
{
    if (child == nullptr)
    {
        VU_LOG("CVUTimelineGroupPriv", VU_LOG_SEVERITY_ERROR, "No timeline specified - timeline not added");
        return false;
    }
    // A cycle would make Holds, which descends through the children without marking those it has
    // visited, recurse without end.
    if (child == this || child->Holds(this))
    {
        VU_LOG("CVUTimelineGroupPriv", VU_LOG_SEVERITY_ERROR,
               "The timeline is the group or holds it - timeline not added");
        return false;
    }
    return true;
}

bool CVUTimelineGroupPriv::Holds(const CVUAbstractTimelinePriv* timeline) const
{
    const VU_UINT32 count = GetTimelineCount();
    for (VU_UINT32 i = 0; i < count; ++i)
    {
        const CVUAbstractTimelinePriv* child = GetChildAt(i);
        if (child == timeline || child->Holds(timeline))
        {
            return true;
        }
    }
    return false;
}

VU_UINT32 CVUTimelineGroupPriv::FindTimeline(const CVUAbstractTimelinePriv* child) const
{
    const VU_UINT32 count = GetTimelineCount();
    for (VU_UINT32 i = 0; i < count; ++i)
    {
        if (GetChildAt(i) == child)
        {
            return i;
        }
    }
    // The count stands for "not found", so callers compare the result with GetTimelineCount(), not
    // with -1.
    return count;
}

void CVUTimelineGroupPriv::SeekToPercentage(float percentage)
{
    // NaN fails every comparison and would slip through the clamp, so it is tested first and
    // counts as 0. With an end time of 2000, 0.25 seeks to 500.
    const float clamped = std::isnan(percentage) || percentage < 0.0f ? 0.0f : (percentage > 1.0f ? 1.0f : percentage);
    SeekToTime(static_cast<VU_UINT64>(clamped * static_cast<float>(m_uEndTime)));
}

void CVUTimelineGroupPriv::Finish()
{
    // The change makes walks already under way on this group stop when they next ask their watch.
    // The local watch is taken after it, so that it does not trip on this very change.
    m_course.Change();
    CVUCourse::Watch watch(m_course);
    FinishChildren();
    if (!watch.Holds())
    {
        return;
    }
    // While this is set, CompleteAtEnd does nothing, so the seek onto the end does not complete
    // the group and the Complete below is the one that counts.
    m_bFinishing = true;
    SeekToPercentage(m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD ? 1.0f : 0.0f);
    // Two separate questions: a destroyed group must not be written to, but one that lives must
    // have its flag cleared even when a slot took it on another course. Otherwise later seeks
    // would no longer complete it.
    if (!watch.Lives())
    {
        return;
    }
    m_bFinishing = false;
    if (watch.Holds())
    {
        Complete();
    }
}

void CVUTimelineGroupPriv::SeekChild(CVUAbstractTimelinePriv* child, VU_UINT64 ms)
{
    if (child->RestsCompleted() && child->GetCurrentTime() == ms)
    {
        return;  // a second seek there would complete its play again
    }
    child->SeekToTime(ms);
}

void CVUTimelineGroupPriv::CompleteAtEnd()
{
    const VU_UINT64 end = m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD ? m_uEndTime : 0;
    if (!m_bFinishing && m_uCurrentTime == end)
    {
        Complete();
    }
}

bool CVUTimelineGroupPriv::Settle(CVUAbstractTimelinePriv* child, ChildFate fate)
{
    if (fate != FATE_LOOPED)
    {
        // The child is let go before its completion is signalled, so a slot finds it free of this
        // group. A looped child is still in play and stays driven.
        child->Release(this);
    }
    if (fate == FATE_COMPLETED || fate == FATE_LOOPED)
    {
        return SendChildTimelineCompletedEvent(child->GetPub());
    }
    return true;
}

void CVUTimelineGroupPriv::ContinueChild(CVUAbstractTimelinePriv* child)
{
    // The group takes the child over before continuing it, so that it already counts as driven
    // when it starts to move.
    child->Drive(this);
    if (m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD)
    {
        child->ContinueForward();
    }
    else
    {
        child->ContinueReverse();
    }
}

bool CVUTimelineGroupPriv::StopChild(CVUAbstractTimelinePriv* child, STOP how)
{
    CVUCourse::Watch watch(m_course);
    if (how == STOP_PAUSE)
    {
        child->Pause();
    }
    else if (how == STOP_ABORT)
    {
        child->Abort();
    }
    else
    {
        child->Finish();
    }
    if (!watch.Lives())
    {
        return false;
    }
    // A slot may have removed or destroyed the child, so it is looked up in the list by address
    // before anything is called on it.
    if (FindTimeline(child) < GetTimelineCount() && !HoldsInPlay(child))
    {
        child->Release(this);
    }
    return watch.Holds();
}
