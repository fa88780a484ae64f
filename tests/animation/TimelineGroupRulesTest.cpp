// The rules of the groups that each hold in one place of their code, one row
// each: the row fails when that rule is taken out. Frames are stepped by hand;
// A and B are 100 ms each, after each other (serial) or both at 0 (parallel)
// unless the row says otherwise.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TimelineGroupSupport.h"
#include "animation/VuParallelTimelineGroup.h"
#include "animation/VuSerialTimelineGroup.h"

using namespace timeline_test;

// Named: the test programs compile their sources in batches.
namespace timeline_group_rules
{
struct World;

struct RuleRow
{
    const char* name;
    bool serial;
    void (*run)(World& w);
};

// Runs an action from a slot, a given number of times.
struct Repeat : public CVUSignalHandler
{
    std::function<void()> action;
    int left = 1;
    void Fire()
    {
        if (left > 0)
        {
            --left;
            action();
        }
    }
    void FireFor(CVUAbstractTimeline*) { Fire(); }
};

struct World
{
    explicit World(bool serialGroup)
        : store(GroupStore()), a(store, 0, 100), b(store, 0, 100), c(store, 0, 100), s(store, 0, 50),
          serial(serialGroup)
    {
        clock = CVUFramework::GetInstance()->GetTime();
        group.reset(serial ? static_cast<CVUTimelineGroup*>(new CVUSerialTimelineGroup())
                           : new CVUParallelTimelineGroup());
        log.Name(a, "A");
        log.Name(b, "B");
        log.Name(c, "C");
        log.Name(s, "S");
    }

    // A and B, finalized.
    void Build()
    {
        group->AddTimeline(&a);
        group->AddTimeline(&b);
        group->Finalize();
    }

    // S (50 ms) and B, finalized: S completes in the fourth frame, before B.
    void BuildShortFirst()
    {
        group->AddTimeline(&s);
        group->AddTimeline(&b);
        group->Finalize();
    }

    CVUSerialTimelineGroup& Serial() { return static_cast<CVUSerialTimelineGroup&>(*group); }
    CVUParallelTimelineGroup& Parallel() { return static_cast<CVUParallelTimelineGroup&>(*group); }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            clock->UpdateTime(16);
        }
    }

    CVUSharedPtr<CVUTimelineBackingStore> store;
    CVUTimeline a;
    CVUTimeline b;
    CVUTimeline c;
    CVUTimeline s;
    bool serial;
    std::unique_ptr<CVUTimelineGroup> group;
    CVUTime* clock = nullptr;
    EventLog log;
};

const CVUAbstractTimeline::STATUS kPlaying = CVUAbstractTimeline::STATUS_PLAYING;
const CVUAbstractTimeline::STATUS kStopped = CVUAbstractTimeline::STATUS_STOPPED;

// A serial group playing A keeps playing A when a child is put before it.
void InsertionKeepsThePlace(World& w)
{
    w.Build();
    w.group->StartForward();
    w.Frames(3);
    ASSERT_EQ(48u, w.a.GetCurrentTime());
    w.Serial().AddTimelineToStart(&w.c);
    w.Frames(1);
    EXPECT_EQ(kPlaying, w.a.GetStatus());
    EXPECT_EQ(64u, w.a.GetCurrentTime());
    EXPECT_EQ(kStopped, w.c.GetStatus());
    EXPECT_EQ(164u, w.group->GetCurrentTime());
}

// A serial group playing B keeps playing B when A, before it, is removed.
void RemovalKeepsThePlace(World& w)
{
    w.Build();
    w.group->StartForward();
    w.Frames(9);
    ASSERT_EQ(44u, w.b.GetCurrentTime());
    w.group->RemoveTimeline(&w.a);
    w.Frames(1);
    EXPECT_EQ(kPlaying, w.b.GetStatus());
    EXPECT_EQ(60u, w.b.GetCurrentTime());
    EXPECT_EQ(60u, w.group->GetCurrentTime());
    EXPECT_EQ(kStopped, w.a.GetStatus());
}

// The group's Finish finishes the child in play: one pause and completion.
void FinishFinishesTheChildInPlay(World& w)
{
    w.Build();
    w.group->StartForward();
    w.Frames(3);
    w.log.Listen(w.a, "A");
    w.group->Finish();
    EXPECT_EQ(Names({"A:PausedForward", "A:Paused", "A:CompletedForward", "A:Completed"}), w.log.Take());
    EXPECT_EQ(100u, w.a.GetCurrentTime());
}

