/*
 * Checks how a text line is cut and finished with an ellipsis, and how positions and character
 * ranges map to glyph boxes. The tests build a request, lay it out into the fixture's layout
 * object and read the result back as lines, runs and glyph records. Each LayoutText call replaces
 * the lines of the one before, so widths taken from a first layout are saved before the second is
 * asked for. Expected positions come from the renderer's own glyph metrics and not from fixed
 * numbers. A second font without an ellipsis glyph, cut down in memory, brings out the fallback to
 * three full stops.
 */
#include <gtest/gtest.h>

#include <hb-subset.h>

#include <vector>

#include "TextFontFixture.h"
#include "graphics/VuTextLayoutICU.h"

namespace
{
// DejaVu Sans cut down to Latin letters, digits, space and full stop: a font
// without U+2026. Built once; the bytes outlive every engine that reads them.
const std::vector<VU_UINT8>& LatinSubsetFont()
{
    // The lambda runs on the first call only. On any failure it returns an empty vector, which
    // SetUp turns into a failed test.
    static const std::vector<VU_UINT8> bytes = [] {
        std::vector<VU_UINT8> result;
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(FontPath("DejaVuSans.ttf").c_str());
        if (blob == nullptr)
        {
            return result;
        }
        hb_face_t* face = hb_face_create(blob, 0);
        hb_subset_input_t* input = hb_subset_input_create_or_fail();
        // The set belongs to the subset input and goes away with it, so it is filled but not
        // destroyed here.
        hb_set_t* unicodes = hb_subset_input_unicode_set(input);
        hb_set_add_range(unicodes, 'A', 'Z');
        hb_set_add_range(unicodes, 'a', 'z');
        hb_set_add_range(unicodes, '0', '9');
        hb_set_add(unicodes, ' ');
        hb_set_add(unicodes, '.');
        // Gives null on failure; the result then stays empty, while the input, face and blob below
        // are still released.
        hb_face_t* subset = hb_subset_or_fail(face, input);
        if (subset != nullptr)
        {
            hb_blob_t* out = hb_face_reference_blob(subset);
            unsigned int length = 0;
            const char* data = hb_blob_get_data(out, &length);
            // The data pointer belongs to the blob, so the bytes are copied out before the blob is
            // destroyed.
            result.assign(data, data + length);
            hb_blob_destroy(out);
            hb_face_destroy(subset);
        }
        hb_subset_input_destroy(input);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
        return result;
    }();
    return bytes;
}

const VU_UINT32 MULTI = VU_TEXT_RENDER_INFO::FLAG_MULTILINE;
const VU_UINT32 ELLIPSIS = VU_TEXT_RENDER_INFO::FLAG_ELLIPSIS;
const VU_UINT32 RIGHT = VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_RIGHT;
const VU_UINT32 CENTER = VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_CENTER;
}  // namespace

// Adds the cut-down font to the base fixture's engine next to m_font, so a test can choose between
// a font with U+2026 and one without it. GoogleTest makes a new object for each test, so every
// test starts with a layout that has laid out nothing.
class TextEllipsisHitTest : public TextFontFixture
{
protected:
    // A failed ASSERT in here keeps the test body from running, so the bodies can use m_subsetFont
    // without checking it.
    void SetUp() override
    {
        TextFontFixture::SetUp();
        const std::vector<VU_UINT8>& subset = LatinSubsetFont();
        ASSERT_FALSE(subset.empty());
        m_subsetFont = m_engine.AddFont(subset.data(), static_cast<VU_UINT32>(subset.size()));
        ASSERT_EQ(1, m_subsetFont);
        // Index 0 means that the font has no glyph for the character. The three-stop tests need
        // exactly this: no ellipsis, but a full stop.
        ASSERT_EQ(0u, m_engine.GetCharacterIndex(m_subsetFont, 0x2026));
        ASSERT_NE(0u, m_engine.GetCharacterIndex(m_subsetFont, '.'));
    }

    // The size of 20 must match the one in Metrics, and the 30 is the line step that the
    // empty-line test adds to find its rectangle height.
    VU_TEXT_STYLE Style(VU_UID font)
    {
        return TextStyle(font, 20.0f, 30.0f);
    }

