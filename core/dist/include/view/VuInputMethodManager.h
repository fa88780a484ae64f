#ifndef VUINPUTMETHODMANAGER_H
#define VUINPUTMETHODMANAGER_H

class CVUKeyboardInputMethod;

// Owns the engine's input methods; the framework creates one.
class CVUInputMethodManager
{
public:
    // Creates the keyboard input method.
    CVUInputMethodManager();
    virtual ~CVUInputMethodManager();

    // Null when there is none.
    CVUKeyboardInputMethod* GetKeyboardInputMethod() const
    {
        return m_pKeyboardInputMethod;
    }

private:
    CVUInputMethodManager(const CVUInputMethodManager&) = delete;
    CVUInputMethodManager& operator=(const CVUInputMethodManager&) = delete;

    CVUKeyboardInputMethod* m_pKeyboardInputMethod;
};

#endif