// The seek of the group's Finish leaves the child it finished alone: A,
// started again from its own completion, plays on from its start.
void FinishLeavesTheFinishedChild(World& w)
{
    w.Build();
    w.group->StartForward();
    w.Frames(3);
    Repeat again;
    again.action = [&w] { w.a.StartForward(); };
    w.a.CompletedEvent.Connect(again, &Repeat::Fire);
    w.log.Listen(w.a, "A");
    w.group->Finish();
    EXPECT_EQ(Names({"A:PausedForward", "A:Paused", "A:CompletedForward", "A:Started", "A:Completed"}),
              w.log.Take());
    EXPECT_EQ(kPlaying, w.a.GetStatus());
    EXPECT_EQ(0u, w.a.GetCurrentTime());
}

// A seek away from the child in play stops it: B, in play, is paused when
// the group is sought back before it.
void SeekAwayStopsTheChildInPlay(World& w)
{
    if (w.serial)
    {
        w.Build();
    }
    else
    {
        w.group->AddTimeline(&w.a);
        w.group->AddTimelineWithOffset(&w.b, 100);
        w.group->Finalize();
    }
    w.group->StartForward();
    w.Frames(9);
    ASSERT_EQ(kPlaying, w.b.GetStatus());
    w.group->SeekToTime(50);
    EXPECT_EQ(kStopped, w.b.GetStatus());
    EXPECT_EQ(0u, w.b.GetCurrentTime());
    w.Frames(2);
    EXPECT_EQ(kStopped, w.b.GetStatus());
    EXPECT_EQ(82u, w.group->GetCurrentTime());
}

// A parallel group turned back plays again a child it had passed: A (50 ms)
// is reached in reverse when the group's time comes back under 50.
void TurnedGroupPlaysPassedChildAgain(World& w)
{
    CVUTimeline shortOne(w.store, 0, 50);
    w.group->AddTimeline(&shortOne);
    w.group->AddTimeline(&w.b);
    w.group->Finalize();
    w.group->StartForward();
    w.Frames(6);
    ASSERT_EQ(kStopped, shortOne.GetStatus());
    w.group->ContinueReverse();
    w.Frames(2);
    EXPECT_EQ(kStopped, shortOne.GetStatus());
    w.Frames(2);
    EXPECT_EQ(kPlaying, shortOne.GetStatus());
    EXPECT_EQ(CVUAbstractTimeline::DIRECTION_REVERSE, shortOne.GetDirection());
    EXPECT_EQ(32u, shortOne.GetCurrentTime());
}

// A child that a slot of its own completion starts again keeps a serial
// group on it (B waits), for as long as it loops.
void LoopingChildKeepsTheGroup(World& w)
{
    w.Build();
    Repeat again;
    again.action = [&w] { w.a.StartForward(); };
    w.a.CompletedEvent.Connect(again, &Repeat::Fire);
    w.group->StartForward();
    w.Frames(7);
    EXPECT_EQ(kPlaying, w.a.GetStatus());
    EXPECT_EQ(0u, w.a.GetCurrentTime());
    w.Frames(1);
    EXPECT_EQ(kStopped, w.b.GetStatus());
    EXPECT_EQ(16u, w.a.GetCurrentTime());
    EXPECT_EQ(16u, w.group->GetCurrentTime());
}

// A child of no length that starts itself again from its completion forever
// completes once a frame: the rest of the frame of a loop is dropped.
void LoopOfNoLengthOncePerFrame(World& w)
{
    CVUTimeline none(w.store, 0, 0);
    w.Serial().AddTimelineToEnd(&none);
    w.group->Finalize();
    int completions = 0;
    Repeat again;
    again.left = 1000;
    again.action = [&] {
        ++completions;
        none.StartForward();
    };
    none.CompletedEvent.Connect(again, &Repeat::Fire);
    w.group->StartForward();
    const int first = completions;
    w.Frames(1);
    EXPECT_GE(2, completions - first);
    w.Frames(1);
    EXPECT_GE(4, completions - first);
}

