// Image textures through the asset loader, and the texture factory.
#include <gtest/gtest.h>

#include <string>

#include "asset/VuAssetBif.h"
#include "asset/VuAssetDecoderBif.h"
#include "asset/VuAssetDecoderGIF.h"
#include "asset/VuAssetDecoderJPG.h"
#include "asset/VuAssetDecoderNPatchPNG.h"
#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetDecoderShaderObject.h"
#include "asset/VuAssetDecoderTGA.h"
#include "asset/VuAssetDecoderTranslation.h"
#include "asset/VuAssetDecoderWEBP.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuImageAssetLoadParams.h"
#include "framework/FrameworkTestSupport.h"
#include "framework/VuFramework.h"
#include "graphics/DecoderTestSupport.h"
#include "graphics/VuBitmapNPatch.h"
#include "renderer/VuTextureFactory.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace
{
// The range constructor keeps zero bytes, which binary image data contains, so the file written
// from the string matches the input exactly.
std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Varied pixels, so that even a small image is longer than the loader's
// 128-byte signature read.
Bytes SmallPng(int width, int height)
{
    // Four bytes per pixel: a 5 by 3 image needs 60 bytes.
    Bytes rgba(static_cast<size_t>(width * height * 4));
    // The product changes from byte to byte and the shifted index changes the pattern every eight
    // bytes. Byte 1 is 37 ^ 0 = 37, and byte 8 is 296 ^ 1 = 297, stored as 41.
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>((i * 37u) ^ (i >> 3));
    return RgbaPng(width, height, rgba);
}

// The engine with the image decoders added in the application's order, so
// that the loader consults them BIF, nine-patch PNG, PNG, JPEG, TGA, GIF,
// WebP, translation, shader object.
class ImageDecoders : public ::testing::Test
{
protected:
    ImageDecoders() : m_engine(), m_pLoader(m_engine.GetFramework()->GetAssetLoader())
    {
        // Runs the start-up work first, so that events a test finds in the queue are its own.
        m_engine.RunFrame();
        // The decoder added last is consulted first, so these calls stand in the reverse of the
        // lookup order. Moving one changes which decoder gets the first say on a file. The fixture
        // keeps the pointers only to compare them with lookup results and does not delete them.
        m_pLoader->AddDecoder(new CVUAssetDecoderShaderObject());
        m_pLoader->AddDecoder(new CVUAssetDecoderTranslation());
        m_pLoader->AddDecoder(m_pWebp = new CVUAssetDecoderWEBP());
        m_pLoader->AddDecoder(m_pGif = new CVUAssetDecoderGIF());
        m_pLoader->AddDecoder(m_pTga = new CVUAssetDecoderTGA());
        m_pLoader->AddDecoder(m_pJpg = new CVUAssetDecoderJPG());
        m_pLoader->AddDecoder(m_pPng = new CVUAssetDecoderPNG());
        m_pLoader->AddDecoder(m_pNinePatch = new CVUAssetDecoderNPatchPNG());
        m_pLoader->AddDecoder(m_pBif = new CVUAssetDecoderBif());
    }

    CVUSharedPtr<CVUAssetTexture> LoadTexture(const std::string& path, CVUAssetLoadParams* params = nullptr)
    {
        // A failed load gives an empty pointer, and the cast passes that on, so callers need only
        // one check.
        return m_pLoader->LoadFromPath(CVUAssetTextureBase::GetClassTypeInfo(), CVUString(path.c_str()), params)
            .DynamicCast<CVUAssetTexture>();
    }

    // Must be declared before the loader pointer, because the constructor reads that pointer out
    // of the finished engine.
    CVUTestEngine m_engine;
    CVUAssetLoader* m_pLoader;
    CVUAssetDecoder* m_pWebp = nullptr;
    CVUAssetDecoder* m_pGif = nullptr;
    CVUAssetDecoder* m_pTga = nullptr;
    CVUAssetDecoder* m_pJpg = nullptr;
    CVUAssetDecoder* m_pPng = nullptr;
    CVUAssetDecoder* m_pNinePatch = nullptr;
    CVUAssetDecoder* m_pBif = nullptr;
    TempDir m_dir;
};
}  // namespace

