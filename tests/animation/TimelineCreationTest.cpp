/*
 * Checks the ways a store creates a timeline: over its whole length, over a given range, or over a
 * marker found by id, name or index. One helper builds a finalized store with markers that clash
 * by name, and another compares the new timeline's range, track count and initial state with a row
 * of numbers. The timeline shares ownership of its store, so a store must be held by a
 * CVUSharedPtr before it creates one.
 */
#include <memory>

#include <gtest/gtest.h>

#include "TimelineTestSupport.h"

using namespace timeline_test;

namespace
{
typedef CVUTimelineTrack T;

// Three tracks ending at 4000 ms and four markers: FocusIn by id, a named
// FocusIn, and two named "Out" of which the first wins.
CVUSharedPtr<CVUTimelineBackingStore> MarkedStore()
{
    // The last argument of AddTrack is what a marker's selection is matched against, together with
    // the attribute. The selection (1, opacity) thus picks the first track only: the second has 1
    // but animates position, the third has opacity but 2.
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    AddTrack(*store, 0, T::ATTRIBUTE_OPACITY, "a", {{0, CVUVariant(0.0f)}, {4000, CVUVariant(1.0f)}}, 1);
    AddTrack(*store, 1, T::ATTRIBUTE_POSITION, "a", {{0, CVUVariant(0.0f)}}, 1);
    AddTrack(*store, 2, T::ATTRIBUTE_OPACITY, "b", {{0, CVUVariant(0.0f)}}, 2);
    store->AddMarker(CVUString("Out"), 100, 200, CVUMarkerData::TrackSelections());
    store->AddMarker(CVUMarkerData::MARKER_FOCUS_IN, 1000, 500,
                     CVUMarkerData::TrackSelections{T::TRACK_IDENTIFIER(1, T::ATTRIBUTE_OPACITY)});
    store->AddMarker(CVUString("FocusIn"), 2000, 300, CVUMarkerData::TrackSelections());
    store->AddMarker(CVUString("Out"), 3000, 400, CVUMarkerData::TrackSelections());
    store->Finalize();
    return store;
}

struct Range
{
    VU_UINT64 start;
    VU_UINT64 total;
    VU_UINT32 tracks;
};

// Takes ownership of the timeline and deletes it, so a call can pass the result of CreateTimeline
// directly.
void ExpectRange(const Range& expected, CVUTimeline* timeline)
{
    ASSERT_NE(nullptr, timeline);
    std::unique_ptr<CVUTimeline> owned(timeline);
    EXPECT_EQ(expected.start, owned->GetStartTime());
    EXPECT_EQ(expected.total, owned->GetTotalTime());
    // Current time counts from the start of the range, so it is 0 even when the range begins at
    // 1000.
    EXPECT_EQ(0u, owned->GetCurrentTime());
    EXPECT_EQ(expected.tracks, owned->GetTrackCount());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, owned->GetStatus());
    EXPECT_EQ(CVUAbstractTimeline::DIRECTION_FORWARD, owned->GetDirection());
}

class TimelineCreation : public TimelineTest
{
};
}  // namespace

TEST_F(TimelineCreation, EveryFormChoosesItsRange)
{
    CVUSharedPtr<CVUTimelineBackingStore> store = MarkedStore();
    ExpectRange({0, 4000, 3}, store->CreateTimeline());
    // The second number is a length.
    ExpectRange({1000, 500, 3}, store->CreateTimeline(1000, 500));
    // A marker by id is also found by its table name: the first added wins.
    ExpectRange({1000, 500, 1}, store->CreateTimeline(CVUMarkerData::MARKER_FOCUS_IN));
    ExpectRange({1000, 500, 1}, store->CreateTimeline(CVUString("FocusIn")));
    ExpectRange({100, 200, 3}, store->CreateTimeline(CVUString("Out")));
    ExpectRange({100, 200, 3}, store->CreateTimelineFromMarkerIndex(0));
    // The second "Out" is hidden from a lookup by name, but its index still reaches it.
    ExpectRange({3000, 400, 3}, store->CreateTimelineFromMarkerIndex(3));
}

TEST_F(TimelineCreation, MissingMarkersGiveNull)
{
    CVUSharedPtr<CVUTimelineBackingStore> store = MarkedStore();
    // Markers added by name carry id 0 and are never found by an id.
    EXPECT_EQ(nullptr, store->CreateTimeline(CVUMarkerData::MARKER_NONE));
    EXPECT_EQ(nullptr, store->CreateTimeline(CVUMarkerData::MARKER_FOCUS_OUT));
    EXPECT_EQ(nullptr, store->CreateTimeline(CVUString("Missing")));
    EXPECT_EQ(nullptr, store->CreateTimelineFromMarkerIndex(store->GetMarkerCount()));

    // A marker added by the name only is found by that name only.
    CVUSharedPtr<CVUTimelineBackingStore> named(new CVUTimelineBackingStore());
    named->AddMarker(CVUString("FocusIn"), 0, 100, CVUMarkerData::TrackSelections());
    // The range comes from the marker alone, so a store without tracks that was never finalized
    // still gives a timeline, with no tracks in it.
    ExpectRange({0, 100, 0}, named->CreateTimeline(CVUString("FocusIn")));
    EXPECT_EQ(nullptr, named->CreateTimeline(CVUMarkerData::MARKER_FOCUS_IN));
}

TEST_F(TimelineCreation, TimelinesKeepTheStoreAlive)
{
    CVUSharedPtr<CVUTimelineBackingStore> store = MarkedStore();
    std::unique_ptr<CVUTimeline> timeline(store->CreateTimeline());
    const CVUTimelineTrack* track = timeline->GetTimelineTrack(0);
    // Drops the test's own pointer. The track belongs to the store, so reading it below works only
    // because the timeline still holds the store.
    store.Reset();
    EXPECT_EQ(0u, track->GetTrackID());
    EXPECT_EQ(4000u, timeline->GetTotalTime());
}

TEST_F(TimelineCreation, AnUnownedStoreStopsTheProcess)
{
    // This style runs the test program anew for the child process instead of only forking, which
    // matters when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The store lives on the stack with no CVUSharedPtr owning it, so there is no ownership for
    // the new timeline to share.
    EXPECT_DEATH(
        {
            CVUTimelineBackingStore store;
            store.CreateTimeline();
        },
        "Assertion failed: Pointer is not managed by any CVUSharedPtr");
}
