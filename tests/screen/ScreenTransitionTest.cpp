/*
 * Checks a screen transition by itself, without a manager, frame by frame. The tests play the
 * manager's part: they call Start, then UnblockLoadingAnimation once preloading counts as done, or
 * Stop to turn back. Watcher, indicator and fake screens write to the fixture's log, and the
 * expectations compare frame numbers in it, most closely where one step has to wait for another.
 */
#include "ScreenTestSupport.h"
#include "screen/VuActivityIndicatorViewController.h"

using namespace screen_test;

namespace
{
// Records the transition's four signals.
struct TransitionWatcher : public CVUSignalHandler
{
    // Must be built before Start is called, because a transition without a from screen raises its
    // first signal inside that call.
    TransitionWatcher(EventLog* log, CVUScreenTransition& t) : log(log)
    {
        t.UnloadAnimationComplete.Connect(*this, &TransitionWatcher::OnUnloaded);
        t.LoadAnimationStarted.Connect(*this, &TransitionWatcher::OnLoadStarted);
        t.LoadAnimationComplete.Connect(*this, &TransitionWatcher::OnLoaded);
        t.ScreenTransitionStopped.Connect(*this, &TransitionWatcher::OnStopped);
    }
    void OnUnloaded() { log->Add("UnloadAnimationComplete"); }
    void OnLoadStarted() { log->Add("LoadAnimationStarted"); }
    void OnLoaded() { log->Add("LoadAnimationComplete"); }
    void OnStopped() { log->Add("ScreenTransitionStopped"); }
    EventLog* log;
};

// An indicator whose view has no animations: shown at once, hidden the
// frame after End, and its minimum time on the controller's timer.
class TestIndicator : public CVUActivityIndicatorViewController
{
public:
    TestIndicator(EventLog* log, CVUSceneManager* manager) : CVUActivityIndicatorViewController(manager), log(log) {}
    CVUSceneView* BuildView() override { return new CVUScreenView(); }
    void ShowIndicator(VU_UINT16 minimumTime) override
    {
        // The minimum time is part of the entry, so a test can find "ShowIndicator 500" and check
        // the value passed along with it.
        log->Add("ShowIndicator " + std::to_string(minimumTime));
        CVUActivityIndicatorViewController::ShowIndicator(minimumTime);
    }
    void End() override
    {
        // Logged only while the view is loaded, so ending an indicator that was never shown leaves
        // no entry. The check comes before the base call, which hides the indicator.
        if (IsViewLoaded()) log->Add("HideIndicator");
        CVUActivityIndicatorViewController::End();
    }
    EventLog* log;
};

class ScreenTransitionTest : public ScreenTest
{
protected:
    // Brings a screen on display without a manager.
    FakeScreen* OnDisplay(const std::string& name, VU_UINT64 inMs = 0, VU_UINT64 outMs = 0)
    {
        FakeScreen* screen = Screen(name, inMs, outMs);
        screen->Init();
        screen->StartLoadAnimations();
        // Two frames let the load finish. The restart then drops those events, so that a test
        // counts its frames from the moment its screen is on display.
        Frames(2);
        log.Restart();
        return screen;
    }
};
}  // namespace

TEST_F(ScreenTransitionTest, WithoutAFromScreenTheUnloadCompletesInsideStart)
{
    CVUScreenTransition transition(nullptr, 0);
    TransitionWatcher watcher(&log, transition);
    FakeScreen* to = Screen("B");
    to->Init();
    // Drops what Init logged, so that the next comparison sees only what Start causes.
    log.Take();
    transition.Start(nullptr, to);
    EXPECT_EQ((std::vector<std::string>{"0 UnloadAnimationComplete"}), log.Take());
    EXPECT_TRUE(transition.GetDisablesInput());
    // The load waits for this call and then starts within it, still in frame 0. Its completion
    // takes two more frames, and input stays disabled until then.
    transition.UnblockLoadingAnimation();
    EXPECT_EQ((std::vector<std::string>{"0 LoadAnimationStarted", "0 Stage B"}), log.Take());
    Frames(2);
    EXPECT_EQ((std::vector<std::string>{"2 LoadAnimationComplete"}), log.Take());
    EXPECT_FALSE(transition.GetDisablesInput());
}

TEST_F(ScreenTransitionTest, WithoutAToScreenItStartsLoadingAndCompletesInTheSameCall)
{
    CVUScreenTransition transition(nullptr, 0);
    TransitionWatcher watcher(&log, transition);
    FakeScreen* from = OnDisplay("A");
    transition.Start(from, nullptr);
    // Called before A has finished unloading, so the transition has to remember it. In the next
    // frame the unload completes and, with no screen to load, the rest follows at once.
    transition.UnblockLoadingAnimation();
    Frame();
    EXPECT_EQ((std::vector<std::string>{"1 Unstage A", "1 UnloadAnimationComplete", "1 LoadAnimationStarted",
                                        "1 LoadAnimationComplete"}),
              log.Take());
    EXPECT_FALSE(transition.GetDisablesInput());
}

