#include <gtest/gtest.h>

#include <vector>

#include "graphics/VuBitmap.h"
#include "graphics/VuSDFTextAtlas.h"
#include "graphics/VuTextAtlas.h"
#include "graphics/VuTextureAtlas.h"
#include "support/VuTestLogCapture.h"

namespace
{
typedef std::vector<std::vector<int>> Nodes;

Nodes NodesOf(const CVUTextureAtlas& atlas, VU_UINT32 layer)
{
    Nodes nodes;
    for (const CVUTextureAtlas::SkylineNode& node : *atlas.GetNodes(layer))
    {
        nodes.push_back({node.x, node.y, node.width});
    }
    return nodes;
}
}  // namespace

TEST(TextureAtlas, SkylinePlacement)
{
    CVUTextureAtlas atlas;
    EXPECT_FALSE(atlas.GetRegion(4, 4).valid);  // no layers yet
    ASSERT_TRUE(atlas.CreateNewAtlas(1024, 1024, 4));
    for (VU_UINT32 layer = 0; layer < 4; ++layer)
    {
        EXPECT_EQ(Nodes({{1, 1, 1022}}), NodesOf(atlas, layer));
    }
    EXPECT_EQ(nullptr, atlas.GetNodes(4));

    const VU_REGION first = atlas.GetRegion(10, 20);
    ASSERT_TRUE(first.valid);
    EXPECT_EQ(0, first.layer);
    EXPECT_EQ(1, first.rect.x);
    EXPECT_EQ(1, first.rect.y);
    EXPECT_EQ(10, first.rect.width);
    EXPECT_EQ(20, first.rect.height);
    EXPECT_EQ(Nodes({{1, 21, 10}, {11, 1, 1012}}), NodesOf(atlas, 0));

    // The next one of the same height sits beside it; equal tops merge.
    ASSERT_TRUE(atlas.GetRegion(10, 20).valid);
    EXPECT_EQ(Nodes({{1, 21, 20}, {21, 1, 1002}}), NodesOf(atlas, 0));

    const VU_REGION tooWide = atlas.GetRegion(1023, 5);
    EXPECT_FALSE(tooWide.valid);
    EXPECT_EQ(3, tooWide.layer);
    EXPECT_TRUE(atlas.GetRegion(1022, 5).valid);
}

TEST(TextureAtlas, FullLayerSpillsIntoTheNextAndSmallRectanglesComeBack)
{
    CVUTextureAtlas atlas;
    ASSERT_TRUE(atlas.CreateNewAtlas(64, 64, 4));
    ASSERT_EQ(0, atlas.GetRegion(62, 40).layer);
    const VU_REGION tall = atlas.GetRegion(30, 30);
    ASSERT_TRUE(tall.valid);
    EXPECT_EQ(1, tall.layer);
    const VU_REGION small = atlas.GetRegion(30, 10);
    ASSERT_TRUE(small.valid);
    EXPECT_EQ(0, small.layer);
    EXPECT_EQ(41, small.rect.y);
}

