/*
 * Turns a mesh, a material and uniforms into OpenGL ES 2 calls, skipping binds that the record
 * shows are already in force. Draw sets up the program, attribute arrays, vertex buffers,
 * textures, uniforms and index buffer, then sends the render state and issues the draw, which
 * DrawChunked splits when it is longer than MAX_DRAW_COUNT. The active program, last mesh and
 * bound names carry over between draws. A bind made without updating the record can make a later,
 * needed bind be skipped. Construction needs a current context, because Init reads the framebuffer
 * binding.
 */
#include "renderer/VuRendererGL2.h"

#include <algorithm>

#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTextureBase.h"
#include "logging/VuLog.h"
#include "renderer/VuCapabilities.h"
#include "renderer/VuGLBufferObject.h"
#include "renderer/VuGLShaderProgram.h"
#include "renderer/VuGLTextureObject.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderState.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuShaderProgram.h"
#include "renderer/VuUniformBufferId.h"
#include "renderer/VuUniformBufferObject.h"

// Shared by all instances: the last ResetFrameBufferBinding on any of them decides what counts as
// the screen.
GLuint CVURendererGL2::SCREEN_FBO_ID = 0;

namespace
{
const char* const LOG_TAG = "CVURendererGL2";

bool IsUsable(const IVUGPUObject* object)
{
    return object != nullptr && object->IsUsable();
}

// Whether two meshes enable the same vertex attribute arrays.
bool SameAttributeLocations(const CVUMesh* previous, const CVUMesh* next)
{
    // With no previous mesh the answer is false, so the first draw enables its arrays.
    if (previous == nullptr || previous->GetNumBindings() != next->GetNumBindings())
        return false;
    // Locations are compared in binding order, so {0, 1} against {1, 0} counts as different; that
    // costs some redundant disable and enable calls and nothing else.
    for (VU_UINT32 i = 0; i < next->GetNumBindings(); ++i)
    {
        if (previous->GetBinding(i).attributeLocation != next->GetBinding(i).attributeLocation)
            return false;
    }
    return true;
}

GLenum PrimitiveMode(CVUMesh::VU_GEOMETRY_PRIMITIVE primitive)
{
    switch (primitive)
    {
    case CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLE_STRIP: return GL_TRIANGLE_STRIP;
    case CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLE_FAN: return GL_TRIANGLE_FAN;
    case CVUMesh::VU_GEOMETRY_PRIMITIVE_POINTS: return GL_POINTS;
    // Plain triangles, and any value not named above, are drawn as a triangle list.
    default: return GL_TRIANGLES;
    }
}

const CVUGLAbstractBufferObject* GLBuffer(const CVUSharedPtr<CVUAssetBufferObjectData>& asset)
{
    if (asset.Get() == nullptr)
        return nullptr;
    // Null also when the asset has no GPU object yet or the object is not a GL buffer; callers
    // then leave the binding alone.
    return dynamic_cast<const CVUGLAbstractBufferObject*>(asset->GetGPUObject().Get());
}

// The smallest number of texture image units an ES 2 driver may offer.
const VU_UINT32 MIN_TEXTURE_UNITS = 8;

VU_UINT32 TextureUnitCount(CVUCapabilities* capabilities)
{
    const SVU_CAPS* caps = capabilities != nullptr ? capabilities->GetDeviceCapabilities() : nullptr;
    // A missing or non-positive count falls back to the minimum, so the record has at least one
    // entry.
    if (caps == nullptr || caps->m_nMaxTextureImageUnits <= 0)
        return MIN_TEXTURE_UNITS;
    return static_cast<VU_UINT32>(caps->m_nMaxTextureImageUnits);
}
}

// m_TextureUnitCount is declared before m_pBoundTextures in the class, so it is already set when
// it sizes the vector. Swapping the two declarations would size the vector from an uninitialised
// value.
CVURendererGL2::CVURendererGL2(CVUCapabilities* capabilities)
    : m_pActiveGLProgram(nullptr),
      m_TextureUnitCount(TextureUnitCount(capabilities)),
      m_pBoundTextures(m_TextureUnitCount, 0),
      m_BoundFramebuffer(0),
      m_BoundVertexBuffer(0),
      m_BoundIndexBuffer(0)
{
    // A virtual call inside a constructor stays in this class, so an Init overridden further down
    // does not run here.
    Init();
}

