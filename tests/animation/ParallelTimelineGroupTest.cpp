/*
 * Plays, seeks and edits a parallel group, whose children each run from their own offset on the
 * group's time line, and checks times, statuses and the exact order of signals. Most tests add
 * children, call Finalize to compute the group's end, start the group and then step the clock by
 * hand; a child's expected time is the group's time less its offset, held between 0 and the
 * child's length. The event log collects the signals as strings, and taking them empties it, so
 * each expectation covers what happened since the last take. The later tests remove or delete
 * timelines while the group is playing, and nest one group in another.
 */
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
class ParallelTimelineGroup : public TimelineTest
{
protected:
    // All three children share one store, which must be initialised before them. C is a spare of
    // 100 ms that Build leaves out.
    ParallelTimelineGroup() : store(GroupStore()), a(store, 0, 1000), b(store, 0, 500), c(store, 0, 100)
    {
        // These names label the children in entries such as G:Child(B); a test that expects C
        // there has to name it itself.
        log.Name(a, "A");
        log.Name(b, "B");
    }

    // A (1000 ms at 0) and B (500 ms at 300), finalized.
    void Build()
    {
        group.AddTimeline(&a);
        group.AddTimelineWithOffset(&b, 300);
        group.Finalize();
    }

    // A child's own signals and the group's signal about that child are both logged, so their
    // relative order can be checked. C is not listened to here.
    void ListenAll()
    {
        log.Listen(group, "G");
        log.ListenToChildren(group, "G");
        log.Listen(a, "A");
        log.Listen(b, "B");
    }

    // Steps 16 ms frames until the group's time reaches at least ms.
    void FramesTo(VU_UINT64 ms)
    {
        // The status check ends the loop when the group stops short of ms, which would otherwise
        // never finish. Whole frames can overshoot: from 0, asking for 200 stops at 208.
        while (group.GetCurrentTime() < ms && group.GetStatus() == CVUAbstractTimeline::STATUS_PLAYING)
        {
            Frame(16);
        }
    }

    // Members are destroyed in reverse order: the log and the group go before the children, and
    // the children before this reference to their store.
    CVUSharedPtr<CVUTimelineBackingStore> store;
    CVUTimeline a;
    CVUTimeline b;
    CVUTimeline c;
    CVUParallelTimelineGroup group;
    EventLog log;
};
}  // namespace

// B ends at 300 + 500 = 800, so A's 1000 decides the first range. Moved to 900, B ends at 1400,
// which shows only after the second Finalize, while removing all children resets the range at
// once.
TEST_F(ParallelTimelineGroup, FinalizeSetsTheEndFromTheLatestChild)
{
    group.AddTimeline(&a);
    group.AddTimelineWithOffset(&b, 300);
    // The range is computed only by Finalize.
    EXPECT_EQ(0u, group.GetTotalTime());
    group.Finalize();
    EXPECT_EQ(1000u, group.GetTotalTime());
    group.UpdateOffsetOfTimeline(&b, 900);
    EXPECT_EQ(1000u, group.GetTotalTime());
    group.Finalize();
    EXPECT_EQ(1400u, group.GetTotalTime());
    group.RemoveAllTimelines();
    EXPECT_EQ(0u, group.GetTotalTime());
}

TEST_F(ParallelTimelineGroup, ForwardPlayStartsEachChildAtItsOffset)
{
    Build();
    ListenAll();
    group.StartForward();
    // Starting signals the group alone; a child starts in the frame that reaches its offset.
    EXPECT_EQ(Names({"G:Started"}), log.Take());
    Frame(16);
    EXPECT_EQ(Names({"A:Started"}), log.Take());
    EXPECT_EQ(16u, a.GetCurrentTime());
    FramesTo(288);
    EXPECT_EQ(0u, b.GetCurrentTime());
    Frame(16);  // 288 -> 304
    EXPECT_EQ(Names({"B:Started"}), log.Take());
    // B gets only the part of the frame past its offset: 304 - 300 = 4.
    EXPECT_EQ(4u, b.GetCurrentTime());
    FramesTo(784);
    EXPECT_TRUE(log.Take().empty());
    Frame(16);  // -> 800: B, whose tail is 200, completes
    EXPECT_EQ(Names({"B:PausedForward", "B:Paused", "B:CompletedForward", "B:Completed", "G:Child(B)"}), log.Take());
    // From 800 the frames reach 992, and the next would give 1008; group and child are both held
    // at 1000.
    FramesTo(1000);
    EXPECT_EQ(Names({"A:PausedForward", "A:Paused", "A:CompletedForward", "A:Completed", "G:Child(A)",
                     "G:PausedForward", "G:Paused", "G:CompletedForward", "G:Completed"}),
              log.Take());
    EXPECT_EQ(1000u, group.GetCurrentTime());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, group.GetStatus());
}

