/*
 * Implements the scene renderer on GL ES 2, remembering the bound textures, framebuffer and
 * buffers so that repeated binds cost no GL call. The bind methods compare against that record and
 * update it, and the delete methods correct it when a recorded object goes away. Binding behind
 * the renderer's back would make the record wrong.
 */
#include "VuRendererGL2.h"

#include "logging/VuLog.h"
#include "renderer/VuCapabilities.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuShaderProgram.h"

// Shared by all instances and refreshed by ResetFrameBufferBinding, because a platform's screen
// framebuffer need not be number 0.
GLuint CVURendererGL2::SCREEN_FBO_ID = 0;

namespace
{
// The smallest number of texture image units an ES 2 driver may offer.
const VU_UINT32 MIN_TEXTURE_UNITS = 8;

VU_UINT32 TextureUnitCount(CVUCapabilities* capabilities)
{
    const SVU_CAPS* caps = capabilities != nullptr ? capabilities->GetDeviceCapabilities() : nullptr;
    // Missing capabilities or a count of zero or less fall back to the minimum; a reported 16
    // gives 16.
    if (caps == nullptr || caps->m_nMaxTextureImageUnits <= 0)
        return MIN_TEXTURE_UNITS;
    return static_cast<VU_UINT32>(caps->m_nMaxTextureImageUnits);
}
}

// Members are initialised in declaration order, so m_TextureUnitCount has to be declared before
// m_pBoundTextures, which takes its length from it.
CVURendererGL2::CVURendererGL2(CVUCapabilities* capabilities)
    : m_TextureUnitCount(TextureUnitCount(capabilities)),
      m_pBoundTextures(m_TextureUnitCount, 0),
      m_BoundFramebuffer(0),
      m_BoundVertexBuffer(0),
      m_BoundIndexBuffer(0)
{
    // A call from a constructor runs this class's Init, not one from a derived class.
    Init();
}

CVURendererGL2::~CVURendererGL2() {}

bool CVURendererGL2::Init()
{
    CVURendererPriv::Init();
    m_pActiveShader = CVUSharedPtr<IVUShaderProgram>();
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
    // Reads whichever framebuffer is bound at this moment, so the screen's has to be bound when
    // this is called.
    VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    SCREEN_FBO_ID = static_cast<GLuint>(binding);
}

void CVURendererGL2::SetMainRenderTarget()
{
    BindFBO(GL_FRAMEBUFFER, SCREEN_FBO_ID);
}

void CVURendererGL2::SetActiveShader(const CVUSharedPtr<IVUShaderProgram>& program)
{
    // Use is called only on a change of program. A null program is recorded without any call.
    if (program.Get() == m_pActiveShader.Get())
        return;
    m_pActiveShader = program;
    if (m_pActiveShader.Get() != nullptr)
        m_pActiveShader->Use();
}

void CVURendererGL2::Draw(const CVUSharedPtr<CVUMesh>&, const CVUSharedPtr<CVUMaterial>&,
                          const CVUSharedPtr<IVUUniformBufferObject>&, const glm::mat4*)
{
}

void CVURendererGL2::ClearViewport() {}

void CVURendererGL2::BindTexture(GLenum target, GLuint name)
{
    if (m_CurrentTextureUnit >= m_TextureUnitCount)
    {
        // A unit beyond the record: bind without remembering.
        VuGLActiveTexture(GL_TEXTURE0 + m_CurrentTextureUnit);
        VuGLBindTexture(target, name);
        return;
    }
    // A reference into the record, so the assignment at the end updates the entry of the current
    // unit.
    GLuint& bound = m_pBoundTextures[m_CurrentTextureUnit];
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
    // One texture may be bound to several units, so the whole record is searched. GL can hand out
    // a deleted name again, and a stale entry would make BindTexture skip the new texture.
    for (GLuint& bound : m_pBoundTextures)
    {
        if (bound == name)
            bound = 0;
    }
    VuGLDeleteTextures(1, &name);
}

void CVURendererGL2::DeleteFBO(GLuint name)
{
    if (name == m_BoundFramebuffer)
    {
        // Deleting the bound framebuffer makes GL fall back to 0, which may not be the screen's,
        // so the screen's is bound first.
        VuGLBindFramebuffer(GL_FRAMEBUFFER, SCREEN_FBO_ID);
        m_BoundFramebuffer = SCREEN_FBO_ID;
    }
    VuGLDeleteFramebuffers(1, &name);
}

void CVURendererGL2::DeleteVBO(GLuint name)
{
    // GL drops the binding of a deleted buffer; the record follows so that a reused name is bound
    // again.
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
    // Units beyond the record read as 0, the same as units with nothing bound.
    return unit < m_TextureUnitCount ? m_pBoundTextures[unit] : 0;
}

CVURendererGL2* CVURendererGL2::Find(const CVUString& tag, const char* function, unsigned int line)
{
    CVURenderSystem* renderSystem = CVURenderSystem::PeekInstance();
    // The cast also gives null when there is no scene renderer or it is of another type.
    CVURendererGL2* renderer =
        renderSystem != nullptr ? dynamic_cast<CVURendererGL2*>(renderSystem->GetSceneRenderer()) : nullptr;
    // The caller's function name and line go into the message, so the log points to where the
    // renderer was needed.
    if (renderer == nullptr)
        VuLog(__FILE__, function, line, tag, "Render System not found.", VU_LOG_SEVERITY_ERROR);
    return renderer;
}
