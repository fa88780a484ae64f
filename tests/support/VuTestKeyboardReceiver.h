/*
 * Lets tests drive the framework's keyboard input method and check what reaches a receiver.
 * RecordingReceiver turns each handled call into a string in calls, in order of arrival, and
 * MakeCurrent tells the input method which receiver has the cursor.
 */
#ifndef VUTESTKEYBOARDRECEIVER_H
#define VUTESTKEYBOARDRECEIVER_H

#include <string>
#include <vector>

#include "framework/VuFramework.h"
#include "platform/VuSoftKeyboardPriv.h"
#include "view/VuInputMethodManager.h"
#include "view/VuKeyboardInputMethod.h"

// A text view stand-in that records what the keyboard hands it.
class RecordingReceiver : public CVUKeyboardInputMethod::Receiver
{
public:
    std::vector<std::string> calls;
    int inputType = 0;

    void SetReturnKeyType(unsigned int type) { m_uReturnKeyType = type; }
    bool OnTextEntered(const CVUString& text, int cursor) override
    {
        // Text and cursor are joined by colons: "ab" with cursor 1 is recorded as "entered:ab:1".
        calls.push_back("entered:" + std::string(text.GetData()) + ":" + std::to_string(cursor));
        return true;
    }
    bool OnTextDeleted(int before, int after) override
    {
        calls.push_back("deleted:" + std::to_string(before) + ":" + std::to_string(after));
        return true;
    }
    bool OnKeyboardHidden() override
    {
        calls.push_back("hidden");
        return true;
    }
    int GetInputType() const override { return inputType; }
    // The three composing calls are refused and leave no entry in calls.
    bool OnSetComposingText(const CVUString&, int) override { return false; }
    bool OnFinishComposingText() override { return false; }
    bool OnSetComposingRegion(int, int) override { return false; }
    bool OnTextPasted(const CVUString& text) override
    {
        calls.push_back("pasted:" + std::string(text.GetData()));
        return true;
    }
};

inline CVUKeyboardInputMethod* TheKeyboardInputMethod()
{
    // GetInstance makes a framework when none exists, so a test that gets here needs something to
    // delete it afterwards.
    return CVUFramework::GetInstance()->GetInputMethodManager()->GetKeyboardInputMethod();
}

// Makes the receiver current (or none) without running the keyboard functions.
inline void MakeCurrent(CVUKeyboardInputMethod::Receiver* receiver)
{
    CVUKeyboardInputMethod* method = TheKeyboardInputMethod();
    // The hidden report comes first, also when receiver is null; in that case no cursor report
    // follows and no new receiver is named.
    method->OnKeyboardHidden();
    if (receiver != nullptr)
        method->OnCursorPositionChanged(0, receiver);
}

#endif
