/*
 * Pushes fake screens through the transition manager and checks the order and frame of each step,
 * the resulting stack entries, and the ways a push can fail or be ignored. A push validates the
 * new screen at once, then unloads the old one, preloads, stages, starts the load animations and
 * loads, each in a later frame. The new entry joins the stack when the load animations start, not
 * when PushScreen returns. Events carry the frame they came in, so the tests can compare whole
 * lists or look up one frame with FrameOf, which gives -1 for an event that never came.
 */
#include "ScreenTestSupport.h"
#include "support/VuTestLogCapture.h"

using namespace screen_test;

namespace
{
typedef std::vector<std::string> Events;

typedef ManagerTest ScreenPush;
}  // namespace

// Take empties the log but leaves the frame count running, so each comparison sees just the events
// since the previous one, numbered from the restart.
TEST_F(ScreenPush, APushRunsItsStepsOneQueuedHopPerFrame)
{
    FakeScreen* a = Connected("A");
    FakeScreen* b = Connected("B");
    b->SetOrientation(VUViewProperty::ORIENTATION_PORTRAIT);
    PushSettled(a);
    log.Restart();
    // Starts after A has settled, so the debug lines compared at the end belong to B's push alone.
    CVUTestLogCapture capture;

    manager.PushScreen(b);
    // Building, initialising and validating B happen inside the call; the steps after that wait
    // for frames.
    EXPECT_EQ((Events{"0 onTransitionStart", "0 BuildView B", "0 Init B", "0 Validate B"}), log.Take());
    EXPECT_TRUE(manager.IsTransitionActive());
    EXPECT_TRUE(transition.GetDisablesInput());
    Frame();
    EXPECT_EQ((Events{"1 Unstage A", "1 Unload A"}), log.Take());
    Frame();
    EXPECT_EQ((Events{"2 onPreloadStart B", "2 Preload B"}), log.Take());
    Frame();
    EXPECT_EQ((Events{"3 Stage B"}), log.Take());
    // B is staged but has no entry yet; it gets one in the next frame, one frame before it loads.
    EXPECT_EQ((Events{"A"}), Stack());
    Frame();
    EXPECT_EQ((Events{"4 onSurfaceChangeRequested", "4 OnLoadingAnimationsStart B"}), log.Take());
    EXPECT_EQ((Events{"A", "B"}), Stack());
    EXPECT_TRUE(manager.IsTransitionActive());
    Frame();
    EXPECT_EQ((Events{"5 Load B"}), log.Take());
    // The change ends in the same frame as the load, and input comes back with it.
    EXPECT_FALSE(manager.IsTransitionActive());
    EXPECT_FALSE(transition.GetDisablesInput());
    EXPECT_TRUE(b->IsLoaded());
    EXPECT_FALSE(a->IsLoaded());

    // A's saved state went into its entry.
    CVUString saved;
    // The front of the stack is its bottom, so this is A's entry, filled when A was unloaded at
    // frame 1.
    EXPECT_TRUE(manager.GetScreenStack().front().GetScreenState().FindString(CVUString("saved"), saved));
    EXPECT_EQ("state-A", saved.ToStdString());

    std::vector<std::string> lines;
    for (const CVUTestLogCapture::Line& line : capture.Lines())
        if (line.tag == "CVUScreenTransitionManager" && line.severity == VU_LOG_SEVERITY_DEBUG)
            lines.push_back(line.text);
    // The whole sequence is compared, so a new debug line under this tag, or a reordered one,
    // fails the test.
    EXPECT_EQ((Events{"Transition started.", "PreloadValidate Succeeded.", "Unload Completed.", "Preload Completed.",
                      "Load Animation Started.", "App Specific Loading Completed.", "Load Animation Completed.",
                      "Proceeding with Load."}),
              lines);
}

