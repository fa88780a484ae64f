#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TimelineGroupSupport.h"
#include "animation/VuParallelTimelineGroup.h"
#include "animation/VuSerialTimelineGroup.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestLogCapture.h"

using namespace timeline_test;

namespace
{
class SerialTimelineGroup : public TimelineTest
{
protected:
    SerialTimelineGroup() : store(GroupStore()), first(store, 0, 1000), second(store, 0, 2000)
    {
        log.Name(first, "A");
        log.Name(second, "B");
    }

    // A (1000 ms) then B (2000 ms) after a 500 ms wait: 3500 ms.
    void Build()
    {
        group.AddTimeline(&first);
        group.AddTimelineWithOffset(&second, 500);
    }

    void ListenAll()
    {
        log.Listen(group, "G");
        log.ListenToChildren(group, "G");
        log.Listen(first, "A");
        log.Listen(second, "B");
    }

    CVUSharedPtr<CVUTimelineBackingStore> store;
    CVUTimeline first;
    CVUTimeline second;
    CVUSerialTimelineGroup group;
    EventLog log;
};
}  // namespace

TEST_F(SerialTimelineGroup, TotalCountsEveryOffsetButTheFirst)
{
    Build();
    EXPECT_EQ(3500u, group.GetTotalTime());
    EXPECT_EQ(2u, group.GetTimelineCount());

    CVUSerialTimelineGroup other;
    other.AddTimelineToEndWithOffset(&first, 300);
    other.AddTimelineToEndWithOffset(&second, 500);
    EXPECT_EQ(3500u, other.GetTotalTime());
    CVUTimeline lead(store, 0, 400);
    other.AddTimelineToStart(&lead);
    // The first offset counts now that a child precedes it.
    EXPECT_EQ(4200u, other.GetTotalTime());
    other.Finalize();
    EXPECT_EQ(4200u, other.GetTotalTime());
}

TEST_F(SerialTimelineGroup, ListChangesKeepTheTotal)
{
    CVUTimeline third(store, 0, 700);
    group.AddTimeline(&first);
    group.AddTimelineWithOffset(&second, 500);
    group.AddTimelineWithOffset(&third, 200);
    EXPECT_EQ(4400u, group.GetTotalTime());
    // The first offset is stored, not counted.
    group.UpdateOffsetOfTimeline(&first, 900);
    EXPECT_EQ(4400u, group.GetTotalTime());
    group.UpdateOffsetOfTimeline(&third, 100);
    EXPECT_EQ(4300u, group.GetTotalTime());
    // Removing the first child also drops the offset of the new first one.
    group.RemoveTimeline(&first);
    EXPECT_EQ(2800u, group.GetTotalTime());
    group.Finalize();
    EXPECT_EQ(2800u, group.GetTotalTime());
    group.AddTimelineAfterWithOffset(&first, &second, 50);
    EXPECT_EQ(3850u, group.GetTotalTime());
    group.RemoveAllTimelines();
    EXPECT_EQ(0u, group.GetTotalTime());
    EXPECT_EQ(0u, group.GetTimelineCount());
}

TEST_F(SerialTimelineGroup, ChildrenNotInTheGroupAreRefusedWithAnError)
{
    struct Case
    {
        const char* message;
        void (*call)(CVUSerialTimelineGroup&, CVUTimeline&, CVUTimeline&);
    };
    const Case cases[] = {
        {"pPrevTimeline not found - timeline not added",
         [](CVUSerialTimelineGroup& g, CVUTimeline& a, CVUTimeline& b) { g.AddTimelineAfter(&a, &b); }},
        {"pTimeline not found - timeline not removed",
         [](CVUSerialTimelineGroup& g, CVUTimeline&, CVUTimeline& b) { g.RemoveTimeline(&b); }},
        {"pTimeline not found - timeline offset not updated",
         [](CVUSerialTimelineGroup& g, CVUTimeline&, CVUTimeline& b) { g.UpdateOffsetOfTimeline(&b, 10); }},
    };
    group.AddTimeline(&first);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        CVUTestLogCapture capture;
        c.call(group, first, second);
        EXPECT_EQ(1, capture.Count(c.message));
        EXPECT_EQ(1u, group.GetTimelineCount());
        EXPECT_EQ(1000u, group.GetTotalTime());
    }
}

