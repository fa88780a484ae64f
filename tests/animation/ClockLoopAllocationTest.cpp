// What plays in a loop on the frame clock (a timeline restarted from its own
// completion, one paused and continued, a tween started again from its end, a
// timer restarted by its slot) leaves the clock and joins it again on every
// loop: that must not allocate. A group's child that restarts itself stays
// with the group that moves it, and allocates nothing either. Nor does a
// timeline's frame, whatever kind of value its track plays. The program counts
// the heap allocations of each thread (support/VuTestCountingNew.h).

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "TimelineGroupSupport.h"
#include "animation/VuAnimation.h"
#include "animation/VuParallelTimelineGroup.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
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

namespace
{
typedef CVUTimelineTrack T;

// Takes the custom values a timeline hands it, as a node kind does.
class CustomValueNode : public CVUSceneNode
{
public:
    void SetCustomTimelineValue(unsigned int, const CVUVariant& value) override
    {
        ++calls;
        last = value;
    }
    int calls = 0;
    CVUVariant last;
};

// One track of a kind of value: keys at 100 and 900 ms of a timeline of
// 1000 ms, so that its frames copy the first key, blend the two and copy the
// last; a target, when valid, rebases what it plays.
struct KindRow
{
    const char* name;
    T::ATTRIBUTE_TYPE attribute;
    CVUVariant first;
    CVUVariant last;
    CVUVariant target;
};

std::ostream& operator<<(std::ostream& out, const KindRow& row)
{
    return out << row.name;
}

const VU_FLOAT kArray[] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
const VU_INT32 kIntArray[] = {1, 2, 3, 4, 5, 6};
const CVUString kLongText("a text longer than a string's own small buffer");

class TimelineFrameAllocation : public testing::TestWithParam<KindRow>
{
protected:
    CVUTestFrameworkScope framework;
    CVUTime* clock = framework->GetTime();
};
}  // namespace

