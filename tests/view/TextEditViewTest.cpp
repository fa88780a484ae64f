/*
 * Drives a text edit view that has no template and checks its value, caret, return values and
 * change count after each step. Input reaches the view in two ways: key events through
 * HandleEvent, and the receiver calls a keyboard makes, such as OnTextEntered, OnTextPasted and
 * the composing calls. Both work on the same value and caret, so several cases place the caret
 * with arrow keys and then act as the keyboard. The keyboard input method holds a current receiver
 * that can outlast a case, so the fixture resets it, and separate cases check that a destroyed
 * field is dropped from it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/VuTestFrameworkScope.h"
#include "event/VuEventDispatcher.h"
#include "event/VuKeyEvent.h"
#include "framework/VuFramework.h"
#include "platform/VuSoftKeyboard.h"
#include "support/VuTestKeyboardReceiver.h"
#include "view/VuInputMethodManager.h"
#include "view/VuKeyboardInputMethod.h"
#include "view/VuTextEditView.h"

namespace
{

// Counts a signal's emissions.
class Counter : public CVUSignalHandler
{
public:
    int count = 0;
    void Hit() { ++count; }
    // Takes the receiver that ReturnKeyPressed passes and ignores it, so one class can count both
    // signals.
    void HitReceiver(CVUKeyboardInputMethod::Receiver*) { ++count; }
};

// A field without a template: the value, caret and notifications work; no
// text node or caret node is touched.
class TextEditEditing : public ::testing::Test
{
protected:
    // A framework the case makes goes with the fixture.
    CVUTestFrameworkGuard frameworkGuard;

    TextEditEditing()
    {
        // Clears the current receiver before the field exists, so a case does not start with one
        // set by an earlier case.
        MakeCurrent(nullptr);
        edit.reset(new CVUTextEditView());
        edit->TextChanged.Connect(changed, &Counter::Hit, VU_CONNECTION_DIRECT);
        edit->ReturnKeyPressed.Connect(returned, &Counter::HitReceiver, VU_CONNECTION_DIRECT);
    }
    // The field is destroyed in the body because changed and returned are declared after edit:
    // left to member destruction, they would go before the view whose signals they are connected
    // to.
    ~TextEditEditing() override
    {
        edit.reset();
        MakeCurrent(nullptr);
    }

    // Hands one key event straight to the view, already in the at-target phase and with no
    // dispatcher, and returns whether the view handled it. The cases send arrows and editing keys
    // as VU_KEY_DOWN and typed characters as VU_KEY_INPUT.
    bool Key(VU_EVENT_TYPE type, VU_KEY_CODE code, VU_ASCII_CODE character = 0)
    {
        CVUKeyEvent event(type);
        event.SetKeyCode(code);
        event.SetCharacterCode(character);
        event.SetPhase(VU_EVENT_PHASE_AT_TARGET);
        return edit->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
    }
    bool Type(VU_ASCII_CODE character) { return Key(VU_KEY_INPUT, VU_KEY_DEFAULT, character); }
    std::string Value() const { return edit->GetValue().GetData(); }

    std::unique_ptr<CVUTextEditView> edit;
    Counter changed;
    Counter returned;
};

// Each accepted character raises TextChanged twice, so three characters give 6 and the arrow adds
// none. In "ac" the left arrow takes the caret from 2 to 1, 'b' goes in there and the caret ends
// at 2, which is where the later 'x' lands.
TEST_F(TextEditEditing, TypedCharactersInsertAtTheCaretAndNotifyTwice)
{
    EXPECT_TRUE(Type('a'));
    EXPECT_EQ(2, changed.count);
    EXPECT_TRUE(Type('c'));
    EXPECT_TRUE(Key(VU_KEY_DOWN, VU_KEY_LEFT_ARROW));
    EXPECT_TRUE(Type('b'));
    EXPECT_EQ("abc", Value());
    EXPECT_EQ(2, edit->GetCaretIndex());
    EXPECT_EQ(6, changed.count);
    // A key code that carries no character is not typed text.
    EXPECT_FALSE(Key(VU_KEY_INPUT, VU_KEY_ESCAPE, 'x'));
    EXPECT_TRUE(Key(VU_KEY_INPUT, VU_KEY_TEXT, 'x'));
    EXPECT_EQ("abxc", Value());
}

// A refused character still counts as handled and still notifies, but once instead of twice, so a
// TextChanged emission does not prove that the value changed.
TEST_F(TextEditEditing, FullFieldRefusesCharactersAndNotifiesOnce)
{
    edit->SetMaximumCharacterCount(2);
    edit->SetValue("ab");
    changed.count = 0;
    EXPECT_TRUE(Type('c'));
    EXPECT_EQ("ab", Value());
    EXPECT_EQ(1, changed.count);
    // A maximum below the length keeps the value and stops every insertion.
    edit->SetMaximumCharacterCount(1);
    EXPECT_EQ("ab", Value());
    EXPECT_TRUE(edit->OnTextEntered("xyz", 1));
    EXPECT_EQ("ab", Value());
}

// One row: a key pressed on "abc" with the caret at a given index, and the result. The
// notification count has no column because the loop derives it from the value.
struct KeyCase
{
    const char* name;
    int caret;  // -1: at the end
    VU_KEY_CODE key;
    bool handled;
    const char* value;
    int caretAfter;
};

TEST_F(TextEditEditing, EditingAndCaretKeys)
{
    const KeyCase cases[] = {
        {"backspace at 0", 0, VU_KEY_BACKSPACE, false, "abc", 0},
        {"backspace", 2, VU_KEY_BACKSPACE, true, "ac", 1},
        {"delete at the end", -1, VU_KEY_DELETE, false, "abc", 3},
        {"delete", 1, VU_KEY_DELETE, true, "ac", 1},
        {"left at 0", 0, VU_KEY_LEFT_ARROW, false, "abc", 0},
        {"right at the end", -1, VU_KEY_RIGHT_ARROW, false, "abc", 3},
        {"right", 1, VU_KEY_RIGHT_ARROW, true, "abc", 2},
        {"home", 2, VU_KEY_HOME, true, "abc", 0},
        {"end moves but is not handled", 1, VU_KEY_END, false, "abc", 3},
        {"tab", 1, VU_KEY_TAB, false, "abc", 1},
        {"up", 1, VU_KEY_UP_ARROW, false, "abc", 1},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        edit->SetValue("abc");
        edit->OnTextEntered("", 1);
        if (c.caret >= 0)
        {
            // Home followed by that many right arrows gives an absolute index, wherever the caret
            // was before.
            Key(VU_KEY_DOWN, VU_KEY_HOME);
            for (int i = 0; i < c.caret; ++i)
                Key(VU_KEY_DOWN, VU_KEY_RIGHT_ARROW);
        }
        // Zeroed after the setup, so that only the key under test is counted.
        changed.count = 0;
        EXPECT_EQ(c.handled, Key(VU_KEY_DOWN, c.key));
        EXPECT_EQ(c.value, Value());
        EXPECT_EQ(c.caretAfter, edit->GetCaretIndex());
        // A deleting key notifies once, unlike a typed character, which notifies twice; a row that
        // leaves "abc" must not notify.
        EXPECT_EQ(std::string(c.value) == "abc" ? 0 : 1, changed.count);
    }
}

TEST_F(TextEditEditing, EnterEmitsReturnKeyPressedAndInsertsNothing)
{
    edit->SetValue("ab");
    EXPECT_TRUE(Key(VU_KEY_DOWN, VU_KEY_ENTER));
    EXPECT_EQ(1, returned.count);
    EXPECT_EQ("ab", Value());
    EXPECT_EQ(0, changed.count);
}

// A new field holds at most 200 characters: 250 are cut to 200 and the caret goes to the end of
// what was kept.
TEST_F(TextEditEditing, SetValueRemovesLineBreaksCutsAndDoesNotNotify)
{
    edit->SetValue("a\nb");
    EXPECT_EQ("ab", Value());
    EXPECT_EQ(2, edit->GetCaretIndex());
    edit->SetValue(CVUString(std::string(250, 'x').c_str()));
    EXPECT_EQ(std::string(200, 'x'), Value());
    EXPECT_EQ(200, edit->GetCaretIndex());
    EXPECT_EQ(0, changed.count);
}

TEST_F(TextEditEditing, ClearNotifiesOnlyWhenThereIsAValue)
{
    edit->Clear();
    EXPECT_EQ(0, changed.count);
    edit->SetValue("ab");
    edit->Clear();
    EXPECT_EQ("", Value());
    EXPECT_EQ(0, edit->GetCaretIndex());
    EXPECT_EQ(1, changed.count);
}

// The maximum has to be set first here, since the cut is checked right after SetDefaultText: "Name
// here" becomes "Nam".
TEST_F(TextEditEditing, DefaultTextIsCutToTheMaximum)
{
    edit->SetMaximumCharacterCount(3);
    edit->SetDefaultText("Name here");
    EXPECT_STREQ("Nam", edit->GetDefaultText().GetData());
}

// ---- The keyboard's side ------------------------------------------------------

TEST_F(TextEditEditing, EnteredLineBreakFiresReturnAndASingleLineFieldRefusesIt)
{
    edit->SetValue("ab");
    EXPECT_FALSE(edit->OnTextEntered("\n", 1));
    EXPECT_EQ(1, returned.count);
    EXPECT_EQ("ab", Value());
    // A longer text holding a line break goes in whole.
    EXPECT_TRUE(edit->OnTextEntered("c\nd", 1));
    // Unlike SetValue, which strips line breaks, text entry keeps one inside a longer text, so the
    // value can contain '\n'.
    EXPECT_EQ("abc\nd", Value());
    EXPECT_EQ(1, returned.count);
}

// Runs the same steps through both entry points. With 195 characters there is room for 5 of the
// 10, giving 200; the second call finds no room, changes nothing and still returns true.
TEST_F(TextEditEditing, EnteredAndPastedTextIsCutToTheRoom)
{
    const CVUString ten("0123456789");
    for (int pasted = 0; pasted < 2; ++pasted)
    {
        SCOPED_TRACE(pasted ? "pasted" : "entered");
        edit->SetValue(CVUString(std::string(195, 'x').c_str()));
        EXPECT_TRUE(pasted ? edit->OnTextPasted(ten) : edit->OnTextEntered(ten, 1));
        EXPECT_EQ(std::string(195, 'x') + "01234", Value());
        EXPECT_EQ(200, edit->GetCaretIndex());
        EXPECT_TRUE(pasted ? edit->OnTextPasted(ten) : edit->OnTextEntered(ten, 1));
        EXPECT_EQ(200u, edit->GetValue().GetLength());
    }
}

TEST_F(TextEditEditing, PasteInTheMiddleInsertsAtTheCaretAndReportsTheCursor)
{
    RecordingReceiver other;
    edit->SetValue("abcd");
    Key(VU_KEY_DOWN, VU_KEY_LEFT_ARROW);
    Key(VU_KEY_DOWN, VU_KEY_LEFT_ARROW);
    // Makes another receiver current, so that the final check can only pass if the paste itself
    // switched it back to the field.
    MakeCurrent(&other);
    changed.count = 0;
    EXPECT_TRUE(edit->OnTextPasted("XYZ"));
    EXPECT_EQ("abXYZcd", Value());
    EXPECT_EQ(5, edit->GetCaretIndex());
    EXPECT_EQ(1, changed.count);
    // The cursor report makes the field the keyboard's receiver again.
    EXPECT_EQ(static_cast<CVUKeyboardInputMethod::Receiver*>(edit.get()),
              TheKeyboardInputMethod()->GetCurrentReceiver());
}

// With the caret at 2, asking for 5 before it removes just "ab" and puts the caret at 0; asking
// for 5 after it removes the remaining 3. Each of the two deletions notifies once.
TEST_F(TextEditEditing, DeletionsAroundTheCaretStopAtTheText)
{
    edit->SetValue("abcde");
    Key(VU_KEY_DOWN, VU_KEY_HOME);
    Key(VU_KEY_DOWN, VU_KEY_RIGHT_ARROW);
    Key(VU_KEY_DOWN, VU_KEY_RIGHT_ARROW);
    EXPECT_TRUE(edit->OnTextDeleted(5, 0));
    EXPECT_EQ("cde", Value());
    EXPECT_EQ(0, edit->GetCaretIndex());
    EXPECT_TRUE(edit->OnTextDeleted(0, 5));
    EXPECT_EQ("", Value());
    EXPECT_EQ(2, changed.count);
    // Nothing left to delete: no notification once a key has cleared the change.
    Key(VU_KEY_DOWN, VU_KEY_HOME);
    EXPECT_TRUE(edit->OnTextDeleted(1, 1));
    EXPECT_EQ(2, changed.count);
}

// The first call inserts "XY" at caret 2 and marks 2 to 4 as composing. The second replaces that
// range, so "Z" takes the place of "XY" and the range shrinks to 2 to 3, end exclusive. Finishing
// drops the range but keeps the text.
TEST_F(TextEditEditing, ComposingTextIsReplacedInPlace)
{
    edit->SetValue("abcd");
    Key(VU_KEY_DOWN, VU_KEY_LEFT_ARROW);
    Key(VU_KEY_DOWN, VU_KEY_LEFT_ARROW);
    EXPECT_TRUE(edit->OnSetComposingText("XY", 1));
    EXPECT_EQ("abXYcd", Value());
    EXPECT_TRUE(edit->OnSetComposingText("Z", 1));
    EXPECT_EQ("abZcd", Value());
    EXPECT_EQ(3, edit->GetCaretIndex());
    EXPECT_EQ(2, edit->GetComposingStart());
    EXPECT_EQ(3, edit->GetComposingEnd());
    EXPECT_TRUE(edit->OnFinishComposingText());
    EXPECT_FALSE(edit->HasComposingText());
    EXPECT_EQ("abZcd", Value());
}

// An empty or negative region is ignored, yet the call returns true, so callers cannot tell from
// the result. On "abc", 1 to 50 becomes 1 to 3, and composing an empty text over it leaves "a". On
// that one character, 5 to 9 clamps to nothing.
TEST_F(TextEditEditing, ComposingRegionIsCheckedAndClampedToTheValue)
{
    edit->SetValue("abc");
    EXPECT_TRUE(edit->OnSetComposingRegion(3, 3));
    EXPECT_TRUE(edit->OnSetComposingRegion(-1, 2));
    EXPECT_FALSE(edit->HasComposingText());
    // Beyond the value: clamped, so replacing it cannot run past the end.
    EXPECT_TRUE(edit->OnSetComposingRegion(1, 50));
    EXPECT_EQ(1, edit->GetComposingStart());
    EXPECT_EQ(3, edit->GetComposingEnd());
    EXPECT_TRUE(edit->OnSetComposingText("", 1));
    EXPECT_EQ("a", Value());
    EXPECT_EQ(1, edit->GetCaretIndex());
    EXPECT_TRUE(edit->OnSetComposingRegion(5, 9));
    EXPECT_FALSE(edit->HasComposingText());
    EXPECT_TRUE(edit->OnTextEntered("b", 1));
    EXPECT_EQ("ab", Value());
}

TEST_F(TextEditEditing, KeyboardHiddenWithoutFocusChangesNothing)
{
    edit->SetValue("ab");
    EXPECT_TRUE(edit->OnKeyboardHidden());
    EXPECT_EQ("ab", Value());
    EXPECT_EQ(3, edit->GetAutoCapitalizationType());
    EXPECT_EQ(0u, edit->GetReturnKeyType());
}

TEST(TextEditReceiver, DestroyedCurrentReceiverIsForgottenAndTheKeyboardHidden)
{
    CVUTestFrameworkScope framework;
    CVUKeyboardInputMethod* keyboard = TheKeyboardInputMethod();
    RecordingReceiver other;
    {
        CVUTextEditView edit;
        // Showing the keyboard for the field makes it the current receiver, which the end of this
        // block then destroys.
        keyboard->ShowKeyboard(&edit);
        EXPECT_TRUE(is_keyboard_showing());
    }
    EXPECT_EQ(nullptr, keyboard->GetCurrentReceiver());
    EXPECT_FALSE(is_keyboard_showing());
    // A later keyboard notification reaches nothing.
    keyboard->OnKeyboardHidden();

    // Another current receiver is left alone by a field going away.
    MakeCurrent(&other);
    {
        CVUTextEditView edit;
    }
    EXPECT_EQ(&other, keyboard->GetCurrentReceiver());
    EXPECT_TRUE(other.calls.empty());
    // The local receiver is about to go out of scope, so the keyboard must not keep its address.
    MakeCurrent(nullptr);
}

// Uses its own input method object, so the shared one is not involved. Forgetting a receiver that
// is not current changes nothing; forgetting the current one clears it without a callback, which
// matters when the receiver is being destroyed.
TEST(TextEditReceiver, ForgetReceiverDoesNotCallIt)
{
    CVUKeyboardInputMethod method;
    RecordingReceiver a, b;
    method.OnCursorPositionChanged(0, &a);
    method.ForgetReceiver(&b);
    EXPECT_EQ(&a, method.GetCurrentReceiver());
    method.ForgetReceiver(&a);
    EXPECT_EQ(nullptr, method.GetCurrentReceiver());
    EXPECT_TRUE(a.calls.empty());
}

// ---- Scrolling speed ----------------------------------------------------------

TEST(TextEditScrolling, StepAndIntervalFollowTheDistancePastTheEdge)
{
    // Positions from 0 to 1, both ends included, do not scroll. Outside, the step grows with the
    // distance and is negative below 0. The intervals match 100 - 12.5 * |step| with the fraction
    // cut: step 3 gives 62.5, so 62.
    const struct
    {
        float t;
        int step;
        VU_UINT64 interval;
    } cases[] = {
        {0.5f, 0, 100}, {0.0f, 0, 100}, {1.0f, 0, 100}, {1.06f, 3, 62}, {1.2f, 5, 37},
        {-0.2f, -5, 37}, {-0.06f, -3, 62}, {1.01f, 1, 87},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(c.step, CVUTextEditView::GetScrollStep(c.t));
        EXPECT_EQ(c.interval, CVUTextEditView::GetScrollInterval(CVUTextEditView::GetScrollStep(c.t)));
    }
}

}  // namespace
