// GL texture objects: what each load sends to the fake GL, and texels read
// back on llvmpipe.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/VuBitmapPriv.h"
#include "renderer/VuRendererGL2.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuAssetTextureFramebuffer.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuGL.h"
#include "renderer/VuGLTextureObject.h"
#include "support/VuFakeGL.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestGLReadBack.h"
#include "support/VuTestGLRenderer.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Checks what a GL texture object sends when an asset is loaded into it, and which texels arrive.
// The helpers write calls in the fake GL's text form, so the fake tests can compare lists of
// parameters, full images and sub-images. A successful Load uses up the asset's dirty regions, so
// a later load sends only what was marked since, unless the GL name was lost. The llvmpipe tests
// read the texture back and compare it with the bitmap, including 24-bit bitmaps that must arrive
// as opaque 32-bit texels.
std::string Hex(unsigned int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

// The last argument is the fake's word for the pixel pointer: null when only storage is made, data
// when pixels are sent.
std::string Image(int width, int height, const char* pixels)
{
    return "glTexImage2D(" + Hex(GL_TEXTURE_2D) + ", 0, " + Hex(GL_RGBA) + ", " + std::to_string(width) + ", " +
           std::to_string(height) + ", 0, " + Hex(GL_RGBA) + ", " + Hex(GL_UNSIGNED_BYTE) + ", " + pixels + ")";
}

std::string SubImage(int x, int y, int width, int height)
{
    return "glTexSubImage2D(" + Hex(GL_TEXTURE_2D) + ", 0, " + std::to_string(x) + ", " + std::to_string(y) + ", " +
           std::to_string(width) + ", " + std::to_string(height) + ", " + Hex(GL_RGBA) + ", " +
           Hex(GL_UNSIGNED_BYTE) + ", data)";
}

std::string Parameter(GLenum name, GLint value)
{
    return "glTexParameteri(" + Hex(GL_TEXTURE_2D) + ", " + Hex(name) + ", " + Hex(static_cast<unsigned>(value)) + ")";
}

// The order is the one in which Load has to send them, because the lists are compared element by
// element.
std::vector<std::string> Parameters(GLint minFilter, GLint magFilter, GLint wrapS, GLint wrapT)
{
    return {Parameter(GL_TEXTURE_MIN_FILTER, minFilter), Parameter(GL_TEXTURE_MAG_FILTER, magFilter),
            Parameter(GL_TEXTURE_WRAP_S, wrapS), Parameter(GL_TEXTURE_WRAP_T, wrapT)};
}

// Only the uploads of a call list.
std::vector<std::string> Uploads(const std::vector<std::string>& calls)
{
    std::vector<std::string> uploads;
    for (const std::string& call : calls)
    {
        // The numbers are the lengths of the two function names.
        if (call.compare(0, 12, "glTexImage2D") == 0 || call.compare(0, 15, "glTexSubImage2D") == 0)
            uploads.push_back(call);
    }
    return uploads;
}

// Each pixel holds its own index under an opaque alpha. At width 64, pixel (2, 1) has index 66 and
// the value 0xFF000042.
CVUSharedPtr<CVUAssetTexture> MakeTexture(int width, int height)
{
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture());
    CVUBitmap* bitmap = new CVUBitmap();
    bitmap->Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->SetPixelPacked(x, y, 0xFF000000u | static_cast<unsigned>(y * width + x));
    // The bitmap is not deleted here; the asset has to take it over.
    texture->SetBitmap(bitmap);
    texture->SetLoaded(true);
    return texture;
}

// The result shares the asset and does not copy it, so the tests can see on their own pointer how
// Load changes the dirty regions.
CVUSharedPtr<CVUAssetHardware> Hardware(const CVUSharedPtr<CVUAssetTextureBase>& asset)
{
    return CVUSharedPtr<CVUAssetHardware>(asset);
}

class GLTextureFakeGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_fake.Init());
        // The fake has to be in place before the renderer is made. The calls made up to the end of
        // SetUp are then dropped.
        m_gl.reset(new CVUTestGLRenderer());
        m_texture.SetTarget(GL_TEXTURE_2D);
        m_texture.Configure(0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE);
        m_fake.calls.clear();
    }

    void TearDown() override { m_gl.reset(); }

    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(m_fake.calls);
        return calls;
    }

    CVUFakeGL m_fake;
    std::unique_ptr<CVUTestGLRenderer> m_gl;
    CVUGLTextureObject m_texture;
};

TEST_F(GLTextureFakeGL, GenerateMakesOneNameAndLoadBeforeItKeepsTheDirtyRegions)
{
    CVUSharedPtr<CVUAssetTexture> asset = MakeTexture(64, 64);
    // Without a GL name the load is refused before any GL call. The region stays in the asset, so
    // the pixels are still due at the next load.
    EXPECT_FALSE(m_texture.Load(Hardware(asset)));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(1u, asset->GetDirtyRegions().size());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, m_texture.GetStatus());

    m_texture.Generate();
    m_texture.Generate();
    EXPECT_EQ(std::vector<std::string>{"glGenTextures(1)"}, Take());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, m_texture.GetStatus());
}

TEST_F(GLTextureFakeGL, AnAttachmentTextureGetsStorageOnceAndThenOnlyParameters)
{
    CVUSharedPtr<CVUAssetTextureFramebuffer> asset(
        new CVUAssetTextureFramebuffer(64, 64, IVUMaterialFactory::VU_COLORSPACE_RGBA));
    m_texture.Generate();
    const unsigned int name = m_texture.GetHandle();
    Take();
    ASSERT_TRUE(m_texture.Load(Hardware(asset)));
    // The complete list in order: texture unit, binding, four parameters, then storage with a null
    // pointer, as an attachment has no pixels to send.
    std::vector<std::string> expected = {"glActiveTexture(" + Hex(GL_TEXTURE0) + ")",
                                         "glBindTexture(" + Hex(GL_TEXTURE_2D) + ", " + std::to_string(name) + ")"};
    for (const std::string& call : Parameters(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE))
        expected.push_back(call);
    expected.push_back(Image(64, 64, "null"));
    EXPECT_EQ(expected, Take());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_LOADED, m_texture.GetStatus());

    // Storage must not be made twice: another glTexImage2D with null would leave the contents of
    // the attachment undefined.
    ASSERT_TRUE(m_texture.Load(Hardware(asset)));
    EXPECT_EQ(Parameters(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE), Take())
        << "bound already, nothing to upload";
}

TEST_F(GLTextureFakeGL, TheConfigurationMapsToFiltersAndWraps)
{
    struct Case
    {
        int minFilter, magFilter, wrapS, wrapT;
        GLint glMin, glMag, glS, glT;
    };
    // Filter 1 gives nearest, while 0 and 7 give linear. Wrap 1 mirrors, 2 repeats, and 0 and 3
    // clamp to the edge.
    const Case cases[] = {
        {1, 0, 2, 3, GL_NEAREST, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE},
        {7, 1, 1, 0, GL_LINEAR, GL_NEAREST, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE},
    };
    m_texture.Generate();
    for (const Case& c : cases)
    {
        CVUSharedPtr<CVUAssetTextureFramebuffer> asset(
            new CVUAssetTextureFramebuffer(64, 64, IVUMaterialFactory::VU_COLORSPACE_RGBA));
        CVUAssetTextureBase::VU_TEXTURE_CONFIG config;
        config.minFilter = static_cast<CVUAssetTextureBase::VU_MIN_MAG_FILTER>(c.minFilter);
        config.magFilter = static_cast<CVUAssetTextureBase::VU_MIN_MAG_FILTER>(c.magFilter);
        config.wrapS = static_cast<CVUAssetTextureBase::VU_TEXTURE_WRAP>(c.wrapS);
        config.wrapT = static_cast<CVUAssetTextureBase::VU_TEXTURE_WRAP>(c.wrapT);
        asset->SetConfiguration(config);
        Take();
        ASSERT_TRUE(m_texture.Load(Hardware(asset)));
        std::vector<std::string> params;
        // Picks out the parameters, because loading a new attachment may bind and allocate as
        // well.
        for (const std::string& call : Take())
            if (call.compare(0, 15, "glTexParameteri") == 0)
                params.push_back(call);
        EXPECT_EQ(Parameters(c.glMin, c.glMag, c.glS, c.glT), params) << c.minFilter;
    }
}