TEST_F(ScreenPush, TheFirstPushHasNoFromScreenAndGetsTheSurfaceReady)
{
    FakeScreen* a = Connected("A");
    manager.PushScreen(a);
    Settle();
    Events events = log.Take();
    EXPECT_EQ(0, FrameOf(events, "Validate A"));
    // With nothing to unload, each later step comes one frame sooner than in a push over another
    // screen: preload at 1 instead of 2, stage at 2 instead of 3, load at 4 instead of 5.
    EXPECT_EQ(1, FrameOf(events, "onPreloadStart A"));
    EXPECT_EQ(2, FrameOf(events, "Stage A"));
    EXPECT_EQ(3, FrameOf(events, "onSurfaceReady"));
    // The first screen gets onSurfaceReady in the place where a later push may ask for a surface
    // change.
    EXPECT_EQ(-1, FrameOf(events, "onSurfaceChangeRequested"));
    EXPECT_EQ(4, FrameOf(events, "Load A"));
    for (const std::string& e : events) EXPECT_EQ(std::string::npos, e.find("Unload")) << e;
    ASSERT_EQ(1u, manager.GetScreenStack().size());
    EXPECT_EQ("A", manager.GetScreenStack().back().GetTitleText().ToStdString());
    EXPECT_EQ(a, manager.PeekScreen());
}

TEST_F(ScreenPush, FramesFromPushToLoadFollowTheAnimationLengths)
{
    // Load comes max(3, Nout + 1) + Nin + 2 frames after the push, where Nout
    // and Nin are the frames the out and in animations took to end.
    const VU_UINT64 lengths[][2] = {{0, 0}, {100, 0}, {0, 150}, {300, 200}};
    // With {0, 0} the load comes at max(3, 0 + 1) + 0 + 2 = frame 5. Had the out animation ended
    // at frame 4 and the in animation taken 3 frames, B would be staged at 5 and loaded at 5 + 3 +
    // 2 = 10.
    for (const auto& length : lengths)
    {
        // The second argument is the length of the in animation and the third that of the out
        // animation, so A is slow to leave and B slow to arrive.
        FakeScreen* a = Connected("A", 0, length[0]);
        FakeScreen* b = Connected("B", length[1], 0);
        PushSettled(a);
        log.Restart();
        manager.PushScreen(b);
        Settle();
        Events events = log.Take();
        const int outEnded = length[0] > 0 ? FrameOf(events, "OutEnded A") : 0;
        const int staged = FrameOf(events, "Stage B");
        // An animation of length 0 logs no end event, and FrameOf's -1 would make this -1 - 3 =
        // -4, hence the explicit 0. Counted from the staging, because the in animation cannot
        // start before it.
        const int inFrames = length[1] > 0 ? FrameOf(events, "InEnded B") - staged : 0;
        EXPECT_EQ(std::max(3, outEnded + 1), staged) << length[0];
        EXPECT_EQ(std::max(3, outEnded + 1) + inFrames + 2, FrameOf(events, "Load B")) << length[0] << " " << length[1];
        manager.PopAllScreens();
        Settle();
        NextCase();
    }
}