    // The rectangle's top is always 0 and there is a single style in m_font; a test for the other
    // font changes styles[0] afterwards.
    VU_TEXT_RENDER_INFO Request(const char* text, VU_UINT32 flags, float left, float right, float bottom = 100.0f)
    {
        VU_TEXT_RENDER_INFO info;
        info.flags = flags;
        info.rect.left = left;
        info.rect.top = 0.0f;
        info.rect.right = right;
        info.rect.bottom = bottom;
        info.text = text;
        info.styles.push_back(Style(m_font));
        return info;
    }

    // Zeroed first, so a failed look-up is reported by the EXPECT and then gives zeros instead of
    // random widths.
    VU_GLYPH_FONT_INFO Metrics(VU_UID font, VU_UINT32 glyph)
    {
        VU_GLYPH_FONT_INFO metrics = {};
        EXPECT_TRUE(m_renderer->GetGlyphFontInfo(font, 20.0f, glyph, metrics));
        return metrics;
    }

    // A record's x is the left edge of the glyph's box, not the pen: with the pen at 10 and a left
    // bearing of 2, x is 12, and taking the bearing off gives 10 again. The metrics come from
    // m_font, so this holds only for records in that font.
    float PenStart(const VU_GLYPH_INFO& record) { return record.x - static_cast<float>(Metrics(m_font, record.glyphIndex).left); }
    float PenEnd(const VU_GLYPH_INFO& record) { return PenStart(record) + record.xAdvance; }

    // The line needs at least one run and its last run at least one glyph, as both counts are
    // unsigned and 0 - 1 would wrap.
    const VU_GLYPH_INFO& LastRecord(const CVUTextLayoutLine* line)
    {
        const CVUTextLayoutLineRun* run = line->GetTextRun(line->GetTextRunCount() - 1);
        return run->GetGlyphInfo(run->GetGlyphCount() - 1);
    }

    VU_UID m_subsetFont = -1;
    CVUTextLayoutICU m_layout;
};

TEST_F(TextEllipsisHitTest, EllipsisIsOneGlyphOrThreeFullStops)
{
    VU_TEXT_STYLE style = Style(m_font);
    // At size 20 the spacing counts in thousandths: 100 * 20 / 1000 = 2 px of tracking and 50 * 20
    // / 1000 = 1 px of kerning.
    style.tracking = 100.0f;  // with the kerning, 3 px between glyphs
    style.kerning = 50.0f;    // 1 px
    const CVUTextLayoutICU::ELLIPSIS_INFO single = m_layout.GetEllipsisInfo(m_renderer, style);
    EXPECT_TRUE(single.singleCharacter);
    EXPECT_EQ(Glyph(0x2026), single.ellipsisGlyph);
    // The width of the single glyph includes the 1 px of kerning but no tracking, while the space
    // before it takes the full 3 px.
    EXPECT_FLOAT_EQ(Metrics(m_font, Glyph(0x2026)).xAdvance + 1.0f, single.ellipsisWidth);
    EXPECT_FLOAT_EQ(Metrics(m_font, Glyph(' ')).xAdvance + 3.0f, single.spaceAdvance);

    style.fontId = m_subsetFont;
    const CVUTextLayoutICU::ELLIPSIS_INFO dots = m_layout.GetEllipsisInfo(m_renderer, style);
    EXPECT_FALSE(dots.singleCharacter);
    const VU_UINT32 stop = m_engine.GetCharacterIndex(m_subsetFont, '.');
    EXPECT_EQ(stop, dots.ellipsisGlyph);
    // Three advances, two inner gaps of 3 px and the closing 1 px of kerning: 7 px more than the
    // bare stops.
    EXPECT_FLOAT_EQ(3.0f * Metrics(m_subsetFont, stop).xAdvance + 2.0f * 3.0f + 1.0f, dots.ellipsisWidth);

    // The subset font draws three full stops at the end of a cut line.
    VU_TEXT_RENDER_INFO info = Request("the quick brown fox jumps over", ELLIPSIS, 0, 150);
    info.styles[0].fontId = m_subsetFont;
    ASSERT_TRUE(m_layout.LayoutText(info, m_renderer));
    const CVUTextLayoutLine* line = m_layout.GetTextLine(0);
    const CVUTextLayoutLineRun* run = line->GetTextRun(line->GetTextRunCount() - 1);
    // The last run is one space and three stops, so the stops are glyphs 1 to 3.
    ASSERT_EQ(4u, run->GetGlyphCount());
    for (VU_UINT32 g = 1; g < 4; ++g)
    {
        EXPECT_EQ(stop, run->GetGlyphInfo(g).glyphIndex);
    }
}

