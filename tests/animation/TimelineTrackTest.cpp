/*
 * Exercises a timeline track from both ends: keys go in with durations and come out with running
 * absolute times, and reads at a given time return a blended, held or clamped value. Tests that
 * need keys hand a small list to one helper, which feeds the track in order, because a key's time
 * depends on the keys added before it. Reads are checked against tables of times and expected
 * variants, and once against a long track whose value follows from the time by a formula. The
 * remaining tests pin the track's identity fields, its attribute names and its reported size.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "animation/VuTimelineTrack.h"
#include "support/VuTestLogCapture.h"

namespace
{
// The duration counts from the previous key, not from the start of the track, so durations 200, 0,
// 300 place keys at 200, 200 and 500.
struct Key
{
    CVUVariant value;
    VU_UINT64 duration;
    int type;
};

// Adds the keys in list order, which matters because the track sums the durations as they arrive.
void AddKeys(CVUTimelineTrack& track, const std::vector<Key>& keys)
{
    for (const Key& key : keys)
    {
        CVUTimelineKeyTime::KEYTIME_SETUP setup;
        setup.value = key.value;
        setup.duration = key.duration;
        setup.interpolationType = key.type;
        track.AddKeytime(&setup);
    }
}

const int LINEAR = CVUTimelineKeyTime::INTERPOLATION_LINEAR;
const int BEZIER = CVUTimelineKeyTime::INTERPOLATION_BEZIER;
const int HOLD = CVUTimelineKeyTime::INTERPOLATION_HOLD;

// Goes through CVUString so that the variant holds a string.
CVUVariant Str(const char* text)
{
    return CVUVariant(CVUString(text));
}
}

// Reads each track by both overloads, the one that returns a value and the one that fills a
// variant passed in, and expects the same result.
TEST(TimelineTrackTest, ReadStream)
{
    struct Case
    {
        const char* name;
        std::vector<Key> keys;
        std::vector<std::pair<VU_UINT64, CVUVariant>> reads;
    };
    // Keys carry durations but reads carry absolute times. In the second row the keys lie at 500
    // and 1000, so 750 is halfway and gives 4. With two keys at 100, a read at 100 gives the first
    // one's 1.0, while 150 blends from the second, 2.0 to 3.0, giving 2.5. Strings cannot blend,
    // so a linear stretch between them reads as invalid, yet before the first key, on a hold
    // stretch and from the last key on the string itself comes back.
    const Case cases[] = {
        {"linear floats",
         {{CVUVariant(0.0f), 0, LINEAR}, {CVUVariant(10.0f), 1000, LINEAR}},
         {{0, CVUVariant(0.0f)}, {250, CVUVariant(2.5f)}, {1000, CVUVariant(10.0f)}, {5000, CVUVariant(10.0f)}}},
        {"first key later than 0",
         {{CVUVariant(3.0f), 500, LINEAR}, {CVUVariant(5.0f), 500, LINEAR}},
         {{0, CVUVariant(3.0f)}, {100, CVUVariant(3.0f)}, {500, CVUVariant(3.0f)}, {750, CVUVariant(4.0f)}}},
        {"hold key",
         {{CVUVariant(1.0f), 0, HOLD}, {CVUVariant(5.0f), 1000, LINEAR}},
         {{999, CVUVariant(1.0f)}, {1000, CVUVariant(5.0f)}}},
        {"Bezier blends like linear",
         {{CVUVariant(0.0f), 0, BEZIER}, {CVUVariant(10.0f), 1000, BEZIER}},
         {{250, CVUVariant(2.5f)}, {900, CVUVariant(9.0f)}}},
        {"int truncates",
         {{CVUVariant(0), 0, LINEAR}, {CVUVariant(10), 1000, LINEAR}},
         {{999, CVUVariant(9)}, {500, CVUVariant(5)}}},
        {"two keys at one time",
         {{CVUVariant(0.0f), 0, LINEAR},
          {CVUVariant(1.0f), 100, LINEAR},
          {CVUVariant(2.0f), 0, LINEAR},
          {CVUVariant(3.0f), 100, LINEAR}},
         {{100, CVUVariant(1.0f)}, {150, CVUVariant(2.5f)}, {50, CVUVariant(0.5f)}}},
        {"no keys", {}, {{0, CVUVariant()}, {1000, CVUVariant()}}},
        {"one key", {{CVUVariant(7), 300, LINEAR}}, {{0, CVUVariant(7)}, {300, CVUVariant(7)}, {301, CVUVariant(7)}}},
        {"strings",
         {{Str("a"), 100, LINEAR}, {Str("b"), 100, HOLD}, {Str("c"), 100, LINEAR}},
         {{0, Str("a")},
          {99, Str("a")},
          {100, CVUVariant()},
          {150, CVUVariant()},
          {200, Str("b")},
          {250, Str("b")},
          {300, Str("c")},
          {900, Str("c")}}},
        {"vectors",
         {{CVUVariant(0.0f, 0.0f, 0.0f), 0, LINEAR}, {CVUVariant(4.0f, 8.0f, -4.0f), 100, LINEAR}},
         {{25, CVUVariant(1.0f, 2.0f, -1.0f)}}},
        {"mixed kinds", {{CVUVariant(0.0f), 0, LINEAR}, {CVUVariant(10), 100, LINEAR}}, {{50, CVUVariant()}}},
    };
    // Created before the loop so that it covers the reads of all rows, including those with
    // strings and mixed kinds.
    CVUTestLogCapture log;
    for (const Case& c : cases)
    {
        CVUTimelineTrack track(0, CVUTimelineTrack::ATTRIBUTE_OPACITY, CVUString("layer"));
        AddKeys(track, c.keys);
        for (const auto& read : c.reads)
        {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(read.first));
            const CVUVariant value = track.ReadStream(read.first);
            // The kind is compared on its own so that a failure shows whether the kind or just the
            // value is wrong.
            EXPECT_EQ(read.second.GetType(), value.GetType());
            EXPECT_TRUE(read.second == value);
            // Read into a kept value, as a timeline's frame does: nothing of
            // that value stays.
            CVUVariant kept(Str("kept"));
            track.ReadStream(read.first, kept);
            EXPECT_EQ(read.second.GetType(), kept.GetType());
            EXPECT_TRUE(read.second == kept);
        }
    }
    // Reading never logs, not even where kinds cannot be blended.
    EXPECT_TRUE(log.Lines().empty());
}

// Guards the search for the right pair of keys: each stretch of a thousand-key track must be
// found, not just those near the ends.
TEST(TimelineTrackTest, ReadStreamFindsEveryStretchOfALongTrack)
{
    CVUTimelineTrack track(0, CVUTimelineTrack::ATTRIBUTE_POSITION, CVUString("layer"));
    std::vector<Key> keys;
    for (int i = 0; i < 1000; ++i)
    {
        // Key i holds the value i at time 10 * i, because only the first duration is 0. The
        // expected value at a time is therefore the time divided by 10.
        keys.push_back({CVUVariant(static_cast<VU_FLOAT>(i)), i == 0 ? 0u : 10u, LINEAR});
    }
    AddKeys(track, keys);
    // A step of 7 is shorter than the 10 between keys, so no stretch is skipped, and the reads
    // fall at varying offsets within them.
    for (VU_UINT64 time = 0; time < 10000; time += 7)
    {
        const float expected = static_cast<float>(time) / 10.0f;
        // The last key lies at 9990 with value 999, so the final read, at 9996, must clamp to 999
        // instead of going on to 999.6.
        ASSERT_NEAR(expected > 999.0f ? 999.0f : expected, track.ReadStream(time).GetAsFloat(), 1e-3f) << time;
    }
}

TEST(TimelineTrackTest, KeysGetAbsoluteTimes)
{
    CVUTimelineTrack track(4, CVUTimelineTrack::ATTRIBUTE_SCALE, CVUString("layer"));
    EXPECT_EQ(0u, track.GetTotalTime());
    AddKeys(track, {{CVUVariant(1.0f), 200, LINEAR}, {CVUVariant(2.0f), 0, LINEAR}, {CVUVariant(3.0f), 300, LINEAR}});
    // A null setup is ignored, and the count below stays at 3.
    track.AddKeytime(nullptr);
    ASSERT_EQ(3u, track.GetKeytimeCount());
    EXPECT_EQ(200u, track.GetKeytime(0)->GetAbsoluteTime());
    EXPECT_EQ(200u, track.GetKeytime(1)->GetAbsoluteTime());
    EXPECT_EQ(500u, track.GetKeytime(2)->GetAbsoluteTime());
    // An index one past the last key returns null, so callers can probe without checking the count
    // first.
    EXPECT_EQ(nullptr, track.GetKeytime(3));
    EXPECT_EQ(500u, track.GetTotalTime());
}

TEST(TimelineTrackTest, Identity)
{
    CVUTimelineTrack track(4, CVUTimelineTrack::ATTRIBUTE_SCALE, CVUString("layer"));
    EXPECT_EQ(4u, track.GetTrackID());
    EXPECT_EQ(CVUTimelineTrack::ATTRIBUTE_SCALE, track.GetAttribute());
    EXPECT_STREQ("SCALE", track.GetAttributeName());
    EXPECT_EQ("layer", std::string(track.GetTargetName().GetData()));
    // The target ID is -1 until it is set, which keeps an unset track distinct from one with
    // target 0.
    EXPECT_EQ(-1, track.GetTargetID());
    EXPECT_TRUE(track.GetName().IsEmpty());
    EXPECT_EQ(0, track.GetDataType());
    track.SetTargetID(12);
    track.SetName(CVUString("Blur Radius"));
    EXPECT_EQ(12, track.GetTargetID());
    EXPECT_EQ("Blur Radius", std::string(track.GetName().GetData()));

    const char* const names[] = {"INVALID",        "POSITION",       "ROTATION_X", "ROTATION_Y",   "ROTATION_Z",
                                 "ORIENTATION",    "SCALE",          "OPACITY",    "SEP_POSITION_X",
                                 "SEP_POSITION_Y", "SEP_POSITION_Z", "IS_VISIBLE", "ANCHOR_POINT", "CUSTOM"};
    // The table is indexed by the enum's numeric value, so reordering the enum or inserting an
    // attribute has to be matched here.
    for (int attribute = 0; attribute < 14; ++attribute)
    {
        track.SetNewAttributeType(static_cast<CVUTimelineTrack::ATTRIBUTE_TYPE>(attribute));
        EXPECT_STREQ(names[attribute], track.GetAttributeName());
    }
    // Values past the table's last index, 13, fall back to the same name as value 0.
    track.SetNewAttributeType(static_cast<CVUTimelineTrack::ATTRIBUTE_TYPE>(14));
    EXPECT_STREQ("INVALID", track.GetAttributeName());
    track.SetNewAttributeType(static_cast<CVUTimelineTrack::ATTRIBUTE_TYPE>(15));
    EXPECT_STREQ("INVALID", track.GetAttributeName());
}

// The sizes are literals: an empty track reports 144, and one float key raises that by 216 to 360.
// A change to the size calculation has to be matched here.
TEST(TimelineTrackTest, ApproximateSize)
{
    CVUTimelineTrack track(0, CVUTimelineTrack::ATTRIBUTE_OPACITY, CVUString("layer"));
    EXPECT_EQ(144, track.GetApproximateSize());
    AddKeys(track, {{CVUVariant(1.0f), 0, LINEAR}});
    EXPECT_EQ(144 + 8 + 208, track.GetApproximateSize());
}
