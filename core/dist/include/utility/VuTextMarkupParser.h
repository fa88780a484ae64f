#ifndef VUTEXTMARKUPPARSER_H
#define VUTEXTMARKUPPARSER_H

#include <vector>

#include "scenetree/VuTextSceneNode.h"
#include "utility/VuString.h"

// Source of named styles for marked-up text, implemented by the application
// (the engine ships none).
class CVUCustomMarkupTagsProvider
{
public:
    virtual ~CVUCustomMarkupTagsProvider() {}

    // The definition of the named style in tag-content syntax ("font-style:
    // Bold; color: red"); an empty text, or one without pairs, when there is
    // no such style.
    virtual CVUString GetStyleDefinition(const CVUString& name) const = 0;
};

// Turns marked-up text into the plain text to show and its style ranges.
class CVUTextMarkupParser
{
public:
    virtual ~CVUTextMarkupParser();

    // Fills plainText and styles (each optional: null skips it); styles follow
    // each other without gaps, the last reaching to the end (0xFFFFFFFF).
    // False when the text held errors; the outputs are filled in any case.
    // With logErrors each problem is logged.
    virtual bool ParseMarkup(const CVUString& text, const CVUTextSceneNode::VU_TEXT_STYLE_DEF& defaultStyle,
                             const CVUCustomMarkupTagsProvider* provider, bool logErrors, CVUString* plainText,
                             CVUTextSceneNode::TextStyleList* styles) const = 0;
};

#endif
