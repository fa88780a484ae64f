/*
 * Compiles and links a shader program asset into a GL program and answers uniform location queries
 * for it. Generate must come first, as Load refuses to work without a handle. Load builds a
 * separate program and replaces the held one only after a successful link, so a failed reload
 * leaves the previous program usable. Shaders stay attached to the linked program, which is how
 * Unload and the info logs find them again. Uniform locations are cached until the next successful
 * Load.
 */
#include "renderer/VuGLShaderProgram.h"

#include <cstdio>
#include <new>

#include "asset/VuAssetShaderObject.h"
#include "asset/VuAssetShaderProgram.h"
#include "logging/VuLog.h"
#include "renderer/VuGL.h"

namespace
{
const CVUString LOG_TAG("CVUGLShaderProgram");
const VU_UINT32 UNSET_ID = 0xFFFFFFFFu;

// Pads to at least three digits: 7 becomes "007", 1234 stays "1234". The largest 32-bit value has
// ten digits, which fits the 16 characters.
CVUString Padded(unsigned int name)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%03u", name);
    return CVUString(text);
}

// Asks for the count first, sizes the list to it, then trims it to the number GL really wrote.
// Empty when nothing is attached.
std::vector<GLuint> AttachedShaders(GLuint program)
{
    GLint count = 0;
    VuGLGetProgramiv(program, GL_ATTACHED_SHADERS, &count);
    std::vector<GLuint> shaders;
    if (count <= 0)
        return shaders;
    shaders.resize(static_cast<size_t>(count));
    GLsizei written = 0;
    VuGLGetAttachedShaders(program, count, &written, shaders.data());
    shaders.resize(written > 0 ? static_cast<size_t>(written) : 0u);
    return shaders;
}
}

CVUGLShaderProgram::CVUGLShaderProgram() : m_uHandle(0) {}

CVUGLShaderProgram::~CVUGLShaderProgram() {}

// Does nothing when a handle exists, so repeated calls do not leak a program. glCreateProgram
// returns 0 on failure.
void CVUGLShaderProgram::Generate()
{
    if (m_uHandle != 0)
        return;
    m_uHandle = VuGLCreateProgram();
    if (m_uHandle != 0 && VuGLIsProgram(m_uHandle))
    {
        SetStatus(VU_GPU_OBJECT_STATUS_HANDLE);
        return;
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to create a valid shader program handle");
    m_uHandle = 0;
    SetStatus(VU_GPU_OBJECT_STATUS_NO_HANDLE);
}

// A program that was loaded keeps its old build, so its status becomes RELOAD_FAILED; one that
// never loaded only has its handle.
void CVUGLShaderProgram::FailLoad()
{
    SetStatus(GetStatus() == VU_GPU_OBJECT_STATUS_LOADED ? VU_GPU_OBJECT_STATUS_RELOAD_FAILED
                                                         : VU_GPU_OBJECT_STATUS_HANDLE);
}

bool CVUGLShaderProgram::Load(const CVUSharedPtr<CVUAssetHardware>& asset)
{
    CVUSharedPtr<CVUAssetShaderProgram> program = asset.DynamicCast<CVUAssetShaderProgram>();
    if (program.IsNull())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Incorrect asset type: %s",
               asset.Get() != nullptr ? asset->GetRuntimeTypeInfo().GetName().GetData() : "");
        FailLoad();
        return false;
    }
    return Load(program.Get());
}

bool CVUGLShaderProgram::Load(const CVUSharedPtr<CVUAssetShaderProgram>& asset)
{
    if (asset.IsNull())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Shader program asset is null");
        FailLoad();
        return false;
    }
    return Load(asset.Get());
}

