/*
 * Splits text with inline tags into plain text and a list of styles, each with the code point
 * index where it ends. ParseMarkup drives the work: GetNextTagContent finds a tag, CreateStyle
 * applies its key-value pairs to a copy of the innermost open style, and UpdateOrAddStyle records
 * the range. Font names are just noted on the way and turned into font IDs by ResolveFont at the
 * end. Most errors do not stop the parse; they make the result false while the output is still
 * filled.
 */
#include "utility/VuVuroMarkupParser.h"

#include "framework/VuFramework.h"
#include "graphics/VuTextEngine.h"
#include "logging/VuLog.h"
#include "utility/VuColor.h"
#include "utility/VuKeyValuePairConverter.h"

namespace
{
const char* const LOG_TAG = "CVUVuroMarkupParser";
const char* const REGULAR_STYLE = "Regular";

typedef CVUKeyValuePairConverter::KeyValuePairList PairList;

// Reads an integer tag value into field; on failure the field keeps its value
// and *error is set (it is never cleared here).
void ParseInteger(const CVUString& text, VU_INT32* field, const VU_CHAR* what, bool logErrors, bool* error)
{
    // A separate flag, so that a success here cannot wipe out an error left by an earlier pair.
    bool failed = false;
    const int value = text.To<int>(&failed);
    if (failed)
    {
        *error = true;
        if (logErrors)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Cannot parse %s '%s' as integer. The %s will remain unchanged.",
                   what, text.GetData(), what);
        }
        return;
    }
    *field = value;
}

// The length of the UTF-8 sequence a lead byte begins (as the string counts
// it), or 0 for a byte that begins none (a continuation byte, 0xF8 to 0xFF).
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
    {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0)
    {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0)
    {
        return 4;
    }
    // LeadLength answers 1 here to keep a walk moving; 0 lets AppendCodePoints tell a stray byte
    // from an ASCII character.
    return 0;
}

// Appends the bytes from first up to last to out (when given) and returns the
// number of code points appended. Each byte that does not begin a whole
// sequence within those bytes (a lead byte without all its continuation
// bytes, or a stray continuation byte) becomes U+FFFD: the plain text is then
// made of whole code points only, so the pieces between tags keep their
// counts once joined, and every style covers exactly the characters between
// its tags.
VU_UINT32 AppendCodePoints(const char* first, const char* last, CVUString* out)
{
    static const char REPLACEMENT[] = "\xEF\xBF\xBD";
    const char* whole = first;  // start of the bytes not appended yet, all whole sequences
    VU_UINT32 count = 0;
    while (first < last)
    {
        const int length = SequenceLength(static_cast<unsigned char>(*first));
        // The length test comes first, so the loop below never reads at or past last. For the
        // bytes E2 82 41 the third is no continuation byte: E2 and 82 each become U+FFFD, 41 is
        // kept, and the count is 3.
        bool valid = length > 0 && length <= last - first;
        for (int i = 1; valid && i < length; ++i)
        {
            valid = (static_cast<unsigned char>(first[i]) & 0xC0) == 0x80;
        }
        if (valid)
        {
            // Nothing is copied yet: the run from whole to first grows and is appended in one
            // piece at the next bad byte or at the end.
            first += length;
        }
        else
        {
            if (out != nullptr)
            {
                out->Append(whole, static_cast<VU_UINT32>(first - whole));
                out->Append(REPLACEMENT, 3);
            }
            // Moves on by one byte, not by the length the lead byte announced, so that a good
            // character right behind it is kept.
            whole = ++first;
        }
        // Counted without out as well, so the style positions are the same when no plain text is
        // asked for.
        ++count;
    }
    if (out != nullptr && first > whole)
    {
        out->Append(whole, static_cast<VU_UINT32>(first - whole));
    }
    return count;
}

VU_UINT32 AppendCodePoints(const CVUString::ConstIterator& first, const CVUString::ConstIterator& last,
                           CVUString* out)
{
    return AppendCodePoints(first.GetData(), last.GetData(), out);
}

