// The geometry batch: batching and flushing, the ring of vertex buffers, the
// quads it writes for rectangles and text, text sizes, the built-in font
// image and the batch's life.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "renderer/VuGeometryBatchFont.h"
#include "renderer/VuRendererPriv.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuImageDecoderPNG.h"
#include "framework/VuAppContext.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuGeometryBatch.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuSurface.h"
#include "support/VuTestEngine.h"

namespace
{
// Tolerance for clip-space, texture and colour values. Positions turned back into pixels are
// scaled by up to 32, so those checks use 1e-3 instead.
const float EPS = 1e-5f;

// Gives each test a fresh engine on the null back end and a 64 x 32 surface. Nothing is
// rasterised, so the tests read the vertices, counters and mesh state that the batch exposes.
class GeometryBatch : public testing::Test
{
protected:
    GeometryBatch() : m_engine(true, CVUTestEngine::VU_BACK_END_NULL)
    {
        // The batch's font is a PNG, so the decoder is registered before a test first asks for the
        // batch.
        m_engine.GetFramework()->GetAssetLoader()->AddDecoder(new CVUAssetDecoderPNG());
        SetSurface(64, 32);
    }

    ~GeometryBatch() override
    {
        // Ends the batch while the engine and the surface still exist. The last test has already
        // done this itself, so a second call must be harmless.
        CVUAppLifecycleDeleteQueue::DestroyInstance();
        CVUAppContext::GetInstance()->SetSurface(nullptr);
    }