TEST_F(ParallelTimelineGroup, ReversePlayStartsChildrenAtTheirEnds)
{
    Build();
    ListenAll();
    group.StartReverse();
    Frame(16);
    // Nothing was taken after StartReverse, so the group's own start is still in the log.
    EXPECT_EQ(Names({"G:Started", "A:Started"}), log.Take());
    EXPECT_EQ(CVUAbstractTimeline::DIRECTION_REVERSE, a.GetDirection());
    EXPECT_EQ(984u, a.GetCurrentTime());
    Frame(190);  // 984 -> 794: B gets only the 6 ms below 800
    EXPECT_EQ(Names({"B:Started"}), log.Take());
    EXPECT_EQ(494u, b.GetCurrentTime());
    // Far more than the 794 ms left, so both children finish in one frame. A's signals come first,
    // in the order the children were added, although B's start at 300 lies before A's at 0 in
    // reverse.
    Frame(2000);
    EXPECT_EQ(0u, group.GetCurrentTime());
    EXPECT_EQ(Names({"A:PausedReverse", "A:Paused", "A:CompletedReverse", "A:Completed", "G:Child(A)",
                     "B:PausedReverse", "B:Paused", "B:CompletedReverse", "B:Completed", "G:Child(B)",
                     "G:PausedReverse", "G:Paused", "G:CompletedReverse", "G:Completed"}),
              log.Take());
}

// Seeking works on a group that was never started, and moves the children in the same call without
// waiting for a frame.
TEST_F(ParallelTimelineGroup, SeekPlacesEveryChild)
{
    Build();
    struct Case
    {
        VU_UINT64 seek;
        VU_UINT64 group;
        VU_UINT64 a;
        VU_UINT64 b;
    };
    // B is at seek - 300 held to 0..500: 200 gives 0, 800 gives 500. A seek to 5000 is first cut
    // to the group's end of 1000.
    const Case cases[] = {{200, 200, 200, 0}, {800, 800, 800, 500}, {900, 900, 900, 500}, {5000, 1000, 1000, 500}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seek);
        group.SeekToTime(c.seek);
        EXPECT_EQ(c.group, group.GetCurrentTime());
        EXPECT_EQ(c.a, a.GetCurrentTime());
        EXPECT_EQ(c.b, b.GetCurrentTime());
    }
    group.SeekToPercentage(0.5f);
    EXPECT_EQ(500u, group.GetCurrentTime());
    EXPECT_EQ(200u, b.GetCurrentTime());
}

