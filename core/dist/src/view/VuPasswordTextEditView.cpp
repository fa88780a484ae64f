/*
 * Shows a text field's value as mask characters, with the last typed character readable for a
 * short while. Redraws through UpdateTextView reveal that character and start a single-shot timer;
 * HideLastCharacter, run by the timer and by edits other than typing, masks it again. m_value
 * keeps the real text, and m_shown only what is displayed.
 */
#include "view/VuPasswordTextEditView.h"

#include "event/VuEvent.h"

VU_DEFINE_RTTI(CVUPasswordTextEditView);

namespace
{
const VU_UINT64 CHARACTER_SHOW_MS = 2000;
const VU_UINT32 BULLET = 0x2022;
}

CVUPasswordTextEditView::CVUPasswordTextEditView()
    : m_bShowChars(false), m_maskCharacter(BULLET)
{
    m_lastCharacterTimer.SetSingleShot(true);
    m_lastCharacterTimer.SetInterval(CHARACTER_SHOW_MS);
    m_lastCharacterTimer.TimerExpired.Connect(*this, &CVUPasswordTextEditView::HideLastCharacter,
                                              VU_CONNECTION_DIRECT);
    SetInputType(CVUKeyboardInputMethod::INPUT_TYPE_PASSWORD);
}

CVUPasswordTextEditView::~CVUPasswordTextEditView()
{
    m_lastCharacterTimer.Stop();
}

bool CVUPasswordTextEditView::Init()
{
    m_lastCharacterTimer.SetInterval(CHARACTER_SHOW_MS);
    return CVUTextEditView::Init();
}

// For "abc" this gives two masks followed by "c" with showLast, or three masks without it. An
// empty text must return early, since n - 1 would wrap around.
CVUString CVUPasswordTextEditView::GetMaskedText(const CVUString& text, bool showLast) const
{
    if (text.IsEmpty())
    {
        return text;
    }
    const VU_UINT32 n = text.GetLength();
    CVUString masked;
    for (VU_UINT32 i = 0; i + 1 < n; ++i)
    {
        masked += m_maskCharacter;
    }
    masked += showLast ? CVUString(text.At(n - 1)) : m_maskCharacter;
    return masked;
}

void CVUPasswordTextEditView::Show(const CVUString& shown)
{
    m_shown = shown;
    CVUTextEditView::UpdateTextView(shown);
}

void CVUPasswordTextEditView::UpdateTextView()
{
    if (m_bShowChars)
    {
        Show(m_value);
        return;
    }
    Show(GetMaskedText(m_value, true));
    m_lastCharacterTimer.Start();
}

void CVUPasswordTextEditView::HideLastCharacter()
{
    m_lastCharacterTimer.Stop();
    if (!m_bShowChars)
    {
        Show(GetMaskedText(m_value, false));
    }
}

void CVUPasswordTextEditView::SetShowCharsMode(bool show)
{
    if (show == m_bShowChars)
    {
        return;
    }
    m_bShowChars = show;
    UpdateTextView();
    // UpdateTextView has just revealed the last character when masking is switched on, so this
    // hides it at once; in clear mode it only stops a running timer.
    HideLastCharacter();
}

bool CVUPasswordTextEditView::SetMaskCharacter(const CVUString& mask)
{
    if (mask.GetLength() != 1)
    {
        return false;
    }
    m_maskCharacter = mask;
    return true;
}

bool CVUPasswordTextEditView::SetValue(CVUString value)
{
    const bool result = CVUTextEditView::SetValue(value);
    HideLastCharacter();
    return result;
}

bool CVUPasswordTextEditView::OnTextDeleted(int before, int after)
{
    const bool result = CVUTextEditView::OnTextDeleted(before, after);
    HideLastCharacter();
    return result;
}

bool CVUPasswordTextEditView::OnTextPasted(const CVUString& text)
{
    const bool result = CVUTextEditView::OnTextPasted(text);
    HideLastCharacter();
    return result;
}

bool CVUPasswordTextEditView::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    const bool result = CVUTextEditView::HandleEvent(dispatcher, event);
    // Key up and key input keep the character readable, as they belong to typing; other events
    // that reach the field hide it early.
    if (event != nullptr && event->GetType() != VU_KEY_UP && event->GetType() != VU_KEY_INPUT)
    {
        HideLastCharacter();
    }
    return result;
}
