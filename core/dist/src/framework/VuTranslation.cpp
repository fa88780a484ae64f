/*
 * Gives callers one translation front end whose work is done by a shared, replaceable translator
 * held in a private object. A new front end starts with a CVUMOTranslator, and VuTranslate uses
 * the framework's instance, or returns the text unchanged when there is none.
 */
#include "framework/VuTranslation.h"

#include "framework/VuFramework.h"

#include "framework/VuTranslationPriv.h"
#include "framework/VuMOTranslator.h"

CVUTranslation::CVUTranslation()
    : m_pPriv(new CVUTranslationPriv(CVUSharedPtr<CVUTranslator>(new CVUMOTranslator())))
{
}

// The private object is new but the translator is shared; a later SetTranslator on one copy leaves
// the other's choice alone.
CVUTranslation::CVUTranslation(const CVUTranslation& other)
    : m_pPriv(new CVUTranslationPriv(other.m_pPriv->GetTranslator()))
{
}

CVUTranslation& CVUTranslation::operator=(const CVUTranslation& other)
{
    if (this != &other)
    {
        // Built before the old one is deleted, so a throwing allocation leaves this object as it
        // was.
        CVUTranslationPriv* priv = new CVUTranslationPriv(other.m_pPriv->GetTranslator());
        delete m_pPriv;
        m_pPriv = priv;
    }
    return *this;
}

CVUTranslation::~CVUTranslation()
{
    delete m_pPriv;
}

CVUSharedPtr<CVUTranslator> CVUTranslation::GetTranslator() const
{
    return m_pPriv->GetTranslator();
}

void CVUTranslation::SetTranslator(const CVUSharedPtr<CVUTranslator>& translator)
{
    m_pPriv->SetTranslator(translator);
}

CVUString CVUTranslation::Translate(const CVUString& text) const
{
    return m_pPriv->Translate(text);
}

CVUString VuTranslate(const CVUString& text)
{
    // The creating accessor on purpose: translation works before the application starts.
    CVUTranslation* translation = CVUFramework::GetInstance()->GetTranslation();
    if (translation == nullptr)
    {
        return text;
    }
    return translation->Translate(text);
}
