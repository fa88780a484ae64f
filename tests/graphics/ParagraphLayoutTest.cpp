/*
 * Lays out short UTF-16 texts with font instances and checks the glyphs, positions, visual runs,
 * line breaks and metrics that come out. The usual path is Font, which makes an instance the
 * fixture owns, then Layout, which builds a paragraph over font runs, then Lines or nextLine,
 * which hand out lines until a null marks the end. A paragraph remembers how far it has got, so
 * going through it again needs reflow first. Glyph maps hold indexes of UTF-16 units, and
 * positions are x, y pairs with one closing pair after the last glyph. The static text checks are
 * tested on their own, one of them against ICU's bidi algorithm.
 */
#include <gtest/gtest.h>

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <climits>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TextFontFixture.h"
#include "graphics/VuFontRuns.h"
#include "graphics/VuLEFontInstanceFT.h"
#include "graphics/VuParagraphLayout.h"
#include "graphics/VuShapingFontCache.h"
#include "graphics/VuTextRendererFT.h"

namespace
{
// The texts at ordinary font sizes stay well under this width, so a line asked for with it runs to
// the end of the paragraph.
const float UNBOUNDED = 1000000.0f;

// The layout takes VU_UINT16 units, so the text is copied unit by unit. A surrogate pair stays two
// units, and the character indexes in these tests count both.
std::vector<VU_UINT16> Units(const std::u16string& text)
{
    return std::vector<VU_UINT16>(text.begin(), text.end());
}

class ParagraphLayoutTest : public TextFontFixture
{
protected:
    // A font of -2 stands for the fixture's own m_font; other ids are passed on as they are. The
    // instance belongs to m_fonts, so the pointer returned stays valid for the whole test, even
    // when the vector grows, since only the unique_ptrs move.
    CVULEFontInstanceFT* Font(float size, bool tables = false, VU_UID font = -2)
    {
        m_fonts.emplace_back(new CVULEFontInstanceFT(m_renderer, font == -2 ? m_font : font, size,
                                                     VU_SCRIPT_MODE_NORMAL, 0.0f, 0.0f, 0.0f, tables, &m_style));
        return m_fonts.back().get();
    }

    // Lays text out in one font; status must be success.
    std::unique_ptr<CVUParagraphLayout> Layout(const std::u16string& text, const CVULEFontInstance* font)
    {
        // A run is given by its limit, not its length, so one run over the whole text ends at
        // text.size(). The list is a local that is gone when the caller uses the paragraph, so the
        // tests rely on the constructor having taken what it needs from it.
        CVUFontRuns runs;
        runs.add(font, static_cast<VU_INT32>(text.size()));
        return Layout(text, runs);
    }

    std::unique_ptr<CVUParagraphLayout> Layout(const std::u16string& text, const CVUFontRuns& runs)
    {
        // m_units is replaced on each call. InkWidth looks characters up in it and is therefore
        // right only for lines of the latest layout.
        m_units = Units(text);
        VU_LE_ERROR_CODE status = VU_LE_NO_ERROR;
        // 0xFE asks for the paragraph level to be taken from the text instead of fixing it.
        std::unique_ptr<CVUParagraphLayout> layout(new CVUParagraphLayout(
            m_units.data(), static_cast<VU_INT32>(m_units.size()), &runs, 0xFE, status));
        EXPECT_EQ(VU_LE_NO_ERROR, status);
        return layout;
    }

    // Takes ownership of each line nextLine returns and stops at the null that follows the last
    // one. The paragraph is then used up: a further call gives an empty list until reflow is
    // called.
    std::vector<std::unique_ptr<CVUParagraphLayout::Line>> Lines(CVUParagraphLayout& layout, float width)
    {
        std::vector<std::unique_ptr<CVUParagraphLayout::Line>> lines;
        while (CVUParagraphLayout::Line* line = layout.nextLine(width))
        {
            lines.emplace_back(line);
        }
        return lines;
    }

    // The lines follow each other without gap and end at the paragraph's end;
    // each holds a single run.
    static void ExpectSingleRunLinesCover(
        const std::vector<std::unique_ptr<CVUParagraphLayout::Line>>& lines, size_t count)
    {
        VU_INT32 covered = 0;
        for (const auto& line : lines)
        {
            EXPECT_EQ(covered, line->getStart());
            covered = line->getLimit();
            // Asserted, not expected, because the next line reads run 0. A failure leaves only
            // this helper, and the calling test goes on.
            ASSERT_EQ(1, line->countRuns());
            EXPECT_GE(line->getVisualRun(0)->getGlyphCount(), 1);
        }
        EXPECT_EQ(static_cast<VU_INT32>(count), covered);
    }

    // Right edge of the last glyph that is not white space, or 0.
    float InkWidth(const CVUParagraphLayout::Line& line) const
    {
        float width = 0.0f;
        for (VU_INT32 r = 0; r < line.countRuns(); ++r)
        {
            const CVUParagraphLayout::VisualRun* run = line.getVisualRun(r);
            for (VU_INT32 g = 0; g < run->getGlyphCount(); ++g)
            {
                // Glyphs are in visual order, so the character is found through the glyph map and
                // not by counting along the text.
                if (!u_isWhitespace(m_units[static_cast<size_t>(run->getGlyphToCharMap()[g])]))
                {
                    // Positions are x, y pairs, so index 2 * (g + 1) is the x where the next glyph
                    // starts, which is the right edge of glyph g. For the last glyph this reads
                    // the closing pair: with 3 glyphs, index 6.
                    width = std::max(width, run->getPositions()[2 * (g + 1)]);
                }
            }
        }
        return width;
    }

    // Each font instance is given the address of this style. It is declared before m_fonts so that
    // it is destroyed after them.
    VU_TEXT_STYLE m_style;
    std::vector<std::unique_ptr<CVULEFontInstanceFT>> m_fonts;
    std::vector<VU_UINT16> m_units;
};

// 61 characters with single spaces between the words. The array also holds a closing zero, so the
// tests take the length through std::u16string and not from the array's size.
const char16_t SENTENCE[] = u"The quick brown fox jumps over the lazy dog and runs far away";
}  // namespace

TEST_F(ParagraphLayoutTest, DirectionComesFromTheText)
{
    // The third text starts left to right, yet is reported as mixed: the direction describes the
    // whole text, not just the paragraph level that its first strong letter sets.
    struct Case
    {
        std::u16string text;
        VU_TEXT_DIRECTION direction;
    } cases[] = {{u"abc", VU_TEXT_DIRECTION_LTR},
                 {u"\u05D0\u05D1\u05D2", VU_TEXT_DIRECTION_RTL},
                 {u"abc \u05D0\u05D1\u05D2", VU_TEXT_DIRECTION_MIXED}};
    CVULEFontInstanceFT* font = Font(20.0f);
    for (const Case& c : cases)
    {
        std::unique_ptr<CVUParagraphLayout> layout = Layout(c.text, font);
        EXPECT_EQ(c.direction, layout->getTextDirection());
    }
}

