/*
 * Passes keyboard requests on to the platform's soft keyboard functions and keeps the receiver
 * last named as the current one.
 */
#include "view/VuKeyboardInputMethod.h"

#include "platform/VuSoftKeyboard.h"

bool CVUKeyboardInputMethod::ShowKeyboard(Receiver* receiver)
{
    m_pCurrentReceiver = receiver;
    return show_keyboard();
}

void CVUKeyboardInputMethod::ResetKeyboard(Receiver* receiver)
{
    m_pCurrentReceiver = receiver;
    reset_keyboard();
}

bool CVUKeyboardInputMethod::HideKeyboard()
{
    // Called before the platform is asked, so it runs even if hide_keyboard then fails.
    OnKeyboardHidden();
    return hide_keyboard();
}

bool CVUKeyboardInputMethod::IsKeyboardShowing() const
{
    return is_keyboard_showing();
}

bool CVUKeyboardInputMethod::IsHardwareKeyboardAvailable() const
{
    return is_hardware_keyboard_available();
}

void CVUKeyboardInputMethod::OnCursorPositionChanged(int position, Receiver* receiver)
{
    m_pCurrentReceiver = receiver;
    // Equal start and end make an empty selection, which is a plain cursor.
    set_selection(position, position);
}

// The receiver is ignored, so a text change does not switch the current one.
void CVUKeyboardInputMethod::OnTextChanged(const CVUString& text, Receiver*)
{
    text_changed(text);
}

void CVUKeyboardInputMethod::ShowSelectionMenu(bool flag, VU_RECT rect)
{
    show_selection_menu(flag, rect);
}

void CVUKeyboardInputMethod::HideSelectionMenu()
{
    hide_selection_menu();
}
