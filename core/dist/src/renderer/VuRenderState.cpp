/*
 * Sets the starting values shared by the render states: premultiplied blending on, with depth,
 * scissor and culling off. Create allocates the OpenGL ES 2 variant and keeps no pointer to it, so
 * the caller must delete it.
 */
#include "renderer/VuRenderState.h"

#include "renderer/VuRenderStateGL2.h"

CVURenderState* CVURenderState::Create()
{
    return new CVURenderStateGL2();
}

CVURenderState::CVURenderState()
    : m_Viewport(CVUViewport()),
      m_ClearColor(glm::vec4(0.0f)),
      m_ScissorTest(false),
      m_ScissorRectangle(VU_RECT_REL()),
      m_DepthTest(false),
      m_DepthMask(false),
      m_DepthFunction(CVURenderSystem::VU_DEPTH_LEQUAL),
      m_Blend(true),
      m_ColorMask(true),
      m_BlendMode(CVURenderSystem::VU_BLEND_PREMULTIPLIED),
      m_BlendColor(glm::vec4(0.0f)),
      m_Culling(false),
      m_CullFace(CVURenderSystem::VU_CULL_BACK),
      m_Winding(CVURenderSystem::VU_WINDING_CCW)
{
}

CVURenderState::~CVURenderState() {}
