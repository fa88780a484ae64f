// The distance-field text node: its layout scale, the shared distance-field
// atlas, its vertices and material, its tight rectangle and a scale from 0.
#include "DrawableTextNodeTest.h"

#include "graphics/VuTextLayoutLine.h"
#include "graphics/VuTextLayoutLineRun.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "animation/VuTimelineTrack.h"
#include "animation/VuVariant.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "graphics/VuSDFTextAtlas.h"
#include "graphics/VuTextLayout.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuNullSoftwareUniformBuffer.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"

namespace
{
// Binds the shared drawable-text fixture to the distance-field node. The cases create nodes with
// Make and then call Update, and only after that do they read the cached layout, mesh or vertex
// buffer, because these are results of the update.
class SDFAtlasTextNode : public DrawableTextOfKind<CVUSDFAtlasTextSceneNode, 16>
{
};

TEST_F(SDFAtlasTextNode, TextIsLaidOutWhereItsSmallestSizeMeetsTheRenderSize)
{
    // The node renders at 16 points, and the layout comes out at 64, so its scale is 64 / 16 = 4.
    // The layout rectangle grows by the same factor.
    CVUSDFAtlasTextSceneNode* node = Make("ab");
    Update();
    const VU_TEXT_RENDER_INFO& single = node->GetCachedTextRenderInfo();
    ASSERT_EQ(1u, single.styles.size());
    EXPECT_FLOAT_EQ(64.0f, single.styles[0].fontSize);
    EXPECT_FLOAT_EQ(4.0f * 167721.0f, single.rect.right);

    // Sizes 16 and 32: still scale 4, and the same glyph comes out twice as
    // large in the 32-point run.
    node->SetText("aa");
    // Changes one character starting at index 1, so the first 'a' stays at 16 points and the
    // second becomes 32. The smaller size sets the scale, 64 / 16 = 4, and the larger run is
    // therefore laid out at 32 * 4 = 128, above the atlas size.
    node->SetFontSize(32, 1, 1);
    Update();
    const VU_TEXT_RENDER_INFO& mixed = node->GetCachedTextRenderInfo();
    ASSERT_EQ(3u, mixed.styles.size());
    EXPECT_FLOAT_EQ(64.0f, mixed.styles[0].fontSize);
    EXPECT_FLOAT_EQ(128.0f, mixed.styles[1].fontSize);
    const std::vector<VU_GLYPH_VERTEX_SDF> quads = Vertices<VU_GLYPH_VERTEX_SDF>(node->GetVertexBuffer());
    // Four vertices per glyph: the first 'a' occupies vertices 0 to 3 and the second 4 to 7.
    ASSERT_EQ(8u, quads.size());
    const float small = quads[1].x - quads[0].x;
    const float large = quads[5].x - quads[4].x;
    EXPECT_NEAR(2.0f, large / small, 1e-4f);
    // Corners 1 and 2 lie on a quad's right edge, so their y difference is the glyph's height.
    // Using a ratio keeps the check independent of the font's metrics.
    EXPECT_NEAR(2.0f, (quads[6].y - quads[5].y) / (quads[2].y - quads[1].y), 1e-4f);
    // In node units, a 16-point 'a' with its padding of 4 texels at a quarter.
    const VU_TEXTURE_DETAILS* entry = nullptr;
    {
        const CVUTextLayoutLineRun* run = node->GetTextLayout()->GetTextLine(0)->GetTextRun(0);
        // The atlas is looked up with size 64, the size it stores glyphs at, and not with the
        // run's render size.
        VU_GLYPH_DETAILS details = {run->GetFontID(), 64, static_cast<VU_INT32>(run->GetGlyphInfo(0).glyphIndex), -1};
        entry = GetTextEngine()->GetSDFTextAtlas()->GetTexture(details.glyphIndex, &details);
    }
    ASSERT_NE(nullptr, entry);
    // Vertices are in layout units, and the mesh transform brings them back to node units. An
    // entry 40 texels wide, padding included, would have to measure 40 / 4 = 10 units across.
    EXPECT_NEAR(entry->width / 4.0f, small * node->GetMesh()->GetTransform()[0][0], 1e-3f);
}

TEST_F(SDFAtlasTextNode, TheFirstNodeMakesTheEngineAtlasAndTheSecondSharesIt)
{
    // Must run before the first Update: it shows that the engine has no such atlas until a node
    // needs one.
    ASSERT_EQ(nullptr, GetTextEngine()->GetSDFTextAtlas());
    CVUSDFAtlasTextSceneNode* first = Make("One", 16, "first");
    Update();
    CVUSDFTextAtlas* atlas = GetTextEngine()->GetSDFTextAtlas();
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(64, atlas->GetSDFFontSize());
    EXPECT_EQ(4, atlas->GetGlyphPadding());
    EXPECT_EQ(1024, atlas->GetWidth());
    EXPECT_EQ(1024, atlas->GetHeight());
    ASSERT_TRUE(atlas->GetGLTexture());
    EXPECT_EQ(1024, atlas->GetGLTexture()->GetWidth());

    CVUSDFAtlasTextSceneNode* second = Make("Two", 24, "second");
    Update();
    // The second node renders at 24 points, yet it gets the same atlas, since glyphs are stored at
    // one size whatever the node's own size is.
    EXPECT_EQ(atlas, GetTextEngine()->GetSDFTextAtlas());
    for (CVUSDFAtlasTextSceneNode* node : {first, second})
    {
        ExpectGlyphMaterial(node->GetMaterial(0).Get(), CVUSystemAssetHelper::GetAssetProgramSDFText().Get(),
                            atlas->GetGLTexture().Get(), "VuSuperSampleCutoff", 0.001953125f);
    }
}

TEST_F(SDFAtlasTextNode, VerticesCarryDepthPageAndTheRegionsFourCorners)
{
    CVUSDFAtlasTextSceneNode* node = Make("Hi", 16, "sdf");
    // Starts at character 0 with the largest possible count, so both glyphs take the colour. Its
    // alpha of 0.5 makes premultiplication visible in the vertices below.
    node->SetFontColor(CVUColor(0.0f, 1.0f, 0.5f, 0.5f), 0, 0xFFFFFFFFu);
    Update();
    ASSERT_TRUE(node->GetVertexBuffer());
    EXPECT_STREQ("SDFTextVertices[sdf]", node->GetVertexBuffer()->GetName().GetData());
    EXPECT_EQ(node->GetVertexBuffer().Get(),
              m_engine->GetFramework()->GetAssetManager()->GetAsset("SDFTextVertices[sdf]").Get());
    const CVUSharedPtr<CVUMesh>& mesh = node->GetMesh();
    ASSERT_TRUE(mesh);
    // Each row is location, component count, stride and byte offset. Position, depth and page take
    // 4 floats (16 bytes), the texture coordinates 2 (up to byte 24) and the colour 4, which gives
    // the 40-byte stride.
    const VU_UINT32 expected[3][4] = {{0, 4, 40, 0}, {1, 2, 40, 16}, {3, 4, 40, 24}};
    ASSERT_EQ(3u, mesh->GetNumBindings());
    for (VU_UINT32 i = 0; i < 3; ++i)
    {
        const CVUMesh::VU_ATTRIBUTE_BINDING& binding = mesh->GetBinding(i);
        EXPECT_EQ(expected[i][0], binding.attributeLocation);
        EXPECT_EQ(static_cast<VU_INT32>(expected[i][1]), binding.componentCount);
        EXPECT_EQ(static_cast<VU_INT32>(expected[i][2]), binding.stride);
        EXPECT_EQ(expected[i][3], binding.offset);
    }
    // Two glyphs at two triangles each need 2 * 6 = 12 indices. They come from the shared index
    // buffer, so the vertices must keep its four-per-quad layout.
    EXPECT_EQ(12u, mesh->GetIndexCount());
    EXPECT_EQ(CVUSystemAssetHelper::GetAssetTextAtlasIBO().Get(), mesh->GetIndexBuffer().Get());

    const std::vector<VU_GLYPH_VERTEX_SDF> vertices = Vertices<VU_GLYPH_VERTEX_SDF>(node->GetVertexBuffer());
    ASSERT_EQ(8u, vertices.size());
    const CVUTextLayoutLineRun* run = node->GetTextLayout()->GetTextLine(0)->GetTextRun(0);
    for (VU_UINT32 q = 0; q < 2; ++q)
    {
        VU_GLYPH_DETAILS details = {run->GetFontID(), 64, static_cast<VU_INT32>(run->GetGlyphInfo(q).glyphIndex), -1};
        const VU_TEXTURE_DETAILS* entry = GetTextEngine()->GetSDFTextAtlas()->GetTexture(details.glyphIndex, &details);
        ASSERT_NE(nullptr, entry);
        const VU_GLYPH_VERTEX_SDF* quad = &vertices[q * 4];
        // Corners run top left, top right, bottom right, bottom left. The u and v arrays must
        // follow that same order to pair up by index.
        const float u[4] = {entry->left, entry->right, entry->right, entry->left};
        const float v[4] = {entry->top, entry->top, entry->bottom, entry->bottom};
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(0.001f, quad[c].z);
            EXPECT_EQ(static_cast<float>(entry->layer), quad[c].page);
            EXPECT_EQ(u[c], quad[c].u);
            EXPECT_EQ(v[c], quad[c].v);
            // Colour is stored multiplied by alpha: green 1.0 * 0.5 = 0.5 and blue 0.5 * 0.5 =
            // 0.25, while alpha itself stays 0.5.
            EXPECT_FLOAT_EQ(0.0f, quad[c].r);
            EXPECT_FLOAT_EQ(0.5f, quad[c].g);
            EXPECT_FLOAT_EQ(0.25f, quad[c].b);
            EXPECT_FLOAT_EQ(0.5f, quad[c].a);
        }
        EXPECT_EQ(quad[0].x, quad[3].x);
        EXPECT_EQ(quad[1].x, quad[2].x);
        EXPECT_EQ(quad[0].y, quad[1].y);
        EXPECT_EQ(quad[2].y, quad[3].y);
    }
}