TEST_F(ScreenTransitionTest, StopBeforeTheOutAnimationEndedBringsTheFromScreenBackAfterIt)
{
    CVUScreenTransition transition(nullptr, 0);
    TransitionWatcher watcher(&log, transition);
    FakeScreen* from = OnDisplay("A", 0, 200);
    FakeScreen* to = Screen("B");
    to->Init();
    log.Take();
    transition.Start(from, to);
    // Stop does not cut the running animation short. A's 200 ms take 4 frames, so nothing may be
    // logged after the first two.
    transition.Stop();
    Frames(2);
    EXPECT_TRUE(log.Take().empty());  // the out animation still plays
    Frames(10);
    std::vector<std::string> events = log.Take();
    const int outEnded = FrameOf(events, "OutEnded A");
    ASSERT_GT(outEnded, 0);
    // The end of the animation is acted on one frame later, and A is taken off and put back within
    // that same frame. The stop is reported two frames after that.
    EXPECT_EQ(outEnded + 1, FrameOf(events, "Unstage A"));
    EXPECT_EQ(outEnded + 1, FrameOf(events, "Stage A"));
    EXPECT_EQ(outEnded + 3, FrameOf(events, "ScreenTransitionStopped"));
    // -1 means that the event never occurred: B may not begin to load after the stop.
    EXPECT_EQ(-1, FrameOf(events, "LoadAnimationStarted"));
    EXPECT_EQ(-1, FrameOf(events, "Stage B"));
    EXPECT_TRUE(from->IsViewLoaded());
    EXPECT_FALSE(transition.GetDisablesInput());
}

TEST_F(ScreenTransitionTest, NoIndicatorIsShownWithoutOneOrWhenTheToScreenRefusesIt)
{
    struct Case
    {
        bool withIndicator;
        bool toAcceptsIndicator;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases)
    {
        TestIndicator indicator(&log, &sceneManager);
        CVUScreenTransition transition(c.withIndicator ? &indicator : nullptr, 100);
        FakeScreen* from = OnDisplay("A");
        FakeScreen* to = Screen("B");
        to->SetInboundActivityIndicatorEnabled(c.toAcceptsIndicator);
        to->Init();
        transition.Start(from, to);
        // 1000 ms, ten times the indicator's minimum time, so an indicator that was allowed would
        // have had ample time to appear.
        Frames(20);  // preloading takes long
        transition.UnblockLoadingAnimation();
        Frames(3);
        std::vector<std::string> events = log.Take();
        EXPECT_EQ(-1, FrameOf(events, "ShowIndicator 100")) << c.withIndicator;
        // B is staged in the very call that unblocks it, after frame 20 and before frame 21, so no
        // hidden wait for an indicator was added.
        EXPECT_EQ(20, FrameOf(events, "Stage B")) << c.withIndicator;
    }
}

TEST_F(ScreenTransitionTest, AShownIndicatorHoldsTheInAnimationForItsMinimumTimeAndItsHiding)
{
    TestIndicator indicator(&log, &sceneManager);
    CVUScreenTransition transition(&indicator, 500);
    TransitionWatcher watcher(&log, transition);
    FakeScreen* from = OnDisplay("A");
    FakeScreen* to = Screen("B");
    to->Init();
    log.Take();
    transition.Start(from, to);
    EXPECT_TRUE(transition.GetDisablesInput());
    Frame();  // A's out animation ends: the indicator is shown
    transition.UnblockLoadingAnimation();  // preloading done early
    Frames(20);
    std::vector<std::string> events = log.Take();
    const int shown = FrameOf(events, "ShowIndicator 500");
    EXPECT_EQ(1, shown);
    const int hidden = FrameOf(events, "HideIndicator");
    ASSERT_GT(hidden, 0);
    // At 50 ms a frame this asks for at least 10 frames: shown in frame 1, the indicator may not
    // be hidden before frame 11, although preloading was done long before.
    EXPECT_GE((hidden - shown) * static_cast<int>(kFrameMs), 500);  // held for the minimum time
    EXPECT_EQ(hidden + 1, FrameOf(events, "LoadAnimationStarted"));  // after the hiding ended
    EXPECT_EQ(hidden + 1, FrameOf(events, "Stage B"));
    EXPECT_EQ(hidden + 3, FrameOf(events, "LoadAnimationComplete"));
    EXPECT_FALSE(transition.GetDisablesInput());
    // The indicator's view has to be unloaded again by the end, not just hidden.
    EXPECT_FALSE(indicator.IsViewLoaded());
}
