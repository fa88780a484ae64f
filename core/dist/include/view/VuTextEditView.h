#ifndef VUTEXTEDITVIEW_H
#define VUTEXTEDITVIEW_H

#include "view/VuKeyboardInputMethod.h"
#include "utility/VuString.h"
#include "view/VuSceneView.h"

// A view that edits a line of text with the keyboard. So far what the focus
// needs of it: it takes focus, has a keyboard input type and a text, and
// receives the keyboard's typed text; editing, the caret and the selection
// come with the text views.
class CVUTextEditView : public CVUSceneView, public CVUKeyboardInputMethod::Receiver
{
    VU_DECLARE_RTTI(CVUTextEditView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    CVUTextEditView();
    virtual ~CVUTextEditView();

    // A CVUKeyboardInputMethod::INPUT_TYPE.
    virtual int GetInputType() const override { return m_nInputType; }
    void SetInputType(int inputType) { m_nInputType = inputType; }
    const CVUString& GetValue() const { return m_value; }
    void SetValue(const CVUString& value) { m_value = value; }
    // Empties the text at once.
    virtual void Clear() { m_value.Clear(); }

    virtual bool OnTextEntered(const CVUString& text, int newCursorPosition) override;
    virtual bool OnTextDeleted(int before, int after) override;
    virtual bool OnKeyboardHidden() override;
    virtual bool OnSetComposingText(const CVUString& text, int newCursorPosition) override;
    virtual bool OnFinishComposingText() override;
    virtual bool OnSetComposingRegion(int start, int end) override;
    virtual bool OnTextPasted(const CVUString& text) override;

private:
    int m_nInputType;
    CVUString m_value;
};

#endif
