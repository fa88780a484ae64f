// The bitmap text node: the picture's size and margin, the quad's placement,
// its texture and filtering, and text without glyphs.
#include "DrawableTextNodeTest.h"

#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuTextLayout.h"
#include "renderer/VuMaterial.h"
#include "utility/VuAABB.h"
#include "utility/VuMath.h"

namespace
{
class BitmapTextNode : public DrawableTextOfKind<CVUBitmapTextSceneNode, 20>
{
protected:
    // Puts both dimensions into one float vector, so a single comparison checks them and a failure
    // prints the pair.
    static glm::vec2 Size(const CVUBitmap* bitmap)
    {
        return glm::vec2(static_cast<float>(bitmap->GetWidth()), static_cast<float>(bitmap->GetHeight()));
    }
};

TEST_F(BitmapTextNode, ThePictureIsTheRoundedTightRectangleWithATwoPixelMargin)
{
    CVUBitmapTextSceneNode* node = Make("Hi");
    const VU_TEXT_RENDER_INFO info = node->CreateTextRenderInfo();
    const CVUSharedPtr<const CVUTextLayout> layout = node->GetTextLayout(info);
    ASSERT_TRUE(layout);

    // Left, top, right and bottom. The picture should be 104 - 3 + 4 = 105 wide and 22 - 2 + 4 =
    // 24 high: two pixels are added on every side.
    const VU_FLOAT_RECT rect = {3.0f, 2.0f, 104.0f, 22.0f};
    // GenerateTextBuffer returns a raw pointer that the caller has to delete, hence the
    // unique_ptr.
    std::unique_ptr<CVUBitmap> picture(node->GenerateTextBuffer(layout.Get(), info, rect));
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(glm::vec2(105.0f, 24.0f), Size(picture.get()));
    EXPECT_EQ(3.4f < 3.5f ? 3 : 4, VU_ROUND(3.4f));
    // Without a layout the result is a 1 x 1 picture and not null.
    std::unique_ptr<CVUBitmap> none(node->GenerateTextBuffer(nullptr, info, rect));
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(glm::vec2(1.0f), Size(none.get()));

    // A real text: the node's texture holds the rounded tight rectangle plus
    // four, and the glyphs start two pixels in from the top-left corner.
    Update();
    VU_FLOAT_RECT tight;
    glm::vec2 lineBox;
    float baseline = 0.0f;
    VU_FLOAT_RECT_REL glyphBox;
    node->CalculateTextLayoutInfo(layout.Get(), info, &tight, &lineBox, &baseline, &glyphBox);
    ASSERT_TRUE(node->GetTexture());
    const CVUSharedPtr<CVUBitmap> pixels = node->GetTexture()->GetBitmap();
    ASSERT_TRUE(pixels);
    // The edges are rounded one by one before subtracting, and the order matters: edges at 0.4 and
    // 10.6 give 11 - 0 = 11, while rounding their distance 10.2 would give 10.
    const int width = VU_ROUND(tight.right) - VU_ROUND(tight.left) + 4;
    const int height = VU_ROUND(tight.bottom) - VU_ROUND(tight.top) + 4;
    EXPECT_EQ(glm::vec2(static_cast<float>(width), static_cast<float>(height)), Size(pixels.Get()));
    int firstInkRow = -1;
    // Starts one past the last column, so any inked pixel lowers it.
    int firstInkColumn = width;
    const unsigned int* p = reinterpret_cast<const unsigned int*>(pixels->GetPixels());
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // The top byte of each 32-bit pixel is its alpha; a pixel counts as ink as soon as
            // that is not zero.
            if ((p[y * width + x] >> 24) != 0)
            {
                // Rows are scanned from the top, so the first hit settles the row. The leftmost
                // column may turn up in any row and needs the minimum over all of them.
                firstInkRow = firstInkRow < 0 ? y : firstInkRow;
                firstInkColumn = std::min(firstInkColumn, x);
            }
        }
    }
    EXPECT_EQ(2, firstInkRow);
    EXPECT_EQ(2, firstInkColumn);
    // The outermost rows belong to the margin and must be fully transparent from end to end.
    for (int x = 0; x < width; ++x)
    {
        EXPECT_EQ(0u, p[x] >> 24);
        EXPECT_EQ(0u, p[(height - 1) * width + x] >> 24);
    }
}

