// The bitmap and distance-field glyph atlases and the publishing of an atlas
// as a texture asset, under the null back end (GPU events run on request).

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "framework/FrameworkTestSupport.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuSDFTextAtlas.h"
#include "graphics/VuTextAtlas.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace
{
// A width x height glyph: coverage 255 inside a one-pixel ring of `ring`.
std::vector<VU_UINT8> SquareGlyph(int width, int height, VU_UINT8 ring = 128)
{
    std::vector<VU_UINT8> glyph(static_cast<size_t>(width * height), 255);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
            {
                glyph[static_cast<size_t>(y * width + x)] = ring;
            }
        }
    }
    return glyph;
}

std::vector<int> RectOf(const VU_TEXTURE_DETAILS& record)
{
    return {record.x, record.y, record.width, record.height};
}

VU_UINT32 LayerByte(const CVUBitmap& bitmap, int x, int y, int layer)
{
    return (bitmap.GetPixelPacked(x, y) >> (8 * layer)) & 0xFFu;
}

class GlyphAtlasTest : public ::testing::Test
{
protected:
    CVUTestEngine m_gpu;
};
}  // namespace

TEST_F(GlyphAtlasTest, BitmapGlyphWritesOnlyItsLayerByteAndIsFoundAgain)
{
    CVUTextAtlas atlas;
    ASSERT_TRUE(atlas.CreateNewFontAtlas(128, 128));
    const CVUSharedPtr<CVUBitmap> bitmap = atlas.GetBitmap();
    bitmap->Fill(CVUColor(0x11, 0x22, 0x33, 0x44));

    std::vector<VU_UINT8> coverage(10 * 12);
    for (size_t i = 0; i < coverage.size(); ++i)
    {
        coverage[i] = static_cast<VU_UINT8>(i + 1);
    }
    VU_GLYPH_DETAILS details = {3, 16, 42, -1};
    ASSERT_TRUE(atlas.AddGlyph(10, 12, &details, coverage.data(), 10));
    EXPECT_EQ(0, details.recordIndex);
    const VU_TEXTURE_DETAILS& record = atlas.GetLoadedTextures().textures[0];
    EXPECT_EQ(std::vector<int>({1, 1, 10, 12}), RectOf(record));
    EXPECT_EQ(42, record.id);
    // The padded box was 14 x 16: four free columns right of the glyph.
    ASSERT_EQ(2u, atlas.GetNodes(0)->size());
    EXPECT_EQ(17, (*atlas.GetNodes(0))[0].y);
    EXPECT_EQ(14, (*atlas.GetNodes(0))[0].width);
    EXPECT_EQ(0x44332201u, bitmap->GetPixelPacked(1, 1));
    EXPECT_EQ(0x44332200u | 120u, bitmap->GetPixelPacked(10, 12));
    EXPECT_EQ(0x44332211u, bitmap->GetPixelPacked(11, 1));  // padding as it was

    // A glyph in layer 2 replaces byte 2 only.
    VU_REGION region;
    region.rect = VU_RECT_REL{40, 40, 2, 1};
    region.layer = 2;
    region.valid = true;
    const VU_UINT8 two[2] = {0xAA, 0xBB};
    atlas.SetRegion(7, nullptr, region, two, 2);
    EXPECT_EQ(0x44AA2211u, bitmap->GetPixelPacked(40, 40));
    EXPECT_EQ(0x44BB2211u, bitmap->GetPixelPacked(41, 40));

    VU_GLYPH_DETAILS lookup = {3, 16, 42, -1};
    EXPECT_EQ(&atlas.GetLoadedTextures().textures[0], atlas.GetTexture(0, &lookup));
    EXPECT_EQ(0, lookup.recordIndex);
    VU_GLYPH_DETAILS otherSize = {3, 17, 42, -1};
    EXPECT_EQ(nullptr, atlas.GetTexture(0, &otherSize));
}