TEST_F(ParallelTimelineGroup, RelativeOffsetsAreTakenFromTheReference)
{
    struct Case
    {
        const char* name;
        void (*add)(CVUParallelTimelineGroup&, CVUTimeline& child, CVUTimeline& a, CVUTimeline& b);
        VU_UINT64 start;
    };
    // Starts are the reference's offset plus a distance or a share of its length: 300 + 100 = 400
    // and 0 + 0.5 * 1000 = 500. A share of 1.7 counts as 1, giving 1000.
    const Case cases[] = {
        {"100 after B", [](CVUParallelTimelineGroup& g, CVUTimeline& x, CVUTimeline&, CVUTimeline& b) {
             g.AddTimelineWithRelativeOffset(&x, &b, 100);
         }, 400},
        {"half of A", [](CVUParallelTimelineGroup& g, CVUTimeline& x, CVUTimeline& a, CVUTimeline&) {
             g.AddTimelineWithRelativePercentage(&x, &a, 0.5f);
         }, 500},
        {"1.7 of A clamps", [](CVUParallelTimelineGroup& g, CVUTimeline& x, CVUTimeline& a, CVUTimeline&) {
             g.AddTimelineWithRelativePercentage(&x, &a, 1.7f);
         }, 1000},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // A new group for each row; it is destroyed at the end of the pass, which frees the same
        // three children for the next row.
        CVUParallelTimelineGroup g;
        g.AddTimeline(&a);
        g.AddTimelineWithOffset(&b, 300);
        k.add(g, c, a, b);
        g.Finalize();
        // C is 100 ms long: it ends the group when it starts at or after 900.
        EXPECT_EQ(k.start + 100 > 1000 ? k.start + 100 : 1000, g.GetTotalTime());
        // 50 ms past the expected start must put C at 50, which proves the offset itself and not
        // only the total.
        g.SeekToTime(k.start + 50);
        EXPECT_EQ(50u, c.GetCurrentTime());
    }

    Build();
    group.AddTimeline(&c);
    // B's offset plus a fifth of its length is 300 + 0.2 * 500 = 400, so a seek to 410 puts C at
    // 10.
    group.UpdateRelativePercentageOfTimeline(&c, &b, 0.2f);
    group.Finalize();
    group.SeekToTime(410);
    EXPECT_EQ(10u, c.GetCurrentTime());
    CVUTestLogCapture capture;
    CVUTimeline stranger(store, 0, 10);
    group.UpdateRelativeOffsetOfTimeline(&c, &stranger, 5);
    EXPECT_EQ(1, capture.Count("pRelativeTimeline not found - timeline offset not updated"));
    // A timeline cannot serve as its own reference while it is not yet in the group, so the add is
    // refused.
    group.AddTimelineWithRelativeOffset(&stranger, &stranger, 5);
    EXPECT_EQ(1, capture.Count("pRelativeTimeline not found - timeline not added"));
    group.RemoveTimeline(&stranger);
    EXPECT_EQ(1, capture.Count("pTimeline not found - timeline not removed"));
    // The refused calls changed nothing: A, B and C remain.
    EXPECT_EQ(3u, group.GetTimelineCount());
}

TEST_F(ParallelTimelineGroup, ContinueReverseTurnsARunningChild)
{
    Build();
    group.StartForward();
    FramesTo(400);
    EXPECT_EQ(400u, a.GetCurrentTime());
    group.ContinueReverse();
    // ContinueReverse turns the group at once, but a running child only in the next frame, which
    // then takes both from 400 to 384.
    EXPECT_EQ(CVUAbstractTimeline::DIRECTION_FORWARD, a.GetDirection());
    Frame(16);
    EXPECT_EQ(CVUAbstractTimeline::DIRECTION_REVERSE, a.GetDirection());
    EXPECT_EQ(384u, a.GetCurrentTime());
    EXPECT_EQ(384u, group.GetCurrentTime());
}

// The end stays 0 until Finalize: the child is reached in the first frame and
// played to its own end, and the group completes with it.
TEST_F(ParallelTimelineGroup, WithoutFinalizeTheGroupPlaysItsChildrenToTheirEnds)
{
    group.AddTimeline(&a);
    ListenAll();
    group.StartForward();
    Frame(16);
    EXPECT_EQ(Names({"G:Started", "A:Started"}), log.Take());
    // A has started but stays at 0, because the group's end is still 0 and the 16 ms cannot
    // advance it. The single frame of 1000 ms below therefore covers A's whole length.
    EXPECT_EQ(0u, a.GetCurrentTime());
    Frame(1000);
    EXPECT_EQ(Names({"A:PausedForward", "A:Paused", "A:CompletedForward", "A:Completed", "G:Child(A)",
                     "G:PausedForward", "G:Paused", "G:CompletedForward", "G:Completed"}),
              log.Take());
}

TEST_F(ParallelTimelineGroup, PassesBindingOperationsToEveryChild)
{
    CVUSceneNode node;
    CVUTimeline moving(PositionStore());
    moving.SetTrackTargetNode(0, &node);
    group.AddTimeline(&a);
    // False while no child takes the node's positions.
    EXPECT_FALSE(group.SetTargetPositions(&node, glm::vec3(1.0f)));
    group.AddTimeline(&moving);
    group.AddTimeline(&b);
    // One child that accepts is enough, even with A before it and B after it, which come from the
    // store that gave false above.
    EXPECT_TRUE(group.SetTargetPositions(&node, glm::vec3(1.0f)));
    EXPECT_TRUE(group.ClearTargetPositions(&node));
}