TEST_F(ParagraphLayoutTest, MixedLineHasVisualRunsInVisualOrder)
{
    std::unique_ptr<CVUParagraphLayout> layout = Layout(u"abc \u05D0\u05D1\u05D2", Font(20.0f));
    auto lines = Lines(*layout, UNBOUNDED);
    ASSERT_EQ(1u, lines.size());
    const CVUParagraphLayout::Line& line = *lines[0];
    // The space at index 3 stays with the Latin letters, so the runs cover the units 0 to 3 and 4
    // to 6.
    ASSERT_EQ(2, line.countRuns());
    const CVUParagraphLayout::VisualRun* latin = line.getVisualRun(0);
    const CVUParagraphLayout::VisualRun* hebrew = line.getVisualRun(1);
    EXPECT_EQ(VU_TEXT_DIRECTION_LTR, latin->getDirection());
    EXPECT_EQ(VU_TEXT_DIRECTION_RTL, hebrew->getDirection());
    EXPECT_EQ((std::vector<VU_INT32>{0, 1, 2, 3}),
              std::vector<VU_INT32>(latin->getGlyphToCharMap(), latin->getGlyphToCharMap() + 4));
    ASSERT_EQ(3, hebrew->getGlyphCount());
    // The glyphs run left to right on screen, so the last Hebrew letter, index 6, comes first.
    EXPECT_EQ((std::vector<VU_INT32>{6, 5, 4}),
              std::vector<VU_INT32>(hebrew->getGlyphToCharMap(), hebrew->getGlyphToCharMap() + 3));
    // Only the low 16 bits are compared with the font's glyph index; whatever is kept above them
    // does not count here.
    EXPECT_EQ(Glyph(0x05D2), hebrew->getGlyphs()[0] & 0xFFFF);
    // The Hebrew run continues where the Latin one ends.
    EXPECT_FLOAT_EQ(latin->getPositions()[8], hebrew->getPositions()[0]);
    // Positions count from the start of the line, not of the run. After three glyphs the closing x
    // is at index 6, and for the last run it equals the width of the line.
    EXPECT_FLOAT_EQ(hebrew->getPositions()[6], line.getWidth());
}

TEST_F(ParagraphLayoutTest, VisualRunsSplitByScriptAndBracketsKeepTheirOpeningScript)
{
    // "abc (" Latin, the Hebrew word right to left, then ") def" Latin again:
    // the closing bracket belongs to the Latin run of its opening one.
    std::unique_ptr<CVUParagraphLayout> layout = Layout(u"abc (\u05D0\u05D1\u05D2) def", Font(20.0f));
    auto lines = Lines(*layout, UNBOUNDED);
    ASSERT_EQ(1u, lines.size());
    // The 13 units split into 0 to 4, 5 to 7 and 8 to 12, which gives the last run its five
    // glyphs.
    ASSERT_EQ(3, lines[0]->countRuns());
    EXPECT_EQ(VU_TEXT_DIRECTION_LTR, lines[0]->getVisualRun(0)->getDirection());
    EXPECT_EQ(VU_TEXT_DIRECTION_RTL, lines[0]->getVisualRun(1)->getDirection());
    const CVUParagraphLayout::VisualRun* last = lines[0]->getVisualRun(2);
    ASSERT_EQ(5, last->getGlyphCount());
    EXPECT_EQ(8, last->getGlyphToCharMap()[0]);  // ")"

    // Same script, different fonts: two runs; same font throughout: one.
    CVULEFontInstanceFT* first = Font(20.0f);
    CVULEFontInstanceFT* second = Font(24.0f);
    CVUFontRuns runs;
    // Limits are ends: the first font covers "ab", units 0 and 1, and the second "cd", units 2 and
    // 3.
    runs.add(first, 2);
    runs.add(second, 4);
    std::unique_ptr<CVUParagraphLayout> fonts = Layout(u"abcd", runs);
    auto fontLines = Lines(*fonts, UNBOUNDED);
    ASSERT_EQ(2, fontLines[0]->countRuns());
    EXPECT_EQ(second, fontLines[0]->getVisualRun(1)->getFont());
}

TEST_F(ParagraphLayoutTest, FontRunsAreValidated)
{
    CVULEFontInstanceFT* font = Font(20.0f);
    const std::vector<VU_UINT16> text = Units(u"abcdefgh");
    // Limits may repeat, which makes an empty run, but they may not go back, and the last one must
    // be exactly the text length of 8. So 3, 3, 8 passes, while 5, 3, 8 goes back, 3, 6 stops
    // short, 3, 9 goes past the end, and an empty list covers nothing.
    struct Case
    {
        std::vector<VU_INT32> limits;
        bool valid;
    } cases[] = {{{0, 8}, true}, {{3, 3, 8}, true}, {{5, 3, 8}, false}, {{3, 6}, false}, {{3, 9}, false}, {{}, false}};
    for (const Case& c : cases)
    {
        CVUFontRuns runs;
        for (VU_INT32 limit : c.limits)
        {
            runs.add(font, limit);
        }
        VU_LE_ERROR_CODE status = VU_LE_NO_ERROR;
        CVUParagraphLayout layout(text.data(), 8, &runs, 0xFE, status);
        EXPECT_EQ(c.valid, !VU_LE_FAILURE(status)) << c.limits.size();
        if (c.valid)
        {
            std::unique_ptr<CVUParagraphLayout::Line> line(layout.nextLine(UNBOUNDED));
            ASSERT_NE(nullptr, line);
            EXPECT_EQ(8, line->getLimit());
        }
        else
        {
            EXPECT_EQ(nullptr, layout.nextLine(UNBOUNDED));  // a failed layout hands out nothing
        }
    }
    CVUFontRuns runs;
    runs.add(font, 8);
    VU_LE_ERROR_CODE status = VU_LE_NO_ERROR;
    // The runs are valid for 8 units, so the zero count alone is what gets refused here, and the
    // null text alone in the next case.
    CVUParagraphLayout empty(text.data(), 0, &runs, 0xFE, status);
    EXPECT_EQ(VU_LE_ILLEGAL_ARGUMENT_ERROR, status);
    // The constructor reports through this reference, so it is set back before each one; otherwise
    // a stale error could pass for a new one.
    status = VU_LE_NO_ERROR;
    CVUParagraphLayout noChars(nullptr, 8, &runs, 0xFE, status);
    EXPECT_EQ(VU_LE_ILLEGAL_ARGUMENT_ERROR, status);
    status = VU_LE_NO_ERROR;
    // 200 is neither a level the layout takes nor one of the values 0xFE and 0xFF that leave the
    // level to the text.
    CVUParagraphLayout badLevel(text.data(), 8, &runs, 200, status);
    EXPECT_EQ(VU_LE_ILLEGAL_ARGUMENT_ERROR, status);
    EXPECT_EQ(nullptr, badLevel.nextLine(UNBOUNDED));
    status = VU_LE_NO_ERROR;
    CVUParagraphLayout rightToLeft(text.data(), 8, &runs, 1, status);  // an explicit level
    EXPECT_EQ(VU_LE_NO_ERROR, status);
    // The text is Latin, but an explicit level wins over what the letters would give.
    EXPECT_EQ(1, rightToLeft.getParagraphLevel());
}