TEST_F(GLTextureFakeGL, UploadsFollowSizeAndDirtyRegions)
{
    m_texture.Generate();
    CVUSharedPtr<CVUAssetTexture> asset = MakeTexture(256, 128);
    Take();
    // The object was configured for 64 x 64, so this load has to take the size of the bitmap
    // instead.
    ASSERT_TRUE(m_texture.Load(Hardware(asset)));
    EXPECT_EQ(std::vector<std::string>{Image(256, 128, "data")}, Uploads(Take()));
    EXPECT_EQ(256, m_texture.GetWidth());
    EXPECT_EQ(128, m_texture.GetHeight());
    EXPECT_TRUE(asset->GetDirtyRegions().empty());

    // One region over the whole texture: the whole image again.
    asset->AddDirtyRegion(VU_RECT_REL(0, 0, 256, 128));
    ASSERT_TRUE(m_texture.Load(Hardware(asset)));
    EXPECT_EQ(std::vector<std::string>{Image(256, 128, "data")}, Uploads(Take()));

    // Two small regions: two sub-images in list order.
    asset->AddDirtyRegion(VU_RECT_REL(10, 20, 8, 4));
    // Full width but two rows high, so it still goes as a sub-image and not as the whole image.
    asset->AddDirtyRegion(VU_RECT_REL(0, 0, 256, 2));
    ASSERT_TRUE(m_texture.Load(Hardware(asset)));
    const std::vector<std::string> expected = {SubImage(10, 20, 8, 4), SubImage(0, 0, 256, 2)};
    EXPECT_EQ(expected, Uploads(Take()));
    EXPECT_TRUE(asset->GetDirtyRegions().empty());

    // Nothing dirty: nothing uploaded.
    ASSERT_TRUE(m_texture.Load(Hardware(asset)));
    EXPECT_TRUE(Uploads(Take()).empty());
}

TEST_F(GLTextureFakeGL, RegionsAreClippedToTheBitmapAndEmptyOnesSkipped)
{
    m_texture.Generate();
    CVUSharedPtr<CVUAssetTexture> asset = MakeTexture(100, 50);
    // Uses up the region that a new texture starts with, so that only the four below are left.
    ASSERT_TRUE(m_texture.Load(Hardware(asset)));
    Take();
    asset->AddDirtyRegion(VU_RECT_REL(90, 40, 50, 50));
    asset->AddDirtyRegion(VU_RECT_REL(-5, -5, 10, 10));
    asset->AddDirtyRegion(VU_RECT_REL(120, 0, 5, 5));
    asset->AddDirtyRegion(VU_RECT_REL(3, 3, 0, 9));
    ASSERT_TRUE(m_texture.Load(Hardware(asset)));
    // In a 100 x 50 bitmap the first region keeps 100 - 90 = 10 columns and 50 - 40 = 10 rows. The
    // second loses the five columns and rows below zero and keeps 5 x 5 at the origin. The third
    // starts beyond the right edge and the fourth has no width, so neither is sent.
    const std::vector<std::string> expected = {SubImage(90, 40, 10, 10), SubImage(0, 0, 5, 5)};
    EXPECT_EQ(expected, Uploads(Take()));
}

