#include "platform/VuSoftKeyboard.h"

#include "framework/VuFramework.h"
#include "view/VuInputMethodManager.h"
#include "view/VuKeyboardInputMethod.h"
#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "SoftKeyboard";

// Whether the keyboard counts as showing; there is no on-screen keyboard.
bool g_bIsKeyboardShowing = false;

CVUKeyboardInputMethod* KeyboardInputMethod()
{
    CVUFramework* framework = CVUFramework::PeekInstance();
    CVUInputMethodManager* manager = framework != nullptr ? framework->GetInputMethodManager() : nullptr;
    return manager != nullptr ? manager->GetKeyboardInputMethod() : nullptr;
}
}  // namespace

bool show_keyboard()
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "show_keyboard");
    g_bIsKeyboardShowing = true;
    return true;
}

void reset_keyboard()
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "reset_keyboard");
    g_bIsKeyboardShowing = true;
}

bool hide_keyboard()
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "hide_keyboard");
    g_bIsKeyboardShowing = false;
    CVUKeyboardInputMethod* method = KeyboardInputMethod();
    if (method != nullptr)
    {
        method->OnKeyboardHidden();
    }
    return true;
}

bool is_keyboard_showing()
{
    return g_bIsKeyboardShowing;
}

bool is_hardware_keyboard_available()
{
    return false;
}

bool set_selection(int, int)
{
    return false;
}

void text_changed(const CVUString&) {}

void show_selection_menu(bool, VU_RECT) {}

void hide_selection_menu() {}
