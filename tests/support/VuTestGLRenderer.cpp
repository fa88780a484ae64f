/*
 * Swaps a GL 2 renderer into a render system made with the null back end, and undoes each step on
 * destruction.
 */
#include "support/VuTestGLRenderer.h"

#include "renderer/VuRenderSystemPriv.h"
#include "renderer/VuRendererGL2.h"
#include "renderer/VuRenderSystem.h"

CVUTestGLRenderer::CVUTestGLRenderer()
    : m_bWasUsingNullRenderer(CVURendererPriv::IsUsingNullRenderer()),
      m_uScreenFramebuffer(CVURendererGL2::SCREEN_FBO_ID),
      m_pRenderSystem(nullptr),
      m_pRenderer(nullptr),
      m_pPrevious(nullptr)
{
    // Must come before GetInstance, which makes the render system with the back end chosen here.
    CVURendererPriv::SetUseNullRenderer(true);
    m_pRenderSystem = CVURenderSystem::GetInstance();
    m_pRenderer = new CVURendererGL2(m_pRenderSystem->GetCapabilities());
    m_pPrevious = CVURenderSystemPriv::ExchangeSceneRenderer(m_pRenderSystem, m_pRenderer);
}

CVUTestGLRenderer::~CVUTestGLRenderer()
{
    // The previous renderer goes back first, so that the render system no longer holds m_pRenderer
    // when that is deleted.
    CVURenderSystemPriv::ExchangeSceneRenderer(m_pRenderSystem, m_pPrevious);
    delete m_pRenderer;
    delete m_pRenderSystem;
    CVURendererGL2::SCREEN_FBO_ID = m_uScreenFramebuffer;
    CVURendererPriv::SetUseNullRenderer(m_bWasUsingNullRenderer);
}