// An abort of the group aborts the child it plays.
void AbortReachesTheChildren(World& w)
{
    w.Build();
    w.group->StartForward();
    w.Frames(3);
    SignalRecorder a;
    a.Listen(w.a);
    SignalRecorder b;
    b.Listen(w.b);
    w.group->Abort();
    EXPECT_EQ(Names({"Aborted"}), a.Take());
    EXPECT_EQ(kStopped, w.a.GetStatus());
    EXPECT_EQ(w.serial ? Names() : Names({"Aborted"}), b.Take());
    w.Frames(1);
    EXPECT_EQ(48u, w.a.GetCurrentTime());
}

// A start of the playing group aborts the child in play before the group
// starts anew.
void StartAbortsTheChildInPlay(World& w)
{
    w.Build();
    w.group->StartForward();
    w.Frames(3);
    SignalRecorder a;
    a.Listen(w.a);
    w.group->StartForward();
    const Names aborted = {"Aborted"};
    EXPECT_EQ(w.serial ? Join(aborted, kStartForward) : aborted, a.Take());
}

// A child stopped by a call of its own while its group drove it is let go
// with the next frame: continued alone, it then moves with the clock.
void StoppedChildIsLetGo(World& w)
{
    w.Build();
    w.group->StartForward();
    w.Frames(3);
    w.a.Pause();
    w.Frames(1);
    w.a.ContinueForward();
    w.Frames(1);
    EXPECT_EQ(64u, w.a.GetCurrentTime());
    w.Frames(1);
    EXPECT_EQ(80u, w.a.GetCurrentTime());
}

// After each call into a child, which runs the child's slots, the group goes
// on only while it lives on its course, and with the list as the slots left
// it. One row for each of those checks: the call (a child's start or step,
// or the group's own completion signal), and a slot that pauses the group or
// removes a child.

// Paused from a slot of S's start (the parallel group's first frame): B is not
// started by the stopped group, and S is continued with the group.
void PausedInAChildsStartFeedsNoFurther(World& w)
{
    w.BuildShortFirst();
    Repeat pause;
    pause.action = [&w] { w.group->Pause(); };
    w.s.StartedEvent.Connect(pause, &Repeat::Fire);
    w.group->StartForward();
    w.Frames(1);
    EXPECT_EQ(kStopped, w.group->GetStatus());
    EXPECT_EQ(kStopped, w.s.GetStatus());
    EXPECT_EQ(kStopped, w.b.GetStatus());
    w.group->ContinueForward();
    w.Frames(1);
    EXPECT_EQ(kPlaying, w.s.GetStatus());
    EXPECT_EQ(16u, w.s.GetCurrentTime());
}

// S removed from its own start: B, now in S's place, is started in the same frame.
void RemovedInItsStartLeavesTheNextInPlay(World& w)
{
    w.BuildShortFirst();
    Repeat remove;
    remove.action = [&w] { w.group->RemoveTimeline(&w.s); };
    w.s.StartedEvent.Connect(remove, &Repeat::Fire);
    w.group->StartForward();
    w.Frames(1);
    EXPECT_EQ(kPlaying, w.b.GetStatus());
    EXPECT_EQ(16u, w.b.GetCurrentTime());
    w.Frames(1);
    EXPECT_EQ(32u, w.b.GetCurrentTime());
}

// Paused from a slot of S's completion in its step: the group names no
// completion of S, and B, paused with it, stays where it was.
void PausedInAChildsCompletionNamesNoCompletion(World& w)
{
    w.BuildShortFirst();
    Repeat pause;
    pause.action = [&w] { w.group->Pause(); };
    w.s.CompletedEvent.Connect(pause, &Repeat::Fire);
    w.log.ListenToChildren(*w.group, "G");
    w.group->StartForward();
    w.Frames(4);
    EXPECT_EQ(Names(), w.log.Take());
    EXPECT_EQ(kStopped, w.group->GetStatus());
    EXPECT_EQ(kStopped, w.b.GetStatus());
    EXPECT_EQ(48u, w.b.GetCurrentTime());
}

// S removed from its completion in its step: B, now in S's place, moves on in
// that frame and the next.
void RemovedInItsCompletionLeavesTheNextInPlay(World& w)
{
    w.BuildShortFirst();
    Repeat remove;
    remove.action = [&w] { w.group->RemoveTimeline(&w.s); };
    w.s.CompletedEvent.Connect(remove, &Repeat::Fire);
    w.group->StartForward();
    w.Frames(4);
    EXPECT_EQ(kPlaying, w.b.GetStatus());
    EXPECT_EQ(64u, w.b.GetCurrentTime());
    w.Frames(1);
    EXPECT_EQ(80u, w.b.GetCurrentTime());
}

