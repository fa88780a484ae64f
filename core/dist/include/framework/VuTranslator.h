#ifndef VUTRANSLATOR_H
#define VUTRANSLATOR_H

#include "utility/VuString.h"

// A translator: loads a catalogue from a file and translates single texts.
class CVUTranslator
{
public:
    virtual ~CVUTranslator();
    virtual bool LoadTranslation(const CVUString& path) = 0;
    // The translation of the text, or a copy of the text when there is none.
    virtual CVUString Translate(const CVUString& text) = 0;
};

#endif
