/*
 * Keeps uniform values in CPU memory and sends them to GL one by one when Use is called; no GL
 * buffer object is involved. Set and Remove edit a list of entries, one per id, each holding the
 * type, the element count and a copy of the bytes. Use fetches the active shader from the scene
 * renderer, asks it for each entry's location and issues the matching glUniform call. Those calls
 * write to the program current in GL, so the active shader must already be in use.
 */
#include "renderer/VuGLSoftwareUniformBuffer.h"

#include <cstring>

#include "logging/VuLog.h"
#include "renderer/VuGL.h"
#include "renderer/VuGLShaderProgram.h"
#include "renderer/VuNullSoftwareUniformBuffer.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderer.h"

namespace
{
const CVUString LOG_TAG("CVUGLSoftwareUniformBuffer");
}

// No handle is ever made, so none of the methods here moves the status away from NO_HANDLE.
CVUGLSoftwareUniformBuffer::CVUGLSoftwareUniformBuffer()
{
    SetStatus(VU_GPU_OBJECT_STATUS_NO_HANDLE);
}

CVUGLSoftwareUniformBuffer::~CVUGLSoftwareUniformBuffer()
{
    SetStatus(VU_GPU_OBJECT_STATUS_NO_HANDLE);
}

bool CVUGLSoftwareUniformBuffer::Load(const CVUSharedPtr<CVUAssetHardware>&)
{
    return true;
}

void CVUGLSoftwareUniformBuffer::Unload() {}

void CVUGLSoftwareUniformBuffer::Generate() {}

void CVUGLSoftwareUniformBuffer::Free() {}

void CVUGLSoftwareUniformBuffer::InvalidateHandle() {}

void CVUGLSoftwareUniformBuffer::Set(const CVUUniformBufferId& id, VU_UNIFORM_TYPE type, unsigned int count,
                                     char* data)
{
    // Worked out in 64 bits so that a large count cannot wrap: 0x10000000 elements of 16 bytes
    // come to 0x100000000, which is over the limit and refused. Null data passes only with a
    // length of zero.
    const unsigned long long length =
        static_cast<unsigned long long>(count) * CVUNullSoftwareUniformBuffer::GetElementSize(type);
    if (length > 0xFFFFFFFFull || (length != 0 && data == nullptr))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Uniform value of %u elements refused", count);
        return;
    }
    CVUGLSoftwareUniformBufferData* entry = nullptr;
    // A linear search keeps ids unique: setting a known id overwrites its entry in place, even
    // with another type.
    for (CVUGLSoftwareUniformBufferData& candidate : m_entries)
    {
        if (candidate.m_id == id)
        {
            entry = &candidate;
            break;
        }
    }
    if (entry == nullptr)
    {
        m_entries.emplace_back();
        entry = &m_entries.back();
        entry->m_id = id;
    }
    entry->m_eType = type;
    // assign reuses the byte store when it is large enough.
    entry->m_data.assign(data, data + static_cast<size_t>(length));
    entry->m_uCount = count;
}

void CVUGLSoftwareUniformBuffer::Remove(const CVUUniformBufferId& id)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    {
        if (it->m_id == id)
        {
            // Erasing invalidates the iterator, so the loop has to end here; with one entry per id
            // there is nothing more to find.
            m_entries.erase(it);
            return;
        }
    }
}

void CVUGLSoftwareUniformBuffer::Use() const
{
    CVURenderSystem* renderSystem = CVURenderSystem::PeekInstance();
    if (renderSystem == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Render system instance is invalid");
        return;
    }
    IVURenderer* renderer = renderSystem->GetSceneRenderer();
    if (renderer == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Invalid renderer returned from render system");
        return;
    }
    // The cast gives null both for no active shader and for one that is not a GL program.
    CVUGLShaderProgram* program = dynamic_cast<CVUGLShaderProgram*>(renderer->GetActiveShader().Get());
    if (program == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Renderer has no active shader");
        return;
    }
    for (const CVUGLSoftwareUniformBufferData& entry : m_entries)
    {
        const GLint location = program->GetUniformLocation(entry.m_id);
        const GLsizei count = static_cast<GLsizei>(entry.m_uCount);
        const GLfloat* floats = reinterpret_cast<const GLfloat*>(entry.m_data.data());
        const GLint* ints = reinterpret_cast<const GLint*>(entry.m_data.data());
        switch (entry.m_eType)
        {
        case VU_UNIFORM_FLOAT:
            VuGLUniform1fv(location, count, floats);
            break;
        case VU_UNIFORM_VEC2:
            VuGLUniform2fv(location, count, floats);
            break;
        case VU_UNIFORM_VEC3:
            VuGLUniform3fv(location, count, floats);
            break;
        case VU_UNIFORM_VEC4:
            VuGLUniform4fv(location, count, floats);
            break;
        case VU_UNIFORM_INT:
            VuGLUniform1iv(location, count, ints);
            break;
        case VU_UNIFORM_IVEC2:
            VuGLUniform2iv(location, count, ints);
            break;
        case VU_UNIFORM_IVEC3:
            VuGLUniform3iv(location, count, ints);
            break;
        case VU_UNIFORM_IVEC4:
            VuGLUniform4iv(location, count, ints);
            break;
        case VU_UNIFORM_MAT2:
            // ES 2 accepts only GL_FALSE for the transpose flag, so matrix data must be stored
            // column by column.
            VuGLUniformMatrix2fv(location, count, GL_FALSE, floats);
            break;
        case VU_UNIFORM_MAT3:
            VuGLUniformMatrix3fv(location, count, GL_FALSE, floats);
            break;
        case VU_UNIFORM_MAT4:
            VuGLUniformMatrix4fv(location, count, GL_FALSE, floats);
            break;
        default:
            break;
        }
    }
}