TEST_F(ParagraphLayoutTest, ControlAndFormatCharactersKeepAZeroWidthDeletedGlyph)
{
    CVULEFontInstanceFT* font = Font(20.0f);
    // A tab, a direction mark, a line separator and a noncharacter each take the place of the
    // space in "a b".
    for (char16_t deleted : {u'\t', u'\u200E', u'\u2028', u'\uFFFF'})
    {
        std::u16string text = u"a b";
        text[1] = deleted;
        std::unique_ptr<CVUParagraphLayout> layout = Layout(text, font);
        auto lines = Lines(*layout, UNBOUNDED);
        ASSERT_EQ(1u, lines.size());
        const CVUParagraphLayout::VisualRun* run = lines[0]->getVisualRun(0);
        // The character keeps its glyph entry, so glyphs and characters still match one to one in
        // this text.
        ASSERT_EQ(3, run->getGlyphCount()) << std::hex << deleted;
        EXPECT_EQ(VU_LE_DELETED_GLYPH, run->getGlyphs()[1] & 0xFFFF);
        // Index 2 is where the deleted glyph starts and index 4 where the "b" starts; equal values
        // mean that it takes no room.
        EXPECT_FLOAT_EQ(run->getPositions()[2], run->getPositions()[4]);  // no advance
    }
}

TEST_F(ParagraphLayoutTest, BracketsOfRightToLeftTextAreMirrored)
{
    std::unique_ptr<CVUParagraphLayout> layout = Layout(u"\u05D0(\u05D1)", Font(20.0f));
    auto lines = Lines(*layout, UNBOUNDED);
    ASSERT_EQ(1u, lines.size());
    const CVUParagraphLayout::VisualRun* run = lines[0]->getVisualRun(0);
    ASSERT_EQ(4, run->getGlyphCount());
    // The glyphs come in reversed order, so each bracket is looked up by its character index: 1 is
    // the opening one, 3 the closing one. Each must be drawn with the glyph of its counterpart,
    // because in right-to-left text an opening bracket faces the other way.
    for (VU_INT32 g = 0; g < 4; ++g)
    {
        const VU_INT32 ch = run->getGlyphToCharMap()[g];
        if (ch == 1)
        {
            EXPECT_EQ(Glyph(')'), run->getGlyphs()[g] & 0xFFFF);
        }
        if (ch == 3)
        {
            EXPECT_EQ(Glyph('('), run->getGlyphs()[g] & 0xFFFF);
        }
    }
}

TEST_F(ParagraphLayoutTest, WithoutFontTablesPositionsAreSumsOfFlooredAdvances)
{
    CVULEFontInstanceFT* font = Font(20.0f);
    std::unique_ptr<CVUParagraphLayout> layout = Layout(SENTENCE, font);
    auto lines = Lines(*layout, 150.0f);
    ASSERT_GT(lines.size(), 2u);
    for (const auto& line : lines)
    {
        // x starts at 0 on each line but carries on across its runs, because positions are
        // relative to the line.
        float x = 0.0f;
        for (VU_INT32 r = 0; r < line->countRuns(); ++r)
        {
            const CVUParagraphLayout::VisualRun* run = line->getVisualRun(r);
            // The loop includes the glyph count itself to check the closing pair; no advance is
            // added after it.
            for (VU_INT32 g = 0; g <= run->getGlyphCount(); ++g)
            {
                // Each position must be the plain sum of the advances before it, which also shows
                // that no kerning has been applied between the glyphs.
                EXPECT_FLOAT_EQ(x, run->getPositions()[2 * g]);
                EXPECT_FLOAT_EQ(0.0f, run->getPositions()[2 * g + 1]);
                if (g < run->getGlyphCount())
                {
                    VU_LE_POINT advance;
                    font->getGlyphAdvance(run->getGlyphs()[g], advance);
                    x += advance.fX;
                }
            }
        }
    }
}

TEST_F(ParagraphLayoutTest, KerningNeedsFontTables)
{
    // Same font and size, so the tables flag is the only difference between the two instances.
    CVULEFontInstanceFT* with = Font(40.0f, true);
    CVULEFontInstanceFT* without = Font(40.0f, false);
    VU_LE_POINT advanceA;
    without->getGlyphAdvance(Glyph('A'), advanceA);
    std::unique_ptr<CVUParagraphLayout> kerned = Layout(u"AV", with);
    std::unique_ptr<CVUParagraphLayout::Line> kernedLine(kerned->nextLine(UNBOUNDED));
    std::unique_ptr<CVUParagraphLayout> plain = Layout(u"AV", without);
    std::unique_ptr<CVUParagraphLayout::Line> plainLine(plain->nextLine(UNBOUNDED));
    // Index 2 is the x of the V. Without kerning it is exactly the advance of the A; kerning pulls
    // it to the left of that.
    EXPECT_LT(kernedLine->getVisualRun(0)->getPositions()[2], advanceA.fX);
    EXPECT_FLOAT_EQ(advanceA.fX, plainLine->getVisualRun(0)->getPositions()[2]);
}

TEST_F(ParagraphLayoutTest, RaisedMarksHaveNegativeY)
{
    // An acute over a capital is lifted above its lowercase place: y grows downward.
    std::unique_ptr<CVUParagraphLayout> layout = Layout(u"Q\u0301", Font(40.0f, true));
    std::unique_ptr<CVUParagraphLayout::Line> line(layout->nextLine(UNBOUNDED));
    const CVUParagraphLayout::VisualRun* run = line->getVisualRun(0);
    // Unicode has no single character for Q with an acute, so the base and the mark remain two
    // glyphs.
    ASSERT_EQ(2, run->getGlyphCount());
    // The odd indexes are the y values: 1 belongs to the Q on the baseline, 3 to the mark.
    EXPECT_EQ(0.0f, run->getPositions()[1]);
    EXPECT_LT(run->getPositions()[3], 0.0f);
}