CVURendererGL2::~CVURendererGL2() {}

bool CVURendererGL2::Init()
{
    // The base replaces the render state object. The lines after it only forget names and
    // references; they delete nothing in the GL.
    CVURendererPriv::Init();
    m_pActiveShader = CVUSharedPtr<IVUShaderProgram>();
    m_pActiveGLProgram = nullptr;
    m_CurrentTextureUnit = 0;
    for (GLuint& name : m_pBoundTextures)
        name = 0;
    m_BoundFramebuffer = SCREEN_FBO_ID;
    m_BoundVertexBuffer = 0;
    m_BoundIndexBuffer = 0;
    m_pLastMesh = CVUSharedPtr<CVUMesh>();
    m_pCurrentTarget = CVUSharedPtr<CVURenderTarget>();
    m_pLastPushedTarget = CVUSharedPtr<CVURenderTarget>();
    ResetFrameBufferBinding();
    return true;
}

void CVURendererGL2::ResetFrameBufferBinding()
{
    GLint binding = 0;
    // Whatever framebuffer is bound at this moment becomes the screen, so this has to run while
    // the host's own framebuffer is bound and not in the middle of an offscreen pass.
    VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    SCREEN_FBO_ID = static_cast<GLuint>(binding);
}

void CVURendererGL2::SetMainRenderTarget()
{
    BindFBO(GL_FRAMEBUFFER, SCREEN_FBO_ID);
}

void CVURendererGL2::SetActiveShader(const CVUSharedPtr<IVUShaderProgram>& program)
{
    // The same program is not activated twice in a row. A null program is accepted and leaves no
    // active shader, after which a draw without a material logs an error.
    if (program.Get() == m_pActiveShader.Get())
        return;
    m_pActiveShader = program;
    // Null for a program of another kind; sampler and built-in uniforms are then not uploaded.
    m_pActiveGLProgram = dynamic_cast<CVUGLShaderProgram*>(m_pActiveShader.Get());
    if (m_pActiveShader.Get() != nullptr)
        m_pActiveShader->Use();
}