TEST_F(ParallelTimelineGroup, WaitsForLaterChildrenAfterAGap)
{
    // C (100 ms) at 0 and B (500 ms) at 300: nothing runs between 100 and 300.
    group.AddTimeline(&c);
    group.AddTimelineWithOffset(&b, 300);
    group.Finalize();
    ListenAll();
    log.Listen(c, "C");
    log.Name(c, "C");
    group.StartForward();
    // Seven frames reach 112, the first frame end past C's 100.
    FramesTo(112);
    EXPECT_EQ(Names({"G:Started", "C:Started", "C:PausedForward", "C:Paused", "C:CompletedForward", "C:Completed",
                     "G:Child(C)"}),
              log.Take());
    // With no child running, the group must still wait for B instead of completing.
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, group.GetStatus());
    FramesTo(304);
    EXPECT_EQ(Names({"B:Started"}), log.Take());
    EXPECT_EQ(4u, b.GetCurrentTime());
    FramesTo(800);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, group.GetStatus());
    EXPECT_EQ(500u, b.GetCurrentTime());
    EXPECT_EQ("G:Completed", log.Take().back());
}

TEST_F(ParallelTimelineGroup, ZeroStepKeepsAPlayingGroupRegistered)
{
    Build();
    group.StartForward();
    // A step of 0 moves nothing, yet the group must still receive the next frame.
    Frame(0);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, group.GetStatus());
    Frame(16);
    EXPECT_EQ(16u, group.GetCurrentTime());
    EXPECT_EQ(16u, a.GetCurrentTime());
    group.Abort();
}

// A child destroyed while in the group leaves it, playing or not; a destroyed
// group leaves no record in its children.
TEST_F(ParallelTimelineGroup, DestroyedChildLeavesTheGroup)
{
    std::unique_ptr<CVUTimeline> doomed(new CVUTimeline(store, 0, 500));
    group.AddTimeline(&a);
    group.AddTimelineWithOffset(doomed.get(), 100);
    // The same child added twice: its destruction must leave no entry of it behind, so the count
    // drops to 1.
    group.AddTimeline(doomed.get());
    group.Finalize();
    group.StartForward();
    // Stops at 208, while the doomed child is still running.
    FramesTo(200);
    doomed.reset();
    EXPECT_EQ(1u, group.GetTimelineCount());
    FramesTo(1000);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, group.GetStatus());
    EXPECT_EQ(1000u, a.GetCurrentTime());

    std::unique_ptr<CVUParallelTimelineGroup> outer(new CVUParallelTimelineGroup());
    outer->AddTimeline(&c);
    // The group becomes a child itself, so destroying the outer one must clear its record in a
    // group as well as in a plain timeline.
    outer->AddTimeline(&group);
    outer.reset();
    std::unique_ptr<CVUTimeline> later(new CVUTimeline(store, 0, 100));
    group.AddTimeline(later.get());
    later.reset();  // c, group and later each forget the destroyed outer group
    EXPECT_EQ(1u, group.GetTimelineCount());
}