TEST_F(SerialTimelineGroup, SeekPlacesChildrenAndTheWait)
{
    Build();
    group.SeekToTime(1200);
    EXPECT_EQ(1200u, group.GetCurrentTime());
    EXPECT_EQ(1000u, first.GetCurrentTime());
    EXPECT_EQ(0u, second.GetCurrentTime());
    // 300 ms of wait: a frame that leaves 10 ms of it feeds nobody, the next
    // 16 ms frame ends it and gives the child the 6 ms after it.
    group.ContinueForward();
    Frame(290);
    EXPECT_EQ(0u, second.GetCurrentTime());
    EXPECT_EQ(1490u, group.GetCurrentTime());
    Frame(16);
    EXPECT_EQ(6u, second.GetCurrentTime());
    EXPECT_EQ(1506u, group.GetCurrentTime());
    group.Pause();

    group.SeekToTime(2000);
    EXPECT_EQ(1000u, first.GetCurrentTime());
    EXPECT_EQ(500u, second.GetCurrentTime());
    group.SeekToTime(9999);
    EXPECT_EQ(3500u, group.GetCurrentTime());
    EXPECT_EQ(1000u, first.GetCurrentTime());
    EXPECT_EQ(2000u, second.GetCurrentTime());
}

// Each child starts when the wait before it has passed, in the frame in which
// it passes, and takes the rest of that frame.
TEST_F(SerialTimelineGroup, ForwardPlayRunsChildrenInTurnWithTheWait)
{
    Build();
    ListenAll();
    group.StartForward();
    EXPECT_EQ(Names({"G:Started", "A:Started"}), log.Take());
    Frame(1000);
    EXPECT_EQ(Names({"A:PausedForward", "A:Paused", "A:CompletedForward", "A:Completed", "G:Child(A)"}),
              log.Take());
    Frame(499);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(1499u, group.GetCurrentTime());
    Frame(3);
    EXPECT_EQ(Names({"B:Started"}), log.Take());
    EXPECT_EQ(2u, second.GetCurrentTime());
    Frame(1997);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, group.GetStatus());
    Frame(100);
    EXPECT_EQ(Names({"B:PausedForward", "B:Paused", "B:CompletedForward", "B:Completed", "G:Child(B)",
                     "G:PausedForward", "G:Paused", "G:CompletedForward", "G:Completed"}),
              log.Take());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, group.GetStatus());
    EXPECT_EQ(3500u, group.GetCurrentTime());
    // The clock dropped the group: further frames change nothing.
    Frame(100);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(SerialTimelineGroup, ReversePlayRunsTheSequenceBackwards)
{
    Build();
    ListenAll();
    group.StartReverse();
    EXPECT_EQ(Names({"G:Started", "B:Started"}), log.Take());
    Frame(2000);
    EXPECT_EQ(Names({"B:PausedReverse", "B:Paused", "B:CompletedReverse", "B:Completed", "G:Child(B)"}),
              log.Take());
    Frame(499);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(1001u, group.GetCurrentTime());
    Frame(401);
    EXPECT_EQ(Names({"A:Started"}), log.Take());
    EXPECT_EQ(CVUAbstractTimeline::DIRECTION_REVERSE, first.GetDirection());
    EXPECT_EQ(600u, first.GetCurrentTime());
    Frame(600);
    EXPECT_EQ(Names({"A:PausedReverse", "A:Paused", "A:CompletedReverse", "A:Completed", "G:Child(A)",
                     "G:PausedReverse", "G:Paused", "G:CompletedReverse", "G:Completed"}),
              log.Take());
}

// A start of an empty group does nothing at all: it does not register with
// the clock, and a child added later is not played by the stopped group.
TEST_F(SerialTimelineGroup, EmptyGroupStartDoesNothing)
{
    ListenAll();
    const size_t listeners = clock->GetListenerCount();
    group.Start();
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, group.GetStatus());
    EXPECT_EQ(listeners, clock->GetListenerCount());
    group.AddTimeline(&first);
    Frame(16);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(0u, first.GetCurrentTime());
}