// True when the last range began at this position and so covers no text yet; a new style then
// overwrites it instead of leaving an empty range. The list must not be empty, which ParseMarkup
// ensures by starting it with the default style.
bool ReplacesLast(const CVUVuroMarkupParser::MarkupStyleList* ranges, VU_UINT32 position)
{
    return ranges != nullptr && ranges->back().lastCodepointIndex == position;
}

CVUTextEngine* GetEngine()
{
    return CVUFramework::GetInstance()->GetTextEngine();
}
}  // namespace

// Two characters, a backslash and a brace; GetNextTagContent steps over them with two increments.
const char* const CVUVuroMarkupParser::TAG_START = "\\{";
// These three markers are put in the content when no tag is returned. ParseMarkup goes by the
// return value and the error flag instead.
const char* const CVUVuroMarkupParser::NO_TAG_FOUND = "no_tag_found";
const char* const CVUVuroMarkupParser::NO_TAG_END_FOUND = "no_tag_end_found";
const char* const CVUVuroMarkupParser::INVALID_ESCAPE = "invalid_escape_sequence";

CVUVuroMarkupParser::CVUVuroMarkupParser() {}

CVUVuroMarkupParser::~CVUVuroMarkupParser() {}

// Looks for the start of a tag alone, so true does not promise that the tag is finished or valid.
bool CVUVuroMarkupParser::HasMarkup(const CVUString& text)
{
    return text.Contains(TAG_START);
}

// Either output may be null. With one character before an opening tag, two inside it and more
// after the closing tag, the ranges end at 1, 3 and 0xFFFFFFFF: the end index is exclusive, the
// first code point of the next range.
bool CVUVuroMarkupParser::ParseMarkup(const CVUString& text, const CVUTextSceneNode::VU_TEXT_STYLE_DEF& defaultStyle,
                                      const CVUCustomMarkupTagsProvider* provider, bool logErrors,
                                      CVUString* plainText, CVUTextSceneNode::TextStyleList* styles) const
{
    if (plainText != nullptr)
    {
        plainText->Clear();
    }
    MarkupStyleList rangeList;
    MarkupStyleList* ranges = nullptr;
    if (styles != nullptr)
    {
        styles->clear();
        ranges = &rangeList;
        ranges->push_back(MARKUP_STYLE(defaultStyle));
        // An end of 0 makes a tag at the very start of the text replace this default range.
        ranges->back().lastCodepointIndex = 0;
    }
    // Stack of open styles. The default at the bottom is never popped, so back() is valid
    // throughout.
    MarkupStyleList open(1, MARKUP_STYLE(defaultStyle));
    bool error = false;
    VU_UINT32 position = 0;
    const CVUString::ConstIterator end = text.end();
    CVUString::ConstIterator scan = text.begin();
    while (scan != end)
    {
        CVUString content;
        CVUString::ConstIterator tagStart;
        CVUString::ConstIterator tagEnd;
        // GetNextTagContent also writes false, so its result is gathered apart from the errors
        // found so far.
        bool tagError = false;
        const bool found = GetNextTagContent(text, scan, &content, &tagStart, &tagEnd, logErrors, &tagError);
        error = error || tagError;
        if (!found)
        {
            break;
        }
        // Starting from a copy lets a nested tag change just what it names and inherit the rest.
        MARKUP_STYLE style = open.back();
        CVUString inserted;
        bool closes = false;
        bool opens = false;
        // A failed tag is still carried out with the pairs that could be applied, so later tags
        // keep their balance.
        if (!CreateStyle(content, provider, &style, &inserted, logErrors, &closes, &opens))
        {
            error = true;
        }
        // The text before the tag, and then the inserted text, belong to the range that is still
        // current, so position must advance before the ranges are touched.
        position += AppendCodePoints(scan, tagStart, plainText);
        position += AppendCodePoints(inserted.GetData(), inserted.GetData() + inserted.GetSizeInBytes(), plainText);
        // Closing comes before opening: a tag that does both pops one level and pushes another,
        // and the depth stays the same.
        if (closes)
        {
            if (open.size() >= 2)
            {
                open.pop_back();
            }
            else
            {
                error = true;
                if (logErrors)
                {
                    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                           "Unbalanced tags found in marked-up text at byte position %u",
                           static_cast<unsigned int>(scan.GetData() - text.GetData()));
                }
            }
            // After the pop, back() is the enclosing style, which takes effect again from here on.
            UpdateOrAddStyle(ranges, open.back(), position, ReplacesLast(ranges, position));
        }
        if (opens)
        {
            // If the same tag has just closed a style, the range added for that begins at this
            // position and is overwritten.
            UpdateOrAddStyle(ranges, style, position, ReplacesLast(ranges, position));
            open.push_back(style);
        }
        scan = tagEnd;
    }
    // Appends what follows the last tag. When a tag is unfinished, its characters and all after
    // them land here as ordinary text. The count is not needed, since the last range is
    // open-ended.
    AppendCodePoints(scan, end, plainText);
    if (ranges != nullptr)
    {
        ranges->back().lastCodepointIndex = 0xFFFFFFFFu;
        styles->reserve(ranges->size());
        // Fonts wait until now because family and style may come from different nested tags, and
        // overwritten ranges need no lookup. A range whose font is not found is still returned
        // with its old ID. Without a styles list no font is looked up, so a missing one is not
        // reported.
        for (MARKUP_STYLE& range : *ranges)
        {
            if (!ResolveFont(&range, logErrors))
            {
                error = true;
            }
            styles->push_back(range);
        }
    }
    return !error;
}

