/*
 * Measures glyph records, line runs and layout lines against metrics read back from the renderer,
 * so the expected numbers follow the loaded font instead of being written in by hand. The fixture
 * builds a run by moving a pen along with the advance that each added glyph returns, and the tests
 * hand such runs to a line and ask for its width. The remaining tests fix what happens at the
 * edges: refused glyphs, partial updates, and indexes at or past the count.
 */
#include <gtest/gtest.h>

#include "TextFontFixture.h"

namespace
{
class TextLayoutModelTest : public TextFontFixture
{
protected:
    VU_GLYPH_FONT_INFO Metrics(VU_UINT32 codePoint)
    {
        // Starts zeroed so that a lookup which fills in nothing still yields defined values. The
        // check below is an EXPECT because gtest's ASSERT macros need a function returning void.
        VU_GLYPH_FONT_INFO info = {};
        EXPECT_TRUE(m_renderer->GetGlyphFontInfo(m_font, SIZE, Glyph(codePoint), info));
        return info;
    }

    // A run of the code points placed one after another from pen x 10.
    CVUTextLayoutLineRun* Run(const char* text)
    {
        // The run is handed over as a raw pointer. The tests pass it straight to AddTextRun and
        // never delete it themselves.
        CVUTextLayoutLineRun* run = new CVUTextLayoutLineRun();
        run->SetFontID(m_font);
        run->SetFontSize(SIZE);
        float pen = 10.0f;
        // Each char is taken as one code point, so the text must be plain ASCII. Where char is
        // signed, a byte above 127 would turn into a huge code point.
        for (const char* c = text; *c != '\0'; ++c)
        {
            pen += AddGlyphToLineRun(run, m_renderer, Glyph(static_cast<VU_UINT32>(*c)), m_font, SIZE, pen, 30.0f,
                                     0.0f);
        }
        return run;
    }

    static constexpr float SIZE = 20.0f;
};
}  // namespace

TEST_F(TextLayoutModelTest, GlyphRecordFromPenBaselineAndOffset)
{
    CVUTextLayoutLineRun run;
    const VU_GLYPH_FONT_INFO a = Metrics('A');
    const float advance = AddGlyphToLineRun(&run, m_renderer, Glyph('A'), m_font, SIZE, 5.0f, 40.0f, 1.5f);
    // The extra 1.5 is part of the returned advance, which is what lets Run move its pen by the
    // return value alone.
    EXPECT_FLOAT_EQ(a.xAdvance + 1.5f, advance);
    ASSERT_EQ(1u, run.GetGlyphCount());
    const VU_GLYPH_INFO& record = run.GetGlyphInfo(0);
    EXPECT_FLOAT_EQ(5.0f + a.left, record.x);
    // y grows downwards, so the glyph's top is subtracted from the baseline: a top of 14 would put
    // the record at y 26.
    EXPECT_FLOAT_EQ(40.0f - a.top, record.y);
    EXPECT_EQ(Glyph('A'), record.glyphIndex);
    EXPECT_EQ(a.width, record.width);
    EXPECT_EQ(a.height, record.height);
    EXPECT_FLOAT_EQ(a.xAdvance + 1.5f, record.xAdvance);

    // The deleted-glyph marker and an unknown font add nothing.
    EXPECT_FLOAT_EQ(0.0f, AddGlyphToLineRun(&run, m_renderer, 0xFFFF, m_font, SIZE, 5.0f, 40.0f, 1.5f));
    EXPECT_FLOAT_EQ(0.0f, AddGlyphToLineRun(&run, m_renderer, Glyph('A'), 9, SIZE, 5.0f, 40.0f, 1.5f));
    EXPECT_EQ(1u, run.GetGlyphCount());
}

