#ifndef VURENDERERPRIV_H
#define VURENDERERPRIV_H

#include <atomic>
#include <vector>

#include <glm/mat4x4.hpp>

#include "renderer/VuRenderer.h"
#include "utility/VuAABB.h"
#include "utility/VuRect.h"

class CVURenderState;
class CVURenderTarget;

// The back-end-independent scene renderer, base of the GL 2 and null
// renderers. It owns the render state (a fresh one per drawing surface, made
// by Init) and keeps the stacks of the render-action list. It also holds the
// process-wide switch that selects the null back end (no GL at all): the
// drawing surface, the capabilities, the shader factory and the render system
// read it when they choose their implementation.
class CVURendererPriv : public IVURenderer
{
public:
    // The camera (view-projection), model and mesh matrices uploaded to shaders.
    struct Matrices
    {
        Matrices() : m_ViewProjection(1.0f), m_Model(1.0f), m_Mesh(1.0f) {}
        glm::mat4 m_ViewProjection;
        glm::mat4 m_Model;
        glm::mat4 m_Mesh;
    };

    CVURendererPriv();
    virtual ~CVURendererPriv();

    virtual void ResetFrameBufferBinding() override;
    virtual void SetFrontFaceWinding(CVURenderSystem::VU_WINDING winding) override;
    virtual void SetCullFace(CVURenderSystem::VU_CULL_FACE face) override;
    virtual void SetDepthTest(CVURenderSystem::VU_DEPTH_TEST test) override;
    virtual void SetBlendMode(CVURenderSystem::VU_BLEND_MODE mode) override;
    virtual void SetBlendColor(float r, float g, float b, float a) override;
    // Turns the scissor test off; the actions themselves are executed once
    // the list execution exists.
    virtual void RenderNodes(const std::vector<CVURenderAction>& actions) override;
    virtual const CVUSharedPtr<IVUShaderProgram>& GetActiveShader() const override;

    // Creates a fresh render state (the null one under the null back end).
    virtual bool Init();
    virtual void SetMainRenderTarget() = 0;
    // Assigns the scissor test, and the rectangle when on and one is given.
    virtual void SetScreenClipping(bool on, const VU_RECT_REL* rectangle);
    virtual void SetActiveShader(const CVUSharedPtr<IVUShaderProgram>& program) = 0;
    virtual void ClearViewport() = 0;

    // Null until Init.
    CVURenderState* GetRenderState() const { return m_pRenderState; }

    static bool IsUsingNullRenderer();
    static void SetUseNullRenderer(bool useNullRenderer);

protected:
    CVURenderState* m_pRenderState;
    std::vector<VU_RECT_REL> m_ClipRectangles;
    CVUAABB m_LastClippingBox;
    CVUSharedPtr<IVUShaderProgram> m_pActiveShader;
    Matrices m_Matrices;
    std::vector<glm::mat4> m_CameraStack;
    VU_UINT32 m_CurrentTextureUnit;
    CVUSharedPtr<CVUMesh> m_pLastMesh;
    CVUSharedPtr<CVURenderTarget> m_pCurrentTarget;
    CVUSharedPtr<CVURenderTarget> m_pLastPushedTarget;
    std::vector<CVUSharedPtr<CVURenderTarget> > m_TargetStack;

private:
    CVURendererPriv(const CVURendererPriv&) = delete;
    CVURendererPriv& operator=(const CVURendererPriv&) = delete;

    static std::atomic<bool> s_bUseNullRenderer;
};

#endif