TEST_F(ImageDecoders, ExtensionsAndSignaturesChooseTheDecoder)
{
    // The test creates none of the paths in this first group, so the names alone must settle the
    // choice.
    const CVURuntimeTypeInfo& texture = CVUAssetTextureBase::GetClassTypeInfo();
    EXPECT_EQ(m_pPng, m_pLoader->GetDecoder(texture, CVUString("/a/b/Picture.PNG"), nullptr));
    EXPECT_EQ(m_pNinePatch, m_pLoader->GetDecoder(texture, CVUString("/a/b/button.9.png"), nullptr));
    // Letter case matters for the nine-patch ending but not for the plain one: Picture.PNG is
    // still a PNG, while button.9.PNG is not taken as a nine-patch and goes to the PNG decoder.
    EXPECT_EQ(m_pPng, m_pLoader->GetDecoder(texture, CVUString("/a/b/button.9.PNG"), nullptr));
    EXPECT_EQ(m_pJpg, m_pLoader->GetDecoder(texture, CVUString("/a/photo.jpeg"), nullptr));
    EXPECT_EQ(m_pTga, m_pLoader->GetDecoder(texture, CVUString("/a/old.tga"), nullptr));
    EXPECT_TRUE(m_pJpg->IsExtensionSupported(CVUString("jpg")));
    EXPECT_TRUE(m_pJpg->IsExtensionSupported(CVUString("jpeg")));
    // Two spellings are accepted, but the decoder reports just one as its own extension.
    EXPECT_EQ(CVUString("jpg"), m_pJpg->GetExtension());

    // A name the extensions do not settle is found by its bytes.
    const Bytes png = SmallPng(16, 16);
    // This file has to exist, since the loader must read its first bytes to recognise it.
    const std::string compressed = m_dir.File("photo.compressed.png");
    WriteFile(compressed, Text(png));
    EXPECT_EQ(m_pPng, m_pLoader->GetDecoder(texture, CVUString(compressed.c_str()), nullptr));
    EXPECT_EQ(CVUString("png"), m_pLoader->ProbeExtension(png.data(), static_cast<unsigned int>(png.size())));
    EXPECT_EQ(m_pPng, m_pLoader->GetDecoder(texture, png.data(), static_cast<unsigned int>(png.size()), nullptr));
    // PNG bytes do not say whether the image is a nine-patch, so that decoder declines them and
    // depends on the file name. The same bytes from memory therefore go to the plain PNG decoder.
    EXPECT_FALSE(m_pNinePatch->IsFormatSupported(png.data(), static_cast<unsigned int>(png.size())));
    EXPECT_FALSE(m_pTga->IsFormatSupported(png.data(), static_cast<unsigned int>(png.size())));
    // TGA data starts with no signature, so the decoder declines even a TGA header and is found by
    // extension instead.
    const Bytes tga = TgaHeader(2, 1, 1, 32);
    EXPECT_FALSE(m_pTga->IsFormatSupported(tga.data(), static_cast<unsigned int>(tga.size())));

    // Image decoders accept image load parameters only.
    CVUImageAssetLoadParams image;
    EXPECT_TRUE(m_pPng->SupportsParams(&image));
    // Null is refused here, yet the lookups above pass null and still find a decoder, so absent
    // parameters do not rule one out.
    EXPECT_FALSE(m_pPng->SupportsParams(nullptr));
}

TEST_F(ImageDecoders, FilesBecomeTexturesAndNonImagesAreReported)
{
    const std::string path = m_dir.File("picture.png");
    WriteFile(path, Text(SmallPng(5, 3)));
    CVUSharedPtr<CVUAssetTexture> texture = LoadTexture(path);
    ASSERT_TRUE(texture);
    EXPECT_EQ(CVUString(path.c_str()), texture->GetPath());
    EXPECT_EQ(0, texture->GetUsage());
    // No load parameters: the decoder's defaults (32 bits, the image's size, a new bitmap).
    ASSERT_TRUE(texture->GetBitmap());
    EXPECT_EQ(5, texture->GetBitmap()->GetWidth());
    EXPECT_EQ(3, texture->GetBitmap()->GetHeight());
    EXPECT_EQ(32, texture->GetBitmap()->GetDepth());
    // Width times height times four bytes: 5 * 3 * 4 = 60. The first part of the pair is the one
    // compared.
    EXPECT_EQ(5 * 3 * 4u, texture->GetApproximateSize().first);

    const std::string bad = m_dir.File("notes.png");
    // The extension selects the PNG decoder, so the load fails while decoding and not while
    // looking for a decoder.
    WriteFile(bad, "this is not an image at all, only some text");
    CVUTestLogCapture log;
    EXPECT_FALSE(LoadTexture(bad));
    EXPECT_EQ(1, log.Count("Image [" + bad + "] was not decoded successfully."));

    // Into existing assets: a texture with a valid path, but not a BIF container.
    CVUSharedPtr<CVUAssetTexture> existing(new CVUAssetTexture(CVUString(path.c_str()), CVUAsset::PATH_TYPE_FILE, 0));
    // This form takes the path from the asset and fills the same object in place, so the size is
    // read from the existing texture afterwards.
    EXPECT_TRUE(m_pPng->DecodeAsset(existing));
    EXPECT_EQ(5, existing->GetWidth());
    CVUSharedPtr<CVUAsset> bif(new CVUAssetBif());
    // The container is not a texture, so the decoder has nothing it could fill and returns false.
    EXPECT_FALSE(m_pPng->DecodeAsset(bif));
}