// A child of no length completes inside its start, once; the next child
// starts in the same call.
TEST_F(SerialTimelineGroup, ZeroLengthChildCompletesOnce)
{
    CVUTimeline empty(store, 0, 0);
    log.Name(empty, "Z");
    group.AddTimeline(&empty);
    group.AddTimeline(&first);
    log.Listen(empty, "Z");
    log.Listen(first, "A");
    log.ListenToChildren(group, "G");
    group.StartForward();
    EXPECT_EQ(Names({"Z:Started", "Z:PausedForward", "Z:Paused", "Z:CompletedForward", "Z:Completed", "G:Child(Z)",
                     "A:Started"}),
              log.Take());
    Frame(16);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(16u, first.GetCurrentTime());
    group.Abort();
}

TEST_F(SerialTimelineGroup, PassesBindingOperationsToEveryChild)
{
    CVUSceneNode node;
    CVUTimeline moving(PositionStore());
    moving.SetTrackTargetNode(0, &node);
    EXPECT_FALSE(group.SetSourcePositions(&node, glm::vec3(1.0f)));
    group.AddTimeline(&first);
    EXPECT_FALSE(group.SetSourcePositions(&node, glm::vec3(1.0f)));
    group.AddTimeline(&moving);
    group.AddTimeline(&second);
    // A later child of the same node is called although an earlier one took the value.
    CVUTimeline later(PositionStore());
    later.SetTrackTargetNode(0, &node);
    group.AddTimeline(&later);
    EXPECT_TRUE(group.SetSourcePositions(&node, glm::vec3(10.0f, 20.0f, 0.0f)));
    EXPECT_TRUE(group.SetTargetPositions(&node, glm::vec3(110.0f, 20.0f, 0.0f)));
    group.SetFrameModes(CVUAbstractTimeline::VU_FRAME_MODE_ABSOLUTE, CVUAbstractTimeline::VU_FRAME_MODE_ABSOLUTE);
    moving.SeekToPercentage(0.5f);
    EXPECT_FLOAT_EQ(60.0f, node.GetPosition().x);
    later.SeekToPercentage(0.25f);
    EXPECT_FLOAT_EQ(35.0f, node.GetPosition().x);
    EXPECT_TRUE(group.ClearSourcePositions(&node));
    EXPECT_TRUE(group.ClearTargetPositions(&node));
    EXPECT_FALSE(group.ClearTargetPositions(nullptr));
}

TEST_F(SerialTimelineGroup, TheCurrentTimeFollowsThePlayAndAContinueTurnsTheRunningChild)
{
    Build();
    group.StartForward();
    Frame(400);
    EXPECT_EQ(400u, group.GetCurrentTime());
    EXPECT_EQ(400u, first.GetCurrentTime());

    group.ContinueReverse();
    Frame(100);
    EXPECT_EQ(CVUAbstractTimeline::DIRECTION_REVERSE, first.GetDirection());
    EXPECT_EQ(300u, first.GetCurrentTime());
    EXPECT_EQ(300u, group.GetCurrentTime());
    group.Pause();
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, first.GetStatus());

    // A seek inside a child ends a wait pending from earlier play.
    group.StartForward();
    Frame(1000);  // A completes; 500 ms wait before B
    Frame(100);   // 400 ms of it left
    group.Pause();
    group.SeekToTime(2000);
    EXPECT_EQ(500u, second.GetCurrentTime());
    group.ContinueForward();
    Frame(16);
    EXPECT_EQ(516u, second.GetCurrentTime());
    EXPECT_EQ(2016u, group.GetCurrentTime());
    group.Abort();
}

TEST_F(SerialTimelineGroup, NullChildIsRefusedWithAnError)
{
    CVUTestLogCapture capture;
    group.AddTimeline(nullptr);
    group.AddTimelineToStart(nullptr);
    EXPECT_EQ(2, capture.Count("No timeline specified - timeline not added"));
    EXPECT_EQ(0u, group.GetTimelineCount());
    EXPECT_EQ(0u, group.GetTotalTime());
}

TEST_F(SerialTimelineGroup, ZeroStepKeepsAPlayingGroupRegistered)
{
    Build();
    group.StartForward();
    Frame(0);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, group.GetStatus());
    Frame(16);
    EXPECT_EQ(16u, first.GetCurrentTime());
    group.Abort();
}

