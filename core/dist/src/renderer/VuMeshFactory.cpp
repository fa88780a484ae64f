/*
 * Builds textured meshes for flat rectangles and stretchable nine-patch bitmaps, each with a
 * transform, bounding box, primitive type and index count. The plain quad reuses a shared system
 * vertex buffer, while the other two fill new buffers, register them with the asset manager and
 * mark them as owned by the mesh. For a nine-patch, the input is checked first, then the scale is
 * split into extra size and shrink ratio, and the vertex and triangle builders run on the same
 * patch grid. Bad nine-patch input gives an empty pointer, but a failed registration ends the
 * process.
 */
#include "renderer/VuMeshFactory.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "asset/VuAssetManager.h"
#include "asset/VuSystemAssetHelper.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmapNPatch.h"
#include "logging/VuLog.h"
#include "renderer/VuBufferObjectFactory.h"

namespace
{
const char* const LOG_TAG = "CVUMeshFactory";

const float MESH_FACTORY_UI_COMPONENT_Z_BIAS = 0.1f;
// 16-bit indices address 65,536 vertices.
const size_t MAX_INDEXED_VERTICES = 65536;

// Three position floats followed by two texture floats. The bindings below hard-code this layout,
// so a change of field order or size must be made in both places.
struct Vertex
{
    float x;
    float y;
    float z;
    float u;
    float v;
};
static_assert(sizeof(Vertex) == 20, "the vertex record is five packed floats");

[[noreturn]] void Fail(const char* message)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "%s", message);
    abort();
}

// Both attributes read the same interleaved buffer with a stride of 20 bytes. Texture coordinates
// start at byte 12, after three 4-byte position floats.
void AddQuadBindings(CVUMesh& mesh, VU_UINT32 buffer)
{
    const CVUMesh::VU_ATTRIBUTE_BINDING position = {buffer, 0, 3, 20, 0};
    const CVUMesh::VU_ATTRIBUTE_BINDING texCoord = {buffer, 1, 2, 20, 12};
    mesh.AddBinding(position);
    mesh.AddBinding(texCoord);
}

// The depth runs from 0 to the z bias, so the box just reaches the plane on which the vertices
// built here lie.
CVUAABB Box(float width, float height)
{
    CVUAABB box;
    box.SetCorners(glm::vec3(0.0f), glm::vec3(width, height, MESH_FACTORY_UI_COMPONENT_Z_BIAS));
    return box;
}

bool Register(const CVUSharedPtr<CVUAssetBufferObjectData>& buffer)
{
    return CVUFramework::GetInstance()->GetAssetManager()->AddAsset(buffer);
}

// Lays out a grid of (nH + 1) x (nV + 1) vertices, row by row from the top of the rows list. The
// triangle builder relies on this order. The caller must have checked that both lists match the
// patch counts.
CVUSharedPtr<CVUAssetBufferObjectData> BuildNPatchVertices(const CVUSharedPtr<CVUBitmapNPatch>& npatch,
                                                           const VU_FLOAT extraX, const VU_FLOAT extraY,
                                                           VU_FLOAT& outWidth, VU_FLOAT& outHeight)
{
    const std::vector<CVUBitmapNPatch::PATCH_INFO>& columns = npatch->GetColumnsInfo();
    const std::vector<CVUBitmapNPatch::PATCH_INFO>& rows = npatch->GetRowsInfo();
    const int nH = npatch->GetNumberOfHorizontalPatches();
    const int nV = npatch->GetNumberOfVerticalPatches();
    const float W = static_cast<float>(npatch->GetWidth());
    const float H = static_cast<float>(npatch->GetHeight());
    std::vector<Vertex> vertices(static_cast<size_t>(nH + 1) * static_cast<size_t>(nV + 1));
    outWidth = 0.0f;
    outHeight = 0.0f;
    size_t n = 0;
    for (int j = 0; j <= nV; ++j)
    {
        // The height grows once per row, before that row's vertices are written, so they all share
        // the same y.
        if (j > 0)
        {
            outHeight += rows[j - 1].fSize + extraY * rows[j - 1].fStretchRatio;
        }
        for (int k = 0; k <= nH; ++k)
        {
            Vertex& vertex = vertices[n++];
            if (k == 0)
            {
                // The width is summed again for each row, so after the last row it holds one full
                // row and not the total of all rows.
                outWidth = 0.0f;
                vertex.x = 0.0f;
            }
            else
            {
                // A patch keeps its own size and takes its share of the extra space: size 20 with
                // ratio 0.5 and 100 extra becomes 70.
                outWidth += columns[k - 1].fSize + extraX * columns[k - 1].fStretchRatio;
                vertex.x = outWidth + 0.5f;
            }
            vertex.y = j == 0 ? 0.0f : outHeight + 0.5f;
            vertex.z = MESH_FACTORY_UI_COMPONENT_Z_BIAS;
            // Outer edges are pinned to exactly 0 and 1. An inner edge lies one pixel past the
            // patch's end: an end of 9 in a bitmap 100 wide gives 0.09 + 0.01 = 0.1.
            vertex.u = k == 0 ? 0.0f : (k == nH ? 1.0f : columns[k - 1].fEnd / W + 1.0f / W);
            vertex.v = j == 0 ? 0.0f : (j == nV ? 1.0f : rows[j - 1].fEnd / H + 1.0f / H);
        }
    }
    CVUSharedPtr<CVUAssetBufferObjectData> buffer = CVUBufferObjectFactory::CreateVertexBufferAsset();
    buffer->SetData(reinterpret_cast<const VU_UINT8*>(vertices.data()), static_cast<VU_UINT32>(vertices.size()),
                    sizeof(Vertex));
    if (!Register(buffer))
    {
        Fail("Assertion failed: Could not add vertex buffer object asset");
    }
    return buffer;
}

