/*
 * Passes typed text and backspaces to whichever receiver the keyboard input method currently has,
 * looked up afresh for each event. A tab goes to the key event delegate instead. Input that finds
 * no receiver is dropped.
 */
#include "platform/VuKeyGLKView.h"

#include "framework/VuFramework.h"
#include "utility/VuString.h"
#include "view/VuInputMethodManager.h"
#include "view/VuKeyboardInputMethod.h"

namespace
{
// Each link of the chain may be absent, as during startup or teardown, and then the result is
// null.
CVUKeyboardInputMethod::Receiver* CurrentReceiver()
{
    CVUFramework* framework = CVUFramework::PeekInstance();
    CVUInputMethodManager* manager = framework != nullptr ? framework->GetInputMethodManager() : nullptr;
    CVUKeyboardInputMethod* method = manager != nullptr ? manager->GetKeyboardInputMethod() : nullptr;
    return method != nullptr ? method->GetCurrentReceiver() : nullptr;
}
}  // namespace

VuKeyGLKView::VuKeyGLKView() : m_bIsPassword(false), m_keyType(0), m_inputType(0), m_keyEventDelegate(nullptr)
{
}

void VuKeyGLKView::insertText(const std::string& text)
{
    CVUKeyboardInputMethod::Receiver* receiver = CurrentReceiver();
    // Only a lone tab counts, and it ends here even without a willing delegate; a longer text
    // containing a tab goes to the receiver whole.
    if (text == "\t")
    {
        VuKeyGLKViewProtocol* delegate = keyEventDelegate();
        if (delegate != nullptr && delegate->respondsToHandleTabEvent())
            delegate->handleTabEvent();
        return;
    }
    if (receiver != nullptr)
        receiver->OnTextEntered(CVUString(text.data(), static_cast<VU_UINT32>(text.size())), 1);
}

void VuKeyGLKView::deleteBackward()
{
    CVUKeyboardInputMethod::Receiver* receiver = CurrentReceiver();
    if (receiver != nullptr)
        receiver->OnTextDeleted(1, 0);
}
