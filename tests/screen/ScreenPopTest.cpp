/*
 * Checks how screens leave the transition manager's stack: by single pops, pop-alls, a history
 * clear, and changes that have no screen to go to. Fake screens are pushed and settled, the change
 * under test runs, and the stack and the logged events are compared with fixed lists. Where frame
 * numbers matter the log is restarted first, so the call under test is frame 0. A pop shortens the
 * stack within the call but reports the screen leaving the top frames later, so the stack is read
 * before and after settling. Loops over cases end each pass with NextCase, since the passes share
 * one manager and log.
 */
#include "ScreenTestSupport.h"
#include "support/VuTestLogCapture.h"

using namespace screen_test;

namespace
{
typedef std::vector<std::string> Events;

// TEST_F takes its suite name from the fixture name, so this alias gives the tests a suite of
// their own on the shared fixture.
typedef ManagerTest ScreenPop;
}  // namespace

TEST_F(ScreenPop, PopsTable)
{
    typedef CVUAbstractScreenViewController S;
    struct Case
    {
        const char* what;
        std::vector<std::string> pushes;  // bottom first
        // A pop passes over these entries and drops them: with B off, popping [A, B, C] lands on
        // A, reporting B at frame 0 and C at frame 5. With only A below C and A off, nothing is
        // left to return to: the pop answers false, yet A is still dropped.
        std::vector<std::string> historyOff;
        bool popAll;
        // PopScreen's answer; the pop-all row never compares it.
        bool result;
        // Read before any frame runs: the leaving entry is already gone, although its OnPopScreen
        // may be five frames away.
        Events stackAtOnce;
        Events stackAfter;
        Events popped;  // "<frame> OnPopScreen X"
    };
    // Every screen animates without timelines: a pop of [.., X, Y] loads X at frame 5.
    const Case cases[] = {
        {"[main, buttons]", {"main", "buttons"}, {}, false, true, {"main"}, {"main"}, {"5 OnPopScreen buttons"}},
        {"[main]", {"main"}, {}, false, false, {"main"}, {"main"}, {}},
        {"[A, B (history off), C]",
         {"A", "B", "C"}, {"B"}, false, true, {"A"}, {"A"}, {"0 OnPopScreen B", "5 OnPopScreen C"}},
        {"[A (history off), C]", {"A", "C"}, {"A"}, false, false, {"C"}, {"C"}, {"0 OnPopScreen A"}},
        {"pop all of [A, B]", {"A", "B"}, {}, true, true, {}, {}, {"0 OnPopScreen A", "1 OnPopScreen B"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::map<std::string, FakeScreen*> byName;
        for (const std::string& name : c.pushes)
        {
            FakeScreen* screen = Connected(name);
            byName[name] = screen;
            bool off = std::find(c.historyOff.begin(), c.historyOff.end(), name) != c.historyOff.end();
            // Set before the push, so the rule is in place when the screen's entry is made.
            if (off) screen->SetNavigationHistoryRule(S::NAVIGATION_HISTORY_RULE_NEVER);
            PushSettled(screen);
        }
        log.Restart();
        if (c.popAll)
            manager.PopAllScreens();
        else
            EXPECT_EQ(c.result, manager.PopScreen());
        EXPECT_EQ(c.stackAtOnce, Stack());
        Settle();
        // Two frames beyond the settled change let a late or repeated event reach the log and fail
        // the comparison.
        Frames(2);
        EXPECT_EQ(c.stackAfter, Stack());
        Events events = log.Take();
        EXPECT_EQ(c.popped, Only(events, "OnPopScreen"));
        // Matches the row by its text, so renaming that row would silently skip these checks.
        if (std::string(c.what) == "[main, buttons]")
        {
            // main comes back with the state it was saved with.
            EXPECT_EQ((Events{"2 Preload main state-main"}), Only(events, "Preload"));
            EXPECT_EQ((Events{"5 Load main state-main"}), Only(events, "Load"));
        }
        // Start the next case from an empty stack with new screens.
        NextCase();
    }
}

TEST_F(ScreenPop, PopDuringAChangeAnswersTrueAndChangesNothing)
{
    FakeScreen* a = Connected("A");
    FakeScreen* b = Connected("B");
    PushSettled(a);
    manager.PushScreen(b);
    Frame();
    EXPECT_TRUE(manager.PopScreen());
    // A push adds its entry only when the load animations start, so one frame in the stack still
    // holds A alone.
    EXPECT_EQ((Events{"A"}), Stack());
    Settle();
    EXPECT_EQ((Events{"A", "B"}), Stack());
    EXPECT_TRUE(Only(log.Take(), "OnPopScreen").empty());
}

TEST_F(ScreenPop, AFailedPopBringsTheLeavingScreenBackOnTop)
{
    FakeScreen* a = Connected("A");
    FakeScreen* b = Connected("B");
    PushSettled(a);
    PushSettled(b);
    a->failValidation = true;
    // True says that the pop began, not that it will succeed: A's refusal comes out through
    // onTransitionError.
    EXPECT_TRUE(manager.PopScreen());
    Settle();
    // The pop took B's entry off, so finding it here means the failure put it back.
    EXPECT_EQ((Events{"A", "B"}), Stack());
    Events events = log.Take();
    EXPECT_EQ(1u, Only(events, "onTransitionError refused").size());
    EXPECT_TRUE(Only(events, "OnPopScreen").empty());
    EXPECT_TRUE(b->IsViewLoaded());
}

TEST_F(ScreenPop, PoppingAnEmptyStackAnswersFalseWithAWarning)
{
    CVUTestLogCapture capture;
    EXPECT_FALSE(manager.PopScreen());  // right after construction

    FakeScreen* a = Connected("A");
    FakeScreen* b = Connected("B");
    PushSettled(a);
    PushSettled(b);
    manager.PopAllScreens();
    EXPECT_FALSE(manager.PopScreen());  // during the pop-all, the stack is already empty
    Settle();
    EXPECT_FALSE(manager.PopScreen());  // and after it
    int warnings = 0;
    for (const CVUTestLogCapture::Line& line : capture.Lines())
        if (line.tag == "CVUScreenTransitionManager" && line.severity == VU_LOG_SEVERITY_WARNING) ++warnings;
    // One warning for each of the three refused pops; PopAllScreens on a filled stack adds none.
    EXPECT_EQ(3, warnings);
}

TEST_F(ScreenPop, ChangesWithoutAToScreenEndIdleAndTheNextPushRunsNormally)
{
    for (int popAll = 0; popAll < 2; ++popAll)
    {
        SCOPED_TRACE(popAll ? "PopAllScreens" : "PushScreen(nullptr)");
        FakeScreen* a = Connected("A");
        FakeScreen* c = Connected("C");
        PushSettled(a);
        if (popAll)
            manager.PopAllScreens();
        else
            manager.PushScreen(nullptr);
        Settle();
        EXPECT_FALSE(manager.IsTransitionActive());
        EXPECT_FALSE(manager.IsLoadAnimationComplete());
        EXPECT_FALSE(manager.IsAppSpecificLoadingComplete());

        // Pushed in the frame the change ended: its late load-start step
        // arrives in the next frame and must do nothing.
        log.Restart();
        manager.PushScreen(c);
        Settle();
        Frames(2);
        Events events = log.Take();
        EXPECT_EQ((Events{"3 OnLoadingAnimationsStart C"}), Only(events, "OnLoadingAnimationsStart"));
        // One frame earlier than a push over a real screen, which loads at frame 5: with no screen
        // to leave there is no unload step.
        EXPECT_EQ((Events{"4 Load C"}), Only(events, "Load"));
        EXPECT_EQ(0, delegate.nullLoadingStarts);
        EXPECT_FALSE(manager.IsTransitionActive());
        // A null push leaves its own entry between A and C, while a pop-all leaves nothing below
        // C.
        EXPECT_EQ((popAll ? Events{"C"} : Events{"A", "null", "C"}), Stack());

        NextCase();
    }
}

TEST_F(ScreenPop, AnIdleHistoryClearReportsEveryScreenAtOnce)
{
    FakeScreen* a = Connected("A");
    FakeScreen* b = Connected("B");
    FakeScreen* c = Connected("C");
    FakeScreen* d = Connected("D");
    PushSettled(a);
    PushSettled(b);  // the last change's from screen is A
    log.Restart();
    manager.ClearScreenNavigationHistory();
    // Reported from the top down, the reverse of PopAllScreens, and all within the call because no
    // change is running.
    EXPECT_EQ((Events{"0 OnPopScreen B", "0 OnPopScreen A"}), Only(log.Take(), "OnPopScreen"));
    EXPECT_TRUE(Stack().empty());

    manager.PushScreen(c);
    Settle();
    manager.PushScreen(d);
    Settle();
    // Neither A nor B may be reported a second time by later changes, even though A was still the
    // last change's from screen when the history was cleared.
    EXPECT_TRUE(Only(log.Take(), "OnPopScreen").empty());
    EXPECT_EQ((Events{"C", "D"}), Stack());
}