TEST_F(ParagraphLayoutTest, ArabicJoinsWithAndWithoutFontTables)
{
    // Without tables the shaper falls back to the presentation forms of the font.
    const std::u16string text = u"\u0633\u0644\u0627\u0645";  // salaam
    for (bool tables : {true, false})
    {
        std::unique_ptr<CVUParagraphLayout> layout = Layout(text, Font(20.0f, tables));
        EXPECT_EQ(VU_TEXT_DIRECTION_RTL, layout->getTextDirection());
        // The count is not assumed to be 4, because lam and alef may join into one ligature glyph.
        // The checks therefore index from the end.
        const VU_INT32 count = layout->getGlyphCount();
        ASSERT_GT(count, 0);
        EXPECT_EQ(4, layout->getGlyphToCharMap()[count]);  // the closing entry
        // Visual order: the first character's glyph is the rightmost, in its initial form.
        EXPECT_EQ(0, layout->getGlyphToCharMap()[count - 1]) << tables;
        // A glyph other than the one the bare letter maps to shows that joining took place. The
        // next check rules out glyph 0, the missing glyph, which would differ as well.
        EXPECT_NE(Glyph(0x0633), layout->getGlyphs()[count - 1] & 0xFFFF) << tables;
        EXPECT_NE(0u, layout->getGlyphs()[count - 1] & 0xFFFF) << tables;
    }
}

TEST_F(ParagraphLayoutTest, LinesBreakBetweenWordsAndTrailingSpacesHang)
{
    const float width = 110.0f;  // two short words at size 20
    std::unique_ptr<CVUParagraphLayout> layout = Layout(SENTENCE, Font(20.0f));
    auto lines = Lines(*layout, width);
    ASSERT_GT(lines.size(), 3u);
    VU_INT32 expectedStart = 0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const CVUParagraphLayout::Line& line = *lines[i];
        EXPECT_EQ(expectedStart, line.getStart());
        expectedStart = line.getLimit();
        // The ink is measured and not the line's full width, since a trailing space may hang past
        // the limit.
        EXPECT_LE(InkWidth(line), width) << i;
        if (i + 1 < lines.size())
        {
            EXPECT_EQ(u' ', SENTENCE[line.getLimit() - 1]) << i;  // the space stays on the line
            // The next line's first word would not have fitted.
            const CVUParagraphLayout::Line& next = *lines[i + 1];
            // The first word of the next line ends at the x of that line's first space. A line
            // without a space, such as a last line holding only "away", is one word, so its whole
            // width stands.
            float nextWord = next.getWidth();
            const CVUParagraphLayout::VisualRun* run = next.getVisualRun(0);
            for (VU_INT32 g = 0; g < run->getGlyphCount(); ++g)
            {
                if (SENTENCE[run->getGlyphToCharMap()[g]] == u' ')
                {
                    nextWord = run->getPositions()[2 * g];
                    break;
                }
            }
            // Lines are filled greedily: had the next word fitted behind this line and its
            // trailing space, it would have to be here.
            EXPECT_GT(line.getWidth() + nextWord, width) << i;
        }
    }
    EXPECT_EQ(static_cast<VU_INT32>(std::u16string(SENTENCE).size()), expectedStart);
}

TEST_F(ParagraphLayoutTest, OverLongWordBreaksAtTheWidth)
{
    const std::u16string word = u"Incomprehensibilities";
    // 50 holds a few letters. 1 is narrower than a letter, and a line must still take one glyph,
    // or the layout would never get to the end of the word.
    for (float width : {50.0f, 1.0f})
    {
        std::unique_ptr<CVUParagraphLayout> layout = Layout(word, Font(20.0f));
        auto lines = Lines(*layout, width);
        ASSERT_GT(lines.size(), 1u);
        ExpectSingleRunLinesCover(lines, word.size());
        for (const auto& line : lines)
        {
            // A line may be wider than asked only when it holds a single glyph, which cannot be
            // split further.
            EXPECT_TRUE(line->getWidth() <= width || line->getVisualRun(0)->getGlyphCount() == 1) << width;
        }
        if (width == 1.0f)
        {
            // All 21 letters end up on lines of their own.
            EXPECT_EQ(word.size(), lines.size());  // one glyph per line
        }
    }
}

TEST_F(ParagraphLayoutTest, RightToLeftParagraphWrapsInLogicalOrder)
{
    const std::u16string text = u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05D4\u05DB\u05DC\u05D1 "
                                u"\u05D4\u05E2\u05E6\u05DC";
    std::unique_ptr<CVUParagraphLayout> layout = Layout(text, Font(20.0f));
    auto lines = Lines(*layout, 90.0f);
    ASSERT_GT(lines.size(), 1u);
    // The line ranges follow the order of the text even though the glyphs within each line are
    // reversed.
    ExpectSingleRunLinesCover(lines, text.size());
    for (const auto& line : lines)
    {
        const CVUParagraphLayout::VisualRun* run = line->getVisualRun(0);
        EXPECT_EQ(VU_TEXT_DIRECTION_RTL, run->getDirection());
        // The line starts at x = 0 although it reads from the right; the layout does not shift it
        // towards the right edge.
        EXPECT_FLOAT_EQ(0.0f, run->getPositions()[0]);
        // Left to right on screen is last to first in the text.
        for (VU_INT32 g = 1; g < run->getGlyphCount(); ++g)
        {
            EXPECT_LT(run->getGlyphToCharMap()[g], run->getGlyphToCharMap()[g - 1]);
        }
        // The leftmost glyph is the line's last character, which includes the space it was broken
        // after.
        EXPECT_EQ(line->getLimit() - 1, run->getGlyphToCharMap()[0]);
        EXPECT_EQ(line->getStart(), run->getGlyphToCharMap()[run->getGlyphCount() - 1]);
    }
}

TEST_F(ParagraphLayoutTest, SurrogatePairIsNeverSplitBetweenLines)
{
    const std::u16string text = u"a\U0001D400b\U0001F600c";
    std::unique_ptr<CVUParagraphLayout> layout = Layout(text, Font(20.0f));
    auto lines = Lines(*layout, 1.0f);
    // The text has 7 units but 5 characters, and the width of 1 puts each on its own line. The
    // limits are thus 1, 3, 4, 6 and 7.
    ASSERT_EQ(5u, lines.size());
    ExpectSingleRunLinesCover(lines, text.size());
    for (const auto& line : lines)
    {
        // The pairs fill the units 1 and 2 and the units 4 and 5, so a line ending at 2 or 5 would
        // cut one in half.
        EXPECT_NE(2, line->getLimit());
        EXPECT_NE(5, line->getLimit());
        EXPECT_EQ(1, line->getVisualRun(0)->getGlyphCount());
    }
}