// After a few frames have sized what a timeline keeps, 55 more frames over the
// copy of a key, the blend of two and the copy of the last allocate nothing,
// whatever the kind of the value played.
TEST_P(TimelineFrameAllocation, FramesAllocateNothing)
{
    const KindRow& row = GetParam();
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    CVUTimelineTrack* track = store->AddTrack(0, row.attribute, CVUString("layer"));
    ASSERT_NE(nullptr, track);
    const bool hold = row.first.GetType() == CVUVariant::TYPE_STRING ||
                      row.first.GetType() == CVUVariant::TYPE_FLOAT_ARRAY ||
                      row.first.GetType() == CVUVariant::TYPE_INT_ARRAY;
    const CVUVariant* values[] = {&row.first, &row.last};
    const VU_UINT64 durations[] = {100, 800};
    for (int k = 0; k < 2; ++k)
    {
        CVUTimelineKeyTime::KEYTIME_SETUP setup;
        setup.interpolationType =
            hold ? CVUTimelineKeyTime::INTERPOLATION_HOLD : CVUTimelineKeyTime::INTERPOLATION_LINEAR;
        setup.duration = durations[k];
        setup.value = *values[k];
        track->AddKeytime(&setup);
    }
    store->Finalize();

    CustomValueNode node;
    std::unique_ptr<CVUTimeline> timeline(store->CreateTimeline(0, 1000));
    timeline->SetTrackTargetNode(0, &node);
    if (row.target.IsValid())
    {
        timeline->SetTrackTarget(0, row.target);
    }
    timeline->StartForward();
    for (int frame = 0; frame < 5; ++frame)
    {
        clock->UpdateTime(16);
    }

    const unsigned long long before = VuTestThreadAllocations();
    for (int frame = 0; frame < 55; ++frame)
    {
        clock->UpdateTime(16);
    }
    const unsigned long long allocations = VuTestThreadAllocations() - before;
    EXPECT_EQ(0u, allocations);
    EXPECT_EQ(960u, timeline->GetCurrentTime());
    if (row.attribute == T::ATTRIBUTE_CUSTOM)
    {
        // The start's frame and 60 of the clock.
        EXPECT_EQ(61, node.calls);
        EXPECT_EQ(row.target.IsValid() ? row.target : row.last, node.last);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TimelineFrameAllocation,
    testing::Values(
        KindRow{"Position", T::ATTRIBUTE_POSITION, CVUVariant(0.0f, 0.0f, 0.0f), CVUVariant(100.0f, 50.0f, 1.0f), {}},
        KindRow{"PositionToTarget", T::ATTRIBUTE_POSITION, CVUVariant(0.0f, 0.0f, 0.0f),
                CVUVariant(100.0f, 50.0f, 1.0f), CVUVariant(10.0f, 20.0f, 30.0f)},
        KindRow{"Scale", T::ATTRIBUTE_SCALE, CVUVariant(1.0f, 1.0f, 1.0f), CVUVariant(2.0f, 3.0f, 4.0f), {}},
        KindRow{"ScaleToTarget", T::ATTRIBUTE_SCALE, CVUVariant(1.0f, 1.0f, 1.0f), CVUVariant(2.0f, 3.0f, 4.0f),
                CVUVariant(4.0f, 4.0f, 4.0f)},
        KindRow{"AnchorPoint", T::ATTRIBUTE_ANCHOR_POINT, CVUVariant(0.0f, 0.0f, 0.0f), CVUVariant(0.5f, 0.5f, 0.0f),
                {}},
        KindRow{"Orientation", T::ATTRIBUTE_ORIENTATION, CVUVariant(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)),
                CVUVariant(glm::quat(0.0f, 0.0f, 1.0f, 0.0f)), {}},
        KindRow{"RotationX", T::ATTRIBUTE_ROTATION_X, CVUVariant(0.0f), CVUVariant(90.0f), {}},
        KindRow{"PositionX", T::ATTRIBUTE_SEP_POSITION_X, CVUVariant(0.0f), CVUVariant(90.0f), {}},
        KindRow{"Opacity", T::ATTRIBUTE_OPACITY, CVUVariant(0.0f), CVUVariant(1.0f), {}},
        KindRow{"OpacityToTarget", T::ATTRIBUTE_OPACITY, CVUVariant(0.0f), CVUVariant(1.0f), CVUVariant(0.5f)},
        KindRow{"Visibility", T::ATTRIBUTE_IS_VISIBLE, CVUVariant(0), CVUVariant(1), {}},
        KindRow{"CustomFloat", T::ATTRIBUTE_CUSTOM, CVUVariant(0.0f), CVUVariant(1.0f), {}},
        KindRow{"CustomInt", T::ATTRIBUTE_CUSTOM, CVUVariant(0), CVUVariant(100), {}},
        KindRow{"CustomVector", T::ATTRIBUTE_CUSTOM, CVUVariant(0.0f, 0.0f, 0.0f), CVUVariant(1.0f, 2.0f, 3.0f), {}},
        KindRow{"CustomVectorToTarget", T::ATTRIBUTE_CUSTOM, CVUVariant(0.0f, 0.0f, 0.0f),
                CVUVariant(1.0f, 2.0f, 3.0f), CVUVariant(3.0f, 2.0f, 1.0f)},
        KindRow{"CustomQuaternion", T::ATTRIBUTE_CUSTOM, CVUVariant(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)),
                CVUVariant(glm::quat(0.0f, 1.0f, 0.0f, 0.0f)), {}},
        KindRow{"CustomFloatArray", T::ATTRIBUTE_CUSTOM, CVUVariant(kArray, 6), CVUVariant(kArray, 3), {}},
        KindRow{"CustomIntArray", T::ATTRIBUTE_CUSTOM, CVUVariant(kIntArray, 6), CVUVariant(kIntArray, 3), {}},
        KindRow{"CustomString", T::ATTRIBUTE_CUSTOM, CVUVariant(kLongText), CVUVariant(CVUString("short")), {}}),
    [](const testing::TestParamInfo<KindRow>& info) { return std::string(info.param.name); });