void CVURendererGL2::Draw(const CVUSharedPtr<CVUMesh>& mesh, const CVUSharedPtr<CVUMaterial>& material,
                          const CVUSharedPtr<IVUUniformBufferObject>& uniforms, const glm::mat4* transform)
{
    // A mesh that is not loaded is skipped without a log entry, before any GL state changes.
    if (mesh.Get() == nullptr || !mesh->IsLoaded())
        return;
    CVURenderState* state = GetRenderState();
    if (state == nullptr)
        return;
    if (material.Get() != nullptr)
    {
        if (!material->IsLoaded())
            return;
        const CVUSharedPtr<CVUAssetShaderProgram>& asset = material->GetShaderProgram();
        // The GPU object may be missing or of another kind; both give null here and drop the draw
        // while the previous program and mesh are still intact.
        IVUShaderProgram* program =
            asset.Get() != nullptr ? dynamic_cast<IVUShaderProgram*>(asset->GetGPUObject().Get()) : nullptr;
        if (program == nullptr)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "No shader specified, unable to render");
            return;
        }
        const bool programChanged = program != m_pActiveShader.Get();
        if (programChanged || !SameAttributeLocations(m_pLastMesh.Get(), mesh.Get()))
        {
            // A mesh of the same program may still bind other attributes: an
            // array left enabled would be read from the previous mesh's buffer.
            if (m_pLastMesh.Get() != nullptr)
            {
                for (VU_UINT32 i = 0; i < m_pLastMesh->GetNumBindings(); ++i)
                    VuGLDisableVertexAttribArray(m_pLastMesh->GetBinding(i).attributeLocation);
            }
            for (VU_UINT32 i = 0; i < mesh->GetNumBindings(); ++i)
                VuGLEnableVertexAttribArray(mesh->GetBinding(i).attributeLocation);
        }
        if (programChanged)
        {
            // This comes after the array switch above, which needs the old mesh, and before the
            // uniforms below, which go to the program in use.
            SetActiveShader(asset->GetGPUObject().StaticCast<IVUShaderProgram>());
            // Zeroing both records makes the next request for a real buffer issue a GL bind even
            // if the same name was bound before.
            m_BoundVertexBuffer = 0;
            m_BoundIndexBuffer = 0;
        }
        // The reference keeps the mesh alive so that a later draw can read its bindings to disable
        // its arrays.
        m_pLastMesh = mesh;

        const VU_UINT32 bindingCount = mesh->GetNumBindings();
        if (mesh->GetNumVertexBuffers() == 1)
        {
            // All attributes share this buffer, so one bind serves the whole loop.
            const CVUGLAbstractBufferObject* buffer = GLBuffer(mesh->GetVertexBuffer(0));
            if (buffer != nullptr && buffer->GetHandle() != m_BoundVertexBuffer)
                BindVBO(buffer->GetTarget(), buffer->GetHandle());
            for (VU_UINT32 i = 0; i < bindingCount; ++i)
            {
                const CVUMesh::VU_ATTRIBUTE_BINDING& binding = mesh->GetBinding(i);
                // With a vertex buffer bound, the last argument is a byte offset into it and not
                // an address: an offset of 12 starts after three floats.
                VuGLVertexAttribPointer(binding.attributeLocation, binding.componentCount, GL_FLOAT, GL_FALSE,
                                        binding.stride, reinterpret_cast<const void*>(static_cast<uintptr_t>(binding.offset)));
            }
        }
        else
        {
            for (VU_UINT32 i = 0; i < bindingCount; ++i)
            {
                const CVUMesh::VU_ATTRIBUTE_BINDING& binding = mesh->GetBinding(i);
                const CVUGLAbstractBufferObject* buffer = GLBuffer(mesh->GetVertexBuffer(binding.bufferIndex));
                // glVertexAttribPointer latches the buffer bound at the time of the call, so each
                // attribute's buffer has to be bound before its pointer is set.
                if (buffer != nullptr)
                    BindVBO(buffer->GetTarget(), buffer->GetHandle());
                VuGLVertexAttribPointer(binding.attributeLocation, binding.componentCount, GL_FLOAT, GL_FALSE,
                                        binding.stride, reinterpret_cast<const void*>(static_cast<uintptr_t>(binding.offset)));
            }
        }
        const CVUSharedPtr<IVUUniformBufferObject>& materialUniforms = material->GetShaderUniforms();
        if (materialUniforms.Get() != nullptr)
            materialUniforms->Use();
    }
    else if (m_pActiveShader.Get() == nullptr)
    {
        // Nothing to look the built-in uniforms up on.
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "No shader specified, unable to render");
        return;
    }

    // These are only recorded here; Apply, just before the draw call, sends them together with the
    // other state changes.
    state->m_DepthTest = mesh->GetDepthTesting();
    state->m_Culling = mesh->GetCulling();

    if (material.Get() != nullptr)
    {
        const bool programUsable = IsUsable(m_pActiveShader.Get());
        for (const auto& entry : material->GetTextureBindings())
        {
            const CVUSharedPtr<CVUAssetTextureBase>& texture = entry.second;
            if (texture.Get() == nullptr)
                continue;
            // A texture whose GPU object is missing or not a GL texture is passed over and the
            // draw goes on without it.
            CVUGLTextureObject* object = dynamic_cast<CVUGLTextureObject*>(texture->GetGPUObject().Get());
            if (object == nullptr)
                continue;
            // An unusable texture gets one attempt to load. If it fails, the draw is given up
            // before any draw call; the program and last mesh recorded above still match the GL.
            if (!IsUsable(object))
            {
                object->Load(texture);
                if (!IsUsable(object))
                {
                    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
                           "Attempted to render an unloaded texture, which failed to load on demand. Draw skipped.");
                    return;
                }
            }
            const VU_UINT32 slot = entry.first;
            // A slot past the end of the sampler name table is still bound below, but no sampler
            // uniform is pointed at it.
            if (programUsable && m_pActiveGLProgram != nullptr && slot < CVUUniformBufferId::s_VuTextureID.size())
            {
                const int location = m_pActiveGLProgram->GetUniformLocation(CVUUniformBufferId::s_VuTextureID[slot]);
                // A sampler uniform holds a unit number, not a texture name: slot 2 writes 2 here
                // and binds its texture on GL_TEXTURE0 + 2.
                if (location != -1)
                    VuGLUniform1i(location, static_cast<GLint>(slot));
            }
            // BindTexture works on the current unit, so the unit has to be set first.
            m_CurrentTextureUnit = slot;
            BindTexture(object->GetTarget(), object->GetHandle());
        }
    }

    // The node's uniforms follow the material's and precede the built-ins, so where two of them
    // set the same uniform the later one stands.
    if (uniforms.Get() != nullptr)
        uniforms->Use();

    UploadBuiltInUniforms(mesh, transform);

    bool indexed = false;
    // A mesh without a GL index buffer is drawn from its vertices in order, and its index count
    // then serves as the vertex count.
    const CVUGLAbstractBufferObject* indexBuffer = GLBuffer(mesh->GetIndexBuffer());
    if (indexBuffer != nullptr)
    {
        BindIBO(indexBuffer->GetTarget(), indexBuffer->GetHandle());
        indexed = true;
    }

    state->Apply();

    const unsigned int count = mesh->GetIndexCount();
    if (count <= MAX_DRAW_COUNT)
        GLRenderMesh(mesh, indexed, 0, count);
    else
        DrawChunked(mesh, indexed, count);
}

