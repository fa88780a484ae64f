#ifndef VURENDERERGL2_H
#define VURENDERERGL2_H

#include <vector>

#include "renderer/VuRendererPriv.h"
#include "renderer/VuGL.h"

class CVUCapabilities;
class CVUGLShaderProgram;

// The OpenGL ES 2 back end of the scene renderer. It keeps a record of the GL
// names it last bound (one texture per texture unit, the framebuffer, the
// vertex and index buffers) so that repeated binds cost no GL call; the GL
// objects bind and delete their names through it, so the record never holds
// a name the GL no longer has. Every operation runs on the drawing thread.
class CVURendererGL2 : public CVURendererPriv
{
public:
    // The framebuffer that was bound when ResetFrameBufferBinding last ran:
    // the host's on-screen framebuffer, read from the GL and not assumed to be 0.
    static GLuint SCREEN_FBO_ID;

    // The texture-unit count comes from the device capabilities (8, the
    // smallest count a driver may offer, when there are none).
    explicit CVURendererGL2(CVUCapabilities* capabilities);
    virtual ~CVURendererGL2();

    // Empties the record and the active program, then re-reads the screen
    // framebuffer. Always true.
    virtual bool Init() override;
    virtual void ResetFrameBufferBinding() override;
    virtual void SetMainRenderTarget() override;
    virtual void SetActiveShader(const CVUSharedPtr<IVUShaderProgram>& program) override;
    // Draws the mesh with the material (program, attribute arrays, textures by
    // slot, uniforms), the node's uniforms and the model transform; without a
    // transform the model of the previous draw is kept. A draw without a
    // material reuses what the previous draw left bound.
    virtual void Draw(const CVUSharedPtr<CVUMesh>& mesh, const CVUSharedPtr<CVUMaterial>& material,
                      const CVUSharedPtr<IVUUniformBufferObject>& uniforms, const glm::mat4* transform) override;
    // Clears the current target's buffers within the scissor rectangle.
    virtual void ClearViewport() override;
    // One GL draw call of count indices (or vertices) from first.
    void GLRenderMesh(const CVUSharedPtr<CVUMesh>& mesh, bool indexed, unsigned int first, unsigned int count);

    // The most indices or vertices one draw call covers.
    static const unsigned int MAX_DRAW_COUNT = 16383;

    // Binds on the current texture unit unless that unit already holds the name.
    void BindTexture(GLenum target, GLuint name);
    void BindFBO(GLenum target, GLuint name);
    void BindVBO(GLenum target, GLuint name);
    // A request for 0 only forgets the binding, with no GL call.
    void BindIBO(GLenum target, GLuint name);

    // Each forgets the name wherever the record holds it, then deletes it.
    void DeleteTexture(GLuint name);
    // Binds the screen framebuffer first when the name is the bound one.
    void DeleteFBO(GLuint name);
    void DeleteVBO(GLuint name);
    void DeleteIBO(GLuint name);

    // The scene renderer of the live render system when it is this back end;
    // otherwise logs "Render System not found." at error severity under the
    // caller's tag and function, creates nothing and returns null.
    static CVURendererGL2* Find(const CVUString& tag, const char* function, unsigned int line);

    VU_UINT32 GetTextureUnitCount() const { return m_TextureUnitCount; }
    // The record, for inspection.
    GLuint GetBoundTexture(VU_UINT32 unit) const;
    GLuint GetBoundFramebuffer() const { return m_BoundFramebuffer; }
    GLuint GetBoundVertexBuffer() const { return m_BoundVertexBuffer; }
    GLuint GetBoundIndexBuffer() const { return m_BoundIndexBuffer; }
    VU_UINT32 GetCurrentTextureUnit() const { return m_CurrentTextureUnit; }
    void SetCurrentTextureUnit(VU_UINT32 unit) { m_CurrentTextureUnit = unit; }

private:
    // Cuts a long draw into calls of at most MAX_DRAW_COUNT: triangle lists in
    // whole triangles, strips overlapping by two vertices with their parity
    // kept, fans repeating the hub vertex.
    void DrawChunked(const CVUSharedPtr<CVUMesh>& mesh, bool indexed, unsigned int count);
    void DrawFanChunks(const CVUSharedPtr<CVUMesh>& mesh, bool indexed, unsigned int count);
    void UploadBuiltInUniforms(const CVUSharedPtr<CVUMesh>& mesh, const glm::mat4* transform);

    // The active program as a GL program (null for any other kind).
    CVUGLShaderProgram* m_pActiveGLProgram;
    // Index scratch for fan chunks, kept between draws.
    std::vector<GLushort> m_fanIndices;
    VU_UINT32 m_TextureUnitCount;
    std::vector<GLuint> m_pBoundTextures;
    GLuint m_BoundFramebuffer;
    GLuint m_BoundVertexBuffer;
    GLuint m_BoundIndexBuffer;
};

#endif