TEST_F(BitmapTextNode, LeftJustifiedTextAtSurfaceScaleTwoCoversThePicturePixelForPixel)
{
    CVUBitmapTextSceneNode* node = Make("x", 20, "label", ScaledParent(2.0f));
    const VU_FLOAT_RECT_REL glyphBox(0.0f, 0.0f, 50.0f, 15.0f);
    const VU_FLOAT_RECT rect = {0.0f, 0.0f, 100.0f, 20.0f};
    // The mesh is built directly from round numbers instead of measured text. The glyph box is in
    // node units; the tight rectangle and the 100 x 30 line box are in surface pixels, twice as
    // many per unit.
    node->CreateTextMesh(glyphBox, rect, glm::vec2(100.0f, 30.0f), 0.0f);
    const CVUSharedPtr<CVUMesh>& mesh = node->GetMesh();
    ASSERT_TRUE(mesh);
    const glm::mat4& transform = mesh->GetTransform();
    // The line box brought back to node units: 100 / 2 = 50 and 30 / 2 = 15.
    EXPECT_FLOAT_EQ(50.0f, transform[0][0]);
    EXPECT_FLOAT_EQ(15.0f, transform[1][1]);
    EXPECT_FLOAT_EQ(1.0f, transform[2][2]);
    EXPECT_FLOAT_EQ(0.0f, transform[3][0]);
    EXPECT_FLOAT_EQ(0.0f, transform[3][1]);

    // The quad's corners, in node units, and the texture coordinate at each.
    const std::vector<VU_UINT8>& bytes = mesh->GetVertexBuffer(0)->GetData();
    // Four vertices of five floats: the position starts at float 0 and the texture coordinate at
    // float 3.
    ASSERT_EQ(4u * 20u, bytes.size());
    const float* vertex = reinterpret_cast<const float*>(bytes.data());
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 4; ++i, vertex += 5)
    {
        const glm::vec4 at = transform * glm::vec4(vertex[0], vertex[1], 0.0f, 1.0f);
        minX = std::min(minX, at.x);
        maxX = std::max(maxX, at.x);
        minY = std::min(minY, at.y);
        maxY = std::max(maxY, at.y);
        // (0, 0) at c0 = (-0.02, -0.0667), (1, 1) at c1 = (1.02, 0.7333).
        EXPECT_NEAR(vertex[3] == 0.0f ? -0.02f : 1.02f, vertex[0], 1e-5f);
        EXPECT_NEAR(vertex[4] == 0.0f ? -2.0f / 30.0f : 22.0f / 30.0f, vertex[1], 1e-5f);
    }
    // In node units the quad measures 52 x 12. At surface scale 2 that is 104 x 24 pixels, exactly
    // the picture's size of 100 + 4 by 20 + 4, so one texel falls on one pixel.
    EXPECT_NEAR(-1.0f, minX, 1e-4f);
    EXPECT_NEAR(51.0f, maxX, 1e-4f);
    EXPECT_NEAR(-1.0f, minY, 1e-4f);
    EXPECT_NEAR(11.0f, maxY, 1e-4f);
    // The node's size is the line box without the margin, although the quad reaches beyond it.
    EXPECT_EQ(glm::vec3(50.0f, 15.0f, 1.0f), node->GetSize());

    // The node's texture, registered without a path, behind the RGB program.
    const CVUSharedPtr<CVUMaterial> material = node->GetMaterial(0);
    ASSERT_TRUE(material);
    EXPECT_EQ(CVUSystemAssetHelper::GetAssetProgramRGB().Get(), material->GetShaderProgram().Get());
    ASSERT_TRUE(node->GetTexture());
    EXPECT_EQ(node->GetTexture().Get(), material->GetTexture(0).Get());
    EXPECT_TRUE(node->GetTexture()->GetPath().IsEmpty());
    EXPECT_NE(static_cast<VU_UID>(CVUAsset::INVALID_ID), node->GetTexture()->GetID());
}

