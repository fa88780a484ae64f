/*
 * Defines a render target that takes its framebuffer asset out of the asset manager when
 * destroyed.
 */
#include "renderer/VuOffscreenRenderTarget.h"

#include "asset/VuAssetManager.h"
#include "framework/VuFramework.h"

CVUOffscreenRenderTarget::CVUOffscreenRenderTarget(VU_RENDER_TARGET_TYPE type) : CVURenderTarget(type) {}

CVUOffscreenRenderTarget::~CVUOffscreenRenderTarget()
{
    // If there is no framework, there is no manager to remove it from.
    CVUFramework* framework = CVUFramework::PeekInstance();
    if (framework != nullptr && m_pFramebufferAsset.Get() != nullptr)
        framework->GetAssetManager()->RemoveAsset(m_pFramebufferAsset);
}