TEST_F(ScreenPush, StackRules)
{
    typedef CVUAbstractScreenViewController S;
    struct Case
    {
        const char* what;
        // The lambdas capture nothing, so the fixture is handed in as the first argument, followed
        // by screens A, B and C.
        std::function<void(ScreenPush*, FakeScreen*, FakeScreen*, FakeScreen*)> run;
        Events stack;
        // The history flag of each entry, bottom first like the stack. Pushing B again under the
        // no-repeat rule gives {true, false, true}: the older B stays on the stack but is switched
        // off, so going back does not show B twice.
        std::vector<bool> history;
        // Screens reported as popped over the whole row, without frame numbers.
        Events popped;
    };
    const Case cases[] = {
        {"rule 1 re-push of the top screen",
         [](ScreenPush* t, FakeScreen* a, FakeScreen* b, FakeScreen*) {
             b->SetNavigationHistoryRule(S::NAVIGATION_HISTORY_RULE_NO_REPEAT);
             t->PushSettled(a);
             t->PushSettled(b);
             t->PushSettled(b);
         },
         {"A", "B", "B"}, {true, false, true}, {}},
        {"rule 0 re-push keeps both",
         [](ScreenPush* t, FakeScreen* a, FakeScreen* b, FakeScreen*) {
             t->PushSettled(a);
             t->PushSettled(b);
             t->PushSettled(b);
         },
         {"A", "B", "B"}, {true, true, true}, {}},
        {"rule 2 disables history",
         [](ScreenPush* t, FakeScreen* a, FakeScreen* b, FakeScreen*) {
             b->SetNavigationHistoryRule(S::NAVIGATION_HISTORY_RULE_NEVER);
             t->PushSettled(a);
             t->PushSettled(b);
         },
         {"A", "B"}, {true, false}, {}},
        {"a screen that clears history",
         [](ScreenPush* t, FakeScreen* a, FakeScreen* b, FakeScreen* c) {
             c->SetClearNavigationHistory(true);
             t->PushSettled(a);
             t->PushSettled(b);
             t->manager.PushScreen(c);
             t->Settle();
         },
         {"C"}, {true}, {"OnPopScreen A", "OnPopScreen B"}},
        {"maximum stack size 2",
         [](ScreenPush* t, FakeScreen* a, FakeScreen* b, FakeScreen* c) {
             t->manager.SetMaxScreenStackSize(2);
             t->PushSettled(a);
             t->PushSettled(b);
             t->manager.PushScreen(c);
             t->Settle();
         },
         {"B", "C"}, {true, true}, {"OnPopScreen A"}},
        {"intermediate screens below the to screen",
         [](ScreenPush* t, FakeScreen* a, FakeScreen* b, FakeScreen* c) {
             t->PushSettled(a);
             c->SetBackNavigationEnabled(true);
             t->manager.PushScreen(c, CVUBundle(), {CVUScreenTransitionManager::ScreenTransitionBundle(b, CVUBundle())});
             t->Settle();
         },
         {"A", "B", "C"}, {true, true, true}, {}},
    };
    // A row may change the manager itself. The size 2 row limits the stack, yet the row after it
    // expects three entries, so NextCase has to leave no setting behind.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeScreen* a = Connected("A");
        FakeScreen* b = Connected("B");
        // Titled "C" and passed as the lambdas' last screen; it is called x here because c is the
        // case.
        FakeScreen* x = Connected("C");
        c.run(this, a, b, x);
        EXPECT_EQ(c.stack, Stack());
        std::vector<bool> history;
        for (const auto& entry : manager.GetScreenStack()) history.push_back(entry.IsNavigationHistoryEnabled());
        EXPECT_EQ(c.history, history);
        Events popped;
        // Cuts the frame number off up to the first space, so "4 OnPopScreen A" is kept as
        // "OnPopScreen A".
        for (const std::string& e : log.Take())
            if (e.find("OnPopScreen") != std::string::npos) popped.push_back(e.substr(e.find(' ') + 1));
        EXPECT_EQ(c.popped, popped);
        // Start the next case from an empty stack with new screens.
        NextCase();
    }
}

TEST_F(ScreenPush, PushingNullGivesAnEntryTitledTitleNull)
{
    FakeScreen* a = Connected("A");
    PushSettled(a);
    manager.PushScreen(nullptr);
    Settle();
    // An ASSERT, because the reference taken next needs an entry to refer to.
    ASSERT_EQ(2u, manager.GetScreenStack().size());
    const CVUScreenTransitionManager::StackData& top = manager.GetScreenStack().back();
    EXPECT_EQ(nullptr, top.GetScreen());
    EXPECT_EQ("TITLE_NULL", top.GetTitleText().ToStdString());
    // The two flags are independent: the null entry is left out of the history, yet back
    // navigation from it is allowed.
    EXPECT_FALSE(top.IsNavigationHistoryEnabled());
    EXPECT_TRUE(top.IsBackNavigationAllowed());
}