// Both node kinds lay out the same text, and the ink has to start at the same x whichever way it
// is justified, so that one kind can stand in for the other without the text shifting.
TEST_F(BitmapTextNode, RightAndCentreJustifiedPointTextSitsWhereTheGlyphAtlasNodeDrawsIt)
{
    for (CVUTextSceneNode::X_JUSTIFY justify : {CVUTextSceneNode::X_JUSTIFY_LEFT, CVUTextSceneNode::X_JUSTIFY_RIGHT,
                                                CVUTextSceneNode::X_JUSTIFY_CENTER})
    {
        SCOPED_TRACE(justify);
        CVUBitmapTextSceneNode* bitmap = Make("Wide");
        CVUAtlasTextSceneNode* atlas = Add(new CVUAtlasTextSceneNode(), "Wide", 20, "atlas");
        bitmap->SetXJustify(justify);
        atlas->SetXJustify(justify);
        Update();
        ASSERT_TRUE(bitmap->GetMesh());
        ASSERT_TRUE(atlas->GetMesh());
        // The picture's inked area starts 2 pixels after the quad's corner; the
        // glyph-atlas node's first quad starts at the first glyph.
        const float* vertex = reinterpret_cast<const float*>(bitmap->GetMesh()->GetVertexBuffer(0)->GetData().data());
        const glm::mat4& b = bitmap->GetMesh()->GetTransform();
        // The vertex order is not assumed: the left edge is the smallest x of the four corners,
        // each scaled and moved by the mesh transform.
        float left = 1e9f;
        for (int i = 0; i < 4; ++i)
            left = std::min(left, b[3][0] + vertex[i * 5] * b[0][0]);
        const std::vector<VU_GLYPH_VERTEX> quads = Vertices<VU_GLYPH_VERTEX>(atlas->GetVertexBuffer());
        const glm::mat4& a = atlas->GetMesh()->GetTransform();
        const float glyphLeft = a[3][0] + quads[0].x * a[0][0];
        // Rounding the picture's edge to a whole pixel can shift it by up to half a pixel, which
        // the tolerance allows for.
        EXPECT_NEAR(glyphLeft, left + 2.0f, 0.51f);
        EXPECT_EQ(atlas->GetSize(), bitmap->GetSize());
        delete bitmap;
        delete atlas;
    }
}

TEST_F(BitmapTextNode, FilteringSetBeforeTheTextReachesTheNewTextureAndLaterChangesAtOnce)
{
    CVUBitmapTextSceneNode* node = Make("Hi");
    node->SetTextureFilteringMode(CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR,
                                  CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR);
    // The texture does not exist before the first update, so the node has to remember the filter
    // modes until then.
    EXPECT_FALSE(node->GetTexture());
    Update();
    ASSERT_TRUE(node->GetTexture());
    EXPECT_EQ(CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR, node->GetTexture()->GetConfiguration().minFilter);
    EXPECT_EQ(CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR, node->GetTexture()->GetConfiguration().magFilter);

    node->SetTextureFilteringMode(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST,
                                  CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR);
    // No update runs in between: with a texture present, the new modes are written to it directly.
    EXPECT_EQ(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST, node->GetTexture()->GetConfiguration().minFilter);
    EXPECT_EQ(CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR, node->GetTexture()->GetConfiguration().magFilter);

    // A new node filters nearest by default; destruction unregisters the texture.
    CVUBitmapTextSceneNode* plain = Make("Hi");
    Update();
    ASSERT_TRUE(plain->GetTexture());
    EXPECT_EQ(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST, plain->GetTexture()->GetConfiguration().minFilter);
    // The texture is registered without a path, so its ID is what identifies it among the
    // manager's assets.
    const VU_UID id = plain->GetTexture()->GetID();
    CVUAssetManager* manager = m_engine->GetFramework()->GetAssetManager();
    bool registered = false;
    for (const CVUSharedPtr<CVUAsset>& asset : manager->GetAssets())
        registered = registered || asset->GetID() == id;
    EXPECT_TRUE(registered);
    // This reference keeps the texture alive past its node. Its address therefore cannot be reused
    // by another asset, and the pointer comparison below stays meaningful.
    CVUSharedPtr<CVUAssetTexture> texture = plain->GetTexture();
    delete plain;
    for (const CVUSharedPtr<CVUAsset>& asset : manager->GetAssets())
        EXPECT_NE(texture.Get(), asset.Get());
}

// Blanks have no ink, so the tight rectangle is empty and the margin alone gives 0 + 4 by 0 + 4
// pixels. The node is drawn with real text first, to show that an existing mesh is dropped.
TEST_F(BitmapTextNode, BlanksAloneDrawNothingAndLeaveAFourByFourPicture)
{
    CVUBitmapTextSceneNode* node = Make("Hi");
    Update();
    ASSERT_TRUE(node->GetMesh());
    ASSERT_TRUE(node->GetTexture());

    node->SetText("   ");
    Update();
    EXPECT_FALSE(node->GetMesh());
    EXPECT_EQ(glm::vec3(0.0f), node->GetSize());
    // Having nothing to draw still counts as a finished build, so the text is not left marked for
    // another one.
    EXPECT_FALSE(node->IsTextDirty());
    EXPECT_EQ(4, node->GetTexture()->GetWidth());
    EXPECT_EQ(4, node->GetTexture()->GetHeight());

    node->SetText("Hi");
    Update();
    EXPECT_TRUE(node->GetMesh());
    EXPECT_GT(node->GetTexture()->GetWidth(), 4);
}
}  // namespace
