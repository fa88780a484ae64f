// What plays in a loop on the frame clock (a timeline restarted from its own
// completion, one paused and continued, a tween started again from its end, a
// timer restarted by its slot) leaves the clock and joins it again on every
// loop: that must not allocate. A group's child that restarts itself stays
// with the group that moves it, and allocates nothing either. The program
// counts the heap allocations of each thread (support/VuTestCountingNew.h).

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "TimelineGroupSupport.h"
#include "animation/VuAnimation.h"
#include "animation/VuParallelTimelineGroup.h"
#include "animation/VuTimeline.h"
#include "scenetree/VuSceneNode.h"
#include "thread/VuTimer.h"

#include "support/VuTestCountingNew.h"
#include "support/VuTestFrameworkScope.h"

using namespace timeline_test;

namespace
{
// Something that plays in a loop on the clock, counting its loops.
class Looping : public CVUSignalHandler
{
public:
    virtual ~Looping() {}
    // Called before each frame.
    virtual void BeforeFrame() {}
    int loops = 0;
};

// A timeline of 32 ms restarted from its own CompletedEvent.
class TimelineLoop : public Looping
{
public:
    TimelineLoop() : timeline(GroupStore(), 0, 32)
    {
        timeline.SetTrackTargetNode(0, &node);
        timeline.CompletedEvent.Connect(*this, &TimelineLoop::OnCompleted);
        timeline.StartForward();
    }
    void OnCompleted()
    {
        ++loops;
        timeline.StartForward();
    }

    CVUSceneNode node;
    CVUTimeline timeline;
};

// The same timeline as a group's child, beside a long one that keeps the
// group playing.
class GroupChildLoop : public TimelineLoop
{
public:
    GroupChildLoop() : longChild(GroupStore(), 0, 10000)
    {
        timeline.Abort();
        group.AddTimeline(&timeline);
        group.AddTimeline(&longChild);
        group.StartForward();
    }
    ~GroupChildLoop() override { group.RemoveAllTimelines(); }

    CVUTimeline longChild;
    CVUParallelTimelineGroup group;
};

// A long timeline paused and continued before every frame.
class PauseContinueLoop : public Looping
{
public:
    PauseContinueLoop() : timeline(GroupStore(), 0, 10000) { timeline.StartForward(); }
    void BeforeFrame() override
    {
        ++loops;
        timeline.Pause();
        timeline.Continue();
    }

    CVUTimeline timeline;
};

// A tween of 32 ms reset and started again from its end.
class TweenLoop : public Looping, public CVUAnimation::Listener
{
public:
    TweenLoop()
    {
        tween.SetDuration(32);
        tween.AddListener(this);
        tween.Start();
    }
    ~TweenLoop() override { tween.RemoveListener(this); }
    void OnAnimationEnd(CVUAnimation* ended) override
    {
        ++loops;
        ended->Reset();
        ended->Start();
    }

    CVUAnimation tween;
};

// A single-shot timer of 32 ms restarted by its slot.
class TimerLoop : public Looping
{
public:
    TimerLoop()
    {
        timer.TimerExpired.Connect(*this, &TimerLoop::OnExpired, VU_CONNECTION_DIRECT);
        timer.Start(32);
    }
    void OnExpired(int)
    {
        ++loops;
        timer.Start();
    }

    CVUTimer timer;
};

struct LoopRow
{
    const char* name;
    std::function<Looping*()> make;
};

std::ostream& operator<<(std::ostream& out, const LoopRow& row)
{
    return out << row.name;
}

// Frames stepped by hand on the framework's clock; the framework goes with the
// case that made it.
class ClockLoopAllocation : public testing::TestWithParam<LoopRow>
{
protected:
    void Frame(VU_UINT64 ms) { clock->UpdateTime(ms); }

    CVUTestFrameworkScope framework;
    CVUTime* clock = framework->GetTime();
};
}  // namespace

// After a few loops have sized what the clock keeps between frames, 100 more
// loops on hand-stepped 16 ms frames allocate nothing.
TEST_P(ClockLoopAllocation, HundredLoopsAllocateNothing)
{
    const size_t listeners = clock->GetListenerCount();
    std::unique_ptr<Looping> looping(GetParam().make());
    for (int frame = 0; frame < 1000 && looping->loops < 3; ++frame)
    {
        looping->BeforeFrame();
        Frame(16);
    }
    ASSERT_EQ(3, looping->loops);

    const unsigned long long before = VuTestThreadAllocations();
    for (int frame = 0; frame < 1000 && looping->loops < 103; ++frame)
    {
        looping->BeforeFrame();
        Frame(16);
    }
    const unsigned long long allocations = VuTestThreadAllocations() - before;
    EXPECT_EQ(103, looping->loops);
    EXPECT_EQ(0u, allocations);

    looping.reset();
    EXPECT_EQ(listeners, clock->GetListenerCount());
}

INSTANTIATE_TEST_SUITE_P(Rows, ClockLoopAllocation,
                         testing::Values(LoopRow{"TimelineRestartedFromItsCompletion", [] { return new TimelineLoop(); }},
                                         LoopRow{"GroupChildRestartedFromItsCompletion",
                                                 [] { return new GroupChildLoop(); }},
                                         LoopRow{"TimelinePausedAndContinuedEveryFrame",
                                                 [] { return new PauseContinueLoop(); }},
                                         LoopRow{"TweenStartedAgainFromItsEnd", [] { return new TweenLoop(); }},
                                         LoopRow{"TimerRestartedByItsSlot", [] { return new TimerLoop(); }}),
                         [](const testing::TestParamInfo<LoopRow>& info) { return std::string(info.param.name); });