TEST_F(SDFAtlasTextNode, TheTightRectangleIsTheGlyphAtlasNodesAndTheNextBuildScalesAgain)
{
    CVUSDFAtlasTextSceneNode* sdf = Make("Tight", 20);
    CVUAtlasTextSceneNode* atlas = Add(new CVUAtlasTextSceneNode(), "Tight", 20, "atlas");
    Update();
    ASSERT_TRUE(sdf->GetMesh());
    EXPECT_FLOAT_EQ(64.0f, sdf->GetCachedTextRenderInfo().styles[0].fontSize);

    const VU_FLOAT_RECT expected = atlas->CalculateTightTextRect();
    const VU_FLOAT_RECT rect = sdf->CalculateTightTextRect();
    // Two empty rectangles would also compare equal, so the reference must first have a real
    // width.
    EXPECT_GT(expected.right - expected.left, 10.0f);
    EXPECT_FLOAT_EQ(expected.left, rect.left);
    EXPECT_FLOAT_EQ(expected.top, rect.top);
    EXPECT_FLOAT_EQ(expected.right, rect.right);
    EXPECT_FLOAT_EQ(expected.bottom, rect.bottom);
    // Calculating the tight rectangle leaves the cached layout at the render size, 20, in place of
    // the scaled 64. Code that needs the scaled layout afterwards has to build the mesh again, as
    // the next step does.
    EXPECT_FLOAT_EQ(20.0f, sdf->GetCachedTextRenderInfo().styles[0].fontSize);

    sdf->GenerateTextMesh();
    EXPECT_FLOAT_EQ(64.0f, sdf->GetCachedTextRenderInfo().styles[0].fontSize);
    EXPECT_FLOAT_EQ(expected.left, sdf->CalculateTightTextRect().left);
}

