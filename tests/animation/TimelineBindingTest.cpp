/*
 * Checks how a timeline binds its tracks to scene nodes and how a source or target value given at
 * run time changes the keyed motion. A test fills and finalizes a store, makes a timeline on it,
 * binds nodes by track id or by target name, then seeks and reads the pose back from the node.
 * Bindings, sources, targets and frame modes belong to the timeline, while the keys stay in the
 * store. The nodes are shared state: a pose remains on a node until something writes that property
 * again, which several checks rely on.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "TimelineTestSupport.h"
#include "scenetree/VuSceneNode.h"

using namespace timeline_test;

namespace
{
typedef CVUTimelineTrack T;
typedef CVUAbstractTimeline A;

// In the table below a source counts only with an absolute start mode and a target only with an
// absolute end mode. A value given under the relative mode is kept but has no effect on the pose.
const A::VU_FRAME_MODE ABS = A::VU_FRAME_MODE_ABSOLUTE;
const A::VU_FRAME_MODE REL = A::VU_FRAME_MODE_RELATIVE;

glm::vec3 ReadPosition(const CVUSceneNode& node)
{
    return node.GetPosition();
}

glm::vec3 ReadScale(const CVUSceneNode& node)
{
    return node.GetScale();
}

// Compares each component with a small tolerance, since interpolated and rescaled floats need not
// come out exact.
void ExpectNear(const glm::vec3& expected, const glm::vec3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}

// The node is a member, so it is built anew for each test and outlives the timelines that are
// local to a test body.
class TimelineBinding : public TimelineTest
{
protected:
    CVUSceneNode node;
};
}  // namespace

// One track keyed from `from` at 0 ms to `to` at 1000 ms, played at 0, 50 and
// 100 % after its frame modes, source and target were set.
TEST_F(TimelineBinding, RebasingTable)
{
    struct Case
    {
        const char* name;
        T::ATTRIBUTE_TYPE attribute;
        CVUVariant from, to;
        A::VU_FRAME_MODE startMode, endMode;
        CVUVariant source, target;
        glm::vec3 (*read)(const CVUSceneNode&);
        glm::vec3 atStart, atHalf, atEnd;
    };
    // An invalid variant means that no source or target is set; the loop still passes it to the
    // setters.
    const CVUVariant none;
    const CVUVariant zero(0.0f, 0.0f, 0.0f);
    const CVUVariant hundred(100.0f, 0.0f, 0.0f);
    // With both ends absolute, a component maps as source + (key - from) * (target - source) / (to
    // - from): in the second row the half is 0 + 50 * 200 / 100 = 100. A component whose keys do
    // not change is only shifted, as y in the first row. With one end in effect the whole motion
    // moves by one offset: target 150 less end 100 shifts the start to 50. Keys fixed at 5 with
    // source 7 and target 9 follow the target. Scale uses a factor instead: 4 / 2 = 2 turns the
    // half 1.5 into 3.
    const Case cases[] = {
        {"absolute ends map the motion onto source..target", T::ATTRIBUTE_POSITION, zero, hundred, ABS, ABS,
         CVUVariant(10.0f, 20.0f, 0.0f), CVUVariant(110.0f, 20.0f, 0.0f), ReadPosition, {10, 20, 0}, {60, 20, 0},
         {110, 20, 0}},
        {"absolute ends with a wider span scale x", T::ATTRIBUTE_POSITION, zero, hundred, ABS, ABS,
         CVUVariant(0.0f, 0.0f, 0.0f), CVUVariant(200.0f, 0.0f, 0.0f), ReadPosition, {0, 0, 0}, {100, 0, 0},
         {200, 0, 0}},
        {"default modes: a target shifts the motion to end on it", T::ATTRIBUTE_POSITION, zero, hundred, REL, ABS,
         none, CVUVariant(150.0f, 10.0f, 0.0f), ReadPosition, {50, 10, 0}, {100, 10, 0}, {150, 10, 0}},
        {"default modes: a source changes nothing", T::ATTRIBUTE_POSITION, zero, hundred, REL, ABS,
         CVUVariant(10.0f, 20.0f, 0.0f), none, ReadPosition, {0, 0, 0}, {50, 0, 0}, {100, 0, 0}},
        {"relative end: a source shifts the motion to start on it", T::ATTRIBUTE_POSITION, zero, hundred, ABS, REL,
         CVUVariant(10.0f, 20.0f, 0.0f), none, ReadPosition, {10, 20, 0}, {60, 20, 0}, {110, 20, 0}},
        {"relative end: a target changes nothing", T::ATTRIBUTE_POSITION, zero, hundred, ABS, REL, none,
         CVUVariant(10.0f, 20.0f, 0.0f), ReadPosition, {0, 0, 0}, {50, 0, 0}, {100, 0, 0}},
        {"a target equal to the end value plays the keys", T::ATTRIBUTE_POSITION, zero, hundred, REL, ABS, none,
         hundred, ReadPosition, {0, 0, 0}, {50, 0, 0}, {100, 0, 0}},
        {"a single float mapped onto a span", T::ATTRIBUTE_SEP_POSITION_X, CVUVariant(0.0f), CVUVariant(100.0f),
         ABS, ABS, CVUVariant(0.0f), CVUVariant(50.0f), ReadPosition, {0, 0, 0}, {25, 0, 0}, {50, 0, 0}},
        {"a single float without extent is only shifted", T::ATTRIBUTE_SEP_POSITION_X, CVUVariant(5.0f),
         CVUVariant(5.0f), ABS, ABS, CVUVariant(7.0f), CVUVariant(9.0f), ReadPosition, {9, 0, 0}, {9, 0, 0},
         {9, 0, 0}},
        {"scale rebases multiplicatively", T::ATTRIBUTE_SCALE, CVUVariant(1.0f, 1.0f, 1.0f),
         CVUVariant(2.0f, 4.0f, 1.0f), REL, ABS, none, CVUVariant(4.0f, 8.0f, 2.0f), ReadScale, {2, 2, 2},
         {3, 5, 2}, {4, 8, 2}},
    };
    // Store and timeline are new for each row, but the node is carried over. The rows for the
    // single x track key no y or z, so their zeros are what the position row before them left;
    // keep this in mind when reordering rows.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
        AddTrack(*store, 0, c.attribute, "a", {{0, c.from}, {1000, c.to}});
        store->Finalize();
        CVUTimeline timeline(store);
        timeline.SetTrackTargetNode(0, &node);
        timeline.SetFrameModes(c.startMode, c.endMode);
        timeline.SetTrackSource(0, c.source);
        timeline.SetTrackTarget(0, c.target);

        timeline.SeekToPercentage(0.0f);
        ExpectNear(c.atStart, c.read(node));
        timeline.SeekToPercentage(0.5f);
        ExpectNear(c.atHalf, c.read(node));
        timeline.SeekToPercentage(1.0f);
        ExpectNear(c.atEnd, c.read(node));
        // Reverse play passes through the same values.
        timeline.SetDirectionReverse();
        // The half is the one point that is equally far from both ends, so the expected value is
        // the same in either direction.
        timeline.SeekToPercentage(0.5f);
        ExpectNear(c.atHalf, c.read(node));
    }
}

TEST_F(TimelineBinding, FrameModeChangesRecomputeFromStoredValues)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    AddTrack(*store, 0, T::ATTRIBUTE_POSITION, "a",
             {{0, CVUVariant(0.0f, 0.0f, 0.0f)}, {1000, CVUVariant(100.0f, 0.0f, 0.0f)}});
    store->Finalize();
    CVUTimeline timeline(store);
    timeline.SetTrackTargetNode(0, &node);
    timeline.SetTrackSource(0, CVUVariant(10.0f, 20.0f, 0.0f));
    // The start mode is still relative by default, so the source is stored and the first key, 0,
    // is what shows.
    timeline.SeekToTime(0);
    EXPECT_EQ(glm::vec3(0.0f), node.GetPosition());

    // The source is not given again: the change of mode alone has to bring the stored (10, 20, 0)
    // into effect.
    timeline.SetFrameModes(ABS, REL);
    timeline.SeekToTime(0);
    EXPECT_EQ(glm::vec3(10.0f, 20.0f, 0.0f), node.GetPosition());

    // Set while the end mode is relative, the target takes effect only with the switch to absolute
    // in the next call.
    timeline.SetTrackTarget(0, CVUVariant(60.0f, 20.0f, 0.0f));
    timeline.SetFrameModes(ABS, ABS);
    timeline.SeekToTime(1000);
    ExpectNear(glm::vec3(60.0f, 20.0f, 0.0f), node.GetPosition());

    // An invalid value removes the source and the target: the keys play again.
    timeline.SetTrackSource(0, CVUVariant());
    timeline.SetTrackTarget(0, CVUVariant());
    // Both modes are still absolute here, so it is the missing values and not the modes that give
    // back the keyed half, 50.
    timeline.SeekToTime(500);
    EXPECT_EQ(glm::vec3(50.0f, 0.0f, 0.0f), node.GetPosition());
}

TEST_F(TimelineBinding, PositionHooks)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    // Four kinds of node are needed: one with a track per axis, one bound to tracks without any
    // position, one with a combined position track, and one that is not bound at all.
    AddTrack(*store, 0, T::ATTRIBUTE_SEP_POSITION_X, "a", {{0, CVUVariant(0.0f)}, {1000, CVUVariant(100.0f)}});
    AddTrack(*store, 1, T::ATTRIBUTE_SEP_POSITION_Y, "a", {{0, CVUVariant(0.0f)}, {1000, CVUVariant(100.0f)}});
    AddTrack(*store, 2, T::ATTRIBUTE_SEP_POSITION_Z, "a", {{0, CVUVariant(0.0f)}, {1000, CVUVariant(100.0f)}});
    AddTrack(*store, 3, T::ATTRIBUTE_ROTATION_Z, "b", {{0, CVUVariant(0.0f)}});
    AddTrack(*store, 4, T::ATTRIBUTE_SCALE, "b", {{0, CVUVariant(1.0f, 1.0f, 1.0f)}});
    AddTrack(*store, 5, T::ATTRIBUTE_OPACITY, "b", {{0, CVUVariant(1.0f)}});
    AddTrack(*store, 6, T::ATTRIBUTE_POSITION, "c", {{0, CVUVariant(0.0f, 0.0f, 0.0f)}});
    store->Finalize();
    CVUSceneNode other, third, unbound;
    CVUTimeline timeline(store);
    for (VU_UINT32 id = 0; id < 3; ++id)
    {
        timeline.SetTrackTargetNode(id, &node);
    }
    for (VU_UINT32 id = 3; id < 6; ++id)
    {
        timeline.SetTrackTargetNode(id, &other);
    }
    timeline.SetTrackTargetNode(6, &third);

    // The vector is spread over the three axis tracks, each taking its own component as its
    // target; at the end of the motion each axis stands on it.
    EXPECT_TRUE(timeline.SetTargetPositions(&node, glm::vec3(10.0f, 20.0f, 30.0f)));
    timeline.SeekToPercentage(1.0f);
    EXPECT_EQ(glm::vec3(10.0f, 20.0f, 30.0f), node.GetPosition());
    EXPECT_TRUE(timeline.ClearTargetPositions(&node));
    // Seeks again so that the pose is written from the keys, which end at 100 on every axis.
    timeline.SeekToPercentage(1.0f);
    EXPECT_EQ(glm::vec3(100.0f), node.GetPosition());

    // Being bound is not enough: this node has only rotation, scale and opacity tracks, so no
    // entry can take a position and the call returns false.
    EXPECT_FALSE(timeline.SetSourcePositions(&other, glm::vec3(1.0f)));
    EXPECT_FALSE(timeline.SetTargetPositions(&unbound, glm::vec3(1.0f)));
    EXPECT_FALSE(timeline.ClearSourcePositions(&unbound));
    // True for a bound position entry that never had a source.
    EXPECT_TRUE(timeline.ClearSourcePositions(&third));

    // By node and attribute.
    timeline.SetTrackTarget(&other, T::ATTRIBUTE_OPACITY, CVUVariant(0.5f));
    // This node has no opacity track, so the call must change nothing: its opacity stays 1, and
    // the 0.1 must not reach the other node's track either.
    timeline.SetTrackTarget(&node, T::ATTRIBUTE_OPACITY, CVUVariant(0.1f));
    timeline.SeekToPercentage(1.0f);
    EXPECT_FLOAT_EQ(0.5f, other.GetLocalOpacity());
    EXPECT_FLOAT_EQ(1.0f, node.GetLocalOpacity());
}

TEST_F(TimelineBinding, RemappingByTargetName)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    AddTrack(*store, 0, T::ATTRIBUTE_IS_VISIBLE, "Item0", {{0, CVUVariant(1)}});
    AddTrack(*store, 1, T::ATTRIBUTE_OPACITY, "Item0", {{0, CVUVariant(1.0f)}});
    AddTrack(*store, 2, T::ATTRIBUTE_IS_VISIBLE, "Item0", {{0, CVUVariant(1)}});
    AddTrack(*store, 3, T::ATTRIBUTE_IS_VISIBLE, "Item1", {{0, CVUVariant(1)}});
    store->Finalize();
    CVUSceneNode a, b;
    CVUTimeline timeline(store);
    // Starts with five stale entries to show that the call replaces the list and does not append
    // to it.
    std::vector<CVUSceneNode*> targets(5, &b);

    timeline.GetOrderedTrackTargets(&targets);
    EXPECT_TRUE(targets.empty());
    EXPECT_TRUE(timeline.RemapTrackAttributes(CVUString("Item0"), &a, false));
    EXPECT_TRUE(timeline.RemapTrackAttributes(CVUString("Item1"), &b, false));
    timeline.GetOrderedTrackTargets(&targets);
    // Only visibility tracks are listed, in track order: 0 and 2 give the first node and 3 gives
    // the second. Track 1 is bound as well, but animates opacity.
    EXPECT_EQ((std::vector<CVUSceneNode*>{&a, &a, &b}), targets);

    // A null node unbinds the tracks of that name. They then drop out of the list and leave no
    // null entry behind.
    EXPECT_TRUE(timeline.RemapTrackAttributes(CVUString("Item0"), nullptr, false));
    timeline.GetOrderedTrackTargets(&targets);
    EXPECT_EQ((std::vector<CVUSceneNode*>{&b}), targets);

    // With true as the last argument the bindings of all other names are cleared too, so the node
    // of "Item1" disappears.
    EXPECT_TRUE(timeline.RemapTrackAttributes(CVUString("Item0"), &a, true));
    timeline.GetOrderedTrackTargets(&targets);
    EXPECT_EQ((std::vector<CVUSceneNode*>{&a, &a}), targets);

    // The clearing happens even when no track has the name: the call returns false, yet the
    // earlier bindings are gone.
    EXPECT_FALSE(timeline.RemapTrackAttributes(CVUString("Item2"), &a, true));
    timeline.GetOrderedTrackTargets(&targets);
    EXPECT_TRUE(targets.empty());

    EXPECT_TRUE(timeline.TrackTargetNameExists(CVUString("Item1")));
    // The whole name has to match; a common prefix is not enough.
    EXPECT_FALSE(timeline.TrackTargetNameExists(CVUString("Item")));

    // A node that is gone is listed as null; UnmapAllTracks unbinds everything.
    CVUSceneNode* doomed = new CVUSceneNode();
    timeline.SetTrackTargetNode(0, doomed);
    timeline.SetTrackTargetNode(3, &b);
    delete doomed;
    timeline.GetOrderedTrackTargets(&targets);
    EXPECT_EQ((std::vector<CVUSceneNode*>{nullptr, &b}), targets);
    timeline.UnmapAllTracks();
    timeline.GetOrderedTrackTargets(&targets);
    EXPECT_TRUE(targets.empty());
}

TEST_F(TimelineBinding, DeleteTrackShiftsLaterEntries)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    // Ids equal indexes at first. Once entry 1 is deleted, index 1 holds id 2 and index 2 holds id
    // 3.
    for (VU_UINT32 id = 0; id < 4; ++id)
    {
        AddTrack(*store, id, T::ATTRIBUTE_OPACITY, "a", {{0, CVUVariant(0.5f)}});
    }
    store->Finalize();
    CVUTimeline timeline(store);
    timeline.SetTrackTargetNode(1, &node);
    timeline.DeleteTrack(1);
    ASSERT_EQ(3u, timeline.GetTrackCount());
    EXPECT_EQ(2u, timeline.GetTimelineTrack(1)->GetTrackID());
    EXPECT_EQ(3u, timeline.GetTimelineTrack(2)->GetTrackID());
    EXPECT_EQ(nullptr, timeline.GetTimelineTrack(3));
    // Nothing matches 7, so the call leaves the entries as they are.
    timeline.DeleteTrack(7);
    EXPECT_EQ(3u, timeline.GetTrackCount());
    // The store keeps the track, and the deleted entry's binding went with it.
    EXPECT_EQ(4u, store->GetTrackCount());
    // Differs from the keyed 0.5 on purpose: if the start still posed this node, through a
    // leftover or wrongly shifted binding, the opacity would change.
    node.SetOpacity(0.25f);
    timeline.StartForward();
    EXPECT_FLOAT_EQ(0.25f, node.GetLocalOpacity());
}

// A scroll bar's template: "ScrollStart" moves the thumb, "ThumbSize" scales it,
// and neither marker names its tracks. Each marker timeline poses only the tracks
// that animate within its range, so seeking one leaves the other's pose alone.
TEST_F(TimelineBinding, MarkerTimelinePosesOnlyItsOwnTracks)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    AddTrack(*store, 0, T::ATTRIBUTE_POSITION, "Thumb",
             {{0, CVUVariant(0.0f, 0.0f, 0.0f)}, {1000, CVUVariant(100.0f, 0.0f, 0.0f)}});
    // Keyed from 2000 to 3000 ms, outside the first marker's range. Each marker timeline therefore
    // has two tracks: its own moving one and the opacity track with its single key.
    AddTrack(*store, 1, T::ATTRIBUTE_SCALE, "Thumb",
             {{2000, CVUVariant(1.0f, 1.0f, 1.0f)}, {3000, CVUVariant(1.0f, 3.0f, 1.0f)}});
    // A track of one key holds its value in every range.
    AddTrack(*store, 2, T::ATTRIBUTE_OPACITY, "Thumb", {{0, CVUVariant(0.5f)}});
    store->AddMarker(CVUString("ScrollStart"), 0, 1000, CVUMarkerData::TrackSelections());
    store->AddMarker(CVUString("ThumbSize"), 2000, 1000, CVUMarkerData::TrackSelections());
    store->Finalize();
    // The caller owns the timeline that CreateTimeline returns, hence the unique_ptr.
    std::unique_ptr<CVUTimeline> scroll(store->CreateTimeline(CVUString("ScrollStart")));
    std::unique_ptr<CVUTimeline> size(store->CreateTimeline(CVUString("ThumbSize")));
    ASSERT_TRUE(scroll && size);
    EXPECT_EQ(2u, scroll->GetTrackCount());
    EXPECT_EQ(2u, size->GetTrackCount());
    scroll->RemapTrackAttributes(CVUString("Thumb"), &node, false);
    size->RemapTrackAttributes(CVUString("Thumb"), &node, false);

    // Half of the second marker's range is 2500 ms in the store, where the y scale is halfway from
    // 1 to 3. The scroll seek that follows must leave this 2 alone.
    size->SeekToPercentage(0.5f);
    ExpectNear(glm::vec3(1.0f, 2.0f, 1.0f), node.GetScale());
    scroll->SeekToPercentage(0.5f);
    ExpectNear(glm::vec3(50.0f, 0.0f, 0.0f), node.GetPosition());
    ExpectNear(glm::vec3(1.0f, 2.0f, 1.0f), node.GetScale());
    size->SeekToPercentage(1.0f);
    ExpectNear(glm::vec3(1.0f, 3.0f, 1.0f), node.GetScale());
    ExpectNear(glm::vec3(50.0f, 0.0f, 0.0f), node.GetPosition());
    EXPECT_NEAR(0.5f, node.GetLocalOpacity(), 1e-6f);
}
