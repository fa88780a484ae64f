// The glyph-atlas text node: its buffers, vertex layout, material, missing
// glyphs, the quad limit and the one-texel-per-pixel quad size.
#include "DrawableTextNodeTest.h"

#include <string>

#include "graphics/VuTextLayoutLine.h"
#include "graphics/VuTextLayoutLineRun.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "graphics/VuTextAtlas.h"
#include "graphics/VuTextLayout.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuNullSoftwareUniformBuffer.h"
#include "support/VuTestLogCapture.h"

namespace
{
class AtlasTextNode : public DrawableTextOfKind<CVUAtlasTextSceneNode, 20>
{
protected:
    // Looks a name up in the framework's asset manager; the result tests as false when nothing is
    // registered under it, which is how the tests see that a buffer is gone.
    CVUSharedPtr<CVUAsset> Registered(const char* name)
    {
        return m_engine->GetFramework()->GetAssetManager()->GetAsset(name);
    }
};

// Equal text in the same style may share a layout, but vertices belong to one node, so the buffers
// have to differ. The node's name at the first build becomes part of the buffer's registered name.
TEST_F(AtlasTextNode, EachNodeHasItsOwnNamedBufferWhileEqualTextsShareOneLayout)
{
    CVUAtlasTextSceneNode* first = Make("Same", 20, "first");
    CVUAtlasTextSceneNode* second = Make("Same", 20, "second");
    Update();
    ASSERT_TRUE(first->GetVertexBuffer());
    ASSERT_TRUE(second->GetVertexBuffer());
    EXPECT_NE(first->GetVertexBuffer().Get(), second->GetVertexBuffer().Get());
    EXPECT_STREQ("AtlasTextVertices[first]", first->GetVertexBuffer()->GetName().GetData());
    EXPECT_STREQ("AtlasTextVertices[second]", second->GetVertexBuffer()->GetName().GetData());
    EXPECT_EQ(first->GetVertexBuffer().Get(), Registered("AtlasTextVertices[first]").Get());
    EXPECT_EQ(first->GetTextLayout().Get(), second->GetTextLayout().Get());

    // A later name does not rename the buffer; destruction unregisters it.
    first->SetName("renamed");
    // New text forces a rebuild, the moment at which a changed node name could have reached the
    // buffer.
    first->SetText("Other");
    Update();
    EXPECT_STREQ("AtlasTextVertices[first]", first->GetVertexBuffer()->GetName().GetData());
    m_pRoot->RemoveChild(first);
    delete first;
    EXPECT_FALSE(Registered("AtlasTextVertices[first]"));
    EXPECT_TRUE(Registered("AtlasTextVertices[second]"));
}

TEST_F(AtlasTextNode, QuadsUseTheFiveBindingsTheSharedIndexBufferAndOneMaterial)
{
    CVUAtlasTextSceneNode* node = Make("Hi");
    // Index 0 with the largest count covers the whole text. Premultiplied by the alpha 0.5, the
    // colour (1, 0.5, 0) becomes (0.5, 0.25, 0), the values expected in the vertices below.
    node->SetFontColor(CVUColor(1.0f, 0.5f, 0.0f, 0.5f), 0, 0xFFFFFFFFu);
    Update();
    const CVUSharedPtr<CVUMesh>& mesh = node->GetMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLES, mesh->GetPrimitive());
    EXPECT_FALSE(mesh->GetDepthTesting());
    EXPECT_FALSE(mesh->GetCulling());
    EXPECT_EQ(CVUSystemAssetHelper::GetAssetTextAtlasIBO().Get(), mesh->GetIndexBuffer().Get());
    // Two glyphs with two triangles each: 2 * 6 indices.
    EXPECT_EQ(12u, mesh->GetIndexCount());
    // Each row is location, component count, stride and offset. The components add up to 2 + 2 + 2
    // + 4 + 1 = 11 floats, which is the 44-byte stride. Locations 1 and 2 lie in memory in the
    // opposite order, at offsets 16 and 8, so the offsets cannot be derived from the location
    // order.
    const VU_UINT32 expected[5][4] = {{0, 2, 44, 0}, {1, 2, 44, 16}, {2, 2, 44, 8}, {3, 4, 44, 24}, {4, 1, 44, 40}};
    ASSERT_EQ(5u, mesh->GetNumBindings());
    for (VU_UINT32 i = 0; i < 5; ++i)
    {
        const CVUMesh::VU_ATTRIBUTE_BINDING& binding = mesh->GetBinding(i);
        EXPECT_EQ(0u, binding.bufferIndex);
        EXPECT_EQ(expected[i][0], binding.attributeLocation);
        EXPECT_EQ(static_cast<VU_INT32>(expected[i][1]), binding.componentCount);
        EXPECT_EQ(static_cast<VU_INT32>(expected[i][2]), binding.stride);
        EXPECT_EQ(expected[i][3], binding.offset);
    }