// The bitmap atlas keeps one record per size, the distance-field atlas one per
// glyph; a known record index answers without comparing.
TEST_F(GlyphAtlasTest, LookupBySizeAndByRecordIndex)
{
    CVUTextAtlas bitmapAtlas;
    CVUSDFTextAtlas fieldAtlas(64, 4);
    ASSERT_TRUE(bitmapAtlas.CreateNewFontAtlas(128, 128));
    ASSERT_TRUE(fieldAtlas.CreateNewFontAtlas(128, 128));
    const std::vector<VU_UINT8> glyph = SquareGlyph(6, 6);
    for (CVUAbstractTextAtlas* atlas : {static_cast<CVUAbstractTextAtlas*>(&bitmapAtlas),
                                        static_cast<CVUAbstractTextAtlas*>(&fieldAtlas)})
    {
        for (VU_INT32 size : {16, 20})
        {
            VU_GLYPH_DETAILS details = {0, size, 9, -1};
            if (atlas->GetTexture(0, &details) == nullptr)
            {
                ASSERT_TRUE(atlas->AddGlyph(6, 6, &details, glyph.data(), 6));
            }
        }
    }
    EXPECT_EQ(2u, bitmapAtlas.GetLoadedTextures().textures.size());
    EXPECT_EQ(1u, fieldAtlas.GetLoadedTextures().textures.size());

    VU_GLYPH_DETAILS twenty = {0, 20, 9, -1};
    EXPECT_EQ(&bitmapAtlas.GetLoadedTextures().textures[1], bitmapAtlas.GetTexture(0, &twenty));
    EXPECT_EQ(1, twenty.recordIndex);

    // A record index already set is the answer, whatever the other fields say.
    VU_GLYPH_DETAILS known = {5, 99, 1234, 0};
    VU_TEXTURE_DETAILS* record = fieldAtlas.GetTexture(0, &known);
    ASSERT_EQ(&fieldAtlas.GetLoadedTextures().textures[0], record);
    const VU_UINT32 uses = record->useCount;
    fieldAtlas.GetTexture(0, &known);
    EXPECT_EQ(uses + 1, record->useCount);
    // The owner copy names the record it belongs to.
    EXPECT_EQ(0, static_cast<VU_GLYPH_DETAILS*>(record->owner)->recordIndex);
}

TEST(GlyphAtlasScale, IsTheCeilingOf128OverTheRadius)
{
    const struct
    {
        VU_INT32 radius;
        double scale;
    } cases[] = {{4, 32.0}, {3, 43.0}, {5, 26.0}, {1, 128.0}};
    for (const auto& c : cases)
    {
        CVUSDFTextAtlas atlas(64, c.radius);
        EXPECT_EQ(c.radius, atlas.GetGlyphPadding());
        EXPECT_EQ(c.scale, atlas.GetDistanceScale()) << "radius " << c.radius;
    }
}

// A 20 x 30 glyph with radius 4 fills a 28 x 38 box: the glyph sits 4 pixels
// inside it on every side, its half-covered outline reads 127, pixels 4 or more
// outside read 0, deep inside 255, and values rise across the edge.
TEST_F(GlyphAtlasTest, DistanceFieldOfASquareGlyph)
{
    CVUSDFTextAtlas atlas(64, 4);
    ASSERT_TRUE(atlas.CreateNewFontAtlas(128, 128));
    const std::vector<VU_UINT8> glyph = SquareGlyph(20, 30);
    VU_GLYPH_DETAILS details = {1, 64, 7, -1};
    ASSERT_TRUE(atlas.AddGlyph(20, 30, &details, glyph.data(), 20));
    ASSERT_EQ(0, details.recordIndex);
    const VU_TEXTURE_DETAILS& record = atlas.GetLoadedTextures().textures[0];
    EXPECT_EQ(std::vector<int>({1, 1, 28, 38}), RectOf(record));
    EXPECT_FLOAT_EQ(29.0f / 128.0f, record.right);
    // Placing a glyph publishes the atlas.
    EXPECT_FALSE(atlas.GetGLTexture().IsNull());

    const CVUBitmap& bitmap = *atlas.GetBitmap();
    const int gx = record.x + 4;  // the glyph's top-left in the atlas
    const int gy = record.y + 4;
    // The middle of each side of the outline.
    EXPECT_EQ(127u, LayerByte(bitmap, gx, gy + 15, 0));
    EXPECT_EQ(127u, LayerByte(bitmap, gx + 19, gy + 15, 0));
    EXPECT_EQ(127u, LayerByte(bitmap, gx + 10, gy, 0));
    EXPECT_EQ(127u, LayerByte(bitmap, gx + 10, gy + 29, 0));
    // Radius or more outside: the box's own border, and its corners.
    for (int y = record.y; y < record.y + record.height; ++y)
    {
        EXPECT_EQ(0u, LayerByte(bitmap, record.x, y, 0)) << y;
        EXPECT_EQ(0u, LayerByte(bitmap, record.x + record.width - 1, y, 0)) << y;
    }
    // Radius or more inside.
    for (int y = gy + 5; y < gy + 25; ++y)
    {
        for (int x = gx + 5; x < gx + 15; ++x)
        {
            ASSERT_EQ(255u, LayerByte(bitmap, x, y, 0)) << x << "," << y;
        }
    }
    // Monotone across the left and the right edge along the middle row.
    for (int x = record.x; x < gx + 10; ++x)
    {
        EXPECT_LE(LayerByte(bitmap, x, gy + 15, 0), LayerByte(bitmap, x + 1, gy + 15, 0)) << x;
    }
    for (int x = gx + 10; x < record.x + record.width - 1; ++x)
    {
        EXPECT_GE(LayerByte(bitmap, x, gy + 15, 0), LayerByte(bitmap, x + 1, gy + 15, 0)) << x;
    }
    // The other three layers stay empty.
    for (int layer = 1; layer < 4; ++layer)
    {
        EXPECT_EQ(0u, LayerByte(bitmap, gx + 10, gy + 15, layer));
    }
}