TEST_F(SerialTimelineGroup, DestroyedChildLeavesTheGroup)
{
    std::unique_ptr<CVUTimeline> doomed(new CVUTimeline(store, 0, 500));
    group.AddTimeline(&first);
    group.AddTimelineToStart(doomed.get());
    group.AddTimelineAfter(doomed.get(), &first);
    EXPECT_EQ(3u, group.GetTimelineCount());
    doomed.reset();
    EXPECT_EQ(1u, group.GetTimelineCount());
    EXPECT_EQ(1000u, group.GetTotalTime());
    group.StartForward();
    for (int frame = 0; frame < 100 && group.GetStatus() == CVUAbstractTimeline::STATUS_PLAYING; ++frame)
    {
        Frame(16);
    }
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, group.GetStatus());
    EXPECT_EQ(1000u, first.GetCurrentTime());
}

// The first child deletes itself on completion; the group, deleted from its own
// child signal at the second child's completion, stops at once.
TEST_F(SerialTimelineGroup, TimelinesDeletedFromCompletionSlotsAreSafe)
{
    DeleteOnSignal childKiller, groupKiller;
    CVUTimeline* lead = new CVUTimeline(store, 0, 100);
    CVUSerialTimelineGroup* doomed = new CVUSerialTimelineGroup();
    doomed->AddTimeline(lead);
    doomed->AddTimeline(&first);
    doomed->AddTimeline(&second);
    childKiller.victim = lead;
    lead->CompletedEvent.Connect(childKiller, &DeleteOnSignal::Delete);
    groupKiller.victim = doomed;
    doomed->StartForward();
    const size_t listeners = clock->GetListenerCount();
    for (int frame = 0; frame < 40 && childKiller.victim != nullptr; ++frame)
    {
        Frame(16);
    }
    EXPECT_EQ(nullptr, childKiller.victim);
    EXPECT_EQ(2u, doomed->GetTimelineCount());
    doomed->ChildTimelineCompletedEvent.Connect(groupKiller, &DeleteOnSignal::DeleteChild);
    for (int frame = 0; frame < 400 && groupKiller.victim != nullptr; ++frame)
    {
        Frame(16);
    }
    EXPECT_EQ(nullptr, groupKiller.victim);
    EXPECT_EQ(listeners - 1, clock->GetListenerCount());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, first.GetStatus());
}

// A seek that completes a playing child whose slot deletes the group ends at
// once: the group's list is not read again.
TEST_F(SerialTimelineGroup, GroupDeletedByAChildsCompletionInASeekIsNotTouchedAgain)
{
    DeleteOnSignal groupKiller;
    CVUTimeline* lead = new CVUTimeline(store, 0, 100);
    CVUSerialTimelineGroup* doomed = new CVUSerialTimelineGroup();
    doomed->AddTimeline(lead);
    doomed->AddTimeline(&first);
    doomed->AddTimeline(&second);
    groupKiller.victim = doomed;
    lead->CompletedEvent.Connect(groupKiller, &DeleteOnSignal::Delete);
    doomed->StartForward();
    doomed->SeekToTime(1500);
    EXPECT_EQ(nullptr, groupKiller.victim);
    delete lead;
}

// A frame in which a child's own completion deletes the group ends at once,
// whether that child was in play at the frame's start or was started in it:
// the group is not touched again.
TEST_F(SerialTimelineGroup, GroupDeletedByAChildsCompletionInAFrameIsNotTouchedAgain)
{
    for (const bool startedInTheFrame : {false, true})
    {
        DeleteOnSignal groupKiller;
        CVUTimeline lead(store, 0, 100);
        CVUTimeline brief(store, 0, 10);
        CVUSerialTimelineGroup* doomed = new CVUSerialTimelineGroup();
        doomed->AddTimeline(&lead);
        doomed->AddTimeline(&brief);
        doomed->AddTimeline(&first);
        groupKiller.victim = doomed;
        (startedInTheFrame ? brief : lead).CompletedEvent.Connect(groupKiller, &DeleteOnSignal::Delete);
        doomed->StartForward();
        int frames = 0;
        for (; frames < 20 && groupKiller.victim != nullptr; ++frames)
        {
            Frame(16);
        }
        EXPECT_EQ(nullptr, groupKiller.victim) << (startedInTheFrame ? "started in the frame" : "in play");
        EXPECT_EQ(7, frames) << (startedInTheFrame ? "started in the frame" : "in play");
        EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, first.GetStatus());
    }
}

