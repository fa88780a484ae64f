// One owner moves each timeline, by exactly the frame's time, once per frame:
// a group that takes over a timeline the clock moved already in this frame,
// a child let go while the clock walks its listeners, a child listed twice,
// a group's finish and seeks past its children, a group in a cycle, and a
// group deleted after the framework. Frames are stepped by hand.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TimelineGroupSupport.h"
#include "animation/VuParallelTimelineGroup.h"
#include "animation/VuSerialTimelineGroup.h"
#include "support/VuTestLogCapture.h"

using namespace timeline_test;

// Named: the test programs compile their sources in batches.
namespace timeline_one_owner
{
// Runs an action from a slot.
struct Action : public CVUSignalHandler
{
    std::function<void()> run;
    void Fire()
    {
        if (run)
        {
            std::function<void()> once;
            once.swap(run);
            once();
        }
    }
};

CVUTimelineGroup* MakeGroup(bool serial)
{
    return serial ? static_cast<CVUTimelineGroup*>(new CVUSerialTimelineGroup()) : new CVUParallelTimelineGroup();
}

// A (50 ms) and B (100 ms), after each other (serial) or beside each other
// (parallel), in a finalized group.
struct TwoChildGroup
{
    TwoChildGroup(const CVUSharedPtr<CVUTimelineBackingStore>& store, bool serial)
        : a(store, 0, 50), b(store, 0, 100), group(MakeGroup(serial))
    {
        group->AddTimeline(&a);
        group->AddTimeline(&b);
        group->Finalize();
    }

    CVUTimeline a;
    CVUTimeline b;
    std::unique_ptr<CVUTimelineGroup> group;
};

class TimelineOneOwner : public TimelineTest
{
protected:
    TimelineOneOwner() : store(GroupStore()) {}

    CVUSharedPtr<CVUTimelineBackingStore> store;
};

// A group that takes on a child the clock already moved in this frame moves
// it no further in that frame.
struct TakeOverRow
{
    const char* name;
    bool serial;
};

class TimelineTakeOver : public TimelineOneOwner, public testing::WithParamInterface<TakeOverRow>
{
};

TEST_P(TimelineTakeOver, AChildContinuedAloneMovesOnceWhenItsGroupContinues)
{
    std::unique_ptr<CVUTimelineGroup> group(MakeGroup(GetParam().serial));
    CVUTimeline x(store, 0, 1000);
    group->AddTimeline(&x);
    group->Finalize();
    group->StartForward();
    Frame(16);
    Frame(16);
    ASSERT_EQ(32u, x.GetCurrentTime());
    group->Pause();
    x.ContinueForward();
    group->ContinueForward();
    Frame(16);
    EXPECT_EQ(48u, x.GetCurrentTime());
    Frame(16);
    EXPECT_EQ(64u, x.GetCurrentTime());
    EXPECT_EQ(64u, group->GetCurrentTime());
}

INSTANTIATE_TEST_SUITE_P(Kinds, TimelineTakeOver,
                         testing::Values(TakeOverRow{"serial", true}, TakeOverRow{"parallel", false}),
                         [](const testing::TestParamInfo<TakeOverRow>& info) { return info.param.name; });

TEST_F(TimelineOneOwner, APlayingTimelineAddedInsideAPlayingParallelGroupsSpanMovesOncePerFrame)
{
    CVUTimeline x(store, 0, 1000);
    CVUTimeline y(store, 0, 1000);
    CVUParallelTimelineGroup group;
    group.AddTimeline(&y);
    group.Finalize();
    x.StartForward();
    group.StartForward();
    Frame(16);
    ASSERT_EQ(16u, x.GetCurrentTime());
    group.AddTimeline(&x);
    group.Finalize();
    Frame(16);
    EXPECT_EQ(32u, x.GetCurrentTime());
    Frame(16);
    EXPECT_EQ(48u, x.GetCurrentTime());
    EXPECT_EQ(48u, group.GetCurrentTime());
}

// A child that its group lets go of while the clock walks its listeners (from
// the completion of a timeline the clock moved before the group) still moves
// in that frame, with the clock.
struct LetGoRow
{
    const char* name;
    bool serial;
    bool deleteGroup;
};

class TimelineLetGo : public TimelineOneOwner, public testing::WithParamInterface<LetGoRow>
{
};

TEST_P(TimelineLetGo, AChildLetGoDuringTheWalkMovesInThatFrame)
{
    CVUTimeline first(store, 0, 32);
    CVUTimeline child(store, 0, 1000);
    CVUTimelineGroup* group = MakeGroup(GetParam().serial);
    group->AddTimeline(&child);
    group->Finalize();
    first.StartForward();
    group->StartForward();
    Frame(16);
    ASSERT_EQ(16u, child.GetCurrentTime());
    Action action;
    action.run = [&] {
        if (GetParam().deleteGroup)
        {
            delete group;
            group = nullptr;
        }
        else
        {
            group->RemoveTimeline(&child);
        }
    };
    first.CompletedEvent.Connect(action, &Action::Fire);
    Frame(16);
    ASSERT_EQ(CVUAbstractTimeline::STATUS_STOPPED, first.GetStatus());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, child.GetStatus());
    EXPECT_EQ(32u, child.GetCurrentTime());
    Frame(16);
    EXPECT_EQ(48u, child.GetCurrentTime());
    delete group;
}

