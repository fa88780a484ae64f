#include "renderer/VuRenderTarget.h"

#include "renderer/VuScreenRenderTarget.h"

CVURenderTarget::CVURenderTarget(VU_RENDER_TARGET_TYPE type)
    : m_fHorizontalPixelRatio(1.0f),
      m_fVerticalPixelRatio(1.0f),
      m_fDiagonalPixelRatio(1.0f),
      m_viewport(),
      m_clearColor(0.0f, 0.0f, 0.0f, 1.0f),
      m_eType(type),
      m_uAttributes(VU_RENDER_TARGET_ATTR_CLEAR)
{
}

CVURenderTarget::~CVURenderTarget() {}

CVUScreenRenderTarget* CVURenderTarget::CreateScreenTarget(const CVUViewport& viewport)
{
    CVUScreenRenderTarget* target = new CVUScreenRenderTarget();
    target->SetViewport(viewport);
    return target;
}

void CVURenderTarget::SetAttribute(VU_RENDER_TARGET_ATTR attribute, bool set)
{
    if (set)
    {
        m_uAttributes |= attribute;
    }
    else
    {
        m_uAttributes &= ~static_cast<VU_UINT32>(attribute);
    }
}