// A group destroyed while in a serial group leaves it with its whole length.
TEST_F(SerialTimelineGroup, DestroyedChildGroupTakesItsWholeLengthOffTheParent)
{
    Build();  // 3500 ms
    std::unique_ptr<CVUSerialTimelineGroup> inner(new CVUSerialTimelineGroup());
    CVUTimeline own(store, 0, 700);
    inner->AddTimeline(&own);
    group.AddTimeline(inner.get());
    EXPECT_EQ(4200u, group.GetTotalTime());
    inner.reset();
    EXPECT_EQ(2u, group.GetTimelineCount());
    EXPECT_EQ(3500u, group.GetTotalTime());
}

// The group's time is its child's start plus the child's own time, and the
// start follows every change of the list before the child in play. A pause
// and a play back then find the child at the group's time. Before each change:
// A (1000 ms), B (2000 ms) after 500 ms, C (700 ms) after 200 ms; B plays at
// 100 ms; D (400 ms) is at hand.
TEST_F(SerialTimelineGroup, AListChangeOnAPlayingGroupKeepsTheTimeOfTheChildInPlay)
{
    typedef CVUSerialTimelineGroup G;
    typedef CVUTimeline T;
    struct Case
    {
        const char* change;
        void (*call)(G&, T& a, T& b, T& d);
        bool playsB;          // else C plays, from its start
        VU_UINT64 groupTime;  // after a 16 ms frame
    };
    const Case cases[] = {
        {"D to the start", [](G& g, T&, T&, T& d) { g.AddTimelineToStart(&d); }, true, 2016},
        {"D after A after 50 ms", [](G& g, T& a, T&, T& d) { g.AddTimelineAfterWithOffset(&d, &a, 50); }, true, 2066},
        {"D to the end", [](G& g, T&, T&, T& d) { g.AddTimelineToEnd(&d); }, true, 1616},
        {"A removed", [](G& g, T& a, T&, T&) { g.RemoveTimeline(&a); }, true, 116},
        {"the wait before B 100 ms", [](G& g, T&, T& b, T&) { g.UpdateOffsetOfTimeline(&b, 100); }, true, 1216},
        {"B removed: C next, at once", [](G& g, T&, T& b, T&) { g.RemoveTimeline(&b); }, false, 1216},
    };
    CVUTimeline third(store, 0, 700);
    CVUTimeline fourth(store, 0, 400);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        CVUSerialTimelineGroup g;
        g.AddTimeline(&first);
        g.AddTimelineWithOffset(&second, 500);
        g.AddTimelineWithOffset(&third, 200);
        g.StartForward();
        Frame(1600);
        ASSERT_EQ(100u, second.GetCurrentTime());
        c.call(g, first, second, fourth);
        Frame(16);
        CVUTimeline& played = c.playsB ? second : third;
        const VU_UINT64 childTime = c.playsB ? 116 : 16;
        EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, played.GetStatus());
        EXPECT_EQ(childTime, played.GetCurrentTime());
        EXPECT_EQ(c.groupTime, g.GetCurrentTime());
        g.Pause();
        g.ContinueReverse();
        Frame(8);
        EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, played.GetStatus());
        EXPECT_EQ(childTime - 8, played.GetCurrentTime());
        EXPECT_EQ(c.groupTime - 8, g.GetCurrentTime());
        g.Abort();
        // A removed child in play plays on with the clock.
        second.Abort();
    }
}

