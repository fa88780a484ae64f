#ifndef VUPARALLELTIMELINEGROUP_H
#define VUPARALLELTIMELINEGROUP_H

#include "animation/VuTimelineGroup.h"

// Plays its children together, each from its own start offset in group time,
// given absolutely or relative to a child already in the group. The range runs
// from 0 to the latest child end. After adding children or changing offsets
// or children's ranges, Finalize before playing or seeking. A child starts in
// the frame in which the group's time reaches its start (its end in reverse)
// and gets the part of the frame after that point; the group completes once
// its time is at the end and none of the children it started still plays (a
// child still to come after a stretch without children is waited for).
// Finish and a continue at the end: see CVUTimelineGroup.
class CVUParallelTimelineGroup : public CVUTimelineGroup
{
public:
    CVUParallelTimelineGroup();
    virtual ~CVUParallelTimelineGroup();

    // child starts offsetMs after relative's start (computed once).
    void AddTimelineWithRelativeOffset(const CVUAbstractTimeline* child, const CVUAbstractTimeline* relative,
                                       VU_UINT64 offsetMs);
    // child starts when relative has played percentage (clamped to 0..1) of its length.
    void AddTimelineWithRelativePercentage(const CVUAbstractTimeline* child, const CVUAbstractTimeline* relative,
                                           float percentage);
    void UpdateRelativeOffsetOfTimeline(const CVUAbstractTimeline* child, const CVUAbstractTimeline* relative,
                                        VU_UINT64 offsetMs);
    void UpdateRelativePercentageOfTimeline(const CVUAbstractTimeline* child, const CVUAbstractTimeline* relative,
                                            float percentage);
};

#endif
