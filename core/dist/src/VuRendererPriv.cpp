/*
 * Keeps the render state that the back ends share. The setters store values in that state and make
 * no GL calls here; before Init there is no state and they do nothing. Init also reads the
 * process-wide null renderer switch to decide which kind of state to create.
 */
#include "VuRendererPriv.h"

#include "VuRenderStateNull.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderState.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuShaderProgram.h"

// Atomic, so threads can read and set it without a lock. A change takes effect at the next Init
// and leaves existing states as they are.
std::atomic<bool> CVURendererPriv::s_bUseNullRenderer(false);

bool CVURendererPriv::IsUsingNullRenderer()
{
    return s_bUseNullRenderer.load();
}

void CVURendererPriv::SetUseNullRenderer(bool useNullRenderer)
{
    s_bUseNullRenderer.store(useNullRenderer);
}

CVURendererPriv::CVURendererPriv() : m_pRenderState(nullptr), m_CurrentTextureUnit(0) {}

CVURendererPriv::~CVURendererPriv()
{
    delete m_pRenderState;
    m_pRenderState = nullptr;
}

bool CVURendererPriv::Init()
{
    // Lets Init run again with a fresh state; on the first call the pointer is null and delete
    // does nothing. Settings made before a repeated Init are lost.
    delete m_pRenderState;
    // The cast gives both branches of the conditional the same pointer type.
    m_pRenderState = IsUsingNullRenderer() ? static_cast<CVURenderState*>(new CVURenderStateNull())
                                           : CVURenderState::Create();
    return true;
}

void CVURendererPriv::ResetFrameBufferBinding() {}

void CVURendererPriv::SetFrontFaceWinding(CVURenderSystem::VU_WINDING winding)
{
    // Before Init the value is dropped, not kept for later; the setters below behave the same way.
    if (m_pRenderState != nullptr)
    {
        m_pRenderState->m_Winding = winding;
    }
}

void CVURendererPriv::SetCullFace(CVURenderSystem::VU_CULL_FACE face)
{
    if (m_pRenderState != nullptr)
    {
        m_pRenderState->m_CullFace = face;
    }
}

void CVURendererPriv::SetDepthTest(CVURenderSystem::VU_DEPTH_TEST test)
{
    if (m_pRenderState != nullptr)
    {
        m_pRenderState->m_DepthFunction = test;
    }
}

void CVURendererPriv::SetBlendMode(CVURenderSystem::VU_BLEND_MODE mode)
{
    if (m_pRenderState != nullptr)
    {
        m_pRenderState->m_BlendMode = mode;
    }
}

void CVURendererPriv::SetBlendColor(float r, float g, float b, float a)
{
    if (m_pRenderState != nullptr)
    {
        m_pRenderState->m_BlendColor = glm::vec4(r, g, b, a);
    }
}

void CVURendererPriv::SetScreenClipping(bool on, const VU_RECT_REL* rectangle)
{
    if (m_pRenderState == nullptr)
    {
        return;
    }
    m_pRenderState->m_ScissorTest = on;
    // Switching off, or on without a rectangle, keeps the last rectangle stored.
    if (on && rectangle != nullptr)
    {
        m_pRenderState->m_ScissorRectangle = *rectangle;
    }
}

void CVURendererPriv::RenderNodes(const std::vector<CVURenderAction>&)
{
    SetScreenClipping(false, nullptr);
}

const CVUSharedPtr<IVUShaderProgram>& CVURendererPriv::GetActiveShader() const
{
    return m_pActiveShader;
}
