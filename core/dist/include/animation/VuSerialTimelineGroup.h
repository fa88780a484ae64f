#ifndef VUSERIALTIMELINEGROUP_H
#define VUSERIALTIMELINEGROUP_H

#include "animation/VuTimelineGroup.h"

// Plays its children one after another; each child but the first may wait an
// offset (ms) after the end of the previous one. Reverse play runs the
// sequence backwards. The part of a frame left when a child ends goes on to
// the wait and the next child, so the group ends on the frame a timeline of
// its length would. A child started again from a slot of its own completion
// keeps the group on it. A list change while the group is stopped makes it
// begin again at the first child; while it plays, it goes on from the child it
// plays. After a child's range changes (a nested group's own list), Finalize:
// the group's length and the start of each child count the ranges as they
// were until then. Meanwhile the group's time moves only in its direction and
// by no more than the frame: the rest of a child's counted length that it no
// longer fills (all of it for an empty group, which refuses its start) is
// waited out, and past a child that grew the time holds until the child ends;
// a seek places the children where the frames would. Finish and a continue at
// the end: see CVUTimelineGroup. AddTimeline appends.
class CVUSerialTimelineGroup : public CVUTimelineGroup
{
public:
    CVUSerialTimelineGroup();
    virtual ~CVUSerialTimelineGroup();

    void AddTimelineToStart(const CVUAbstractTimeline* child);
    void AddTimelineToEnd(const CVUAbstractTimeline* child);
    void AddTimelineToEndWithOffset(const CVUAbstractTimeline* child, VU_UINT64 offsetMs);
    void AddTimelineAfter(const CVUAbstractTimeline* child, const CVUAbstractTimeline* previous);
    void AddTimelineAfterWithOffset(const CVUAbstractTimeline* child, const CVUAbstractTimeline* previous,
                                    VU_UINT64 offsetMs);
};

#endif