// Expects a non-null asset, which both overloads above have checked.
bool CVUGLShaderProgram::Load(CVUAssetShaderProgram* asset)
{
    const std::vector<CVUSharedPtr<CVUAssetShaderObject> >& objects = asset->GetShaderObjects();
    if (objects.empty())
    {
        FailLoad();
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "No shader programm asset objects have been added to the shader program");
        return false;
    }
    if (m_uHandle == 0)
    {
        // No program to build for (its creation failed or it was freed).
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Shader program is invalid");
        FailLoad();
        return false;
    }

    // A fresh program: the one in use stays intact until this one has linked.
    const GLuint fresh = VuGLCreateProgram();
    // Attribute locations take effect at the next link, so they must be bound before glLinkProgram
    // below.
    for (const CVUAssetShaderProgram::AttributeLocation& attribute : asset->GetAttributeLocations())
        VuGLBindAttribLocation(fresh, attribute.first, attribute.second.GetData());

    for (const CVUSharedPtr<CVUAssetShaderObject>& object : objects)
    {
        const bool vertex = object->GetType() == CVUAssetShaderObject::SHADER_TYPE_VERTEX;
        const char* label = vertex ? "(Vertex)" : "(Fragment)";
        const GLuint shader = VuGLCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
        VU_UINT8* code = nullptr;
        VU_UINT32 size = 0;
        object->GetCode(&code, &size);
        if (object->GetCodeType() == CVUAssetShaderObject::CODE_TYPE_SOURCE)
        {
            const GLchar* source = reinterpret_cast<const GLchar*>(code);
            const GLint length = static_cast<GLint>(size);
            VuGLShaderSource(shader, 1, &source, &length);
            VuGLCompileShader(shader);
        }
        else
        {
            // Nothing is compiled on this path, so the compile status read below stays false and
            // the load fails there.
            VU_LOG("VuGLShaderProgram", VU_LOG_SEVERITY_ERROR,
                   "Unsupported feature: Precompiled OpenGL ES Shaders are currently unsupported");
        }
        // Attached before the status check so that DeleteAttachedShaders on the fresh program also
        // releases the shader that failed, along with those compiled before it.
        VuGLAttachShader(fresh, shader);
        GLint compiled = GL_FALSE;
        VuGLGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled != GL_TRUE)
        {
            CVUString message = asset->GetName();
            message += CVUString(label);
            message += CVUString("\n");
            message += GetShaderInfoLog(shader);
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unable to compile shader object : %s", message.GetData());
            DeleteAttachedShaders(fresh);
            VuGLDeleteProgram(fresh);
            FailLoad();
            return false;
        }
    }

    VuGLLinkProgram(fresh);
    GLint linked = GL_FALSE;
    VuGLGetProgramiv(fresh, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unable to link shader program : %s",
               ProgramInfoLog(fresh).GetData());
        DeleteAttachedShaders(fresh);
        VuGLDeleteProgram(fresh);
        FailLoad();
        return false;
    }

    // Swap: a current old program hands over to the new one before it goes.
    GLint current = 0;
    VuGLGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // GL keeps a deleted program alive while it is current, so switching first lets the old one
    // really go, and drawing continues with the new build.
    if (static_cast<GLuint>(current) == m_uHandle)
        VuGLUseProgram(fresh);
    DeleteAttachedShaders(m_uHandle);
    VuGLDeleteProgram(m_uHandle);
    m_uHandle = fresh;
    // Locations belong to one linked program. A new link can move them, so cached values must not
    // outlive the swap.
    m_locations.clear();
    SetStatus(VU_GPU_OBJECT_STATUS_LOADED);
    return true;
}

// GL frees a deleted shader only once it is attached to no program, so each is detached as well.
// Returns false when there was nothing attached, which Unload reports.
bool CVUGLShaderProgram::DeleteAttachedShaders(unsigned int program)
{
    const std::vector<GLuint> shaders = AttachedShaders(program);
    for (GLuint shader : shaders)
    {
        VuGLDetachShader(program, shader);
        VuGLDeleteShader(shader);
    }
    return !shaders.empty();
}