INSTANTIATE_TEST_SUITE_P(Kinds, TimelineLetGo,
                         testing::Values(LetGoRow{"serial_removes", true, false},
                                         LetGoRow{"serial_deleted", true, true},
                                         LetGoRow{"parallel_removes", false, false},
                                         LetGoRow{"parallel_deleted", false, true}),
                         [](const testing::TestParamInfo<LetGoRow>& info) { return info.param.name; });

// A child listed twice whose item in play is removed is let go (it plays on
// with the clock) although another item of it stays listed.
class TimelineListedTwice : public TimelineOneOwner, public testing::WithParamInterface<TakeOverRow>
{
};

TEST_P(TimelineListedTwice, RemovingTheItemInPlayLetsTheChildGo)
{
    CVUTimeline x(store, 0, 1000);
    CVUTimeline y(store, 0, 1000);
    std::unique_ptr<CVUTimelineGroup> group(MakeGroup(GetParam().serial));
    if (GetParam().serial)
    {
        CVUSerialTimelineGroup& serial = static_cast<CVUSerialTimelineGroup&>(*group);
        serial.AddTimelineToEnd(&x);
        serial.AddTimelineToEnd(&y);
        serial.AddTimelineToEnd(&x);
    }
    else
    {
        group->AddTimeline(&x);
        group->AddTimelineWithOffset(&x, 500);
    }
    group->Finalize();
    group->StartForward();
    Frame(16);
    ASSERT_EQ(16u, x.GetCurrentTime());
    group->RemoveTimeline(&x);
    ASSERT_EQ(GetParam().serial ? 2u : 1u, group->GetTimelineCount());
    Frame(16);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, x.GetStatus());
    EXPECT_EQ(32u, x.GetCurrentTime());
    Frame(16);
    EXPECT_EQ(48u, x.GetCurrentTime());
}

INSTANTIATE_TEST_SUITE_P(Kinds, TimelineListedTwice,
                         testing::Values(TakeOverRow{"serial", true}, TakeOverRow{"parallel", false}),
                         [](const testing::TestParamInfo<TakeOverRow>& info) { return info.param.name; });

// An empty parallel group that plays on its own (its child was removed while it
// played) refuses the start of a group that reaches it at 20 ms, and plays on:
// it moves by the whole frame in that frame too, not by the rest after 20 ms.
class TimelineEmptyGroupReached : public TimelineOneOwner, public testing::WithParamInterface<TakeOverRow>
{
};

