#ifndef VUSOFTKEYBOARD_H
#define VUSOFTKEYBOARD_H

#include "utility/VuRect.h"
#include "utility/VuString.h"

// The platform keyboard functions the keyboard input method calls. On this
// host there is no on-screen keyboard: show and reset mark the keyboard as
// showing at once, hide clears the mark and tells the input method that the
// keyboard went away. Each call is logged under "SoftKeyboard". Main thread only.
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