TEST_F(GlyphAtlasTest, DistanceFieldInLayerTwoKeepsTheOtherBytes)
{
    CVUSDFTextAtlas atlas(64, 3);
    ASSERT_TRUE(atlas.CreateNewFontAtlas(64, 64));
    const CVUSharedPtr<CVUBitmap> bitmap = atlas.GetBitmap();
    bitmap->Fill(CVUColor(0x11, 0x22, 0x33, 0x44));
    const std::vector<VU_UINT8> glyph = SquareGlyph(12, 9);
    VU_REGION region;
    region.rect = VU_RECT_REL{10, 20, 12, 9};  // the glyph; the box is 18 x 15
    region.layer = 2;
    region.valid = true;
    atlas.SetRegion(3, nullptr, region, glyph.data(), 12);
    ASSERT_EQ(1u, atlas.GetLoadedTextures().textures.size());
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            const unsigned int pixel = bitmap->GetPixelPacked(x, y);
            ASSERT_EQ(0x44002211u, pixel & 0xFF00FFFFu) << x << "," << y;
            const bool inBox = x >= 10 && x < 28 && y >= 20 && y < 35;
            if (!inBox)
            {
                ASSERT_EQ(0x33u, (pixel >> 16) & 0xFFu) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(255u, LayerByte(*bitmap, 10 + 3 + 6, 20 + 3 + 4, 2));
    EXPECT_EQ(0u, LayerByte(*bitmap, 10, 20, 2));

    // A box that would cross the last column is refused.
    region.rect = VU_RECT_REL{50, 20, 12, 9};
    atlas.SetRegion(4, nullptr, region, glyph.data(), 12);
    EXPECT_EQ(1u, atlas.GetLoadedTextures().textures.size());
}

// A glyph without pixels (a space) still gets its box, all outside.
TEST_F(GlyphAtlasTest, EmptyGlyphGetsAnEmptyDistanceField)
{
    CVUSDFTextAtlas atlas(64, 4);
    ASSERT_TRUE(atlas.CreateNewFontAtlas(32, 32));
    atlas.GetBitmap()->Fill(CVUColor(0x11, 0x11, 0x11, 0x11));
    VU_GLYPH_DETAILS space = {0, 64, 3, -1};
    ASSERT_TRUE(atlas.AddGlyph(0, 0, &space, nullptr, 0));
    const VU_TEXTURE_DETAILS& record = atlas.GetLoadedTextures().textures[0];
    EXPECT_EQ(std::vector<int>({1, 1, 8, 8}), RectOf(record));
    for (int y = 1; y < 9; ++y)
    {
        for (int x = 1; x < 9; ++x)
        {
            ASSERT_EQ(0x11111100u, atlas.GetBitmap()->GetPixelPacked(x, y)) << x << "," << y;
        }
    }
}

TEST(GlyphAtlas, FullAtlasRefusesEveryGlyph)
{
    CVUTextAtlas atlas;
    ASSERT_TRUE(atlas.CreateNewFontAtlas(16, 16));
    std::vector<VU_UINT8> coverage(10 * 10, 0xFF);
    VU_GLYPH_DETAILS details = {0, 10, 1, -1};
    for (int layer = 0; layer < 4; ++layer)
    {
        details.glyphIndex = layer + 1;
        ASSERT_TRUE(atlas.AddGlyph(10, 10, &details, coverage.data(), 10));  // fills the layer's width
    }
    CVUTestLogCapture log;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        VU_GLYPH_DETAILS more = {0, 10, 9, -1};
        EXPECT_FALSE(atlas.AddGlyph(2, 2, &more, coverage.data(), 2));
        EXPECT_EQ(-1, more.recordIndex);
    }
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    ASSERT_EQ(2u, lines.size());
    for (const CVUTestLogCapture::Line& line : lines)
    {
        EXPECT_EQ("Cannot fit glyph into atlas.", line.text);
        EXPECT_EQ("CVUAbstractTextAtlas::AddGlyph", line.tag);
        EXPECT_EQ(VU_LOG_SEVERITY_DEBUG, line.severity);
    }
    EXPECT_EQ(4u, atlas.GetLoadedTextures().textures.size());
}