// Paused from a slot of the group's own ChildTimelineCompletedEvent: B, paused
// with it, is not continued by the stopped group in that frame.
void PausedByAChildCompletionFeedsNoFurther(World& w)
{
    w.BuildShortFirst();
    Repeat pause;
    pause.action = [&w] { w.group->Pause(); };
    w.group->ChildTimelineCompletedEvent.Connect(pause, &Repeat::FireFor);
    w.group->StartForward();
    w.Frames(4);
    EXPECT_EQ(kStopped, w.group->GetStatus());
    EXPECT_EQ(kStopped, w.b.GetStatus());
    EXPECT_EQ(48u, w.b.GetCurrentTime());
}

// S removed from the group's ChildTimelineCompletedEvent: B, now in S's place,
// still moves in that frame.
void RemovedByTheCompletionSignalLeavesTheNextInPlay(World& w)
{
    w.BuildShortFirst();
    Repeat remove;
    remove.action = [&w] { w.group->RemoveTimeline(&w.s); };
    w.group->ChildTimelineCompletedEvent.Connect(remove, &Repeat::FireFor);
    w.group->StartForward();
    w.Frames(4);
    EXPECT_EQ(kPlaying, w.b.GetStatus());
    EXPECT_EQ(64u, w.b.GetCurrentTime());
}

// Serial [A, B]: paused from a slot of B's start, which A's completion brings
// in the seventh frame: B is not continued by the stopped group.
void SerialPausedInTheNextChildsStart(World& w)
{
    w.Build();
    Repeat pause;
    pause.action = [&w] { w.group->Pause(); };
    w.b.StartedEvent.Connect(pause, &Repeat::Fire);
    w.group->StartForward();
    w.Frames(7);
    EXPECT_EQ(kStopped, w.group->GetStatus());
    EXPECT_EQ(kStopped, w.b.GetStatus());
    EXPECT_EQ(0u, w.b.GetCurrentTime());
}

// Serial [A, B, C]: B removed from its own start: C, in its place, starts with
// the rest of the frame.
void SerialRemovedInItsStartLeavesTheNextInPlay(World& w)
{
    w.Build();
    w.Serial().AddTimelineToEnd(&w.c);
    w.group->Finalize();
    Repeat remove;
    remove.action = [&w] { w.group->RemoveTimeline(&w.b); };
    w.b.StartedEvent.Connect(remove, &Repeat::Fire);
    w.group->StartForward();
    w.Frames(7);
    EXPECT_EQ(kPlaying, w.c.GetStatus());
    EXPECT_EQ(12u, w.c.GetCurrentTime());
    EXPECT_EQ(kPlaying, w.group->GetStatus());
}

// Serial [A, B]: paused from a slot of A's completion in its step: nothing
// more of A, and B is not started.
void SerialPausedInAChildsCompletion(World& w)
{
    w.Build();
    Repeat pause;
    pause.action = [&w] { w.group->Pause(); };
    w.a.CompletedEvent.Connect(pause, &Repeat::Fire);
    w.group->StartForward();
    w.Frames(6);
    w.log.Listen(w.a, "A");
    w.Frames(1);
    EXPECT_EQ(Names({"A:PausedForward", "A:Paused", "A:CompletedForward", "A:Completed"}), w.log.Take());
    EXPECT_EQ(kStopped, w.group->GetStatus());
    EXPECT_EQ(kStopped, w.a.GetStatus());
    EXPECT_EQ(kStopped, w.b.GetStatus());
}

// Serial [A, B]: A removed from its completion in its step: B, in its place,
// starts in that frame and moves on with the next.
void SerialRemovedInItsCompletionLeavesTheNextInPlay(World& w)
{
    w.Build();
    Repeat remove;
    remove.action = [&w] { w.group->RemoveTimeline(&w.a); };
    w.a.CompletedEvent.Connect(remove, &Repeat::Fire);
    w.group->StartForward();
    w.Frames(7);
    ASSERT_EQ(kPlaying, w.b.GetStatus());
    const VU_UINT64 started = w.b.GetCurrentTime();
    EXPECT_LT(0u, started);
    w.Frames(1);
    EXPECT_EQ(started + 16, w.b.GetCurrentTime());
}