TEST_F(GLTextureFakeGL, UnloadFreesTheNameAndTheNextLoadEventStartsAfresh)
{
    m_texture.Generate();
    CVUSharedPtr<CVUAssetTexture> asset = MakeTexture(64, 64);
    ASSERT_TRUE(m_texture.Load(Hardware(asset)));
    const unsigned int name = m_texture.GetHandle();
    Take();
    // Unlike a shader program's Unload, this one deletes the GL name.
    m_texture.Unload();
    EXPECT_EQ(std::vector<std::string>{"glDeleteTextures(1, " + std::to_string(name) + ")"}, Take());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, m_texture.GetStatus());
    // The storage went with the name. The next load must therefore send the whole image, although
    // the asset has no dirty region left.
    EXPECT_TRUE(m_texture.IsFullUploadPending());

    // What a load event does with status 0.
    m_texture.Generate();
    ASSERT_TRUE(m_texture.Load(Hardware(asset)));
    const std::vector<std::string> calls = Take();
    EXPECT_EQ("glGenTextures(1)", calls.front());
    EXPECT_EQ(std::vector<std::string>{Image(64, 64, "data")}, Uploads(calls));

    // The first Free deletes the name and its call is dropped. A second Free and InvalidateHandle
    // then find no name and must stay silent.
    m_texture.Free();
    Take();
    m_texture.Free();
    m_texture.InvalidateHandle();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, m_texture.GetStatus());
    {
        // The destructor leaves the GL name alone, so an owner has to call Free or Unload to
        // release it.
        CVUGLTextureObject loaded;
        loaded.SetTarget(GL_TEXTURE_2D);
        loaded.Generate();
        ASSERT_TRUE(loaded.Load(Hardware(asset)));
        Take();
    }
    EXPECT_TRUE(Take().empty()) << "destroying a loaded texture makes no GL call";
}

TEST_F(GLTextureFakeGL, AnAssetOfAnotherKindIsReportedAndTouchesNothing)
{
    CVUTestLogCapture log;
    m_texture.Generate();
    Take();
    CVUSharedPtr<CVUAssetHardware> buffer(new CVUAssetBufferObjectData());
    // The type is refused before anything is bound, and the log names the class of the asset.
    EXPECT_FALSE(m_texture.Load(buffer));
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(log.Contains("Incorrect asset type: CVUAssetBufferObjectData"));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, m_texture.GetStatus());
}

// Gives texels row by row in the packing that SetPixelPacked takes, so they compare directly with
// the source colours.
std::vector<unsigned int> ReadBack(GLuint texture, int width, int height)
{
    return VuTestReadBackTexture(texture, width, height);
}

class GLTextureLlvmpipe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CVURendererPriv::SetUseNullRenderer(false);
        ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
        m_gl.reset(new CVUTestGLRenderer());
        m_texture.SetTarget(GL_TEXTURE_2D);
        m_texture.Configure(0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE);
        m_texture.Generate();
    }

    void TearDown() override
    {
        // Freed before the error query, so that an error in the delete counts as well, and while
        // the renderer still exists.
        m_texture.Free();
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), VuGLGetError());
        m_gl.reset();
    }

    // A 2 x 2 bitmap of the four colours, row by row.
    static CVUBitmap* Bitmap(const unsigned int (&colours)[4])
    {
        CVUBitmap* bitmap = new CVUBitmap();
        bitmap->Create(2, 2);
        // Index i goes to column i % 2 and row i / 2, so 2 is the pixel at (0, 1).
        for (int i = 0; i < 4; ++i)
            bitmap->SetPixelPacked(i % 2, i / 2, colours[i]);
        return bitmap;
    }

    std::unique_ptr<CVUTestGLRenderer> m_gl;
    CVUGLTextureObject m_texture;
};