TEST_F(TextEllipsisHitTest, UnknownFontMeasuresAZeroEllipsisThatAddsNoGlyph)
{
    // No font 42 was added, so nothing can be measured. Adding this ellipsis still creates a run,
    // but an empty one, so a run's glyph count may be 0.
    const CVUTextLayoutICU::ELLIPSIS_INFO info = m_layout.GetEllipsisInfo(m_renderer, Style(42));
    EXPECT_EQ(0.0f, info.ellipsisWidth);
    EXPECT_EQ(0.0f, info.spaceAdvance);
    EXPECT_FALSE(info.singleCharacter);
    CVUTextLayoutLine line;
    m_layout.AddEllipsisToLine(&line, m_renderer, Style(42), info, 0.0f, 20.0f, 100.0f, 0, true);
    ASSERT_EQ(1u, line.GetTextRunCount());
    EXPECT_EQ(0u, line.GetTextRun(0)->GetGlyphCount());
}

TEST_F(TextEllipsisHitTest, CutLineIsBrokenWithRoomForTheEllipsis)
{
    const char* text = "the quick brown fox jumps over the lazy dog";
    const CVUTextLayoutICU::ELLIPSIS_INFO info = m_layout.GetEllipsisInfo(m_renderer, Style(m_font));
    // The room a cut line must keep free behind its text: the space and the ellipsis.
    const float reserve = info.spaceAdvance + info.ellipsisWidth;

    // A width that just holds "the quick brown".
    ASSERT_TRUE(m_layout.LayoutText(Request(text, 0, 0, 1000), m_renderer));
    // Glyph 14 is the n of "brown", the fifteenth character; the 2 px are slack for rounding. The
    // width has to be read before the next LayoutText replaces the line.
    const float width = PenEnd(m_layout.GetTextLine(0)->GetTextRun(0)->GetGlyphInfo(14)) + 2.0f;
    ASSERT_TRUE(m_layout.LayoutText(Request(text, VU_TEXT_RENDER_INFO::FLAG_BOUNDED_WIDTH, 0, width), m_renderer));
    const VU_UINT32 fullRecords = m_layout.GetTextLine(0)->GetTextRun(0)->GetGlyphCount();
    // Fifteen characters and the space after "brown", which stays on the line though it lies past
    // the text.
    ASSERT_EQ(16u, fullRecords);

    ASSERT_TRUE(m_layout.LayoutText(Request(text, ELLIPSIS, 0, width), m_renderer));
    ASSERT_EQ(1u, m_layout.GetLineCount());
    const CVUTextLayoutLine* line = m_layout.GetTextLine(0);
    ASSERT_EQ(2u, line->GetTextRunCount());
    const CVUTextLayoutLineRun* textRun = line->GetTextRun(0);
    const CVUTextLayoutLineRun* ellipsisRun = line->GetTextRun(1);
    EXPECT_LT(textRun->GetGlyphCount(), fullRecords);
    // The text has to stop before the reserved room begins; the small margin only absorbs float
    // rounding.
    EXPECT_LE(PenEnd(textRun->GetGlyphInfo(textRun->GetGlyphCount() - 1)), width - reserve + 1e-3f);
    ASSERT_EQ(2u, ellipsisRun->GetGlyphCount());
    EXPECT_EQ(Glyph(' '), ellipsisRun->GetGlyphInfo(0).glyphIndex);
    EXPECT_EQ(Glyph(0x2026), ellipsisRun->GetGlyphInfo(1).glyphIndex);
    EXPECT_LE(PenEnd(ellipsisRun->GetGlyphInfo(1)), width);
}

