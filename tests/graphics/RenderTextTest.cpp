/*
 * Draws laid-out text into a bitmap and compares the result with glyph coverage fetched straight
 * from the renderer. SetUp prepares a request with one white style and a cleared bitmap; a test
 * then adds lines of one glyph each, renders, and reads the pixels back, mostly their alpha. The
 * layout, bitmap and request are shared through the fixture, and drawing blends onto what the
 * bitmap already holds, so a test that inspects a second picture refills the bitmap first.
 * Requests that are refused or have nothing to draw are checked by return value, log lines and
 * untouched pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "TextFontFixture.h"
#include "graphics/VuBitmapPriv.h"
#include "graphics/VuBitmap.h"
#include "support/VuTestLogCapture.h"

namespace
{
const float SIZE = 24.0f;

struct Coverage
{
    int width;
    int height;
    std::vector<VU_UINT8> bytes;  // rows width bytes apart
    // Unchecked access: row and column have to lie inside height and width. The rows are packed,
    // so in a glyph 10 wide, row 2 column 3 is byte 23.
    VU_UINT8 At(int row, int column) const { return bytes[static_cast<size_t>(row * width + column)]; }
};

class RenderTextTest : public TextFontFixture
{
protected:
    void SetUp() override
    {
        TextFontFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the set-up would go on with a font that may not have loaded.
        ASSERT_FALSE(HasFatalFailure());
        m_info.flags = 0x01;
        m_info.rect = VU_FLOAT_RECT{0.0f, 0.0f, 100.0f, 100.0f};
        m_info.text = "text";
        VU_TEXT_STYLE style;
        style.fontId = m_font;
        style.fontSize = SIZE;
        style.color = CVUColor(1.0f, 1.0f, 1.0f, 1.0f);
        m_info.styles.push_back(style);
        ASSERT_TRUE(m_bitmap.Create(48, 96));
        // InkedPixels counts every pixel with non-zero alpha, so the bitmap has to start out
        // transparent.
        m_bitmap.Fill(CVUColor());
    }

    Coverage CoverageOf(VU_UINT32 codePoint)
    {
        FTC_ScalerRec scaler;
        CVUTextRendererFT::CreateFTScaler(scaler, SIZE, m_font);
        CVUTextRendererFT::VuFTGlyphInfo glyph = {};
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // returning void.
        EXPECT_EQ(0, m_renderer->GetGlyphInfo(&scaler, CVUTextRendererFT::LOAD_FLAGS_RENDER, Glyph(codePoint), glyph,
                                              CVUTextRendererFT::METRICS_REQUEST_LOAD));
        Coverage coverage{glyph.width, glyph.height, {}};
        for (int r = 0; r < glyph.height; ++r)
        {
            // Takes width bytes from each row and steps by pitch, so padding at the end of a glyph
            // row never reaches the packed copy.
            coverage.bytes.insert(coverage.bytes.end(), glyph.bitmap + r * glyph.pitch,
                                  glyph.bitmap + r * glyph.pitch + glyph.width);
        }
        return coverage;
    }

    // A line of one run holding the code point with its pen at (penX, baseline).
    void AddLine(VU_UINT32 codePoint, float penX, float baseline, const CVUColor& color)
    {
        CVUTextLayoutLineRun* run = new CVUTextLayoutLineRun();
        run->SetFontID(m_font);
        run->SetFontSize(SIZE);
        run->SetFontColor(color);
        // The glyph gets the same font and size as the run and as CoverageOf; with another size
        // the expected and the drawn coverage would not match.
        AddGlyphToLineRun(run, m_renderer, Glyph(codePoint), m_font, SIZE, penX, baseline, 0.0f);
        m_layout.AddLine(new CVUTextLayoutLine())->AddTextRun(run);
    }

    bool Render(const glm::vec2& offset = glm::vec2(0.0f), const VU_FLOAT_RECT* bounds = nullptr)
    {
        return m_engine.RenderText(&m_layout, &m_bitmap, m_info, offset, bounds);
    }

    // Counts pixels with any alpha in rows top to bottom - 1 over the full width. The rows are not
    // clamped, so callers stay within the bitmap height.
    int InkedPixels(int top, int bottom) const
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < m_bitmap.GetWidth(); ++x)
                count += (m_bitmap.GetPixelPacked(x, y) >> 24) != 0 ? 1 : 0;
        return count;
    }

    // White at alpha 255 onto transparent pixels leaves alpha = (coverage x 255) >> 8.
    void ExpectWhiteGlyphAt(const Coverage& coverage, int x0, int y0) const
    {
        // Counts the compared pixels, so a glyph placed wholly outside the bitmap fails the final
        // check instead of passing with nothing compared.
        int checked = 0;
        for (int r = 0; r < coverage.height; ++r)
        {
            for (int c = 0; c < coverage.width; ++c)
            {
                const int x = x0 + c;
                const int y = y0 + r;
                if (x < 0 || y < 0 || x >= m_bitmap.GetWidth() || y >= m_bitmap.GetHeight())
                {
                    continue;
                }
                // Full coverage gives (255 x 255) >> 8 = 254, not 255; coverage 128 gives 127, and
                // coverage 1 gives 0.
                ASSERT_EQ((coverage.At(r, c) * 255u) >> 8, m_bitmap.GetPixelPacked(x, y) >> 24)
                    << "glyph row " << r << " column " << c;
                ++checked;
            }
        }
        EXPECT_GT(checked, 0);
    }

    VU_TEXT_RENDER_INFO m_info;
    CTestTextLayout m_layout;
    CVUBitmap m_bitmap;
};
}  // namespace

// The blend of full coverage: a = (255 x A) >> 8, red inside the shift, green,
// blue and alpha after it.
TEST_F(RenderTextTest, FullCoverageBlend)
{
    struct Case
    {
        CVUColor background;
        CVUColor color;
        unsigned int expected;  // red in the low byte
    };
    // Opaque white gives a = (255 x 255) >> 8 = 254, the 0xFE on top of the first value. In the
    // second case A is 128, so a = 127, and green ends at 0x54 = 84, about halfway between 150 and
    // 20.
    const Case cases[] = {
        {CVUColor(), CVUColor(1.0f, 1.0f, 1.0f, 1.0f), 0xFEFDFDFCu},
        {CVUColor(100, 150, 200, 255), CVUColor(10, 20, 30, 128), 0xFF725436u},
    };
    const Coverage block = CoverageOf(0x2588);  // full block: whole pixels of full coverage
    ASSERT_GT(block.width, 4);
    ASSERT_EQ(255, block.At(block.height / 2, block.width / 2));
    for (const Case& c : cases)
    {
        m_layout.Clear();
        m_bitmap.Fill(c.background);
        m_info.styles[0].color = c.color;
        AddLine(0x2588, 0.0f, 30.0f, c.color);
        ASSERT_TRUE(Render());
        // Without bounds the glyph's top left corner lands on pixel (0, 0), so half the glyph size
        // addresses the middle of the block, where coverage was just checked to be 255.
        EXPECT_EQ(c.expected, m_bitmap.GetPixelPacked(block.width / 2, block.height / 2));
        CVUBitmap background;
        background.Fill(c.background);
        // Beyond the glyph the pixels keep the background.
        EXPECT_EQ(background.GetPixelPacked(0, 0),
                  m_bitmap.GetPixelPacked(m_bitmap.GetWidth() - 1, m_bitmap.GetHeight() - 1));
    }
}

TEST_F(RenderTextTest, TopLeftGlyphLandsAtTheOriginWithoutBounds)
{
    // The fractional pen position must not matter here: without bounds the origin follows the
    // glyph itself.
    AddLine('g', 7.25f, 40.6f, CVUColor(1.0f, 1.0f, 1.0f, 1.0f));
    ASSERT_TRUE(Render());
    ExpectWhiteGlyphAt(CoverageOf('g'), 0, 0);

    // Bounds supply the origin instead; the offset moves the text.
    m_bitmap.Fill(CVUColor());
    const VU_GLYPH_INFO& record = m_layout.GetTextLine(0)->GetTextRun(0)->GetGlyphInfo(0);
    const VU_FLOAT_RECT bounds{0.0f, 20.0f, 48.0f, 96.0f};
    ASSERT_TRUE(Render(glm::vec2(3.0f, 2.0f), &bounds));
    // The expected corner is the glyph position minus the bounds origin plus the offset, rounded
    // by adding 0.5 and truncating. The bounds start at x = 0, so only y has an origin to
    // subtract.
    ExpectWhiteGlyphAt(CoverageOf('g'), static_cast<int>(record.x + 3.0f + 0.5f),
                       static_cast<int>(record.y - 20.0f + 2.0f + 0.5f));
}

TEST_F(RenderTextTest, GlyphAboveAndLeftOfTheBitmapIsClipped)
{
    AddLine('W', 0.0f, 30.0f, CVUColor(1.0f, 1.0f, 1.0f, 1.0f));
    ASSERT_TRUE(Render(glm::vec2(-5.0f, -6.0f)));
    // The first 5 columns and 6 rows fall outside and are skipped by the helper; column 5, row 6
    // of the glyph has to appear at pixel (0, 0).
    ExpectWhiteGlyphAt(CoverageOf('W'), -5, -6);
}

TEST_F(RenderTextTest, SingleLineTextDrawsTwoLines)
{
    const CVUColor white(1.0f, 1.0f, 1.0f, 1.0f);
    AddLine('H', 0.0f, 24.0f, white);
    AddLine('H', 0.0f, 56.0f, white);
    AddLine('H', 0.0f, 88.0f, white);
    ASSERT_TRUE(Render());
    // The baselines are 32 apart and the first glyph's top moves to row 0, so the lines begin near
    // rows 0, 32 and 64. Each band holds one line.
    EXPECT_GT(InkedPixels(0, 30), 0);
    EXPECT_GT(InkedPixels(30, 62), 0);
    EXPECT_EQ(0, InkedPixels(62, 96));

    m_bitmap.Fill(CVUColor());
    m_info.flags |= VU_TEXT_RENDER_INFO::FLAG_MULTILINE;
    ASSERT_TRUE(Render());
    EXPECT_GT(InkedPixels(62, 96), 0);
}

TEST_F(RenderTextTest, TransparentStylesDrawNothing)
{
    AddLine('H', 0.0f, 24.0f, CVUColor(1.0f, 1.0f, 1.0f, 1.0f));
    // The run keeps its opaque white, so it is the alpha of the request's style that ends the call
    // early, and that still counts as success.
    m_info.styles[0].color = CVUColor(1.0f, 1.0f, 1.0f, 0.0f);
    CVUTestLogCapture log;
    EXPECT_TRUE(Render());
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_EQ("Color alpha is 0, nothing to do!", log.Lines()[0].text);
    EXPECT_EQ(VU_LOG_SEVERITY_INFO, log.Lines()[0].severity);
    EXPECT_EQ("CVUTextRendererFT::RenderText", log.Lines()[0].tag);
    EXPECT_EQ(0, InkedPixels(0, 96));
}

TEST_F(RenderTextTest, RefusedRequestsDrawNothing)
{
    AddLine('H', 0.0f, 24.0f, CVUColor(1.0f, 1.0f, 1.0f, 1.0f));
    // The refused requests are altered copies; m_info stays valid for the Render calls further
    // down.
    VU_TEXT_RENDER_INFO empty = m_info;
    empty.text.Clear();
    EXPECT_FALSE(m_engine.RenderText(&m_layout, &m_bitmap, empty, glm::vec2(0.0f), nullptr));
    CVUTestLogCapture log;
    VU_TEXT_RENDER_INFO badFont = m_info;
    badFont.styles[0].fontId = 4;
    EXPECT_FALSE(m_engine.RenderText(&m_layout, &m_bitmap, badFont, glm::vec2(0.0f), nullptr));
    EXPECT_EQ(1, log.Count("Font id [4] is not valid."));
    EXPECT_EQ(0, InkedPixels(0, 96));

    // An origin far from the glyphs: nothing lands in the bitmap.
    for (float far : {1.0e30f, -1.0e30f, std::numeric_limits<float>::quiet_NaN()})
    {
        const VU_FLOAT_RECT bounds{far, far, 0.0f, 0.0f};
        EXPECT_TRUE(Render(glm::vec2(0.0f), &bounds));
    }
    EXPECT_EQ(0, InkedPixels(0, 96));
}

// A bitmap of another depth is refused before any glyph is drawn.
TEST_F(RenderTextTest, SixteenBitBitmapIsRefusedOnce)
{
    AddLine('H', 0.0f, 24.0f, CVUColor(1.0f, 1.0f, 1.0f, 1.0f));
    AddLine('H', 20.0f, 24.0f, CVUColor(1.0f, 1.0f, 1.0f, 1.0f));
    m_bitmap.Fill(CVUColor(10, 20, 30, 255));
    ASSERT_TRUE(m_bitmap.GetPriv()->ChangeBitDepth(16));
    ASSERT_EQ(16, m_bitmap.GetDepth());
    // Copied after the depth change, since the bytes to compare are the 16-bit ones.
    const std::vector<VU_UINT8> before(reinterpret_cast<VU_UINT8*>(m_bitmap.GetPixels()),
                                       reinterpret_cast<VU_UINT8*>(m_bitmap.GetPixels()) + m_bitmap.GetSize());
    CVUTestLogCapture log;
    // With both lines eligible for drawing, a refusal made per glyph would log twice; one log line
    // shows that the call stops at once.
    m_info.flags |= VU_TEXT_RENDER_INFO::FLAG_MULTILINE;
    EXPECT_FALSE(Render());
    EXPECT_EQ(1u, log.Lines().size());
    EXPECT_EQ(1, log.Count("Depth not supported!"));
    EXPECT_EQ(0, std::memcmp(before.data(), m_bitmap.GetPixels(), before.size()));
}

TEST_F(RenderTextTest, NullBitmapOrLayoutStops)
{
    // The threadsafe style runs the test binary again for each death test, so the child does not
    // depend on threads or locks of the parent process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(m_renderer->RenderText(nullptr, &m_layout, m_info, glm::vec2(0.0f), nullptr),
                 "Assertion failed: pDestBitmap cannot be null");
    EXPECT_DEATH(m_renderer->RenderText(&m_bitmap, nullptr, m_info, glm::vec2(0.0f), nullptr),
                 "Assertion failed: pLayout cannot be null");
}