// Returns false both when there is no further tag, which is no error, and when a tag is
// unfinished, which is one. In each of these cases both positions are set to the end of the text.
bool CVUVuroMarkupParser::GetNextTagContent(const CVUString& text, const CVUString::ConstIterator& from,
                                            CVUString* content, CVUString::ConstIterator* tagStart,
                                            CVUString::ConstIterator* tagEnd, bool logErrors, bool* error)
{
    const CVUString::ConstIterator end = text.end();
    // Each outcome names its content marker, its positions and its error.
    const auto finish = [&](const CVUString& found, const CVUString::ConstIterator& start,
                            const CVUString::ConstIterator& after, bool failed) {
        if (content != nullptr)
        {
            *content = found;
        }
        if (tagStart != nullptr)
        {
            *tagStart = start;
        }
        if (tagEnd != nullptr)
        {
            *tagEnd = after;
        }
        if (error != nullptr)
        {
            *error = failed;
        }
    };
    const CVUString::ConstIterator start = text.Find(TAG_START, from);
    if (start == end)
    {
        finish(NO_TAG_FOUND, end, end, false);
        return false;
    }
    // Find has matched both characters, so these two steps cannot pass the end.
    CVUString::ConstIterator it = start;
    ++it;
    ++it;
    const CVUString::ConstIterator contentStart = it;
    // A closing brace between quotes is part of a value and does not end the tag.
    bool inQuotes = false;
    while (it != end)
    {
        const VU_UINT32 codePoint = *it;
        if (codePoint == '"')
        {
            inQuotes = !inQuotes;
        }
        else if (codePoint == '\\' && inQuotes)
        {
            // Inside quotes a backslash hides the next character, so an escaped quote does not end
            // the quoted part. The escape is just skipped, and the content keeps it as written.
            ++it;
            if (it == end)
            {
                finish(INVALID_ESCAPE, end, end, true);
                if (logErrors)
                {
                    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Incomplete escape sequence found in marked-up text.");
                }
                return false;
            }
        }
        else if (codePoint == '}' && !inQuotes)
        {
            // The next search begins behind the brace, while the content excludes both delimiters.
            CVUString::ConstIterator after = it;
            ++after;
            finish(text.SubStr(contentStart, it), start, after, false);
            return true;
        }
        ++it;
    }
    finish(NO_TAG_END_FOUND, end, end, true);
    if (logErrors)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               inQuotes ? "Unterminated quoted sequence found when searching for tag end in marked-up text."
                        : "Incomplete tag found in marked-up text.");
    }
    return false;
}

