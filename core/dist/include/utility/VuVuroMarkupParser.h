#ifndef VUVUROMARKUPPARSER_H
#define VUVUROMARKUPPARSER_H

#include <vector>

#include "utility/VuTextMarkupParser.h"
#include "utility/VuTypes.h"

// The engine's markup: inline tags "\{key:value; key:value}" change the style
// of the text after them until a tag "\{end}" (or "\{}") closes it; tags nest.
// Keys (compared lower-cased): end; "\" or escape (inserts a literal "\{");
// color or colour; font-family or font; font-style; font-size, leading,
// baseline-shift, tracking, kerning or kern (integers); all-caps; subscript
// or sub; superscript or sup; style (the pairs of a provider's named style).
// Inside double quotes a backslash takes the next character with it, so a
// quoted value may hold "}" and ";".
//
// Positions count code points of the plain text. Family and style names are
// turned into a font id once the whole text is read, case-insensitively,
// through the framework's text engine. The parser keeps no state between calls.
class CVUVuroMarkupParser : public CVUTextMarkupParser
{
public:
    // A range's style while parsing: the style and the font names to resolve.
    struct MARKUP_STYLE : public CVUTextSceneNode::VU_TEXT_STYLE_DEF
    {
        MARKUP_STYLE() {}
        explicit MARKUP_STYLE(const CVUTextSceneNode::VU_TEXT_STYLE_DEF& style)
            : CVUTextSceneNode::VU_TEXT_STYLE_DEF(style)
        {
        }

        CVUString fontFamily;
        CVUString fontStyle;
    };

    typedef std::vector<MARKUP_STYLE> MarkupStyleList;

    // Pairs of one tag, those brought in by "style" included, that are applied.
    static constexpr VU_UINT32 MAX_KEY_VALUE_PAIRS_IN_SINGLE_TAG = 1024;
    static const char* const TAG_START;
    // What GetNextTagContent leaves in its content when it finds no tag.
    static const char* const NO_TAG_FOUND;
    static const char* const NO_TAG_END_FOUND;
    static const char* const INVALID_ESCAPE;

    CVUVuroMarkupParser();
    virtual ~CVUVuroMarkupParser();

    virtual bool ParseMarkup(const CVUString& text, const CVUTextSceneNode::VU_TEXT_STYLE_DEF& defaultStyle,
                             const CVUCustomMarkupTagsProvider* provider, bool logErrors, CVUString* plainText,
                             CVUTextSceneNode::TextStyleList* styles) const override;

    // Whether the text holds a tag start anywhere, complete or not.
    static bool HasMarkup(const CVUString& text);

    // Finds the next tag at or after from. True with the content between "\{"
    // and the closing "}", and the tag's start and the position after it.
    // False when there is none (no error) or when it is broken (error set,
    // logged with logErrors); then both positions are the end of text.
    static bool GetNextTagContent(const CVUString& text, const CVUString::ConstIterator& from, CVUString* content,
                                  CVUString::ConstIterator* tagStart, CVUString::ConstIterator* tagEnd,
                                  bool logErrors, bool* error);

    // Applies one tag's pairs to style. closes: the tag closes the innermost
    // style; opens: it opens style. False when a pair was in error. Any
    // output may be null.
    static bool CreateStyle(const CVUString& content, const CVUCustomMarkupTagsProvider* provider,
                            MARKUP_STYLE* style, CVUString* insertedText, bool logErrors, bool* closes, bool* opens);

    // Starts a range of style at position (or, with replaceLast, lets style
    // take over the last range, which has received no text). Null ranges: nothing.
    static void UpdateOrAddStyle(MarkupStyleList* ranges, const MARKUP_STYLE& style, VU_UINT32 position,
                                 bool replaceLast);

    // Turns the style's family and style names into its font id; true when
    // there is nothing to resolve or the font was found.
    static bool ResolveFont(MARKUP_STYLE* style, bool logErrors);
};

#endif