TEST_P(TimelineEmptyGroupReached, MovesByTheWholeFrame)
{
    CVUTimeline lead(store, 0, GetParam().serial ? 20 : 200);
    CVUTimeline c(store, 0, 100);
    CVUParallelTimelineGroup empty;
    empty.AddTimeline(&c);
    std::unique_ptr<CVUTimelineGroup> group(MakeGroup(GetParam().serial));
    group->AddTimeline(&lead);
    group->AddTimelineWithOffset(&empty, GetParam().serial ? 0 : 20);
    group->Finalize();
    group->StartForward();
    Frame(16);
    empty.StartForward();
    empty.RemoveTimeline(&c);
    ASSERT_EQ(CVUAbstractTimeline::STATUS_PLAYING, empty.GetStatus());
    ASSERT_EQ(0u, empty.GetCurrentTime());
    Frame(16);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, empty.GetStatus());
    EXPECT_EQ(16u, empty.GetCurrentTime());
    Frame(16);
    EXPECT_EQ(32u, empty.GetCurrentTime());
}

INSTANTIATE_TEST_SUITE_P(Kinds, TimelineEmptyGroupReached,
                         testing::Values(TakeOverRow{"serial", true}, TakeOverRow{"parallel", false}),
                         [](const testing::TestParamInfo<TakeOverRow>& info) { return info.param.name; });

// A and B of a TwoChildGroup: the group's Finish, or a seek past A, at 80 ms
// leaves A completed once.
struct PastRow
{
    const char* name;
    bool serial;
    bool finish;
};

class TimelinePastCompleted : public TimelineOneOwner, public testing::WithParamInterface<PastRow>
{
};

TEST_P(TimelinePastCompleted, AChildCompletedInThisPlayDoesNotCompleteAgain)
{
    TwoChildGroup two(store, GetParam().serial);
    CVUTimeline& a = two.a;
    CVUTimeline& b = two.b;
    CVUTimelineGroup* const group = two.group.get();
    EventLog log;
    log.Listen(a, "A");
    group->StartForward();
    for (int i = 0; i < 5; ++i)
    {
        Frame(16);
    }
    ASSERT_EQ(Names({"A:Started", "A:PausedForward", "A:Paused", "A:CompletedForward", "A:Completed"}), log.Take());
    ASSERT_EQ(CVUAbstractTimeline::STATUS_PLAYING, b.GetStatus());
    if (GetParam().finish)
    {
        group->Finish();
    }
    else
    {
        group->SeekToTime(GetParam().serial ? 140 : 90);
    }
    EXPECT_EQ(Names(), log.Take());
    EXPECT_EQ(50u, a.GetCurrentTime());
}

INSTANTIATE_TEST_SUITE_P(Kinds, TimelinePastCompleted,
                         testing::Values(PastRow{"serial_finish", true, true}, PastRow{"serial_seek", true, false},
                                         PastRow{"parallel_finish", false, true},
                                         PastRow{"parallel_seek", false, false}),
                         [](const testing::TestParamInfo<PastRow>& info) { return info.param.name; });

// A seek onto the end of the play direction completes a group, whatever its
// status, as it completes a key-framed timeline.
struct SeekEndRow
{
    const char* name;
    bool serial;
    bool reverse;
    bool playing;
};

class TimelineSeekOntoEnd : public TimelineOneOwner, public testing::WithParamInterface<SeekEndRow>
{
};

TEST_P(TimelineSeekOntoEnd, CompletesTheGroupOnce)
{
    TwoChildGroup two(store, GetParam().serial);
    CVUTimeline& a = two.a;
    CVUTimeline& b = two.b;
    CVUTimelineGroup* const group = two.group.get();
    const VU_UINT64 end = group->GetTotalTime();
    group->SeekToTime(GetParam().reverse ? end / 2 : 10);
    if (GetParam().reverse)
    {
        group->SetDirectionReverse();
    }
    if (GetParam().playing)
    {
        group->Continue();
        Frame(16);
    }
    EventLog log;
    log.Listen(*group, "G");
    group->SeekToTime(GetParam().reverse ? 0 : end);
    const char* const way = GetParam().reverse ? "Reverse" : "Forward";
    Names expected = {std::string("G:Paused") + way, "G:Paused", std::string("G:Completed") + way, "G:Completed"};
    EXPECT_EQ(expected, log.Take());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, group->GetStatus());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, a.GetStatus());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, b.GetStatus());
    EXPECT_EQ(GetParam().reverse ? 0u : end, group->GetCurrentTime());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TimelineSeekOntoEnd,
    testing::Values(SeekEndRow{"serial_stopped", true, false, false}, SeekEndRow{"serial_reverse", true, true, false},
                    SeekEndRow{"serial_playing", true, false, true},
                    SeekEndRow{"parallel_stopped", false, false, false},
                    SeekEndRow{"parallel_reverse", false, true, false},
                    SeekEndRow{"parallel_playing", false, false, true}),
    [](const testing::TestParamInfo<SeekEndRow>& info) { return info.param.name; });