void CVURendererGL2::UploadBuiltInUniforms(const CVUSharedPtr<CVUMesh>& mesh, const glm::mat4* transform)
{
    CVUGLShaderProgram* program = m_pActiveGLProgram;
    // A program that is not a GL program gets no built-in uniforms, and the draw still goes ahead.
    if (program == nullptr)
        return;
    const int mvpLocation = program->GetUniformLocation(CVUUniformBufferId::s_VuMVPMatrixID);
    if (mvpLocation != -1)
    {
        const glm::mat4& model = transform != nullptr ? *transform : m_Matrices.m_Model;
        // Read from right to left: a vertex goes through the mesh transform, then the model, then
        // the view-projection. Changing the order would apply the mesh's own offset in the wrong
        // space.
        const glm::mat4 mvp = m_Matrices.m_ViewProjection * model * mesh->GetTransform();
        VuGLUniformMatrix4fv(mvpLocation, 1, GL_FALSE, &mvp[0][0]);
    }
    const int matricesLocation = program->GetUniformLocation(CVUUniformBufferId::s_VuMatricesID);
    if (matricesLocation != -1)
    {
        if (transform != nullptr)
            m_Matrices.m_Model = *transform;
        m_Matrices.m_Mesh = mesh->GetTransform();
        // The call reads three matrices, 48 floats, starting at m_ViewProjection, so the matrices
        // in m_Matrices have to lie next to each other with no gap and with that one first.
        VuGLUniformMatrix4fv(matricesLocation, 3, GL_FALSE, &m_Matrices.m_ViewProjection[0][0]);
    }
    const int viewportLocation = program->GetUniformLocation(CVUUniformBufferId::s_VuViewportSizeID);
    if (viewportLocation != -1)
    {
        // The state cannot be null here because Draw has already returned in that case.
        const CVUViewport& viewport = GetRenderState()->m_Viewport.Get();
        const GLfloat size[4] = {static_cast<GLfloat>(viewport.GetX()), static_cast<GLfloat>(viewport.GetY()),
                                 static_cast<GLfloat>(viewport.GetWidth()), static_cast<GLfloat>(viewport.GetHeight())};
        VuGLUniform4fv(viewportLocation, 1, size);
    }
}

void CVURendererGL2::DrawChunked(const CVUSharedPtr<CVUMesh>& mesh, bool indexed, unsigned int count)
{
    const CVUMesh::VU_GEOMETRY_PRIMITIVE primitive = mesh->GetPrimitive();
    if (primitive == CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLE_FAN)
    {
        DrawFanChunks(mesh, indexed, count);
        return;
    }
    if (primitive == CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLE_STRIP)
    {
        // Each chunk starts where the one before left its last two vertices,
        // at an even vertex so that the winding of its triangles is kept.
        const unsigned int chunk = MAX_DRAW_COUNT - 1;
        // With 20000 vertices the first call draws 16382 from 0 and the second draws 3620 from
        // 16380: 16380 + 3618 = 19998 triangles, the same as one long strip. A further chunk has
        // at least 3 vertices, so it never comes out degenerate.
        unsigned int first = 0;
        while (true)
        {
            const unsigned int remaining = count - first;
            if (remaining <= chunk)
            {
                GLRenderMesh(mesh, indexed, first, remaining);
                return;
            }
            GLRenderMesh(mesh, indexed, first, chunk);
            first += chunk - 2;
        }
    }
    unsigned int first = 0;
    // 16383 is 3 * 5461, so a cut never splits a triangle: 30000 vertices become 16383 and 13617.
    // Changing MAX_DRAW_COUNT to a number that is not a multiple of 3 would break this.
    while (count - first > MAX_DRAW_COUNT)
    {
        GLRenderMesh(mesh, indexed, first, MAX_DRAW_COUNT);
        first += MAX_DRAW_COUNT;
    }
    GLRenderMesh(mesh, indexed, first, count - first);
}