    const std::vector<VU_GLYPH_VERTEX> vertices = Vertices<VU_GLYPH_VERTEX>(node->GetVertexBuffer());
    ASSERT_EQ(8u, vertices.size());
    CVUTextAtlas* atlas = GetTextEngine()->GetTextAtlas();
    const CVUTextLayoutLineRun* run = node->GetTextLayout()->GetTextLine(0)->GetTextRun(0);
    for (VU_UINT32 q = 0; q < 2; ++q)
    {
        // The atlas is asked with the font, size and glyph index of the layout's own run, so the
        // entry found is the region the node's quad should refer to.
        VU_GLYPH_DETAILS details = {run->GetFontID(), 20, static_cast<VU_INT32>(run->GetGlyphInfo(q).glyphIndex), -1};
        const VU_TEXTURE_DETAILS* entry = atlas->GetTexture(details.glyphIndex, &details);
        ASSERT_NE(nullptr, entry);
        const VU_GLYPH_VERTEX* quad = &vertices[q * 4];
        // Corners in order around the quad, every one carrying the first corner,
        // the region's origin, the premultiplied colour and the page.
        EXPECT_EQ(quad[0].x, quad[3].x);
        EXPECT_EQ(quad[1].x, quad[2].x);
        EXPECT_EQ(quad[0].y, quad[1].y);
        EXPECT_EQ(quad[2].y, quad[3].y);
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(quad[0].x, quad[c].glyphX);
            EXPECT_EQ(quad[0].y, quad[c].glyphY);
            EXPECT_EQ(entry->left, quad[c].u);
            EXPECT_EQ(entry->top, quad[c].v);
            EXPECT_FLOAT_EQ(0.5f, quad[c].r);
            EXPECT_NEAR(0.25f, quad[c].g, 0.01f);
            EXPECT_FLOAT_EQ(0.0f, quad[c].b);
            EXPECT_FLOAT_EQ(0.5f, quad[c].a);
            EXPECT_EQ(static_cast<float>(entry->layer), quad[c].page);
        }
        // One texel wider and taller than the region, in node units.
        const glm::mat4& transform = node->GetMesh()->GetTransform();
        // Vertex positions are scaled by the mesh transform, so a difference between corners
        // becomes a length in node units only after multiplying by the matrix diagonal.
        EXPECT_NEAR(entry->width + 1.0f, (quad[1].x - quad[0].x) * transform[0][0], 1e-3f);
        EXPECT_NEAR(entry->height + 1.0f, (quad[2].y - quad[1].y) * transform[1][1], 1e-3f);
    }

    const CVUSharedPtr<CVUMaterial> material = node->GetMaterial(0);
    ExpectGlyphMaterial(material.Get(), CVUSystemAssetHelper::GetAssetProgramText().Get(),
                        atlas->GetGLTexture().Get(), "VuTextAtlasSize", 1024.0f);

    // A rebuild refills the same mesh and keeps the material.
    node->SetText("Hi there");
    Update();
    EXPECT_EQ(material.Get(), node->GetMaterial(0).Get());
    EXPECT_EQ(mesh.Get(), node->GetMesh().Get());
    // Eight characters at six indices each; the blank gets a quad as well.
    EXPECT_EQ(48u, node->GetMesh()->GetIndexCount());
}

TEST_F(AtlasTextNode, AGlyphTheAtlasCannotHoldIsLoggedAndSkipped)
{
    // The middle glyph is far larger than the 1024 x 1024 atlas.
    CVUAtlasTextSceneNode* node = Make("aWa");
    // Start 1, count 1: the size changes for the middle character alone, and the two small glyphs
    // around it still fit.
    node->SetFontSize(1500, 1, 1);
    CVUTestLogCapture log;
    Update();
    EXPECT_EQ(1, log.Count("Text node glyph not found."));
    ASSERT_TRUE(node->GetMesh());
    // Two quads remain and they are packed together: the skipped glyph leaves no hole in the index
    // count or in the vertex buffer.
    EXPECT_EQ(12u, node->GetMesh()->GetIndexCount());
    EXPECT_EQ(8u, Vertices<VU_GLYPH_VERTEX>(node->GetVertexBuffer()).size());

    // Nothing placeable at all: no mesh, logged once.
    log.Clear();
    node->SetText("W");
    node->SetFontSize(1500, 0, 0xFFFFFFFFu);
    Update();
    EXPECT_EQ(1, log.Count("Text node no text..."));
    EXPECT_FALSE(node->GetMesh());
    EXPECT_EQ(glm::vec3(0.0f), node->GetSize());
}

