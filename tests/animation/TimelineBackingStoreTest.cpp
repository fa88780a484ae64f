/*
 * Checks the store that holds the tracks and markers of timelines: its total time, its lookups,
 * its size estimate and the shared pointer it gives to itself. Each test builds its stores under a
 * CVUSharedPtr, adds tracks or markers and reads them back. The total time is worked out by
 * Finalize from the tracks alone, so it has to be read after a Finalize that follows the last
 * track. A track is refused when its id is taken, whereas markers may share a name, and a lookup
 * by name then gives the first one added.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animation/VuTimelineBackingStore.h"
#include "smartptr/VuSharedPtr.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Copies the characters so that EXPECT_EQ compares contents and not addresses. GetData must not be
// null here, not even for an empty name.
std::string Text(const CVUString& text)
{
    return std::string(text.GetData());
}

// A track whose keys end at totalMs.
void AddTrackOfLength(CVUTimelineBackingStore& store, VU_UINT32 id, VU_UINT64 totalMs)
{
    CVUTimelineTrack* track = store.AddTrack(id, CVUTimelineTrack::ATTRIBUTE_OPACITY, CVUString("layer"));
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_NE(nullptr, track);
    CVUTimelineKeyTime::KEYTIME_SETUP setup;
    setup.value = CVUVariant(1.0f);
    setup.duration = totalMs;
    track->AddKeytime(&setup);
}
}

TEST(TimelineBackingStoreTest, TotalTimeIsTheLongestTrack)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    EXPECT_EQ(0u, store->GetTotalTime());
    store->Finalize();
    EXPECT_EQ(0u, store->GetTotalTime());

    AddTrackOfLength(*store, 0, 1500);
    AddTrackOfLength(*store, 1, 800);
    AddTrackOfLength(*store, 2, 0);
    store->AddMarker(CVUString("Long"), 0, 5000, CVUMarkerData::TrackSelections());
    // The tracks are in, but the total stays 0 until the next Finalize. That one takes the largest
    // of 1500, 800 and 0; the marker's 5000 ms do not count.
    EXPECT_EQ(0u, store->GetTotalTime());
    store->Finalize();
    EXPECT_EQ(1500u, store->GetTotalTime());
    EXPECT_EQ(3u, store->GetTrackCount());

    CVUSharedPtr<CVUTimelineBackingStore> markersOnly(new CVUTimelineBackingStore());
    markersOnly->AddMarker(CVUString("Long"), 0, 5000, CVUMarkerData::TrackSelections());
    markersOnly->Finalize();
    EXPECT_EQ(0u, markersOnly->GetTotalTime());
}

TEST(TimelineBackingStoreTest, Tracks)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    CVUTimelineTrack* position = store->AddTrack(3, CVUTimelineTrack::ATTRIBUTE_POSITION, CVUString("a"));
    CVUTimelineTrack* scale = store->AddTrack(5, CVUTimelineTrack::ATTRIBUTE_SCALE, CVUString("a"));
    CVUTimelineTrack* positionB = store->AddTrack(6, CVUTimelineTrack::ATTRIBUTE_POSITION, CVUString("b"));
    ASSERT_NE(nullptr, position);
    EXPECT_EQ(3u, position->GetTrackID());
    EXPECT_EQ("a", Text(position->GetTargetName()));

    // Capturing starts after the three good adds, so the single line expected below can only come
    // from the refused one.
    CVUTestLogCapture log;
    // The id alone decides: another attribute and another name do not make a second track 3
    // acceptable.
    EXPECT_EQ(nullptr, store->AddTrack(3, CVUTimelineTrack::ATTRIBUTE_OPACITY, CVUString("c")));
    EXPECT_EQ(3u, store->GetTrackCount());
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("CVUTimelineBackingStorePriv::AddTrack", lines[0].tag);
    EXPECT_EQ(VU_LOG_SEVERITY_ERROR, lines[0].severity);
    EXPECT_EQ("Duplicate track ID [3]", lines[0].text);

    EXPECT_EQ(position, store->GetTrack(3));
    EXPECT_EQ(scale, store->GetTrack(5));
    // Ids are not positions: 4 lies between two used ids and finds nothing.
    EXPECT_EQ(nullptr, store->GetTrack(4));
    EXPECT_EQ(position, store->GetTrack(CVUTimelineTrack::ATTRIBUTE_POSITION, CVUString("a")));
    EXPECT_EQ(positionB, store->GetTrack(CVUTimelineTrack::ATTRIBUTE_POSITION, CVUString("b")));
    // Attribute and name must match on the same track. There is a scale track on "a" and a
    // position track on "b", but no scale on "b".
    EXPECT_EQ(nullptr, store->GetTrack(CVUTimelineTrack::ATTRIBUTE_SCALE, CVUString("b")));
    EXPECT_EQ(nullptr, store->GetTrack(CVUTimelineTrack::ATTRIBUTE_POSITION, CVUString("A")));
}

TEST(TimelineBackingStoreTest, Markers)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    CVUMarkerData::TrackSelections selections;
    selections.push_back(CVUTimelineTrack::TRACK_IDENTIFIER(2, CVUTimelineTrack::ATTRIBUTE_OPACITY));
    store->AddMarker(CVUMarkerData::MARKER_FOCUS_IN, 100, 200, selections);
    store->AddMarker(static_cast<CVUMarkerData::MARKER_ID>(11), 0, 10, CVUMarkerData::TrackSelections());
    store->AddMarker(CVUString("Press"), 300, 400, CVUMarkerData::TrackSelections());
    store->AddMarker(CVUString("Press"), 700, 50, selections);
    ASSERT_EQ(4u, store->GetMarkerCount());

    EXPECT_EQ("FocusIn", Text(store->GetMarkerNameFromMarkerIndex(0)));
    EXPECT_EQ("", Text(store->GetMarkerNameFromMarkerIndex(1)));
    EXPECT_EQ("Press", Text(store->GetMarkerNameFromMarkerIndex(3)));
    // Index 4 is one past the last marker and gives an empty name, just as the stored marker with
    // the nameless id 11 does.
    EXPECT_EQ("", Text(store->GetMarkerNameFromMarkerIndex(4)));

    const CVUMarkerData* focusIn = store->GetMarkerData(CVUString("FocusIn"));
    ASSERT_NE(nullptr, focusIn);
    EXPECT_EQ(CVUMarkerData::MARKER_FOCUS_IN, focusIn->GetID());
    EXPECT_EQ(100u, focusIn->GetStartTime());
    EXPECT_EQ(200u, focusIn->GetDuration());
    ASSERT_EQ(1u, focusIn->GetTrackSelections().size());

    // Added by name: id 0 even for a table name; the first of two is found.
    const CVUMarkerData* press = store->GetMarkerData(CVUString("Press"));
    ASSERT_NE(nullptr, press);
    EXPECT_EQ(CVUMarkerData::MARKER_NONE, press->GetID());
    EXPECT_EQ(300u, press->GetStartTime());
    EXPECT_EQ(nullptr, store->GetMarkerData(CVUString("press")));
}

TEST(TimelineBackingStoreTest, ApproximateSize)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    EXPECT_EQ(120, store->GetApproximateSize());
    // The three selections add nothing to the estimate: the sum below, 608, has no term for them.
    CVUMarkerData::TrackSelections selections(3);
    store->AddMarker(CVUString("m"), 0, 10, selections);
    AddTrackOfLength(*store, 0, 10);
    // The marker (104) and its slot (8); the track with one key (144 + 8 + 208) and its record (16).
    EXPECT_EQ(120 + 8 + 104 + 16 + 360, store->GetApproximateSize());
}

TEST(TimelineBackingStoreTest, SharedFromThis)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    CVUSharedPtr<CVUTimelineBackingStore> again = store->SharedFromThis();
    EXPECT_EQ(store.Get(), again.Get());
}