// A parent whose scale a timeline animates from 0 to 1: nothing reaches the
// glyph renderer at size 0, and the text appears once the scale is above 0.
TEST_F(SDFAtlasTextNode, AParentScaledFromZeroByATimelineShowsTheTextOnceTheScaleIsBack)
{
    CVUSceneNode* parent = ScaledParent(0.0f);
    parent->SetName("parent");
    CVUSDFAtlasTextSceneNode* node = Make("Grow", 16, "label", parent);
    // Capturing starts before the first update, so errors logged while the scale is 0 count as
    // well.
    CVUTestLogCapture log;
    Update();
    EXPECT_FALSE(node->GetMesh());
    EXPECT_EQ(glm::vec3(0.0f), node->GetSize());
    // The text is no longer dirty although no mesh was made. The later rebuild must therefore come
    // from the change of scale, not from a pending text change.
    EXPECT_FALSE(node->IsTextDirty());

    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    CVUTimelineTrack* track = store->AddTrack(0, CVUTimelineTrack::ATTRIBUTE_SCALE, CVUString("parent"));
    ASSERT_NE(nullptr, track);
    const VU_UINT64 times[2] = {0, 1000};
    const float scales[2] = {0.0f, 1.0f};
    for (int k = 0; k < 2; ++k)
    {
        CVUTimelineKeyTime::KEYTIME_SETUP setup;
        setup.value = CVUVariant(scales[k], scales[k], 1.0f);
        // A key's duration is the gap from the key before it: 0 for the first and 1000 - 0 = 1000
        // for the second.
        setup.duration = k == 0 ? 0 : times[k] - times[k - 1];
        track->AddKeytime(&setup);
    }
    store->Finalize();
    CVUTimeline timeline(store);
    timeline.SetTrackTargetNode(0, parent);
    timeline.StartForward();
    CVUTime* clock = m_engine->GetFramework()->GetTime();
    bool shown = false;
    for (VU_UINT64 ms = 0; ms <= 1000; ms += 100)
    {
        // The clock moves before the update, so the timeline's scale and the node's mesh are
        // compared for the same moment.
        clock->UpdateTime(ms);
        Update();
        SCOPED_TRACE(testing::Message() << ms << " ms, scale " << parent->GetScale().x);
        // Checks both directions: no mesh while the scale is 0, and a mesh as soon as it is above
        // 0.
        EXPECT_EQ(parent->GetScale().x > 0.0f, !node->GetMesh().IsNull());
        shown = shown || node->GetMesh();
    }
    // If the timeline never moved the scale off 0, the comparison in the loop would still hold at
    // each step; this makes sure the text did appear.
    EXPECT_TRUE(shown);
    EXPECT_FLOAT_EQ(1.0f, parent->GetScale().x);
    ASSERT_TRUE(node->GetMesh());
    EXPECT_GT(node->GetSize().x, 10.0f);
    EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty());
}
}  // namespace