// Serial [A, B]: paused from a slot of the group's ChildTimelineCompletedEvent
// for A: B is not started by the stopped group.
void SerialPausedByAChildCompletion(World& w)
{
    w.Build();
    Repeat pause;
    pause.action = [&w] { w.group->Pause(); };
    w.group->ChildTimelineCompletedEvent.Connect(pause, &Repeat::FireFor);
    w.group->StartForward();
    w.Frames(7);
    EXPECT_EQ(kStopped, w.group->GetStatus());
    EXPECT_EQ(kStopped, w.b.GetStatus());
}

// A group steps the child in play once a frame, also on the fast path of the
// serial group: a nested serial group [S, B], let go when its outer group is
// deleted from S's completion in the fourth frame, is not moved again by the
// clock in that frame (64, not 80).
void SerialNestedGroupLetGoMovesOnce(World& w)
{
    CVUSerialTimelineGroup inner;
    inner.AddTimeline(&w.s);
    inner.AddTimeline(&w.b);
    w.group->AddTimeline(&inner);
    w.group->Finalize();
    Repeat drop;
    drop.action = [&w] { w.group.reset(); };
    w.s.CompletedEvent.Connect(drop, &Repeat::Fire);
    w.group->StartForward();
    w.Frames(4);
    ASSERT_EQ(nullptr, w.group.get());
    EXPECT_EQ(64u, inner.GetCurrentTime());
    w.Frames(1);
    EXPECT_EQ(80u, inner.GetCurrentTime());
    inner.Abort();
}

// A start begins a play that takes the rest of the frame, also for a child
// moved earlier in it: serial [X, N, X] (X 30 ms, N of no length) starts X
// again in the frame its first item completes, and gives it the 2 ms left.
void SerialChildStartedAgainTakesTheRestOfTheFrame(World& w)
{
    CVUTimeline x(w.store, 0, 30);
    CVUTimeline none(w.store, 0, 0);
    w.group->AddTimeline(&x);
    w.group->AddTimeline(&none);
    w.group->AddTimeline(&x);
    w.group->Finalize();
    w.group->StartForward();
    w.Frames(2);
    EXPECT_EQ(2u, x.GetCurrentTime());
    EXPECT_EQ(32u, w.group->GetCurrentTime());
    w.group->Abort();
}

// A parallel group holds a child while any item of it plays: A at 0, 100 and
// 200; its first item removed while the third plays, A stays the group's, and
// the group's Pause pauses it.
void ParallelHoldsAChildWhileAnyItemOfItPlays(World& w)
{
    w.group->AddTimeline(&w.a);
    w.group->AddTimelineWithOffset(&w.a, 100);
    w.group->AddTimelineWithOffset(&w.a, 200);
    w.group->Finalize();
    w.group->StartForward();
    w.Frames(14);
    ASSERT_EQ(kPlaying, w.a.GetStatus());
    ASSERT_EQ(24u, w.a.GetCurrentTime());
    w.group->RemoveTimeline(&w.a);
    w.group->Pause();
    EXPECT_EQ(kStopped, w.a.GetStatus());
    w.Frames(1);
    EXPECT_EQ(24u, w.a.GetCurrentTime());
}

// A play clears what a completion left: A, completed in the group and then
// continued on its own at its end, is sought by the group's seek onto its
// end, and completes there.
void SerialChildContinuedAtItsEndIsSoughtThere(World& w)
{
    w.Build();
    w.group->StartForward();
    w.Frames(7);
    ASSERT_EQ(kStopped, w.a.GetStatus());
    w.a.ContinueForward();
    ASSERT_EQ(kPlaying, w.a.GetStatus());
    w.log.Listen(w.a, "A");
    w.group->SeekToTime(100);
    EXPECT_EQ(kStopped, w.a.GetStatus());
    EXPECT_EQ(Names({"A:PausedForward", "A:Paused", "A:CompletedForward", "A:Completed"}), w.log.Take());
}

// A start of the serial group places it at its first child's start: started
// again while B plays, the group is at 16 after a frame, not at B's start
// plus 16.
void SerialRestartFromALaterChild(World& w)
{
    w.Build();
    w.group->StartForward();
    w.Frames(8);
    ASSERT_EQ(kPlaying, w.b.GetStatus());
    w.group->StartForward();
    w.Frames(1);
    EXPECT_EQ(16u, w.a.GetCurrentTime());
    EXPECT_EQ(16u, w.group->GetCurrentTime());
    w.group->Abort();
}

