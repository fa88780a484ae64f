#ifndef VUKEYGLKVIEW_H
#define VUKEYGLKVIEW_H

#include <atomic>
#include <string>

// The delegate of the key view: the render-surface controller. A delegate that
// does not take a typed Tab answers false to respondsToHandleTabEvent.
class VuKeyGLKViewProtocol
{
public:
    virtual ~VuKeyGLKViewProtocol() {}
    virtual bool respondsToHandleTabEvent() const { return true; }
    virtual void handleTabEvent() = 0;
};

// The view that receives the keyboard's committed text. It keeps no text of its
// own: text and backspace go straight to the receiver that currently owns the
// keyboard (looked up afresh for every call), and a lone typed Tab goes to the
// key-event delegate. It also holds the keyboard traits the keyboard functions
// set from the receiving text view. Main thread only.
class VuKeyGLKView
{
public:
    VuKeyGLKView();

    // Committed text in UTF-8. Exactly "\t" goes to the delegate's
    // handleTabEvent; anything else goes whole to the current receiver as
    // OnTextEntered(text, 1). Without a receiver the text is dropped.
    void insertText(const std::string& text);
    // OnTextDeleted(1, 0) on the current receiver; nothing without one.
    void deleteBackward();

    long returnKeyType() const { return m_keyType; }
    long keyboardType() const { return m_inputType; }
    bool isSecureTextEntry() const { return m_bIsPassword; }

    long keyType() const { return m_keyType; }
    void setKeyType(long type) { m_keyType = type; }
    long inputType() const { return m_inputType; }
    void setInputType(long type) { m_inputType = type; }
    bool bIsPassword() const { return m_bIsPassword; }
    void setBIsPassword(bool password) { m_bIsPassword = password; }
    // Not owned.
    VuKeyGLKViewProtocol* keyEventDelegate() const { return m_keyEventDelegate.load(); }
    void setKeyEventDelegate(VuKeyGLKViewProtocol* delegate) { m_keyEventDelegate.store(delegate); }

private:
    VuKeyGLKView(const VuKeyGLKView&) = delete;
    VuKeyGLKView& operator=(const VuKeyGLKView&) = delete;

    bool m_bIsPassword;
    long m_keyType;
    long m_inputType;
    std::atomic<VuKeyGLKViewProtocol*> m_keyEventDelegate;
};

#endif
