/*
 * Forwards the public calls that build a sequence to the CVUSerialTimelineGroupPriv made in the
 * constructor, which keeps the order and does the timing. Timeline arguments pass through PrivOf
 * on the way.
 */
#include "animation/VuSerialTimelineGroup.h"

#include "animation/VuSerialTimelineGroupPriv.h"

CVUSerialTimelineGroup::CVUSerialTimelineGroup() : CVUTimelineGroup(new CVUSerialTimelineGroupPriv()) {}

CVUSerialTimelineGroup::~CVUSerialTimelineGroup() {}

void CVUSerialTimelineGroup::AddTimelineToStart(const CVUAbstractTimeline* child)
{
    static_cast<CVUSerialTimelineGroupPriv*>(m_pPriv)->AddTimelineToStart(PrivOf(child));
}

void CVUSerialTimelineGroup::AddTimelineToEnd(const CVUAbstractTimeline* child)
{
    static_cast<CVUSerialTimelineGroupPriv*>(m_pPriv)->AddTimelineToEnd(PrivOf(child));
}

// The offset is a gap after the end of the last child. In an empty group it is stored but adds no
// time until another child is put in front.
void CVUSerialTimelineGroup::AddTimelineToEndWithOffset(const CVUAbstractTimeline* child, VU_UINT64 offsetMs)
{
    static_cast<CVUSerialTimelineGroupPriv*>(m_pPriv)->AddTimelineToEndWithOffset(PrivOf(child), offsetMs);
}

void CVUSerialTimelineGroup::AddTimelineAfter(const CVUAbstractTimeline* child, const CVUAbstractTimeline* previous)
{
    static_cast<CVUSerialTimelineGroupPriv*>(m_pPriv)->AddTimelineAfter(PrivOf(child), PrivOf(previous));
}

// The gap runs from the end of previous to the start of child.
void CVUSerialTimelineGroup::AddTimelineAfterWithOffset(const CVUAbstractTimeline* child,
                                                        const CVUAbstractTimeline* previous, VU_UINT64 offsetMs)
{
    static_cast<CVUSerialTimelineGroupPriv*>(m_pPriv)->AddTimelineAfterWithOffset(PrivOf(child), PrivOf(previous),
                                                                                offsetMs);
}