TEST_F(ParagraphLayoutTest, ThaiBreaksBetweenDictionaryWords)
{
    // "sawatdi khrap" without a space: the line breaks between the two words.
    const std::u16string text = u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A";
    std::unique_ptr<CVUParagraphLayout> layout = Layout(text, Font(20.0f));
    // The whole text is laid out once without a limit, only to measure where a character of the
    // second word stands.
    std::unique_ptr<CVUParagraphLayout::Line> whole(layout->nextLine(UNBOUNDED));
    const CVUParagraphLayout::VisualRun* run = whole->getVisualRun(0);
    float secondWordX = 0.0f;
    for (VU_INT32 g = 0; g < run->getGlyphCount(); ++g)
    {
        // The second word starts at unit 6. The x of unit 8 leaves room for the first word and
        // part of the second, so a break that ignored words would not fall at 6.
        if (run->getGlyphToCharMap()[g] == 8)  // inside the second word
        {
            secondWordX = run->getPositions()[2 * g];
            break;
        }
    }
    // If the character were not found, the width would stay 0, which the layout treats as no
    // limit, and the check below would mean nothing.
    ASSERT_GT(secondWordX, 0.0f);
    // The measuring line has used up the paragraph; without going back to the start, Lines would
    // return nothing.
    layout->reflow();
    auto lines = Lines(*layout, secondWordX);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(6, lines[0]->getLimit());
}

TEST_F(ParagraphLayoutTest, UnboundedOrNonPositiveWidthTakesTheWholeParagraph)
{
    // Zero and negative widths mean no limit, not a line too narrow for any glyph; compare the
    // width of 1 above, which gives one glyph per line.
    for (float width : {0.0f, -5.0f, UNBOUNDED})
    {
        std::unique_ptr<CVUParagraphLayout> layout = Layout(SENTENCE, Font(20.0f));
        auto lines = Lines(*layout, width);
        ASSERT_EQ(1u, lines.size()) << width;
        EXPECT_EQ(static_cast<VU_INT32>(std::u16string(SENTENCE).size()), lines[0]->getLimit());
        // A paragraph that has been used up keeps returning null until reflow puts it back to unit
        // 0.
        EXPECT_EQ(nullptr, layout->nextLine(width));
        layout->reflow();
        std::unique_ptr<CVUParagraphLayout::Line> again(layout->nextLine(width));
        ASSERT_NE(nullptr, again);
        EXPECT_EQ(0, again->getStart());
    }
}

TEST_F(ParagraphLayoutTest, WidthMayChangeFromLineToLine)
{
    std::unique_ptr<CVUParagraphLayout> layout = Layout(SENTENCE, Font(20.0f));
    // 60 has room for "The " but not for "quick" as well. The next call starts where this line
    // ended and uses its own width, with no reflow in between.
    std::unique_ptr<CVUParagraphLayout::Line> narrow(layout->nextLine(60.0f));
    std::unique_ptr<CVUParagraphLayout::Line> wide(layout->nextLine(UNBOUNDED));
    ASSERT_NE(nullptr, narrow);
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(4, narrow->getLimit());  // "The "
    EXPECT_EQ(4, wide->getStart());
    EXPECT_EQ(static_cast<VU_INT32>(std::u16string(SENTENCE).size()), wide->getLimit());
    // The end of the paragraph does not depend on the width: once all the text is handed out, a
    // narrow request gets null too.
    EXPECT_EQ(nullptr, layout->nextLine(60.0f));
}

TEST_F(ParagraphLayoutTest, MetricsAreMaximaOverTheFonts)
{
    CVULEFontInstanceFT* small = Font(20.0f);
    CVULEFontInstanceFT* large = Font(40.0f);
    CVUFontRuns runs;
    runs.add(small, 5);  // "aaaa "
    runs.add(large, 9);  // "bbbb"
    std::unique_ptr<CVUParagraphLayout> layout = Layout(u"aaaa bbbb", runs);
    // The leading is what remains of the largest descent + leading once the largest descent is
    // taken off. With descents of 5 and 10 and leadings of 8 and 1, for example, it is max(13, 11)
    // - 10 = 3, which is neither font's own leading.
    const VU_INT32 leading =
        std::max(small->getDescent() + small->getLeading(), large->getDescent() + large->getLeading()) -
        large->getDescent();
    EXPECT_EQ(large->getAscent(), layout->getAscent());
    EXPECT_EQ(large->getDescent(), layout->getDescent());
    EXPECT_EQ(leading, layout->getLeading());

    auto both = Lines(*layout, UNBOUNDED);
    ASSERT_EQ(1u, both.size());
    EXPECT_EQ(2, both[0]->countRuns());
    EXPECT_EQ(large->getAscent(), both[0]->getAscent());
    EXPECT_EQ(large->getDescent(), both[0]->getDescent());
    EXPECT_EQ(leading, both[0]->getLeading());

    layout->reflow();
    // At 70 only the small "aaaa " fits. The line then has the small font's measures, although the
    // paragraph as a whole has the large font's: a line counts only the fonts that are on it.
    std::unique_ptr<CVUParagraphLayout::Line> first(layout->nextLine(70.0f));
    ASSERT_EQ(5, first->getLimit());
    EXPECT_EQ(small->getAscent(), first->getAscent());
    EXPECT_EQ(small->getDescent(), first->getDescent());
    EXPECT_EQ(small->getLeading(), first->getLeading());
    EXPECT_EQ(small, first->getVisualRun(0)->getFont());
}

TEST_F(ParagraphLayoutTest, UnpairedSurrogatesAreLaidOutLikeAnyCharacter)
{
    // The underscores hold the places of the lone surrogates, which are written in by index: a
    // high one before "b" and a low one at the very end.
    std::u16string text = u"a_b c_";
    text[1] = static_cast<char16_t>(0xD800);
    text[5] = static_cast<char16_t>(0xDC00);
    for (float width : {1.0f, UNBOUNDED})
    {
        std::unique_ptr<CVUParagraphLayout> layout = Layout(text, Font(20.0f));
        auto lines = Lines(*layout, width);
        ASSERT_FALSE(lines.empty());
        // What matters is that the lines come to an end and reach all 6 units, both one glyph at a
        // time and on a single line.
        EXPECT_EQ(static_cast<VU_INT32>(text.size()), lines.back()->getLimit());
    }
}

