#ifndef VUSERIALTIMELINEGROUP_H
#define VUSERIALTIMELINEGROUP_H

#include "animation/VuTimelineGroup.h"

// Plays its children one after another; each child but the first may wait an
// offset (ms) after the end of the previous one. Reverse play runs the
// sequence backwards. AddTimeline appends.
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
