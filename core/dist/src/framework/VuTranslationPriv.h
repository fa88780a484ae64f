/*
 * Declares the holder that lets several translation front ends share one translator while each can
 * switch to another.
 */
#ifndef VUTRANSLATIONPRIV_H
#define VUTRANSLATIONPRIV_H

#include "framework/VuTranslator.h"
#include "smartptr/VuSharedPtr.h"

// The front end's private object: the shared current translator.
class CVUTranslationPriv
{
public:
    explicit CVUTranslationPriv(const CVUSharedPtr<CVUTranslator>& translator);
    virtual ~CVUTranslationPriv();

    CVUSharedPtr<CVUTranslator> GetTranslator() const;
    void SetTranslator(const CVUSharedPtr<CVUTranslator>& translator);
    CVUString Translate(const CVUString& text) const;

private:
    // May be null; Translate then returns its input.
    CVUSharedPtr<CVUTranslator> m_pTranslator;
};

#endif