TEST_F(GLTextureLlvmpipe, TexelsAndOneTexelUpdateReadBackExactly)
{
    CVUSharedPtr<CVUAssetTexture> asset(new CVUAssetTexture());
    // The alpha is in the top byte. The last colour has 0x80 there, so an upload that forced the
    // alpha to opaque or multiplied it into the colours would show.
    const unsigned int colours[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80402010u};
    CVUBitmap* bitmap = Bitmap(colours);
    asset->SetBitmap(bitmap);
    asset->SetLoaded(true);
    ASSERT_TRUE(m_texture.Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    std::vector<unsigned int> texels = ReadBack(m_texture.GetHandle(), 2, 2);
    EXPECT_EQ(std::vector<unsigned int>(colours, colours + 4), texels);

    // The asset holds this same bitmap, so it sees the new pixel. The region is what makes Load
    // send it; without one nothing is uploaded.
    bitmap->SetPixelPacked(1, 1, 0xFFABCDEFu);
    asset->AddDirtyRegion(VU_RECT_REL(1, 1, 1, 1));
    ASSERT_TRUE(m_texture.Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    texels = ReadBack(m_texture.GetHandle(), 2, 2);
    // The other three texels must survive the update.
    const std::vector<unsigned int> expected = {colours[0], colours[1], colours[2], 0xFFABCDEFu};
    EXPECT_EQ(expected, texels);
}

TEST_F(GLTextureLlvmpipe, A24BitBitmapUploadsOpaqueAndStays24Bit)
{
    CVUSharedPtr<CVUAssetTexture> asset(new CVUAssetTexture());
    // The alpha is 0 in all four, so the opaque texels expected below cannot come from the source
    // values.
    const unsigned int colours[4] = {0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0x00402010u};
    CVUBitmap* bitmap = Bitmap(colours);
    ASSERT_TRUE(bitmap->GetPriv()->SetAlpha(false));
    ASSERT_TRUE(bitmap->GetPriv()->ChangeBitDepth(24));
    ASSERT_EQ(24, bitmap->GetPriv()->GetDepth());
    // Three bytes from one pixel to the next show that the bitmap really is packed as 24-bit
    // before the upload is tried.
    ASSERT_EQ(3, bitmap->GetPriv()->GetXPitch());
    asset->SetBitmap(bitmap);
    asset->SetLoaded(true);
    ASSERT_TRUE(m_texture.Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    const std::vector<unsigned int> texels = ReadBack(m_texture.GetHandle(), 2, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colours[i] | 0xFF000000u, texels[i]) << i;
    // The upload has to convert into memory of its own, for the bitmap must keep its depth and
    // pixel step.
    EXPECT_EQ(24, bitmap->GetPriv()->GetDepth());
    EXPECT_EQ(3, bitmap->GetPriv()->GetXPitch());
}

// What a 24-bit bitmap converts to through a 32-bit copy with alpha.
std::vector<unsigned int> GeneralConversion(CVUBitmap& bitmap)
{
    // Converts a clone, so the bitmap itself stays 24-bit. If a step fails the texels stay zero,
    // which cannot equal an opaque upload, and the comparison fails.
    std::unique_ptr<CVUBitmapPriv> general(bitmap.GetPriv()->Clone(-1, -1));
    std::vector<unsigned int> texels(static_cast<size_t>(bitmap.GetWidth() * bitmap.GetHeight()));
    // The copy takes width x height x 4 bytes in one piece, so it relies on 32-bit rows lying
    // without gaps.
    if (general && general->ChangeBitDepth(32) && general->SetAlpha(true))
        std::memcpy(texels.data(), general->GetBuffer(), texels.size() * 4);
    return texels;
}

// A 24-bit bitmap without alpha, every pixel different; null when it cannot be made.
CVUBitmap* NewPatterned24BitBitmap(int width, int height)
{
    // Deletes the bitmap on the early returns; release then hands it to the caller.
    std::unique_ptr<CVUBitmap> bitmap(new CVUBitmap());
    if (!bitmap->Create(width, height))
        return nullptr;
    // The factor is odd, so the low 24 bits, which remain after the conversion, differ from pixel
    // to pixel for up to 2^24 pixels. The unsigned product simply wraps.
    for (int i = 0; i < width * height; ++i)
        bitmap->SetPixelPacked(i % width, i / width, 0x9E3779B9u * static_cast<unsigned int>(i + 1));
    if (!bitmap->GetPriv()->SetAlpha(false) || !bitmap->GetPriv()->ChangeBitDepth(24))
        return nullptr;
    return bitmap.release();
}

TEST_F(GLTextureLlvmpipe, A24BitBitmapOfAnyWidthUploadsAsTheGeneralConversionMakesIt)
{
    // Rows of an odd number of 3-byte pixels, shorter than one sixteen-pixel step,
    // exactly one, and steps with every kind of tail. The texels must be what the
    // bitmap converts to through a 32-bit copy with alpha.
    const int sizes[][2] = {{7, 3}, {16, 2}, {17, 2}, {37, 3}, {70, 2}};
    // Against steps of sixteen, 7 has no full step, 16 has no tail, 17 leaves 1, 37 leaves 5 and
    // 70 leaves 6.
    for (const auto& size : sizes)
    {
        const int width = size[0];
        const int height = size[1];
        SCOPED_TRACE(width);
        // The fixture's texture is set up for 2 x 2, so each size gets one of its own, freed at
        // the end of the turn.
        CVUGLTextureObject texture;
        texture.SetTarget(GL_TEXTURE_2D);
        texture.Configure(0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE);
        texture.Generate();
        CVUSharedPtr<CVUAssetTexture> asset(new CVUAssetTexture());
        CVUBitmap* bitmap = NewPatterned24BitBitmap(width, height);
        ASSERT_NE(nullptr, bitmap);
        const std::vector<unsigned int> expected = GeneralConversion(*bitmap);
        asset->SetBitmap(bitmap);
        asset->SetLoaded(true);
        ASSERT_TRUE(texture.Load(CVUSharedPtr<CVUAssetHardware>(asset)));
        EXPECT_EQ(expected, ReadBack(texture.GetHandle(), width, height));
        texture.Free();
    }
}
}

TEST_F(GLTextureLlvmpipe, A24BitBitmapRedrawnWholeIsSentAgainAsTheGeneralConversionMakesIt)
{
    // Large enough for several bands of converted rows: the second upload goes over
    // the image GL already holds, band by band.
    const int width = 301;
    const int height = 500;
    CVUGLTextureObject texture;
    texture.SetTarget(GL_TEXTURE_2D);
    texture.Configure(0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE);
    texture.Generate();
    CVUSharedPtr<CVUAssetTexture> asset(new CVUAssetTexture());
    CVUBitmap* bitmap = NewPatterned24BitBitmap(width, height);
    ASSERT_NE(nullptr, bitmap);
    asset->SetBitmap(bitmap);
    asset->SetLoaded(true);
    ASSERT_TRUE(texture.Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    EXPECT_EQ(GeneralConversion(*bitmap), ReadBack(texture.GetHandle(), width, height));

    unsigned char* bytes = bitmap->GetPriv()->GetBuffer();
    // Writes to the buffer directly, row padding included. Each byte really changes: b * 7 + 1
    // equals b modulo 256 only if 6b + 1 were a multiple of 256, and that number is odd. For
    // example 255 becomes 250.
    for (int i = 0; i < bitmap->GetPriv()->GetYPitch() * height; ++i)
        bytes[i] = static_cast<unsigned char>(bytes[i] * 7 + 1);
    // The buffer was changed behind the asset's back, so the whole area is marked by hand.
    asset->AddDirtyRegion(VU_RECT_REL(0, 0, width, height));
    ASSERT_TRUE(texture.Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    // The expected texels are converted anew from the changed bitmap, so a band left from the
    // first upload would show.
    EXPECT_EQ(GeneralConversion(*bitmap), ReadBack(texture.GetHandle(), width, height));
    texture.Free();
}
