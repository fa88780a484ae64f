// The atlas texture's bitmap on Mesa llvmpipe (the shared headless context):
// uploaded as RGBA bytes, layer i reads back as colour channel i. The engine's
// own GL texture object is not involved here: the test uploads the bitmap the
// texture asset carries and reads it back through a framebuffer.

#include <gtest/gtest.h>

#include <vector>

#include "asset/VuAssetTexture.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuTextAtlas.h"
#include "renderer/VuGL.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"

namespace
{
// The texture asset's bitmap, uploaded and read back whole; both start at the
// first row in memory, so the read-back rows are the bitmap's rows in order.
std::vector<unsigned char> UploadAndReadBack(const CVUSharedPtr<CVUAssetTexture>& texture)
{
    const CVUSharedPtr<CVUBitmap> bitmap = texture->GetBitmap();
    const int width = bitmap->GetWidth();
    const int height = bitmap->GetHeight();
    GLuint name = 0;
    GLuint framebuffer = 0;
    GLint previous = 0;
    VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    VuGLGenTextures(1, &name);
    VuGLBindTexture(GL_TEXTURE_2D, name);
    VuGLTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bitmap->GetPixels());
    VuGLGenFramebuffers(1, &framebuffer);
    VuGLBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    VuGLFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    std::vector<unsigned char> pixels;
    if (VuGLCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        pixels.assign(static_cast<size_t>(width * height * 4), 0xEE);
        VuGLReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    VuGLBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    VuGLDeleteFramebuffers(1, &framebuffer);
    VuGLBindTexture(GL_TEXTURE_2D, 0);
    VuGLDeleteTextures(1, &name);
    return pixels;
}
}  // namespace

TEST(GlyphAtlasGL, LayerOneReadsBackAsGreenOnly)
{
    CVUTestGLContext* context = CVUTestGLContext::Shared();
    if (context == nullptr)
    {
        GTEST_SKIP() << "no headless GL context";
    }
    CVUTestEngine engine;
    CVUTextAtlas atlas;
    ASSERT_TRUE(atlas.CreateNewFontAtlas(64, 64));
    std::vector<VU_UINT8> coverage(10 * 12);
    for (size_t i = 0; i < coverage.size(); ++i)
    {
        coverage[i] = static_cast<VU_UINT8>(20 + i);
    }
    VU_REGION region;
    region.rect = VU_RECT_REL{5, 7, 10, 12};
    region.layer = 1;
    region.valid = true;
    atlas.SetRegion(1, nullptr, region, coverage.data(), 10);
    atlas.UpdateAtlas();
    engine.RunFrame();

    std::vector<unsigned char> pixels = UploadAndReadBack(atlas.GetGLTexture());
    ASSERT_EQ(64u * 64u * 4u, pixels.size());
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            const unsigned char* pixel = &pixels[static_cast<size_t>((y * 64 + x) * 4)];
            const bool inGlyph = x >= 5 && x < 15 && y >= 7 && y < 19;
            const unsigned char green = inGlyph ? coverage[static_cast<size_t>((y - 7) * 10 + x - 5)] : 0;
            ASSERT_EQ(0, pixel[0]) << x << "," << y;
            ASSERT_EQ(green, pixel[1]) << x << "," << y;
            ASSERT_EQ(0, pixel[2]) << x << "," << y;
            ASSERT_EQ(0, pixel[3]) << x << "," << y;
        }
    }

    // A later glyph in layer 0 over the same pixels leaves the green bytes alone.
    VU_GLYPH_DETAILS details = {0, 12, 9, -1};
    const std::vector<VU_UINT8> full(20 * 20, 0xFF);
    ASSERT_TRUE(atlas.AddGlyph(20, 20, &details, full.data(), 20));
    ASSERT_EQ(0, atlas.GetLoadedTextures().textures[1].layer);
    atlas.UpdateAtlas();
    engine.RunFrame();
    pixels = UploadAndReadBack(atlas.GetGLTexture());
    ASSERT_EQ(64u * 64u * 4u, pixels.size());
    const unsigned char* inBoth = &pixels[static_cast<size_t>((10 * 64 + 10) * 4)];
    EXPECT_EQ(0xFF, inBoth[0]);
    EXPECT_EQ(coverage[static_cast<size_t>(3 * 10 + 5)], inBoth[1]);
    EXPECT_EQ(0, inBoth[2]);
    EXPECT_EQ(0, inBoth[3]);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), VuGLGetError());
}
