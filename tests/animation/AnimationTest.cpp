#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "animation/VuAnimation.h"
#include "framework/VuFramework.h"
#include "support/VuTestLogCapture.h"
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

    CVUTime* clock;
};
}  // namespace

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
    EXPECT_EQ("animate 0", listener.calls.back());
}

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
    animation.RemoveListener(&listener);
    CVUTestLogCapture capture;
    animation.RemoveListener(nullptr);
    EXPECT_EQ(1, capture.Count("No listener specified."));
    // Paused: a start continues and reports the current progress once per listener entry.
    animation.Start();
    EXPECT_EQ(std::vector<std::string>({"animate 0"}), listener.calls);
}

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
