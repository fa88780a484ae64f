/*
 * Supplies the default behaviour of a focusable view that takes plain text from the keyboard. The
 * handlers ignore their arguments and change no state; they answer false, except OnKeyboardHidden,
 * which answers true.
 */
#include "view/VuTextEditView.h"

VU_DEFINE_RTTI(CVUTextEditView);

CVUTextEditView::CVUTextEditView() : m_nInputType(CVUKeyboardInputMethod::INPUT_TYPE_TEXT)
{
    SetFocusable(true);
}

CVUTextEditView::~CVUTextEditView() {}

bool CVUTextEditView::OnTextEntered(const CVUString&, int)
{
    return false;
}

bool CVUTextEditView::OnTextDeleted(int, int)
{
    return false;
}

bool CVUTextEditView::OnKeyboardHidden()
{
    return true;
}

bool CVUTextEditView::OnSetComposingText(const CVUString&, int)
{
    return false;
}

bool CVUTextEditView::OnFinishComposingText()
{
    return false;
}

bool CVUTextEditView::OnSetComposingRegion(int, int)
{
    return false;
}

bool CVUTextEditView::OnTextPasted(const CVUString&)
{
    return false;
}
