/*
 * Checks how timelines change status, position and clock registration under direct calls, with no
 * call made from inside a signal except a probe that reads a value. The fixture owns one
 * key-framed timeline on a node; a recorder collects the signal names, and taking them empties it,
 * so a test takes once after its set-up and again after the step it checks. Registration is seen
 * from outside: a frame either moves the timeline or does not. The later tests build a key-framed
 * timeline, a serial group and a parallel group of equal length and hold them to the same
 * expectations.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "TimelineTestSupport.h"
#include "animation/VuParallelTimelineGroup.h"
#include "animation/VuSerialTimelineGroup.h"
#include "scenetree/VuSceneNode.h"

using namespace timeline_test;

namespace
{
// One opacity track from 0 at 1000 ms to 1 at 3000 ms; the timelines below
// play the range 1000..3000.
CVUSharedPtr<CVUTimelineBackingStore> OpacityStore()
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    // Keys stand on the store's own time axis, while a timeline counts from its start. For a start
    // of 1000, position 500 reads the track at 1500, a quarter of the way from 1000 to 3000, which
    // gives opacity 0.25.
    AddTrack(*store, 0, CVUTimelineTrack::ATTRIBUTE_OPACITY, "layer", {{1000, CVUVariant(0.0f)}, {3000, CVUVariant(1.0f)}});
    store->Finalize();
    return store;
}

// Reads the node's opacity while a signal is being emitted.
class OpacityProbe : public CVUSignalHandler
{
public:
    explicit OpacityProbe(CVUSceneNode* node) : m_pNode(node) {}
    void OnStarted() { seen = m_pNode->GetLocalOpacity(); }
    // Lies outside the opacities used here, so a slot that was never called cannot pass for a
    // value read.
    float seen = -1.0f;

private:
    CVUSceneNode* m_pNode;
};

// Fixture with a timeline that is connected to the recorder but not started, so its clock
// registration begins with the test's own calls.
class TimelineState : public TimelineTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the recorder and the clock used below come from it.
        TimelineTest::SetUp();
        store = OpacityStore();
        timeline.reset(new CVUTimeline(store, 1000, 2000));
        timeline->SetTrackTargetNode(0, &node);
        recorder.Listen(*timeline);
    }
    void TearDown() override
    {
        // Destroys the timeline before the base is torn down. Tests that have already reset it are
        // fine, since resetting an empty pointer does nothing.
        timeline.reset();
        TimelineTest::TearDown();
    }

    // Whether the clock drives the timeline: a frame moves a playing one.
    bool Advances()
    {
        // The probe is a real frame: it moves the clock by 100 ms, and a playing timeline with it.
        // It needs room left in the play direction, as a timeline already standing at its end
        // would not move and would look unregistered.
        const VU_UINT64 before = timeline->GetCurrentTime();
        Frame(100);
        return timeline->GetCurrentTime() != before;
    }

    // Declared before the timeline, which is given its address, so that it is destroyed after it.
    CVUSceneNode node;
    CVUSharedPtr<CVUTimelineBackingStore> store;
    std::unique_ptr<CVUTimeline> timeline;
};
}  // namespace

TEST_F(TimelineState, StartForwardSignalsThenWritesTheStartValuesThenRegisters)
{
    // 0.5 is neither end of the track, so it shows whether the start values have been written yet.
    node.SetOpacity(0.5f);
    OpacityProbe probe(&node);
    timeline->StartedEvent.Connect(probe, &OpacityProbe::OnStarted);

    timeline->StartForward();
    EXPECT_EQ(kStartForward, recorder.Take());
    // The probe still saw the old 0.5 during StartedEvent, while the node holds 0.0 once the call
    // returns: the write comes after the signals.
    EXPECT_FLOAT_EQ(0.5f, probe.seen);
    EXPECT_FLOAT_EQ(0.0f, node.GetLocalOpacity());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, timeline->GetStatus());
    EXPECT_EQ(0u, timeline->GetCurrentTime());

    Frame(500);
    EXPECT_EQ(500u, timeline->GetCurrentTime());
    EXPECT_FLOAT_EQ(0.25f, node.GetLocalOpacity());
    // A frame in the middle of the range moves the position and writes values but emits none of
    // the recorded signals.
    EXPECT_TRUE(recorder.Take().empty());
}

// Each case runs its preparation, forgets the signals, then runs one operation.
TEST_F(TimelineState, TransitionsTable)
{
    struct Case
    {
        // Names the row in a failure through SCOPED_TRACE.
        const char* name;
        std::function<void(CVUTimeline&)> prepare;
        std::function<void(CVUTimeline&)> operation;
        Names signals;
        CVUAbstractTimeline::STATUS status;
        CVUAbstractTimeline::DIRECTION direction;
        // Position relative to the range, read before the registration check moves the clock.
        VU_UINT64 current;
        bool registered;
    };
    const auto playingForwardAt500 = [this](CVUTimeline& t) {
        t.StartForward();
        Frame(500);
    };
    // A reverse start stands at 2000, the far end, so one frame of 500 ms leaves it at 1500.
    const auto playingReverseAt1500 = [this](CVUTimeline& t) {
        t.StartReverse();
        Frame(500);
    };
    const auto stoppedAt500 = [this](CVUTimeline& t) {
        t.StartForward();
        Frame(500);
        t.Pause();
    };
    const auto nothing = [](CVUTimeline&) {};
    const CVUAbstractTimeline::STATUS playing = CVUAbstractTimeline::STATUS_PLAYING;
    const CVUAbstractTimeline::STATUS stopped = CVUAbstractTimeline::STATUS_STOPPED;
    const CVUAbstractTimeline::DIRECTION forward = CVUAbstractTimeline::DIRECTION_FORWARD;
    const CVUAbstractTimeline::DIRECTION reverse = CVUAbstractTimeline::DIRECTION_REVERSE;

    // The expected positions follow from the 2000 ms length: a forward start or a reverse finish
    // gives 0, a reverse start or a forward finish gives 2000, and a pause, an abort or a continue
    // keeps the position reached.
    const Case cases[] = {
        {"StartForward restarts a playing timeline", playingForwardAt500,
         [](CVUTimeline& t) { t.StartForward(); }, kStartForward, playing, forward, 0, true},
        {"StartReverse from stopped", nothing, [](CVUTimeline& t) { t.StartReverse(); }, kStartReverse, playing,
         reverse, 2000, true},
        {"SetDirectionReverse then Start", [](CVUTimeline& t) { t.SetDirectionReverse(); },
         [](CVUTimeline& t) { t.Start(); }, kStartReverse, playing, reverse, 2000, true},
        {"ContinueReverse while playing forward flips silently", playingForwardAt500,
         [](CVUTimeline& t) { t.ContinueReverse(); }, {}, playing, reverse, 500, true},
        {"Continue while playing changes nothing", playingForwardAt500, [](CVUTimeline& t) { t.Continue(); }, {},
         playing, forward, 500, true},
        {"Continue from paused keeps the position", stoppedAt500, [](CVUTimeline& t) { t.Continue(); },
         {"PlayingForward", "Playing"}, playing, forward, 500, true},
        {"ContinueReverse from paused", stoppedAt500, [](CVUTimeline& t) { t.ContinueReverse(); },
         {"PlayingReverse", "Playing"}, playing, reverse, 500, true},
        {"Pause while playing forward", playingForwardAt500, [](CVUTimeline& t) { t.Pause(); },
         {"PausedForward", "Paused"}, stopped, forward, 500, false},
        {"Pause while playing in reverse", playingReverseAt1500, [](CVUTimeline& t) { t.Pause(); },
         {"PausedReverse", "Paused"}, stopped, reverse, 1500, false},
        {"Pause while stopped", nothing, [](CVUTimeline& t) { t.Pause(); }, {}, stopped, forward, 0, false},
        {"Abort emits only Aborted", playingForwardAt500, [](CVUTimeline& t) { t.Abort(); }, {"Aborted"}, stopped,
         forward, 500, false},
        {"Abort while stopped", nothing, [](CVUTimeline& t) { t.Abort(); }, {}, stopped, forward, 0, false},
        {"Finish while playing forward", playingForwardAt500, [](CVUTimeline& t) { t.Finish(); }, kCompleteForward,
         stopped, forward, 2000, false},
        {"Finish while playing in reverse completes once", playingReverseAt1500, [](CVUTimeline& t) { t.Finish(); },
         kCompleteReverse, stopped, reverse, 0, false},
        {"Finish on a never started timeline completes through the seek", nothing,
         [](CVUTimeline& t) { t.Finish(); }, kCompleteForward, stopped, forward, 2000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new timeline for each row, so no status or direction carries over. It gets no target
        // node, so the rows check signals and state but not written values.
        timeline.reset(new CVUTimeline(store, 1000, 2000));
        recorder.Listen(*timeline);
        c.prepare(*timeline);
        recorder.Take();

        c.operation(*timeline);
        EXPECT_EQ(c.signals, recorder.Take());
        EXPECT_EQ(c.status, timeline->GetStatus());
        EXPECT_EQ(c.direction, timeline->GetDirection());
        EXPECT_EQ(c.current, timeline->GetCurrentTime());
        // Comes after the other checks because it runs a frame, which moves a playing timeline on
        // from the expected position.
        EXPECT_EQ(c.registered, Advances());
        // Takes a timeline that is still playing off the clock; the signal this emits is then
        // dropped.
        timeline->Abort();
        recorder.Take();
    }
}

TEST_F(TimelineState, FramesPlayToTheEndAndTheClockDropsTheTimeline)
{
    timeline->StartForward();
    recorder.Take();
    Frame(1500);
    EXPECT_TRUE(recorder.Take().empty());
    // The two frames add up to 3000 ms, past the length of 2000. The surplus is cut off: the
    // opacity stops at the last key's 1.0.
    Frame(1500);
    EXPECT_EQ(kCompleteForward, recorder.Take());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, timeline->GetStatus());
    EXPECT_FLOAT_EQ(1.0f, node.GetLocalOpacity());
    // Dropped: a later frame writes nothing and completes nothing again.
    node.SetOpacity(0.5f);
    Frame(100);
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_FLOAT_EQ(0.5f, node.GetLocalOpacity());
}

TEST_F(TimelineState, SeeksNeverChangeRegistration)
{
    timeline->SeekToPercentage(0.5f);
    EXPECT_EQ(1000u, timeline->GetCurrentTime());
    EXPECT_FALSE(Advances());
    // A seek on a stopped timeline moves its position without putting it on the clock.
    timeline->SeekToTime(300);
    EXPECT_FALSE(Advances());

    timeline->StartForward();
    timeline->SeekToPercentage(0.25f);
    EXPECT_EQ(500u, timeline->GetCurrentTime());
    // This check itself plays 100 ms, from 500 to 600. The seek below then sets 1200 outright, and
    // the next check makes it 1300.
    EXPECT_TRUE(Advances());
    timeline->SeekToTime(1200);
    EXPECT_TRUE(Advances());
    EXPECT_EQ(1300u, timeline->GetCurrentTime());
}

TEST_F(TimelineState, CurrentTimeAndPercentageAreRelativeToTheRange)
{
    EXPECT_EQ(1000u, timeline->GetStartTime());
    EXPECT_EQ(2000u, timeline->GetTotalTime());
    timeline->StartForward();
    EXPECT_EQ(0u, timeline->GetCurrentTime());
    EXPECT_FLOAT_EQ(0.0f, timeline->GetTimeAsPercentage());
    timeline->StartReverse();
    EXPECT_EQ(2000u, timeline->GetCurrentTime());
    timeline->SeekToTime(500);
    EXPECT_FLOAT_EQ(0.25f, timeline->GetTimeAsPercentage());

    CVUTimeline empty(store, 1000, 0);
    // With no length there is nothing to divide by, and the result is NaN. It needs isnan, since
    // NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(empty.GetTimeAsPercentage()));
}

TEST_F(TimelineState, DisablesInputIsReportedWhileRegistered)
{
    timeline->SetDisablesInput(true);
    timeline->StartForward();
    Frame(16);
    EXPECT_EQ(static_cast<VU_UINT32>(CVUTime::VU_TIME_STATUS_INPUT_DISABLED | CVUTime::VU_TIME_STATUS_NOTIFIED),
              clock->GetLastUpdateStatus());
    // Cleared while playing: the setting counts from the next frame, without a restart. The
    // notified bit stays as long as the timeline is on the clock.
    timeline->SetDisablesInput(false);
    Frame(16);
    EXPECT_EQ(static_cast<VU_UINT32>(CVUTime::VU_TIME_STATUS_NOTIFIED), clock->GetLastUpdateStatus());
    timeline->Pause();
    Frame(16);
    EXPECT_EQ(0u, clock->GetLastUpdateStatus());
}

TEST_F(TimelineState, ProxyOutlivesTheTimeline)
{
    // The shared pointer keeps the proxy alive past the timeline, whose destruction clears the
    // proxy's pointer. A holder must therefore test m_pTimeline before using it.
    CVUSharedPtr<CVUTimelineProxy> proxy = timeline->GetProxy();
    EXPECT_EQ(timeline.get(), proxy->m_pTimeline);
    timeline->StartForward();
    timeline.reset();
    EXPECT_EQ(nullptr, proxy->m_pTimeline);
    // The destroyed timeline left the clock.
    Frame(100);
    EXPECT_EQ(0u, clock->GetLastUpdateStatus());
}

TEST_F(TimelineState, DestroyingAfterTheFrameworkCreatesNoFramework)
{
    timeline->StartForward();
    // PeekInstance returns the framework without creating one, unlike GetInstance, so the checks
    // below cannot bring about what they look for.
    delete CVUFramework::PeekInstance();
    ASSERT_EQ(nullptr, CVUFramework::PeekInstance());
    // Still playing when its clock is gone: the destructor has to cope with a missing framework
    // rather than ask for a new one to unregister from.
    timeline.reset();
    EXPECT_EQ(nullptr, CVUFramework::PeekInstance());
}

TEST_F(TimelineState, ClockDeletedFirstThenTimeline)
{
    CVUTimeline* other = new CVUTimeline(store, 1000, 2000);
    other->StartForward();
    timeline->StartForward();
    delete CVUFramework::PeekInstance();
    // The fixture's pointer belonged to the deleted framework, so it must be fetched again before
    // the lines below use it.
    clock = CVUFramework::GetInstance()->GetTime();
    // A new framework's clock never knew the timelines: both go without harm.
    delete other;
    timeline.reset();
    Frame(16);
    EXPECT_EQ(0u, clock->GetLastUpdateStatus());
}

TEST_F(TimelineState, BrokenPreconditionsStopTheProcess)
{
    // In this style each death test runs the test binary again from the start in a new process,
    // instead of carrying on in a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The upper bound is inclusive in spite of the message's wording: a seek to 1.0 is valid and
    // is used by other tests.
    EXPECT_DEATH(timeline->SeekToPercentage(1.5f),
                 "F/CVUTimeline: Assertion failed: The percentage value \\[1.500000\\] must be smaller than 1.0.");
    EXPECT_DEATH(timeline->SeekToPercentage(-0.5f),
                 "F/CVUTimeline: Assertion failed: The percentage value \\[-0.500000\\] must be larger than 0.0.");
    // NaN fails the lower bound check, so it is reported with that message rather than the upper
    // one.
    EXPECT_DEATH(timeline->SeekToPercentage(std::numeric_limits<float>::quiet_NaN()),
                 "F/CVUTimeline: Assertion failed: The percentage value \\[nan\\] must be larger than 0.0.");
    EXPECT_DEATH(timeline->SetFrameModes(CVUAbstractTimeline::VU_FRAME_MODE_RELATIVE,
                                         CVUAbstractTimeline::VU_FRAME_MODE_RELATIVE),
                 "F/CVUTimeline: Assertion failed: Setting both the start and end frame's mode to RELATIVE is not "
                 "supported.");
}

// Ranges beyond single precision and beyond the time axis: a whole seek lands
// on the end and completes, and a range never ends before it starts.
TEST_F(TimelineState, LongRangesSeekToTheirEnd)
{
    // 16777217 is the first whole number a float cannot hold. Worked out in single precision, a
    // full seek would land on 16777216, one short of the end, and would not complete.
    const VU_UINT64 odd = (VU_UINT64(1) << 24) + 1;
    const VU_UINT64 max = std::numeric_limits<VU_UINT64>::max();
    struct Case
    {
        VU_UINT64 start;
        VU_UINT64 length;
        VU_UINT64 total;
    } cases[] = {{0, odd, odd}, {1000, max, max - 1000}, {0, max, max}};
    // The second case would end at 1000 + max and wrap round, so its length is cut to max - 1000.
    // The third ends exactly at max and keeps its full length.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        CVUTimeline longer(store, c.start, c.length);
        EXPECT_EQ(c.total, longer.GetTotalTime());
        recorder.Listen(longer);
        longer.SeekToPercentage(1.0f);
        EXPECT_EQ(c.total, longer.GetCurrentTime());
        EXPECT_EQ(kCompleteForward, recorder.Take());
    }
}

namespace
{
// Every kind of timeline, 100 ms long: a key-framed timeline, and a serial and
// a parallel group of two 50 ms timelines (one after the other, or the second
// from 50 ms).
struct Kind
{
    // Builds the kind by name; a name other than "timeline" or "serial" gives the parallel group.
    explicit Kind(const std::string& name) : kind(name)
    {
        if (kind == "timeline")
        {
            top.reset(new CVUTimeline(store, 1000, 100));
            return;
        }
        // The children play 1000..1050 and 1050..1100 of the store. The groups receive plain
        // pointers, so ownership stays with this vector.
        children.emplace_back(new CVUTimeline(store, 1000, 50));
        children.emplace_back(new CVUTimeline(store, 1050, 50));
        if (kind == "serial")
        {
            CVUSerialTimelineGroup* group = new CVUSerialTimelineGroup();
            group->AddTimeline(children[0].get());
            group->AddTimeline(children[1].get());
            top.reset(group);
        }
        else
        {
            CVUParallelTimelineGroup* group = new CVUParallelTimelineGroup();
            group->AddTimeline(children[0].get());
            group->AddTimelineWithOffset(children[1].get(), 50);
            // Called once both children and their offsets are in, before the group is played.
            group->Finalize();
            top.reset(group);
        }
    }
    // Valid only for the two group kinds: the cast is unchecked, and for "timeline" the top object
    // is not a group.
    CVUTimelineGroup* Group() const { return static_cast<CVUTimelineGroup*>(top.get()); }

    std::string kind;
    // Initialized before the constructor's body runs, which already hands it to the timelines.
    CVUSharedPtr<CVUTimelineBackingStore> store = OpacityStore();
    // Declared first: destroyed after the group.
    std::vector<std::unique_ptr<CVUTimeline> > children;
    std::unique_ptr<CVUAbstractTimeline> top;
};

const char* const kKinds[] = {"timeline", "serial", "parallel"};
}  // namespace

// Whatever the status (never started, paused, completed), Finish seeks to the
// end and completes, once.
TEST_F(TimelineState, FinishCompletesEveryKindWhateverItsStatus)
{
    for (const char* name : kKinds)
    {
        for (const std::string before : {"never started", "paused", "completed"})
        {
            Kind k(name);
            SignalRecorder heard;
            heard.Listen(*k.top);
            if (before != "never started")
            {
                k.top->StartForward();
                // 16 ms stops short of the 100 ms length, while 112 ms runs past it and completes.
                // In the second case the Pause that follows finds a stopped timeline and does
                // nothing.
                Frame(before == "paused" ? 16 : 112);
                k.top->Pause();
                heard.Take();
            }
            k.top->Finish();
            EXPECT_EQ(kCompleteForward, heard.Take()) << name << ", " << before;
            EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, k.top->GetStatus()) << name << ", " << before;
            EXPECT_EQ(100u, k.top->GetCurrentTime()) << name << ", " << before;
            Frame(16);
            EXPECT_TRUE(heard.Take().empty()) << name << ", " << before;
        }
    }
}

// A continue at the end of the play direction completes again with the next
// frame, for every kind, and then leaves the clock.
TEST_F(TimelineState, AContinueAtTheEndCompletesAgainWithTheNextFrame)
{
    for (const char* name : kKinds)
    {
        Kind k(name);
        SignalRecorder heard;
        heard.Listen(*k.top);
        k.top->StartForward();
        // Seven frames of 16 ms make 112 ms; six would reach only 96 and leave the timeline
        // playing.
        for (int i = 0; i < 7; ++i)
        {
            Frame(16);
        }
        EXPECT_EQ(Join(kStartForward, kCompleteForward), heard.Take()) << name;
        k.top->ContinueForward();
        // The continue itself reports only that play resumed. Completion waits for a frame,
        // although the position is already at the end.
        EXPECT_EQ(Names({"PlayingForward", "Playing"}), heard.Take()) << name;
        Frame(16);
        EXPECT_EQ(kCompleteForward, heard.Take()) << name;
        EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, k.top->GetStatus()) << name;
        EXPECT_EQ(100u, k.top->GetCurrentTime()) << name;
        Frame(16);
        EXPECT_TRUE(heard.Take().empty()) << name;
    }
}

// A seek onto the end while playing completes there, once: the timeline leaves
// the clock with it.
TEST_F(TimelineState, ASeekOntoTheEndWhilePlayingCompletesOnce)
{
    // Counted before the start, so that an equal count after the seek shows that the timeline has
    // left the clock.
    const size_t listeners = clock->GetListenerCount();
    timeline->StartForward();
    Frame(16);
    recorder.Take();
    timeline->SeekToTime(2000);
    EXPECT_EQ(kCompleteForward, recorder.Take());
    EXPECT_EQ(listeners, clock->GetListenerCount());
    Frame(16);
    EXPECT_TRUE(recorder.Take().empty());
}

// A child removed from a playing group, or left when every child is removed,
// plays on with the clock to its end; an emptied group completes with the next
// frame.
TEST_F(TimelineState, ChildrenRemovedFromAPlayingGroupPlayOnWithTheClock)
{
    for (const char* name : {"serial", "parallel"})
    {
        for (const bool all : {false, true})
        {
            Kind k(name);
            SignalRecorder group;
            SignalRecorder child;
            group.Listen(*k.top);
            child.Listen(*k.children[0]);
            k.top->StartForward();
            // Brings the first child to 16 ms in both groups; the second starts only at 50 ms.
            Frame(16);
            if (all)
            {
                k.Group()->RemoveAllTimelines();
            }
            else
            {
                k.Group()->RemoveTimeline(k.children[0].get());
            }
            EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, k.children[0]->GetStatus()) << name << all;
            Frame(16);
            // Exactly one more frame, 16 + 16: the removed child is neither skipped nor advanced
            // twice.
            EXPECT_EQ(32u, k.children[0]->GetCurrentTime()) << name << all;
            Frame(16);
            // The frames bring the child to 48 and then past its 50 ms, so it completes here, in
            // the fourth frame since the start.
            Frame(16);
            EXPECT_EQ(Join(kStartForward, kCompleteForward), child.Take()) << name << all;
            EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, k.children[0]->GetStatus()) << name << all;
            Frame(16);
            EXPECT_TRUE(child.Take().empty()) << name << all;
            // Only the emptied group is checked for completion. With one child removed, the group
            // still has the second one and is ended by the Abort below.
            if (all)
            {
                EXPECT_EQ(Join(kStartForward, kCompleteForward), group.Take()) << name;
                EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, k.top->GetStatus()) << name;
            }
            k.top->Abort();
        }
    }
}