// Indices are 16 bits wide, so a mesh can address vertices 0 to 65535. With four vertices per
// quad, 16383 quads use 65532 of them. Longer text is cut at that count with a warning, and the
// rest of the text is still drawn.
TEST_F(AtlasTextNode, SixteenThousandThreeHundredEightyThreeGlyphsAreTheMostOneMeshDraws)
{
    struct Case
    {
        size_t glyphs;
        int warnings;
    };
    // The last length that fits, the first that does not, and one far beyond it. The third case
    // loses 3617 glyphs and still expects one warning, so the warning is per build and not per
    // glyph.
    for (const Case& c : {Case{16383, 0}, Case{16384, 1}, Case{20000, 1}})
    {
        SCOPED_TRACE(c.glyphs);
        CVUAtlasTextSceneNode* node = Make(std::string(c.glyphs, 'i').c_str(), 4);
        CVUTestLogCapture log;
        Update();
        ASSERT_TRUE(node->GetMesh());
        // The layout keeps the full glyph count; the cut happens when the mesh is built.
        ASSERT_EQ(c.glyphs, static_cast<size_t>(node->GetTextLayout()->GetTextLine(0)->GetTextRun(0)->GetGlyphCount()));
        // 16383 * 4 = 65532 vertices of 44 bytes each.
        EXPECT_EQ(65532u * 44u, node->GetVertexBuffer()->GetSizeInBytes());
        EXPECT_EQ(16383u * 6u, node->GetMesh()->GetIndexCount());
        EXPECT_EQ(c.warnings, static_cast<int>(log.Texts(VU_LOG_SEVERITY_WARNING).size()));
        EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty());
        // The index buffer reaches the last quad and no index passes 65535.
        const CVUSharedPtr<CVUAssetBufferObjectData>& indices = node->GetMesh()->GetIndexBuffer();
        ASSERT_GE(indices->GetSizeInBytes(), 16383u * 6u * 2u);
        const VU_UINT16* index = reinterpret_cast<const VU_UINT16*>(indices->GetData().data());
        EXPECT_EQ(65535u, index[16383 * 6 + 1]);
        // Taken out and deleted so that the next round's update and log counts concern its own
        // node alone.
        m_pRoot->RemoveChild(node);
        delete node;
    }
}

// The text is laid out at the surface's resolution, font size 20 * 2 = 40, while the node goes on
// measuring in its own units. A region 30 texels wide would thus span (30 + 1) / 2 = 15.5 node
// units, which is 31 surface pixels.
TEST_F(AtlasTextNode, AtSurfaceScaleTwoAQuadSpansHalfItsRegionPlusOneTexel)
{
    CVUAtlasTextSceneNode* node = Make("H", 20, "label", ScaledParent(2.0f));
    Update();
    ASSERT_TRUE(node->GetMesh());
    const CVUTextLayoutLineRun* run = node->GetTextLayout()->GetTextLine(0)->GetTextRun(0);
    EXPECT_EQ(40.0f, run->GetFontSize());
    // The atlas entry has to be looked up with the scaled size 40, the size the run was laid out
    // with, and not with the node's 20.
    VU_GLYPH_DETAILS details = {run->GetFontID(), 40, static_cast<VU_INT32>(run->GetGlyphInfo(0).glyphIndex), -1};
    const VU_TEXTURE_DETAILS* entry = GetTextEngine()->GetTextAtlas()->GetTexture(details.glyphIndex, &details);
    ASSERT_NE(nullptr, entry);
    const std::vector<VU_GLYPH_VERTEX> quad = Vertices<VU_GLYPH_VERTEX>(node->GetVertexBuffer());
    ASSERT_EQ(4u, quad.size());
    const glm::mat4& transform = node->GetMesh()->GetTransform();
    EXPECT_NEAR((entry->width + 1.0f) / 2.0f, (quad[1].x - quad[0].x) * transform[0][0], 1e-3f);
    EXPECT_NEAR((entry->height + 1.0f) / 2.0f, (quad[2].y - quad[1].y) * transform[1][1], 1e-3f);
    // The node keeps its size in node units.
    EXPECT_NEAR(node->GetSize().x, transform[0][0], 1e-5f);
    EXPECT_LT(node->GetSize().x, 20.0f);
}
}  // namespace
