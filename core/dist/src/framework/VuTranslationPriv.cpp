/*
 * Passes text to the current translator, which it holds by shared pointer and which may be
 * replaced at run time.
 */
#include "framework/VuTranslationPriv.h"

CVUTranslationPriv::CVUTranslationPriv(const CVUSharedPtr<CVUTranslator>& translator) : m_pTranslator(translator) {}

CVUTranslationPriv::~CVUTranslationPriv() {}

CVUSharedPtr<CVUTranslator> CVUTranslationPriv::GetTranslator() const
{
    return m_pTranslator;
}

void CVUTranslationPriv::SetTranslator(const CVUSharedPtr<CVUTranslator>& translator)
{
    m_pTranslator = translator;
}

CVUString CVUTranslationPriv::Translate(const CVUString& text) const
{
    // Without a translator the text comes back untranslated, so callers need no test of their own.
    if (m_pTranslator.IsNull())
        return text;
    return m_pTranslator->Translate(text);
}
