/*
 * Forwards each call on the public parallel group to its CVUParallelTimelineGroupPriv, which holds
 * the children and does the timing. The constructor creates that object and hands it to the
 * CVUTimelineGroup base. Each method turns its public timeline arguments into their private
 * counterparts with PrivOf and passes offsets and percentages on unchanged, so range checks and
 * lookups happen on the private side.
 */
#include "animation/VuParallelTimelineGroup.h"

#include "animation/VuParallelTimelineGroupPriv.h"

// The static_casts of m_pPriv in the methods below rest on this exact type being handed to the
// base.
CVUParallelTimelineGroup::CVUParallelTimelineGroup() : CVUTimelineGroup(new CVUParallelTimelineGroupPriv()) {}

CVUParallelTimelineGroup::~CVUParallelTimelineGroup() {}

void CVUParallelTimelineGroup::AddTimelineWithRelativeOffset(const CVUAbstractTimeline* child,
                                                             const CVUAbstractTimeline* relative, VU_UINT64 offsetMs)
{
    static_cast<CVUParallelTimelineGroupPriv*>(m_pPriv)->AddTimelineWithRelativeOffset(PrivOf(child),
                                                                                     PrivOf(relative), offsetMs);
}

// The percentage is turned into milliseconds during this call, so a later change in the length of
// relative does not move the child.
void CVUParallelTimelineGroup::AddTimelineWithRelativePercentage(const CVUAbstractTimeline* child,
                                                                 const CVUAbstractTimeline* relative, float percentage)
{
    static_cast<CVUParallelTimelineGroupPriv*>(m_pPriv)->AddTimelineWithRelativePercentage(PrivOf(child),
                                                                                         PrivOf(relative), percentage);
}

void CVUParallelTimelineGroup::UpdateRelativeOffsetOfTimeline(const CVUAbstractTimeline* child,
                                                              const CVUAbstractTimeline* relative, VU_UINT64 offsetMs)
{
    static_cast<CVUParallelTimelineGroupPriv*>(m_pPriv)->UpdateRelativeOffsetOfTimeline(PrivOf(child),
                                                                                      PrivOf(relative), offsetMs);
}

void CVUParallelTimelineGroup::UpdateRelativePercentageOfTimeline(const CVUAbstractTimeline* child,
                                                                  const CVUAbstractTimeline* relative,
                                                                  float percentage)
{
    static_cast<CVUParallelTimelineGroupPriv*>(m_pPriv)->UpdateRelativePercentageOfTimeline(
        PrivOf(child), PrivOf(relative), percentage);
}