// The first update creates, names and registers one texture asset that carries
// the atlas bitmap and the kind's sampling; later updates reuse it.
TEST_F(GlyphAtlasTest, UpdatePublishesOneTextureAsset)
{
    CVUTextAtlas bitmapAtlas;
    CVUSDFTextAtlas fieldAtlas(64, 4);
    ASSERT_TRUE(bitmapAtlas.CreateNewFontAtlas(64, 64));
    ASSERT_TRUE(fieldAtlas.CreateNewFontAtlas(64, 64));
    EXPECT_TRUE(bitmapAtlas.GetGLTexture().IsNull());

    const std::vector<VU_UINT8> glyph = SquareGlyph(10, 12);
    VU_GLYPH_DETAILS details = {0, 12, 5, -1};
    ASSERT_TRUE(bitmapAtlas.AddGlyph(10, 12, &details, glyph.data(), 10));
    EXPECT_EQ(0.0f, bitmapAtlas.GetAtlasPercentageUsed());
    bitmapAtlas.UpdateAtlas();
    EXPECT_FLOAT_EQ(120.0f / (64.0f * 64.0f * 4.0f), bitmapAtlas.GetAtlasPercentageUsed());
    details.recordIndex = -1;
    ASSERT_TRUE(fieldAtlas.AddGlyph(10, 12, &details, glyph.data(), 10));

    CVUAssetManager* manager = m_gpu.GetFramework()->GetAssetManager();
    const struct
    {
        CVUTextureAtlas* atlas;
        const char* name;
        CVUAssetTextureBase::VU_MIN_MAG_FILTER filter;
        CVUAssetTextureBase::VU_TEXTURE_WRAP wrap;
    } cases[] = {
        {&bitmapAtlas, "TEXT_ATLAS", CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST,
         CVUAssetTextureBase::VU_TEXTURE_WRAP_CLAMP_TO_EDGE},
        {&fieldAtlas, "SDF_TEXT_ATLAS", CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR,
         CVUAssetTextureBase::VU_TEXTURE_WRAP_MIRRORED_REPEAT},
    };
    for (const auto& c : cases)
    {
        const CVUSharedPtr<CVUAssetTexture> texture = c.atlas->GetGLTexture();
        ASSERT_FALSE(texture.IsNull()) << c.name;
        EXPECT_EQ(texture, c.atlas->GetTextureAsset());
        EXPECT_EQ(1, texture->GetUsage());
        EXPECT_EQ(std::string(c.name), texture->GetName().GetData());
        EXPECT_TRUE(texture->GetPath().IsEmpty());
        EXPECT_EQ(manager->GetAsset(c.name).Get(), texture.Get());
        EXPECT_TRUE(texture->IsLoaded());
        EXPECT_EQ(c.atlas->GetBitmap(), texture->GetBitmap());
        const CVUAssetTextureBase::VU_TEXTURE_CONFIG& config = texture->GetConfiguration();
        EXPECT_EQ(c.filter, config.minFilter);
        EXPECT_EQ(c.filter, config.magFilter);
        EXPECT_EQ(c.wrap, config.wrapS);
        EXPECT_EQ(c.wrap, config.wrapT);

        const VU_UID id = texture->GetID();
        const float used = c.atlas->GetAtlasPercentageUsed();
        c.atlas->UpdateAtlas();
        EXPECT_EQ(texture, c.atlas->GetGLTexture());
        EXPECT_EQ(id, texture->GetID());
        EXPECT_EQ(used, c.atlas->GetAtlasPercentageUsed());
    }
}

