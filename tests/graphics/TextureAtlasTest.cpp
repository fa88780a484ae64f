// The four-layer skyline packer and the base region writer. Everything here
// stays on the CPU: nothing calls UpdateAtlas.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/VuBitmap.h"
#include "graphics/VuTextureAtlas.h"

namespace
{
// One {x, y, width} triple per skyline node, so a whole skyline can be compared with a literal in
// one check.
typedef std::vector<std::vector<int>> Nodes;

Nodes NodesOf(const CVUTextureAtlas& atlas, VU_UINT32 layer)
{
    Nodes nodes;
    // The layer must exist, because GetNodes returns null for an index at or past the layer count
    // and the result is dereferenced here.
    for (const CVUTextureAtlas::SkylineNode& node : *atlas.GetNodes(layer))
    {
        nodes.push_back({node.x, node.y, node.width});
    }
    return nodes;
}

// Builds a region by hand rather than through the packer, so the writer can be given positions the
// packer would not hand out.
VU_REGION Region(VU_INT32 x, VU_INT32 y, VU_INT32 width, VU_INT32 height, VU_INT32 layer = 0, bool valid = true)
{
    VU_REGION region;
    region.rect = VU_RECT_REL{x, y, width, height};
    region.layer = layer;
    region.valid = valid;
    return region;
}
}  // namespace