TEST_F(ParagraphLayoutTest, LinesOutliveTheirParagraph)
{
    std::unique_ptr<CVUParagraphLayout> layout = Layout(u"abc \u05D0\u05D1", Font(20.0f));
    std::unique_ptr<CVUParagraphLayout::Line> line(layout->nextLine(UNBOUNDED));
    // The paragraph is destroyed before the line is read, so the line and its runs must own their
    // glyphs, maps and positions.
    layout.reset();
    ASSERT_EQ(2, line->countRuns());
    const CVUParagraphLayout::VisualRun* hebrew = line->getVisualRun(1);
    EXPECT_EQ(5, hebrew->getGlyphToCharMap()[0]);
    EXPECT_EQ(Glyph(0x05D1), hebrew->getGlyphs()[0] & 0xFFFF);
    // The Hebrew run has two glyphs, so its closing x is at index 4.
    EXPECT_FLOAT_EQ(line->getWidth(), hebrew->getPositions()[4]);
    // With two runs, only the indexes 0 and 1 are valid; one past the end and a negative one give
    // null.
    EXPECT_EQ(nullptr, line->getVisualRun(2));
    EXPECT_EQ(nullptr, line->getVisualRun(-1));
}

TEST_F(ParagraphLayoutTest, OutsizedFontsAndUnknownFontsStillGiveLines)
{
    // One font is far larger than the line, the other has an id of 9 in place of the fixture's
    // font. Only the line limits are checked: the text must be covered to its end whatever the
    // glyphs look like.
    for (CVULEFontInstanceFT* font : {Font(60000.0f), Font(20.0f, true, 9)})
    {
        std::unique_ptr<CVUParagraphLayout> layout = Layout(u"ab cd", font);
        auto lines = Lines(*layout, 100.0f);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(5, lines.back()->getLimit());
    }
}

TEST_F(ParagraphLayoutTest, MetricsOfFontsMeasuredAtTheIntLimitAreHeldWithinIt)
{
    // A font size too large for its measures gives each of them the largest
    // int; the paragraph's and the line's measures stay within the int range.
    for (float size : {std::numeric_limits<float>::infinity(), 1.0e30f, 1.0e12f})
    {
        SCOPED_TRACE(size);
        CVULEFontInstanceFT* huge = Font(size);
        CVULEFontInstanceFT* small = Font(20.0f);
        // These asserts make sure the case is the intended one: both measures must really sit at
        // the limit before the sums built from them are of interest.
        ASSERT_EQ(INT_MAX, huge->getDescent());
        ASSERT_EQ(INT_MAX, huge->getLeading());
        CVUFontRuns runs;
        runs.add(small, 3);  // "ab "
        runs.add(huge, 5);   // "cd"
        std::unique_ptr<CVUParagraphLayout> layout = Layout(u"ab cd", runs);
        // The huge font has the largest descent and the largest descent +
        // leading (a sum past the int range): the leading is its own.
        const VU_INT32 leading = huge->getLeading();
        EXPECT_EQ(huge->getAscent(), layout->getAscent());
        EXPECT_EQ(INT_MAX, layout->getDescent());
        EXPECT_EQ(leading, layout->getLeading());
        auto lines = Lines(*layout, UNBOUNDED);
        ASSERT_EQ(1u, lines.size());
        // The line works out its own maxima from its fonts, so it is checked apart from the
        // paragraph.
        EXPECT_EQ(INT_MAX, lines[0]->getDescent());
        EXPECT_EQ(leading, lines[0]->getLeading());
        EXPECT_EQ(5, lines[0]->getLimit());
    }
}

TEST(ParagraphComplexTest, ComplexScriptsAreRecognised)
{
    // Hebrew, Arabic and Thai count as complex; Latin, Greek and Cyrillic do not. The second text
    // shows that a complex word after Latin letters is enough.
    struct Case
    {
        std::u16string text;
        bool complex;
    } cases[] = {{u"\u05E9\u05DC\u05D5\u05DD", true}, {u"abc \u0633\u0644\u0627\u0645", true},
                 {u"\u0E2A\u0E27\u0E31\u0E2A", true}, {u"Hello", false},
                 {u"\u039A\u03B1\u03BB\u03B7", false}, {u"\u041F\u0440\u0438", false}};
    for (const Case& c : cases)
    {
        const std::vector<VU_UINT16> units = Units(c.text);
        EXPECT_EQ(c.complex, CVUParagraphLayout::isComplex(units.data(), static_cast<VU_INT32>(units.size())));
    }
    // A null text is answered with false, even with a count of 3.
    EXPECT_FALSE(CVUParagraphLayout::isComplex(nullptr, 3));
}

TEST_F(ParagraphLayoutTest, ShapingFontsAndTheirGlyphsAreKeptAcrossParagraphs)
{
    // Two instances of one font and size share one shaping font; once a paragraph has
    // shaped its glyphs, the next one of the same characters loads none through
    // FreeType and comes out the same.
    const std::u16string text = SENTENCE;
    std::unique_ptr<CVUParagraphLayout> first = Layout(text, Font(18.0f, true));
    // Taken after the first layout, this count and the load count below are the baselines the
    // second layout must not change.
    const size_t kept = m_renderer->GetShapingFonts().GetCount();
    EXPECT_GE(kept, 1u);
    const VU_UINT64 loads = m_renderer->GetGlyphLoadCount();
    // Font makes a new instance here, so any sharing comes from the renderer's cache and not from
    // reusing the object.
    std::unique_ptr<CVUParagraphLayout> second = Layout(text, Font(18.0f, true));
    EXPECT_EQ(kept, m_renderer->GetShapingFonts().GetCount());
    EXPECT_EQ(loads, m_renderer->GetGlyphLoadCount());
    ASSERT_EQ(first->getGlyphCount(), second->getGlyphCount());
    auto a = Lines(*first, 150.0f);
    auto b = Lines(*second, 150.0f);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i]->getLimit(), b[i]->getLimit());
        // Compared exactly, without a float tolerance, because both widths should come from the
        // same glyph data.
        EXPECT_EQ(a[i]->getWidth(), b[i]->getWidth());
    }

    // Another size is another shaping font; more sizes than are kept drop the oldest.
    Layout(text, Font(19.0f, true));
    EXPECT_EQ(kept + 1, m_renderer->GetShapingFonts().GetCount());
    // Forty different sizes, 30 to 69, push the cache to its limit, where its count must stop.
    for (int size = 0; size < 40; ++size)
        Layout(text, Font(30.0f + size, true));
    EXPECT_EQ(CVUShapingFontCache::MAX_FONTS, m_renderer->GetShapingFonts().GetCount());
}

