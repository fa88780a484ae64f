/*
 * Holds the geometry of a mesh: vertex buffers, an optional index buffer, and attribute bindings
 * that name a vertex buffer by its position in the list. Buffers and their ownership tags sit in
 * two parallel lists that grow and shrink together. Readiness is worked out from the buffers on
 * demand and then remembered. Reading a buffer or binding out of range ends the process, as does
 * removing a binding that does not exist.
 */
#include "renderer/VuMesh.h"

#include <cstdlib>

#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUMesh";

[[noreturn]] void Fail(const char* message)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "%s", message);
    abort();
}

bool IsBufferUsable(const CVUSharedPtr<CVUAssetBufferObjectData>& buffer)
{
    if (!buffer)
    {
        return false;
    }
    CVUSharedPtr<IVUGPUObject> object = buffer->GetGPUObject();
    return object && object->IsUsable();
}
}  // namespace

CVUMesh::CVUMesh()
    : m_ePrimitive(VU_GEOMETRY_PRIMITIVE_POINTS),
      m_uIndexCount(0),
      m_transform(1.0f),
      m_boundingBox(),
      m_bCulling(false),
      m_bDepthTesting(false),
      m_eIndexBufferOwnership(VU_BUFFER_OWNERSHIP_UNSET),
      m_bLoaded(false)
{
}

CVUMesh::~CVUMesh() {}

VU_UINT32 CVUMesh::AddVertexBuffer(const CVUSharedPtr<CVUAssetBufferObjectData>& buffer,
                                   VU_BUFFER_OWNERSHIP ownership)
{
    m_vertexBuffers.push_back(buffer);
    m_vertexBufferOwnerships.push_back(ownership);
    return static_cast<VU_UINT32>(m_vertexBuffers.size() - 1);
}

const CVUSharedPtr<CVUAssetBufferObjectData>& CVUMesh::GetVertexBuffer(VU_UINT32 index) const
{
    if (index >= m_vertexBuffers.size())
    {
        Fail("Assertion failed: Requested buffer exceeds list size");
    }
    return m_vertexBuffers[index];
}

// An index out of range is ignored here. Later buffers move down one place, and bindings keep the
// numbers they had: after removing buffer 0, the old buffer 1 is found at 0.
void CVUMesh::RemoveVertexBuffer(VU_UINT32 index)
{
    if (index >= m_vertexBuffers.size() || index >= m_vertexBufferOwnerships.size())
    {
        return;
    }
    m_vertexBuffers.erase(m_vertexBuffers.begin() + index);
    m_vertexBufferOwnerships.erase(m_vertexBufferOwnerships.begin() + index);
}

CVUMesh::VU_BUFFER_OWNERSHIP CVUMesh::GetVertexBufferOwnership(VU_UINT32 index) const
{
    return index < m_vertexBufferOwnerships.size() ? m_vertexBufferOwnerships[index] : VU_BUFFER_OWNERSHIP_UNSET;
}

void CVUMesh::SetIndexBuffer(const CVUSharedPtr<CVUAssetBufferObjectData>& buffer, VU_BUFFER_OWNERSHIP ownership)
{
    m_pIndexBuffer = buffer;
    m_eIndexBufferOwnership = ownership;
}

VU_UINT32 CVUMesh::AddBinding(VU_ATTRIBUTE_BINDING binding)
{
    m_bindings.push_back(binding);
    return static_cast<VU_UINT32>(m_bindings.size() - 1);
}

const CVUMesh::VU_ATTRIBUTE_BINDING& CVUMesh::GetBinding(VU_UINT32 index) const
{
    if (index >= m_bindings.size())
    {
        Fail("Assertion failed: Requested binding index exceeds list size");
    }
    return m_bindings[index];
}

void CVUMesh::RemoveBinding(VU_UINT32 index)
{
    if (index >= m_bindings.size())
    {
        Fail("Assertion failed: Requested binding exceeds list size");
    }
    m_bindings.erase(m_bindings.begin() + index);
}

// A true result is cached, so later calls skip the checks; a false one is worked out afresh each
// time.
bool CVUMesh::IsLoaded() const
{
    if (m_bLoaded)
    {
        return true;
    }
    // A mesh without an index buffer is valid and skips this check.
    if (m_pIndexBuffer && !IsBufferUsable(m_pIndexBuffer))
    {
        return false;
    }
    // Only buffers named by a binding are checked. With no bindings, the index buffer alone
    // decides.
    for (size_t i = 0; i < m_bindings.size(); ++i)
    {
        const VU_UINT32 buffer = m_bindings[i].bufferIndex;
        if (buffer >= m_vertexBuffers.size() || !IsBufferUsable(m_vertexBuffers[buffer]))
        {
            return false;
        }
    }
    m_bLoaded = true;
    return true;
}
