/*
 * Drives fake screens through initialising, animating in and out and unloading, and checks which
 * events come and in which frame. Signals end in slots that write to the fixture's log, whose
 * entries start with the frame number, so "1 LoadAnimationComplete" means one frame after the test
 * began. Taking the log also empties it, so a comparison covers just what happened since the last
 * take. Time moves when a test runs frames; what is logged without one happened inside the call
 * itself. Some tests leave the screen out and play a bare timeline through the helper.
 */
#include "ScreenTestSupport.h"
#include "support/VuTestLogCapture.h"

using namespace screen_test;

namespace
{
// Records the screen signals of one screen.
struct SignalWatcher : public CVUSignalHandler
{
    explicit SignalWatcher(EventLog* log) : log(log) {}
    void OnLoadAnimationComplete(CVUAbstractScreenViewController*) { log->Add("LoadAnimationComplete"); }
    void OnUnloadAnimationComplete(CVUAbstractScreenViewController*) { log->Add("UnloadAnimationComplete"); }
    void OnUnloadComplete(CVUAbstractScreenViewController*) { log->Add("UnloadComplete"); }
    // A slot of its own for the queued connection, so that the log tells the two deliveries of one
    // signal apart.
    void OnUnloadCompleteQueued(CVUAbstractScreenViewController*) { log->Add("UnloadComplete queued"); }
    void OnEnded() { log->Add("AnimationEnded"); }
    // UnloadComplete is left out: the test that needs it connects it with explicit connection
    // types.
    void Watch(FakeScreen* screen)
    {
        screen->LoadAnimationComplete.Connect(*this, &SignalWatcher::OnLoadAnimationComplete);
        screen->UnloadAnimationComplete.Connect(*this, &SignalWatcher::OnUnloadAnimationComplete);
    }
    // Not owned; the log has to outlive the watcher.
    EventLog* log;
};

typedef ScreenTest ViewController;

// A helper playing a timeline of the given length, its AnimationEnded recorded.
struct PlayedTimeline
{
    PlayedTimeline(EventLog* log, VU_UINT64 lengthMs, CVUViewController::ANIMATION_DIRECTION direction)
        : timeline(MakeTimeline(lengthMs)), watcher(log)
    {
        // Connected before the animation is set, so that no end can go unrecorded.
        helper.AnimationEnded.Connect(watcher, &SignalWatcher::OnEnded);
        helper.SetAnimation(timeline.get(), direction);
    }
    // Lets go of the timeline while all three members still live; after this body they are
    // destroyed in reverse order, the watcher first.
    ~PlayedTimeline() { helper.SetAnimation(nullptr, CVUViewController::TimelineHelper::ANIMATION_DIRECTION_FORWARD); }

    // Declared before the helper, which is handed the raw pointer, and so destroyed after it.
    std::unique_ptr<CVUTimeline> timeline;
    CVUViewController::TimelineHelper helper;
    SignalWatcher watcher;
};
}  // namespace

TEST_F(ViewController, BeginOnAScreenNeverInitialisedInitialisesOnceThenPlaysIn)
{
    FakeScreen* screen = Screen("A", 100);
    screen->Begin();
    // No Stage entry here, unlike after StartLoadAnimations below.
    EXPECT_EQ((std::vector<std::string>{"0 BuildView A", "0 Init A"}), log.Take());
    EXPECT_TRUE(screen->IsInitialized());
    EXPECT_TRUE(screen->IsViewLoaded());
    ASSERT_NE(nullptr, screen->GetInTimeline());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, screen->GetInTimeline()->GetStatus());

    // Played again: no second Init.
    screen->End();
    screen->StartLoadAnimations();
    EXPECT_EQ((std::vector<std::string>{"0 Stage A"}), log.Take());
}

TEST_F(ViewController, EndTwiceStartsTheOutAnimationOnceAndCompletesOnce)
{
    FakeScreen* screen = Screen("A");
    SignalWatcher watcher(&log);
    watcher.Watch(screen);
    screen->Init();
    screen->StartLoadAnimations();
    // The load completes in frame 1, so two frames leave the screen fully in and the counter at 2.
    Frames(2);
    log.Take();

    screen->StartUnloadAnimations();
    screen->StartUnloadAnimations();
    // The view counts as not loaded at once, before a frame has run.
    EXPECT_FALSE(screen->IsViewLoaded());
    Frames(3);
    // Frame 3 is the first after the start; the two frames after it would show a second
    // completion.
    EXPECT_EQ((std::vector<std::string>{"3 Unstage A", "3 UnloadAnimationComplete"}), log.Take());
}

TEST_F(ViewController, EndOnAViewNeverBegunEmitsNothing)
{
    FakeScreen* screen = Screen("A");
    SignalWatcher watcher(&log);
    watcher.Watch(screen);
    screen->Init();
    log.Take();
    screen->End();
    // Frames are run because a completion would come in a later frame, not inside End.
    Frames(3);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ViewController, InitOnAControllerThatHasARootIsFatal)
{
    // This style runs the child as a fresh start of the test binary, which does not depend on the
    // state of other threads at a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FakeScreen* screen = Screen("A");
    screen->Init();
    // The qualified name calls the base version directly, past an override in the fake screen.
    EXPECT_DEATH(screen->CVUViewController::Init(), "CVUViewController::Init called multiple times");
}

TEST_F(ViewController, AFailedBuildIsLoggedAndTheAnimationsEndAtOnce)
{
    CVUTestLogCapture capture;
    FakeScreen* screen = Screen("A");
    // Set before Init, which is what builds the view.
    screen->failBuild = true;
    SignalWatcher watcher(&log);
    watcher.Watch(screen);
    screen->Init();
    // A failed build still leaves the screen initialised, just without a root.
    EXPECT_TRUE(screen->IsInitialized());
    EXPECT_EQ(nullptr, screen->GetSceneRoot());
    EXPECT_EQ(1, capture.Count("Failed to build view."));
    log.Take();
    screen->StartLoadAnimations();
    Frame();
    EXPECT_EQ((std::vector<std::string>{"0 Stage A", "1 LoadAnimationComplete"}), log.Take());
}

