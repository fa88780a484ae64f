/*
 * Creates one keyboard input method and owns it for as long as the manager lives.
 */
#include "view/VuInputMethodManager.h"

#include "view/VuKeyboardInputMethod.h"

CVUInputMethodManager::CVUInputMethodManager() : m_pKeyboardInputMethod(new CVUKeyboardInputMethod())
{
}

CVUInputMethodManager::~CVUInputMethodManager()
{
    delete m_pKeyboardInputMethod;
    m_pKeyboardInputMethod = nullptr;
}
