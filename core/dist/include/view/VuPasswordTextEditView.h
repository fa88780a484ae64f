#ifndef VUPASSWORDTEXTEDITVIEW_H
#define VUPASSWORDTEXTEDITVIEW_H

#include "thread/VuTimer.h"
#include "view/VuTextEditView.h"

// A text edit view that shows its value masked: one mask character per code
// point, the last code point shown in clear for a while after a character is
// typed or entered. The value (GetValue, the keyboard) stays the clear text.
// Asks the keyboard for secure entry.
class CVUPasswordTextEditView : public CVUTextEditView
{
    VU_DECLARE_RTTI(CVUPasswordTextEditView, CVUTextEditView, VU_RTTI_INSTANTIABLE)

public:
    CVUPasswordTextEditView();
    virtual ~CVUPasswordTextEditView();

    virtual bool Init() override;
    virtual bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;
    virtual bool SetValue(CVUString value) override;
    virtual bool OnTextDeleted(int before, int after) override;
    virtual bool OnTextPasted(const CVUString& text) override;

    // The masked form of a text: the mask n - 1 times, then the last code
    // point (showLast) or the mask once more.
    CVUString GetMaskedText(const CVUString& text, bool showLast) const;
    // Masks every code point and stops the last-character timer.
    void HideLastCharacter();
    // True shows the value in clear.
    void SetShowCharsMode(bool show);
    bool GetShowCharsMode() const { return m_bShowChars; }
    // Exactly one code point, else false and the mask is kept.
    bool SetMaskCharacter(const CVUString& mask);
    const CVUString& GetMaskCharacter() const { return m_maskCharacter; }
    unsigned long long GetCharacterShowTime() const { return m_lastCharacterTimer.GetInterval(); }
    void SetCharacterShowTime(unsigned long long ms) { m_lastCharacterTimer.SetInterval(ms); }
    // What the field shows (masked or clear).
    CVUString GetShownText() const { return m_shown; }

protected:
    using CVUTextEditView::UpdateTextView;
    virtual void UpdateTextView() override;

private:
    void Show(const CVUString& shown);

    bool m_bShowChars;
    CVUTimer m_lastCharacterTimer;
    CVUString m_maskCharacter;
    CVUString m_shown;
};

#endif