// Applies the pairs in order, so a later key wins over an earlier one. A bad pair is reported and
// the rest still run; reaching the pair limit ends the work at once.
bool CVUVuroMarkupParser::CreateStyle(const CVUString& content, const CVUCustomMarkupTagsProvider* provider,
                                      MARKUP_STYLE* style, CVUString* insertedText, bool logErrors, bool* closes,
                                      bool* opens)
{
    bool closesStorage = false;
    bool opensStorage = false;
    closes = closes != nullptr ? closes : &closesStorage;
    opens = opens != nullptr ? opens : &opensStorage;
    *closes = false;
    *opens = false;
    MARKUP_STYLE styleStorage;
    style = style != nullptr ? style : &styleStorage;
    PairList pairs = CVUKeyValuePairConverter::ExtractKeyValuePairs(content);
    // A tag without pairs is the short form of the "end" key.
    if (pairs.empty())
    {
        *closes = true;
        return true;
    }
    bool error = false;
    // Runs by index and reads the size anew each time, because the "style" key inserts into pairs
    // and that invalidates iterators.
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        if (i >= MAX_KEY_VALUE_PAIRS_IN_SINGLE_TAG)
        {
            if (logErrors)
            {
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                       "More thab %u key-value pairs found within a single tag. Further key-value pairs will not be "
                       "processed.",
                       MAX_KEY_VALUE_PAIRS_IN_SINGLE_TAG);
            }
            // Pairs up to the limit have already been applied, and *closes and *opens keep what
            // those pairs set.
            return false;
        }
        const CVUString key = pairs[i].first.ToLower();
        const CVUString value = pairs[i].second;
        if (key == "end")
        {
            if (*closes)
            {
                error = true;
                if (logErrors)
                {
                    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                           "Multiple 'end' key found within the same tag. Only one 'end' key will considered.");
                }
            }
            *closes = true;
            continue;
        }
        // Puts a literal tag start into the text. It neither opens nor closes a style, so it needs
        // no closing tag.
        if (key == "\\" || key == "escape")
        {
            if (insertedText != nullptr)
            {
                insertedText->Append(TAG_START);
            }
            continue;
        }
        *opens = true;
        // *opens is set by now, even for an unknown key or a bad value, so the matching closing
        // tag still finds a level to pop.
        if (key == "color" || key == "colour")
        {
            bool failed = false;
            style->color = CVUColor::GetColorByName(value, &failed);
            if (failed)
            {
                error = true;
                if (logErrors)
                {
                    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Cannot parse color name '%s'", value.GetData());
                }
            }
        }
        else if (key == "font-family" || key == "font")
        {
            // Just the name is stored here; ResolveFont looks up the ID.
            style->fontFamily = value;
        }
        else if (key == "font-style")
        {
            style->fontStyle = value;
        }
        else if (key == "font-size")
        {
            ParseInteger(value, &style->fontSize, "font size", logErrors, &error);
        }
        else if (key == "leading")
        {
            ParseInteger(value, &style->leading, "leading", logErrors, &error);
        }
        else if (key == "baseline-shift")
        {
            ParseInteger(value, &style->baselineShift, "baseline shift", logErrors, &error);
        }
        else if (key == "tracking")
        {
            ParseInteger(value, &style->tracking, "tracking", logErrors, &error);
        }
        else if (key == "kerning" || key == "kern")
        {
            ParseInteger(value, &style->kerning, "kerning", logErrors, &error);
        }
        else if (key == "all-caps")
        {
            // The key alone counts and its value is not read, as with the two script keys below;
            // closing the tag ends the effect.
            style->isAllCaps = true;
        }
        else if (key == "subscript" || key == "sub")
        {
            style->scriptMode = VU_SCRIPT_MODE_SUBSCRIPT;
        }
        else if (key == "superscript" || key == "sup")
        {
            style->scriptMode = VU_SCRIPT_MODE_SUPERSCRIPT;
        }
        else if (key == "style")
        {
            if (provider == nullptr)
            {
                error = true;
                if (logErrors)
                {
                    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                           "External style '%s' specified, but no external styles provider has been supplied.",
                           value.GetData());
                }
                continue;
            }
            const PairList definition =
                CVUKeyValuePairConverter::ExtractKeyValuePairs(provider->GetStyleDefinition(value));
            // An empty definition counts as a style the provider does not know.
            if (definition.empty())
            {
                error = true;
                if (logErrors)
                {
                    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                           "External style '%s' could not be located in provided external styles provider.",
                           value.GetData());
                }
                continue;
            }
            // The definition goes right behind the current pair and runs next: style, color with a
            // definition of a, b becomes style, a, b, color. Keys written after "style" in the tag
            // therefore override the definition.
            pairs.insert(pairs.begin() + static_cast<std::ptrdiff_t>(i) + 1, definition.begin(), definition.end());
            // Pairs past the limit are never applied: a style that refers to
            // itself cannot make the list grow beyond it.
            if (pairs.size() > MAX_KEY_VALUE_PAIRS_IN_SINGLE_TAG + 1)
            {
                // One pair beyond the limit is kept so that the loop reaches it and reports the
                // error.
                pairs.resize(MAX_KEY_VALUE_PAIRS_IN_SINGLE_TAG + 1);
            }
        }
        else
        {
            error = true;
            if (logErrors)
            {
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unrecognised tag key: '%s' (with value: '%s')", key.GetData(),
                       value.GetData());
            }
        }
    }
    return !error;
}