// Releases the shader objects but keeps the handle; a linked program goes on working without them.
// A second call finds none attached, logs that and leaves the status alone.
void CVUGLShaderProgram::Unload()
{
    if (m_uHandle == 0)
    {
        SetStatus(VU_GPU_OBJECT_STATUS_HANDLE);
        return;
    }
    if (!DeleteAttachedShaders(m_uHandle))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Nothing attached");
        return;
    }
    SetStatus(VU_GPU_OBJECT_STATUS_HANDLE);
}

void CVUGLShaderProgram::Use() const
{
    if (m_uHandle == 0)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Shader program is invalid");
        return;
    }
    VuGLUseProgram(m_uHandle);
}

// Deleting a program detaches its shaders but does not delete them. Unload does, and it needs the
// handle that this call clears, so it has to run first.
void CVUGLShaderProgram::Free()
{
    if (m_uHandle != 0)
        VuGLDeleteProgram(m_uHandle);
    InvalidateHandle();
}

void CVUGLShaderProgram::InvalidateHandle()
{
    m_uHandle = 0;
    SetStatus(VU_GPU_OBJECT_STATUS_NO_HANDLE);
}

// Looks an id up in GL once and then serves it from a vector indexed by id. With an empty cache,
// id 5 grows it to 6 entries, the new ones marked VU_LOCATION_UNKNOWN. An unset id gives -1, which
// glUniform calls silently ignore.
int CVUGLShaderProgram::GetUniformLocation(const CVUUniformBufferId& id)
{
    const VU_UINT32 index = id.GetID();
    if (index == UNSET_ID)
        return -1;
    if (index >= m_locations.size())
        m_locations.resize(static_cast<size_t>(index) + 1, VU_LOCATION_UNKNOWN);
    int& location = m_locations[index];
    if (location == VU_LOCATION_UNKNOWN)
        location = VuGLGetUniformLocation(m_uHandle, id.GetUniformName().GetData());
    return location;
}

CVUString CVUGLShaderProgram::GetShaderInfoLog(unsigned int shader) const
{
    CVUString text("Shader ");
    text += Padded(shader);
    text += CVUString(":\n==========\n");
    GLint length = 0;
    VuGLGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length < 1)
        return text;
    char* buffer = new (std::nothrow) char[static_cast<size_t>(length)];
    if (buffer == nullptr)
        return CVUString();
    GLsizei written = 0;
    VuGLGetShaderInfoLog(shader, length, &written, buffer);
    if (written > 0 && written <= length)
        text += CVUString(buffer, static_cast<VU_UINT32>(written));
    delete[] buffer;
    return text;
}

CVUString CVUGLShaderProgram::GetShaderInfoLog() const
{
    CVUString text("Program ");
    text += Padded(m_uHandle);
    text += CVUString(" Info Log:\n===================\n");
    GLint count = 0;
    VuGLGetProgramiv(m_uHandle, GL_ATTACHED_SHADERS, &count);
    if (count <= 0)
    {
        text += CVUString("No shaders attached");
        return text;
    }
    const std::vector<GLuint> shaders = AttachedShaders(m_uHandle);
    if (shaders.empty())
        text += CVUString("Failed to grab attached shaders");
    for (GLuint shader : shaders)
    {
        text += GetShaderInfoLog(shader);
        text += CVUString("\n");
    }
    return text;
}

CVUString CVUGLShaderProgram::GetProgramInfoLog() const
{
    return ProgramInfoLog(m_uHandle);
}

// Takes the program as an argument because Load needs the log of the fresh program before
// m_uHandle refers to it.
CVUString CVUGLShaderProgram::ProgramInfoLog(unsigned int program)
{
    GLint length = 0;
    VuGLGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return CVUString();
    char* buffer = new (std::nothrow) char[static_cast<size_t>(length)];
    if (buffer == nullptr)
        return CVUString();
    GLsizei written = 0;
    VuGLGetProgramInfoLog(program, length, &written, buffer);
    CVUString text;
    if (written > 0 && written <= length)
        text = CVUString(buffer, static_cast<VU_UINT32>(written));
    delete[] buffer;
    return text;
}