TEST_F(TextEllipsisHitTest, AlignedLinesStayAlignedWithTheEllipsis)
{
    const char* text = "the quick brown fox jumps over the lazy dog";
    for (VU_UINT32 align : {0u, RIGHT, CENTER})
    {
        SCOPED_TRACE(align);
        ASSERT_TRUE(m_layout.LayoutText(Request(text, ELLIPSIS | align, 10, 210), m_renderer));
        const CVUTextLayoutLine* line = m_layout.GetTextLine(0);
        ASSERT_EQ(2u, line->GetTextRunCount());
        const float start = PenStart(line->GetTextRun(0)->GetGlyphInfo(0));
        // Measured to the end of the ellipsis: the whole line is aligned, not just the text that
        // was left of it.
        const float end = PenEnd(LastRecord(line));
        if (align == 0u)
        {
            EXPECT_NEAR(10.0f, start, 1e-3f);
        }
        else if (align == RIGHT)
        {
            EXPECT_NEAR(210.0f, end, 1e-3f);
        }
        else
        {
            // A centred line has equal margins, so start + end equals left + right: 10 + 210 =
            // 220.
            EXPECT_NEAR(220.0f, start + end, 1e-3f);
        }
    }
}

TEST_F(TextEllipsisHitTest, NarrowRectangleHoldsTheEllipsisAlone)
{
    const CVUTextLayoutICU::ELLIPSIS_INFO info = m_layout.GetEllipsisInfo(m_renderer, Style(m_font));
    // One pixel too narrow for the space and the ellipsis together, so no text fits and the space
    // is dropped as well.
    const float width = info.spaceAdvance + info.ellipsisWidth - 1.0f;
    const struct
    {
        VU_UINT32 flags;
        float pen;
    } cases[] = {
        {0, 0.0f},
        {RIGHT, width - info.ellipsisWidth},
        {CENTER, 0.5f * width - 0.5f * info.ellipsisWidth},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        ASSERT_TRUE(m_layout.LayoutText(Request("Hello", ELLIPSIS | c.flags, 0, width), m_renderer));
        ASSERT_EQ(1u, m_layout.GetLineCount());
        const CVUTextLayoutLine* line = m_layout.GetTextLine(0);
        ASSERT_EQ(1u, line->GetTextRunCount());
        ASSERT_EQ(1u, line->GetTextRun(0)->GetGlyphCount());
        const VU_GLYPH_INFO& record = line->GetTextRun(0)->GetGlyphInfo(0);
        EXPECT_EQ(Glyph(0x2026), record.glyphIndex);
        EXPECT_NEAR(c.pen, PenStart(record), 1e-3f);
    }
}

TEST_F(TextEllipsisHitTest, EmptyLineGetsTheEllipsisWithoutASpace)
{
    ASSERT_TRUE(m_layout.LayoutText(Request("ab\n\ncd", MULTI, 0, 200, 1000), m_renderer));
    ASSERT_EQ(3u, m_layout.GetLineCount());
    const float firstBaseline = m_layout.GetFirstBaselineVerticalOffset() + m_layout.GetGlyphBoxVerticalOffset();
    // The glyph box offset cancels out, which leaves the first baseline offset plus one line step
    // of 30 and half a pixel. That admits the second, empty line and shuts out the third, 30 px
    // further down.
    const float bottom = firstBaseline - m_layout.GetGlyphBoxVerticalOffset() + 30.0f + 0.5f;

    ASSERT_TRUE(m_layout.LayoutText(Request("ab\n\ncd", MULTI | ELLIPSIS, 0, 200, bottom), m_renderer));
    ASSERT_EQ(2u, m_layout.GetLineCount());
    // Only the last line kept gets the ellipsis; the first still has just its text run.
    EXPECT_EQ(1u, m_layout.GetTextLine(0)->GetTextRunCount());
    const CVUTextLayoutLine* empty = m_layout.GetTextLine(1);
    ASSERT_EQ(1u, empty->GetTextRunCount());
    ASSERT_EQ(1u, empty->GetTextRun(0)->GetGlyphCount());
    EXPECT_EQ(Glyph(0x2026), empty->GetTextRun(0)->GetGlyphInfo(0).glyphIndex);
}

TEST_F(TextEllipsisHitTest, FirstLineTallerThanTheRectangleGivesNoLine)
{
    EXPECT_TRUE(m_layout.LayoutText(Request("ab cd", MULTI | ELLIPSIS, 0, 200, 2.0f), m_renderer));
    EXPECT_EQ(0u, m_layout.GetLineCount());
}

