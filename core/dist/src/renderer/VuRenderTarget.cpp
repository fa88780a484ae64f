/*
 * Creates screen and offscreen render targets, giving each a viewport and a framebuffer asset
 * whose attachments follow the target type. Both Create functions go through NewFramebufferAsset,
 * which registers the asset with the asset manager when drawing is possible. The renderer later
 * asks the target for GetFramebuffer, which reaches through the asset to its GPU object.
 * UnregisterFramebufferAsset takes the asset out of the manager again, while the target keeps its
 * own reference.
 */
#include "renderer/VuRenderTarget.h"

#include <cstdlib>

#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetManager.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "logging/VuLog.h"
#include "renderer/VuFramebufferFactory.h"
#include "renderer/VuOffscreenRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"

namespace
{
const char* const LOG_TAG = "CVURenderTarget";

// A framebuffer asset of the size, registered with the asset manager. Only
// where something can draw: without a framework or a draw dispatcher (scene
// logic alone) the asset could not be prepared, and it stays unregistered. A
// manager that refuses it is a programming error.
CVUSharedPtr<CVUAssetFramebuffer> NewFramebufferAsset(VU_UINT32 width, VU_UINT32 height,
                                                       CVURenderTarget::VU_RENDER_TARGET_TYPE type)
{
    CVUSharedPtr<CVUAssetFramebuffer> framebuffer =
        CVUFramebufferFactory::CreateAsset(static_cast<int>(width), static_cast<int>(height));
    framebuffer->SetDimensions(width, height);
    // COLOR_DEPTH passes both this test and the next and so gets two attachments; SCREEN passes
    // neither and gets none.
    if (type == CVURenderTarget::VU_RENDER_TARGET_COLOR || type == CVURenderTarget::VU_RENDER_TARGET_COLOR_DEPTH)
    {
        framebuffer->EnableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR);
    }
    if (type == CVURenderTarget::VU_RENDER_TARGET_DEPTH || type == CVURenderTarget::VU_RENDER_TARGET_COLOR_DEPTH)
    {
        framebuffer->EnableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH);
    }
    CVUFramework* framework = CVUFramework::PeekInstance();
    CVUAssetManager* manager = framework != nullptr ? framework->GetAssetManager() : nullptr;
    if (manager == nullptr || !CVUEventDispatcher::GetDrawDispatcher())
    {
        return framebuffer;
    }
    if (!manager->AddAsset(framebuffer))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: : Could not add a frame buffer asset to the asset manager");
        abort();
    }
    return framebuffer;
}
}  // namespace

// A new target clears to opaque black, and its CLEAR attribute is on, so PushTarget may clear it
// until SetAttribute turns that off.
CVURenderTarget::CVURenderTarget(VU_RENDER_TARGET_TYPE type)
    : m_pFramebufferAsset(),
      m_fHorizontalPixelRatio(1.0f),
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
    // Returned as a raw pointer, so the caller owns the new target.
    CVUScreenRenderTarget* target = new CVUScreenRenderTarget();
    target->SetViewport(viewport);
    // No attachment: the asset stands for the screen's own framebuffer.
    const VU_UINT32 width = viewport.GetWidth() > 0 ? static_cast<VU_UINT32>(viewport.GetWidth()) : 0u;
    // Negative sizes become 0 before the conversion: a height of -5 cast straight to unsigned
    // would be 4294967291.
    const VU_UINT32 height = viewport.GetHeight() > 0 ? static_cast<VU_UINT32>(viewport.GetHeight()) : 0u;
    target->AssignFramebufferAsset(NewFramebufferAsset(width, height, VU_RENDER_TARGET_SCREEN));
    return target;
}

CVUOffscreenRenderTarget* CVURenderTarget::CreateOffscreenTarget(VU_RENDER_TARGET_TYPE type, VU_UINT32 width,
                                                                 VU_UINT32 height)
{
    // The three checks run before anything is allocated, and each ends the process, so code past
    // them can rely on a non-zero size and an offscreen type.
    if (width == 0)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Target width should be set");
        abort();
    }
    if (height == 0)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Target height should be set");
        abort();
    }
    if (type == VU_RENDER_TARGET_SCREEN)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Target type should not be SCREEN");
        abort();
    }
    CVUOffscreenRenderTarget* target = new CVUOffscreenRenderTarget(type);
    target->SetViewport(CVUViewport(0, 0, static_cast<int>(width), static_cast<int>(height)));
    target->SetFramebufferAsset(NewFramebufferAsset(width, height, type));
    return target;
}

CVUSharedPtr<CVUAssetFramebuffer> CVURenderTarget::GetFramebufferAsset() const
{
    return m_pFramebufferAsset;
}

CVUSharedPtr<IVUGPUObject> CVURenderTarget::GetFramebuffer() const
{
    // Without an asset the result is an empty pointer, which ApplyTarget takes as nothing to bind.
    return m_pFramebufferAsset ? m_pFramebufferAsset->GetGPUObject() : CVUSharedPtr<IVUGPUObject>();
}

void CVURenderTarget::AssignFramebufferAsset(const CVUSharedPtr<CVUAssetFramebuffer>& framebuffer)
{
    m_pFramebufferAsset = framebuffer;
}

void CVURenderTarget::UnregisterFramebufferAsset()
{
    CVUFramework* framework = CVUFramework::PeekInstance();
    CVUAssetManager* manager = framework != nullptr ? framework->GetAssetManager() : nullptr;
    // Nothing happens without an asset or once the framework is gone, so a target may outlive the
    // framework. The asset may never have been registered, since NewFramebufferAsset can return it
    // unregistered.
    if (m_pFramebufferAsset && manager != nullptr)
    {
        manager->RemoveAsset(m_pFramebufferAsset);
    }
}

void CVURenderTarget::SetAttribute(VU_RENDER_TARGET_ATTR attribute, bool set)
{
    if (set)
    {
        m_uAttributes |= attribute;
    }
    else
    {
        // The cast makes the complement a full-width unsigned mask: attributes 5 with bit 1
        // removed give 4, and the other bits stay.
        m_uAttributes &= ~static_cast<VU_UINT32>(attribute);
    }
}
