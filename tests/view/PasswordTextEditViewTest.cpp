/*
 * Drives a CVUPasswordTextEditView through its keyboard callbacks and key events, then compares
 * two readings of it: the real value and the text put on display. Entered text goes into the value
 * unmasked, while the display shows one mask character per code point and may leave the last one
 * readable for a while. That reveal ends when the framework clock passes the show time, so the
 * tests move time by stepping the clock themselves. Key downs, deletions, pastes and SetValue end
 * or skip the reveal without any clock step.
 */
#include <gtest/gtest.h>

#include <string>

#include "event/VuEventDispatcher.h"
#include "event/VuKeyEvent.h"
#include "framework/VuFramework.h"
#include "support/VuTestKeyboardReceiver.h"
#include "thread/VuTime.h"
#include "smartptr/VuRtti.h"
#include "view/VuPasswordTextEditView.h"
#include "support/VuTestFrameworkScope.h"

namespace
{

const std::string B = "\xE2\x80\xA2";  // U+2022

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// A password field without a template, on the frame clock stepped by hand.
class PasswordField : public ::testing::Test
{
protected:
    PasswordField() : clock(framework->GetTime()) { MakeCurrent(nullptr); }
    ~PasswordField() override { MakeCurrent(nullptr); }

    // Advances in whole 10 ms updates, so a value that is no multiple of 10 rounds up: Step(15)
    // moves the clock 20 ms.
    void Step(VU_UINT64 ms)
    {
        for (VU_UINT64 i = 0; i < ms; i += 10)
            clock->UpdateTime(10);
    }
    bool Key(VU_EVENT_TYPE type, VU_KEY_CODE code, VU_ASCII_CODE character = 0)
    {
        CVUKeyEvent event(type);
        event.SetKeyCode(code);
        event.SetCharacterCode(character);
        event.SetPhase(VU_EVENT_PHASE_AT_TARGET);
        return edit.HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
    }
    std::string Shown() const { return edit.GetShownText().GetData(); }

    // Declared before the clock and the edit view, because members are built in this order and the
    // constructor reads the clock out of the framework.
    CVUTestFrameworkScope framework;
    CVUTime* clock;
    CVUPasswordTextEditView edit;
};

TEST_F(PasswordField, EnteredCharactersRevealTheLastOneForTwoSeconds)
{
    EXPECT_EQ(CVUKeyboardInputMethod::INPUT_TYPE_PASSWORD, edit.GetInputType());
    edit.OnTextEntered("a", 1);
    edit.OnTextEntered("b", 1);
    edit.OnTextEntered("c", 1);
    EXPECT_EQ(B + B + "c", Shown());
    EXPECT_STREQ("abc", edit.GetValue().GetData());
    Step(1990);
    EXPECT_EQ(B + B + "c", Shown());
    // 1990 + 20 = 2010 ms, just past the two seconds; the check before it stood 10 ms short of
    // them.
    Step(20);
    EXPECT_EQ(Repeat(B, 3), Shown());
}

TEST_F(PasswordField, AnEntryInTheMiddleRevealsTheLastCharacterOfTheValue)
{
    edit.SetValue("abc");
    // Moves the cursor from the end to before "c", so "x" lands third while the reveal still falls
    // on the value's last character.
    Key(VU_KEY_DOWN, VU_KEY_LEFT_ARROW);
    edit.OnTextEntered("x", 1);
    EXPECT_STREQ("abxc", edit.GetValue().GetData());
    EXPECT_EQ(Repeat(B, 3) + "c", Shown());
}

TEST_F(PasswordField, TypedKeysRevealAndKeyDownsAndDeletionsMaskAtOnce)
{
    EXPECT_TRUE(Key(VU_KEY_INPUT, VU_KEY_DEFAULT, 'p'));
    EXPECT_TRUE(Key(VU_KEY_INPUT, VU_KEY_DEFAULT, 'w'));
    EXPECT_EQ(B + "w", Shown());
    EXPECT_TRUE(Key(VU_KEY_DOWN, VU_KEY_BACKSPACE));
    EXPECT_EQ(B, Shown());
    edit.OnTextEntered("xy", 1);
    EXPECT_EQ(B + B + "y", Shown());
    // Removes the one character before the cursor: "pxy" becomes "px", and its new last character
    // is not revealed.
    edit.OnTextDeleted(1, 0);
    EXPECT_EQ(B + B, Shown());
    edit.OnTextPasted("z");
    EXPECT_EQ(Repeat(B, 3), Shown());
}

TEST_F(PasswordField, SetValueShowsEverythingMasked)
{
    edit.SetValue("wxyz");
    EXPECT_EQ(Repeat(B, 4), Shown());
    EXPECT_STREQ("wxyz", edit.GetValue().GetData());
}

TEST_F(PasswordField, MaskCharacterMustBeOneCodePoint)
{
    // The limit counts code points, not bytes: the default bullet takes three bytes in UTF-8 and
    // is still one character. A refused string leaves the mask as it was.
    EXPECT_FALSE(edit.SetMaskCharacter("**"));
    EXPECT_FALSE(edit.SetMaskCharacter(""));
    EXPECT_EQ(B, std::string(edit.GetMaskCharacter().GetData()));
    EXPECT_TRUE(edit.SetMaskCharacter("*"));
    edit.SetValue("ab");
    EXPECT_EQ("**", Shown());
}

TEST_F(PasswordField, ShowCharsModeSwitchesBetweenClearAndMasked)
{
    edit.SetValue("ab");
    edit.SetShowCharsMode(true);
    EXPECT_EQ("ab", Shown());
    edit.OnTextEntered("c", 1);
    EXPECT_EQ("abc", Shown());
    edit.SetShowCharsMode(false);
    EXPECT_EQ(Repeat(B, 3), Shown());
    edit.SetShowCharsMode(false);
    EXPECT_EQ(Repeat(B, 3), Shown());
}

TEST_F(PasswordField, ZeroShowTimeHidesOnTheNextFrame)
{
    edit.SetCharacterShowTime(0);
    EXPECT_EQ(0u, edit.GetCharacterShowTime());
    edit.OnTextEntered("ab", 1);
    // Even with a show time of 0 the character is readable until the clock next updates.
    EXPECT_EQ(B + "b", Shown());
    clock->UpdateTime(16);
    EXPECT_EQ(B + B, Shown());
}

TEST_F(PasswordField, IsRegisteredUnderItsClassName)
{
    CVUSceneView::RegisterAllViews();
    CVUSceneView* made = VuRTTINew<CVUSceneView>("CVUPasswordTextEditView");
    ASSERT_NE(nullptr, made);
    EXPECT_NE(nullptr, VuDynamicCast<CVUPasswordTextEditView>(made));
    delete made;
}

}  // namespace