CVUSharedPtr<CVUAssetBufferObjectData> BuildNPatchTriangles(const CVUSharedPtr<CVUBitmapNPatch>& npatch,
                                                            VU_INT32& outCount)
{
    const int nH = npatch->GetNumberOfHorizontalPatches();
    const int nV = npatch->GetNumberOfVerticalPatches();
    // Vertices per grid row, one more than the patches; adding it to an index moves to the same
    // column in the next row.
    const int s = nH + 1;
    std::vector<VU_UINT16> indices;
    indices.reserve(static_cast<size_t>(nH) * static_cast<size_t>(nV) * 6);
    for (int j = 0; j < nV; ++j)
    {
        for (int k = 0; k < nH; ++k)
        {
            // With two columns, s is 3, so the cell at j = 0, k = 1 has a = 1, b = 4, c = 2, d = 5
            // and yields triangles 1, 4, 2 and 2, 4, 5. Both wind the same way, so culling treats
            // them alike. The casts cannot wrap because the caller limits the vertex count.
            const VU_UINT16 a = static_cast<VU_UINT16>(j * s + k);
            const VU_UINT16 b = static_cast<VU_UINT16>((j + 1) * s + k);
            const VU_UINT16 c = static_cast<VU_UINT16>(j * s + k + 1);
            const VU_UINT16 d = static_cast<VU_UINT16>((j + 1) * s + k + 1);
            const VU_UINT16 cell[6] = {a, b, c, c, b, d};
            indices.insert(indices.end(), cell, cell + 6);
        }
    }
    outCount = static_cast<VU_INT32>(indices.size());
    CVUSharedPtr<CVUAssetBufferObjectData> buffer = CVUBufferObjectFactory::CreateIndexBufferAsset();
    buffer->SetData(reinterpret_cast<const VU_UINT8*>(indices.data()), static_cast<VU_UINT32>(indices.size()), 2);
    if (!Register(buffer))
    {
        Fail("Assertion failed: Could not add index buffer object asset");
    }
    return buffer;
}
}  // namespace

CVUSharedPtr<CVUMesh> CVUMeshFactory::CreateQuadMesh(VU_FLOAT width, VU_FLOAT height, bool flip)
{
    CVUSharedPtr<CVUAssetBufferObjectData> buffer = flip ? CVUSystemAssetHelper::GetAssetNormalizedQuadYFlippedVBO()
                                                         : CVUSystemAssetHelper::GetAssetNormalizedQuadVBO();
    CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
    // The buffer is shared with other quads, so the size goes into the transform and the vertex
    // data stays untouched.
    const VU_UINT32 index = mesh->AddVertexBuffer(buffer, CVUMesh::VU_BUFFER_OWNERSHIP_SHARED);
    AddQuadBindings(*mesh, index);
    mesh->SetTransform(glm::scale(glm::mat4(1.0f), glm::vec3(width, height, 1.0f)));
    mesh->SetAxisAlignedBoundingBox(Box(width, height));
    mesh->SetPrimitive(CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLE_STRIP);
    mesh->SetIndexCount(4);
    return mesh;
}