TEST_F(ScreenPush, AFailedValidationReportsTheBundleBringsTheFromScreenBackAndKeepsTheStack)
{
    struct FailWatcher : public CVUSignalHandler
    {
        int failed = 0;
        void OnFailed() { ++failed; }
    } watcher;
    FakeScreen* a = Connected("A");
    FakeScreen* b = Connected("B");
    b->failValidation = true;
    PushSettled(a);
    log.Restart();
    manager.PushScreen(b);
    // Connecting after the push is early enough, since the refusal is reported at frame 1 and not
    // inside PushScreen.
    manager.TransitionFailed.Connect(watcher, &FailWatcher::OnFailed);
    Settle();
    Events events = log.Take();
    EXPECT_EQ(1, FrameOf(events, "onTransitionError refused"));
    EXPECT_EQ(1, FrameOf(events, "Unstage A"));
    EXPECT_EQ(1, FrameOf(events, "Stage A"));  // staged again, in animation replayed
    // A is taken off and staged again within frame 1 without being unloaded, which is why it is
    // still loaded at the end and needs no saved state.
    EXPECT_EQ(-1, FrameOf(events, "Unload A"));
    EXPECT_EQ(-1, FrameOf(events, "Stage B"));
    EXPECT_EQ(1, watcher.failed);
    EXPECT_EQ((Events{"A"}), Stack());
    EXPECT_TRUE(a->IsViewLoaded());
    EXPECT_TRUE(a->IsLoaded());
    EXPECT_FALSE(transition.GetDisablesInput());
}

TEST_F(ScreenPush, APushDuringAChangeIsIgnoredAndTheChangeCompletes)
{
    FakeScreen* a = Connected("A");
    FakeScreen* b = Connected("B");
    FakeScreen* c = Connected("C");
    PushSettled(a);
    manager.PushScreen(b);
    // Two frames in, B is preloaded but neither staged nor on the stack, so the second push
    // arrives in the middle of the change.
    Frames(2);
    manager.PushScreen(c);
    Settle();
    Events events = log.Take();
    // The space matters: it finds C as a screen name, as in "0 Validate C", but not the capital
    // inside "onSurfaceChangeRequested".
    for (const std::string& e : events) EXPECT_EQ(std::string::npos, e.find(" C")) << e;
    EXPECT_EQ((Events{"A", "B"}), Stack());
    EXPECT_TRUE(b->IsLoaded());
}

TEST_F(ScreenPush, LeavingAScreenWhoseViewIsNotLoadedCompletesWithAnErrorAndTheNextPushWorks)
{
    FakeScreen* a = Connected("A");
    FakeScreen* b = Connected("B");
    FakeScreen* c = Connected("C");
    PushSettled(a);
    // Someone takes A's view off the display behind the manager's back.
    a->StartUnloadAnimations();
    Frames(2);
    // If A's view were still loaded, the rest would only test an ordinary push, so the test stops
    // here.
    ASSERT_FALSE(a->IsViewLoaded());
    log.Take();
    CVUTestLogCapture capture;

    manager.PushScreen(b);
    Settle();
    EXPECT_FALSE(manager.IsTransitionActive());
    EXPECT_TRUE(b->IsLoaded());
    EXPECT_EQ((Events{"A", "B"}), Stack());
    // Exactly one message: the skipped animation is reported once and does not hold up the change.
    EXPECT_EQ(1, capture.Count("The view of the screen being left is not loaded: its unload animation is skipped."));
    EXPECT_FALSE(transition.GetDisablesInput());

    // A second push, this time over a screen whose view is loaded, shows that the skipped
    // animation left no half-finished change behind: B is unloaded normally.
    PushSettled(c);
    EXPECT_TRUE(c->IsLoaded());
    EXPECT_FALSE(b->IsLoaded());
    EXPECT_EQ((Events{"A", "B", "C"}), Stack());
}
