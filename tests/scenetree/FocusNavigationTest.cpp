/*
 * Drives focus movement end to end: key and trackpad events go through the dispatcher, and the
 * tests read back which view holds the focus. Swipes take a second path, where the up event queues
 * moves that are carried out only as the frame clock is stepped. Later tests query explicit links
 * and container handlers directly, then follow the soft keyboard as the focus enters and leaves
 * text edits. The clock and the keyboard are shared by the whole process, so state can pass from
 * one test to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FocusTestScene.h"
#include "event/VuKeyEvent.h"
#include "event/VuTrackpadEvent.h"
#include "framework/VuFramework.h"
#include "view/VuInputMethodManager.h"
#include "view/VuKeyboardInputMethod.h"
#include "platform/VuSoftKeyboard.h"
#include "scenetree/VuFocusState.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"
#include "view/VuTextEditView.h"

namespace
{
typedef CVUSceneView V;
typedef std::vector<std::string> Names;

// Keys and trackpad gestures posted to the default dispatcher as the host
// posts them, and the frame clock stepped by hand.
class FocusNavigation : public FocusTestScene
{
protected:
    FocusNavigation() : clock(CVUFramework::GetInstance()->GetTime()) { hide_keyboard(); }

    void Key(VU_KEY_CODE code, bool shift = false)
    {
        CVUKeyEvent* event = new CVUKeyEvent(VU_KEY_DOWN);
        event->SetKeyCode(code);
        event->SetShift(shift);
        // Posting hands the event over, so it is not deleted here. One ProcessAllEvents call
        // delivers the key itself; the focus events that the move posts stay queued until the next
        // call.
        dispatcher->PostEvent(event, 0, false);
        dispatcher->ProcessAllEvents();
    }

    void Trackpad(VU_EVENT_TYPE kind, const glm::vec2& position, const glm::vec2& velocity = glm::vec2(0.0f))
    {
        CVUTrackpadEvent* event = new CVUTrackpadEvent(kind);
        event->SetPosition(position);
        event->SetVelocity(velocity);
        dispatcher->PostEvent(event, 0, false);
        dispatcher->ProcessAllEvents();
    }

    // A trackpad down at the origin and an up released at that velocity.
    void Flick(const glm::vec2& velocity)
    {
        // Both events sit at the same position, so the drag logic sees no distance and what
        // follows comes from the release velocity alone.
        Trackpad(VU_TRACKPAD_DOWN, glm::vec2(0.0f));
        Trackpad(VU_TRACKPAD_UP, glm::vec2(0.0f), velocity);
    }

    // Seven buttons on one row, 100 wide, 10 apart.
    std::vector<CVUSceneView*> Row()
    {
        std::vector<CVUSceneView*> row;
        for (int i = 0; i < 7; ++i)
        {
            // Left edges run 0, 110, 220 up to 660, so six moves right from b0 end exactly on b6.
            row.push_back(View(("b" + std::to_string(i)).c_str(), 110.0f * i, 100.0f, 100.0f, 50.0f));
        }
        return row;
    }

    // Steps the clock 1 ms at a time for ms and notes the stepped time of
    // every focus change.
    std::vector<int> StepAndWatch(int ms)
    {
        std::vector<int> changes;
        // Starting from the view focused now keeps earlier moves out of the result. Focus is
        // compared once per step, so two moves within the same millisecond would be noted as one
        // time.
        const CVUSceneView* last = manager->GetViewWithFocus();
        for (int t = 1; t <= ms; ++t)
        {
            clock->UpdateTime(1);
            if (manager->GetViewWithFocus() != last)
            {
                last = manager->GetViewWithFocus();
                changes.push_back(t);
            }
        }
        return changes;
    }

    CVUFocusState* State() const { return manager->GetFocusState(); }

    CVUTime* clock;
};
}  // namespace

TEST_F(FocusNavigation, ArrowWithNothingFocusedFocusesTheFirstInReadingOrder)
{
    const VU_KEY_CODE arrows[] = {VU_KEY_UP_ARROW, VU_KEY_DOWN_ARROW, VU_KEY_LEFT_ARROW, VU_KEY_RIGHT_ARROW};
    View("late", 300, 300, 80, 40);
    View("first", 100, 100, 80, 40);
    for (VU_KEY_CODE arrow : arrows)
    {
        manager->ClearFocus();
        Key(arrow);
        EXPECT_STREQ("first", Focused()) << "arrow " << arrow;
    }
}

// With late still able to take the focus, even an up arrow goes back to it rather than searching
// upward. Making it unfocusable leaves the reading order, where first leads with top 100 against
// 300.
TEST_F(FocusNavigation, ArrowAfterAClearedFocusReturnsToTheRememberedView)
{
    View("first", 100, 100, 80, 40);
    CVUSceneView* late = View("late", 300, 300, 80, 40);
    ASSERT_TRUE(Focus(late));
    manager->ClearFocus();
    Key(VU_KEY_UP_ARROW);
    EXPECT_STREQ("late", Focused()) << "the view last focused in the innermost root";
    manager->ClearFocus();
    late->SetFocusable(false);
    Key(VU_KEY_UP_ARROW);
    EXPECT_STREQ("first", Focused()) << "else the first in that root's reading order";
}

// a and b share the row at top 100 and c lies under a, so the reading order is a, b, c. An arrow
// without a target leaves the focus alone, while tab wraps at both ends.
TEST_F(FocusNavigation, ArrowsMoveByBeamTabByReadingOrder)
{
    CVUSceneView* a = View("a", 100, 100, 100, 50);
    View("b", 300, 100, 100, 50);
    View("c", 100, 300, 100, 50);
    ASSERT_TRUE(Focus(a));
    Key(VU_KEY_RIGHT_ARROW);
    EXPECT_STREQ("b", Focused());
    Key(VU_KEY_RIGHT_ARROW);
    EXPECT_STREQ("b", Focused()) << "nothing further right";
    Key(VU_KEY_LEFT_ARROW);
    Key(VU_KEY_DOWN_ARROW);
    EXPECT_STREQ("c", Focused());
    Key(VU_KEY_TAB);
    EXPECT_STREQ("a", Focused()) << "tab wraps from the last";
    Key(VU_KEY_TAB);
    EXPECT_STREQ("b", Focused());
    Key(VU_KEY_TAB, true);
    EXPECT_STREQ("a", Focused()) << "shift moves backward";
    Key(VU_KEY_TAB, true);
    EXPECT_STREQ("c", Focused()) << "and wraps";
    Key(VU_KEY_ENTER);
    EXPECT_STREQ("c", Focused()) << "other keys do nothing";
}

namespace
{
// Handles every key down it receives.
class CVUKeyEater : public CVUEventHandler
{
public:
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override { return true; }
};
}  // namespace

TEST_F(FocusNavigation, KeysTheFocusedViewHandlesDoNotMoveTheFocus)
{
    CVUSceneView* a = View("a", 100, 100, 100, 50);
    View("b", 300, 100, 100, 50);
    CVUKeyEater eater;
    // The view is given a pointer to a local object and outlives it, so the listener has to come
    // off before the test body ends.
    a->AddEventListener(VU_KEY_DOWN, &eater, CVUEventTarget::EVENT_PHASE_BUBBLE);
    ASSERT_TRUE(Focus(a));
    Key(VU_KEY_RIGHT_ARROW);
    EXPECT_STREQ("a", Focused());
    a->RemoveEventListener(VU_KEY_DOWN, &eater, CVUEventTarget::EVENT_PHASE_BUBBLE);
}

TEST_F(FocusNavigation, FocusMovesAreDeliveredAsOutThenIn)
{
    CVUSceneView* a = View("a", 100, 100, 100, 50);
    View("b", 300, 100, 100, 50);
    ASSERT_TRUE(Focus(a));
    // Delivers the focus events of the setup, and Take then empties the record, so only the
    // effects of the key are compared.
    dispatcher->ProcessAllEvents();
    recorder.Take();
    Key(VU_KEY_RIGHT_ARROW);
    EXPECT_TRUE(recorder.Take().empty()) << "posted behind the key, delivered at the next pass";
    dispatcher->ProcessAllEvents();
    EXPECT_EQ((Names{"a VU_FOCUS_OUT", "b VU_FOCUS_IN"}), recorder.Take());
}

TEST_F(FocusNavigation, TrackpadDragMovesOneStepPerThreshold)
{
    std::vector<CVUSceneView*> row = Row();
    ASSERT_TRUE(Focus(row[0]));
    Trackpad(VU_TRACKPAD_DOWN, glm::vec2(0.0f));
    Trackpad(VU_TRACKPAD_MOVE, glm::vec2(0.45f, 0.0f));
    EXPECT_STREQ("b2", Focused());
    EXPECT_NEAR(0.4f, State()->GetGestureOrigin().x, 1e-6f);
    Trackpad(VU_TRACKPAD_MOVE, glm::vec2(0.61f, 0.0f));
    EXPECT_STREQ("b3", Focused()) << "the remainder carried over";
    Trackpad(VU_TRACKPAD_MOVE, glm::vec2(0.35f, 0.0f));
    EXPECT_STREQ("b2", Focused());
    Trackpad(VU_TRACKPAD_UP, glm::vec2(0.35f, 0.0f), glm::vec2(0.5f, 0.69f));
    EXPECT_FALSE(State()->IsTrackingGesture());
    EXPECT_TRUE(State()->GetPendingMoves().empty()) << "too slow for a swipe";
    EXPECT_EQ(std::vector<int>{}, StepAndWatch(600));
}

// A move without a down opens a gesture at its own position, 0.5, so there is no distance yet and
// b0 keeps the focus. The later down replaces that gesture, which is why the origin then reads 0.
TEST_F(FocusNavigation, TrackpadEventsOutsideAGestureStartOne)
{
    std::vector<CVUSceneView*> row = Row();
    ASSERT_TRUE(Focus(row[0]));
    CVUTestLogCapture log;
    Trackpad(VU_TRACKPAD_MOVE, glm::vec2(0.5f, 0.0f));
    EXPECT_STREQ("b0", Focused()) << "the simulated start is the event's position";
    EXPECT_TRUE(State()->IsTrackingGesture());
    Trackpad(VU_TRACKPAD_DOWN, glm::vec2(0.0f));
    EXPECT_EQ((Names{"VU_TRACKPAD_DOWN event received while a gesture is already being tracked! Has the "
                     "VU_TRACKPAD_UP not been sent? The previous gesture will be discarded."}),
              log.Texts(VU_LOG_SEVERITY_WARNING));
    EXPECT_EQ(0.0f, State()->GetGestureOrigin().x);
}

// All six moves are queued at the release and wait for the clock. The first is due on the first
// step, then the gaps grow, 19, 59, 100, 140 and 181 ms, so the focus slows down as it nears b6.
TEST_F(FocusNavigation, SwipeMovesAreSpacedOnTheFrameClock)
{
    std::vector<CVUSceneView*> row = Row();
    ASSERT_TRUE(Focus(row[0]));
    Flick(glm::vec2(20.0f, 0.0f));
    EXPECT_EQ(6u, State()->GetPendingMoves().size());
    EXPECT_EQ((std::vector<int>{1, 20, 79, 179, 319, 500}), StepAndWatch(600));
    EXPECT_STREQ("b6", Focused());
    EXPECT_FALSE(State()->IsRegistered()) << "off the clock once done";
}

// A lone move waits for the full duration instead of firing at once like the first of several. The
// clock moves in whole milliseconds here, so 83.3 is first reached at 84 and 166.7 at 167.
TEST_F(FocusNavigation, SingleSwipeMoveIsDueAtTheEndOfItsDuration)
{
    std::vector<CVUSceneView*> row = Row();
    CVUSceneView* below = View("below", 0, 300, 100, 50);
    ASSERT_TRUE(Focus(row[0]));
    Flick(glm::vec2(4.3f, 0.0f));
    EXPECT_EQ((std::vector<int>{84}), StepAndWatch(300)) << "a horizontal move at 83.3 ms";
    EXPECT_STREQ("b1", Focused());
    ASSERT_TRUE(Focus(row[0]));
    Flick(glm::vec2(0.0f, 23.1f));
    EXPECT_EQ((std::vector<int>{167}), StepAndWatch(300)) << "a vertical move at 166.7 ms";
    EXPECT_EQ(below, manager->GetViewWithFocus());
}

// An empty plan stays off the clock. The leftward flick is checked before the clock steps, so all
// six moves are still queued when the down arrives; it has to drop them, or they would run during
// the new gesture.
TEST_F(FocusNavigation, SlowSwipePlansNothingAndADownCancelsASwipe)
{
    std::vector<CVUSceneView*> row = Row();
    ASSERT_TRUE(Focus(row[0]));
    Flick(glm::vec2(0.71f, 0.0f));
    EXPECT_TRUE(State()->GetPendingMoves().empty()) << "a right swipe of count 0";
    EXPECT_FALSE(State()->IsRegistered());
    Flick(glm::vec2(-20.0f, 0.0f));
    EXPECT_EQ(6u, State()->GetPendingMoves().size());
    EXPECT_EQ(V::FOCUS_LEFT, State()->GetPendingMoves().front().m_eDirection);
    Trackpad(VU_TRACKPAD_DOWN, glm::vec2(0.0f));
    EXPECT_TRUE(State()->GetPendingMoves().empty());
    EXPECT_FALSE(State()->IsRegistered());
    EXPECT_EQ(std::vector<int>{}, StepAndWatch(600));
}

// The larger velocity component picks the direction, y growing downward, and the exact tie (8, 8)
// goes right. Vertical moves need more speed: 8 gives three moves sideways but none down, where
// three take 45.5. Beyond that more speed adds nothing, as 100 upward still gives three.
TEST_F(FocusNavigation, SwipeDirectionFollowsTheVelocityAngle)
{
    struct
    {
        glm::vec2 velocity;
        V::FOCUS_DIRECTION direction;
        size_t moves;
    } cases[] = {
        {glm::vec2(15.0f, 0.0f), V::FOCUS_RIGHT, 6},  {glm::vec2(-15.0f, 1.0f), V::FOCUS_LEFT, 6},
        {glm::vec2(0.0f, 45.5f), V::FOCUS_DOWN, 3},   {glm::vec2(1.0f, -100.0f), V::FOCUS_UP, 3},
        {glm::vec2(8.0f, 8.0f), V::FOCUS_RIGHT, 3},   {glm::vec2(-7.9f, 8.0f), V::FOCUS_DOWN, 0},
        {glm::vec2(-8.0f, 7.9f), V::FOCUS_LEFT, 3},
    };
    for (const auto& c : cases)
    {
        State()->HandleSwipe(c.velocity);
        EXPECT_EQ(c.moves, State()->GetPendingMoves().size()) << c.velocity.x << ", " << c.velocity.y;
        if (c.moves > 0)
        {
            EXPECT_EQ(c.direction, State()->GetPendingMoves().back().m_eDirection);
        }
        // Empties the queue, so no case starts with the moves of the one before.
        State()->CancelSwipe();
    }
}

TEST_F(FocusNavigation, FocusLostWithoutARememberedViewGoesToTheFirstInReadingOrder)
{
    CVUSceneView* a = View("a", 300, 100, 100, 50);
    View("b", 100, 300, 100, 50);
    ASSERT_TRUE(Focus(a));
    a->Hide();
    manager->Update(false);
    EXPECT_STREQ("b", Focused());
}

// ---- Explicit links --------------------------------------------------------

TEST_F(FocusNavigation, ForwardAndBackwardLinksArePaired)
{
    // A forward link also writes the target's backward link. Moving the link from b to c therefore
    // has to clear the one in b, or b would still lead back to a.
    CVUSceneView* a = View("a", 0, 0, 50, 50);
    CVUSceneView* b = View("b", 100, 0, 50, 50);
    CVUSceneView* c = View("c", 200, 0, 50, 50);
    a->SetNextFocus(b, V::FOCUS_FORWARD);
    EXPECT_EQ(b, a->GetNextFocus(V::FOCUS_FORWARD));
    EXPECT_EQ(a, b->GetNextFocus(V::FOCUS_BACKWARD));
    a->SetNextFocus(c, V::FOCUS_FORWARD);
    EXPECT_EQ(nullptr, b->GetNextFocus(V::FOCUS_BACKWARD)) << "the old target's back link is cleared";
    EXPECT_EQ(a, c->GetNextFocus(V::FOCUS_BACKWARD));
    a->SetNextFocus(b, V::FOCUS_UP);
    EXPECT_EQ(b, a->GetNextFocus(V::FOCUS_UP));
    EXPECT_EQ(nullptr, b->GetNextFocus(V::FOCUS_DOWN)) << "absolute links are one-way";
    // A link to itself is not paired. If it were, it would replace a's forward link with a, and
    // the last check would read a instead of null.
    a->SetNextFocus(a, V::FOCUS_BACKWARD);
    EXPECT_EQ(a, a->GetNextFocus(V::FOCUS_BACKWARD));
    a->SetNextFocus(nullptr, V::FOCUS_UP);
    EXPECT_EQ(nullptr, a->GetNextFocus(V::FOCUS_UP));
    scene->RemoveChild(c);
    delete c;
    EXPECT_EQ(nullptr, a->GetNextFocus(V::FOCUS_FORWARD)) << "a link to a destroyed view reads null";
}

// A usable link beats the search: far at 600 is chosen although near at 100 lies in the same beam.
// The later steps make the link unusable by opacity, by hiding and by being in no scene, and the
// search then supplies near.
TEST_F(FocusNavigation, LinksThatCannotTakeFocusArePassedOver)
{
    CVUSceneView* a = View("a", 0, 0, 50, 50);
    CVUSceneView* near = View("near", 100, 0, 50, 50);
    CVUSceneView* far = View("far", 600, 0, 50, 50);
    a->SetNextFocus(far, V::FOCUS_RIGHT);
    EXPECT_EQ(far, a->FindNextFocus(V::FOCUS_RIGHT));
    far->SetOpacity(0.03f);
    EXPECT_EQ(near, a->FindNextFocus(V::FOCUS_RIGHT)) << "opacity 0.03 falls back to the search";
    // Restored so that hiding alone is what rules far out next.
    far->SetOpacity(1.0f);
    far->Hide();
    EXPECT_EQ(near, a->FindNextFocus(V::FOCUS_RIGHT));
    CVUSceneView loose;
    loose.SetFocusable(true);
    a->SetNextFocus(&loose, V::FOCUS_RIGHT);
    EXPECT_EQ(near, a->FindNextFocus(V::FOCUS_RIGHT)) << "not staged";
    a->SetNextFocus(nullptr, V::FOCUS_RIGHT);
    a->SetNextFocus(a, V::FOCUS_LEFT);
    EXPECT_EQ(nullptr, a->FindNextFocus(V::FOCUS_LEFT)) << "a link to itself stops the move";
}

namespace
{
// A container that picks its last item whatever the direction.
class CVUPickyList : public CVUSceneView
{
public:
    bool HandlesFocusInDescendants() const override { return true; }
    CVUSceneView* FindNextFocusInDescendants(const CVUSceneView*, FOCUS_DIRECTION) const override
    {
        // Needs at least one child, and children that are scene views, since the cast is
        // unchecked. Null means no answer, which sends the caller on to its next source.
        return m_bAnswer ? static_cast<CVUSceneView*>(GetChild(GetChildCount() - 1)) : nullptr;
    }
    bool m_bAnswer = true;
};
}  // namespace

// Three sources are tried in turn, and each is switched off to reach the next. The plain search
// would prefer second at 100 to last at 200, so getting last shows that the handler answered. A
// view's handler is sought among its ancestors, so list itself has none.
TEST_F(FocusNavigation, FocusHandlerIsAskedBeforeTheSearch)
{
    CVUPickyList* list = Add(new CVUPickyList(), "list", 0, 0, 400, 100, false, nullptr);
    CVUSceneView* first = View("first", 0, 0, 50, 50, true, list);
    View("second", 100, 0, 50, 50, true, list);
    CVUSceneView* last = View("last", 200, 0, 50, 50, true, list);
    CVUSceneView* outside = View("outside", 0, 300, 50, 50);
    EXPECT_EQ(list, first->GetFocusHandler());
    EXPECT_EQ(nullptr, list->GetFocusHandler());
    EXPECT_EQ(last, first->FindNextFocus(V::FOCUS_RIGHT));
    list->m_bAnswer = false;
    list->SetNextFocus(outside, V::FOCUS_RIGHT);
    EXPECT_EQ(outside, first->FindNextFocus(V::FOCUS_RIGHT)) << "then the handler's own link";
    list->SetNextFocus(nullptr, V::FOCUS_RIGHT);
    EXPECT_EQ(nullptr, first->FindNextFocus(V::FOCUS_RIGHT))
        << "then the search, where the list is the focused item's container";
}

// ---- Soft keyboard ---------------------------------------------------------

namespace
{
std::vector<std::string> KeyboardCalls(const CVUTestLogCapture& log)
{
    std::vector<std::string> calls;
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        // The soft keyboard functions report their calls as log lines under this tag, so the
        // captured log gives the calls in order.
        if (line.tag == "SoftKeyboard")
        {
            calls.push_back(line.text);
        }
    }
    return calls;
}
}  // namespace

TEST_F(FocusNavigation, KeyboardFollowsTheFocusIntoTextEdits)
{
    CVUKeyboardInputMethod* keyboard =
        CVUFramework::GetInstance()->GetInputMethodManager()->GetKeyboardInputMethod();
    CVUSceneView* plain = View("plain", 0, 0, 50, 50);
    CVUTextEditView* name = Add(new CVUTextEditView(), "name", 100, 0, 50, 50, true, nullptr);
    CVUTextEditView* city = Add(new CVUTextEditView(), "city", 200, 0, 50, 50, true, nullptr);
    CVUTextEditView* pin = Add(new CVUTextEditView(), "pin", 300, 0, 50, 50, true, nullptr);
    pin->SetInputType(CVUKeyboardInputMethod::INPUT_TYPE_NUMBER);
    city->SetValue("Turin");

    // Capturing starts after the setup, and each Clear limits the next comparison to one focus
    // change. Going from one text edit to another logs no hide_keyboard: the receiver changes
    // while the keyboard stays up.
    CVUTestLogCapture log;
    ASSERT_TRUE(Focus(name));
    EXPECT_EQ((Names{"reset_keyboard", "show_keyboard"}), KeyboardCalls(log)) << "an empty text";
    EXPECT_EQ(name, keyboard->GetCurrentReceiver());
    EXPECT_TRUE(keyboard->IsKeyboardShowing());
    log.Clear();
    ASSERT_TRUE(Focus(city));
    EXPECT_EQ((Names{"show_keyboard"}), KeyboardCalls(log)) << "same input type, with text: no reset";
    EXPECT_EQ(city, keyboard->GetCurrentReceiver());
    log.Clear();
    ASSERT_TRUE(Focus(pin));
    EXPECT_EQ((Names{"reset_keyboard", "show_keyboard"}), KeyboardCalls(log)) << "another input type";
    log.Clear();
    ASSERT_TRUE(Focus(plain));
    // The field has lost the focus before it is told of the hidden keyboard:
    // it clears nothing, the keyboard hides once and the focus arrives at the
    // plain view.
    EXPECT_EQ((Names{"hide_keyboard"}), KeyboardCalls(log));
    EXPECT_EQ(plain, manager->GetViewWithFocus());
    EXPECT_EQ(nullptr, keyboard->GetCurrentReceiver());
    EXPECT_FALSE(keyboard->IsKeyboardShowing());
}

// The keyboard is called directly, with no focus change. A second show for the same receiver
// succeeds again, and hiding through the platform function also reaches the input method, which
// drops its receiver.
TEST_F(FocusNavigation, ShowWhileShowingKeepsTheReceiverAndHideReleasesIt)
{
    CVUKeyboardInputMethod* keyboard =
        CVUFramework::GetInstance()->GetInputMethodManager()->GetKeyboardInputMethod();
    CVUTextEditView* a = Add(new CVUTextEditView(), "a", 0, 0, 50, 50, true, nullptr);
    EXPECT_TRUE(keyboard->ShowKeyboard(a));
    EXPECT_TRUE(keyboard->ShowKeyboard(a));
    EXPECT_TRUE(keyboard->IsKeyboardShowing());
    EXPECT_EQ(a, keyboard->GetCurrentReceiver());
    EXPECT_TRUE(hide_keyboard());
    EXPECT_FALSE(keyboard->IsKeyboardShowing());
    EXPECT_EQ(nullptr, keyboard->GetCurrentReceiver());
}

// Creating a view by class name relies on RegisterAllViews having run. made and edit point to the
// same object, so a single delete frees it.
TEST(TextEditView, IsRegisteredAndFocusableFromTheStart)
{
    CVUSceneView::RegisterAllViews();
    CVUSceneView* made = VuRTTINew<CVUSceneView>("CVUTextEditView");
    ASSERT_NE(nullptr, made);
    CVUTextEditView* edit = VuDynamicCast<CVUTextEditView>(made);
    ASSERT_NE(nullptr, edit);
    EXPECT_TRUE(edit->IsFocusable());
    EXPECT_EQ(CVUKeyboardInputMethod::INPUT_TYPE_TEXT, edit->GetInputType());
    EXPECT_EQ(0u, edit->GetReturnKeyType());
    delete made;
}
