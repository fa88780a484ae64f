/*
 * Builds the short timeline that timed-transition tests share; the caller owns it.
 */
#ifndef TIMEDTRANSITIONSUPPORT_H
#define TIMEDTRANSITIONSUPPORT_H

#include <memory>

#include "animation/TimelineTestSupport.h"
#include "animation/VuTimeline.h"

// A 100 ms timeline over one opacity track.
inline std::unique_ptr<CVUTimeline> MakeHundredMillisecondTimeline()
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    timeline_test::AddTrack(*store, 0, CVUTimelineTrack::ATTRIBUTE_OPACITY, "layer",
                            {{0, CVUVariant(0.0f)}, {100, CVUVariant(1.0f)}});
    // The store is finalized after its track is added and before the timeline is built on it.
    store->Finalize();
    return std::unique_ptr<CVUTimeline>(new CVUTimeline(store, 0, 100));
}

#endif
