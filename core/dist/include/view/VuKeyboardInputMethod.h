#ifndef VUKEYBOARDINPUTMETHOD_H
#define VUKEYBOARDINPUTMETHOD_H

#include "signal/VuSignal.h"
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

    // The return key a receiver asks for; another value leaves the keyboard's
    // return key as it was.
    enum RETURN_KEY_TYPE
    {
        RETURN_KEY_DEFAULT = 0,
        RETURN_KEY_GO = 1,
        RETURN_KEY_SEARCH = 2,
        RETURN_KEY_NEXT = 3,
        RETURN_KEY_DONE = 4
    };

    // A keyboard target (the text edit views).
    class Receiver
    {
    public:
        // What a receiver tells a keyboard that mirrors its text.
        struct Description
        {
            CVUString text;
            unsigned int uMaxCharacterCount = 0;
            VU_RECT_REL screenRect;
        };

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
        virtual bool OnKeyboardHidden() = 0;
        // Fills the description for keyboards that mirror the text; this host's
        // keyboard never asks.
        virtual void OnSynchronizeKeyboard(Description& description)
        {
        }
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

        // Emitted by the receiver with itself when the return key is used.
        CVUSignal<CVUKeyboardInputMethod::Receiver*> ReturnKeyPressed;

    protected:
        unsigned int m_uReturnKeyType;
    };

    CVUKeyboardInputMethod() : m_pCurrentReceiver(nullptr)
    {
    }
    virtual ~CVUKeyboardInputMethod()
    {
        m_pCurrentReceiver = nullptr;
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
    // Forgets the receiver without calling it when it is the current one (a
    // receiver being destroyed); another current receiver stays.
    void ForgetReceiver(const Receiver* receiver)
    {
        if (receiver != nullptr && m_pCurrentReceiver == receiver)
        {
            m_pCurrentReceiver = nullptr;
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