class TimelineGroupRules : public TimelineTest, public testing::WithParamInterface<RuleRow>
{
};

TEST_P(TimelineGroupRules, Hold)
{
    World world(GetParam().serial);
    GetParam().run(world);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TimelineGroupRules,
    testing::Values(RuleRow{"serial_insertion_keeps_the_place", true, InsertionKeepsThePlace},
                    RuleRow{"serial_removal_keeps_the_place", true, RemovalKeepsThePlace},
                    RuleRow{"serial_finish_finishes_the_child_in_play", true, FinishFinishesTheChildInPlay},
                    RuleRow{"parallel_finish_finishes_the_child_in_play", false, FinishFinishesTheChildInPlay},
                    RuleRow{"serial_finish_leaves_the_finished_child", true, FinishLeavesTheFinishedChild},
                    RuleRow{"parallel_finish_leaves_the_finished_child", false, FinishLeavesTheFinishedChild},
                    RuleRow{"serial_seek_away_stops_the_child_in_play", true, SeekAwayStopsTheChildInPlay},
                    RuleRow{"parallel_seek_away_stops_the_child_in_play", false, SeekAwayStopsTheChildInPlay},
                    RuleRow{"parallel_turn_plays_a_passed_child_again", false, TurnedGroupPlaysPassedChildAgain},
                    RuleRow{"serial_looping_child_keeps_the_group", true, LoopingChildKeepsTheGroup},
                    RuleRow{"serial_loop_of_no_length_once_per_frame", true, LoopOfNoLengthOncePerFrame},
                    RuleRow{"serial_abort_reaches_the_child", true, AbortReachesTheChildren},
                    RuleRow{"parallel_abort_reaches_the_children", false, AbortReachesTheChildren},
                    RuleRow{"serial_start_aborts_the_child_in_play", true, StartAbortsTheChildInPlay},
                    RuleRow{"parallel_start_aborts_the_children_in_play", false, StartAbortsTheChildInPlay},
                    RuleRow{"serial_stopped_child_is_let_go", true, StoppedChildIsLetGo},
                    RuleRow{"parallel_stopped_child_is_let_go", false, StoppedChildIsLetGo},
                    RuleRow{"parallel_paused_in_a_childs_start", false, PausedInAChildsStartFeedsNoFurther},
                    RuleRow{"parallel_removed_in_its_start", false, RemovedInItsStartLeavesTheNextInPlay},
                    RuleRow{"parallel_paused_in_a_childs_completion", false, PausedInAChildsCompletionNamesNoCompletion},
                    RuleRow{"parallel_removed_in_its_completion", false, RemovedInItsCompletionLeavesTheNextInPlay},
                    RuleRow{"parallel_paused_by_a_child_completion", false, PausedByAChildCompletionFeedsNoFurther},
                    RuleRow{"parallel_removed_by_the_completion_signal", false,
                            RemovedByTheCompletionSignalLeavesTheNextInPlay},
                    RuleRow{"serial_paused_in_the_next_childs_start", true, SerialPausedInTheNextChildsStart},
                    RuleRow{"serial_removed_in_its_start", true, SerialRemovedInItsStartLeavesTheNextInPlay},
                    RuleRow{"serial_paused_in_a_childs_completion", true, SerialPausedInAChildsCompletion},
                    RuleRow{"serial_removed_in_its_completion", true, SerialRemovedInItsCompletionLeavesTheNextInPlay},
                    RuleRow{"serial_paused_by_a_child_completion", true, SerialPausedByAChildCompletion},
                    RuleRow{"serial_nested_group_let_go_moves_once", true, SerialNestedGroupLetGoMovesOnce},
                    RuleRow{"serial_child_started_again_takes_the_rest_of_the_frame", true,
                            SerialChildStartedAgainTakesTheRestOfTheFrame},
                    RuleRow{"parallel_holds_a_child_while_any_item_of_it_plays", false,
                            ParallelHoldsAChildWhileAnyItemOfItPlays},
                    RuleRow{"serial_child_continued_at_its_end_is_sought_there", true,
                            SerialChildContinuedAtItsEndIsSoughtThere},
                    RuleRow{"serial_restart_from_a_later_child", true, SerialRestartFromALaterChild}),
    [](const testing::TestParamInfo<RuleRow>& info) { return info.param.name; });
}  // namespace timeline_group_rules
