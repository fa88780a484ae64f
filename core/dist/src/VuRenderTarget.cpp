/*
 * Holds the settings common to render targets and builds the screen and offscreen kinds.
 * CreateOffscreenTarget makes a framebuffer asset of the target's size, enables the attachments
 * its type asks for and hands it to the target; GetFramebuffer later reaches the GPU object
 * through that asset.
 */
#include "renderer/VuRenderTarget.h"

#include "asset/VuAssetManager.h"
#include "framework/VuFramework.h"
#include "renderer/VuFramebufferFactory.h"
#include "renderer/VuOffscreenRenderTarget.h"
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
    // The target is returned as a raw pointer, so the caller has to take ownership.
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
        // The inverted mask clears this attribute and keeps the rest: bits 101 without 100 leave
        // 001.
        m_uAttributes &= ~static_cast<VU_UINT32>(attribute);
    }
}

CVUSharedPtr<IVUGPUObject> CVURenderTarget::GetFramebuffer() const
{
    // Without a framebuffer asset the result is an empty pointer.
    return m_pFramebufferAsset.Get() != nullptr ? m_pFramebufferAsset->GetGPUObject() : CVUSharedPtr<IVUGPUObject>();
}

CVUOffscreenRenderTarget* CVURenderTarget::CreateOffscreenTarget(VU_RENDER_TARGET_TYPE type, VU_UINT32 width,
                                                                 VU_UINT32 height)
{
    CVUOffscreenRenderTarget* target = new CVUOffscreenRenderTarget(type);
    target->SetViewport(CVUViewport(0, 0, static_cast<int>(width), static_cast<int>(height)));
    CVUSharedPtr<CVUAssetFramebuffer> asset =
        CVUFramebufferFactory::CreateAsset(static_cast<int>(width), static_cast<int>(height));
    asset->SetDimensions(width, height);
    // COLOR_DEPTH passes both tests and so gets both attachments.
    if (type == VU_RENDER_TARGET_COLOR || type == VU_RENDER_TARGET_COLOR_DEPTH)
        asset->EnableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR);
    if (type == VU_RENDER_TARGET_DEPTH || type == VU_RENDER_TARGET_COLOR_DEPTH)
        asset->EnableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH);
    // The asset is complete before the manager receives it. Without a framework it is not
    // registered, but the target still holds it.
    CVUFramework* framework = CVUFramework::PeekInstance();
    if (framework != nullptr)
        framework->GetAssetManager()->AddAsset(asset);
    target->SetFramebufferAsset(asset);
    return target;
}
