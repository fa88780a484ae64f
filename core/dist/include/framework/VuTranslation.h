#ifndef VUTRANSLATION_H
#define VUTRANSLATION_H

#include "framework/VuTranslator.h"
#include "smartptr/VuSharedPtr.h"

class CVUTranslationPriv;

// The translation front end: holds the current translator (by default an MO
// translator without a catalogue, which returns every text unchanged). Copies
// share the translator.
class CVUTranslation
{
public:
    CVUTranslation();
    CVUTranslation(const CVUTranslation& other);
    CVUTranslation& operator=(const CVUTranslation& other);
    virtual ~CVUTranslation();

    // The current translator; null when there is none.
    CVUSharedPtr<CVUTranslator> GetTranslator() const;
    // Any translator, or null.
    void SetTranslator(const CVUSharedPtr<CVUTranslator>& translator);
    // The current translator's translation, or a copy of the text without one.
    CVUString Translate(const CVUString& text) const;

private:
    CVUTranslationPriv* m_pPriv;
};

// The engine-wide translation entry point: the translation of the text by the
// framework's translation front end (creating the framework when none exists yet),
// or the text unchanged when there is none.
CVUString VuTranslate(const CVUString& text);

#endif
