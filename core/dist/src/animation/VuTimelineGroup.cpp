#include "animation/VuTimelineGroup.h"

#include "animation/VuTimelineGroupPriv.h"

CVUTimelineGroup::CVUTimelineGroup(CVUTimelineGroupPriv* priv) : CVUAbstractTimeline(priv) {}

// The children are let go while the private part is whole: none keeps a
// record of a destroyed group.
CVUTimelineGroup::~CVUTimelineGroup()
{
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