TEST(TextureAtlas, SkylinePlacement)
{
    CVUTextureAtlas atlas;
    EXPECT_FALSE(atlas.GetRegion(4, 4).valid);  // no layers yet
    ASSERT_TRUE(atlas.CreateNewAtlas(1024, 1024, 4));
    for (VU_UINT32 layer = 0; layer < 4; ++layer)
    {
        // A frame of one pixel stays free on each side: the skyline starts at 1,1 and is 1024 - 2
        // = 1022 wide.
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
    // The rectangle raises its 10 columns to y 1 + 20 = 21. The rest starts at x 11 and keeps 1022
    // - 10 = 1012 columns.
    EXPECT_EQ(Nodes({{1, 21, 10}, {11, 1, 1012}}), NodesOf(atlas, 0));

    // Neighbours of one height merge into one node.
    ASSERT_TRUE(atlas.GetRegion(10, 20).valid);
    ASSERT_TRUE(atlas.GetRegion(5, 20).valid);
    // 10 + 10 + 5 = 25 columns now share the height 21, and 1022 - 25 = 997 remain at the bottom.
    EXPECT_EQ(Nodes({{1, 21, 25}, {26, 1, 997}}), NodesOf(atlas, 0));

    const VU_REGION tooWide = atlas.GetRegion(1023, 5);
    EXPECT_FALSE(tooWide.valid);
    // A failed request still carries a layer number, so callers have to look at valid and not at
    // the layer.
    EXPECT_EQ(3, tooWide.layer);
    EXPECT_EQ(Nodes({{1, 21, 25}, {26, 1, 997}}), NodesOf(atlas, 0));  // a failure changes nothing
    // Spans both nodes and therefore rests on the higher one, at y 21.
    const VU_REGION widest = atlas.GetRegion(1022, 5);
    ASSERT_TRUE(widest.valid);
    EXPECT_EQ(1, widest.rect.x);
    EXPECT_EQ(21, widest.rect.y);
}

// Of two places with the same bottom the narrower node wins; with equal
// widths the leftmost. Each case builds a skyline with two nodes at y 11
// separated by a high one, then asks for 8 x 5.
TEST(TextureAtlas, TiesGoToTheNarrowerNodeThenTheLeftmost)
{
    struct Case
    {
        VU_UINT32 atlasWidth;
        VU_INT32 firstWidth;
        VU_INT32 thirdWidth;
        VU_INT32 expectedX;
    };
    // The usable width is filled exactly. In the first case 38 - 2 = 36 = 21 + 5 + 10, which puts
    // the right node at x 1 + 21 + 5 = 27; in the second 27 - 2 = 25 = 10 + 5 + 10.
    const Case cases[] = {
        {38, 21, 10, 27},  // left node 21 wide, right one 10: the right one
        {27, 10, 10, 1},   // both 10 wide: the left one
    };
    for (const Case& c : cases)
    {
        CVUTextureAtlas atlas;
        ASSERT_TRUE(atlas.CreateNewAtlas(c.atlasWidth, 64, 1));
        ASSERT_TRUE(atlas.GetRegion(c.firstWidth, 10).valid);
        // The high block lands next to the first one, where the skyline is still at the bottom,
        // and keeps the two nodes at y 11 from merging.
        ASSERT_TRUE(atlas.GetRegion(5, 30).valid);
        ASSERT_TRUE(atlas.GetRegion(c.thirdWidth, 10).valid);
        const Nodes built = NodesOf(atlas, 0);
        // Confirms the intended skyline before the real question, so a change in packing fails
        // here and not as a puzzling tie result.
        ASSERT_EQ(3u, built.size());
        ASSERT_EQ(11, built[0][1]);
        ASSERT_EQ(11, built[2][1]);
        const VU_REGION region = atlas.GetRegion(8, 5);
        ASSERT_TRUE(region.valid);
        EXPECT_EQ(c.expectedX, region.rect.x) << "atlas width " << c.atlasWidth;
        EXPECT_EQ(11, region.rect.y);
    }
}

TEST(TextureAtlas, FullLayerSpillsIntoTheNextAndSmallRectanglesComeBack)
{
    CVUTextureAtlas atlas;
    ASSERT_TRUE(atlas.CreateNewAtlas(64, 64, 4));
    // Fills the whole usable width of layer 0 up to y 41, leaving 22 rows above the frame. A
    // height of 30 no longer fits there, but a height of 10 does.
    ASSERT_EQ(0, atlas.GetRegion(62, 40).layer);
    const VU_REGION tall = atlas.GetRegion(30, 30);
    ASSERT_TRUE(tall.valid);
    EXPECT_EQ(1, tall.layer);
    const VU_REGION small = atlas.GetRegion(30, 10);
    ASSERT_TRUE(small.valid);
    // The search begins at layer 0 again for every request, even after a later layer has been
    // used.
    EXPECT_EQ(0, small.layer);
    EXPECT_EQ(41, small.rect.y);
}

// Random requests on a small atlas never overlap and never touch the frame.
TEST(TextureAtlas, RandomRequestsNeverOverlapNorTouchTheFrame)
{
    const int size = 64;
    CVUTextureAtlas atlas;
    ASSERT_TRUE(atlas.CreateNewAtlas(size, size, 4));
    std::vector<std::vector<bool>> used(4, std::vector<bool>(size * size, false));
    // The fixed seed repeats the engine's numbers, but the distribution may map them differently
    // in another standard library. The test therefore checks properties and no exact positions.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> side(1, 12);
    int placed = 0;
    for (int request = 0; request < 3000; ++request)
    {
        const VU_REGION region = atlas.GetRegion(side(random), side(random));
        if (!region.valid)
        {
            // A refusal does not end the loop, since a smaller rectangle may still fit later.
            continue;
        }
        ++placed;
        const VU_RECT_REL& r = region.rect;
        ASSERT_GE(r.x, 1);
        ASSERT_GE(r.y, 1);
        // Ending at 63 at most leaves column 63, the right side of the frame, untouched.
        ASSERT_LE(r.x + r.width, size - 1);
        ASSERT_LE(r.y + r.height, size - 1);
        // The layer is checked before it is used as an index into the occupancy map.
        ASSERT_GE(region.layer, 0);
        ASSERT_LT(region.layer, 4);
        for (int y = r.y; y < r.y + r.height; ++y)
        {
            for (int x = r.x; x < r.x + r.width; ++x)
            {
                ASSERT_FALSE(used[region.layer][y * size + x]) << "overlap at " << x << "," << y;
                used[region.layer][y * size + x] = true;
            }
        }
    }
    // Keeps the test from passing merely because nearly every request was refused.
    EXPECT_GT(placed, 100);
    // The requests average about 42 pixels, so 3000 of them ask for some 126,000 where 4 * 62 * 62
    // = 15,376 are available.
    EXPECT_FALSE(atlas.GetRegion(12, 12).valid);  // every layer is full by now
}

TEST(TextureAtlas, BaseRegionWriterChecksTheRegionAndOrsIntoEveryChannel)
{
    CVUTextureAtlas atlas;
    ASSERT_TRUE(atlas.CreateNewAtlas(16, 16, 4));
    const VU_UINT8 data[2] = {0x0F, 0x30};
    // Each region breaks one rule: x 0, y 0, ending at column 17 of 16, starting at row 16, ending
    // at row 17, and not valid.
    const VU_REGION refused[] = {
        Region(0, 5, 2, 1),        Region(5, 0, 2, 1),  Region(15, 5, 2, 1), Region(5, 16, 1, 1),
        Region(5, 15, 1, 2),       Region(5, 5, 2, 1, 0, false),
    };
    for (const VU_REGION& region : refused)
    {
        atlas.SetRegion(1, nullptr, region, data, 2);
    }
    // A refused region leaves neither a record nor a changed pixel.
    EXPECT_TRUE(atlas.GetLoadedTextures().textures.empty());
    const CVUSharedPtr<CVUBitmap> bitmap = atlas.GetBitmap();
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            ASSERT_EQ(0u, bitmap->GetPixelPacked(x, y));
        }
    }

    // Ending exactly on the last column and row is written.
    atlas.SetRegion(2, &atlas, Region(14, 15, 2, 1, 1), data, 2);
    // One source byte goes into all four channels, although the region names layer 1.
    EXPECT_EQ(0x0F0F0F0Fu, bitmap->GetPixelPacked(14, 15));
    EXPECT_EQ(0x30303030u, bitmap->GetPixelPacked(15, 15));
    // Writing again ORs into what is there.
    const VU_UINT8 more[2] = {0xF0, 0x03};
    atlas.SetRegion(3, nullptr, Region(14, 15, 2, 1, 1), more, 2);
    // 0x0F | 0xF0 gives 0xFF, and in the next pixel 0x30 | 0x03 gives 0x33.
    EXPECT_EQ(0xFFFFFFFFu, bitmap->GetPixelPacked(14, 15));
    EXPECT_EQ(0x33333333u, bitmap->GetPixelPacked(15, 15));

    // Writing to the same place twice adds a second record instead of replacing the first.
    ASSERT_EQ(2u, atlas.GetLoadedTextures().textures.size());
    const VU_TEXTURE_DETAILS& record = atlas.GetLoadedTextures().textures[0];
    EXPECT_EQ(1, record.layer);
    // Record edges are fractions of the atlas size: left is 14 / 16 = 0.875, and the far edges
    // come out as exactly 1.
    EXPECT_FLOAT_EQ(14.0f / 16.0f, record.left);
    EXPECT_FLOAT_EQ(15.0f / 16.0f, record.top);
    EXPECT_FLOAT_EQ(1.0f, record.right);
    EXPECT_FLOAT_EQ(1.0f, record.bottom);
    EXPECT_EQ(0u, record.useCount);
    EXPECT_EQ(&atlas.GetLoadedTextures().textures[0], atlas.GetTexture(2, &atlas));
    // The successful lookup itself raised the use count from 0 to 1.
    EXPECT_EQ(1u, atlas.GetLoadedTextures().textures[0].useCount);
    // The number alone does not match: texture 2 was stored together with the atlas pointer.
    EXPECT_EQ(nullptr, atlas.GetTexture(2, nullptr));
    EXPECT_EQ(0.0f, atlas.GetAtlasPercentageUsed());  // counted only by UpdateAtlas
}