    void SetSurface(int width, int height)
    {
        // The context holds a raw pointer, so it is cleared before the old surface is destroyed. A
        // width of 0 or less stops after that and leaves no surface at all.
        CVUAppContext::GetInstance()->SetSurface(nullptr);
        m_surface.reset();
        if (width <= 0)
            return;
        CVUSurface::Config config = {width, height, 32, false, nullptr};
        m_surface.reset(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
        CVUAppContext::GetInstance()->SetSurface(m_surface.get());
    }

    // Surface pixels of vertex v of the quad last written.
    glm::vec2 Pixel(CVUGeometryBatch* batch, int quad, int vertex)
    {
        // A vertex is eight floats: x, y, u, v, then red, green, blue, alpha. This inverts the
        // clip-space mapping, with y flipped: (-0.5, 0.5) gives pixel (16, 8). The 64 and 32 are
        // fixed, so it holds only for the surface made in the constructor.
        const float* v = batch->GetWrittenVertices(quad) + vertex * 8;
        return glm::vec2((v[0] + 1.0f) * 64.0f / 2.0f, (1.0f - v[1]) * 32.0f / 2.0f);
    }

    // Declared before the surface so that it is built first and destroyed last.
    CVUTestEngine m_engine;
    std::unique_ptr<CVUSurface> m_surface;
};
}  // namespace

TEST_F(GeometryBatch, QuadsOfOneTextureFlushEvery300AndTheRingComesRound)
{
    CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();
    batch->Begin();
    for (int i = 0; i < 301; ++i)
        batch->DrawRect(glm::vec4(0, 0, 1, 1), glm::vec4(1), glm::vec4(0, 0, 1, 1));
    // 300 quads go out in one flush with 6 indices each, 1800 in all, and the 301st stays pending
    // until End() sends it as 6 indices.
    EXPECT_EQ(1u, batch->GetFlushCount());
    EXPECT_EQ(1800u, batch->GetMesh()->GetIndexCount());
    EXPECT_EQ(1, batch->GetPendingQuads());
    batch->End();
    EXPECT_EQ(2u, batch->GetFlushCount());
    EXPECT_EQ(6u, batch->GetMesh()->GetIndexCount());
    EXPECT_EQ(2, batch->GetRingIndex());
    // The 65th flush after start-up writes ring buffer 0 again.
    batch->Begin();
    // The flush count carries on over Begin(), so this adds 62 flushes to the two above. With 64
    // done, the ring index is back at 0, the buffer that the next flush will fill.
    while (batch->GetFlushCount() < 64)
    {
        batch->DrawRect(glm::vec4(0, 0, 1, 1), glm::vec4(1), glm::vec4(0, 0, 1, 1));
        batch->Flush();
    }
    EXPECT_EQ(0, batch->GetRingIndex());
    batch->DrawRect(glm::vec4(0, 0, 1, 1), glm::vec4(1), glm::vec4(0, 0, 1, 1));
    batch->End();
    EXPECT_EQ(batch->GetRingBuffer(0).Get(), batch->GetMesh()->GetVertexBuffer(0).Get());
}

TEST_F(GeometryBatch, EveryChangeOfTextureFlushes)
{
    CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();
    batch->Begin();
    for (int i = 0; i < 3; ++i)
    {
        batch->DrawRect(glm::vec4(0, 0, 4, 4), glm::vec4(1), glm::vec4(0, 0, 1, 1));
        batch->DrawText("ab", glm::vec2(0, 0), glm::vec4(1), 1.0f, CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
    }
    // Six draws alternate between the white texture and the font. The first has nothing pending to
    // send, so there are five changes and five flushes; End() sends the last "ab", two quads or 12
    // indices.
    EXPECT_EQ(5u, batch->GetFlushCount());
    batch->End();
    EXPECT_EQ(6u, batch->GetFlushCount());
    EXPECT_EQ(12u, batch->GetMesh()->GetIndexCount());
}

TEST_F(GeometryBatch, RectanglesBecomeClipSpaceQuadsWithPremultipliedColour)
{
    CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();
    batch->Begin();
    batch->DrawRect(glm::vec4(16, 8, 32, 16), glm::vec4(1.0f, 0.5f, 0.0f, 0.5f), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    // The rectangle is x, y, width, height: left 16 / 64 * 2 - 1 = -0.5 and right 48 / 64 * 2 - 1
    // = 0.5, with y pointing up. Corners run top left, bottom left, bottom right, top right. The
    // texture rectangle, by contrast, holds two corners, (0.1, 0.2) and (0.3, 0.4). Colour is
    // multiplied by alpha, so green 0.5 becomes 0.25.
    const float expected[4][8] = {{-0.5f, 0.5f, 0.1f, 0.2f, 0.5f, 0.25f, 0.0f, 0.5f},
                                  {-0.5f, -0.5f, 0.1f, 0.4f, 0.5f, 0.25f, 0.0f, 0.5f},
                                  {0.5f, -0.5f, 0.3f, 0.4f, 0.5f, 0.25f, 0.0f, 0.5f},
                                  {0.5f, 0.5f, 0.3f, 0.2f, 0.5f, 0.25f, 0.0f, 0.5f}};
    const float* written = batch->GetWrittenVertices(0);
    for (int v = 0; v < 4; ++v)
        for (int f = 0; f < 8; ++f)
            EXPECT_NEAR(expected[v][f], written[v * 8 + f], EPS) << "vertex " << v << " float " << f;
    batch->End();
}

TEST_F(GeometryBatch, TextColourEscapesLineFeedsAndCellEdges)
{
    CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();
    batch->Begin();
    batch->DrawText("^900A", glm::vec2(0, 0), glm::vec4(0.2f, 0.4f, 0.6f, 0.5f), 1.0f,
                    CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
    // The escape "^900" makes no quad. Its digits replace red, green and blue with 1, 0, 0, while
    // alpha stays at the 0.5 passed in; premultiplied, that is 0.5, 0, 0, 0.5.
    ASSERT_EQ(1, batch->GetPendingQuads());
    const float* a = batch->GetWrittenVertices(0);
    EXPECT_NEAR(0.5f, a[4], EPS);
    EXPECT_NEAR(0.0f, a[5], EPS);
    EXPECT_NEAR(0.0f, a[6], EPS);
    EXPECT_NEAR(0.5f, a[7], EPS);
    // "A" is 65: column 1, row 2; exact cell edges at scale 1.
    EXPECT_NEAR(1.0f / 32.0f, a[2], EPS);
    EXPECT_NEAR(2.0f / 8.0f, a[3], EPS);
    // Vertex 2 is the bottom right corner, so it carries the far edges of the cell.
    EXPECT_NEAR(2.0f / 32.0f, batch->GetWrittenVertices(0)[2 * 8 + 2], EPS);
    EXPECT_NEAR(3.0f / 8.0f, batch->GetWrittenVertices(0)[2 * 8 + 3], EPS);
    // Quad numbers restart after a flush, so quad 0 below is the first glyph of the next text.
    batch->Flush();

    batch->DrawText("A\nB", glm::vec2(10.4f, 3.6f), glm::vec4(1), 1.0f, CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
    // The pen is rounded to the nearest pixel, (10.4, 3.6) to (10, 4). The line feed takes no
    // quad: "B" is quad 1, back at x 10 and one 16-pixel cell lower, at 20.
    EXPECT_NEAR(10.0f, Pixel(batch, 0, 0).x, 1e-3f);
    EXPECT_NEAR(4.0f, Pixel(batch, 0, 0).y, 1e-3f);
    EXPECT_NEAR(10.0f, Pixel(batch, 1, 0).x, 1e-3f);
    EXPECT_NEAR(20.0f, Pixel(batch, 1, 0).y, 1e-3f);
    batch->Flush();

    // At 2:1 the quad spans the whole cell too, so that every texel shows.
    batch->DrawText("A", glm::vec2(0, 0), glm::vec4(1), 2.0f, CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
    const float* right = batch->GetWrittenVertices(0) + 2 * 8;
    EXPECT_NEAR(2.0f / 32.0f, right[2], EPS);
    EXPECT_NEAR(3.0f / 8.0f, right[3], EPS);
    EXPECT_NEAR(18.0f, Pixel(batch, 0, 2).x, 1e-3f);
    EXPECT_NEAR(32.0f, Pixel(batch, 0, 2).y, 1e-3f);
    batch->Flush();
    // The material shows the texture of the last flush, so this is checked after Flush().
    EXPECT_EQ(batch->GetFontTexture().Get(), batch->GetMaterial()->GetTexture(0).Get());

    // At a fractional scale every glyph's quad still stands on whole pixels.
    batch->DrawText("AB", glm::vec2(0, 0), glm::vec4(1), 0.75f, CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
    // Both glyphs round their shared edge to the same 7, so there is neither a gap nor an overlap
    // between them.
    const float edges[2][2] = {{0.0f, 7.0f}, {7.0f, 14.0f}};  // 0 to 6.75 and 6.75 to 13.5, rounded
    for (int q = 0; q < 2; ++q)
    {
        EXPECT_NEAR(edges[q][0], Pixel(batch, q, 0).x, 1e-3f) << q;
        EXPECT_NEAR(edges[q][1], Pixel(batch, q, 2).x, 1e-3f) << q;
        EXPECT_NEAR(12.0f, Pixel(batch, q, 2).y, 1e-3f) << q;
    }
    batch->End();
    // Text at a scale that is not a whole number samples the font linearly;
    // whole-number scales sample it at its texels (nearest).
    ASSERT_NE(nullptr, batch->GetSmoothFontTexture().Get());
    EXPECT_EQ(batch->GetSmoothFontTexture().Get(), batch->GetMaterial()->GetTexture(0).Get());
    EXPECT_EQ(CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR,
              batch->GetSmoothFontTexture()->GetConfiguration().magFilter);
    EXPECT_EQ(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST, batch->GetFontTexture()->GetConfiguration().minFilter);
    EXPECT_EQ(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST, batch->GetFontTexture()->GetConfiguration().magFilter);
}

TEST_F(GeometryBatch, AnOutlineOfHalfTheHeightCoversTheRectangle)
{
    CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();
    batch->Begin();
    batch->DrawOutline(glm::vec4(4, 4, 20, 10), glm::vec4(1), 5.0f);
    ASSERT_EQ(4, batch->GetPendingQuads());
    for (int y = 4; y < 14; ++y)
    {
        for (int x = 4; x < 24; ++x)
        {
            bool covered = false;
            for (int q = 0; q < 4 && !covered; ++q)
            {
                const glm::vec2 lo = Pixel(batch, q, 0);
                const glm::vec2 hi = Pixel(batch, q, 2);
                // Pixel centres are tested, so a quad edge on a whole pixel cannot make the strict
                // comparisons ambiguous.
                covered = x + 0.5f > lo.x && x + 0.5f < hi.x && y + 0.5f > lo.y && y + 0.5f < hi.y;
            }
            EXPECT_TRUE(covered) << x << "," << y;
        }
    }
    batch->End();
}

TEST_F(GeometryBatch, TextSizesFollowTheSurface)
{
    // A width and height of 0 stand for having no surface, which must give the plain 9 x 16 cell.
    // The scale is the cell height over 16, so 48 goes with 3.0.
    struct Case
    {
        int width;
        int height;
        int size;
        int cellWidth;
        int cellHeight;
        float scale;
    };
    // Whole multiples of the font's 9 x 16 cell, the smallest not below the
    // size asked for (the shorter side over the size's divisor, at least 0.75
    // of the cell).
    const Case cases[] = {{1080, 1920, 2, 9, 16, 1.0f}, {0, 0, 2, 9, 16, 1.0f},   {1080, 1920, 4, 27, 48, 3.0f},
                          {1080, 1920, 0, 9, 16, 1.0f}, {1080, 1920, 9, 9, 16, 1.0f}, {750, 1334, 3, 18, 32, 2.0f},
                          {750, 1334, 4, 18, 32, 2.0f}, {1280, 1280, 3, 18, 32, 2.0f}, {1280, 1280, 2, 9, 16, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " size " << c.size);
        // The size is worked out from the surface current at the call, so each case installs its
        // own first.
        SetSurface(c.width, c.height);
        const CVUGeometryBatch::TEXT_SIZE_INFO info =
            CVUGeometryBatch::GetTextSizeForCurrentSurface(static_cast<CVUGeometryBatch::VU_TEXT_SIZE>(c.size));
        EXPECT_EQ(c.cellWidth, info.m_cellSize.x);
        EXPECT_EQ(c.cellHeight, info.m_cellSize.y);
        EXPECT_FLOAT_EQ(c.scale, info.m_fScale);
    }
}

TEST_F(GeometryBatch, MisusedBracketsStop)
{
    // Each statement runs in its own re-executed process. The Begin() of the first one therefore
    // never reaches the second, which finds a batch that was not begun.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();
            batch->Begin();
            batch->Begin();
        },
        "Assertion failed: Cannot call begin\\(\\) twice without calling end\\(\\)");
    EXPECT_DEATH(CVUGeometryBatch::GetInstance()->DrawRect(glm::vec4(0), glm::vec4(1), glm::vec4(0)),
                 "Assertion failed: Should call begin\\(\\) before calling draw\\(\\)");
}

TEST_F(GeometryBatch, TheFontImageHasOneGlyphCellPerCode)
{
    CVUImageDecoderPNG decoder;
    std::unique_ptr<CVUBitmap> image(decoder.Decode(VU_GEOMETRY_BATCH_FONT_PNG, VU_GEOMETRY_BATCH_FONT_PNG_SIZE, nullptr));
    ASSERT_NE(nullptr, image);
    // 32 columns of 9 pixels and 8 rows of 16. The texture coordinates and the cell lookups in
    // these tests depend on this layout.
    ASSERT_EQ(288, image->GetWidth());
    ASSERT_EQ(128, image->GetHeight());
    const unsigned char* pixels = reinterpret_cast<const unsigned char*>(image->GetPixels());
    int empty = 0;
    for (int code = 0; code < 256; ++code)
    {
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
        {
            for (int x = 0; x < 9; ++x)
            {
                // Four bytes per pixel, rows of 288. Code 65 is column 1, row 2, so its cell
                // starts at pixel (9, 32).
                const unsigned char* p = pixels + (((code / 32) * 16 + y) * 288 + (code % 32) * 9 + x) * 4;
                // Glyph pixels are opaque white (the decoder premultiplies
                // the transparent ones).
                ASSERT_TRUE(p[3] == 0 || p[3] == 255);
                if (p[3] == 255)
                {
                    ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255);
                }
                opaque += p[3] == 255 ? 1 : 0;
            }
        }
        // Codes 0, 32 and 255 must be blank and 33 to 126 must show something. The remaining codes
        // may be either, within the limit checked after the loop.
        if (code == 0 || code == 32 || code == 255)
        {
            EXPECT_EQ(0, opaque) << "code " << code;
        }
        else if (code > 32 && code < 127)
        {
            EXPECT_GT(opaque, 0) << "code " << code;
        }
        empty += opaque == 0 ? 1 : 0;
    }
    // Three blanks are required above, so at most 12 other codes may lack a glyph.
    EXPECT_LT(empty, 16);
}

TEST_F(GeometryBatch, ItsAssetsAreSystemAssetsAndTheDeleteQueueEndsIt)
{
    CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();
    CVUAssetManager* manager = m_engine.GetFramework()->GetAssetManager();
    ASSERT_NE(nullptr, batch->GetFontTexture().Get());
    EXPECT_EQ(288, batch->GetFontTexture()->GetBitmap()->GetWidth());
    EXPECT_TRUE(manager->IsSystemAsset(CVUSharedPtr<const CVUAsset>(batch->GetFontTexture())));
    EXPECT_TRUE(manager->IsSystemAsset(CVUSharedPtr<const CVUAsset>(batch->GetWhiteTexture())));
    EXPECT_EQ(batch->GetFontTexture().Get(), manager->GetAsset("GEOMETRY_BATCH_ASCII_TEXT").Get());
    EXPECT_EQ(batch->GetWhiteTexture().Get(), manager->GetAsset("WHITE_TEXTURE").Get());
    // The linearly filtered copy of the font is the batch's own.
    for (const CVUSharedPtr<CVUAsset>& asset : manager->GetAssets())
        EXPECT_NE(static_cast<CVUAsset*>(batch->GetSmoothFontTexture().Get()), asset.Get());
    // Buffers are found by name prefix. The 65 expected are one more than the 64 flushes after
    // which the ring starts over.
    int buffers = 0;
    for (const CVUSharedPtr<CVUAsset>& asset : manager->GetAssets())
    {
        if (asset->GetName().StartsWith("GeometryBatchBuffer["))
        {
            EXPECT_TRUE(manager->IsSystemAsset(CVUSharedPtr<const CVUAsset>(asset)));
            ++buffers;
        }
    }
    EXPECT_EQ(65, buffers);
    // The delete queue owns the end of the batch, so the local pointer must not be used after
    // this. PeekInstance() has to report null here, not create a new batch.
    CVUAppLifecycleDeleteQueue::DestroyInstance();
    EXPECT_EQ(nullptr, CVUGeometryBatch::PeekInstance());
}
