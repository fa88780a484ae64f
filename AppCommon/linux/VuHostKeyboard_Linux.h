#ifndef VUHOSTKEYBOARD_LINUX_H
#define VUHOSTKEYBOARD_LINUX_H

#include <string>

#include "event/VuKeyEvent.h"

class VuRenderSurfaceViewController;

// Where one key of the window system goes. Each key goes one way only: while a
// text view owns the keyboard, committed text, Return, BackSpace, Tab and paste
// go through the key view (text, deletion, the Tab event, the pasteboard);
// every other key, and every key when no text view owns the keyboard, becomes
// engine key events through the application. The developer panel sees every
// key first all the same: a key that goes to the key view is offered to the
// panel as the key event it would be without a text view, and one that the
// panel takes (the last key of its activation sequence) goes no further.
class CVUHostKeyboardLinux
{
public:
    struct Action
    {
        enum Kind
        {
            NONE = 0,
            TEXT,             // text for the key view's insertText ("\t" is a Tab)
            DELETE_BACKWARD,  // the key view's deleteBackward
            PASTE,            // the controller's paste
            KEY_EVENT         // one engine key event
        };
        Kind kind = NONE;
        std::string text;
        int eventType = 0;  // VU_KEY_DOWN or VU_KEY_UP
        int keyCode = 0;
        int character = 0;
        int location = 0;
        bool shift = false;
        bool control = false;
        bool alt = false;
        bool meta = false;
        // A key that goes to the key view (or nowhere) while a text view owns
        // the keyboard: the key event fields above hold the event it would
        // be without one, for the developer panel's first look.
        bool offeredToPanel = false;
    };

    // One key press or release: the keysym (looked up with Control ignored), the
    // X modifier state, the committed UTF-8 text of a press (empty when none)
    // and whether a receiver owns the keyboard.
    static Action Translate(unsigned long keysym, unsigned int state, bool press, const std::string& committedText,
                            bool receiverCurrent);

    // The engine key event of a KEY_EVENT action.
    static CVUKeyEvent MakeKeyEvent(const Action& action);

    // Carries an action out: the key view, the paste, or the key event through
    // the application's HandleKeyInputs; a key offered to the developer panel
    // that the panel takes is not carried further. Nothing without a controller.
    static void Deliver(const Action& action, VuRenderSurfaceViewController* controller);

    // Whether a receiver currently owns the keyboard.
    static bool IsReceiverCurrent();

    // The character of a keysym (Latin-1 and Unicode keysyms, keypad digits and
    // operators), 0 when it has none.
    static int CharacterOfKeysym(unsigned long keysym);
};

#endif
