#ifndef VURENDERERPRIV_H
#define VURENDERERPRIV_H

#include <atomic>
#include <vector>

#include <glm/mat4x4.hpp>

#include "renderer/VuRenderer.h"
#include "utility/VuAABB.h"
#include "utility/VuRect.h"

class CVUAbstractCameraSceneNode;
class CVURenderState;
class CVURenderTarget;
class CVUSceneNode;
class CVUViewport;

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
    // Turns the scissor test off, then executes the actions in order. The
    // stacks, the matrices and the current target carry over between calls.
    // A list that leaves a target or a clip rectangle open, or pops an empty
    // stack, logs "Inconsistent render drawlist stack" once.
    virtual void RenderNodes(const std::vector<CVURenderAction>& actions) override;
    virtual const CVUSharedPtr<IVUShaderProgram>& GetActiveShader() const override;

    // Creates a fresh render state (the null one under the null back end).
    virtual bool Init();
    virtual void SetMainRenderTarget() = 0;
    // Assigns the scissor test, and the rectangle when on and one is given.
    virtual void SetScreenClipping(bool on, const VU_RECT_REL* rectangle);
    virtual void SetActiveShader(const CVUSharedPtr<IVUShaderProgram>& program) = 0;
    // Clear colour, viewport and scissor rectangle of the target.
    virtual void SetViewport(const CVUSharedPtr<CVURenderTarget>& target);
    virtual void ClearViewport() = 0;
    // Restores the target below (or the main target) and re-clips.
    virtual void PopTarget();
    // Makes the target current and binds its framebuffer; nothing when it is
    // current already.
    virtual void ApplyTarget(const CVUSharedPtr<CVURenderTarget>& target);
    virtual void PushCurrentCamera();
    // view-projection = saved matrix x camera matrix; stops the process when
    // nothing was saved.
    virtual void ApplyCamera(const glm::mat4& cameraMatrix);
    virtual void PopCamera();
    // The box is in world space: it is projected with the current
    // view-projection and viewport and intersected with the enclosing
    // rectangle.
    virtual void PushClipping(const CVUAABB& worldBox);
    virtual void PopClipping();
    // Pushes, binds and sets the viewport, and clears by the target's clear
    // attribute. A null target pushes a placeholder that binds nothing, so
    // that its pop stays paired.
    virtual void PushTarget(const CVUSharedPtr<CVURenderTarget>& target);
    virtual void PushTargetNoClear(const CVUSharedPtr<CVURenderTarget>& target);

    // The window rectangle (lower-left origin) covering the projected corners
    // of the box, rounded halves away from zero.
    static VU_RECT_REL WorldBoundingBoxToScreenRectangle(const CVUAABB& box, const glm::mat4& viewProjection,
                                                         const CVUViewport& viewport);

    // Null until Init.
    CVURenderState* GetRenderState() const { return m_pRenderState; }
    const Matrices& GetMatrices() const { return m_Matrices; }
    const glm::mat4& GetViewProjection() const { return m_Matrices.m_ViewProjection; }
    void SetViewProjection(const glm::mat4& matrix) { m_Matrices.m_ViewProjection = matrix; }
    // Stack depths and the current target, for inspection.
    size_t GetTargetStackSize() const { return m_TargetStack.size(); }
    size_t GetClipStackSize() const { return m_ClipRectangles.size(); }
    size_t GetCameraStackSize() const { return m_CameraStack.size(); }
    const CVUSharedPtr<CVURenderTarget>& GetCurrentTarget() const { return m_pCurrentTarget; }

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
    void DrawNode(CVUSceneNode* node);
    void DrawMaskedNode(CVUSceneNode* node);
    void DrawEffectPasses(CVUSceneNode* node);
    void SetCamera(CVUSceneNode* camera);
    // Projects the top rectangle again from its own world box with the
    // current matrix and viewport.
    void Reclip();
    // Notes a pop of an empty stack; the list reports it once at its end.
    void StackUnderflow() { m_bStackFault = true; }

    // The world box behind each stacked clip rectangle.
    std::vector<CVUAABB> m_ClipBoxes;
    bool m_bStackFault;

    CVURendererPriv& operator=(const CVURendererPriv&) = delete;

    static std::atomic<bool> s_bUseNullRenderer;
};

#endif
