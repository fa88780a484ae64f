/*
 * Feeds marked-up strings to the parser and compares the plain text, style ranges, return value
 * and logged errors that come back. A tag starts with a backslash and a brace and holds keys
 * separated by semicolons; it ends the current range and starts another, and the key end goes back
 * to the enclosing style. The table MARKUP_CASES drives one parameterised test, while font lookup,
 * tag search, broken UTF-8 and reuse of a parser have tests of their own. Range ends count code
 * points, not bytes.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/VuTestFonts.h"
#include "support/VuTestLogCapture.h"
#include "utility/VuColor.h"
#include "utility/VuVuroMarkupParser.h"

namespace
{
typedef CVUTextSceneNode::VU_TEXT_STYLE_DEF Style;
// End index of the last range of a text: it stays open instead of holding the length of the plain
// text.
const VU_UINT32 TO_END = 0xFFFFFFFFu;

// Named styles of the application, by name.
class CTestTagsProvider : public CVUCustomMarkupTagsProvider
{
public:
    explicit CTestTagsProvider(const std::map<std::string, std::string>& styles) : m_styles(styles) {}

    // An unknown name and a name defined as "" both give an empty string, and the row
    // ExternalStyleMissing shows that the parser reports such an answer as a style that could not
    // be located.
    CVUString GetStyleDefinition(const CVUString& name) const override
    {
        std::map<std::string, std::string>::const_iterator found = m_styles.find(name.GetData());
        return found != m_styles.end() ? CVUString(found->second.c_str()) : CVUString();
    }

private:
    std::map<std::string, std::string> m_styles;
};

// The rows keep a pointer to this object, so it has to live as long as they do. The style loop
// names itself: each expansion yields another style pair, which ends only at the parser's limit of
// 1024 pairs in a tag.
const CTestTagsProvider g_provider({{"title", "font-size:40; color:red"},
                                    {"loop", "style:loop"},
                                    {"empty", ""}});

// The style the text starts with: distinct from a blank style, so that the
// ranges show what they inherit.
Style DefaultStyle()
{
    // The font is left as the type's constructor sets it, which the tests below expect to be ID
    // -1, meaning that no font is chosen.
    Style style;
    style.fontSize = 12;
    style.color = CVUColor(1.0f, 1.0f, 1.0f, 1.0f);
    return style;
}

// A null colour name keeps the white of DefaultStyle, so Styled(nullptr) is exactly the style the
// text starts with.
Style Styled(const char* color, int size = 12)
{
    Style style = DefaultStyle();
    if (color != nullptr)
    {
        style.color = CVUColor::GetColorByName(color, nullptr);
    }
    style.fontSize = size;
    return style;
}

struct Range
{
    // Index one past the last code point covered. In the row ColourRange "ab" ends at 2 and the
    // red "cd" at 4, and each range starts where the one before it ends.
    VU_UINT32 last;
    Style style;
};

struct MarkupCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    const char* text;
    const CVUCustomMarkupTagsProvider* provider;
    const char* plain;
    std::vector<Range> ranges;
    bool result;
    // The exact texts of the parser's errors, in the order they are logged; an empty list demands
    // that there are none.
    std::vector<std::string> logged;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of a dump of its bytes.
void PrintTo(const MarkupCase& row, std::ostream* out)
{
    *out << row.name;
}

// A tag that follows another with no text between replaces the empty range instead of adding one,
// but neighbours with equal styles are not merged: EndWithoutOpenStyle still gives two. The
// position in an unbalanced-tag error is where the text before the tag begins, just past the
// previous tag. That is 0 for "a\{end}b"; in UnbalancedPositionIsInBytes it is 2 bytes of é, 12 of
// the colour tag, 1 of x and 6 of the first end tag, 21 in all. A tag that never closes stays in
// the plain text as it was written.
const MarkupCase MARKUP_CASES[] = {
    {"ColourRange", "ab\\{color:red}cd\\{end}ef", nullptr, "abcdef",
     {{2, Styled(nullptr)}, {4, Styled("red")}, {TO_END, Styled(nullptr)}}, true, {}},
    {"TagAtStartReplacesEmptyRange", "\\{font-size:20}Hi", nullptr, "Hi", {{TO_END, Styled(nullptr, 20)}}, true, {}},
    {"NestedTags", "a\\{color:red}b\\{font-size:30}c\\{end}d\\{end}e", nullptr, "abcde",
     {{1, Styled(nullptr)}, {2, Styled("red")}, {3, Styled("red", 30)}, {4, Styled("red")}, {TO_END, Styled(nullptr)}},
     true, {}},
    {"CloseAndOpenInOneTag", "\\{color:red}x\\{end;color:blue}y", nullptr, "xy",
     {{1, Styled("red")}, {TO_END, Styled("blue")}}, true, {}},
    {"OpenedStyleDerivesFromTheClosedOne", "\\{color:red;font-size:30}x\\{end;color:blue}y", nullptr, "xy",
     {{1, Styled("red", 30)}, {TO_END, Styled("blue", 30)}}, true, {}},
    {"UnrecognisedKeyStillOpens", "x\\{foo:1}y\\{end}z", nullptr, "xyz",
     {{1, Styled(nullptr)}, {2, Styled(nullptr)}, {TO_END, Styled(nullptr)}}, false,
     {"Unrecognised tag key: 'foo' (with value: '1')"}},
    {"EndWithoutOpenStyle", "a\\{end}b", nullptr, "ab", {{1, Styled(nullptr)}, {TO_END, Styled(nullptr)}}, false,
     {"Unbalanced tags found in marked-up text at byte position 0"}},
    {"UnbalancedPositionIsInBytes", "\xC3\xA9\\{color:red}x\\{end}\\{end}y", nullptr, "\xC3\xA9xy",
     {{1, Styled(nullptr)}, {2, Styled("red")}, {TO_END, Styled(nullptr)}}, false,
     {"Unbalanced tags found in marked-up text at byte position 21"}},
    {"IncompleteTag", "a\\{color:red", nullptr, "a\\{color:red", {{TO_END, Styled(nullptr)}}, false,
     {"Incomplete tag found in marked-up text."}},
    {"UnterminatedQuotes", "a\\{font:\"x}", nullptr, "a\\{font:\"x}", {{TO_END, Styled(nullptr)}}, false,
     {"Unterminated quoted sequence found when searching for tag end in marked-up text."}},
    {"EscapeAtEndOfQuotes", "a\\{font:\"x\\", nullptr, "a\\{font:\"x\\", {{TO_END, Styled(nullptr)}}, false,
     {"Incomplete escape sequence found in marked-up text."}},
    {"EscapeKey", "\\{escape}", nullptr, "\\{", {{TO_END, Styled(nullptr)}}, true, {}},
    {"BackslashKey", "\\{\\}", nullptr, "\\{", {{TO_END, Styled(nullptr)}}, true, {}},
    {"TwoBackslashes", "\\{\\\\}", nullptr, "\\{", {{TO_END, Styled(nullptr)}}, true, {}},
    {"EscapeBelongsToStyleBeforeTag", "a\\{escape;color:red}b", nullptr, "a\\{b",
     {{3, Styled(nullptr)}, {TO_END, Styled("red")}}, true, {}},
    {"EmptyTagCloses", "\\{color:red}a\\{}b", nullptr, "ab", {{1, Styled("red")}, {TO_END, Styled(nullptr)}}, true,
     {}},
    {"QuotedFamilyHoldsBrace", "\\{font:\"DejaVu}Sans\";font-style:bold}x", nullptr, "x",
     {{TO_END, Styled(nullptr)}}, false,
     {"Unable to locate font with family 'DejaVu}Sans' and style 'bold' for use in marked-up text. The font will "
      "remain unchanged."}},
    {"SizeNotAnInteger", "\\{font-size:big}x", nullptr, "x", {{TO_END, Styled(nullptr)}}, false,
     {"Cannot parse font size 'big' as integer. The font size will remain unchanged."}},
    {"UnknownColour", "\\{color:nocolour}x", nullptr, "x", {{TO_END, Styled("black")}}, false,
     {"Cannot parse color name 'nocolour'"}},
    {"TwoEnds", "\\{color:red}a\\{end;end}b", nullptr, "ab", {{1, Styled("red")}, {TO_END, Styled(nullptr)}}, false,
     {"Multiple 'end' key found within the same tag. Only one 'end' key will considered."}},
    {"ExternalStyle", "a\\{style:title}b", &g_provider, "ab", {{1, Styled(nullptr)}, {TO_END, Styled("red", 40)}},
     true, {}},
    {"ExternalStyleLaterPairsWin", "\\{style:title;font-size:8}b", &g_provider, "b", {{TO_END, Styled("red", 8)}},
     true, {}},
    {"ExternalStyleWithoutProvider", "\\{style:title}x", nullptr, "x", {{TO_END, Styled(nullptr)}}, false,
     {"External style 'title' specified, but no external styles provider has been supplied."}},
    {"ExternalStyleMissing", "\\{style:empty}x", &g_provider, "x", {{TO_END, Styled(nullptr)}}, false,
     {"External style 'empty' could not be located in provided external styles provider."}},
    {"ExternalStyleReferringToItself", "\\{style:loop;color:red}x", &g_provider, "x", {{TO_END, Styled(nullptr)}},
     false,
     {"More thab 1024 key-value pairs found within a single tag. Further key-value pairs will not be processed."}},
    {"UnknownFontFamily", "\\{font:Nope;font-style:Bold}x", nullptr, "x", {{TO_END, Styled(nullptr)}}, false,
     {"Unable to locate font with family 'Nope' and style 'Bold' for use in marked-up text. The font will remain "
      "unchanged."}},
    {"StyleNameWithoutFont", "\\{font-style:Bold}x", nullptr, "x", {{TO_END, Styled(nullptr)}}, false,
     {"Unable to locate existing font with ID -1 in order to resolve font style 'Bold'. The font will remain "
      "unchanged."}},
};

class MarkupTable : public ::testing::TestWithParam<MarkupCase>
{
protected:
    // GoogleTest builds a new fixture for each row, so the framework exists before the parser runs
    // and no row inherits font state from another.
    CVUTestTextFramework m_text;
};

TEST_P(MarkupTable, GivesPlainTextRangesAndProblems)
{
    const MarkupCase& row = GetParam();
    CVUTestLogCapture log;
    CVUVuroMarkupParser parser;
    // Both outputs start with content, so a parser that appended to them or left them untouched
    // would fail the comparisons below.
    CVUString plain("left over");
    CVUTextSceneNode::TextStyleList styles(3);

    EXPECT_EQ(row.result, parser.ParseMarkup(row.text, DefaultStyle(), row.provider, true, &plain, &styles));

    EXPECT_STREQ(row.plain, plain.GetData());
    // Must stop the test on a mismatch, since the loop indexes row.ranges by the size of the
    // parser's list.
    ASSERT_EQ(row.ranges.size(), styles.size());
    for (size_t i = 0; i < styles.size(); ++i)
    {
        // Styled knows nothing of positions, so the row's end index is put into a copy before the
        // comparison.
        Style expected = row.ranges[i].style;
        expected.lastCodepointIndex = row.ranges[i].last;
        EXPECT_EQ(expected, styles[i]) << "range " << i << " ends at " << styles[i].lastCodepointIndex
                                       << ", size " << styles[i].fontSize;
    }
    std::vector<std::string> logged;
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        // Lines under other tags are skipped, so a message from another part of the engine does
        // not disturb the row.
        if (line.tag == "CVUVuroMarkupParser")
        {
            EXPECT_EQ(VU_LOG_SEVERITY_ERROR, line.severity);
            logged.push_back(line.text);
        }
    }
    EXPECT_EQ(row.logged, logged);
}

INSTANTIATE_TEST_SUITE_P(Markup, MarkupTable, ::testing::ValuesIn(MARKUP_CASES),
                         [](const ::testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

class MarkupFonts : public ::testing::Test
{
protected:
    CVUTestTextFramework m_text;
    CVUVuroMarkupParser m_parser;
};

// The tag writes the style as "bold" and the font must still be found. The ranges on both sides
// keep ID -1, so the font ends with its tag. A null pointer for the plain text is accepted when
// only the styles are wanted.
TEST_F(MarkupFonts, FamilyAndStyleResolveCaseInsensitively)
{
    CVUTextSceneNode::TextStyleList styles;
    ASSERT_TRUE(m_parser.ParseMarkup("a\\{font:DejaVu Sans;font-style:bold}b\\{end}c", DefaultStyle(), nullptr, true,
                                     nullptr, &styles));

    ASSERT_EQ(3u, styles.size());
    EXPECT_EQ(-1, styles[0].fontId);
    EXPECT_EQ(m_text.GetBoldFont(), styles[1].fontId);
    EXPECT_EQ(-1, styles[2].fontId);
}

// The missing half of the family and style pair is read from the font ID of the enclosing style.
// Without such a font there is nothing to read it from, which is the case of the row
// StyleNameWithoutFont.
TEST_F(MarkupFonts, StyleNameAloneKeepsTheFamilyOfTheInheritedFont)
{
    Style regular = DefaultStyle();
    regular.fontId = m_text.GetRegularFont();
    CVUTextSceneNode::TextStyleList styles;

    ASSERT_TRUE(m_parser.ParseMarkup("\\{font-style:Bold}x", regular, nullptr, true, nullptr, &styles));

    ASSERT_EQ(1u, styles.size());
    EXPECT_EQ(m_text.GetBoldFont(), styles[0].fontId);
}

// The mirror of the case above: the tag gives only the family, and the bold style name comes from
// the inherited font, so the same bold font is expected again.
TEST_F(MarkupFonts, FamilyAloneKeepsTheStyleNameOfTheInheritedFont)
{
    Style bold = DefaultStyle();
    bold.fontId = m_text.GetBoldFont();
    CVUTextSceneNode::TextStyleList styles;

    ASSERT_TRUE(m_parser.ParseMarkup("\\{font:dejavu sans}x", bold, nullptr, true, nullptr, &styles));

    EXPECT_EQ(m_text.GetBoldFont(), styles[0].fontId);
}

TEST(Markup, ProblemsAreLoggedOnlyWhenAsked)
{
    CVUTestLogCapture log;
    CVUVuroMarkupParser parser;
    CVUString plain;

    // Three problems in one text: an end with nothing open, an unknown key and a tag that never
    // closes. Turning logging off must silence them without changing the false result or the plain
    // text.
    EXPECT_FALSE(parser.ParseMarkup("a\\{end}\\{foo}\\{color:red", Style(), nullptr, false, &plain, nullptr));

    EXPECT_STREQ("a\\{color:red", plain.GetData());
    EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty());
}

// Only the backslash directly followed by a brace counts. The second text has both characters
// apart, and the last has a tag start that never closes, which is still reported as markup.
TEST(Markup, HasMarkupFindsAnyTagStart)
{
    EXPECT_FALSE(CVUVuroMarkupParser::HasMarkup("plain"));
    EXPECT_FALSE(CVUVuroMarkupParser::HasMarkup("a\\b{c}"));
    EXPECT_TRUE(CVUVuroMarkupParser::HasMarkup("a\\{"));
}

TEST(Markup, NextTagReportsItsContentAndPositions)
{
    // The quoted value holds a semicolon, an escaped quote and a brace. None of them may end the
    // tag; only the brace after the closing quote does.
    const CVUString text("ab\\{font:\"x;\\\"}\"}cd");
    CVUString content;
    CVUString::ConstIterator start;
    CVUString::ConstIterator end;
    // Set to true first, to show that a successful search clears the flag.
    bool error = true;

    ASSERT_TRUE(CVUVuroMarkupParser::GetNextTagContent(text, text.begin(), &content, &start, &end, false, &error));

    EXPECT_FALSE(error);
    EXPECT_STREQ("font:\"x;\\\"}\"", content.GetData());
    // The start is at the backslash, after the two bytes "ab", and the end is just past the
    // closing brace, so a caller can resume the search from it.
    EXPECT_EQ(2, start.GetData() - text.GetData());
    EXPECT_STREQ("cd", end.GetData());

    // Finding no further tag is not an error: the content becomes the NO_TAG_FOUND marker and both
    // positions move to the end of the text.
    EXPECT_FALSE(CVUVuroMarkupParser::GetNextTagContent(text, end, &content, &start, &end, false, &error));
    EXPECT_FALSE(error);
    EXPECT_STREQ(CVUVuroMarkupParser::NO_TAG_FOUND, content.GetData());
    EXPECT_TRUE(start == text.end() && end == text.end());
}

// A lead byte whose sequence would run over the tag start that follows it
// (invalid UTF-8) made the count of code points before the tag walk past the
// tag and never end. The parse goes on: the broken sequence is one code point
// (U+FFFD) and the text after the tag is styled from the next one.
TEST(Markup, InvalidUtf8BeforeATagStillAdvances)
{
    CVUVuroMarkupParser parser;
    CVUString plain;
    CVUTextSceneNode::TextStyleList styles;
    // The lead byte 0xE0 announces three bytes, which would take in the backslash and the brace of
    // the tag.
    EXPECT_TRUE(parser.ParseMarkup("\xE0\\{color:red}b\\{end}c", Style(), nullptr, false, &plain, &styles));
    // The literal is split because b and c are hexadecimal digits and would otherwise be read as
    // part of the escape \xBD.
    EXPECT_EQ(std::string("\xEF\xBF\xBD" "bc"), std::string(plain.GetData(), plain.GetSizeInBytes()));
    ASSERT_EQ(3u, styles.size());
    EXPECT_EQ(1u, styles[0].lastCodepointIndex);
    EXPECT_EQ(2u, styles[1].lastCodepointIndex);

    // Every lead byte of a long sequence (2, 3 and 4 bytes) before tags, many
    // times over: the parse of n bytes ends after about n steps.
    std::string text;
    for (int i = 0; i < 20000; ++i)
    {
        text += (i % 3 == 0) ? "\xC3" : (i % 3 == 1 ? "\xE2" : "\xF0");
        text += "\\{color:blue}";
    }
    CVUString hostile(text.c_str(), static_cast<VU_UINT32>(text.size()));
    EXPECT_TRUE(parser.ParseMarkup(hostile, Style(), nullptr, false, &plain, &styles));
    // Each lone lead byte becomes one U+FFFD, which takes 3 bytes in UTF-8, hence 20000 code
    // points and 60000 bytes. The 20000 styles left open at the end are no error.
    EXPECT_EQ(20000u, plain.GetLength());
    EXPECT_EQ(60000u, plain.GetSizeInBytes());
}

// Invalid UTF-8 next to tags: every byte that does not begin a whole sequence
// between two tags becomes U+FFFD in the plain text, so the pieces keep their
// counts once joined and the red style covers exactly the characters between
// its tags. Before, a lead byte at the end of a piece took the first
// characters of the next one, and the style fell one or more characters off.
TEST(Markup, InvalidUtf8KeepsEachStyleOnTheCharactersBetweenItsTags)
{
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    struct Case
    {
        // In TruncatedSequenceBeforeTheTag the bytes E2 82 become two replacement characters, one
        // for each byte, so the red range starts at code point 2.
        const char* name;
        std::string markup;
        std::string plain;  // UTF-8
        std::string red;    // UTF-8, the characters the red style covers
    } cases[] = {
        {"LeadByteBeforeTheTag", "a\xE2\\{color:red}xy\\{end}z", "a" + R + "xyz", "xy"},
        {"LeadByteAtTheEndOfTheStyledRun", "a\\{color:red}xy\xF0\\{end}zw", "axy" + R + "zw", "xy" + R},
        {"TruncatedSequenceBeforeTheTag", "\xE2\x82\\{color:red}xy\\{end}z", R + R + "xyz", "xy"},
        {"StrayContinuationByte", "\x80\\{color:red}x\xC3\xA9\\{end}z", R + "x\xC3\xA9z", "x\xC3\xA9"},
        {"ValidSequencesStay", "\xE2\x82\xAC\\{color:red}\xF0\x9F\x98\x80\\{end}!", "\xE2\x82\xAC\xF0\x9F\x98\x80!",
         "\xF0\x9F\x98\x80"},
    };
    CVUVuroMarkupParser parser;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CVUString plain;
        CVUTextSceneNode::TextStyleList styles;
        const CVUString markup(c.markup.data(), static_cast<VU_UINT32>(c.markup.size()));
        EXPECT_TRUE(parser.ParseMarkup(markup, Style(), nullptr, false, &plain, &styles));
        EXPECT_EQ(c.plain, std::string(plain.GetData(), plain.GetSizeInBytes()));
        ASSERT_EQ(3u, styles.size());
        EXPECT_EQ(CVUColor::GetColorByName("red", nullptr), styles[1].color);
        const CVUString red(c.red.data(), static_cast<VU_UINT32>(c.red.size()));
        // The red range starts where the one before it ends. In LeadByteBeforeTheTag that is 2,
        // after "a" and U+FFFD, and with "xy" the range must end at 4.
        const VU_UINT32 first = styles[0].lastCodepointIndex;
        ASSERT_EQ(first + red.GetLength(), styles[1].lastCodepointIndex);
        // Keeps the reads of plain.At below within the text.
        ASSERT_LE(styles[1].lastCodepointIndex, plain.GetLength());
        for (VU_UINT32 i = 0; i < red.GetLength(); ++i)
        {
            EXPECT_EQ(red.At(i), plain.At(first + i)) << i;
        }
    }
}

// The first text leaves two styles open and an error behind. The second must start afresh: one
// range in the style passed in, and a true result.
TEST(Markup, OneParserServesManyTexts)
{
    CVUVuroMarkupParser parser;
    CVUTextSceneNode::TextStyleList first;
    CVUTextSceneNode::TextStyleList second;

    EXPECT_FALSE(parser.ParseMarkup("\\{color:red}x\\{foo}", Style(), nullptr, false, nullptr, &first));
    EXPECT_TRUE(parser.ParseMarkup("plain", Style(), nullptr, false, nullptr, &second));

    ASSERT_EQ(1u, second.size());
    EXPECT_EQ(Style(), second[0]);
}
}  // namespace