TEST_F(TextEllipsisHitTest, HitTestingAndRangesWorkOnTheFirstLine)
{
    // Before any layout there is no line: the index is 0 and the rectangle is empty.
    EXPECT_EQ(0, m_layout.GetIndexOfPosition(50.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(0.0f, m_layout.GetRectForTextRange(0, 0, 1.0f, 1.0f).right);

    ASSERT_TRUE(m_layout.LayoutText(Request("Hello\nWorld wide", MULTI, 0, 500, 1000), m_renderer));
    ASSERT_EQ(2u, m_layout.GetLineCount());
    const CVUTextLayoutLineRun* run = m_layout.GetTextLine(0)->GetTextRun(0);
    // The line break makes no glyph record, so "Hello" has five.
    ASSERT_EQ(5u, run->GetGlyphCount());
    // The index changes at the middle of a glyph's box: left of it the glyph's own index is
    // returned, right of it the next one.
    auto middle = [&](VU_UINT32 i) {
        const VU_GLYPH_INFO& r = run->GetGlyphInfo(i);
        return r.x + static_cast<float>(r.width) * 0.5f;
    };
    // x = 1000 lies past the last glyph and gives 5. With y = 60 the answer is still 5, as the
    // search stays on the first line. The last row is scaled: (middle(1) / 2 + 0.05) * 2 is
    // middle(1) + 0.1, just past glyph 1, so the index is 2.
    const struct
    {
        float x;
        float y;
        float scale;
        VU_INT32 index;
    } hits[] = {
        {-100.0f, 0.0f, 1.0f, 0},       {middle(0) - 0.1f, 0.0f, 1.0f, 0}, {middle(0) + 0.1f, 0.0f, 1.0f, 1},
        {middle(2) + 0.1f, 0.0f, 1.0f, 3}, {1000.0f, 0.0f, 1.0f, 5},     {1000.0f, 60.0f, 1.0f, 5},
        {middle(1) / 2.0f + 0.05f, 0.0f, 2.0f, 2},
    };
    for (const auto& h : hits)
    {
        EXPECT_EQ(h.index, m_layout.GetIndexOfPosition(h.x, h.y, h.scale, h.scale)) << h.x;
        EXPECT_EQ(h.index, m_engine.GetIndexOfPosition(&m_layout, h.x, h.y, h.scale, h.scale)) << h.x;
    }

    auto box = [&](VU_UINT32 i) {
        const VU_GLYPH_INFO& r = run->GetGlyphInfo(i);
        return VU_FLOAT_RECT{r.x, r.y, r.x + static_cast<float>(r.width), r.y + static_cast<float>(r.height)};
    };
    auto expectRect = [](const VU_FLOAT_RECT& expected, const VU_FLOAT_RECT& actual) {
        EXPECT_FLOAT_EQ(expected.left, actual.left);
        EXPECT_FLOAT_EQ(expected.top, actual.top);
        EXPECT_FLOAT_EQ(expected.right, actual.right);
        EXPECT_FLOAT_EQ(expected.bottom, actual.bottom);
    };
    // The expected rectangle of a range is the union of its glyph boxes, built up here from the
    // first one.
    VU_FLOAT_RECT all = box(0);
    for (VU_UINT32 i = 1; i < 5; ++i)
    {
        const VU_FLOAT_RECT b = box(i);
        all = VU_FLOAT_RECT{std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
                            std::max(all.bottom, b.bottom)};
    }
    // Both ends of a range are inclusive and are held to the last glyph: 0 to 100 covers the whole
    // line, 2 to 2 is one box and 5 to 5 gives glyph 4. A reversed range or a negative start gives
    // an empty rectangle.
    expectRect(all, m_layout.GetRectForTextRange(0, 100, 1.0f, 1.0f));
    expectRect(box(2), m_layout.GetRectForTextRange(2, 2, 1.0f, 1.0f));
    expectRect(box(4), m_layout.GetRectForTextRange(5, 5, 1.0f, 1.0f));
    expectRect(VU_FLOAT_RECT{0, 0, 0, 0}, m_layout.GetRectForTextRange(3, 1, 1.0f, 1.0f));
    expectRect(VU_FLOAT_RECT{0, 0, 0, 0}, m_engine.GetRectForTextRange(&m_layout, -1, 2, 1.0f, 1.0f));
    const VU_FLOAT_RECT b2 = box(2);
    // The scales divide the result, x by 2 and y by 4, the reverse of hit testing, where they
    // multiply the position.
    expectRect(VU_FLOAT_RECT{b2.left / 2, b2.top / 4, b2.right / 2, b2.bottom / 4},
               m_layout.GetRectForTextRange(2, 2, 2.0f, 4.0f));
}