// However many glyphs one frame adds, the next drawn frame uploads the atlas
// once, and the frame after uploads nothing.
TEST_F(GlyphAtlasTest, OneFramesGlyphsCostOneUpload)
{
    CVUTextAtlas atlas;
    ASSERT_TRUE(atlas.CreateNewFontAtlas(256, 256));
    const std::vector<VU_UINT8> glyph = SquareGlyph(6, 6);
    VU_GLYPH_DETAILS first = {0, 6, 0, -1};
    ASSERT_TRUE(atlas.AddGlyph(6, 6, &first, glyph.data(), 6));
    atlas.UpdateAtlas();
    m_gpu.RunFrame();
    const CVUSharedPtr<CVUAssetTexture> texture = atlas.GetGLTexture();
    ASSERT_FALSE(texture->IsLoadPending());
    ASSERT_EQ(0, m_gpu.GetQueuedEventCount());

    for (VU_INT32 index = 1; index <= 100; ++index)
    {
        VU_GLYPH_DETAILS details = {0, 6, index, -1};
        ASSERT_TRUE(atlas.AddGlyph(6, 6, &details, glyph.data(), 6));
        atlas.UpdateAtlas();
    }
    EXPECT_TRUE(texture->IsLoadPending());
    EXPECT_EQ(1, m_gpu.GetQueuedEventCount());
    EXPECT_TRUE(m_gpu.RunFrame());
    EXPECT_FALSE(texture->IsLoadPending());
    EXPECT_EQ(0, m_gpu.GetQueuedEventCount());
    EXPECT_FALSE(m_gpu.RunFrame());
    EXPECT_FLOAT_EQ(101.0f * 36.0f / (256.0f * 256.0f * 4.0f), atlas.GetAtlasPercentageUsed());
}

TEST(GlyphAtlas, RendersItselfToAPngFile)
{
    TempDir dir;
    CVUTextAtlas atlas;
    ASSERT_TRUE(atlas.CreateNewFontAtlas(64, 32));
    const std::string path = dir.File("atlas.png");
    ASSERT_TRUE(atlas.RenderAtlasToPng(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(0x89, bytes[0]);
    EXPECT_EQ('P', bytes[1]);
    auto bigEndian = [&bytes](size_t at) {
        return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    EXPECT_EQ(64, bigEndian(16));  // IHDR width and height
    EXPECT_EQ(32, bigEndian(20));

    CVUTestLogCapture log;
    const std::string unwritable = dir.Path();  // a folder cannot be opened as a file
    EXPECT_FALSE(atlas.RenderAtlasToPng(unwritable.c_str()));
    EXPECT_EQ(1, log.Count("Could not create file: " + unwritable));

    CVUTextAtlas empty;
    EXPECT_FALSE(empty.RenderAtlasToPng(path.c_str()));  // no bitmap yet
}

// Without a draw dispatcher the asset manager cannot prepare the texture:
// publishing the atlas stops the process.
TEST(GlyphAtlasDeathTest, RefusedTextureStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CVUTextAtlas atlas;
    ASSERT_TRUE(atlas.CreateNewFontAtlas(16, 16));
    EXPECT_DEATH(atlas.UpdateAtlas(), "Assertion failed: Could not add the empty texture to the asset manager");
}
