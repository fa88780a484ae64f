/*
 * Checks the marker class in two independent parts: the static table that pairs marker names with
 * numeric ids, and the plain fields of one marker object. The table is looked up in both
 * directions, first with literal pairs that pin the numbers, then with a sweep over the id range,
 * then with inputs that must fail. The field test reads a fresh marker, sets each field and reads
 * it back, including the approximate size before and after.
 */
#include <string>

#include <gtest/gtest.h>

#include "animation/VuMarkerData.h"

TEST(MarkerDataTest, NameTableLookups)
{
    struct Case
    {
        const char* name;
        int id;
    };
    // Literal numbers rather than enumerators, so that renumbering the enum fails here even when
    // both lookups still agree with each other.
    const Case known[] = {
        {"Up-Over", 1},        {"Over-Down", 7},         {"Down-Over", 32},       {"Up-Over-Checked", 8},
        {"Up-Focus-Checked", 10}, {"Over-Down-Checked", 12}, {"FocusIn", 21},         {"FocusOut", 22},
        {"ThumbSize", 31},     {"FocusIn-Checked", 33},  {"FocusOut-Checked", 34},
    };
    for (const Case& c : known)
    {
        SCOPED_TRACE(c.name);
        CVUMarkerData::MARKER_ID id = CVUMarkerData::MARKER_NONE;
        EXPECT_TRUE(CVUMarkerData::GetIDFromString(CVUString(c.name), &id));
        EXPECT_EQ(c.id, static_cast<int>(id));
        CVUString name;
        EXPECT_TRUE(CVUMarkerData::GetStringFromID(static_cast<CVUMarkerData::MARKER_ID>(c.id), &name));
        // Wrapped in std::string so that the characters are compared, not the addresses.
        EXPECT_EQ(c.name, std::string(name.GetData()));
        EXPECT_STREQ(c.name, CVUMarkerData::GetStringFromID(static_cast<CVUMarkerData::MARKER_ID>(c.id)));
    }

    // Every id from 1 to 34 but 11 has a name, and the name leads back to it.
    for (int value = 0; value <= 35; ++value)
    {
        const CVUMarkerData::MARKER_ID id = static_cast<CVUMarkerData::MARKER_ID>(value);
        const char* name = CVUMarkerData::GetStringFromID(id);
        const bool named = value >= 1 && value <= 34 && value != 11;
        EXPECT_EQ(named, name != nullptr) << value;
        if (name != nullptr)
        {
            CVUMarkerData::MARKER_ID back = CVUMarkerData::MARKER_NONE;
            EXPECT_TRUE(CVUMarkerData::GetIDFromString(CVUString(name), &back));
            EXPECT_EQ(id, back);
        }
    }

    // A failed lookup must leave its output alone, so both outputs start with recognisable values
    // that are checked after the loops.
    CVUString untouched("keep");
    CVUMarkerData::MARKER_ID id = CVUMarkerData::MARKER_PRESS;
    for (int value : {11, 0, 35})
    {
        EXPECT_FALSE(CVUMarkerData::GetStringFromID(static_cast<CVUMarkerData::MARKER_ID>(value), &untouched));
        EXPECT_EQ(nullptr, CVUMarkerData::GetStringFromID(static_cast<CVUMarkerData::MARKER_ID>(value)));
    }
    EXPECT_EQ("keep", std::string(untouched.GetData()));
    // Matching is exact: a change of case, an added space or a missing last letter is enough to
    // fail.
    for (const char* text : {"focusin", "FocusIn ", "Focus In", "", "FocusI"})
    {
        EXPECT_FALSE(CVUMarkerData::GetIDFromString(CVUString(text), &id)) << text;
    }
    EXPECT_EQ(CVUMarkerData::MARKER_PRESS, id);
}

TEST(MarkerDataTest, Fields)
{
    CVUMarkerData marker;
    EXPECT_TRUE(marker.GetName().IsEmpty());
    EXPECT_EQ(CVUMarkerData::MARKER_NONE, marker.GetID());
    EXPECT_EQ(0u, marker.GetStartTime());
    EXPECT_EQ(0u, marker.GetDuration());
    EXPECT_EQ(80, marker.GetApproximateSize());

    marker.SetName(CVUString("Intro"));
    marker.SetID(CVUMarkerData::MARKER_FOCUS_IN);
    marker.SetStartTime(1000);
    marker.SetDuration(500);
    CVUMarkerData::TrackSelections selections;
    selections.push_back(CVUTimelineTrack::TRACK_IDENTIFIER(3, CVUTimelineTrack::ATTRIBUTE_POSITION));
    selections.push_back(CVUTimelineTrack::TRACK_IDENTIFIER(3, CVUTimelineTrack::ATTRIBUTE_OPACITY));
    selections.push_back(CVUTimelineTrack::TRACK_IDENTIFIER(8, CVUTimelineTrack::ATTRIBUTE_SCALE));
    marker.SetTrackSelections(selections);
    // The marker must hold its own copy, so emptying the caller's list may not affect it.
    selections.clear();
    // Setting the selections from the marker's own getter must keep all three, even if the getter
    // hands out the stored list itself.
    marker.SetTrackSelections(marker.GetTrackSelections());
    EXPECT_EQ("Intro", std::string(marker.GetName().GetData()));
    EXPECT_EQ(CVUMarkerData::MARKER_FOCUS_IN, marker.GetID());
    EXPECT_EQ(1000u, marker.GetStartTime());
    EXPECT_EQ(500u, marker.GetDuration());
    ASSERT_EQ(3u, marker.GetTrackSelections().size());
    EXPECT_EQ(CVUTimelineTrack::TRACK_IDENTIFIER(8, CVUTimelineTrack::ATTRIBUTE_SCALE), marker.GetTrackSelections()[2]);
    // 24 more than the 80 of the empty marker, which comes to 8 for each of the three selections.
    EXPECT_EQ(104, marker.GetApproximateSize());
}
