/*
 * Wraps one GL vertex or index buffer and, for dynamic data that arrives without bytes, a CPU copy
 * that callers can write to. Generate() makes the GL name, Load() fills the storage, and Map()
 * followed by Unmap() sends later changes from the CPU copy. Binding, unbinding and deleting all
 * pass through CallRenderer(), which picks the renderer's VBO or IBO call from the target.
 * Unload() drops the storage but keeps the name, while Free() gives up the name.
 */
#include "renderer/VuGLBufferObject.h"

#include <cstdarg>
#include <new>

#include "renderer/VuRendererGL2.h"
#include "asset/VuAssetBufferObjectData.h"
#include "logging/VuLog.h"
#include "renderer/VuGL.h"

namespace
{
const CVUString LOG_TAG("CVUGLBufferObject");

void LogError(const char* function, unsigned int line, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    VuVLog(__FILE__, function, line, LOG_TAG, format, VU_LOG_SEVERITY_ERROR, arguments);
    va_end(arguments);
}
}

CVUGLBufferObject::CVUGLBufferObject()
    : CVUGLAbstractBufferObject(0), m_uUsage(0), m_pMapBuffer(nullptr), m_uMapSize(0)
{
}

CVUGLBufferObject::~CVUGLBufferObject()
{
    // Releases the CPU copy only; the GL name is given up through Free().
    delete[] m_pMapBuffer;
}

void CVUGLBufferObject::CallRenderer(VU_BUFFER_CALL call, const char* function) const
{
    // No name means nothing to bind or delete, so calls before Generate() or after Free() do
    // nothing and log nothing.
    if (m_uHandle == 0)
        return;
    CVURendererGL2* renderer = CVURendererGL2::Find(LOG_TAG, function, __LINE__);
    if (renderer == nullptr)
        return;
    const bool vertex = m_uTarget == GL_ARRAY_BUFFER;
    if (!vertex && m_uTarget != GL_ELEMENT_ARRAY_BUFFER)
    {
        LogError(function, __LINE__, "Unknown Buffer Object Target Type : %d", static_cast<int>(m_uTarget));
        return;
    }
    switch (call)
    {
    case VU_BUFFER_CALL_BIND:
        vertex ? renderer->BindVBO(m_uTarget, m_uHandle) : renderer->BindIBO(m_uTarget, m_uHandle);
        break;
    case VU_BUFFER_CALL_UNBIND:
        vertex ? renderer->BindVBO(m_uTarget, 0) : renderer->BindIBO(m_uTarget, 0);
        break;
    case VU_BUFFER_CALL_DELETE:
        vertex ? renderer->DeleteVBO(m_uHandle) : renderer->DeleteIBO(m_uHandle);
        break;
    }
}

void CVUGLBufferObject::Generate()
{
    // Keeps an existing name, so a repeated call does not overwrite it and lose track of the GL
    // buffer.
    if (m_uHandle != 0)
        return;
    VuGLGenBuffers(1, &m_uHandle);
    SetStatus(VU_GPU_OBJECT_STATUS_HANDLE);
}

