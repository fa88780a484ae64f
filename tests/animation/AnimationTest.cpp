/*
 * Drives tweens by hand and compares what their listeners hear with expected lists. UpdateTime
 * moves the framework's clock by a chosen step, a registered tween advances by it, and the
 * listeners record begin, progress and end as text or numbers. The fixture deletes the framework
 * after a test, so neither the clock nor a registration carries over. The last part changes the
 * listener list in the middle of a begin, animate or end report and checks who is heard in that
 * walk and in the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "animation/VuAnimation.h"
#include "framework/VuFramework.h"
#include "support/VuTestFrameworkScope.h"
#include "support/VuTestLogCapture.h"
#include "support/VuTestWalkRows.h"
#include "thread/VuTime.h"

namespace
{
// Writes every callback as text: "begin", "animate 0.25", "end".
class CVUTraceListener : public CVUAnimation::Listener
{
public:
    void OnAnimate(CVUAnimation*, float progress) override
    {
        char text[32];
        // %g drops trailing zeros and keeps six significant digits, so 0.25f gives "animate 0.25"
        // and 1.0f gives "animate 1", the spelling used in the expected lists.
        snprintf(text, sizeof(text), "animate %g", static_cast<double>(progress));
        calls.push_back(text);
    }
    void OnAnimationBegin(CVUAnimation*) override { calls.push_back("begin"); }
    void OnAnimationEnd(CVUAnimation*) override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

class Animation : public testing::Test
{
protected:
    Animation() : clock(CVUFramework::GetInstance()->GetTime()) {}
    ~Animation() override { delete CVUFramework::GetInstance(); }

    // Belongs to the framework, so it dangles once a test deletes the framework itself.
    CVUTime* clock;
};
}  // namespace

// Start itself reports begin and progress 0 before the clock has moved. Four steps of 250 over a
// duration of 1000 then give 0.25, 0.5, 0.75 and 1, and the step that reaches 1 also reports the
// end and unregisters the tween.
TEST_F(Animation, ForwardTweenReportsBeginProgressAndEndOnTheClock)
{
    CVUAnimation animation;
    CVUTraceListener listener;
    animation.AddListener(&listener);
    animation.SetDuration(1000);
    animation.Start();
    EXPECT_EQ(std::vector<std::string>({"begin", "animate 0"}), listener.calls);
    EXPECT_EQ(CVUAnimation::STATUS_RUNNING, animation.GetStatus());
    for (int i = 0; i < 4; ++i)
    {
        clock->UpdateTime(250);
    }
    EXPECT_EQ(std::vector<std::string>({"begin", "animate 0", "animate 0.25", "animate 0.5", "animate 0.75",
                                        "animate 1", "end"}),
              listener.calls);
    EXPECT_EQ(CVUAnimation::STATUS_ENDED, animation.GetStatus());
    EXPECT_FALSE(animation.IsRegistered());
    // Ended: another start does nothing until a reset.
    animation.Start();
    EXPECT_EQ(7u, listener.calls.size());
    animation.Reset();
    animation.Start();
    // The restarted tween is back at progress 0; without the reset the last entry would still be
    // "end".
    EXPECT_EQ("animate 0", listener.calls.back());
}

// A step of 500 over a duration of 100 is cut to the end of the tween. In reverse, progress starts
// at 1 and ends at 0, so the overshoot shows as exactly 0 and not as a negative value.
TEST_F(Animation, OvershootReportsTheEndExactlyAndReverseRunsBackwards)
{
    CVUAnimation animation;
    CVUTraceListener listener;
    animation.AddListener(&listener);
    animation.SetDuration(100);
    animation.SetDirection(CVUAnimation::DIRECTION_REVERSE);
    animation.Start();
    clock->UpdateTime(500);
    EXPECT_EQ(std::vector<std::string>({"begin", "animate 1", "animate 0", "end"}), listener.calls);
}

TEST_F(Animation, ConfigurationRules)
{
    CVUAnimation animation;
    EXPECT_EQ(VU_ANIMATION_TIME_UNDEFINED, animation.GetDuration());
    EXPECT_EQ(&CVUTimeInterpolators::Linear, animation.GetTimeInterpolator());
    // Zero is raised to 1, the smallest duration the tween takes.
    animation.SetDuration(0);
    EXPECT_EQ(1u, animation.GetDuration());
    animation.SetDuration(300);
    animation.Start();
    // Running: the duration stays.
    animation.SetDuration(50);
    EXPECT_EQ(300u, animation.GetDuration());
    animation.Pause();
    EXPECT_EQ(CVUAnimation::STATUS_PAUSED, animation.GetStatus());
    EXPECT_FALSE(animation.IsRegistered());

    CVUTraceListener listener;
    animation.AddListener(&listener);
    animation.AddListener(&listener);
    // The listener was added twice, and one removal takes out one entry. The other stays, which is
    // why the start below is heard exactly once.
    animation.RemoveListener(&listener);
    CVUTestLogCapture capture;
    animation.RemoveListener(nullptr);
    EXPECT_EQ(1, capture.Count("No listener specified."));
    // Paused: a start continues and reports the current progress once per listener entry.
    animation.Start();
    // No "begin" here: continuing from a pause is not a new beginning, and no time has passed, so
    // progress is still 0.
    EXPECT_EQ(std::vector<std::string>({"animate 0"}), listener.calls);
}

// Three cycles of 100 make 300 in all. The steps reach 150, 250 and 350: halfway through the
// second cycle, halfway through the third, then past the end. The change from one cycle to the
// next brings no begin or end report of its own.
TEST_F(Animation, RepeatedTweenEndsAfterEveryCycle)
{
    CVUAnimation animation;
    CVUTraceListener listener;
    animation.AddListener(&listener);
    animation.SetDuration(100);
    animation.SetRepeatCount(3);
    animation.Start();
    clock->UpdateTime(150);
    clock->UpdateTime(100);
    clock->UpdateTime(100);
    EXPECT_EQ(std::vector<std::string>({"begin", "animate 0", "animate 0.5", "animate 0.5", "animate 1", "end"}),
              listener.calls);
}

namespace
{
// Records only the progress values reported.
class CVUProgressListener : public CVUAnimation::Listener
{
public:
    void OnAnimate(CVUAnimation*, float progress) override { values.push_back(progress); }
    std::vector<float> values;
};

// One row of the progress table: how the tween is set up, the clock steps it gets, and the values
// its listener must hear.
struct ProgressCase
{
    const char* name;
    VU_UINT64 repeatCount;
    CVUAnimation::REPEAT_MODE mode;
    CVUAnimation::DIRECTION direction;
    std::vector<VU_UINT64> deltas;
    std::vector<float> expected;  // the report of Start, then one per delta
};
}  // namespace

TEST_F(Animation, ProgressFollowsRepeatModeAndDirection)
{
    // All rows use a duration of 100. In "ping-pong x2" the steps reach 50, 150, 175 and 275: the
    // second cycle runs backwards, so 150 reads 0.5, 175 reads 0.25 and the end reads 0. With
    // three cycles the last one runs forwards again and ends at 1; there 120 lies 20 into the
    // backward cycle and reads 0.8. A reverse direction mirrors these values.
    const ProgressCase cases[] = {
        {"restart x3", 3, CVUAnimation::REPEAT_MODE_RESTART, CVUAnimation::DIRECTION_FORWARD, {150, 100, 100},
         {0.0f, 0.5f, 0.5f, 1.0f}},
        {"ping-pong x2", 2, CVUAnimation::REPEAT_MODE_REVERSE, CVUAnimation::DIRECTION_FORWARD, {50, 100, 25, 100},
         {0.0f, 0.5f, 0.5f, 0.25f, 0.0f}},
        {"ping-pong x3 ends at 1", 3, CVUAnimation::REPEAT_MODE_REVERSE, CVUAnimation::DIRECTION_FORWARD, {120, 500},
         {0.0f, 0.8f, 1.0f}},
        {"reverse x1", 1, CVUAnimation::REPEAT_MODE_RESTART, CVUAnimation::DIRECTION_REVERSE, {25, 100},
         {1.0f, 0.75f, 0.0f}},
        {"reverse ping-pong x2", 2, CVUAnimation::REPEAT_MODE_REVERSE, CVUAnimation::DIRECTION_REVERSE, {150, 100},
         {1.0f, 0.5f, 1.0f}},
    };
    for (const ProgressCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CVUAnimation animation;
        CVUProgressListener listener;
        animation.AddListener(&listener);
        animation.SetDuration(100);
        animation.SetRepeatCount(c.repeatCount);
        animation.SetRepeatMode(c.mode);
        animation.SetDirection(c.direction);
        animation.Start();
        for (VU_UINT64 delta : c.deltas)
        {
            clock->UpdateTime(delta);
        }
        // Comparing whole vectors also checks the number of reports: one from Start and one for
        // each step.
        EXPECT_EQ(c.expected, listener.values);
        EXPECT_EQ(CVUAnimation::STATUS_ENDED, animation.GetStatus());
    }
}

TEST_F(Animation, WithoutDurationTheTweenNeverEndsUntilTerminated)
{
    CVUAnimation animation;
    CVUTraceListener listener;
    animation.AddListener(&listener);
    // With no duration the raw progress stays 0, which Invert turns into 1. The reported value
    // therefore shows that the interpolator is applied even then.
    animation.SetTimeInterpolator(&CVUTimeInterpolators::Invert);
    animation.Start();
    clock->UpdateTime(10000);
    clock->UpdateTime(10000);
    // Invert(0) every frame, no end.
    EXPECT_EQ(std::vector<std::string>({"begin", "animate 1", "animate 1", "animate 1"}), listener.calls);
    EXPECT_TRUE(animation.IsRegistered());
    animation.Terminate();
    EXPECT_EQ(CVUAnimation::STATUS_ENDED, animation.GetStatus());
    clock->UpdateTime(16);
    // Still four calls: terminating a tween that has no duration reports neither a final progress
    // nor an end.
    EXPECT_EQ(4u, listener.calls.size());
    EXPECT_FALSE(animation.IsRegistered());
}

// With a duration set, Terminate does report the final progress 1 and the end, even though the
// tween was paused and unregistered. The 0.25 appears twice, once from the clock step and once
// more before the jump to 1.
TEST_F(Animation, TerminateJumpsToTheEndAlsoFromPause)
{
    CVUAnimation animation;
    CVUTraceListener listener;
    animation.AddListener(&listener);
    animation.SetDuration(1000);
    animation.Start();
    clock->UpdateTime(250);
    animation.Pause();
    animation.Terminate();
    EXPECT_EQ(std::vector<std::string>({"begin", "animate 0", "animate 0.25", "animate 0.25", "animate 1", "end"}),
              listener.calls);
    EXPECT_EQ(CVUAnimation::STATUS_ENDED, animation.GetStatus());
    EXPECT_FALSE(animation.IsRegistered());
}

// A tween given a start time is not registered with the clock; its owner feeds it through
// OnFrameTimeUpdated. The first 40 stay short of the start at 50, so nothing is reported. The next
// 35 bring the total to 75, which is 25 into a duration of 100, hence begin and 0.25 in the same
// call.
TEST_F(Animation, StartTimeDelaysTheBeginOnOwnerDrivenUpdates)
{
    CVUAnimation animation;
    CVUTraceListener listener;
    animation.AddListener(&listener);
    animation.SetDuration(100);
    animation.SetStartTime(50);
    EXPECT_EQ(50u, animation.GetStartTime());
    EXPECT_FALSE(animation.IsRegistered());
    EXPECT_TRUE(animation.OnFrameTimeUpdated(40));
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(animation.OnFrameTimeUpdated(35));
    EXPECT_EQ(std::vector<std::string>({"begin", "animate 0.25"}), listener.calls);
    // Only while the start time is undefined.
    animation.SetStartTime(0);
    EXPECT_EQ(50u, animation.GetStartTime());

    // A start time equal to the elapsed time begins at once.
    CVUAnimation immediate;
    CVUTraceListener immediateListener;
    immediate.AddListener(&immediateListener);
    immediate.SetDuration(100);
    immediate.SetStartTime(0);
    // These reports come from SetStartTime itself, since no update is made on this tween.
    EXPECT_EQ(std::vector<std::string>({"begin", "animate 0"}), immediateListener.calls);
}

TEST_F(Animation, ScaleDurationKeepsTheRelativePosition)
{
    CVUAnimation animation;
    CVUProgressListener listener;
    animation.AddListener(&listener);
    // Zero is ignored here, whereas SetDuration raises it to 1.
    animation.ScaleDuration(0);
    EXPECT_EQ(VU_ANIMATION_TIME_UNDEFINED, animation.GetDuration());
    animation.ScaleDuration(1000);  // idle: just set
    EXPECT_EQ(1000u, animation.GetDuration());
    animation.Start();
    clock->UpdateTime(250);
    // Neither zero nor the undefined value changes a running tween.
    animation.ScaleDuration(0);
    animation.ScaleDuration(VU_ANIMATION_TIME_UNDEFINED);
    EXPECT_EQ(1000u, animation.GetDuration());
    animation.ScaleDuration(2000);
    EXPECT_EQ(2000u, animation.GetDuration());
    // The elapsed time is scaled along with the duration: 250 of 1000 becomes 500 of 2000, so
    // progress stays at 0.25.
    EXPECT_EQ(500u, animation.GetElapsedTime());
    // A step of zero makes the tween report again without moving it on.
    clock->UpdateTime(0);
    EXPECT_FLOAT_EQ(0.25f, listener.values.back());

    CVUAnimation forever;
    forever.SetDuration(100);
    forever.SetRepeatCount(VU_ANIMATION_REPEATCOUNT_INFINITE);
    forever.ScaleDuration(300);
    // A tween that repeats without end refuses the scaling and keeps its duration.
    EXPECT_EQ(100u, forever.GetDuration());
}

TEST_F(Animation, ChangeDirectionMirrorsInsideTheCurrentCycle)
{
    // First cycle: continues from the same point the other way.
    CVUAnimation first;
    CVUProgressListener firstListener;
    first.AddListener(&firstListener);
    first.SetDuration(100);
    first.Start();
    clock->UpdateTime(30);
    first.ChangeDirection();
    EXPECT_EQ(CVUAnimation::DIRECTION_REVERSE, first.GetDirection());
    // The elapsed time is mirrored within the cycle: 30 becomes 100 - 30 = 70. Read in reverse, 70
    // is still progress 0.3, so nothing jumps; ten more make 80, which reads 0.2.
    EXPECT_EQ(70u, first.GetElapsedTime());
    clock->UpdateTime(10);
    EXPECT_FLOAT_EQ(0.2f, firstListener.values.back());

    // Second cycle of a repeating tween: no unsigned wrap, cycle count kept.
    CVUAnimation later;
    CVUProgressListener laterListener;
    later.AddListener(&laterListener);
    later.SetDuration(100);
    later.SetRepeatCount(3);
    later.Start();
    clock->UpdateTime(130);
    EXPECT_FLOAT_EQ(0.3f, laterListener.values.back());
    later.ChangeDirection();
    // At 130 the tween is 30 into its second cycle. Only that part is mirrored, to 70, and the
    // finished cycle of 100 is kept, giving 170. Mirroring the whole time as 100 - 130 would wrap
    // around in unsigned arithmetic.
    EXPECT_EQ(170u, later.GetElapsedTime());
    clock->UpdateTime(0);
    EXPECT_FLOAT_EQ(0.3f, laterListener.values.back());
    clock->UpdateTime(10);
    EXPECT_FLOAT_EQ(0.2f, laterListener.values.back());
    EXPECT_EQ(CVUAnimation::STATUS_RUNNING, later.GetStatus());
}

namespace
{
// Restarts its tween from the end callback.
class CVURestartListener : public CVUAnimation::Listener
{
public:
    void OnAnimationEnd(CVUAnimation* animation) override
    {
        // Limits the restarts to one; the second end finds the counter at 0 and lets the tween
        // stay ended.
        if (restarts-- > 0)
        {
            // Reset has to come first, because Start does nothing on an ended tween.
            animation->Reset();
            animation->Start();
        }
    }
    int restarts = 1;
};

// Removes itself from its tween while being told of progress.
class CVUSelfRemovingListener : public CVUAnimation::Listener
{
public:
    void OnAnimate(CVUAnimation* animation, float) override
    {
        ++calls;
        animation->RemoveListener(this);
    }
    int calls = 0;
};
}  // namespace

// The restart happens inside the tween's own end report, so the code that finishes the tween must
// not go on to mark it ended or unregister it. The second step of 100 completes the restarted run,
// and with no restart left the tween ends for good.
TEST_F(Animation, ListenerRestartingFromTheEndKeepsTheTweenRegistered)
{
    CVUAnimation animation;
    CVURestartListener restart;
    CVUTraceListener trace;
    animation.AddListener(&restart);
    animation.AddListener(&trace);
    animation.SetDuration(100);
    animation.Start();
    clock->UpdateTime(100);
    EXPECT_EQ(CVUAnimation::STATUS_RUNNING, animation.GetStatus());
    EXPECT_TRUE(animation.IsRegistered());
    clock->UpdateTime(100);
    EXPECT_EQ(CVUAnimation::STATUS_ENDED, animation.GetStatus());
    EXPECT_FALSE(animation.IsRegistered());
}

TEST_F(Animation, ListenerRemovingItselfInsideTheWalkIsSafe)
{
    CVUAnimation animation;
    CVUSelfRemovingListener first;
    CVUSelfRemovingListener second;
    animation.AddListener(&first);
    animation.AddListener(&second);
    animation.SetDuration(100);
    // Start already reports progress 0, so the first listener removes itself here. The two steps
    // that follow offer the second listener further walks, should the shift in the list have
    // passed it over in this one.
    animation.Start();
    clock->UpdateTime(10);
    clock->UpdateTime(10);
    // The walk's bound shrinks with the list: nothing read past its end.
    EXPECT_EQ(1, first.calls);
    EXPECT_GE(second.calls, 1);
}

// The links are stored in the tweens themselves, so a tween can be in one list at a time.
// Insertion is at the head: adding a, b, c gives the order c, b, a. The removals then cover a
// middle entry, the head, and the last one left.
TEST_F(Animation, IntrusiveListLinksAndUnlinks)
{
    CVUAnimation a;
    CVUAnimation b;
    CVUAnimation c;
    CVUAnimation* head = nullptr;
    a.InsertInList(&head);
    b.InsertInList(&head);
    c.InsertInList(&head);
    EXPECT_EQ(&c, head);
    EXPECT_EQ(&b, c.GetNext());
    EXPECT_EQ(&c, b.GetPrevious());
    // Already in a list: nothing.
    CVUAnimation* other = nullptr;
    b.InsertInList(&other);
    EXPECT_EQ(nullptr, other);
    // Removing through another head: nothing.
    b.RemoveFromList(&other);
    EXPECT_EQ(&b, c.GetNext());
    b.RemoveFromList(&head);
    EXPECT_EQ(&a, c.GetNext());
    EXPECT_EQ(&c, a.GetPrevious());
    c.RemoveFromList(&head);
    EXPECT_EQ(&a, head);
    a.RemoveFromList(&head);
    EXPECT_EQ(nullptr, head);
    EXPECT_EQ(nullptr, a.GetNext());
    EXPECT_EQ(nullptr, a.GetPrevious());

    int data = 7;
    a.SetUserData(&data);
    EXPECT_EQ(&data, a.GetUserData());
}

// The tween is still registered when its framework is deleted, so its destructor runs with no
// framework there. It must cope with that without bringing up a new instance.
TEST_F(Animation, DestroyedAfterTheFrameworkCreatesNoNewOne)
{
    CVUAnimation* animation = new CVUAnimation();
    animation->SetDuration(100);
    animation->Start();
    EXPECT_TRUE(animation->IsRegistered());
    delete CVUFramework::GetInstance();
    delete animation;
    EXPECT_EQ(nullptr, CVUFramework::PeekInstance());
}

namespace
{
// Serves both as the template argument that picks the report under test and as the tag a member
// passes on when it hears one.
enum Report { BEGIN, ANIMATE, END };

// The tween's walks over its listeners, one for each report: a listener added
// twice hears each report twice, so the rows' members are each added once.
template <Report report>
class AnimationListeners : public VuTestWalk
{
public:
    AnimationListeners()
    {
        for (int i = 0; i < 4; ++i)
            members[i] = Member(this, i);
        // A long tween for the frame's reports, a short one for the end.
        animation.SetDuration(report == ANIMATE ? 1000000 : 10);
        // Started before any listener is registered, so the reports that Start makes go unheard
        // and a walk is exactly one clock step. At 10 a step, a duration of 1000000 does not run
        // out during a test.
        if (report == ANIMATE)
            animation.Start();
    }
    void Register(int m) override { animation.AddListener(&members[m]); }
    void Unregister(int m) override { animation.RemoveListener(&members[m]); }
    void Walk() override
    {
        if (report == ANIMATE)
        {
            framework->GetTime()->UpdateTime(10);
            return;
        }
        // A reset and a start give a fresh begin report, whatever state the last walk left the
        // tween in. For the end report, a step of 20 then carries the tween past its duration of
        // 10.
        animation.Reset();
        animation.Start();
        if (report == END)
            framework->GetTime()->UpdateTime(20);
    }

private:
    class Member : public CVUAnimation::Listener
    {
    public:
        Member() = default;
        Member(VuTestWalk* walk, int member) : walk(walk), member(member) {}
        void OnAnimationBegin(CVUAnimation*) override { Hear(BEGIN); }
        void OnAnimate(CVUAnimation*, float) override { Hear(ANIMATE); }
        void OnAnimationEnd(CVUAnimation*) override { Hear(END); }

    private:
        void Hear(Report heard)
        {
            // One walk can set off other reports too, for example the progress report that Start
            // makes right after begin. Letting only the kind under test through keeps a member
            // from being counted twice.
            if (heard == report)
                walk->Reached(member);
        }
        VuTestWalk* walk = nullptr;
        int member = 0;
    };

    // Declared before the tween, so the framework exists when the tween is built and is destroyed
    // after it.
    CVUTestFrameworkScope framework;
    CVUAnimation animation;
    Member members[4];
};

// The report kind is a template argument, so each table gets a walk class of its own.
VU_TEST_WALK_TABLE(AnimationBeginWalk, AnimationListeners<BEGIN>);
VU_TEST_WALK_TABLE(AnimationAnimateWalk, AnimationListeners<ANIMATE>);
VU_TEST_WALK_TABLE(AnimationEndWalk, AnimationListeners<END>);

// The usual tween has one listener, "b": what its call does to the list shows
// from the next walk on, in each of the three reports.
class AnimationOneListenerWalk : public testing::TestWithParam<VuTestWalkRow>
{
};

// Runs one row for one report kind with member 1, heard as "b", as the sole listener. The first
// walk carries out the row's change while b is being told; the second shows the list that the
// change left behind.
template <Report report>
void RunOneListenerRow(const VuTestWalkRow& row)
{
    SCOPED_TRACE(report == BEGIN ? "begin" : report == ANIMATE ? "animate" : "end");
    AnimationListeners<report> walk;
    walk.Register(1);
    // Set after b is registered, so b's own registration is not part of the change. The captured
    // references hold because walk and row both outlast the two walks.
    walk.change = [&walk, &row] { row.change(walk); };
    walk.Walk();
    EXPECT_EQ(row.heard, walk.heard) << "the walk in which b changes the list";
    // heard collects letters across walks, so it is emptied to see the second one alone.
    walk.heard.clear();
    walk.Walk();
    EXPECT_EQ(row.next, walk.heard) << "the next walk";
}

TEST_P(AnimationOneListenerWalk, ItsChangesShowFromTheNextWalk)
{
    // The runs follow one another, and each builds and destroys its own walk and framework before
    // the next begins.
    RunOneListenerRow<BEGIN>(GetParam());
    RunOneListenerRow<ANIMATE>(GetParam());
    RunOneListenerRow<END>(GetParam());
}

// The third column is what the changing walk hears, the fourth what the next one hears. A listener
// added during a walk waits for the next: "AddsOne" hears "b" first and "bd" afterwards.
INSTANTIATE_TEST_SUITE_P(Rows, AnimationOneListenerWalk,
                         testing::ValuesIn(std::vector<VuTestWalkRow>{
                             {"NoChange", [](VuTestWalk&) {}, "b", "b"},
                             {"RemovesItself", [](VuTestWalk& w) { w.Unregister(1); }, "b", ""},
                             {"AddsOne", [](VuTestWalk& w) { w.Register(3); }, "b", "bd"},
                             {"RemovesItselfAndAddsOne",
                              [](VuTestWalk& w) {
                                  // After the removal d is the sole entry, in the place b has just
                                  // left, and it still must not be heard in the current walk.
                                  w.Unregister(1);
                                  w.Register(3);
                              },
                              "b", "d"},
                             {"RemovesItselfAndComesBack",
                              [](VuTestWalk& w) {
                                  // Coming back counts as a new registration, so b is heard once
                                  // in this walk and not a second time.
                                  w.Unregister(1);
                                  w.Register(1);
                              },
                              "b", "b"},
                         }),
                         VuSlotRowName());
}  // namespace
