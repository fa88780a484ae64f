#ifndef VUKEYBOARDINPUTMETHOD_H
#define VUKEYBOARDINPUTMETHOD_H

#include "utility/VuRect.h"
#include "utility/VuString.h"

// The engine's bridge to the platform's soft keyboard: it keeps the receiver
// (a text edit view) that currently owns the keyboard and calls the
// platform's keyboard functions (platform/VuSoftKeyboard.h). Main thread only.
class CVUKeyboardInputMethod
{
public:
    // The keyboard a receiver asks for.
    enum INPUT_TYPE
    {
        INPUT_TYPE_TEXT = 0,
        INPUT_TYPE_PHONE = 1,
        INPUT_TYPE_NUMBER = 2,
        INPUT_TYPE_EMAIL = 3,
        INPUT_TYPE_URI = 4,
        INPUT_TYPE_PASSWORD = 5
    };

    // A keyboard target (the text edit views).
    class Receiver
    {
    public:
        Receiver() : m_uReturnKeyType(0)
        {
        }
        virtual ~Receiver()
        {
        }
        // Inserts committed text at the caret; the int is the new cursor position.
        virtual bool OnTextEntered(const CVUString& text, int newCursorPosition) = 0;
        // Deletes up to before characters before the caret and after after it.
        virtual bool OnTextDeleted(int before, int after) = 0;
        // The keyboard went away; the receiver no longer owns it.
        virtual void OnKeyboardHidden() = 0;
        // A CVUKeyboardInputMethod::INPUT_TYPE.
        virtual int GetInputType() const
        {
            return INPUT_TYPE_TEXT;
        }
        virtual int GetAutoCapitalizationType() const
        {
            return 0;
        }
        virtual bool OnSetComposingText(const CVUString& text, int newCursorPosition) = 0;
        virtual bool OnFinishComposingText() = 0;
        virtual bool OnSetComposingRegion(int start, int end) = 0;
        virtual bool OnTextPasted(const CVUString& text) = 0;
        // 0 to 4: default, go, search, next, done.
        unsigned int GetReturnKeyType() const
        {
            return m_uReturnKeyType;
        }

    protected:
        unsigned int m_uReturnKeyType;
    };

    CVUKeyboardInputMethod() : m_pCurrentReceiver(nullptr)
    {
    }
    virtual ~CVUKeyboardInputMethod()
    {
    }

    // The receiver that owns the keyboard, or null.
    Receiver* GetCurrentReceiver() const
    {
        return m_pCurrentReceiver;
    }
    // With a receiver current: clears it first, then tells it the keyboard is hidden.
    void OnKeyboardHidden()
    {
        Receiver* receiver = m_pCurrentReceiver;
        if (receiver != nullptr)
        {
            m_pCurrentReceiver = nullptr;
            receiver->OnKeyboardHidden();
        }
    }
    // Makes the receiver current and shows the keyboard for it.
    bool ShowKeyboard(Receiver* receiver);
    // Makes the receiver current and resets the keyboard for it.
    void ResetKeyboard(Receiver* receiver);
    // Releases the current receiver, then hides the keyboard.
    bool HideKeyboard();
    bool IsKeyboardShowing() const;
    bool IsHardwareKeyboardAvailable() const;
    void OnCursorPositionChanged(int position, Receiver* receiver);
    void OnTextChanged(const CVUString& text, Receiver* receiver);
    void ShowSelectionMenu(bool flag, VU_RECT rect);
    void HideSelectionMenu();

private:
    CVUKeyboardInputMethod(const CVUKeyboardInputMethod&) = delete;
    CVUKeyboardInputMethod& operator=(const CVUKeyboardInputMethod&) = delete;

    Receiver* m_pCurrentReceiver;
};

#endif
