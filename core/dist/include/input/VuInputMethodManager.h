#ifndef VUINPUTMETHODMANAGER_H
#define VUINPUTMETHODMANAGER_H

class CVUKeyboardInputMethod;

// Owns the engine's input methods; created by the framework.
class CVUInputMethodManager
{
public:
    CVUInputMethodManager();
    virtual ~CVUInputMethodManager();

    // The keyboard input method, created with the manager.
    CVUKeyboardInputMethod* GetKeyboardInputMethod() const { return m_pKeyboardInputMethod; }

private:
    CVUInputMethodManager(const CVUInputMethodManager&) = delete;
    CVUInputMethodManager& operator=(const CVUInputMethodManager&) = delete;

    CVUKeyboardInputMethod* m_pKeyboardInputMethod;
};

#endif
