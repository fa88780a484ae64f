#include "animation/VuTimelineGroup.h"

#include "animation/VuTimelineGroupPriv.h"

CVUTimelineGroup::CVUTimelineGroup(CVUTimelineGroupPriv* priv) : CVUAbstractTimeline(priv) {}

// A group being destroyed stops quietly and leaves the clock; a group in groups
// of its own leaves them first, while its length is whole (a
// serial parent takes that length off its own); then its children are let go
// while the private part is whole, so that none keeps a record of it.
CVUTimelineGroup::~CVUTimelineGroup()
{
    GroupPriv()->Retire();
    GroupPriv()->LeaveAllGroups();
    GroupPriv()->RemoveAllTimelines();
}

CVUTimelineGroupPriv* CVUTimelineGroup::GroupPriv() const
{
    return static_cast<CVUTimelineGroupPriv*>(m_pPriv);
}

CVUAbstractTimelinePriv* CVUTimelineGroup::PrivOf(const CVUAbstractTimeline* child)
{
    return child != nullptr ? child->m_pPriv : nullptr;
}

void CVUTimelineGroup::AddTimeline(const CVUAbstractTimeline* child)
{
    GroupPriv()->AddTimeline(PrivOf(child));
}

void CVUTimelineGroup::AddTimelineWithOffset(const CVUAbstractTimeline* child, VU_UINT64 offsetMs)
{
    GroupPriv()->AddTimelineWithOffset(PrivOf(child), offsetMs);
}

void CVUTimelineGroup::UpdateOffsetOfTimeline(const CVUAbstractTimeline* child, VU_UINT64 offsetMs)
{
    GroupPriv()->UpdateOffsetOfTimeline(PrivOf(child), offsetMs);
}

void CVUTimelineGroup::RemoveTimeline(const CVUAbstractTimeline* child)
{
    GroupPriv()->RemoveTimeline(PrivOf(child));
}

void CVUTimelineGroup::RemoveAllTimelines()
{
    GroupPriv()->RemoveAllTimelines();
}

VU_UINT32 CVUTimelineGroup::GetTimelineCount() const
{
    return GroupPriv()->GetTimelineCount();
}