TEST_F(TextLayoutModelTest, UpdateGlyphInfoMovesOnlyPositionAndIndex)
{
    CVUTextLayoutLineRun run;
    run.AddGlyphInfo(VU_GLYPH_INFO{1.0f, 2.0f, 3, 4, 5, 6.0f, 7.0f});
    run.UpdateGlyphInfo(0, VU_GLYPH_INFO{10.0f, 20.0f, 30, 40, 50, 60.0f, 70.0f});
    const VU_GLYPH_INFO& stored = run.GetGlyphInfo(0);
    EXPECT_FLOAT_EQ(10.0f, stored.x);
    EXPECT_FLOAT_EQ(20.0f, stored.y);
    EXPECT_EQ(30u, stored.glyphIndex);
    // The size and advances keep the values from AddGlyphInfo. Updating to a different glyph index
    // therefore does not refresh its box or its advance.
    EXPECT_EQ(4, stored.width);
    EXPECT_EQ(5, stored.height);
    EXPECT_FLOAT_EQ(6.0f, stored.xAdvance);
    EXPECT_FLOAT_EQ(7.0f, stored.yAdvance);
}

TEST_F(TextLayoutModelTest, LineWidthFromFirstPenToLastInkedAdvance)
{
    const float space = Metrics(' ').xAdvance;
    const float inked = Metrics('a').xAdvance + Metrics('b').xAdvance;
    // The expected widths below count a space as a blank, which needs a glyph without any ink
    // width in this font.
    ASSERT_EQ(0, Metrics(' ').width);
    struct Case
    {
        const char* text;
        bool firstLine;
        float expected;
    };
    const Case cases[] = {
        {"  ab  ", true, 2 * space + inked},  // leading blanks count on a paragraph's first line
        {"  ab  ", false, inked},             // not on a wrapped line
        {"ab  ", true, inked},                // trailing blanks never count
        {"   ", true, 0.0f},
        {"   ", false, 0.0f},
        {"", true, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.text + "' first line " + (c.firstLine ? "yes" : "no"));
        CVUTextLayoutLine line;
        line.AddTextRun(Run(c.text));
        line.CalculateAndSetWidth(m_renderer, c.firstLine);
        // The comparison has a margin because the pen starts at 10 and gathers rounding errors.
        // For "  ab  " on a first line, the last ink ends at 10 + 2 * space + inked, and taking
        // off the first pen leaves 2 * space + inked.
        EXPECT_NEAR(c.expected, line.GetWidth(), 1e-4f);
    }

    // Blanks and ink in separate runs: the scan crosses runs both ways.
    CVUTextLayoutLine line;
    line.AddTextRun(Run("  "));
    line.AddTextRun(Run("ab"));
    line.AddTextRun(Run("  "));
    line.CalculateAndSetWidth(m_renderer, false);
    EXPECT_NEAR(inked, line.GetWidth(), 1e-4f);
    CVUTextLayoutLine empty;
    empty.CalculateAndSetWidth(m_renderer, true);
    EXPECT_FLOAT_EQ(0.0f, empty.GetWidth());
}

TEST_F(TextLayoutModelTest, IndexAtTheCountIsNull)
{
    CTestTextLayout layout;
    CVUTextLayoutLine* line = layout.AddLine(new CVUTextLayoutLine());
    line->AddTextRun(Run("a"));
    EXPECT_NE(nullptr, layout.GetTextLine(0));
    EXPECT_EQ(nullptr, layout.GetTextLine(1));
    EXPECT_NE(nullptr, line->GetTextRun(0));
    EXPECT_EQ(nullptr, line->GetTextRun(1));
    line->ClearTextRuns();
    EXPECT_EQ(0u, line->GetTextRunCount());
    EXPECT_EQ(nullptr, line->GetTextRun(0));
}

TEST(TextLayoutModelDeathTest, GlyphIndexOutOfBoundsStops)
{
    // The threadsafe style starts the test program afresh for the dying statement instead of
    // carrying on in a plain fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CVUTextLayoutLineRun run;
    run.AddGlyphInfo(VU_GLYPH_INFO{0.0f, 0.0f, 1, 1, 1, 1.0f, 0.0f});
    // With one glyph stored, index 1 is the first one out of bounds.
    EXPECT_DEATH(run.GetGlyphInfo(1), "Assertion failed: Glyph info index out of bound : 1");
    EXPECT_DEATH(run.UpdateGlyphInfo(5, VU_GLYPH_INFO{}), "Assertion failed: Glyph info index out of bound : 5");
}
