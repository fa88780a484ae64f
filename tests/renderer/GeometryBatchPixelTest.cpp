// The geometry batch's font drawn for real on Mesa llvmpipe: every glyph cell
// drawn at 1:1 is the font image's cell pixel for pixel, and at 2:1 each texel
// of the cell becomes a 2 x 2 block, wherever the text starts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "renderer/VuGeometryBatchFont.h"
#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuImageDecoderPNG.h"
#include "framework/VuAppContext.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuGL.h"
#include "renderer/VuGeometryBatch.h"
#include "renderer/VuSurface.h"
#include "support/VuTestEngine.h"
#include "support/VuTestFramePixels.h"
#include "support/VuTestGLContext.h"

namespace
{
const int W = 600;
const int H = 400;

// The code point as UTF-8.
void Append(std::string* text, unsigned int c)
{
    if (c < 0x80)
    {
        text->push_back(static_cast<char>(c));
    }
    else
    {
        text->push_back(static_cast<char>(0xC0 | (c >> 6)));
        text->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Codes the text cannot carry as glyphs: the end of a C string, the line
// feed and the colour escape. Their cells are drawn as spaces.
bool Drawable(unsigned int c)
{
    return c != 0 && c != 10 && c != 94;
}
}  // namespace

TEST(GeometryBatchPixels, EveryGlyphCellIsTheFontImagesCellAtOneAndTwoToOne)
{
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    CVUTestGLContext context(W, H);
    ASSERT_TRUE(context.IsValid()) << context.GetError();
    CVUImageDecoderPNG decoder;
    std::unique_ptr<CVUBitmap> font(decoder.Decode(VU_GEOMETRY_BATCH_FONT_PNG, VU_GEOMETRY_BATCH_FONT_PNG_SIZE, nullptr));
    ASSERT_NE(nullptr, font);
    const unsigned char* texels = reinterpret_cast<const unsigned char*>(font->GetPixels());
    {
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
        CVUSurface::Config config = {W, H, 32, false, nullptr};
        std::unique_ptr<CVUSurface> surface(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
        CVUFramework::GetInstance()->GetAssetLoader()->AddDecoder(new CVUAssetDecoderPNG());
        CVUAppContext::GetInstance()->SetSurface(surface.get());
        CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();
        vutest::WhiteFrame frame(W, H);  // binds the screen and its viewport
        engine.RunFrame();                // uploads the font texture

        // The 32 x 8 cells of the font as eight lines of text, the first
        // starting off the pixel grid (the pen starts on the nearest pixel).
        std::string text;
        for (unsigned int c = 0; c < 256; ++c)
        {
            Append(&text, Drawable(c) ? c : 32u);
            if (c % 32 == 31 && c != 255)
                text.push_back('\n');
        }
        struct Case
        {
            float scale;
            float x, y;
            int left, top;
        } cases[] = {{1.0f, 3.4f, 5.6f, 3, 6}, {2.0f, 7.0f, 140.0f, 7, 140}};
        std::vector<unsigned char> pixels(static_cast<size_t>(W) * H * 4);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "scale " << c.scale);
            frame.Draw();
            VuGLClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            VuGLClear(GL_COLOR_BUFFER_BIT);
            batch->Begin();
            batch->DrawText(CVUString(text.c_str()), glm::vec2(c.x, c.y), glm::vec4(1.0f), c.scale,
                            CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
            batch->End();
            VuGLReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            const int k = static_cast<int>(c.scale);
            int wrongCells = 0;
            for (unsigned int code = 0; code < 256; ++code)
            {
                const unsigned int shown = Drawable(code) ? code : 32u;
                int wrong = 0;
                for (int y = 0; y < 16 * k; ++y)
                {
                    for (int x = 0; x < 9 * k; ++x)
                    {
                        const int tx = static_cast<int>(shown % 32) * 9 + x / k;
                        const int ty = static_cast<int>(shown / 32) * 16 + y / k;
                        const int expected = texels[(ty * 288 + tx) * 4 + 3] == 255 ? 255 : 0;
                        const int px = c.left + static_cast<int>(code % 32) * 9 * k + x;
                        const int py = c.top + static_cast<int>(code / 32) * 16 * k + y;
                        const unsigned char* p = &pixels[((H - 1 - py) * W + px) * 4];
                        wrong += p[0] != expected || p[1] != expected || p[2] != expected ? 1 : 0;
                    }
                }
                EXPECT_EQ(0, wrong) << "code " << code << ": " << wrong << " pixels differ from the font image";
                wrongCells += wrong != 0 ? 1 : 0;
            }
            EXPECT_EQ(0, wrongCells);
            // Nothing outside the 32 x 8 cells.
            int outside = 0;
            for (int py = 0; py < H; ++py)
                for (int px = 0; px < W; ++px)
                {
                    const bool inside = px >= c.left && px < c.left + 32 * 9 * k && py >= c.top && py < c.top + 128 * k;
                    outside += !inside && pixels[((H - 1 - py) * W + px) * 4] != 0 ? 1 : 0;
                }
            EXPECT_EQ(0, outside);
        }

        // Text at a scale that is not a whole number is drawn from the
        // linearly filtered copy of the font, which reaches the GPU too.
        frame.Draw();
        VuGLClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        VuGLClear(GL_COLOR_BUFFER_BIT);
        batch->Begin();
        batch->DrawText(CVUString("WWWW"), glm::vec2(10.0f, 10.0f), glm::vec4(1.0f), 1.5f,
                        CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
        batch->End();
        VuGLReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int lit = 0;
        for (int py = 10; py < 34; ++py)
            for (int px = 10; px < 64; ++px)
                lit += pixels[((H - 1 - py) * W + px) * 4] > 128 ? 1 : 0;
        EXPECT_GT(lit, 40) << "no smooth text drawn";

        CVUAppContext::GetInstance()->SetSurface(nullptr);
        CVUAppLifecycleDeleteQueue::DestroyInstance();
    }
}