bool CVUGLBufferObject::Load(const CVUSharedPtr<CVUAssetHardware>& asset)
{
    if (m_uHandle == 0)
        return false;
    CVUSharedPtr<CVUAssetBufferObjectData> buffer = asset.DynamicCast<CVUAssetBufferObjectData>();
    if (buffer.Get() == nullptr)
    {
        // A failed reload is told apart from a failed first load: LOADED becomes RELOAD_FAILED,
        // and other states become HANDLE.
        SetStatus(GetStatus() == VU_GPU_OBJECT_STATUS_LOADED ? VU_GPU_OBJECT_STATUS_RELOAD_FAILED
                                                             : VU_GPU_OBJECT_STATUS_HANDLE);
        return false;
    }

    const std::vector<VU_UINT8>& data = buffer->GetData();
    const VU_UINT32 byteCount = buffer->GetSizeInBytes();
    if (byteCount != 0)
    {
        // A vector shorter than the byte count holds no usable bytes: the GL
        // must never read past its end.
        const bool hasBytes = data.size() >= byteCount;
        // With a byte count of 100 and a vector of 60, source is null, and glBufferData then
        // reserves 100 bytes without copying anything in.
        const void* source = hasBytes ? data.data() : nullptr;
        const CVUAssetBufferObjectData::VU_BUFFER_USAGE usage = buffer->GetUsage();
        if (usage == CVUAssetBufferObjectData::VU_BUFFER_USAGE_STATIC)
        {
            SetUsage(GL_STATIC_DRAW);
        }
        else if (usage == CVUAssetBufferObjectData::VU_BUFFER_USAGE_DYNAMIC)
        {
            SetUsage(GL_DYNAMIC_DRAW);
            if (!hasBytes)
            {
                // The copy is only ever replaced by a larger one: a 200-byte copy also serves a
                // later load of 100 bytes, and m_uMapSize stays 200.
                if (m_pMapBuffer == nullptr || m_uMapSize < byteCount)
                {
                    // Allocated before the old copy is deleted, so on failure m_pMapBuffer and
                    // m_uMapSize still describe the same block.
                    VU_UINT8* copy = new (std::nothrow) VU_UINT8[byteCount];
                    if (copy == nullptr)
                    {
                        LogError(__PRETTY_FUNCTION__, __LINE__, "Out of memory for a CPU copy of %u bytes", byteCount);
                        return false;
                    }
                    delete[] m_pMapBuffer;
                    m_pMapBuffer = copy;
                    m_uMapSize = byteCount;
                }
                source = m_pMapBuffer;
            }
        }
        // glBufferData acts on the bound buffer, so this bind has to come first.
        Use();
        VuGLBufferData(m_uTarget, static_cast<GLsizeiptr>(byteCount), source, m_uUsage);
    }
    Unbind();
    SetStatus(VU_GPU_OBJECT_STATUS_LOADED);
    return true;
}

void CVUGLBufferObject::Unload()
{
    if (m_uHandle != 0)
    {
        Use();
        // A size of zero releases the storage but leaves the name valid, so Load() can follow
        // without another Generate().
        VuGLBufferData(m_uTarget, 0, nullptr, m_uUsage);
        SetStatus(VU_GPU_OBJECT_STATUS_HANDLE);
    }
    delete[] m_pMapBuffer;
    m_pMapBuffer = nullptr;
    m_uMapSize = 0;
}

void CVUGLBufferObject::Use() const
{
    CallRenderer(VU_BUFFER_CALL_BIND, __PRETTY_FUNCTION__);
}

void CVUGLBufferObject::Unbind()
{
    CallRenderer(VU_BUFFER_CALL_UNBIND, __PRETTY_FUNCTION__);
}

void CVUGLBufferObject::Free()
{
    CallRenderer(VU_BUFFER_CALL_DELETE, __PRETTY_FUNCTION__);
    // The handle is cleared after the delete call, which needs it; in the other order
    // CallRenderer() would return early.
    InvalidateHandle();
}

void CVUGLBufferObject::InvalidateHandle()
{
    m_uHandle = 0;
    SetStatus(VU_GPU_OBJECT_STATUS_NO_HANDLE);
}

void* CVUGLBufferObject::Map()
{
    // Null unless a dynamic load without bytes has created the copy, so callers must check the
    // result.
    return m_pMapBuffer;
}

void CVUGLBufferObject::Unmap(VU_UINT32 byteCount)
{
    if (byteCount == 0 || m_pMapBuffer == nullptr || m_uHandle == 0)
        return;
    // Limits the read to the CPU copy: asking for 140 bytes of a 100-byte copy sends 100.
    if (byteCount > m_uMapSize)
        byteCount = m_uMapSize;
    Use();
    VuGLBufferSubData(m_uTarget, 0, static_cast<GLsizeiptr>(byteCount), m_pMapBuffer);
}