TEST(ParagraphComplexTest, LeftToRightOnlyTextIsWhatTheBidiAlgorithmLeavesAtLevelZero)
{
    // Every code point after a Latin letter: a text taken as left to right only is
    // one paragraph of direction left to right for ICU's bidi algorithm (every
    // character at level 0), and the strong right-to-left letters, Arabic digits
    // and paragraph separators are never taken as such.
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    size_t mismatches = 0;
    for (UChar32 ch = 0; ch <= 0x10FFFF; ++ch)
    {
        // Room for the "a" and a surrogate pair. The "a" comes first so that the first strong
        // character is left to right whatever follows it.
        UChar units[3] = {u'a', 0, 0};
        VU_INT32 length = 1;
        UBool error = false;
        // Appends one unit up to U+FFFF and two above it. Lone surrogate code points are also
        // appended, as a single unit and without an error, so they are tested too.
        U16_APPEND(units, length, 3, ch, error);
        ASSERT_FALSE(error);
        const bool leftToRightOnly =
            CVUParagraphLayout::isLeftToRightOnly(reinterpret_cast<const VU_UINT16*>(units), length);
        const UCharDirection type = u_charDirection(ch);
        // These four classes are refused by class alone, before ICU is asked about the whole text.
        bool wrong = leftToRightOnly && (type == U_RIGHT_TO_LEFT || type == U_RIGHT_TO_LEFT_ARABIC ||
                                         type == U_ARABIC_NUMBER || type == U_BLOCK_SEPARATOR);
        // Only texts taken as left to right are checked. A plain text that is not taken is no
        // mismatch, since the full algorithm then handles it.
        if (leftToRightOnly && !wrong)
        {
            // The same UBiDi object is filled again for each code point; each call replaces the
            // previous text.
            ubidi_setPara(bidi, units, length, 0xFE, nullptr, &status);
            ASSERT_TRUE(U_SUCCESS(status));
            wrong = ubidi_getDirection(bidi) != UBIDI_LTR || ubidi_countParagraphs(bidi) != 1 ||
                    ubidi_getParaLevel(bidi) != 0;
        }
        // The counter rises for each mismatch, but only the first ten are printed, so a broad
        // error does not flood the output.
        if (wrong && ++mismatches <= 10)
        {
            ADD_FAILURE() << "U+" << std::hex << ch << " of bidi class " << std::dec << type;
        }
    }
    ubidi_close(bidi);
    EXPECT_EQ(0u, mismatches);
    // A null text counts as left to right, which matches isComplex answering false for it.
    EXPECT_TRUE(CVUParagraphLayout::isLeftToRightOnly(nullptr, 3));
}

TEST_F(ParagraphLayoutTest, LeftToRightTextGivesTheLinesOfTheBidiAlgorithm)
{
    // Texts with a first strong character that is left to right and nothing that
    // reorders: laid out with the level from the text (no bidi algorithm) and
    // with a default level of right to left (the bidi algorithm, which finds
    // level 0 from the first strong character), line for line the same.
    const std::u16string texts[] = {
        SENTENCE,
        u"  ...(brackets) [and] {braces}, 12.5% of 1,000 items at $3.99; 42 \u2014 done!  ",
        u"Tabs\tand\u00A0no-break spaces, soft\u00ADhyphen, zero\u200Bwidth, joiner\u200Dhere\u200E.",
        u"Cafe\u0301 na\u0308ive co\u0327a resume\u0301 e\u0300 \u1EA1\u0323 combining marks",
        u"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u043F\u0440\u0438\u0432\u0435\u0442 "
        u"\u0570\u0561\u0575 Greek Cyrillic Armenian",
        u"Han \u4ECA\u65E5\u306F\u826F\u3044\u5929\u6C17\u3067\u3059\u3002\u6771\u4EAC\u3068\u5927\u962A"
        u"\u3078\u884C\u304D\u307E\u3059\u3002 \uD55C\uAD6D\uC5B4",
        u"Thai \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A Devanagari "
        u"\u0928\u092E\u0938\u094D\u0924\u0947 \u0915\u094D\u0937",
        u"Pairs \U0001D400\U0001D401 \U0001F600 and a lone \xD800 surrogate \xDC00 too",
        u"Averyveryverylongwordthatcannotfitonanylineofthisparagraphatall and more",
        u"A\u2028line separator, U+2028, is white space, not a paragraph separator",
    };
    // From one line for the whole text down to a width that breaks inside long words, so the
    // different kinds of line break are compared.
    const float widths[] = {UNBOUNDED, 240.0f, 90.0f, 30.0f};
    for (bool tables : {false, true})
    {
        const CVULEFontInstanceFT* font = Font(20.0f, tables);
        for (const std::u16string& text : texts)
        {
            const std::vector<VU_UINT16> units = Units(text);
            const VU_INT32 count = static_cast<VU_INT32>(units.size());
            // If a text did not qualify, both layouts would take the bidi algorithm and the
            // comparison would prove nothing.
            ASSERT_TRUE(CVUParagraphLayout::isLeftToRightOnly(units.data(), count));
            CVUFontRuns runs;
            runs.add(font, count);
            VU_LE_ERROR_CODE status = VU_LE_NO_ERROR;
            CVUParagraphLayout plain(units.data(), count, &runs, 0xFE, status);
            // 0xFF falls back to right to left only when the text has no strong character. Each of
            // these texts has one, so the level still comes out as 0.
            CVUParagraphLayout bidi(units.data(), count, &runs, 0xFF, status);
            ASSERT_EQ(VU_LE_NO_ERROR, status);
            EXPECT_EQ(VU_TEXT_DIRECTION_LTR, plain.getTextDirection());
            EXPECT_EQ(bidi.getTextDirection(), plain.getTextDirection());
            EXPECT_EQ(0, plain.getParagraphLevel());
            EXPECT_EQ(bidi.getParagraphLevel(), plain.getParagraphLevel());
            ASSERT_EQ(bidi.getGlyphCount(), plain.getGlyphCount());
            for (VU_INT32 g = 0; g < plain.getGlyphCount(); ++g)
            {
                // The full glyph values are compared here, without masking off the upper bits.
                EXPECT_EQ(bidi.getGlyphs()[g], plain.getGlyphs()[g]);
                EXPECT_EQ(bidi.getGlyphToCharMap()[g], plain.getGlyphToCharMap()[g]);
            }
            for (float width : widths)
            {
                // The text is named by its length and first unit as a number, since many of the
                // texts are not plain ASCII.
                SCOPED_TRACE(::testing::Message() << "tables " << tables << ", width " << width << ", text of "
                                                  << count << " units starting " << static_cast<int>(text[0]));
                // Both paragraphs serve all four widths, so each round has to begin again at the
                // start of the text.
                plain.reflow();
                bidi.reflow();
                auto plainLines = Lines(plain, width);
                auto bidiLines = Lines(bidi, width);
                ASSERT_EQ(bidiLines.size(), plainLines.size());
                for (size_t l = 0; l < plainLines.size(); ++l)
                {
                    const CVUParagraphLayout::Line& a = *plainLines[l];
                    const CVUParagraphLayout::Line& b = *bidiLines[l];
                    EXPECT_EQ(b.getStart(), a.getStart());
                    EXPECT_EQ(b.getLimit(), a.getLimit());
                    // Exact equality is intended: the two ways should do the same arithmetic, not
                    // merely come close.
                    EXPECT_EQ(b.getWidth(), a.getWidth());
                    EXPECT_EQ(b.getAscent(), a.getAscent());
                    EXPECT_EQ(b.getDescent(), a.getDescent());
                    EXPECT_EQ(b.getLeading(), a.getLeading());
                    ASSERT_EQ(b.countRuns(), a.countRuns());
                    for (VU_INT32 r = 0; r < a.countRuns(); ++r)
                    {
                        const CVUParagraphLayout::VisualRun* ra = a.getVisualRun(r);
                        const CVUParagraphLayout::VisualRun* rb = b.getVisualRun(r);
                        EXPECT_EQ(rb->getFont(), ra->getFont());
                        EXPECT_EQ(rb->getDirection(), ra->getDirection());
                        ASSERT_EQ(rb->getGlyphCount(), ra->getGlyphCount());
                        for (VU_INT32 g = 0; g < ra->getGlyphCount(); ++g)
                        {
                            EXPECT_EQ(rb->getGlyphs()[g], ra->getGlyphs()[g]);
                            EXPECT_EQ(rb->getGlyphToCharMap()[g], ra->getGlyphToCharMap()[g]);
                        }
                        // Covers the x and y of each glyph and the closing pair: 3 glyphs make 8
                        // values.
                        for (VU_INT32 p = 0; p < 2 * (ra->getGlyphCount() + 1); ++p)
                        {
                            EXPECT_EQ(rb->getPositions()[p], ra->getPositions()[p]);
                        }
                    }
                }
            }
        }
    }
}