// Deleting from a slot: a child deleted by its own completion, a child deleted
// from the group's child signal, and the group deleted by its own completion.
// The frame goes on without touching freed memory.
TEST_F(ParallelTimelineGroup, TimelinesDeletedFromCompletionSlotsAreSafe)
{
    DeleteOnSignal childKiller, groupKiller;
    CVUTimeline* early = new CVUTimeline(store, 0, 100);
    CVUTimeline* middle = new CVUTimeline(store, 0, 300);
    CVUParallelTimelineGroup* doomed = new CVUParallelTimelineGroup();
    doomed->AddTimeline(&a);
    doomed->AddTimeline(early);
    doomed->AddTimeline(middle);
    doomed->Finalize();
    childKiller.victim = early;
    // CompletedForward is emitted before Completed and before the group's child signal, so this
    // child is gone while its completion is still being reported.
    early->CompletedForwardEvent.Connect(childKiller, &DeleteOnSignal::Delete);
    DeleteOnSignal middleKiller;
    middleKiller.victim = middle;
    doomed->ChildTimelineCompletedEvent.Connect(middleKiller, &DeleteOnSignal::DeleteChild);
    groupKiller.victim = doomed;
    doomed->CompletedForwardEvent.Connect(groupKiller, &DeleteOnSignal::Delete);
    doomed->StartForward();
    // Counted after the start, so it includes the doomed group; one fewer at the end means that
    // neither the group nor its children stayed on the clock.
    const size_t listeners = clock->GetListenerCount();
    // A's 1000 ms need 63 frames; the limit of 200 keeps a missing completion from looping
    // forever.
    for (int frame = 0; frame < 200 && groupKiller.victim != nullptr; ++frame)
    {
        Frame(16);
    }
    EXPECT_EQ(nullptr, childKiller.victim);
    EXPECT_EQ(nullptr, middleKiller.victim);
    EXPECT_EQ(nullptr, groupKiller.victim);
    EXPECT_EQ(1, groupKiller.calls);
    EXPECT_EQ(listeners - 1, clock->GetListenerCount());
    EXPECT_EQ(1000u, a.GetCurrentTime());
}

// A child whose start removes an earlier sibling still plays in that frame, and
// the group does not complete while it runs.
TEST_F(ParallelTimelineGroup, ChildWhoseSlotRemovesAnEarlierSiblingStillPlays)
{
    struct Remover : public CVUSignalHandler
    {
        CVUTimelineGroup* group = nullptr;
        const CVUAbstractTimeline* leaving = nullptr;
        // Runs from A's start signal, while the group is going through its children. C comes
        // before A, so a position kept across this call could skip A.
        void Remove() { group->RemoveTimeline(leaving); }
    } remover;
    remover.group = &group;
    remover.leaving = &c;
    group.AddTimeline(&c);
    group.AddTimeline(&a);
    group.Finalize();
    a.StartedEvent.Connect(remover, &Remover::Remove);
    group.StartForward();
    Frame(16);
    EXPECT_EQ(1u, group.GetTimelineCount());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, group.GetStatus());
    EXPECT_EQ(16u, a.GetCurrentTime());
    group.Abort();
}

// A serial group of two 50 ms timelines inside a parallel group: the serial
// group carries each frame's remainder into its second child, so every level
// reaches its end in the same frame, and none is left playing.
TEST_F(ParallelTimelineGroup, NestedGroupsEndTogether)
{
    CVUTimeline k2(store, 0, 50);
    // Begins at 50 in the store, but its current time counts from its own start.
    CVUTimeline k3(store, 50, 50);
    CVUSerialTimelineGroup inner;
    inner.AddTimeline(&k2);
    inner.AddTimeline(&k3);
    group.AddTimeline(&inner);
    group.Finalize();
    log.Listen(group, "P");
    // In this test B stands for the inner serial group, not for the fixture's timeline.
    log.Listen(inner, "B");
    log.Listen(k3, "k3");
    group.StartForward();
    for (int i = 0; i < 6; ++i)
    {
        Frame(16);
    }
    // Six frames make 96 ms: 50 for the first child and 46 for the second.
    EXPECT_EQ(46u, k3.GetCurrentTime());
    EXPECT_EQ(96u, inner.GetCurrentTime());
    // Drops the earlier signals, so that the list below holds those of the last frame alone.
    log.Take();
    Frame(16);
    // Completion runs from the inside out: the last child, then the serial group, then the
    // parallel one.
    EXPECT_EQ(Names({"k3:PausedForward", "k3:Paused", "k3:CompletedForward", "k3:Completed", "B:PausedForward",
                     "B:Paused", "B:CompletedForward", "B:Completed", "P:PausedForward", "P:Paused",
                     "P:CompletedForward", "P:Completed"}),
              log.Take());
    for (const CVUAbstractTimeline* t : {static_cast<CVUAbstractTimeline*>(&group),
                                         static_cast<CVUAbstractTimeline*>(&inner), static_cast<CVUAbstractTimeline*>(&k2),
                                         static_cast<CVUAbstractTimeline*>(&k3)})
    {
        EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, t->GetStatus());
    }
    // The inner group and its children are locals that are destroyed before the fixture's group,
    // so they are taken out first.
    group.RemoveAllTimelines();
}
