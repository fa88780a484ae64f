/*
 * Checks what the ICU layout makes of a request: its lines, runs, glyph records, positions and
 * text direction. The helpers flatten a line into its records and turn ASCII into glyph ids, so
 * expected lines can be written as plain strings. A test often uses one layout object several
 * times; each LayoutText call replaces the earlier result, so values to be compared later are
 * copied first. Broken rules about styles stop the process, which is why they are checked in death
 * tests.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "TextFontFixture.h"
#include "graphics/VuTextLayoutICU.h"

namespace
{
const VU_UINT32 MULTI = VU_TEXT_RENDER_INFO::FLAG_MULTILINE;
const VU_UINT32 BOUNDED = VU_TEXT_RENDER_INFO::FLAG_BOUNDED_WIDTH;
const VU_UINT32 ELLIPSIS = VU_TEXT_RENDER_INFO::FLAG_ELLIPSIS;
const VU_UINT32 RIGHT = VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_RIGHT;
const VU_UINT32 CENTER = VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_CENTER;

VU_FLOAT_RECT Rect(float left, float top, float right, float bottom)
{
    return VU_FLOAT_RECT{left, top, right, bottom};
}

// The pointers lead into the line's own runs, so they hold only as long as the layout keeps that
// line. Records come in run order, which is the order on screen.
std::vector<const VU_GLYPH_INFO*> Records(const CVUTextLayoutLine* line)
{
    std::vector<const VU_GLYPH_INFO*> records;
    for (VU_UINT32 r = 0; r < line->GetTextRunCount(); ++r)
    {
        for (VU_UINT32 g = 0; g < line->GetTextRun(r)->GetGlyphCount(); ++g)
        {
            records.push_back(&line->GetTextRun(r)->GetGlyphInfo(g));
        }
    }
    return records;
}
}  // namespace

class TextLayoutICUTest : public TextFontFixture
{
protected:
    // The argument is where the style stops, counted in code points and not included: Style(2)
    // covers code points 0 and 1. The default reaches to the end of any text, and the last style
    // of a request must have it.
    VU_TEXT_STYLE Style(VU_UINT32 last = CVUTextLayoutICU::g_uLastStyleIndex)
    {
        return TextStyle(m_font, 20.0f, 30.0f, last);
    }

    VU_TEXT_RENDER_INFO Request(const char* text, VU_UINT32 flags, const VU_FLOAT_RECT& rect)
    {
        VU_TEXT_RENDER_INFO info;
        info.flags = flags;
        info.rect = rect;
        info.text = text;
        info.styles.push_back(Style());
        return info;
    }

    // The glyph ids of the line's records.
    std::vector<VU_UINT32> Glyphs(const CVUTextLayoutLine* line)
    {
        std::vector<VU_UINT32> glyphs;
        for (const VU_GLYPH_INFO* record : Records(line))
        {
            glyphs.push_back(record->glyphIndex);
        }
        return glyphs;
    }

    std::vector<VU_UINT32> Glyphs(const std::string& ascii)
    {
        std::vector<VU_UINT32> glyphs;
        for (char c : ascii)
        {
            // The cast goes through unsigned char because a plain char may be signed, and a
            // negative value would turn into a huge code point.
            glyphs.push_back(Glyph(static_cast<unsigned char>(c)));
        }
        return glyphs;
    }

    // Pen y of the record: its top plus the glyph's bearing.
    float Baseline(const VU_GLYPH_INFO& record, float size = 20.0f)
    {
        VU_GLYPH_FONT_INFO metrics = {};
        EXPECT_TRUE(m_renderer->GetGlyphFontInfo(m_font, size, record.glyphIndex, metrics));
        // A record stores the top edge of its glyph and y grows downwards, so adding the top
        // bearing leads to the baseline: a top of 30 with a bearing of 15 gives 45.
        return record.y + static_cast<float>(metrics.top);
    }

    CVUTextLayoutICU m_layout;
};

struct ParagraphCase
{
    const char* name;
    const char* text;
    VU_UINT32 flags;
    float width;
    std::vector<std::string> lines;  // ASCII contents, record by record
};

TEST_F(TextLayoutICUTest, ParagraphsBecomeLines)
{
    const char* sentence = "the quick brown fox jumps over the lazy dog";
    // An empty string stands for a line without records. Without MULTI, "ab\ncd" stops after its
    // first line, but "\nab\ncd" gives the empty line and "ab". The literal with \x1c is split in
    // two because a hex escape takes in all hex digits that follow, and would swallow the c and d.
    const std::vector<ParagraphCase> cases = {
        {"one trailing line feed adds no line", "ab\n", MULTI, 500, {"ab"}},
        {"two line feeds give an empty middle line", "ab\n\ncd", MULTI, 500, {"ab", "", "cd"}},
        {"a leading line feed gives an empty first line", "\nab", MULTI, 500, {"", "ab"}},
        {"CR LF is one separator", "ab\r\ncd", MULTI, 500, {"ab", "cd"}},
        {"LF CR is two", "ab\n\rcd", MULTI, 500, {"ab", "", "cd"}},
        {"LS, PS and NEL separate", "ab\u2028cd\u2029ef\u0085gh", MULTI, 500, {"ab", "cd", "ef", "gh"}},
        {"unbounded width keeps one line", sentence, MULTI, 50, {sentence}},
        {"single line: leading separator gives two lines", "\nab\ncd", 0, 500, {"", "ab"}},
        {"single line: a second paragraph is left without ellipsis", "ab\ncd", ELLIPSIS, 500, {"ab"}},
        {"a tab has no record", "a\tb", 0, 500, {"ab"}},
        {"an information separator stays inside its line", "ab\x1c" "cd", MULTI, 500, {"ab\x1c" "cd"}},
    };
    for (const ParagraphCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_layout.LayoutText(Request(c.text, c.flags, Rect(0, 0, c.width, 1000)), m_renderer));
        // Fatal, because the loop below asks the layout for each expected line by index.
        ASSERT_EQ(c.lines.size(), m_layout.GetLineCount());
        for (size_t i = 0; i < c.lines.size(); ++i)
        {
            EXPECT_EQ(Glyphs(c.lines[i]), Glyphs(m_layout.GetTextLine(static_cast<VU_UINT32>(i)))) << "line " << i;
        }
    }
}

TEST_F(TextLayoutICUTest, BoundedWidthBreaksLongParagraph)
{
    // MULTI alone leaves a long sentence on one line whatever the width; BOUNDED turns the 80
    // pixel rect into a limit that each line must keep.
    ASSERT_TRUE(m_layout.LayoutText(Request("the quick brown fox jumps over", MULTI | BOUNDED, Rect(0, 0, 80, 1000)),
                                    m_renderer));
    EXPECT_GT(m_layout.GetLineCount(), 2u);
    for (VU_UINT32 i = 0; i < m_layout.GetLineCount(); ++i)
    {
        EXPECT_LE(m_layout.GetTextLine(i)->GetWidth(), 80.0f) << "line " << i;
    }
}

TEST_F(TextLayoutICUTest, EachParagraphHasItsOwnDirection)
{
    // The direction reported is that of the last paragraph: Latin followed by Hebrew gives RTL,
    // and the reverse gives LTR. Neither is MIXED, since no single line holds both scripts.
    ASSERT_TRUE(m_layout.LayoutText(Request("abc\u2029\u05D0\u05D1\u05D2", MULTI, Rect(0, 0, 500, 1000)), m_renderer));
    ASSERT_EQ(2u, m_layout.GetLineCount());
    EXPECT_EQ(VU_TEXT_DIRECTION_RTL, m_layout.GetTextDirection());
    ASSERT_TRUE(m_layout.LayoutText(Request("\u05D0\u05D1\u05D2\u2029abc", MULTI, Rect(0, 0, 500, 1000)), m_renderer));
    EXPECT_EQ(VU_TEXT_DIRECTION_LTR, m_layout.GetTextDirection());
}

TEST_F(TextLayoutICUTest, MixedLineIsMixedWithHebrewInVisualOrder)
{
    ASSERT_TRUE(m_layout.LayoutText(Request("abc \u05D0\u05D1\u05D2", 0, Rect(0, 0, 500, 100)), m_renderer));
    ASSERT_EQ(1u, m_layout.GetLineCount());
    EXPECT_EQ(VU_TEXT_DIRECTION_MIXED, m_layout.GetTextDirection());
    EXPECT_TRUE(m_layout.IsComplex());
    const std::vector<const VU_GLYPH_INFO*> records = Records(m_layout.GetTextLine(0));
    // Seven records are a, b, c, the space and three Hebrew letters. Records run from left to
    // right, so the last Hebrew letter of the text, U+05D2, comes first at index 4.
    ASSERT_EQ(7u, records.size());
    EXPECT_EQ(Glyph(0x05D2), records[4]->glyphIndex);
    EXPECT_EQ(Glyph(0x05D1), records[5]->glyphIndex);
    EXPECT_EQ(Glyph(0x05D0), records[6]->glyphIndex);
    for (size_t i = 1; i < records.size(); ++i)
    {
        EXPECT_LT(records[i - 1]->x, records[i]->x);
    }
}

TEST_F(TextLayoutICUTest, RequestsThatCannotBeLaidOutLeaveAnEmptyLayout)
{
    // A good layout comes first so that the first failing request has lines to clear; on a fresh
    // object the checks below would pass even if nothing were reset.
    ASSERT_TRUE(m_layout.LayoutText(Request("ab", 0, Rect(0, 0, 100, 100)), m_renderer));
    struct Case
    {
        const char* name;
        VU_TEXT_RENDER_INFO info;
        const CVUTextRenderer* renderer;
    };
    const std::vector<Case> cases = {
        {"empty text", Request("", 0, Rect(0, 0, 100, 100)), m_renderer},
        {"zero width", Request("ab", 0, Rect(10, 0, 10, 100)), m_renderer},
        {"zero height", Request("ab", 0, Rect(0, 5, 100, 5)), m_renderer},
        {"no renderer", Request("ab", 0, Rect(0, 0, 100, 100)), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(m_layout.LayoutText(c.info, c.renderer));
        EXPECT_EQ(0u, m_layout.GetLineCount());
        EXPECT_EQ(VU_TEXT_DIRECTION_NEUTRAL, m_layout.GetTextDirection());
        EXPECT_EQ(0, m_layout.GetAscent());
        EXPECT_FALSE(m_layout.IsComplex());
    }
}

TEST_F(TextLayoutICUTest, BaselinesFollowTheLineHeights)
{
    const VU_TEXT_HEIGHT heights = m_renderer->GetTextHeight(m_font, 20.0f);
    // The layout takes its line height from this font instance, so the expected values use the
    // same leading and not the lineHeight of GetTextHeight.
    const CVULEFontInstanceFT font(m_renderer, m_font, 20.0f, VU_SCRIPT_MODE_NORMAL, 0, 0, 0, false, nullptr);
    const float lineHeight = static_cast<float>(font.getLeading());
    ASSERT_GT(heights.lHeight, 0.0f);

    ASSERT_TRUE(m_layout.LayoutText(Request("Hab\nHcd\n\nHef", MULTI, Rect(10, 20, 500, 500)), m_renderer));
    ASSERT_EQ(4u, m_layout.GetLineCount());
    EXPECT_FLOAT_EQ(heights.lHeight, m_layout.GetFirstBaselineVerticalOffset());
    EXPECT_FLOAT_EQ((lineHeight - heights.lHeight) * 0.5f, m_layout.GetGlyphBoxVerticalOffset());
    // The first baseline is the rect's top, plus the height of 'l', plus half of what the leading
    // has beyond it. With an 'l' of 15 and a leading of 24 that is 20 + 15 + 4.5 = 39.5.
    const float first = 20.0f + heights.lHeight + (lineHeight - heights.lHeight) * 0.5f;
    EXPECT_FLOAT_EQ(first, Baseline(*Records(m_layout.GetTextLine(0))[0]));
    EXPECT_FLOAT_EQ(first + 30.0f, Baseline(*Records(m_layout.GetTextLine(1))[0]));
    // Baselines are 30 apart, the line height of the style. The empty third line takes its 30 as
    // well, so the fourth baseline is 90 below the first.
    EXPECT_FLOAT_EQ(first + 90.0f, Baseline(*Records(m_layout.GetTextLine(3))[0]));
    EXPECT_FLOAT_EQ(30.0f, m_layout.GetTextLine(1)->GetHeight());

    // Only lines whose baseline less the glyph-box offset stays inside.
    const float bottom = first - m_layout.GetGlyphBoxVerticalOffset() + 30.0f + 0.5f;
    ASSERT_TRUE(m_layout.LayoutText(Request("Hab\nHcd\nHef", MULTI, Rect(10, 20, 500, bottom)), m_renderer));
    EXPECT_EQ(2u, m_layout.GetLineCount());
}

TEST_F(TextLayoutICUTest, AlignmentAndXOffsetMoveWholeLines)
{
    const VU_FLOAT_RECT rect = Rect(10, 0, 310, 100);
    ASSERT_TRUE(m_layout.LayoutText(Request("Hello", 0, rect), m_renderer));
    const float width = m_layout.GetTextLine(0)->GetWidth();
    ASSERT_GT(width, 0.0f);
    // The positions are copied as numbers because the next LayoutText call replaces the records
    // they come from.
    std::vector<float> left;
    for (const VU_GLYPH_INFO* record : Records(m_layout.GetTextLine(0)))
    {
        left.push_back(record->x);
    }
    struct Case
    {
        VU_UINT32 flags;
        float xOffset;
        float shift;
    };
    const Case cases[] = {
        {RIGHT, 0.0f, 310.0f - width - 10.0f},
        {CENTER, 0.0f, (300.0f - width) * 0.5f},
        {RIGHT | CENTER, 0.0f, 310.0f - width - 10.0f},
        {0, 7.0f, 7.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        VU_TEXT_RENDER_INFO info = Request("Hello", c.flags, rect);
        info.xOffset = c.xOffset;
        ASSERT_TRUE(m_layout.LayoutText(info, m_renderer));
        const std::vector<const VU_GLYPH_INFO*> records = Records(m_layout.GetTextLine(0));
        ASSERT_EQ(left.size(), records.size());
        for (size_t i = 0; i < records.size(); ++i)
        {
            EXPECT_NEAR(left[i] + c.shift, records[i]->x, 1e-3f);
        }
    }
}

TEST_F(TextLayoutICUTest, RunsAfterTheLastInkedGlyphAreDroppedAndItGetsTheKerning)
{
    // The first style covers "ab" and the red one the two spaces, which would form a run of their
    // own. Since nothing in that run has ink, one run of two glyphs is left.
    VU_TEXT_RENDER_INFO info = Request("ab  ", 0, Rect(0, 0, 500, 100));
    info.styles[0] = Style(2);
    info.styles[0].tracking = 100.0f;  // 2 px at size 20
    info.styles[0].kerning = 50.0f;    // 1 px
    info.styles.push_back(Style());
    info.styles[1].color = CVUColor(1.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(m_layout.LayoutText(info, m_renderer));
    const CVUTextLayoutLine* line = m_layout.GetTextLine(0);
    ASSERT_EQ(1u, line->GetTextRunCount());
    const CVUTextLayoutLineRun* run = line->GetTextRun(0);
    ASSERT_EQ(2u, run->GetGlyphCount());
    VU_GLYPH_FONT_INFO a = {}, b = {};
    ASSERT_TRUE(m_renderer->GetGlyphFontInfo(m_font, 20.0f, Glyph('a'), a));
    ASSERT_TRUE(m_renderer->GetGlyphFontInfo(m_font, 20.0f, Glyph('b'), b));
    // The 'a' gets tracking and kerning, 2 + 1 = 3 pixels, while 'b', the last glyph with ink,
    // gets the kerning of 1 without the tracking.
    EXPECT_FLOAT_EQ(a.xAdvance + 3.0f, run->GetGlyphInfo(0).xAdvance);
    EXPECT_FLOAT_EQ(b.xAdvance + 1.0f, run->GetGlyphInfo(1).xAdvance);
}

// Style limits count code points: the character beyond U+FFFF before the
// boundary does not move it, and its surrogates stay in one run.
TEST_F(TextLayoutICUTest, StyleBoundariesCountCodePoints)
{
    // The four escaped bytes are U+1F600, one code point but two UTF-16 units. Counted in UTF-16
    // units, the limit of 2 would fall between the surrogates. The literal is split so that the
    // last hex escape does not take in the b and c.
    VU_TEXT_RENDER_INFO info = Request("a\xF0\x9F\x98\x80" "bc", 0, Rect(0, 0, 500, 100));
    info.styles[0] = Style(2);
    info.styles.push_back(Style());
    const CVUColor red(1.0f, 0.0f, 0.0f, 1.0f);
    info.styles[1].color = red;
    ASSERT_TRUE(m_layout.LayoutText(info, m_renderer));
    const CVUTextLayoutLine* line = m_layout.GetTextLine(0);
    ASSERT_EQ(2u, line->GetTextRunCount());
    const CVUTextLayoutLineRun* first = line->GetTextRun(0);
    const CVUTextLayoutLineRun* second = line->GetTextRun(1);
    ASSERT_EQ(2u, first->GetGlyphCount());
    EXPECT_EQ(Glyph('a'), first->GetGlyphInfo(0).glyphIndex);
    EXPECT_EQ(Glyph(0x1F600), first->GetGlyphInfo(1).glyphIndex);
    ASSERT_EQ(2u, second->GetGlyphCount());
    EXPECT_EQ(Glyph('b'), second->GetGlyphInfo(0).glyphIndex);
    EXPECT_EQ(Glyph('c'), second->GetGlyphInfo(1).glyphIndex);
    EXPECT_TRUE(red == second->GetFontColor());
    EXPECT_FALSE(red == first->GetFontColor());
}

// Each layout measures a glyph without ink (the space) through one FreeType load,
// however often the text uses it, and comes out the same as the first.
TEST_F(TextLayoutICUTest, ALayoutLoadsABlankGlyphOnce)
{
    const VU_TEXT_RENDER_INFO info = Request("a b c d e f g h i j k l m n o p q r s t", MULTI | BOUNDED,
                                             Rect(0, 0, 120, 1000));
    ASSERT_TRUE(m_layout.LayoutText(info, m_renderer));
    ASSERT_GT(m_layout.GetLineCount(), 1u);
    std::vector<std::vector<VU_GLYPH_INFO>> first;
    for (VU_UINT32 l = 0; l < m_layout.GetLineCount(); ++l)
    {
        first.emplace_back();
        for (const VU_GLYPH_INFO* record : Records(m_layout.GetTextLine(l)))
        {
            first.back().push_back(*record);
        }
    }
    const VU_UINT64 loads = m_renderer->GetGlyphLoadCount();
    // A new layout on the same renderer finds the letters in the metrics cache, so the one extra
    // load is the space, shared by all lines of the layout.
    CVUTextLayoutICU again;
    ASSERT_TRUE(again.LayoutText(info, m_renderer));
    EXPECT_EQ(loads + 1, m_renderer->GetGlyphLoadCount());
    ASSERT_EQ(first.size(), again.GetLineCount());
    for (VU_UINT32 l = 0; l < again.GetLineCount(); ++l)
    {
        const std::vector<const VU_GLYPH_INFO*> records = Records(again.GetTextLine(l));
        ASSERT_EQ(first[l].size(), records.size()) << l;
        for (size_t g = 0; g < records.size(); ++g)
        {
            EXPECT_EQ(first[l][g].glyphIndex, records[g]->glyphIndex);
            // Positions and sizes are compared exactly, without a float tolerance, since the same
            // input must give the same values whether or not the cache was warm.
            EXPECT_EQ(first[l][g].x, records[g]->x);
            EXPECT_EQ(first[l][g].y, records[g]->y);
            EXPECT_EQ(first[l][g].width, records[g]->width);
            EXPECT_EQ(first[l][g].height, records[g]->height);
            EXPECT_EQ(first[l][g].xAdvance, records[g]->xAdvance);
        }
        EXPECT_EQ(m_layout.GetTextLine(l)->GetWidth(), again.GetTextLine(l)->GetWidth());
    }
}

TEST(TextHeightKeyTest, SizesOrderExactly)
{
    const CVUTextLayoutICU::TextHeightLess less;
    const float s = 0.5f;
    // The keys stand in ascending order. Floats near 0.5 are FLT_EPSILON / 2 apart, so the second
    // key is the very next size, which a comparison with a tolerance would merge with the first.
    // The font id decides before the size: {1, 0.0} comes after all sizes of font 0.
    const std::vector<CVUTextLayoutICU::TextHeightKey> keys = {
        {0, s}, {0, s + FLT_EPSILON / 2}, {0, s + FLT_EPSILON}, {1, 0.0f}};
    for (size_t i = 0; i < keys.size(); ++i)
    {
        EXPECT_FALSE(less(keys[i], keys[i]));
        for (size_t j = i + 1; j < keys.size(); ++j)
        {
            EXPECT_TRUE(less(keys[i], keys[j])) << i << " " << j;
            EXPECT_FALSE(less(keys[j], keys[i])) << i << " " << j;
        }
    }
}

namespace
{
// Passes each height query on to the real renderer and counts it; the counter is mutable because
// the overridden method is const.
class CountingRenderer : public CVUTextRendererFT
{
public:
    VU_TEXT_HEIGHT GetTextHeight(VU_UID fontId, float size) const override
    {
        ++m_heightRequests;
        return CVUTextRendererFT::GetTextHeight(fontId, size);
    }
    mutable int m_heightRequests = 0;
};
}  // namespace

TEST_F(TextLayoutICUTest, StylesSharingFontAndSizeMeasureHeightOnce)
{
    CountingRenderer renderer;
    ASSERT_TRUE(renderer.Init(0));
    CVUString family, style;
    // This renderer has its own font table, and the font must get id 0 there because the styles of
    // the request name m_font.
    ASSERT_EQ(0, renderer.AddFont(FontPath("DejaVuSans.ttf").c_str(), &family, &style));
    VU_TEXT_RENDER_INFO info = Request("abcd", 0, Rect(0, 0, 500, 100));
    info.styles[0] = Style(2);
    info.styles[0].color = CVUColor(1.0f, 0.0f, 0.0f, 1.0f);
    info.styles.push_back(Style());
    ASSERT_TRUE(m_layout.LayoutText(info, &renderer));
    // The colour still splits the text into two runs, but font and size are the same, so one
    // height query serves both styles.
    ASSERT_EQ(2u, m_layout.GetTextLine(0)->GetTextRunCount());
    EXPECT_EQ(1, renderer.m_heightRequests);
}

using TextLayoutICUDeathTest = TextLayoutICUTest;

TEST_F(TextLayoutICUDeathTest, BrokenStylePreconditionsStop)
{
    // In this style gtest starts the test program anew for each death check instead of going on in
    // a forked copy, which is unreliable once a process has several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VU_TEXT_RENDER_INFO info = Request("ab", 0, Rect(0, 0, 100, 100));
    info.styles.clear();
    // The stop happens in the child process, so this process carries on with m_layout untouched.
    EXPECT_DEATH(m_layout.LayoutText(info, m_renderer),
                 "Assertion failed: At least one text style must be present in the text render info object\\.");
    // A limit of 5 is refused although it lies beyond the two characters of "ab": the last style
    // must carry the largest 32-bit value, whatever the length of the text.
    info.styles.push_back(Style(5));
    EXPECT_DEATH(m_layout.LayoutText(info, m_renderer),
                 "Assertion failed: The last text style must have a last codepoint index of 4294967295");
}
