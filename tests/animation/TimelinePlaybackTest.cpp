/*
 * Plays timelines against real scene nodes and checks what reaches the nodes, which signals are
 * emitted and what is logged. A test builds a backing store of keyed tracks, finalizes it, creates
 * a timeline over a range of it and binds nodes to tracks by track ID. Starting or seeking the
 * timeline writes values at once, and Frame then moves the fixture's clock on by a given time, so
 * no test waits for real time. The recorder collects signal names in the order they are emitted,
 * and the clock's listener count shows whether a finished or deleted timeline is still registered.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "TimelineTestSupport.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestLogCapture.h"

using namespace timeline_test;

namespace
{
typedef CVUTimelineTrack T;

// Takes the custom values a timeline hands it.
class CustomNode : public CVUSceneNode
{
public:
    // Keeps only the most recent call, so a check sees the value of the last write and not how
    // many writes there were.
    void SetCustomTimelineValue(unsigned int id, const CVUVariant& value) override
    {
        lastID = id;
        lastValue = value;
    }
    unsigned int lastID = 0;
    // Stays invalid until the hook is first called, which is how the ATTRIBUTE_INVALID case proves
    // that nothing was written.
    CVUVariant lastValue;
};

// A position track from (0, 0, 0) at 0 to (100, 50, 0) at 1000 and an
// opacity track from 0 to 1 over the same second, both for one layer.
CVUSharedPtr<CVUTimelineBackingStore> MotionStore()
{
    // Both tracks are linear in time, so expected values can be worked out by hand: at time t, x
    // is t / 10, y is t / 20 and opacity is t / 1000. At 400 that gives (40, 20, 0) and 0.4.
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    AddTrack(*store, 0, T::ATTRIBUTE_POSITION, "layer",
             {{0, CVUVariant(0.0f, 0.0f, 0.0f)}, {1000, CVUVariant(100.0f, 50.0f, 0.0f)}});
    AddTrack(*store, 1, T::ATTRIBUTE_OPACITY, "layer", {{0, CVUVariant(0.0f)}, {1000, CVUVariant(1.0f)}});
    // Finalize follows the last AddTrack and comes before a timeline is built on the store; the
    // tests that build their own store keep the same order.
    store->Finalize();
    return store;
}

// Adds one plain node to the shared fixture. As a fixture member it outlives the timelines that
// test bodies create locally and bind to it.
class TimelinePlayback : public TimelineTest
{
protected:
    // Takes ownership of the timeline, binds the shared node to its tracks and has the recorder
    // listen to it. This has to happen before the start, because starting already writes values
    // and emits signals.
    std::unique_ptr<CVUTimeline> Bound(CVUTimeline* timeline)
    {
        std::unique_ptr<CVUTimeline> owned(timeline);
        // IDs 0 to 7 cover more than the two tracks of MotionStore; binding an ID the timeline has
        // no track for has no effect.
        for (VU_UINT32 id = 0; id < 8; ++id)
        {
            owned->SetTrackTargetNode(id, &node);
        }
        recorder.Listen(*owned);
        return owned;
    }

    CVUSceneNode node;
};
}  // namespace

// Runs each case frame by frame and checks the node and the signals after every frame, so a value
// written late or a completion on the wrong frame fails at its own step.
TEST_F(TimelinePlayback, FramesTable)
{
    struct Step
    {
        // Time that passes in this one frame, not a time since the start; the other fields are
        // what must hold after it.
        VU_UINT64 delta;
        float x;
        float opacity;
        bool completes;
    };
    struct Case
    {
        const char* name;
        VU_UINT64 start;
        VU_UINT64 length;
        bool reverse;
        std::vector<Step> steps;
    };
    // Expected values follow the absolute time in the store, not the share of the range played.
    // Reversing over 200 to 1000 begins at 1000: a frame of 300 leads to 700 and x = 70, and a
    // frame of 750 then stops at the range's start, 200, where x = 20 and not 0.
    const Case cases[] = {
        {"forward past the end writes the end values", 0, 1000, false,
         {{400, 40.0f, 0.4f, false}, {400, 80.0f, 0.8f, false}, {400, 100.0f, 1.0f, true}}},
        {"forward landing on the end", 0, 1000, false, {{1000, 100.0f, 1.0f, true}}},
        {"reverse past the start writes the start values", 0, 1000, true,
         {{300, 70.0f, 0.7f, false}, {900, 0.0f, 0.0f, true}}},
        // 750 is more than the absolute time 700: the time must not wrap.
        {"reverse over a later range never wraps", 200, 800, true,
         {{300, 70.0f, 0.7f, false}, {750, 20.0f, 0.2f, true}}},
        {"reverse landing on the start", 200, 800, true, {{800, 20.0f, 0.2f, true}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CVUTimeline> timeline = Bound(new CVUTimeline(MotionStore(), c.start, c.length));
        if (c.reverse)
        {
            timeline->StartReverse();
        }
        else
        {
            timeline->StartForward();
        }
        // Take also empties the recorder, so the start signals are gone before the first step is
        // checked.
        EXPECT_EQ(c.reverse ? kStartReverse : kStartForward, recorder.Take());
        for (const Step& step : c.steps)
        {
            Frame(step.delta);
            EXPECT_FLOAT_EQ(step.x, node.GetPosition().x);
            // The end key is (100, 50, 0), so y is half of x at every time.
            EXPECT_FLOAT_EQ(step.x / 2, node.GetPosition().y);
            EXPECT_FLOAT_EQ(step.opacity, node.GetLocalOpacity());
            // An empty list is expected on frames that do not complete, so a completion that comes
            // too early fails here as well.
            EXPECT_EQ(step.completes ? (c.reverse ? kCompleteReverse : kCompleteForward) : Names(), recorder.Take());
        }
        // Every case ends with its completing step, so the timeline must have stopped by now.
        EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, timeline->GetStatus());
        // Dropped by the clock on the completing frame.
        Frame(100);
        EXPECT_TRUE(recorder.Take().empty());
    }
}

// Completed inside its start, it leaves the clock there: the next frame finds
// nothing to do.
TEST_F(TimelinePlayback, ZeroLengthCompletesOnceInsideItsStart)
{
    // The range is the single point 500, halfway along the position track, so x = 50 shows that
    // the value is written even though no time can pass.
    std::unique_ptr<CVUTimeline> timeline = Bound(new CVUTimeline(MotionStore(), 500, 0));
    // Counted after construction and before the start, so that equality below means the start left
    // no listener behind.
    const size_t listeners = clock->GetListenerCount();
    timeline->StartForward();
    EXPECT_EQ(Join(kStartForward, kCompleteForward), recorder.Take());
    EXPECT_FLOAT_EQ(50.0f, node.GetPosition().x);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, timeline->GetStatus());
    EXPECT_EQ(listeners, clock->GetListenerCount());
    Frame(16);
    EXPECT_TRUE(recorder.Take().empty());
}

// Each of a chain of 100 timelines of no length is started from the previous
// one's CompletedEvent: 100 completions in all, inside the first start.
TEST_F(TimelinePlayback, AChainOfZeroLengthTimelinesCompletesOnceEach)
{
    // Starts the next link from inside the completion of the one before. As a link without length
    // completes within StartForward, the calls nest 100 deep before the first start returns.
    struct Chain : public CVUSignalHandler
    {
        std::vector<std::unique_ptr<CVUTimeline> > links;
        int completions = 0;
        void OnCompleted()
        {
            // The count goes up before the next start, because that start comes back into this
            // method. The first completion sees 0 and starts link 1; the hundredth sees 99, gets
            // 100, which is not below the size, and ends the chain.
            const size_t next = static_cast<size_t>(completions++) + 1;
            if (next < links.size())
                links[next]->StartForward();
        }
    } chain;
    CVUSharedPtr<CVUTimelineBackingStore> store = MotionStore();
    for (int i = 0; i < 100; ++i)
    {
        chain.links.emplace_back(new CVUTimeline(store, 0, 0));
        chain.links.back()->CompletedEvent.Connect(chain, &Chain::OnCompleted);
    }
    const size_t listeners = clock->GetListenerCount();
    // All links must exist and be connected before this call, since the whole chain runs inside
    // it.
    chain.links.front()->StartForward();
    EXPECT_EQ(100, chain.completions);
    EXPECT_EQ(listeners, clock->GetListenerCount());
    Frame(16);
    // A later frame must not complete any link a second time.
    EXPECT_EQ(100, chain.completions);
}

// The timelines here are never started: a seek alone has to write the values, emit the completion
// signals when it reaches the end, and leave the status stopped.
TEST_F(TimelinePlayback, SeeksOnAStoppedTimeline)
{
    struct Case
    {
        const char* name;
        bool reverse;
        // Held as a function so that one table can mix seeks by percentage with seeks by time.
        std::function<void(CVUTimeline&)> seek;
        float x;
        Names signals;
    };
    // Which end completes depends on the direction: 1.0 when playing forward, 0.0 in reverse.
    // Out-of-range input is clamped first, so 1.2 acts as 1.0 and completes, while -0.3 acts as
    // 0.0 and, going forward, only writes the start values.
    const Case cases[] = {
        {"forward to 1.0 completes", false, [](CVUTimeline& t) { t.SeekToPercentage(1.0f); }, 100.0f,
         kCompleteForward},
        {"forward to the total time completes", false, [](CVUTimeline& t) { t.SeekToTime(1000); }, 100.0f,
         kCompleteForward},
        {"forward to 0.0 writes the start values only", false, [](CVUTimeline& t) { t.SeekToPercentage(0.0f); },
         0.0f, {}},
        {"reverse to 0.0 completes", true, [](CVUTimeline& t) { t.SeekToPercentage(0.0f); }, 0.0f,
         kCompleteReverse},
        {"reverse to 1.0 does not complete", true, [](CVUTimeline& t) { t.SeekToPercentage(1.0f); }, 100.0f, {}},
        {"1.2 is clamped to the end", false, [](CVUTimeline& t) { t.SeekToPercentage(1.2f); }, 100.0f,
         kCompleteForward},
        {"-0.3 is clamped to the start", false, [](CVUTimeline& t) { t.SeekToPercentage(-0.3f); }, 0.0f, {}},
        {"a time past the range is clamped to the end", false, [](CVUTimeline& t) { t.SeekToTime(5000); }, 100.0f,
         kCompleteForward},
        {"a time inside the range", false, [](CVUTimeline& t) { t.SeekToTime(250); }, 25.0f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CVUTimeline> timeline = Bound(new CVUTimeline(MotionStore()));
        if (c.reverse)
        {
            // Sets the direction without starting. It must not emit a recorded signal either, or
            // the reverse case that expects none would fail.
            timeline->SetDirectionReverse();
        }
        // Moves the node off every expected position. Without this, a seek to the start that wrote
        // nothing would still find x at its default of 0 and pass.
        node.SetPosition(glm::vec3(-1.0f));
        c.seek(*timeline);
        EXPECT_FLOAT_EQ(c.x, node.GetPosition().x);
        EXPECT_EQ(c.signals, recorder.Take());
        EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, timeline->GetStatus());
    }
}

// Gives each attribute a constant track and checks the one node property it should change. The
// separate position attributes must set their own axis and leave the other two at 0.
TEST_F(TimelinePlayback, EachAttributeReachesItsProxyOperation)
{
    struct Case
    {
        T::ATTRIBUTE_TYPE attribute;
        CVUVariant key;
        std::function<void(CustomNode&)> check;
    };
    // Half a radian about z, so the z component compared below is sin(0.25), about 0.247, which
    // differs clearly from the 0 of an unturned node.
    const glm::quat turn = glm::angleAxis(0.5f, glm::vec3(0.0f, 0.0f, 1.0f));
    const Case cases[] = {
        {T::ATTRIBUTE_INVALID, CVUVariant(5.0f),
         [](CustomNode& n) {
             EXPECT_EQ(glm::vec3(0.0f), n.GetPosition());
             EXPECT_FALSE(n.lastValue.IsValid());
         }},
        {T::ATTRIBUTE_POSITION, CVUVariant(1.0f, 2.0f, 3.0f),
         [](CustomNode& n) { EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), n.GetPosition()); }},
        // A float key on a vector attribute is written as (f, 0, 0).
        {T::ATTRIBUTE_POSITION, CVUVariant(7.0f),
         [](CustomNode& n) { EXPECT_EQ(glm::vec3(7.0f, 0.0f, 0.0f), n.GetPosition()); }},
        {T::ATTRIBUTE_ROTATION_X, CVUVariant(10.0f), [](CustomNode& n) { EXPECT_FLOAT_EQ(10.0f, n.GetRotation().x); }},
        {T::ATTRIBUTE_ROTATION_Y, CVUVariant(20.0f), [](CustomNode& n) { EXPECT_FLOAT_EQ(20.0f, n.GetRotation().y); }},
        {T::ATTRIBUTE_ROTATION_Z, CVUVariant(30.0f), [](CustomNode& n) { EXPECT_FLOAT_EQ(30.0f, n.GetRotation().z); }},
        {T::ATTRIBUTE_ORIENTATION, CVUVariant(turn),
         [turn](CustomNode& n) { EXPECT_FLOAT_EQ(turn.z, n.GetOrientation().z); }},
        {T::ATTRIBUTE_SCALE, CVUVariant(2.0f, 3.0f, 4.0f),
         [](CustomNode& n) { EXPECT_EQ(glm::vec3(2.0f, 3.0f, 4.0f), n.GetScale()); }},
        {T::ATTRIBUTE_OPACITY, CVUVariant(0.25f), [](CustomNode& n) { EXPECT_FLOAT_EQ(0.25f, n.GetLocalOpacity()); }},
        {T::ATTRIBUTE_SEP_POSITION_X, CVUVariant(4.0f),
         [](CustomNode& n) { EXPECT_EQ(glm::vec3(4.0f, 0.0f, 0.0f), n.GetPosition()); }},
        {T::ATTRIBUTE_SEP_POSITION_Y, CVUVariant(5.0f),
         [](CustomNode& n) { EXPECT_EQ(glm::vec3(0.0f, 5.0f, 0.0f), n.GetPosition()); }},
        {T::ATTRIBUTE_SEP_POSITION_Z, CVUVariant(6.0f),
         [](CustomNode& n) { EXPECT_EQ(glm::vec3(0.0f, 0.0f, 6.0f), n.GetPosition()); }},
        {T::ATTRIBUTE_IS_VISIBLE, CVUVariant(0), [](CustomNode& n) { EXPECT_FALSE(n.IsVisible()); }},
        {T::ATTRIBUTE_IS_VISIBLE, CVUVariant(3), [](CustomNode& n) { EXPECT_TRUE(n.IsVisible()); }},
        {T::ATTRIBUTE_ANCHOR_POINT, CVUVariant(8.0f, 9.0f, 1.0f),
         [](CustomNode& n) { EXPECT_EQ(glm::vec3(8.0f, 9.0f, 1.0f), n.GetAnchorPoint()); }},
        {T::ATTRIBUTE_CUSTOM, CVUVariant(0.75f),
         [](CustomNode& n) {
             EXPECT_EQ(0u, n.lastID);
             EXPECT_EQ(CVUVariant(0.75f), n.lastValue);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
        // Both keys hold the same value, so the result does not depend on the time, while the
        // range still has a length of 100.
        AddTrack(*store, 0, c.attribute, "layer", {{0, c.key}, {100, c.key}});
        store->Finalize();
        // A new node for each case, so that no value carries over from the case before.
        CustomNode target;
        // Key 0 must hide the node, so it is shown first; key 3 must show it, so it is hidden
        // first.
        if (c.attribute == T::ATTRIBUTE_IS_VISIBLE)
        {
            // Start from the other state, so the write shows.
            target.Show(c.key.GetAsInt() == 0);
        }
        CVUTimeline timeline(store);
        timeline.SetTrackTargetNode(0, &target);
        // The start itself writes the values at the range's start, so no frame is needed before
        // the check.
        timeline.StartForward();
        c.check(target);
    }
}

TEST_F(TimelinePlayback, CustomTracksPassTheirTrackID)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    AddTrack(*store, 0, T::ATTRIBUTE_OPACITY, "a", {{0, CVUVariant(1.0f)}});
    // The custom track has ID 1 on purpose: CustomNode's lastID begins at 0, so only a passed ID
    // can make it 1. At 400 the value is 10 * 0.4 = 4.
    AddTrack(*store, 1, T::ATTRIBUTE_CUSTOM, "a", {{0, CVUVariant(0.0f)}, {1000, CVUVariant(10.0f)}});
    store->Finalize();
    CustomNode target;
    CVUTimeline timeline(store);
    // Track 0 stays without a node; the bound track must play regardless.
    timeline.SetTrackTargetNode(1, &target);
    timeline.StartForward();
    Frame(400);
    EXPECT_EQ(1u, target.lastID);
    EXPECT_EQ(CVUVariant(4.0f), target.lastValue);
}

// A node's custom hook may delete the timeline that plays it and still read
// the value it was handed, whatever kind it is.
TEST_F(TimelinePlayback, ACustomHookThatDeletesItsTimelineStillReadsItsValue)
{
    // Deletes its timeline from inside the write that the timeline is making.
    class DeletingNode : public CVUSceneNode
    {
    public:
        void SetCustomTimelineValue(unsigned int, const CVUVariant& value) override
        {
            // StartForward already calls this hook for the value at 0. Until the test arms the
            // node, the call is ignored, so that the deletion falls into a later clock frame.
            if (!armed)
            {
                return;
            }
            // The order matters: the value is read after the delete, so the reference must not
            // point into anything that goes away with the timeline.
            delete timeline;
            timeline = nullptr;
            read = value;
        }
        bool armed = false;
        CVUTimeline* timeline = nullptr;
        CVUVariant read;
    };
    // One scalar and one vector, as the value must stay readable for either kind.
    const CVUVariant values[] = {CVUVariant(4.0f), CVUVariant(4.0f, 8.0f, 12.0f)};
    for (const CVUVariant& last : values)
    {
        SCOPED_TRACE(last.GetType());
        CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
        // The keys run from zero to twice the value, so halfway, at 500, the blend is the value
        // itself: 0 and 8 give 4, and (0, 0, 0) and (8, 16, 24) give (4, 8, 12).
        AddTrack(*store, 0, T::ATTRIBUTE_CUSTOM, "a", {{0, last - last}, {1000, last + last}});
        store->Finalize();
        DeletingNode target;
        target.timeline = new CVUTimeline(store);
        target.timeline->SetTrackTargetNode(0, &target);
        target.timeline->StartForward();
        // Armed only after the start has returned, so the next write, made in the frame below, is
        // the one that deletes.
        target.armed = true;
        Frame(500);
        EXPECT_EQ(nullptr, target.timeline);
        EXPECT_EQ(last, target.read);
    }
}

TEST_F(TimelinePlayback, BlendedVisibilityShowsForEveryNonZeroValue)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    // The blend at 150 is 15 percent of the way from 0 to 10. That is neither 0 nor 1, so
    // visibility has to be tested against zero and not compared with 1.
    AddTrack(*store, 0, T::ATTRIBUTE_IS_VISIBLE, "a", {{0, CVUVariant(0)}, {1000, CVUVariant(10)}});
    store->Finalize();
    CVUTimeline timeline(store);
    timeline.SetTrackTargetNode(0, &node);
    timeline.StartForward();
    // The write at the start must hide the node first, or the check after the frame would prove
    // nothing.
    EXPECT_FALSE(node.IsVisible());
    Frame(150);
    EXPECT_TRUE(node.IsVisible());
}

TEST_F(TimelinePlayback, TheLaterEntryOfOneAttributeWins)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    AddTrack(*store, 0, T::ATTRIBUTE_OPACITY, "a", {{0, CVUVariant(0.1f)}});
    AddTrack(*store, 1, T::ATTRIBUTE_OPACITY, "b", {{0, CVUVariant(0.9f)}});
    store->Finalize();
    CVUTimeline timeline(store, 0, 100);
    // Both opacity tracks drive the same node. They are applied in track order, so the 0.1 of
    // track 0 is overwritten by the 0.9 of track 1.
    timeline.SetTrackTargetNode(0, &node);
    timeline.SetTrackTargetNode(1, &node);
    timeline.StartForward();
    EXPECT_FLOAT_EQ(0.9f, node.GetLocalOpacity());
}

TEST_F(TimelinePlayback, ADestroyedNodeIsSkippedSilently)
{
    CVUTestLogCapture log;
    CVUSceneNode* doomed = new CVUSceneNode();
    std::unique_ptr<CVUTimeline> timeline(new CVUTimeline(MotionStore()));
    timeline->SetTrackTargetNode(0, doomed);
    timeline->SetTrackTargetNode(1, &node);
    // Deleted while still bound and before the start, so the timeline has to notice that the node
    // is gone rather than use its old pointer.
    delete doomed;
    timeline->StartForward();
    Frame(500);
    // The opacity track has a living node and must still play: skipping one target may not stop
    // the others.
    EXPECT_FLOAT_EQ(0.5f, node.GetLocalOpacity());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TimelinePlayback, ARangeBeyondTheStoreWarnsAndKeepsItsRange)
{
    CVUSharedPtr<CVUTimelineBackingStore> store = MotionStore();
    // The last number is a length, not an end time: the marker covers 500 to 2500 in a store whose
    // keys end at 1000. Markers can still be added after Finalize, which MotionStore has already
    // called.
    store->AddMarker(CVUString("Long"), 500, 2000, CVUMarkerData::TrackSelections());
    CVUTestLogCapture log;
    // Ends exactly at the store's end, 0 + 1000, which still counts as inside and gives no
    // warning.
    CVUTimeline inside(store, 0, 1000);
    EXPECT_TRUE(log.Lines().empty());

    // Covers 500 to 1500. Only the end lies outside, and that is enough for a warning; the range
    // is not cut short.
    CVUTimeline stretch(store, 500, 1000);
    std::unique_ptr<CVUTimeline> marker(store->CreateTimeline(CVUString("Long")));
    ASSERT_NE(nullptr, marker);
    // The two warnings come in the order of construction. The first has an empty name because that
    // timeline was built directly from a range and not from a marker.
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("CVUTimelinePriv::Init", lines[0].tag);
    EXPECT_EQ(VU_LOG_SEVERITY_WARNING, lines[0].severity);
    EXPECT_EQ("Timeline marker '' is outside the backing store's allocated range", lines[0].text);
    EXPECT_EQ("Timeline marker 'Long' is outside the backing store's allocated range", lines[1].text);
    EXPECT_EQ(1000u, stretch.GetTotalTime());
    EXPECT_EQ(2000u, marker->GetTotalTime());

    // Past the last key the last key's value plays.
    stretch.SetTrackTargetNode(0, &node);
    // The end of this range is 1500, beyond the last key at 1000.
    stretch.SeekToPercentage(1.0f);
    EXPECT_EQ(glm::vec3(100.0f, 50.0f, 0.0f), node.GetPosition());
}

TEST_F(TimelinePlayback, MarkerSelectionsChooseTheTracks)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    AddTrack(*store, 0, T::ATTRIBUTE_POSITION, "a", {{0, CVUVariant(0.0f)}}, 5);
    AddTrack(*store, 1, T::ATTRIBUTE_OPACITY, "a", {{0, CVUVariant(0.0f)}}, 5);
    AddTrack(*store, 2, T::ATTRIBUTE_POSITION, "b", {{0, CVUVariant(0.0f)}}, 6);
    // An empty selection list means no filter, so this marker takes all three tracks.
    store->AddMarker(CVUString("All"), 0, 100, CVUMarkerData::TrackSelections());
    // A selection must match both the number and the attribute. (5, position) finds track 0; (6,
    // opacity) finds nothing, as 6 has only a position track, and is passed over without an error.
    store->AddMarker(CVUString("Some"), 0, 100,
                     CVUMarkerData::TrackSelections{T::TRACK_IDENTIFIER(5, T::ATTRIBUTE_POSITION),
                                                    T::TRACK_IDENTIFIER(6, T::ATTRIBUTE_OPACITY)});
    store->Finalize();

    std::unique_ptr<CVUTimeline> all(store->CreateTimeline(CVUString("All")));
    EXPECT_EQ(3u, all->GetTrackCount());
    std::unique_ptr<CVUTimeline> some(store->CreateTimeline(CVUString("Some")));
    // An assert, because the next line uses the track at index 0.
    ASSERT_EQ(1u, some->GetTrackCount());
    EXPECT_EQ(0u, some->GetTimelineTrack(0)->GetTrackID());
    // The argument is an index into the chosen tracks, not a track ID; one past the last gives
    // null.
    EXPECT_EQ(nullptr, some->GetTimelineTrack(1));

    // Binding a track the marker left out changes nothing.
    some->SetTrackTargetNode(2, &node);
    // Clears the only track's target. The tracks' keys would set the position to 0, so the 9s
    // surviving the start show that neither binding wrote anything.
    some->SetTrackTargetNode(0, nullptr);
    node.SetPosition(glm::vec3(9.0f));
    some->StartForward();
    EXPECT_EQ(glm::vec3(9.0f), node.GetPosition());
}

// With three tracks, only the IDs 0, 1 and 2 are looked up: 0 and 2 are found, 1 does not exist
// and 5 is never reached, which leaves two tracks. Their indexes close up, so index 1 holds ID 2.
TEST_F(TimelinePlayback, OnlyIdsBelowTheTrackCountAreSearched)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    AddTrack(*store, 0, T::ATTRIBUTE_OPACITY, "a", {{0, CVUVariant(0.0f)}});
    AddTrack(*store, 2, T::ATTRIBUTE_OPACITY, "b", {{0, CVUVariant(0.0f)}});
    AddTrack(*store, 5, T::ATTRIBUTE_OPACITY, "c", {{0, CVUVariant(0.0f)}});
    store->Finalize();
    CVUTimeline timeline(store);
    ASSERT_EQ(2u, timeline.GetTrackCount());
    EXPECT_EQ(0u, timeline.GetTimelineTrack(0)->GetTrackID());
    EXPECT_EQ(2u, timeline.GetTimelineTrack(1)->GetTrackID());
}

TEST_F(TimelinePlayback, TraceLines)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    AddTrack(*store, 0, T::ATTRIBUTE_POSITION, "a",
             {{0, CVUVariant(0.0f, 0.0f, 0.0f)}, {1000, CVUVariant(100.0f, 50.0f, 0.0f)}});
    AddTrack(*store, 1, T::ATTRIBUTE_OPACITY, "a", {{0, CVUVariant(0.0f)}, {1000, CVUVariant(1.0f)}});
    AddTrack(*store, 2, T::ATTRIBUTE_IS_VISIBLE, "a", {{0, CVUVariant(1)}});
    // This track and the orientation and custom tracks below are bound like the others but add no
    // line to the expected trace.
    AddTrack(*store, 3, T::ATTRIBUTE_INVALID, "a", {{0, CVUVariant(1.0f)}});
    AddTrack(*store, 4, T::ATTRIBUTE_ORIENTATION, "a", {{0, CVUVariant(glm::quat(1.0f, 0.0f, 0.0f, 0.0f))}});
    AddTrack(*store, 5, T::ATTRIBUTE_CUSTOM, "a", {{0, CVUVariant(1.0f)}});
    store->Finalize();
    CVUTimeline timeline(store);
    for (VU_UINT32 id = 0; id < 6; ++id)
    {
        timeline.SetTrackTargetNode(id, &node);
    }
    // The target moves the position by (10, 0, 0): applied and original differ.
    timeline.SetTrackTarget(0, CVUVariant(110.0f, 50.0f, 0.0f));
    timeline.Track();

    // Created after the setup, so only lines from playing are captured.
    CVUTestLogCapture log;
    timeline.StartForward();
    Frame(1000);
    // The order is part of the check: START comes before the first values, and COMPLETE after the
    // last ones. The single-key visibility track is traced again at 1000 with the value it had at
    // 0.
    const std::vector<std::string> expected = {
        "     0 - START",
        "     0 -   POSITION - x/y/z: 10.00,   0.00,   0.00 (original x/y/z:   0.00,   0.00,   0.00)",
        "     0 -    OPACITY -   0.00 (original:   0.00)",
        "     0 - IS_VISIBLE -      1",
        "  1000 -   POSITION - x/y/z:110.00,  50.00,   0.00 (original x/y/z: 100.00,  50.00,   0.00)",
        "  1000 -    OPACITY -   1.00 (original:   1.00)",
        "  1000 - IS_VISIBLE -      1",
        "  1000 - COMPLETE",
    };
    EXPECT_EQ(expected, log.Texts(VU_LOG_SEVERITY_DEBUG));
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        EXPECT_EQ("Timeline Tracker", line.tag);
    }

    // In reverse there is no start line; untracked there is nothing.
    log.Clear();
    // The timeline completed at 1000, so the reverse run begins there and traces the values at
    // that time at once.
    timeline.StartReverse();
    EXPECT_EQ(0, log.Count("  1000 - START"));
    EXPECT_EQ(1, log.Count("  1000 -    OPACITY -   1.00 (original:   1.00)"));
    // Done while the timeline is playing: the frame below still advances it, but must log nothing.
    timeline.Untrack();
    log.Clear();
    Frame(100);
    EXPECT_TRUE(log.Lines().empty());
}

// A timeline deleted by a slot of one of its own play signals: the emission, the
// rest of the operation and the frame clock stop touching it.
TEST_F(TimelinePlayback, TimelineDeletedFromItsOwnSignalSlotIsSafe)
{
    struct Case
    {
        const char* name;
        // A pointer to member, so that one test body can attach the deleting slot to a different
        // signal in each case.
        CVUSignal<> CVUAbstractTimeline::*signal;
    };
    const Case cases[] = {
        {"StartedForward", &CVUAbstractTimeline::StartedForwardEvent},
        {"Started", &CVUAbstractTimeline::StartedEvent},
        {"PausedForward", &CVUAbstractTimeline::PausedForwardEvent},
        {"CompletedForward", &CVUAbstractTimeline::CompletedForwardEvent},
        {"Completed", &CVUAbstractTimeline::CompletedEvent},
    };
    CVUSharedPtr<CVUTimelineBackingStore> store = MotionStore();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Taken before the timeline exists, so the count must return to it once the timeline is
        // deleted.
        const size_t listeners = clock->GetListenerCount();
        CVUTimeline* timeline = new CVUTimeline(store, 0, 100);
        timeline->SetTrackTargetNode(0, &node);
        timeline->SetDisablesInput(true);
        // Connected before the deleting slot, so that the signal that brings the deletion is
        // itself still recorded and can be the last name below.
        recorder.Listen(*timeline);
        DeleteOnSignal killer;
        killer.victim = timeline;
        (timeline->*c.signal).Connect(killer, &DeleteOnSignal::Delete);
        timeline->StartForward();
        // The start signals delete the timeline before any frame runs. The others need the range
        // of 100 to pass, which takes seven frames of 16; the limit of 20 keeps a signal that
        // never comes from looping forever.
        for (int frame = 0; frame < 20 && killer.victim != nullptr; ++frame)
        {
            Frame(16);
        }
        EXPECT_EQ(nullptr, killer.victim);
        EXPECT_EQ(listeners, clock->GetListenerCount());
        // The signals after the deleting slot were not emitted.
        std::vector<std::string> names = recorder.Take();
        // An assert, because back() on an empty vector is undefined.
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(std::string(c.name), names.back());
    }
    // One more frame after all the deletions, in which the clock must not call into a deleted
    // timeline.
    Frame(16);
}

// The same for a timeline that finishes by hand: Finish seeks to the end, which
// completes it inside the seek.
TEST_F(TimelinePlayback, TimelineDeletedWhileFinishingIsSafe)
{
    CVUSharedPtr<CVUTimelineBackingStore> store = MotionStore();
    const size_t listeners = clock->GetListenerCount();
    CVUTimeline* timeline = new CVUTimeline(store, 0, 1000);
    DeleteOnSignal killer;
    killer.victim = timeline;
    // PausedEvent is emitted as part of completing, so the deletion happens while Finish and the
    // seek inside it are still on the call stack.
    timeline->PausedEvent.Connect(killer, &DeleteOnSignal::Delete);
    timeline->StartForward();
    // Only 16 of 1000 have passed, so the completion can come only from Finish.
    Frame(16);
    timeline->Finish();
    EXPECT_EQ(nullptr, killer.victim);
    // Exactly one call: nothing may emit the signal again after the deletion.
    EXPECT_EQ(1, killer.calls);
    EXPECT_EQ(listeners, clock->GetListenerCount());
}
