#ifndef VUKEYBOARDINPUTMETHOD_H
#define VUKEYBOARDINPUTMETHOD_H

// The engine's bridge to the platform's soft keyboard. So far it only keeps the
// receiver that currently owns the keyboard.
class CVUKeyboardInputMethod
{
public:
    // A keyboard target (the text edit views).
    class Receiver
    {
    public:
        virtual ~Receiver()
        {
        }
        virtual void OnKeyboardHidden() = 0;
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

private:
    CVUKeyboardInputMethod(const CVUKeyboardInputMethod&) = delete;
    CVUKeyboardInputMethod& operator=(const CVUKeyboardInputMethod&) = delete;

    Receiver* m_pCurrentReceiver;
};

#endif