TEST_F(ImageDecoders, WantedSizesAndNinePatchesReachTheImageDecoders)
{
    const std::string path = m_dir.File("big.png");
    WriteFile(path, Text(SmallPng(8, 8)));
    CVUImageAssetLoadParams params;
    // Width and height are taken separately and the proportions are not kept: 8 by 8 becomes 4 by
    // 2.
    params.SetScaling(4, 2);
    CVUSharedPtr<CVUAssetTexture> scaled = LoadTexture(path, &params);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(4, scaled->GetWidth());
    EXPECT_EQ(2, scaled->GetHeight());

    // A nine-patch file by its extension: a processed nine-patch bitmap.
    Bytes rgba(5 * 5 * 4, 0);
    // The outer pixels of the 5 by 5 image are the marker border, which leaves a 3 by 3 content
    // area. Index 2 marks the middle column and row; the alpha bytes set are 11 for the top marker
    // and 43 for the left one.
    for (int i : {2})
    {
        rgba[(0 * 5 + i) * 4 + 3] = 255;  // top marker (opaque black)
        rgba[(i * 5 + 0) * 4 + 3] = 255;  // left marker
    }
    const std::string ninePath = m_dir.File("button.9.png");
    WriteFile(ninePath, Text(RgbaPng(5, 5, rgba)));
    CVUSharedPtr<CVUAssetTexture> nine = LoadTexture(ninePath);
    ASSERT_TRUE(nine);
    ASSERT_TRUE(nine->GetBitmap());
    // Has to stop the test on failure, because the static_cast below is valid only for a
    // nine-patch bitmap.
    ASSERT_TRUE(nine->GetBitmap()->IsNPatch());
    // Content columns 1 to 3 are split by the marker on column 2 into fixed, stretched and fixed,
    // which makes three patches.
    EXPECT_EQ(3, static_cast<CVUBitmapNPatch*>(nine->GetBitmap().Get())->GetNumberOfHorizontalPatches());
}

TEST_F(ImageDecoders, TheTextureFactoryMakesBlankTexturesAndReportsMissingOnes)
{
    CVUSharedPtr<CVUAssetTextureBase> blank = CVUTextureFactory::CreateAsset(CVUString(""));
    ASSERT_TRUE(blank);
    // A blank texture is a usable object, but it has no path and does not count as loaded.
    EXPECT_FALSE(blank->IsLoaded());
    EXPECT_TRUE(blank->GetPath().IsEmpty());
    EXPECT_EQ(0, blank->GetUsage());

    CVUTestLogCapture log;
    // A missing picture gives an empty pointer, not a blank texture, and each of the two messages
    // is logged once.
    EXPECT_FALSE(CVUTextureFactory::CreateAsset(CVUString("no_such_picture_anywhere")));
    EXPECT_EQ(1, log.Count("Factory failed to produce texture"));
    EXPECT_EQ(1, log.Count("Produced asset is not a texture"));

    const Bytes png = SmallPng(6, 4);
    CVUSharedPtr<CVUAssetTextureBase> fromMemory =
        CVUTextureFactory::CreateAsset(png.data(), static_cast<VU_UINT32>(png.size()));
    ASSERT_TRUE(fromMemory);
    EXPECT_TRUE(fromMemory->IsLoaded());
    EXPECT_EQ(6, fromMemory->GetWidth());
    EXPECT_EQ(4, fromMemory->GetHeight());
    // Registered, its upload is one load event like any bitmap texture's.
    ASSERT_TRUE(m_engine.GetFramework()->GetAssetManager()->AddAsset(fromMemory));
    // Relies on the fixture's frame having emptied the queue and on no frame having run since.
    EXPECT_EQ(2, m_engine.GetQueuedEventCount());
}

namespace
{
// Builds its own engine because the whole function runs in the death test's child process, with
// none of the fixture's state. The PNG decoder is the only one it adds.
void LoadJunkFromMemory()
{
    CVUTestEngine engine;
    engine.GetFramework()->GetAssetLoader()->AddDecoder(new CVUAssetDecoderPNG());
    // The first four bytes match the PNG signature, but the next four do not, so no image can come
    // out of them.
    const unsigned char junk[16] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    CVUTextureFactory::CreateAsset(junk, sizeof(junk));
}
}  // namespace

TEST(ImageDecodersDeathTest, BytesThatDoNotDecodeStopTheMemoryForm)
{
    // This style starts the test binary again for the child instead of only forking, which matters
    // when the process may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Unlike the path form, which returns an empty pointer and logs, the memory form stops the
    // process when decoding fails.
    EXPECT_DEATH(LoadJunkFromMemory(), "Assertion failed: Failed to load texture from memory");
}