TEST_F(ParagraphLayoutTest, TextThatReordersOrSeparatesParagraphsTakesTheBidiAlgorithm)
{
    // A right-to-left word, an Arabic digit, an embedding, an isolate and a
    // paragraph separator inside a paragraph each give what the bidi algorithm
    // makes of them: a second level, or a paragraph of its own, which still
    // shares its line with the text before it.
    struct Case
    {
        std::u16string text;
        VU_TEXT_DIRECTION direction;
    } cases[] = {
        {u"abc \u05E9\u05DC\u05D5\u05DD def", VU_TEXT_DIRECTION_MIXED},
        {u"abc \u0661\u0662 def", VU_TEXT_DIRECTION_MIXED},
        {u"abc \u202Bxyz\u202C def", VU_TEXT_DIRECTION_MIXED},
        {u"abc \u2067xyz\u2069 def", VU_TEXT_DIRECTION_MIXED},
        {u"abc\u2029def", VU_TEXT_DIRECTION_LTR},
        {u"abc\x1C" u"def", VU_TEXT_DIRECTION_LTR},
    };
    for (const Case& c : cases)
    {
        const std::vector<VU_UINT16> units = Units(c.text);
        // The counterpart of the test above: these texts must be kept away from the shortcut, or
        // the reordering would be lost.
        EXPECT_FALSE(CVUParagraphLayout::isLeftToRightOnly(units.data(), static_cast<VU_INT32>(units.size())));
        std::unique_ptr<CVUParagraphLayout> layout = Layout(c.text, Font(20.0f));
        EXPECT_EQ(c.direction, layout->getTextDirection()) << c.text.size();
        std::unique_ptr<CVUParagraphLayout::Line> line(layout->nextLine(UNBOUNDED));
        ASSERT_NE(nullptr, line);
        // A paragraph separator does not end the line here: nextLine still returns the whole text
        // at once.
        EXPECT_EQ(static_cast<VU_INT32>(c.text.size()), line->getLimit());
        if (c.direction == VU_TEXT_DIRECTION_MIXED)
        {
            // At least the text before, the part at another level and the text after. The
            // separator cases are left out, as both of their paragraphs run left to right at the
            // same level.
            EXPECT_GE(line->countRuns(), 3) << c.text.size();
        }
    }
}

TEST_F(ParagraphLayoutTest, ALineAcrossAParagraphSeparatorReordersEachPieceInItsOwnDirection)
{
    // "abc", U+2029, then Hebrew alef bet gimel: the Hebrew is its own right-to-left
    // paragraph, placed after the Latin on the same line, its letters reversed.
    const std::u16string text = u"abc\u2029\u05D0\u05D1\u05D2";
    std::unique_ptr<CVUParagraphLayout> layout = Layout(text, Font(20.0f));
    auto lines = Lines(*layout, UNBOUNDED);
    ASSERT_EQ(1u, lines.size());
    const CVUParagraphLayout::Line& line = *lines[0];
    // The 7 units are "abc" at 0 to 2, the separator at 3 and the Hebrew letters at 4 to 6.
    EXPECT_EQ(7, line.getLimit());
    std::vector<VU_INT32> chars;
    // Starts below 0 so that the first glyph, at x = 0, passes the comparison.
    float x = -1.0f;
    for (VU_INT32 r = 0; r < line.countRuns(); ++r)
    {
        const CVUParagraphLayout::VisualRun* run = line.getVisualRun(r);
        for (VU_INT32 g = 0; g < run->getGlyphCount(); ++g)
        {
            chars.push_back(run->getGlyphToCharMap()[g]);
            // Positions may repeat but not go back, across runs as well; a glyph without an
            // advance shares its x with the next one.
            EXPECT_GE(run->getPositions()[2 * g], x);
            x = run->getPositions()[2 * g];
        }
    }
    // Units 0 to 3 keep their order, while 4 to 6 are reversed among themselves and stay to the
    // right of the Latin text.
    EXPECT_EQ((std::vector<VU_INT32>{0, 1, 2, 3, 6, 5, 4}), chars);
    EXPECT_EQ(VU_TEXT_DIRECTION_RTL, line.getVisualRun(line.countRuns() - 1)->getDirection());
}