void CVUVuroMarkupParser::UpdateOrAddStyle(MarkupStyleList* ranges, const MARKUP_STYLE& style, VU_UINT32 position,
                                           bool replaceLast)
{
    // Null means the caller asked for no styles.
    if (ranges == nullptr)
    {
        return;
    }
    if (replaceLast && !ranges->empty())
    {
        ranges->back() = style;
    }
    else
    {
        if (!ranges->empty())
        {
            // The range before ends exactly where the new one begins, leaving no gap.
            ranges->back().lastCodepointIndex = position;
        }
        ranges->push_back(style);
    }
    // A provisional end equal to the start, which ReplacesLast compares with. It is needed after
    // an overwrite too, since the copied style carries an index of its own.
    ranges->back().lastCodepointIndex = position;
}

// Fills in a missing family or style from the font the style already has: if that is a bold font,
// a new family alone is looked up in bold. fontId changes on success alone.
bool CVUVuroMarkupParser::ResolveFont(MARKUP_STYLE* style, bool logErrors)
{
    CVUString family = style->fontFamily;
    CVUString styleName = style->fontStyle;
    if (family.IsEmpty() && styleName.IsEmpty())
    {
        return true;
    }
    CVUTextEngine* engine = GetEngine();
    if (family.IsEmpty() != styleName.IsEmpty())
    {
        const VU_FONT_INFO invalid;
        const VU_FONT_INFO& info = engine != nullptr ? engine->GetFontInfo(style->fontId) : invalid;
        // Without a family there is nothing to look up, so this fails; a missing style name can
        // still fall back to the regular one below.
        if (info.id == -1 && family.IsEmpty())
        {
            if (logErrors)
            {
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                       "Unable to locate existing font with ID %lld in order to resolve font style '%s'. The font "
                       "will remain unchanged.",
                       static_cast<long long>(style->fontId), styleName.GetData());
            }
            return false;
        }
        if (family.IsEmpty())
        {
            family = info.family;
        }
        else
        {
            styleName = info.style;
        }
    }
    if (styleName.IsEmpty())
    {
        styleName = REGULAR_STYLE;
    }
    // A missing engine gives the same -1 as a font that is not found, and so the same error.
    const VU_INT64 id = engine != nullptr ? engine->GetFontId(family, styleName, true) : -1;
    if (id == -1)
    {
        if (logErrors)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                   "Unable to locate font with family '%s' and style '%s' for use in marked-up text. The font will "
                   "remain unchanged.",
                   family.GetData(), styleName.GetData());
        }
        return false;
    }
    style->fontId = id;
    return true;
}