TEST(TextAtlas, GlyphWritesOnlyItsLayerByteAndIsFoundAgain)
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
    EXPECT_EQ(1, record.x);
    EXPECT_EQ(1, record.y);
    EXPECT_EQ(10, record.width);
    EXPECT_EQ(12, record.height);
    EXPECT_EQ(42, record.id);
    // The padded box is 14 x 16: four free columns right of the glyph.
    EXPECT_EQ(Nodes({{1, 17, 14}, {15, 1, 112}}), NodesOf(atlas, 0));
    EXPECT_EQ(0x44332201u, bitmap->GetPixelPacked(1, 1));
    EXPECT_EQ(0x44332200u | 120u, bitmap->GetPixelPacked(10, 12));
    EXPECT_EQ(0x44332211u, bitmap->GetPixelPacked(11, 1));

    // A region in layer 2 replaces byte 2 only.
    VU_REGION region;
    region.rect = VU_RECT_REL{40, 40, 2, 1};
    region.layer = 2;
    region.valid = true;
    const VU_UINT8 two[2] = {0xAA, 0xBB};
    atlas.SetRegion(7, nullptr, region, two, 2);
    EXPECT_EQ(0x44AA2211u, bitmap->GetPixelPacked(40, 40));
    EXPECT_EQ(0x44BB2211u, bitmap->GetPixelPacked(41, 40));

    // Outside the atlas or on its first row: nothing written, no record.
    for (const VU_RECT_REL& rect : {VU_RECT_REL{0, 5, 2, 1}, VU_RECT_REL{5, 0, 2, 1}, VU_RECT_REL{127, 5, 2, 1}})
    {
        region.rect = rect;
        atlas.SetRegion(8, nullptr, region, two, 2);
    }
    EXPECT_EQ(2u, atlas.GetLoadedTextures().textures.size());

    EXPECT_FLOAT_EQ(0.0f, atlas.GetAtlasPercentageUsed());
    atlas.UpdateAtlas();
    EXPECT_FLOAT_EQ((120.0f + 2.0f) / (128.0f * 128.0f * 4.0f), atlas.GetAtlasPercentageUsed());

    VU_GLYPH_DETAILS lookup = {3, 16, 42, -1};
    EXPECT_EQ(&atlas.GetLoadedTextures().textures[0], atlas.GetTexture(0, &lookup));
    EXPECT_EQ(0, lookup.recordIndex);
    VU_GLYPH_DETAILS otherSize = {3, 17, 42, -1};
    EXPECT_EQ(nullptr, atlas.GetTexture(0, &otherSize));
}

TEST(TextAtlas, FullAtlasRefusesEveryGlyph)
{
    CVUTextAtlas atlas;
    ASSERT_TRUE(atlas.CreateNewFontAtlas(16, 16));
    std::vector<VU_UINT8> coverage(10 * 10, 0xFF);
    VU_GLYPH_DETAILS details = {0, 10, 1, -1};
    ASSERT_TRUE(atlas.AddGlyph(10, 10, &details, coverage.data(), 10));  // fills every layer's width
    for (int layer = 1; layer < 4; ++layer)
    {
        details.glyphIndex = layer + 1;
        ASSERT_TRUE(atlas.AddGlyph(10, 10, &details, coverage.data(), 10));
    }
    CVUTestLogCapture log;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        VU_GLYPH_DETAILS more = {0, 10, 9, -1};
        EXPECT_FALSE(atlas.AddGlyph(2, 2, &more, coverage.data(), 2));
        EXPECT_EQ(-1, more.recordIndex);
    }
    EXPECT_EQ(2, log.Count("Cannot fit glyph into atlas."));
    EXPECT_EQ(4u, atlas.GetLoadedTextures().textures.size());
}

// A glyph atlas whose region writer refuses the glyph reports it as not placed
// and keeps no record (nor a copy of the details).
TEST(SDFTextAtlas, UnwrittenGlyphIsNotPlaced)
{
    CVUSDFTextAtlas atlas(64, 4);
    EXPECT_EQ(4, atlas.GetGlyphPadding());
    EXPECT_EQ("SDF_TEXT_ATLAS", std::string(atlas.GetName().GetData()));
    ASSERT_TRUE(atlas.CreateNewFontAtlas(128, 128));
    std::vector<VU_UINT8> coverage(20 * 30, 0xFF);
    VU_GLYPH_DETAILS details = {1, 64, 7, -1};
    EXPECT_FALSE(atlas.AddGlyph(20, 30, &details, coverage.data(), 20));
    EXPECT_EQ(-1, details.recordIndex);
    EXPECT_TRUE(atlas.GetLoadedTextures().textures.empty());

    VU_GLYPH_DETAILS a = {1, 64, 7, -1};
    VU_GLYPH_DETAILS b = {1, 12, 7, -1};
    VU_GLYPH_DETAILS c = {2, 64, 7, -1};
    EXPECT_TRUE(atlas.CompareGlyphDetails(&a, &b));  // the size plays no part
    EXPECT_FALSE(atlas.CompareGlyphDetails(&a, &c));
}