TEST_F(ViewController, WithoutTimelinesLoadAnimationCompleteComesTheFrameAfterStart)
{
    FakeScreen* screen = Screen("A");
    SignalWatcher watcher(&log);
    watcher.Watch(screen);
    screen->Init();
    log.Take();
    screen->StartLoadAnimations();
    EXPECT_EQ((std::vector<std::string>{"0 Stage A"}), log.Take());
    Frame();
    EXPECT_EQ((std::vector<std::string>{"1 LoadAnimationComplete"}), log.Take());
    // Two more frames show that the completion is not repeated.
    Frames(2);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ViewController, BuildTimelinesTakesTheRootsInTimelineAndLeavesAMissingOutNull)
{
    FakeScreen* screen = Screen("A", 250);
    screen->Init();
    EXPECT_EQ(screen->inTimeline.get(), screen->GetInTimeline());
    EXPECT_EQ(nullptr, screen->GetOutTimeline());
}

TEST_F(ViewController, WithA250MsInTimelineLoadAnimationCompleteComesOneFrameAfterItEnds)
{
    FakeScreen* screen = Screen("A", 250);
    SignalWatcher watcher(&log);
    watcher.Watch(screen);
    screen->Init();
    log.Take();
    screen->StartLoadAnimations();
    Frames(10);
    std::vector<std::string> events = log.Take();
    // Fatal on a mismatch, since the lines below index the three entries.
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ("0 Stage A", events[0]);
    // stoi stops at the space, so "6 InEnded A" gives 6 and the completion is then expected in
    // frame 7. The exact end frame is left open; only its lower bound, 250 / 50 = 5, is checked.
    int ended = std::stoi(events[1]);
    EXPECT_EQ(std::to_string(ended) + " InEnded A", events[1]);
    EXPECT_GE(ended, 5);  // 250 ms at 50 ms a frame
    EXPECT_EQ(std::to_string(ended + 1) + " LoadAnimationComplete", events[2]);
}

TEST_F(ViewController, UnloadEmitsUnloadCompleteBeforeItReturnsAndAQueuedReceiverNextFrame)
{
    FakeScreen* screen = Screen("A");
    SignalWatcher watcher(&log);
    screen->UnloadComplete.Connect(watcher, &SignalWatcher::OnUnloadComplete, VU_CONNECTION_DIRECT);
    screen->UnloadComplete.Connect(watcher, &SignalWatcher::OnUnloadCompleteQueued, VU_CONNECTION_QUEUED);
    screen->SetScreenLoaded(true);
    CVUPersistentStore state;
    screen->Unload(state);
    EXPECT_FALSE(screen->IsLoaded());
    CVUString saved;
    EXPECT_TRUE(state.FindString(CVUString("saved"), saved));
    // The direct slot ran inside Unload, still in frame 0; the queued one has not been called yet.
    EXPECT_EQ((std::vector<std::string>{"0 Unload A", "0 UnloadComplete"}), log.Take());
    Frame();
    EXPECT_EQ((std::vector<std::string>{"1 UnloadComplete queued"}), log.Take());
}

TEST_F(ViewController, AnUnknownDirectionIsStoredAndNeverEnds)
{
    // The cast makes a value outside the two directions used elsewhere here.
    PlayedTimeline played(&log, 100, static_cast<CVUViewController::ANIMATION_DIRECTION>(7));
    EXPECT_EQ(7, static_cast<int>(played.helper.GetDirection()));
    played.helper.Start();
    Frames(5);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, played.timeline->GetStatus());
    // Even when the timeline is played past its 100 ms without the helper (5 frames of 50 ms), the
    // helper reports no end.
    played.timeline->StartForward();
    Frames(5);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ViewController, ATimelinePausedBySomeoneElseCountsAsEnded)
{
    PlayedTimeline played(&log, 1000, CVUViewController::TimelineHelper::ANIMATION_DIRECTION_FORWARD);
    played.helper.Start();
    Frame();
    EXPECT_TRUE(log.Take().empty());
    // After one frame of 50 ms the 1000 ms timeline is far from its own end, so only the pause can
    // cause the signal, which comes within the call.
    played.timeline->Pause();
    EXPECT_EQ((std::vector<std::string>{"1 AnimationEnded"}), log.Take());
    // An abort is not an end.
    played.helper.Start();
    played.timeline->Abort();
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ViewController, ReverseDirectionPlaysBackwardsAndEndsOnTheReverseStop)
{
    PlayedTimeline played(&log, 100, CVUViewController::TimelineHelper::ANIMATION_DIRECTION_REVERSE);
    played.helper.Start();
    EXPECT_EQ(CVUAbstractTimeline::DIRECTION_REVERSE, played.timeline->GetDirection());
    Frames(5);
    // Only the count is checked: 100 ms pass well within the five frames.
    EXPECT_EQ(1u, log.Take().size());
}

TEST(ScreenViewRegistration, ScreenViewIsCreatedByName)
{
    // Has to come before the creation, which finds the class by its registered name.
    CVUSceneView::RegisterAllViews();
    std::unique_ptr<CVUSceneView> view(VuRTTINew<CVUSceneView>("CVUScreenView"));
    ASSERT_NE(nullptr, view);
    // The pointer is of the base type, so the cast is what proves the concrete class.
    EXPECT_NE(nullptr, dynamic_cast<CVUScreenView*>(view.get()));
}