// A seek, in either direction, places the group on the child at the time and
// the play goes on from there: A (1000 ms), B (2000 ms) after 500 ms, C
// (700 ms) after 200 ms, sought while B plays.
TEST_F(SerialTimelineGroup, ASeekMovesThePlayToTheChildAtTheTime)
{
    struct Case
    {
        CVUAbstractTimeline::DIRECTION direction;
        VU_UINT64 to;
        bool playsA;          // else C
        VU_UINT64 childTime;  // after a 16 ms frame
        VU_UINT64 groupTime;
    };
    const Case cases[] = {
        {CVUAbstractTimeline::DIRECTION_FORWARD, 600, true, 616, 616},
        {CVUAbstractTimeline::DIRECTION_REVERSE, 3800, false, 84, 3784},
    };
    CVUTimeline third(store, 0, 700);
    Build();
    group.AddTimelineWithOffset(&third, 200);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.to);
        group.StartForward();
        Frame(1600);
        ASSERT_EQ(100u, second.GetCurrentTime());
        if (c.direction == CVUAbstractTimeline::DIRECTION_REVERSE)
        {
            group.ContinueReverse();
        }
        group.SeekToTime(c.to);
        Frame(16);
        CVUTimeline& played = c.playsA ? first : third;
        EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, second.GetStatus());
        EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, played.GetStatus());
        EXPECT_EQ(c.childTime, played.GetCurrentTime());
        EXPECT_EQ(c.groupTime, group.GetCurrentTime());
        group.Abort();
    }
}

// Finalize takes a nested group's new length into the start of every child
// after it, also while the sequence stands at such a child.
TEST_F(SerialTimelineGroup, FinalizeMovesTheChildInPlayAfterAGrownChild)
{
    CVUSerialTimelineGroup inner;
    inner.AddTimeline(&first);
    group.AddTimeline(&inner);
    group.AddTimelineWithOffset(&second, 500);
    group.StartForward();
    Frame(1600);
    ASSERT_EQ(100u, second.GetCurrentTime());
    group.Pause();
    CVUTimeline grown(store, 0, 400);
    inner.AddTimeline(&grown);
    group.Finalize();
    EXPECT_EQ(3900u, group.GetTotalTime());
    group.ContinueForward();
    Frame(16);
    EXPECT_EQ(116u, second.GetCurrentTime());
    EXPECT_EQ(2016u, group.GetCurrentTime());
    group.Pause();
    group.ContinueReverse();
    Frame(16);
    EXPECT_EQ(100u, second.GetCurrentTime());
    EXPECT_EQ(2000u, group.GetCurrentTime());
    group.Abort();
}

// Between two Finalize calls the group counts each child with the length it
// had at the last one (or when it joined): a nested group that grows or
// shrinks meanwhile moves the group's time neither against its direction nor
// by more than a frame. The rest of a shrunk child's span is waited out (after
// it, before it in reverse); past a grown one's span the time holds until it
// ends. A seek then frames give what the frames gave. N holds A (50 ms) and,
// before it shrinks, B (50 ms); Y (58 ms) follows N after the wait; the change
// comes before the given frame.
TEST_F(SerialTimelineGroup, ANestedChildsNewLengthCountsOnlyAfterFinalize)
{
    typedef CVUAbstractTimeline::DIRECTION D;
    struct Case
    {
        const char* name;
        bool grows;
        D direction;
        VU_UINT64 wait;
        size_t frame;
        std::vector<VU_UINT64> times;  // of the group, one a frame
    };
    const D forward = CVUAbstractTimeline::DIRECTION_FORWARD;
    const D reverse = CVUAbstractTimeline::DIRECTION_REVERSE;
    const Case cases[] = {
        {"grows in reverse", true, reverse, 0, 3, {92, 76, 60, 50, 50, 50, 46, 30, 14, 0}},
        {"shrinks in reverse", false, reverse, 0, 3, {142, 126, 110, 94, 78, 62, 46, 30, 14, 0}},
        {"grows forward", true, forward, 0, 3, {16, 32, 48, 50, 50, 50, 62, 78, 94, 108}},
        {"shrinks forward", false, forward, 0, 3, {16, 32, 48, 64, 80, 96, 112, 128, 144, 158}},
        {"shrinks in reverse while waited for", false, reverse, 40, 5,
         {182, 166, 150, 134, 118, 102, 86, 70, 54, 38, 22, 6, 0}},
    };
    CVUTimeline a(store, 0, 50);
    CVUTimeline b(store, 0, 50);
    CVUTimeline y(store, 0, 58);
    // Frames until the group completes (at most 20); with seekTo, the change
    // comes first and the play continues from the seek.
    auto play = [&](const Case& c, bool seek, VU_UINT64 seekTo) {
        CVUSerialTimelineGroup inner;
        inner.AddTimeline(&a);
        if (!c.grows)
        {
            inner.AddTimeline(&b);
        }
        CVUSerialTimelineGroup g;
        g.AddTimeline(&inner);
        g.AddTimelineWithOffset(&y, c.wait);
        g.Finalize();
        g.SetDirection(c.direction);
        auto change = [&] {
            if (c.grows)
            {
                inner.AddTimeline(&b);
            }
            else
            {
                inner.RemoveTimeline(&b);
            }
        };
        if (seek)
        {
            change();
            g.SeekToTime(seekTo);
            g.Continue();
        }
        else
        {
            g.Start();
        }
        std::vector<VU_UINT64> times;
        for (int i = 0; i < 20 && g.GetStatus() == CVUAbstractTimeline::STATUS_PLAYING; ++i)
        {
            if (!seek && i + 1 == static_cast<int>(c.frame))
            {
                change();
            }
            Frame(16);
            times.push_back(g.GetCurrentTime());
        }
        g.Abort();
        a.Abort();
        b.Abort();
        y.Abort();
        return times;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.times, play(c, false, 0));
        for (size_t i = c.frame - 1; i + 1 < c.times.size(); ++i)
        {
            if (c.times[i] == c.times[i - 1] || c.times[i] == c.times[i + 1])
            {
                continue;  // the time holds: the child in play is not where it first was
            }
            SCOPED_TRACE(c.times[i]);
            EXPECT_EQ(std::vector<VU_UINT64>(c.times.begin() + static_cast<std::ptrdiff_t>(i) + 1, c.times.end()),
                      play(c, true, c.times[i]));
        }
    }
    // Removed, a grown child takes off the length the group counted for it.
    CVUSerialTimelineGroup inner;
    inner.AddTimeline(&a);
    CVUSerialTimelineGroup g;
    g.AddTimeline(&inner);
    g.AddTimeline(&y);
    inner.AddTimeline(&b);
    g.RemoveTimeline(&inner);
    EXPECT_EQ(58u, g.GetTotalTime());
}