// A second CreateNewAtlas starts over: one node per layer and no records.
TEST(TextureAtlas, CreatingAgainForgetsNodesAndRecords)
{
    CVUTextureAtlas atlas;
    ASSERT_TRUE(atlas.CreateNewAtlas(32, 32, 2));
    const VU_UINT8 data[4] = {1, 2, 3, 4};
    // The packer places this at 1,1, so the pixel read after the second creation is one that had
    // been written.
    atlas.SetRegion(1, nullptr, atlas.GetRegion(2, 2), data, 2);
    ASSERT_EQ(1u, atlas.GetLoadedTextures().textures.size());
    ASSERT_TRUE(atlas.CreateNewAtlas(64, 48, 3));
    EXPECT_TRUE(atlas.GetLoadedTextures().textures.empty());
    for (VU_UINT32 layer = 0; layer < 3; ++layer)
    {
        EXPECT_EQ(Nodes({{1, 1, 62}}), NodesOf(atlas, layer));
    }
    EXPECT_EQ(nullptr, atlas.GetNodes(3));
    EXPECT_EQ(0u, atlas.GetBitmap()->GetPixelPacked(1, 1));
    EXPECT_EQ(48, atlas.GetBitmap()->GetHeight());

    // Between one and four layers are accepted; 5 and 0 lie just outside.
    EXPECT_FALSE(atlas.CreateNewAtlas(64, 64, 5));
    EXPECT_FALSE(atlas.CreateNewAtlas(64, 64, 0));
    EXPECT_EQ(3u, atlas.GetLayerCount());  // a refused size changes nothing
}
