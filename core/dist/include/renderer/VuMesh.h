#ifndef VUMESH_H
#define VUMESH_H

#include <vector>

#include <glm/mat4x4.hpp>

#include "asset/VuAssetBufferObjectData.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuAABB.h"
#include "utility/VuTypes.h"

// The geometry of a draw: the vertex buffers its attribute bindings read, an
// optional 16-bit index buffer, the primitive, the number of indices (or
// vertices) to draw, the mesh's own transform (it acts on the vertex first:
// clip = view-projection x node world x mesh transform x vertex), its box in
// its own space, and the culling and depth-testing flags of the draw.
// Built, changed and drawn on the main thread.
class CVUMesh
{
public:
    enum VU_GEOMETRY_PRIMITIVE : VU_UINT32
    {
        VU_GEOMETRY_PRIMITIVE_TRIANGLES = 0,
        VU_GEOMETRY_PRIMITIVE_TRIANGLE_STRIP = 1,
        VU_GEOMETRY_PRIMITIVE_TRIANGLE_FAN = 2,
        VU_GEOMETRY_PRIMITIVE_POINTS = 3
    };

    // Recorded only: who else holds the buffer. Nothing reads it back.
    enum VU_BUFFER_OWNERSHIP : VU_UINT32
    {
        VU_BUFFER_OWNERSHIP_MESH = 0,
        VU_BUFFER_OWNERSHIP_SHARED = 1,
        VU_BUFFER_OWNERSHIP_UNSET = 0xFFFFFFFFu
    };

    // One vertex attribute: float components, never normalised.
    struct VU_ATTRIBUTE_BINDING
    {
        VU_UINT32 bufferIndex;
        VU_UINT32 attributeLocation;
        VU_INT32 componentCount;
        VU_INT32 stride;
        VU_UINT32 offset;
    };

    CVUMesh();
    virtual ~CVUMesh();

    // The new buffer's index.
    VU_UINT32 AddVertexBuffer(const CVUSharedPtr<CVUAssetBufferObjectData>& buffer, VU_BUFFER_OWNERSHIP ownership);
    // Stops the process for an index past the buffers.
    const CVUSharedPtr<CVUAssetBufferObjectData>& GetVertexBuffer(VU_UINT32 index) const;
    VU_UINT32 GetNumVertexBuffers() const { return static_cast<VU_UINT32>(m_vertexBuffers.size()); }
    // Later buffers move down; an index past the buffers is ignored. Bindings
    // are not renumbered.
    void RemoveVertexBuffer(VU_UINT32 index);
    VU_BUFFER_OWNERSHIP GetVertexBufferOwnership(VU_UINT32 index) const;

    void SetIndexBuffer(const CVUSharedPtr<CVUAssetBufferObjectData>& buffer, VU_BUFFER_OWNERSHIP ownership);
    const CVUSharedPtr<CVUAssetBufferObjectData>& GetIndexBuffer() const { return m_pIndexBuffer; }
    VU_BUFFER_OWNERSHIP GetIndexBufferOwnership() const { return m_eIndexBufferOwnership; }
    void RemoveIndexBuffer() { m_pIndexBuffer.Reset(); }

    VU_UINT32 AddBinding(VU_ATTRIBUTE_BINDING binding);
    const VU_ATTRIBUTE_BINDING& GetBinding(VU_UINT32 index) const;
    VU_UINT32 GetNumBindings() const { return static_cast<VU_UINT32>(m_bindings.size()); }
    void RemoveBinding(VU_UINT32 index);

    void SetPrimitive(VU_GEOMETRY_PRIMITIVE primitive) { m_ePrimitive = primitive; }
    VU_GEOMETRY_PRIMITIVE GetPrimitive() const { return m_ePrimitive; }
    void SetIndexCount(VU_UINT32 count) { m_uIndexCount = count; }
    VU_UINT32 GetIndexCount() const { return m_uIndexCount; }

    const glm::mat4& GetTransform() const { return m_transform; }
    void SetTransform(const glm::mat4& transform) { m_transform = transform; }

    const CVUAABB& GetAxisAlignedBoundingBox() const { return m_boundingBox; }
    void SetAxisAlignedBoundingBox(const CVUAABB& box) { m_boundingBox = box; }

    void SetCulling(bool culling) { m_bCulling = culling; }
    bool GetCulling() const { return m_bCulling; }
    void SetDepthTesting(bool depthTesting) { m_bDepthTesting = depthTesting; }
    bool GetDepthTesting() const { return m_bDepthTesting; }

    // True once every buffer the draw reads has usable GPU content; stays
    // true. A binding that names no buffer, or a buffer without a GPU object,
    // leaves the mesh not loaded.
    bool IsLoaded() const;

private:
    CVUMesh(const CVUMesh&) = delete;
    CVUMesh& operator=(const CVUMesh&) = delete;

    std::vector<CVUSharedPtr<CVUAssetBufferObjectData> > m_vertexBuffers;
    CVUSharedPtr<CVUAssetBufferObjectData> m_pIndexBuffer;
    std::vector<VU_ATTRIBUTE_BINDING> m_bindings;
    VU_GEOMETRY_PRIMITIVE m_ePrimitive;
    VU_UINT32 m_uIndexCount;
    glm::mat4 m_transform;
    CVUAABB m_boundingBox;
    bool m_bCulling;
    bool m_bDepthTesting;
    std::vector<VU_BUFFER_OWNERSHIP> m_vertexBufferOwnerships;
    VU_BUFFER_OWNERSHIP m_eIndexBufferOwnership;
    mutable bool m_bLoaded;
};

#endif