void CVURendererGL2::DrawFanChunks(const CVUSharedPtr<CVUMesh>& mesh, bool indexed, unsigned int count)
{
    // Fan triangle i is (hub, i, i + 1). A chunk is the hub followed by a run
    // of rim vertices that starts on the last rim vertex of the chunk before,
    // drawn from a client-side index array.
    const std::vector<VU_UINT8>* data = nullptr;
    if (indexed)
    {
        data = &mesh->GetIndexBuffer()->GetData();
        // The indices are read from CPU memory below, so the data has to cover count entries of
        // two bytes each; otherwise the fan is not drawn.
        if (data->size() < static_cast<size_t>(count) * sizeof(GLushort))
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "A long triangle fan needs its indices on the CPU side.");
            return;
        }
    }
    const GLushort* source = data != nullptr ? reinterpret_cast<const GLushort*>(data->data()) : nullptr;
    const GLuint savedIndexBuffer = m_BoundIndexBuffer;
    // With an element buffer bound, glDrawElements would take the array address as an offset into
    // that buffer. The bind bypasses BindIBO, so the record keeps the old name, which is bound
    // again at the end.
    VuGLBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const unsigned int rimPerChunk = MAX_DRAW_COUNT - 1;
    unsigned int start = 1;
    // A triangle needs two rim vertices, start and start + 1, so the loop runs only while both
    // exist.
    while (start + 1 < count)
    {
        // With 20000 vertices the first chunk is the hub and rim 1 to 16382, the second the hub
        // and rim 16382 to 19999: 16381 + 3617 = 19998 triangles.
        const unsigned int end = std::min(count, start + rimPerChunk);
        m_fanIndices.clear();
        m_fanIndices.push_back(source != nullptr ? source[0] : 0);
        for (unsigned int v = start; v < end; ++v)
            m_fanIndices.push_back(source != nullptr ? source[v] : static_cast<GLushort>(v));
        VuGLDrawElements(GL_TRIANGLE_FAN, static_cast<GLsizei>(m_fanIndices.size()), GL_UNSIGNED_SHORT,
                         m_fanIndices.data());
        if (end >= count)
            break;
        // Starting on the last rim vertex again keeps the triangle that spans the cut; starting at
        // end would leave a gap in the fan.
        start = end - 1;
    }
    if (savedIndexBuffer != 0)
        VuGLBindBuffer(GL_ELEMENT_ARRAY_BUFFER, savedIndexBuffer);
}

void CVURendererGL2::GLRenderMesh(const CVUSharedPtr<CVUMesh>& mesh, bool indexed, unsigned int first,
                                  unsigned int count)
{
    const GLenum mode = PrimitiveMode(mesh->GetPrimitive());
    // The offset is in bytes and an index takes two, so first 16380 becomes 32760. Without
    // indices, first is passed on as a vertex number.
    if (indexed)
        VuGLDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                         reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * 2u));
    else
        VuGLDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

void CVURendererGL2::ClearViewport()
{
    CVURenderState* state = GetRenderState();
    if (state == nullptr)
        return;
    // glClear ignores the viewport but honours the scissor, so the test is switched on and applied
    // before clearing. The pop at the end restores the recorded value, which reaches the GL with
    // the next Apply.
    state->m_ScissorTest.Push(true);
    state->Apply();
    const CVURenderTarget* target = m_pCurrentTarget.Get();
    // Only buffers the target has are cleared; with no current target the mask stays 0 and no
    // clear is issued.
    GLbitfield mask = 0;
    if (target != nullptr)
    {
        switch (target->GetTargetType())
        {
        case CVURenderTarget::VU_RENDER_TARGET_SCREEN:
        case CVURenderTarget::VU_RENDER_TARGET_COLOR_DEPTH:
            mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        case CVURenderTarget::VU_RENDER_TARGET_COLOR:
            mask = GL_COLOR_BUFFER_BIT;
            break;
        case CVURenderTarget::VU_RENDER_TARGET_DEPTH:
            mask = GL_DEPTH_BUFFER_BIT;
            break;
        default:
            break;
        }
    }
    if (mask != 0)
        VuGLClear(mask);
    state->m_ScissorTest.Pop();
}

