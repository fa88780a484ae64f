/*
 * Table-driven checks of how an X key press or release becomes one engine action, and of where
 * that action is then delivered. Translate is called directly with a keysym, modifier state,
 * committed text and a flag for whether a text view owns the keyboard, so these cases need neither
 * an X server nor a window. One table of keys feeds two tests: the first checks the action itself,
 * the second the key event that accompanies it for the developer panel. The fixture at the end
 * passes translated actions on to Deliver with a recording receiver, whose call list shows what
 * arrived and how often.
 */
#include <gtest/gtest.h>

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "VuHostKeyboard_Linux.h"
#include "event/VuEvent.h"
#include "event/VuKeyEvent.h"
#include "platform/VuPasteboard.h"
#include "platform/VuRenderSurfaceViewController.h"
#include "support/VuTestFrameworkScope.h"
#include "support/VuTestKeyboardReceiver.h"

namespace
{
typedef CVUHostKeyboardLinux::Action Action;

// What a press (and, for key events, its release) of one key gives.
struct Row
{
    const char* name;
    unsigned long keysym;
    // X reports the modifiers held before the event, so the rows for Shift or Control alone have 0
    // here and expect no modifier flag.
    unsigned int state;
    // Given to Translate for the press only; the release is translated with empty text.
    const char* text;  // committed text of the press
    bool receiver;
    // Expected for the press. The release must be KEY_EVENT when this is KEY_EVENT, and NONE
    // otherwise.
    Action::Kind kind;
    const char* actionText;  // TEXT
    // This and the fields below are compared only in KEY_EVENT rows; the zeros in other rows are
    // fillers, not expectations.
    int keyCode;             // KEY_EVENT
    int character;
    // In the key event rows: 1 for the left Shift and Control keys, 3 for keypad keys, 0 for the
    // rest.
    int location;
    // Not always taken from the state: ISO_Left_Tab has state 0 and still expects shift, because
    // the keysym itself means a shifted Tab.
    bool shift;
    bool control;
};

// Many keys appear twice, with and without a receiver, since that flag alone can change the
// result: Return commits "\r" but becomes the text "\n" with a receiver, and VU_KEY_ENTER with
// character 13 without one. Left, Delete and control A stay key events even with a receiver.
// Control V as a key event carries 'v', from the keysym, not the committed control character
// "\x16".
const Row ROWS[] = {
    {"a with a receiver", XK_a, 0, "a", true, Action::TEXT, "a", 0, 0, 0, false, false},
    {"a", XK_a, 0, "a", false, Action::KEY_EVENT, "", VU_KEY_DEFAULT, 97, 0, false, false},
    {"shift a", XK_A, ShiftMask, "A", false, Action::KEY_EVENT, "", VU_KEY_DEFAULT, 65, 0, true, false},
    {"control grave", XK_grave, ControlMask, "", false, Action::KEY_EVENT, "", VU_KEY_DEFAULT, 96, 0, false, true},
    {"e acute with a receiver", XK_eacute, 0, "\xC3\xA9", true, Action::TEXT, "\xC3\xA9", 0, 0, 0, false, false},
    {"BackSpace with a receiver", XK_BackSpace, 0, "\b", true, Action::DELETE_BACKWARD, "", 0, 0, 0, false, false},
    {"BackSpace", XK_BackSpace, 0, "\b", false, Action::KEY_EVENT, "", VU_KEY_BACKSPACE, 8, 0, false, false},
    {"Return with a receiver", XK_Return, 0, "\r", true, Action::TEXT, "\n", 0, 0, 0, false, false},
    {"keypad Enter with a receiver", XK_KP_Enter, 0, "\r", true, Action::TEXT, "\n", 0, 0, 0, false, false},
    {"Return", XK_Return, 0, "\r", false, Action::KEY_EVENT, "", VU_KEY_ENTER, 13, 0, false, false},
    {"keypad Enter", XK_KP_Enter, 0, "\r", false, Action::KEY_EVENT, "", VU_KEY_ENTER, 13, 3, false, false},
    {"Tab with a receiver", XK_Tab, 0, "\t", true, Action::TEXT, "\t", 0, 0, 0, false, false},
    {"Tab", XK_Tab, 0, "\t", false, Action::KEY_EVENT, "", VU_KEY_TAB, 9, 0, false, false},
    {"shift Tab", XK_Tab, ShiftMask, "\t", false, Action::KEY_EVENT, "", VU_KEY_TAB, 9, 0, true, false},
    {"ISO_Left_Tab", XK_ISO_Left_Tab, 0, "", false, Action::KEY_EVENT, "", VU_KEY_TAB, 9, 0, true, false},
    {"Left with a receiver", XK_Left, 0, "", true, Action::KEY_EVENT, "", VU_KEY_LEFT_ARROW, 0, 0, false, false},
    {"Left", XK_Left, 0, "", false, Action::KEY_EVENT, "", VU_KEY_LEFT_ARROW, 0, 0, false, false},
    {"F2", XK_F2, 0, "", false, Action::KEY_EVENT, "", 6, 0, 0, false, false},
    {"F12", XK_F12, 0, "", false, Action::KEY_EVENT, "", 16, 0, 0, false, false},
    {"Page Up", XK_Prior, 0, "", false, Action::KEY_EVENT, "", 73, 0, 0, false, false},
    {"Page Down", XK_Next, 0, "", false, Action::KEY_EVENT, "", 74, 0, 0, false, false},
    {"Home", XK_Home, 0, "", false, Action::KEY_EVENT, "", 83, 0, 0, false, false},
    {"End", XK_End, 0, "", false, Action::KEY_EVENT, "", 84, 0, 0, false, false},
    {"Delete with a receiver", XK_Delete, 0, "\x7F", true, Action::KEY_EVENT, "", 91, 127, 0, false, false},
    {"Insert", XK_Insert, 0, "", false, Action::KEY_EVENT, "", 93, 0, 0, false, false},
    {"Escape", XK_Escape, 0, "\x1B", false, Action::KEY_EVENT, "", 50, 27, 0, false, false},
    {"Pause", XK_Pause, 0, "", false, Action::KEY_EVENT, "", 45, 0, 0, false, false},
    {"media play", XF86XK_AudioPlay, 0, "", false, Action::KEY_EVENT, "", 158, 0, 0, false, false},
    {"Shift alone", XK_Shift_L, 0, "", false, Action::KEY_EVENT, "", 121, 0, 1, false, false},
    {"Shift alone with a receiver", XK_Shift_L, 0, "", true, Action::NONE, "", 0, 0, 0, false, false},
    {"Control alone", XK_Control_L, 0, "", false, Action::KEY_EVENT, "", 116, 0, 1, false, false},
    {"keypad 5", XK_KP_5, Mod2Mask, "5", false, Action::KEY_EVENT, "", VU_KEY_DEFAULT, '5', 3, false, false},
    {"control V with a receiver", XK_v, ControlMask, "\x16", true, Action::PASTE, "", 0, 0, 0, false, false},
    {"shift Insert with a receiver", XK_Insert, ShiftMask, "", true, Action::PASTE, "", 0, 0, 0, false, false},
    {"control V", XK_v, ControlMask, "\x16", false, Action::KEY_EVENT, "", VU_KEY_DEFAULT, 'v', 0, false, true},
    {"control A with a receiver", XK_a, ControlMask, "\x01", true, Action::KEY_EVENT, "", VU_KEY_DEFAULT, 'a', 0,
     false, true},
};

TEST(HostKeyboard, EachKeyGoesOneWay)
{
    for (const Row& row : ROWS)
    {
        SCOPED_TRACE(row.name);
        const Action press = CVUHostKeyboardLinux::Translate(row.keysym, row.state, true, row.text, row.receiver);
        const Action release = CVUHostKeyboardLinux::Translate(row.keysym, row.state, false, "", row.receiver);
        EXPECT_EQ(row.kind, press.kind);
        if (row.kind == Action::TEXT)
        {
            EXPECT_EQ(std::string(row.actionText), press.text);
        }
        // The key fields must not be compared past this point: a press that became text still
        // carries its key event's values for the panel, while its row holds zeros.
        if (row.kind != Action::KEY_EVENT)
        {
            EXPECT_EQ(Action::NONE, release.kind) << "text, deletion and paste act once, on the press";
            continue;
        }
        EXPECT_EQ(VU_KEY_DOWN, press.eventType);
        EXPECT_EQ(Action::KEY_EVENT, release.kind);
        EXPECT_EQ(VU_KEY_UP, release.eventType);
        // Press and release must agree on the key and its modifiers, so that whoever saw the key
        // go down can match it going up.
        for (const Action* action : {&press, &release})
        {
            EXPECT_EQ(row.keyCode, action->keyCode);
            EXPECT_EQ(row.character, action->character);
            EXPECT_EQ(row.location, action->location);
            EXPECT_EQ(row.shift, action->shift);
            EXPECT_EQ(row.control, action->control);
        }
    }
}

// A key that goes to the text view (or nowhere) while a text view owns the
// keyboard is offered to the developer panel first, press and release, as the
// key event it would be without one; a key that is a key event anyway, or one
// that would be none, is not.
TEST(HostKeyboard, KeysForTheTextViewAreOfferedToThePanelAsTheirKeyEvents)
{
    int offered = 0;
    for (const Row& row : ROWS)
    {
        if (!row.receiver)
            continue;
        SCOPED_TRACE(row.name);
        for (bool press : {true, false})
        {
            const std::string text = press ? row.text : "";
            const Action action = CVUHostKeyboardLinux::Translate(row.keysym, row.state, press, text, true);
            const Action key = CVUHostKeyboardLinux::Translate(row.keysym, row.state, press, text, false);
            // Translating again without a receiver gives the reference. For "a", TEXT against
            // KEY_EVENT means offered, and so does its release, NONE against KEY_EVENT. For Left
            // both are KEY_EVENT, so it is not offered.
            const bool expected = action.kind != Action::KEY_EVENT && key.kind == Action::KEY_EVENT;
            EXPECT_EQ(expected, action.offeredToPanel) << press;
            if (!expected)
                continue;
            ++offered;
            EXPECT_EQ(key.eventType, action.eventType);
            EXPECT_EQ(key.keyCode, action.keyCode);
            EXPECT_EQ(key.character, action.character);
            EXPECT_EQ(key.location, action.location);
            EXPECT_EQ(key.shift, action.shift);
            EXPECT_EQ(key.control, action.control);
        }
    }
    // Keeps the loop from passing with nothing compared. The receiver rows for a, BackSpace,
    // Return, keypad Enter and Tab alone give 5 x 2 = 10.
    EXPECT_GE(offered, 10) << "Return, BackSpace, Tab and the typed characters, press and release";
    // One action carries both meanings at once: the text for the view and the key code for the
    // panel.
    const Action enter = CVUHostKeyboardLinux::Translate(XK_Return, 0, true, "\r", true);
    EXPECT_EQ(Action::TEXT, enter.kind);
    EXPECT_EQ("\n", enter.text);
    EXPECT_EQ(VU_KEY_ENTER, enter.keyCode);
    EXPECT_EQ(VU_KEY_DOWN, enter.eventType);
}

TEST(HostKeyboard, UnicodeKeysymsGiveTheirCharacterAndSurrogatesNone)
{
    // Such a keysym is 0x1000000 plus the code point: 0x10020AC gives 0x20AC. The next two are
    // refused: 0xD800 is a surrogate, and 0x110000 is one past the last code point, 0x10FFFF.
    EXPECT_EQ(0x20AC, CVUHostKeyboardLinux::CharacterOfKeysym(0x10020ACUL));
    EXPECT_EQ(0, CVUHostKeyboardLinux::CharacterOfKeysym(0x100D800UL));
    EXPECT_EQ(0, CVUHostKeyboardLinux::CharacterOfKeysym(0x1110000UL));
    const Action euro = CVUHostKeyboardLinux::Translate(0x10020ACUL, 0, true, "", true);
    EXPECT_EQ(Action::TEXT, euro.kind);
    EXPECT_EQ("\xE2\x82\xAC", euro.text) << "the keysym's character when the input method gives none";
    EXPECT_EQ(Action::NONE, CVUHostKeyboardLinux::Translate(0x100D800UL, 0, true, "", true).kind);
}

TEST(HostKeyboard, ModifierFlagsFromTheState)
{
    const Action action =
        CVUHostKeyboardLinux::Translate(XK_Left, ShiftMask | ControlMask | Mod1Mask | Mod4Mask, true, "", false);
    EXPECT_TRUE(action.shift);
    EXPECT_TRUE(action.control);
    EXPECT_TRUE(action.alt);
    EXPECT_TRUE(action.meta);
    // Mod2 is usually Num Lock; counted as a modifier, it would mark every key as modified for as
    // long as the lock is on.
    const Action numLock = CVUHostKeyboardLinux::Translate(XK_Left, Mod2Mask, true, "", false);
    EXPECT_FALSE(numLock.alt || numLock.meta || numLock.shift || numLock.control);
}

// The actions reach the key view, the paste and (without an application) nothing.
class HostKeyboardDelivery : public ::testing::Test
{
protected:
    void SetUp() override { MakeCurrent(&receiver); }
    void TearDown() override
    {
        // The receiver is a member of the fixture, so it must stop being current before it is
        // destroyed. The pasteboard is emptied while its framework still exists.
        MakeCurrent(nullptr);
        CVUPasteboard::GetGeneralPasteboard()->SetString("");
    }
    void Key(unsigned long keysym, unsigned int state, const char* text)
    {
        // The receiver is looked up again for each event, as a press may change who owns the
        // keyboard.
        for (bool press : {true, false})
            CVUHostKeyboardLinux::Deliver(
                CVUHostKeyboardLinux::Translate(keysym, state, press, press ? text : "",
                                                CVUHostKeyboardLinux::IsReceiverCurrent()),
                &controller);
    }
    // The general pasteboard belongs to a framework that a case may be the
    // first to make; it is deleted with the fixture, after everything below.
    CVUTestFrameworkGuard framework;
    RecordingReceiver receiver;
    VuRenderSurfaceViewController controller{nullptr, VuViewRect{0.0, 0.0, 10.0, 10.0}};
};

TEST_F(HostKeyboardDelivery, TypingBackspaceReturnAndPasteReachTheReceiverOnce)
{
    CVUPasteboard::GetGeneralPasteboard()->SetString("xyz");
    Key(XK_a, 0, "a");
    Key(XK_b, 0, "b");
    Key(XK_BackSpace, 0, "\b");
    Key(XK_Return, 0, "\r");
    Key(XK_v, ControlMask, "\x16");
    Key(XK_Tab, 0, "\t");
    Key(XK_Left, 0, "");  // a key event: no application here, so nothing
    // Seven keys, each pressed and released, make 14 deliveries but five calls: releases add none,
    // Return arrives as "\n", and neither Tab nor Left has an entry.
    EXPECT_EQ((std::vector<std::string>{"entered:a:1", "entered:b:1", "deleted:1:0", "entered:\n:1", "pasted:xyz"}),
              receiver.calls);
    EXPECT_TRUE(CVUHostKeyboardLinux::IsReceiverCurrent());
    MakeCurrent(nullptr);
    EXPECT_FALSE(CVUHostKeyboardLinux::IsReceiverCurrent());
    // The pasteboard still holds "xyz", so the unchanged count comes from the missing receiver and
    // not from having nothing to paste.
    const size_t calls = receiver.calls.size();
    Key(XK_v, ControlMask, "\x16");
    Key(XK_a, 0, "a");
    EXPECT_EQ(calls, receiver.calls.size()) << "no receiver: nothing is pasted or typed";
}
}  // namespace