// Builds a quad between corners a and b and scales it to the requested size. The corners must
// differ on both axes, since their distances are divisors.
CVUSharedPtr<CVUMesh> CVUMeshFactory::CreateQuadMesh(VU_FLOAT width, VU_FLOAT height, const glm::vec2& a,
                                                     const glm::vec2& b, bool flip)
{
    const float z = MESH_FACTORY_UI_COMPONENT_Z_BIAS;
    Vertex vertices[4];
    // Both branches list the corners in strip order with each corner keeping its texture
    // coordinate; the flip swaps the two y rows, which also reverses the winding.
    if (flip)
    {
        vertices[0] = {b.x, a.y, z, 1.0f, 0.0f};
        vertices[1] = {a.x, a.y, z, 0.0f, 0.0f};
        vertices[2] = {b.x, b.y, z, 1.0f, 1.0f};
        vertices[3] = {a.x, b.y, z, 0.0f, 1.0f};
    }
    else
    {
        vertices[0] = {b.x, b.y, z, 1.0f, 1.0f};
        vertices[1] = {a.x, b.y, z, 0.0f, 1.0f};
        vertices[2] = {b.x, a.y, z, 1.0f, 0.0f};
        vertices[3] = {a.x, a.y, z, 0.0f, 0.0f};
    }
    CVUSharedPtr<CVUAssetBufferObjectData> buffer = CVUBufferObjectFactory::CreateVertexBufferAsset();
    buffer->SetData(reinterpret_cast<const VU_UINT8*>(vertices), 20, 4);
    if (!Register(buffer))
    {
        Fail("Assertion failed: Could not add vertex buffer object asset.");
    }
    CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
    const VU_UINT32 index = mesh->AddVertexBuffer(buffer, CVUMesh::VU_BUFFER_OWNERSHIP_MESH);
    AddQuadBindings(*mesh, index);
    // Corners 2 units apart and a width of 100 give a scale of 50. The absolute value keeps the
    // scale from mirroring the quad when b lies left of or below a.
    mesh->SetTransform(glm::scale(glm::mat4(1.0f), glm::vec3(width / std::fabs(b.x - a.x),
                                                             height / std::fabs(b.y - a.y), 1.0f)));
    mesh->SetAxisAlignedBoundingBox(Box(width, height));
    mesh->SetPrimitive(CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLE_STRIP);
    mesh->SetIndexCount(4);
    return mesh;
}

CVUSharedPtr<CVUMesh> CVUMeshFactory::CreateNPatchMesh(CVUSharedPtr<CVUBitmapNPatch> npatch, VU_FLOAT scaleX,
                                                       VU_FLOAT scaleY)
{
    if (!npatch)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "A nine-patch mesh needs a nine-patch bitmap");
        return CVUSharedPtr<CVUMesh>();
    }
    const int nH = npatch->GetNumberOfHorizontalPatches();
    const int nV = npatch->GetNumberOfVerticalPatches();
    // The builders index both lists by patch number, so a count that differs from the list size
    // would read past the end.
    if (nH < 1 || nV < 1 || static_cast<size_t>(nH) != npatch->GetColumnsInfo().size() ||
        static_cast<size_t>(nV) != npatch->GetRowsInfo().size())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "The nine-patch bitmap has no processed patches");
        return CVUSharedPtr<CVUMesh>();
    }
    // 255 x 255 patches need 256 x 256 = 65,536 vertices and still fit, with 65,535 as the highest
    // index.
    if (static_cast<size_t>(nH + 1) * static_cast<size_t>(nV + 1) > MAX_INDEXED_VERTICES)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "A nine-patch of %d x %d patches needs more vertices than 16-bit indices address", nH, nV);
        return CVUSharedPtr<CVUMesh>();
    }
    const float W = static_cast<float>(npatch->GetWidth());
    const float H = static_cast<float>(npatch->GetHeight());
    // The scales are divisors further down, so zero and negative values are raised to a tiny
    // positive one.
    scaleX = scaleX < FLT_EPSILON ? FLT_EPSILON : scaleX;
    scaleY = scaleY < FLT_EPSILON ? FLT_EPSILON : scaleY;
    float extraX = (scaleX - 1.0f) * W;
    float extraY = (scaleY - 1.0f) * H;
    float ratioX = 1.0f;
    float ratioY = 1.0f;
    // Stretching adds space to the patches, but shrinking leaves them at their natural size and
    // scales the whole mesh. For a bitmap 100 wide, scale 2 gives extra 100 and ratio 1, while 0.5
    // gives extra 0 and ratio 0.5.
    if (extraX < 0.0f)
    {
        extraX = 0.0f;
        ratioX = scaleX;
    }
    if (extraY < 0.0f)
    {
        extraY = 0.0f;
        ratioY = scaleY;
    }
    VU_FLOAT outWidth = 0.0f;
    VU_FLOAT outHeight = 0.0f;
    CVUSharedPtr<CVUAssetBufferObjectData> vertices = BuildNPatchVertices(npatch, extraX, extraY, outWidth, outHeight);
    VU_INT32 indexCount = 0;
    CVUSharedPtr<CVUAssetBufferObjectData> indices = BuildNPatchTriangles(npatch, indexCount);

    CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
    mesh->AddVertexBuffer(vertices, CVUMesh::VU_BUFFER_OWNERSHIP_MESH);
    mesh->SetIndexBuffer(indices, CVUMesh::VU_BUFFER_OWNERSHIP_MESH);
    AddQuadBindings(*mesh, 0);
    // The requested scale is divided out again: scale 2 gives a factor of 1 / 2, and scale 0.5
    // gives 0.5 / 0.5 = 1. The mesh therefore reaches its stretched size only when the same scale
    // is applied on top. The box uses the same factors.
    mesh->SetTransform(glm::scale(glm::mat4(1.0f), glm::vec3(ratioX / scaleX, ratioY / scaleY, 1.0f)));
    mesh->SetAxisAlignedBoundingBox(Box(outWidth * ratioX / scaleX, outHeight * ratioY / scaleY));
    mesh->SetPrimitive(CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLES);
    mesh->SetIndexCount(static_cast<VU_UINT32>(indexCount));
    return mesh;
}
