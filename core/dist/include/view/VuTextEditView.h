#ifndef VUTEXTEDITVIEW_H
#define VUTEXTEDITVIEW_H

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "asset/VuAssetTexture.h"
#include "signal/VuSignal.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuColor.h"
#include "utility/VuString.h"
#include "view/VuKeyboardInputMethod.h"
#include "view/VuSceneView.h"

class CVUKeyEvent;
class CVUPushButtonView;
class CVUTextSceneNode;
class CVUTimer;

// A view that edits a line of text. Its template holds a left-justified point
// text node "Text" that shows the value, or while the value is empty the
// placeholder (the default text) in its own colour; a solid "InputProperties"
// below it marks the widest text (its x) and the text colour. Typed characters
// and editing keys arrive as key events while the view has focus; committed,
// pasted, deleted and composing text arrive from the platform keyboard through
// the receiver part. A caret node blinks at the insertion point and the text
// scrolls horizontally when it is wider than the field. An optional push
// button "Clear" empties the field. Main thread only.
//
// A view whose Init failed keeps its value but touches no text node, caret or
// timer it does not have.
class CVUTextEditView : public CVUSceneView, public CVUKeyboardInputMethod::Receiver
{
    VU_DECLARE_RTTI(CVUTextEditView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    CVUTextEditView();
    virtual ~CVUTextEditView();

    // Emitted after each change of the value by the user or the keyboard.
    CVUSignal<> TextChanged;

    virtual bool Init() override;
    virtual void WorldSurfaceScaleUpdated() override;
    virtual const ASSET_REQUIREMENT* GetAssetRequirements(unsigned int* count) override;
    virtual bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;

    // Empties the value (an empty field is left alone).
    virtual void Clear();
    // Replaces the value without notifying: line breaks removed, cut to the
    // maximum, caret at the end, text offset reset. Always true.
    virtual bool SetValue(CVUString value);
    // The clear value (also for a password field).
    virtual CVUString GetValue() const { return m_value; }

    void SetDefaultText(const CVUString& text);
    const CVUString& GetDefaultText() const { return m_defaultText; }
    void SetDefaultTextColor(const CVUColor& color);
    void SetMaximumCharacterCount(unsigned int count) { m_uMaxCharacterCount = count; }
    unsigned int GetMaximumCharacterCount() const { return m_uMaxCharacterCount; }
    void SetInputType(int inputType) { m_nInputType = inputType; }
    int GetCaretIndex() const { return m_nCaretIndex; }
    bool IsActive() const { return m_bActive; }

    // ---- Receiver of the platform keyboard ------------------------------------
    virtual bool OnTextEntered(const CVUString& text, int newCursorPosition) override;
    virtual bool OnTextDeleted(int before, int after) override;
    virtual bool OnKeyboardHidden() override;
    virtual void OnSynchronizeKeyboard(Description& description) override;
    // A CVUKeyboardInputMethod::INPUT_TYPE.
    virtual int GetInputType() const override { return m_nInputType; }
    virtual int GetAutoCapitalizationType() const override { return 3; }
    virtual bool OnSetComposingText(const CVUString& text, int newCursorPosition) override;
    virtual bool OnFinishComposingText() override;
    virtual bool OnSetComposingRegion(int start, int end) override;
    virtual bool OnTextPasted(const CVUString& text) override;
    bool HasComposingText() const { return m_nComposingStart >= 0 && m_nComposingEnd >= 0; }
    int GetComposingStart() const { return m_nComposingStart; }
    int GetComposingEnd() const { return m_nComposingEnd; }

    // ---- Caret and scrolling -----------------------------------------------------
    void SetCaretColor(const CVUColor& color);
    void ActivateCaret() { m_bCaretDeactivated = false; }
    void DeactivateCaret() { m_bCaretDeactivated = true; }
    // The right edge of the text range [0, n] at the world surface scale,
    // without the text offset.
    float GetTextWidth(unsigned int n);
    // Where the caret's centre stands for the insertion point `index` of a
    // text of `length` characters, measured from the start of the unscrolled
    // text: 0 at the start, the pen position between two characters, and
    // past both the advance and the ink of the last character at the end.
    float GetCaretX(int index, int length);
    float GetCaretMaxPos() const { return m_fCaretMaxX; }
    CVUSceneNode* GetCaretNode() const { return m_pCaretNode; }
    CVUTextSceneNode* GetTextNode() const { return m_pTextNode; }
    CVUPushButtonView* GetClearButton() const { return m_pClearButton; }
    // The scroll step of a pointer at the fraction t of the editable span
    // (0 the left end, 1 the right end): -5 .. 5.
    static int GetScrollStep(float t);
    // The scroll timer's interval for a step, in milliseconds.
    static VU_UINT64 GetScrollInterval(int step);

protected:
    bool InitInputType();
    // After a layout defect found by Init.
    void AbandonInit();
    bool InitDefaultText();
    // Refreshes with the value.
    virtual void UpdateTextView();
    // Refreshes showing the given text (the value, or its masked form).
    void UpdateTextView(const CVUString& shown);
    void UpdateClearButton();
    void OnClearButtonClicked();
    void OnActivated();
    void OnDeactivated();
    virtual bool OnKeyDown(CVUKeyEvent* event);
    virtual bool OnKeyInput(CVUKeyEvent* event);
    virtual bool OnChar(CVUKeyEvent* event);
    // Tells the keyboard and emits TextChanged; false when a slot deleted
    // this view, which the caller must then leave alone.
    bool OnTextChanged();
    // False as OnTextChanged when it notified.
    bool RemoveComposingText(bool notify);

    void UpdateCaretTexture();
    void UpdateCaret();
    void OnCaretBlink();
    void SetCaretPosition(float x, float y, signed char step);
    void StartScrolling();
    void StopScrolling();
    void DoScrolling(bool fromPointer);
    void DoScrollingForMouseEvent() { DoScrolling(true); }
    void DoScrollingForTimerEvent() { DoScrolling(false); }
    void OnScrollTimerEvent() { DoScrollingForTimerEvent(); }
    void ShowEditMenuAtCaret();

    CVUKeyboardInputMethod* GetKeyboard();
    CVUKeyboardInputMethod::Receiver* GetReceiver() { return this; }
    // Room for new text in code points.
    unsigned int GetRoom() const;

    CVUKeyboardInputMethod* m_pKeyboardInputMethod;
    CVUTimer* m_pCaretBlinkTimer;
    int m_nCharacterCount;
    int m_nCaretIndex;
    CVUString m_value;
    bool m_bChanged;
    CVUSceneNode* m_pCaretNode;
    bool m_bActive;
    CVUString m_defaultText;
    CVUColor m_defaultTextColor;
    CVUColor m_textColor;
    bool m_bDefaultColorTaken;
    CVUTextSceneNode* m_pTextNode;
    CVUPushButtonView* m_pClearButton;
    bool m_bCaretDeactivated;
    bool m_bDefaultTextShown;
    unsigned int m_uMaxCharacterCount;
    int m_nInputType;
    CVUTimer* m_pScrollTimer;
    glm::vec2 m_pointerDownPosition;
    glm::vec3 m_lastPointerPosition;
    float m_fCaretMinX;
    float m_fCaretMaxX;
    int m_nComposingStart;
    int m_nComposingEnd;
    CVUSharedPtr<CVUAssetTexture> m_pCaretTexture;
    CVUColor m_caretColor;

private:
    CVUTextEditView(const CVUTextEditView&) = delete;
    CVUTextEditView& operator=(const CVUTextEditView&) = delete;
};

#endif
