/*
 * Turns X11 key presses and releases into engine actions and carries them out. Translate() decides
 * from its arguments alone, asking TranslateKey() once for the real action and, where a text view
 * takes the key, a second time for the key event that the developer panel should see. Deliver()
 * then offers the event to the panel and passes the action to the key view, the controller or the
 * application. IsReceiverCurrent() answers the question behind Translate()'s last argument.
 * Nothing is remembered between keys, so a release is judged by the state passed with it and not
 * by its press.
 */
#include "VuHostKeyboard_Linux.h"

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <utf8.h>

#include <iterator>

#include "debug/VuDevPanel.h"
#include "event/VuEvent.h"
#include "event/VuKeyEvent.h"
#include "framework/VuApp.h"
#include "framework/VuFramework.h"
#include "platform/VuRenderSurfaceViewController.h"
#include "view/VuInputMethodManager.h"
#include "view/VuKeyboardInputMethod.h"

namespace
{
// One key with a fixed engine key code. The character is 0 for a key that has none.
struct NamedKey
{
    unsigned long keysym;
    int keyCode;
    int character;
    int location;
    bool modifier;  // a modifier pressed alone: a key event only without a receiver
};

// TranslateKey() scans this table for keys it has not handled before, so Return, BackSpace, Tab
// and the function keys are absent. The XK_KP_ rows are the keypad's navigation keysyms; its
// digits get their character from CharacterOfKeysym(). Left and right modifiers share a key code
// and differ in location.
const NamedKey NAMED_KEYS[] = {
    {XK_Left, VU_KEY_LEFT_ARROW, 0, VU_KEY_LOCATION_STANDARD, false},
    {XK_Right, VU_KEY_RIGHT_ARROW, 0, VU_KEY_LOCATION_STANDARD, false},
    {XK_Up, VU_KEY_UP_ARROW, 0, VU_KEY_LOCATION_STANDARD, false},
    {XK_Down, VU_KEY_DOWN_ARROW, 0, VU_KEY_LOCATION_STANDARD, false},
    {XK_Home, VU_KEY_HOME, 0, VU_KEY_LOCATION_STANDARD, false},
    {XK_End, VU_KEY_END, 0, VU_KEY_LOCATION_STANDARD, false},
    {XK_Prior, VU_KEY_PAGE_UP, 0, VU_KEY_LOCATION_STANDARD, false},
    {XK_Next, VU_KEY_PAGE_DOWN, 0, VU_KEY_LOCATION_STANDARD, false},
    {XK_Delete, VU_KEY_DELETE, 127, VU_KEY_LOCATION_STANDARD, false},
    {XK_Insert, VU_KEY_INSERT, 0, VU_KEY_LOCATION_STANDARD, false},
    {XK_Escape, VU_KEY_ESCAPE, 27, VU_KEY_LOCATION_STANDARD, false},
    {XK_Pause, VU_KEY_PAUSE, 0, VU_KEY_LOCATION_STANDARD, false},
    {XK_Help, VU_KEY_HELP, 0, VU_KEY_LOCATION_STANDARD, false},
    {XK_Cancel, VU_KEY_CANCEL, 0, VU_KEY_LOCATION_STANDARD, false},
    {XK_Clear, VU_KEY_CLEAR, 0, VU_KEY_LOCATION_STANDARD, false},
    {XF86XK_AudioPlay, VU_KEY_PLAY_PAUSE, 0, VU_KEY_LOCATION_STANDARD, false},
    {XF86XK_AudioPause, VU_KEY_PLAY_PAUSE, 0, VU_KEY_LOCATION_STANDARD, false},
    {XK_KP_Left, VU_KEY_LEFT_ARROW, 0, VU_KEY_LOCATION_NUMPAD, false},
    {XK_KP_Right, VU_KEY_RIGHT_ARROW, 0, VU_KEY_LOCATION_NUMPAD, false},
    {XK_KP_Up, VU_KEY_UP_ARROW, 0, VU_KEY_LOCATION_NUMPAD, false},
    {XK_KP_Down, VU_KEY_DOWN_ARROW, 0, VU_KEY_LOCATION_NUMPAD, false},
    {XK_KP_Home, VU_KEY_HOME, 0, VU_KEY_LOCATION_NUMPAD, false},
    {XK_KP_End, VU_KEY_END, 0, VU_KEY_LOCATION_NUMPAD, false},
    {XK_KP_Prior, VU_KEY_PAGE_UP, 0, VU_KEY_LOCATION_NUMPAD, false},
    {XK_KP_Next, VU_KEY_PAGE_DOWN, 0, VU_KEY_LOCATION_NUMPAD, false},
    {XK_KP_Delete, VU_KEY_DELETE, 127, VU_KEY_LOCATION_NUMPAD, false},
    {XK_KP_Insert, VU_KEY_INSERT, 0, VU_KEY_LOCATION_NUMPAD, false},
    {XK_Shift_L, VU_KEY_SHIFT, 0, VU_KEY_LOCATION_LEFT, true},
    {XK_Shift_R, VU_KEY_SHIFT, 0, VU_KEY_LOCATION_RIGHT, true},
    {XK_Control_L, VU_KEY_CONTROL, 0, VU_KEY_LOCATION_LEFT, true},
    {XK_Control_R, VU_KEY_CONTROL, 0, VU_KEY_LOCATION_RIGHT, true},
    {XK_Alt_L, VU_KEY_ALT, 0, VU_KEY_LOCATION_LEFT, true},
    {XK_Alt_R, VU_KEY_ALT, 0, VU_KEY_LOCATION_RIGHT, true},
    {XK_Super_L, VU_KEY_META, 0, VU_KEY_LOCATION_LEFT, true},
    {XK_Super_R, VU_KEY_META, 0, VU_KEY_LOCATION_RIGHT, true},
};

bool IsKeypad(unsigned long keysym)
{
    return keysym >= XK_KP_Space && keysym <= XK_KP_9;
}

CVUHostKeyboardLinux::Action KeyEvent(bool press, unsigned int state, int keyCode, int character, int location)
{
    CVUHostKeyboardLinux::Action action;
    action.kind = CVUHostKeyboardLinux::Action::KEY_EVENT;
    action.eventType = press ? VU_KEY_DOWN : VU_KEY_UP;
    action.keyCode = keyCode;
    action.character = character;
    action.location = location;
    // Mod1 is Alt and Mod4 is Super in the usual X modifier mapping.
    action.shift = (state & ShiftMask) != 0;
    action.control = (state & ControlMask) != 0;
    action.alt = (state & Mod1Mask) != 0;
    action.meta = (state & Mod4Mask) != 0;
    return action;
}

CVUHostKeyboardLinux::Action TextAction(const std::string& text)
{
    CVUHostKeyboardLinux::Action action;
    action.kind = CVUHostKeyboardLinux::Action::TEXT;
    action.text = text;
    return action;
}

// Committed text that is typed text: no control characters.
bool IsPrintable(const std::string& text)
{
    if (text.empty())
        return false;
    // The bytes are read as unsigned so that UTF-8 passes: "é" is 0xC3 0xA9, which as signed
    // values would be negative and fail the test below. Control+A commits 0x01 and is rejected.
    for (unsigned char c : text)
    {
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}
}  // namespace

int CVUHostKeyboardLinux::CharacterOfKeysym(unsigned long keysym)
{
    // Latin-1 keysyms equal their code points, so XK_eacute (0xE9) is returned as it is. The gap
    // from 0x7F to 0x9F holds control codes.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return static_cast<int>(keysym);
    // Unicode keysyms are 0x01000000 plus the code point: 0x010020AC gives 0x20AC, the euro sign.
    if ((keysym & 0xFF000000UL) == 0x01000000UL)
    {
        const unsigned long cp = keysym & 0x00FFFFFFUL;
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        // Surrogates and values past the end of Unicode give 0. TranslateKey() relies on this, as
        // utf8::append() throws on an invalid code point.
        return cp <= 0x10FFFF && !surrogate ? static_cast<int>(cp) : 0;
    }
    // The digits are consecutive: XK_KP_7 is 7 above XK_KP_0 and gives '7'.
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return static_cast<int>('0' + (keysym - XK_KP_0));
    switch (keysym)
    {
    case XK_KP_Space:
        return ' ';
    case XK_KP_Equal:
        return '=';
    case XK_KP_Multiply:
        return '*';
    case XK_KP_Add:
        return '+';
    case XK_KP_Separator:
        return ',';
    case XK_KP_Subtract:
        return '-';
    case XK_KP_Decimal:
        return '.';
    case XK_KP_Divide:
        return '/';
    default:
        return 0;
    }
}

namespace
{
// Declared ahead because Translate() calls it before its definition.
CVUHostKeyboardLinux::Action TranslateKey(unsigned long keysym, unsigned int state, bool press,
                                          const std::string& committedText, bool receiverCurrent);
}  // namespace

CVUHostKeyboardLinux::Action CVUHostKeyboardLinux::Translate(unsigned long keysym, unsigned int state, bool press,
                                                              const std::string& committedText, bool receiverCurrent)
{
    Action action = TranslateKey(keysym, state, press, committedText, receiverCurrent);
    // Key events reach the application in Deliver() and need no separate offer to the panel.
    if (!receiverCurrent || action.kind == Action::KEY_EVENT)
        return action;
    // The key event it would be without a text view, carrying the text
    // view's action.
    Action key = TranslateKey(keysym, state, press, committedText, false);
    // Composed text that belongs to no single key has no key event to offer, so the text action
    // goes out alone.
    if (key.kind != Action::KEY_EVENT)
        return action;
    // Pressing "a" in a text view gives TEXT with "a" from the first pass and character 97 from
    // the second. Its release becomes NONE with the key-up fields filled in, so the panel sees
    // both halves.
    key.kind = action.kind;
    key.text = action.text;
    key.offeredToPanel = true;
    return key;
}

namespace
{
// The order of the tests matters: keys with a meaning of their own in a text view come first, then
// the fixed tables, then plain characters. With a receiver only a press acts on the text, and the
// release yields NONE so that nothing is entered twice.
CVUHostKeyboardLinux::Action TranslateKey(unsigned long keysym, unsigned int state, bool press,
                                          const std::string& committedText, bool receiverCurrent)
{
    typedef CVUHostKeyboardLinux::Action Action;
    const bool control = (state & ControlMask) != 0;
    const bool shift = (state & ShiftMask) != 0;
    const bool keypad = IsKeypad(keysym);
    const int keypadLocation = keypad ? VU_KEY_LOCATION_NUMPAD : VU_KEY_LOCATION_STANDARD;

    if (keysym == XK_Return || keysym == XK_KP_Enter)
    {
        if (receiverCurrent)
            return press ? TextAction("\n") : Action();
        return KeyEvent(press, state, VU_KEY_ENTER, 13, keypadLocation);
    }
    if (keysym == XK_BackSpace)
    {
        if (receiverCurrent)
        {
            Action action;
            action.kind = press ? Action::DELETE_BACKWARD : Action::NONE;
            return action;
        }
        return KeyEvent(press, state, VU_KEY_BACKSPACE, 8, VU_KEY_LOCATION_STANDARD);
    }
    if (keysym == XK_Tab || keysym == XK_ISO_Left_Tab || keysym == XK_KP_Tab)
    {
        if (receiverCurrent)
            return press ? TextAction("\t") : Action();
        Action action = KeyEvent(press, state, VU_KEY_TAB, 9, keypadLocation);
        // X commonly sends Shift+Tab as XK_ISO_Left_Tab, so that keysym alone is enough to mark
        // the event as shifted.
        action.shift = shift || keysym == XK_ISO_Left_Tab;
        return action;
    }
    // Tested before the table below, where Shift+Insert would match the plain Insert row. Both
    // cases of V are accepted because Shift or Caps Lock changes the keysym.
    if (receiverCurrent && ((control && (keysym == XK_v || keysym == XK_V)) || (shift && keysym == XK_Insert)))
    {
        Action action;
        action.kind = press ? Action::PASTE : Action::NONE;
        return action;
    }
    // Relies on the engine's function key codes being consecutive like the keysyms: XK_F5 gives
    // VU_KEY_F1 + 4.
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return KeyEvent(press, state, VU_KEY_F1 + static_cast<int>(keysym - XK_F1), 0, VU_KEY_LOCATION_STANDARD);
    for (const NamedKey& key : NAMED_KEYS)
    {
        if (key.keysym == keysym)
        {
            // Modifiers pressed alone do nothing to a text view, while arrows, Home, Escape and
            // the rest of the table stay key events even there.
            if (key.modifier && receiverCurrent)
                return Action();
            return KeyEvent(press, state, key.keyCode, key.character, key.location);
        }
    }
    // A character key.
    int character = CVUHostKeyboardLinux::CharacterOfKeysym(keysym);
    // A key held with Control is not typing: Control+A in a text view falls through to a key event
    // with character 97 and the control flag set.
    if (receiverCurrent && !control)
    {
        if (!press)
            return Action();
        // Committed text wins over the keysym, since it already reflects dead keys and the input
        // method.
        if (IsPrintable(committedText))
            return TextAction(committedText);
        // The keysym stands in only when nothing was committed; a committed control character is
        // dropped, not replaced. Character 0xE9 is appended as the bytes 0xC3 0xA9.
        if (character != 0 && committedText.empty())
        {
            std::string text;
            utf8::append(static_cast<uint32_t>(character), std::back_inserter(text));
            return TextAction(text);
        }
        return Action();
    }
    if (character == 0 && !committedText.empty())
        return Action();  // composed text of no single key: dropped without a receiver
    if (character == 0)
        return Action();
    // Character keys share one key code and are told apart by the character: keypad 7 gives 55
    // with the numpad location.
    return KeyEvent(press, state, VU_KEY_DEFAULT, character, keypadLocation);
}
}  // namespace

bool CVUHostKeyboardLinux::IsReceiverCurrent()
{
    // A null at any step counts as no receiver, so keys become key events.
    CVUFramework* framework = CVUFramework::PeekInstance();
    CVUInputMethodManager* manager = framework != nullptr ? framework->GetInputMethodManager() : nullptr;
    CVUKeyboardInputMethod* method = manager != nullptr ? manager->GetKeyboardInputMethod() : nullptr;
    return method != nullptr && method->GetCurrentReceiver() != nullptr;
}

// Meaningful only when the key event fields are filled, which holds for KEY_EVENT actions and for
// those with offeredToPanel set.
CVUKeyEvent CVUHostKeyboardLinux::MakeKeyEvent(const Action& action)
{
    CVUKeyEvent event(static_cast<VU_EVENT_TYPE>(action.eventType));
    event.SetKeyCode(static_cast<VU_KEY_CODE>(action.keyCode));
    event.SetCharacterCode(action.character);
    event.SetKeyLocation(action.location);
    event.SetShift(action.shift);
    event.SetControl(action.control);
    event.SetAlt(action.alt);
    event.SetMeta(action.meta);
    return event;
}

void CVUHostKeyboardLinux::Deliver(const Action& action, VuRenderSurfaceViewController* controller)
{
    if (controller == nullptr)
        return;
    if (action.offeredToPanel)
    {
        CVUApp* app = controller->pApp();
        CVUDevPanel* panel = app != nullptr ? app->GetDevPanel() : nullptr;
        // The panel comes before the text view: when it takes the key, the text, deletion or paste
        // is not carried out.
        if (panel != nullptr && panel->HandleKeyInputs(MakeKeyEvent(action)))
            return;
    }
    switch (action.kind)
    {
    case Action::TEXT:
        controller->view().insertText(action.text);
        break;
    case Action::DELETE_BACKWARD:
        controller->view().deleteBackward();
        break;
    case Action::PASTE:
        controller->paste();
        break;
    case Action::KEY_EVENT:
    {
        CVUApp* app = controller->pApp();
        if (app == nullptr)
            break;
        app->HandleKeyInputs(MakeKeyEvent(action));
        break;
    }
    // NONE ends here, for instance a release in a text view that the panel did not take.
    default:
        break;
    }
}
