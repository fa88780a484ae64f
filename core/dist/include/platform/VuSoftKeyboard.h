#ifndef VUSOFTKEYBOARD_H
#define VUSOFTKEYBOARD_H

#include "utility/VuRect.h"
#include "utility/VuString.h"

// The platform keyboard functions the keyboard input method calls. On this
// host there is no on-screen keyboard. show_keyboard sets the key view's
// return-key type, keyboard type and secure entry from the current receiver,
// closes and reopens a keyboard that is showing already without releasing the
// receiver, and marks the keyboard as showing; without a current receiver it
// answers false and changes nothing. reset_keyboard does the same. hide_keyboard
// clears the mark and tells the input method that the keyboard went away. The
// edit menu keeps its target rectangle in points and offers Paste alone. Show,
// reset and hide are logged under "SoftKeyboard"; no text is ever logged.
// Main thread only.
bool show_keyboard();
void reset_keyboard();
bool hide_keyboard();
bool is_keyboard_showing();
bool is_hardware_keyboard_available();
bool set_selection(int start, int end);
void text_changed(const CVUString& text);
void show_selection_menu(bool flag, VU_RECT rect);
void hide_selection_menu();

#endif