// A child that refuses its start (a parallel group emptied without Finalize
// keeps its length) is waited out over its span, in either direction: A
// (50 ms), P (50 ms, empty), Y (58 ms).
TEST_F(SerialTimelineGroup, AChildThatRefusesItsStartIsWaitedOut)
{
    CVUTimeline a(store, 0, 50);
    CVUTimeline b(store, 0, 50);
    CVUTimeline y(store, 0, 58);
    CVUParallelTimelineGroup p;
    p.AddTimeline(&b);
    group.AddTimeline(&a);
    group.AddTimeline(&p);
    group.AddTimeline(&y);
    group.Finalize();
    p.RemoveTimeline(&b);
    ASSERT_EQ(158u, group.GetTotalTime());
    const std::vector<VU_UINT64> forward = {16, 32, 48, 64, 80, 96, 112, 128, 144, 158};
    const std::vector<VU_UINT64> reverse = {142, 126, 110, 94, 78, 62, 46, 30, 14, 0};
    for (const std::vector<VU_UINT64>* expected : {&forward, &reverse})
    {
        if (expected == &forward)
        {
            group.StartForward();
        }
        else
        {
            group.StartReverse();
        }
        std::vector<VU_UINT64> times;
        while (times.size() < 20 && group.GetStatus() == CVUAbstractTimeline::STATUS_PLAYING)
        {
            Frame(16);
            times.push_back(group.GetCurrentTime());
        }
        EXPECT_EQ(*expected, times);
    }
    // Removed while its span is waited out, it takes the rest of the wait with it.
    group.StartForward();
    Frame(64);
    ASSERT_EQ(64u, group.GetCurrentTime());
    group.RemoveTimeline(&p);
    Frame(16);
    EXPECT_EQ(16u, y.GetCurrentTime());
    EXPECT_EQ(66u, group.GetCurrentTime());
    group.Abort();
    // So it does when it is last, and the group completes at its new end.
    CVUSerialTimelineGroup last;
    last.AddTimeline(&a);
    last.AddTimeline(&p);
    last.StartForward();
    Frame(64);
    ASSERT_EQ(64u, last.GetCurrentTime());
    last.RemoveTimeline(&p);
    Frame(16);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, last.GetStatus());
    EXPECT_EQ(50u, last.GetCurrentTime());
}
