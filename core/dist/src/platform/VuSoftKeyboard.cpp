#include "platform/VuSoftKeyboard.h"

#include "platform/VuSoftKeyboardPriv.h"
#include "framework/VuFramework.h"
#include "logging/VuLog.h"
#include "platform/VuKeyGLKView.h"
#include "platform/VuRenderSurfaceViewController.h"
#include "view/VuInputMethodManager.h"
#include "view/VuKeyboardInputMethod.h"

namespace
{
const char* const LOG_TAG = "SoftKeyboard";

// Set by the did-show notification, cleared by will-hide.
bool g_bIsKeyboardShowing = false;
// True only while show_keyboard closes and reopens the keyboard for new traits.
bool g_bNotHiding = false;

bool g_bMenuVisible = false;
CVUSoftKeyboardPriv::MenuTarget g_menuTarget = {0.0, 0.0, 0.0, 0.0};
double g_screenScale = 1.0;

// The view's return-key type for a receiver's (0 to 4); false leaves it as it was.
bool ReturnKeyTypeFor(unsigned int returnKeyType, long& keyType)
{
    static const long TABLE[] = {0, 1, 6, 4, 9};
    if (returnKeyType >= sizeof(TABLE) / sizeof(TABLE[0]))
        return false;
    keyType = TABLE[returnKeyType];
    return true;
}

// The view's keyboard type and secure entry for a receiver's input type (0 to
// 5); any other input type gets the default keyboard.
void KeyboardTypeFor(int inputType, long& keyboardType, bool& secure)
{
    static const long TYPES[] = {0, 5, 4, 7, 3, 0};
    const bool known = inputType >= 0 && inputType < static_cast<int>(sizeof(TYPES) / sizeof(TYPES[0]));
    keyboardType = known ? TYPES[inputType] : 0;
    secure = inputType == CVUKeyboardInputMethod::INPUT_TYPE_PASSWORD;
}

// Configures the key view from the current receiver and shows the keyboard;
// false, with nothing changed, when no receiver is current.
bool ShowForCurrentReceiver()
{
    CVUKeyboardInputMethod* method = CVUSoftKeyboardPriv::GetKeyboardInputMethod();
    CVUKeyboardInputMethod::Receiver* receiver = method != nullptr ? method->GetCurrentReceiver() : nullptr;
    if (receiver == nullptr)
        return false;
    VuKeyGLKView* view = CVUSoftKeyboardPriv::GetKeyView();
    long keyType = view->keyType();
    if (ReturnKeyTypeFor(receiver->GetReturnKeyType(), keyType))
        view->setKeyType(keyType);
    long keyboardType = 0;
    bool secure = false;
    KeyboardTypeFor(receiver->GetInputType(), keyboardType, secure);
    view->setInputType(keyboardType);
    view->setBIsPassword(secure);
    if (g_bIsKeyboardShowing)
    {
        // Reload: the keyboard closes and reopens with the new traits; the
        // close must not release the receiver.
        g_bNotHiding = true;
        CVUSoftKeyboardPriv::KeyboardWillHide();
        g_bNotHiding = false;
    }
    CVUSoftKeyboardPriv::KeyboardDidShow();
    return true;
}
}  // namespace

void CVUSoftKeyboardPriv::KeyboardDidShow()
{
    g_bIsKeyboardShowing = true;
}

void CVUSoftKeyboardPriv::KeyboardWillHide()
{
    g_bIsKeyboardShowing = false;
    if (g_bNotHiding)
        return;
    CVUKeyboardInputMethod* method = GetKeyboardInputMethod();
    if (method != nullptr)
        method->OnKeyboardHidden();
}

VuKeyGLKView* CVUSoftKeyboardPriv::GetKeyView()
{
    VuRenderSurfaceViewController* controller = VuRenderSurfaceViewController::sharedInstance();
    if (controller != nullptr)
        return &controller->view();
    static VuKeyGLKView s_view;
    return &s_view;
}

CVUKeyboardInputMethod* CVUSoftKeyboardPriv::GetKeyboardInputMethod()
{
    CVUFramework* framework = CVUFramework::PeekInstance();
    CVUInputMethodManager* manager = framework != nullptr ? framework->GetInputMethodManager() : nullptr;
    return manager != nullptr ? manager->GetKeyboardInputMethod() : nullptr;
}

bool CVUSoftKeyboardPriv::IsSelectionMenuVisible()
{
    return g_bMenuVisible;
}

CVUSoftKeyboardPriv::MenuTarget CVUSoftKeyboardPriv::GetSelectionMenuTarget()
{
    return g_menuTarget;
}

void CVUSoftKeyboardPriv::SetSelectionMenu(bool visible, const MenuTarget& target)
{
    g_bMenuVisible = visible;
    g_menuTarget = target;
}

double CVUSoftKeyboardPriv::GetScreenScale()
{
    return g_screenScale;
}

void CVUSoftKeyboardPriv::SetScreenScale(double scale)
{
    g_screenScale = scale > 0.0 ? scale : 1.0;
}

void CVUSoftKeyboardPriv::Reset()
{
    g_bIsKeyboardShowing = false;
    g_bNotHiding = false;
    g_bMenuVisible = false;
    g_menuTarget = MenuTarget{0.0, 0.0, 0.0, 0.0};
    g_screenScale = 1.0;
}

bool show_keyboard()
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "show_keyboard");
    return ShowForCurrentReceiver();
}

void reset_keyboard()
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "reset_keyboard");
    ShowForCurrentReceiver();
}

bool hide_keyboard()
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "hide_keyboard");
    CVUSoftKeyboardPriv::KeyboardWillHide();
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

// The text is never logged: a password travels here in clear.
void text_changed(const CVUString&) {}

void show_selection_menu(bool, VU_RECT rect)
{
    const double scale = g_screenScale;
    CVUSoftKeyboardPriv::MenuTarget target;
    target.x = rect.left / scale;
    target.y = rect.top / scale;
    target.width = (static_cast<double>(rect.right) - rect.left) / scale;
    // Bottom lies below top: the height is bottom minus top.
    target.height = (static_cast<double>(rect.bottom) - rect.top) / scale;
    CVUSoftKeyboardPriv::SetSelectionMenu(true, target);
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "show_selection_menu %g %g %g %g", target.x, target.y, target.width,
           target.height);
}

void hide_selection_menu()
{
    CVUSoftKeyboardPriv::SetSelectionMenu(false, g_menuTarget);
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "hide_selection_menu");
}
