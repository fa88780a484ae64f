// The mesh factory's quads and nine-patch grids.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

#include "asset/VuAssetManager.h"
#include "asset/VuSystemAssetHelper.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmapNPatch.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "support/VuTestBufferData.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Zero colour with a full top byte. The other pixels of a test bitmap are 0 and so do not count as
// markers.
const unsigned int MARKER = 0xFF000000u;

// A processed nine-patch of the size, with stretch markers at the given
// pixels of the top row and the left column.
CVUSharedPtr<CVUBitmapNPatch> NinePatch(int width, int height, const std::vector<int>& top,
                                        const std::vector<int>& left)
{
    // The size includes the one-pixel marker border, so a bitmap 10 wide has 8 pixels inside. All
    // pixels are zeroed before the markers are set, and Process runs last because it works out the
    // patches from them.
    CVUSharedPtr<CVUBitmapNPatch> npatch(CVUBitmapNPatch::New(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            npatch->SetPixelPacked(x, y, 0u);
    for (int x : top)
        npatch->SetPixelPacked(x, 0, MARKER);
    for (int y : left)
        npatch->SetPixelPacked(0, y, MARKER);
    EXPECT_TRUE(npatch->Process());
    return npatch;
}

class MeshFactory : public ::testing::Test
{
protected:
    // Members are initialised in the order they are declared, so m_engine has to stay above
    // m_pFactory. The factory is borrowed from the render system and must not be deleted here.
    MeshFactory() : m_engine(), m_pFactory(m_engine.GetRenderSystem()->GetMeshFactory()) {}

    CVUTestEngine m_engine;
    CVUMeshFactory* m_pFactory;
};

// Each vertex is five floats, three for position and two for texture coordinates: a stride of 20
// bytes with the second part at byte 12. A failed ASSERT leaves only this helper, not the calling
// test.
void ExpectQuadBindings(const CVUMesh& mesh)
{
    ASSERT_EQ(2u, mesh.GetNumBindings());
    const CVUMesh::VU_ATTRIBUTE_BINDING& position = mesh.GetBinding(0);
    const CVUMesh::VU_ATTRIBUTE_BINDING& texCoord = mesh.GetBinding(1);
    EXPECT_EQ(0u, position.bufferIndex);
    EXPECT_EQ(0u, position.attributeLocation);
    EXPECT_EQ(3, position.componentCount);
    EXPECT_EQ(20, position.stride);
    EXPECT_EQ(0u, position.offset);
    EXPECT_EQ(0u, texCoord.bufferIndex);
    EXPECT_EQ(1u, texCoord.attributeLocation);
    EXPECT_EQ(2, texCoord.componentCount);
    EXPECT_EQ(20, texCoord.stride);
    EXPECT_EQ(12u, texCoord.offset);
}
}  // namespace

TEST_F(MeshFactory, QuadsOverTheSharedBuffersAndOverRectangles)
{
    // The rectangle flag picks the CreateQuadMesh overload; a and b are its texture corners and
    // are ignored otherwise.
    struct Case
    {
        float width, height;
        bool rectangle;
        glm::vec2 a, b;
        bool flip;
        glm::vec3 scale;
        glm::vec3 boxMax;
    };
    // The last row shows how the scale is derived: the rectangle spans 0.5 of the unit square, so
    // 10 / 0.5 gives a scale of 20, while the box stays at 10. A zero width is accepted and gives
    // a flat box.
    const Case cases[] = {
        {30, 20, false, {}, {}, false, {30, 20, 1}, {30, 20, 0.1f}},
        {30, 20, false, {}, {}, true, {30, 20, 1}, {30, 20, 0.1f}},
        {0, 5, false, {}, {}, false, {0, 5, 1}, {0, 5, 0.1f}},
        {30, 20, true, {0, 0}, {1, 1}, false, {30, 20, 1}, {30, 20, 0.1f}},
        {30, 20, true, {0, 0}, {1, 1}, true, {30, 20, 1}, {30, 20, 0.1f}},
        {10, 10, true, {0.5f, 0.5f}, {1, 1}, false, {20, 20, 1}, {10, 10, 0.1f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " rectangle " << c.rectangle << " flip "
                                        << c.flip);
        CVUSharedPtr<CVUMesh> mesh = c.rectangle ? m_pFactory->CreateQuadMesh(c.width, c.height, c.a, c.b, c.flip)
                                                 : m_pFactory->CreateQuadMesh(c.width, c.height, c.flip);
        ASSERT_TRUE(mesh);
        ASSERT_EQ(1u, mesh->GetNumVertexBuffers());
        EXPECT_FALSE(mesh->GetIndexBuffer());
        EXPECT_EQ(CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLE_STRIP, mesh->GetPrimitive());
        // There is no index buffer, so this is the vertex count of the strip.
        EXPECT_EQ(4u, mesh->GetIndexCount());
        EXPECT_FALSE(mesh->GetCulling());
        ExpectQuadBindings(*mesh);
        const glm::mat4& transform = mesh->GetTransform();
        EXPECT_FLOAT_EQ(c.scale.x, transform[0][0]);
        EXPECT_FLOAT_EQ(c.scale.y, transform[1][1]);
        EXPECT_FLOAT_EQ(1.0f, transform[2][2]);
        EXPECT_EQ(glm::vec4(0, 0, 0, 1), transform[3]);
        EXPECT_EQ(glm::vec3(0.0f), mesh->GetAxisAlignedBoundingBox().GetTopLeft());
        EXPECT_EQ(c.boxMax, mesh->GetAxisAlignedBoundingBox().GetBottomRight());

        const CVUSharedPtr<CVUAssetBufferObjectData>& buffer = mesh->GetVertexBuffer(0);
        CVUSharedPtr<CVUAssetBufferObjectData> shared = c.flip
                                                            ? CVUSystemAssetHelper::GetAssetNormalizedQuadYFlippedVBO()
                                                            : CVUSystemAssetHelper::GetAssetNormalizedQuadVBO();
        // Plain quads borrow the shared buffer and must not own it. The checks after this branch
        // are for meshes that have a buffer of their own.
        if (!c.rectangle)
        {
            EXPECT_EQ(shared, buffer);
            EXPECT_EQ(CVUMesh::VU_BUFFER_OWNERSHIP_SHARED, mesh->GetVertexBufferOwnership(0));
            continue;
        }
        EXPECT_EQ(CVUMesh::VU_BUFFER_OWNERSHIP_MESH, mesh->GetVertexBufferOwnership(0));
        EXPECT_GE(buffer->GetID(), 0);
        // Four vertices of 20 bytes.
        EXPECT_EQ(80u, buffer->GetSizeInBytes());
        // A rectangle over the whole unit square has to give the same vertex data as the shared
        // quad, with or without the flip; other rectangles have no such reference.
        if (c.a == glm::vec2(0.0f) && c.b == glm::vec2(1.0f))
        {
            EXPECT_EQ(BufferFloats(shared), BufferFloats(buffer));
        }
    }
}

TEST_F(MeshFactory, RectangleBuffersAreRegisteredAndExpireWithTheirMesh)
{
    CVUAssetManager* manager = m_engine.GetFramework()->GetAssetManager();
    const size_t before = manager->GetAssets().size();
    CVUSharedPtr<CVUMesh> quad = m_pFactory->CreateQuadMesh(4, 4, glm::vec2(0, 0), glm::vec2(2, 2), false);
    CVUSharedPtr<CVUMesh> grid = m_pFactory->CreateNPatchMesh(NinePatch(5, 5, {2}, {2}), 1, 1);
    ASSERT_TRUE(grid);
    // The quad adds one vertex buffer, the grid a vertex and an index buffer.
    EXPECT_EQ(before + 3, manager->GetAssets().size());
    // A weak pointer, so that the test itself does not keep the buffer alive past its mesh.
    CVUWeakPtr<CVUAssetBufferObjectData> weak(quad->GetVertexBuffer(0));
    quad.Reset();
    grid.Reset();
    EXPECT_TRUE(weak.IsNull());
    // Back to the starting count: the manager's list does not keep a buffer alive or leave an
    // entry behind.
    EXPECT_EQ(before, manager->GetAssets().size());
}

TEST_F(MeshFactory, NinePatchGridsStretchOnlyTheirStretchableSections)
{
    // One patch each way: four vertices, two triangles.
    CVUSharedPtr<CVUMesh> single = m_pFactory->CreateNPatchMesh(NinePatch(3, 3, {}, {}), 1, 1);
    ASSERT_TRUE(single);
    EXPECT_EQ(CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLES, single->GetPrimitive());
    EXPECT_EQ(4u * 5u, BufferFloats(single->GetVertexBuffer(0)).size());
    // Vertices are numbered row by row, 0 and 1 above 2 and 3, and the two triangles share the
    // edge from 1 to 2.
    EXPECT_EQ(std::vector<VU_UINT16>({0, 2, 1, 1, 2, 3}), BufferIndices(single->GetIndexBuffer()));
    EXPECT_EQ(6u, single->GetIndexCount());
    EXPECT_EQ(CVUMesh::VU_BUFFER_OWNERSHIP_MESH, single->GetIndexBufferOwnership());
    ExpectQuadBindings(*single);

    // Three by three patches: 16 vertices, 54 indices.
    CVUSharedPtr<CVUMesh> nine = m_pFactory->CreateNPatchMesh(NinePatch(5, 5, {2}, {2}), 1, 1);
    ASSERT_TRUE(nine);
    EXPECT_EQ(16u * 5u, BufferFloats(nine->GetVertexBuffer(0)).size());
    EXPECT_EQ(54u, BufferIndices(nine->GetIndexBuffer()).size());
    EXPECT_EQ(54u, nine->GetIndexCount());

    struct Case
    {
        float scaleX;
        float transformX;
        float gridWidth;  // the box's x extent
        float lastX;      // x of the grid's last vertex in its first row
    };
    // A bitmap 10 pixels wide (8 inside): columns 1, 2 (stretch 2/3), 2, 1 (stretch 1/3), 2.
    const Case cases[] = {
        {2.0f, 0.5f, 18.0f * 0.5f, 18.5f},
        {0.5f, 1.0f, 8.0f, 8.5f},
        {0.0f, 1.0f, 8.0f, 8.5f},
        {-3.0f, 1.0f, 8.0f, 8.5f},
        {1.0f, 1.0f, 8.0f, 8.5f},
    };
    // Markers at 2, 3 and 6 cut the inner pixels 1-8 into 1, 2-3, 4-5, 6 and 7-8.
    CVUSharedPtr<CVUBitmapNPatch> wide = NinePatch(10, 3, {2, 3, 6}, {});
    ASSERT_EQ(5, wide->GetNumberOfHorizontalPatches());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scaleX " << c.scaleX);
        CVUSharedPtr<CVUMesh> mesh = m_pFactory->CreateNPatchMesh(wide, c.scaleX, 1.0f);
        ASSERT_TRUE(mesh);
        EXPECT_FLOAT_EQ(c.transformX, mesh->GetTransform()[0][0]);
        EXPECT_FLOAT_EQ(c.gridWidth, mesh->GetAxisAlignedBoundingBox().GetBottomRight().x);
        EXPECT_FLOAT_EQ(0.1f, mesh->GetAxisAlignedBoundingBox().GetBottomRight().z);
        EXPECT_FLOAT_EQ(0.0f, mesh->GetAxisAlignedBoundingBox().GetTopLeft().z);
        const std::vector<float> v = BufferFloats(mesh->GetVertexBuffer(0));
        // Five columns need six vertices per row, and one patch down needs two rows. Vertex 5, at
        // float 25, is thus the last of the first row.
        ASSERT_EQ(12u * 5u, v.size());
        EXPECT_FLOAT_EQ(c.lastX, v[5 * 5 + 0]);
        for (size_t i = 0; i < v.size(); i += 5)
        {
            EXPECT_FLOAT_EQ(0.1f, v[i + 2]);
        }
        // u runs from 0 to 1 over the row, inner boundaries at the section ends.
        EXPECT_FLOAT_EQ(0.0f, v[3]);
        // The first inner boundary is at pixel 2 of the full 10, so u is 0.2 there. The expected u
        // values do not depend on the scale: stretching moves x alone.
        EXPECT_FLOAT_EQ(1.0f / 10.0f + 1.0f / 10.0f, v[5 + 3]);
        EXPECT_FLOAT_EQ(1.0f, v[5 * 5 + 3]);
    }
    // Stretch shares: column 2 takes 2/3 of the 10 extra units at scale 2.
    CVUSharedPtr<CVUMesh> stretched = m_pFactory->CreateNPatchMesh(wide, 2.0f, 1.0f);
    const std::vector<float> v = BufferFloats(stretched->GetVertexBuffer(0));
    // Vertex 2 closes the first stretchable column: 1 + 2 + 6.667 + 0.5 is about 10.167.
    EXPECT_NEAR(1.0f + 2.0f + 10.0f * 2.0f / 3.0f + 0.5f, v[2 * 5], 1e-4f);
}

TEST_F(MeshFactory, AGridThatSixteenBitIndicesCannotAddressIsRefused)
{
    std::vector<int> markers;
    // Every second pixel from 1 to 297 is a marker, so each of the 298 inner pixels becomes a
    // patch of its own. That makes 299 x 299 = 89401 vertices, more than the 65536 that 16-bit
    // indices can reach.
    for (int i = 1; i < 299; i += 2)
        markers.push_back(i);
    CVUSharedPtr<CVUBitmapNPatch> dense = NinePatch(300, 300, markers, markers);
    ASSERT_GT((dense->GetNumberOfHorizontalPatches() + 1) * (dense->GetNumberOfVerticalPatches() + 1), 65536);
    CVUTestLogCapture log;
    const size_t before = m_engine.GetFramework()->GetAssetManager()->GetAssets().size();
    EXPECT_FALSE(m_pFactory->CreateNPatchMesh(dense, 1, 1));
    EXPECT_EQ(1u, log.Texts(VU_LOG_SEVERITY_ERROR).size());
    // The refusal must not leave a half-built buffer registered with the manager.
    EXPECT_EQ(before, m_engine.GetFramework()->GetAssetManager()->GetAssets().size());
}