void CVURendererGL2::BindTexture(GLenum target, GLuint name)
{
    if (m_CurrentTextureUnit >= m_TextureUnitCount)
    {
        // A unit beyond the record: bind without remembering.
        VuGLActiveTexture(GL_TEXTURE0 + m_CurrentTextureUnit);
        VuGLBindTexture(target, name);
        return;
    }
    GLuint& bound = m_pBoundTextures[m_CurrentTextureUnit];
    // Comparing the name alone is enough because a GL texture name belongs to one target from its
    // first bind on.
    if (bound == name)
        return;
    VuGLActiveTexture(GL_TEXTURE0 + m_CurrentTextureUnit);
    VuGLBindTexture(target, name);
    bound = name;
}

void CVURendererGL2::BindFBO(GLenum target, GLuint name)
{
    if (name == m_BoundFramebuffer)
        return;
    VuGLBindFramebuffer(target, name);
    m_BoundFramebuffer = name;
}

void CVURendererGL2::BindVBO(GLenum target, GLuint name)
{
    if (name == m_BoundVertexBuffer)
        return;
    VuGLBindBuffer(target, name);
    m_BoundVertexBuffer = name;
}

void CVURendererGL2::BindIBO(GLenum target, GLuint name)
{
    if (name == m_BoundIndexBuffer)
        return;
    if (name != 0)
        VuGLBindBuffer(target, name);
    m_BoundIndexBuffer = name;
}

void CVURendererGL2::DeleteTexture(GLuint name)
{
    // One texture may be bound on several units, so the whole record is searched. The GL can hand
    // out a deleted name again, and a stale entry would then suppress the bind of the new texture.
    for (GLuint& bound : m_pBoundTextures)
    {
        if (bound == name)
            bound = 0;
    }
    VuGLDeleteTextures(1, &name);
}

void CVURendererGL2::DeleteFBO(GLuint name)
{
    // The GL falls back to framebuffer 0 when the bound one is deleted, which need not be the
    // host's screen, so the screen is bound explicitly before the delete.
    if (name == m_BoundFramebuffer)
    {
        VuGLBindFramebuffer(GL_FRAMEBUFFER, SCREEN_FBO_ID);
        m_BoundFramebuffer = SCREEN_FBO_ID;
    }
    VuGLDeleteFramebuffers(1, &name);
}

void CVURendererGL2::DeleteVBO(GLuint name)
{
    // Deleting a bound buffer unbinds it in the GL, so the record has to drop the name too, or a
    // new buffer given the same name would not be bound.
    if (name == m_BoundVertexBuffer)
        m_BoundVertexBuffer = 0;
    VuGLDeleteBuffers(1, &name);
}

void CVURendererGL2::DeleteIBO(GLuint name)
{
    if (name == m_BoundIndexBuffer)
        m_BoundIndexBuffer = 0;
    VuGLDeleteBuffers(1, &name);
}

GLuint CVURendererGL2::GetBoundTexture(VU_UINT32 unit) const
{
    return unit < m_TextureUnitCount ? m_pBoundTextures[unit] : 0;
}

CVURendererGL2* CVURendererGL2::Find(const CVUString& tag, const char* function, unsigned int line)
{
    CVURenderSystem* renderSystem = CVURenderSystem::PeekInstance();
    // The cast also fails for the null back end or another renderer class installed through
    // ExchangeSceneRenderer, so callers have to handle null.
    CVURendererGL2* renderer =
        renderSystem != nullptr ? dynamic_cast<CVURendererGL2*>(renderSystem->GetSceneRenderer()) : nullptr;
    if (renderer == nullptr)
        VuLog(__FILE__, function, line, tag, "Render System not found.", VU_LOG_SEVERITY_ERROR);
    return renderer;
}