// A group added to itself, or to a group under it, is refused with an error
// (a cycle); Finalize then ends.
TEST_F(TimelineOneOwner, AGroupThatWouldHoldItselfIsRefused)
{
    CVUSerialTimelineGroup outer;
    CVUParallelTimelineGroup middle;
    CVUSerialTimelineGroup inner;
    CVUTimeline leaf(store, 0, 100);
    inner.AddTimelineToEnd(&leaf);
    middle.AddTimeline(&inner);
    outer.AddTimelineToEnd(&middle);
    CVUTestLogCapture capture;
    outer.AddTimelineToEnd(&outer);
    outer.AddTimelineToStart(&outer);
    outer.AddTimelineAfter(&outer, &middle);
    middle.AddTimeline(&middle);
    middle.AddTimeline(&outer);
    inner.AddTimelineToEnd(&outer);
    inner.AddTimelineAfter(&middle, &leaf);
    EXPECT_EQ(7, capture.Count("The timeline is the group or holds it - timeline not added"));
    EXPECT_EQ(1u, outer.GetTimelineCount());
    EXPECT_EQ(1u, middle.GetTimelineCount());
    EXPECT_EQ(1u, inner.GetTimelineCount());
    outer.Finalize();
    EXPECT_EQ(100u, outer.GetTotalTime());
}

// A serial group shortened behind its time (a child removed after it
// completed) plays back from its new end with the next frame.
TEST_F(TimelineOneOwner, AShortenedSerialGroupTurnedBackMovesFromItsNewEnd)
{
    CVUTimeline a(store, 0, 100);
    CVUTimeline b(store, 0, 100);
    CVUTimeline c(store, 0, 100);
    CVUSerialTimelineGroup group;
    group.AddTimelineToEnd(&a);
    group.AddTimelineToEnd(&b);
    group.AddTimelineToEnd(&c);
    group.Finalize();
    group.SeekToTime(300);
    group.RemoveTimeline(&c);
    ASSERT_EQ(200u, group.GetTotalTime());
    group.ContinueReverse();
    Frame(16);
    EXPECT_EQ(184u, group.GetCurrentTime());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, b.GetStatus());
    EXPECT_EQ(84u, b.GetCurrentTime());
}

// Deleting a playing group after the framework lets its children go without
// making a new framework, and registers them nowhere.
TEST_F(TimelineOneOwner, DeletingAPlayingGroupAfterTheFrameworkCreatesNoFramework)
{
    for (bool serial : {true, false})
    {
        SCOPED_TRACE(serial ? "serial" : "parallel");
        clock = CVUFramework::GetInstance()->GetTime();
        std::unique_ptr<CVUTimeline> child(new CVUTimeline(store, 0, 1000));
        std::unique_ptr<CVUTimelineGroup> group(MakeGroup(serial));
        group->AddTimeline(child.get());
        group->Finalize();
        group->StartForward();
        Frame(16);
        ASSERT_EQ(16u, child->GetCurrentTime());
        delete CVUFramework::PeekInstance();
        ASSERT_EQ(nullptr, CVUFramework::PeekInstance());
        group.reset();
        EXPECT_EQ(nullptr, CVUFramework::PeekInstance());
        child.reset();
        EXPECT_EQ(nullptr, CVUFramework::PeekInstance());
    }
    clock = CVUFramework::GetInstance()->GetTime();
}
}  // namespace timeline_one_owner
