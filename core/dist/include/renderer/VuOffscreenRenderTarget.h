#ifndef VUOFFSCREENRENDERTARGET_H
#define VUOFFSCREENRENDERTARGET_H

#include "renderer/VuRenderTarget.h"

// A render target drawn into an off-screen framebuffer whose attachments are
// textures. Its framebuffer asset leaves the asset manager with the target.
class CVUOffscreenRenderTarget : public CVURenderTarget
{
public:
    explicit CVUOffscreenRenderTarget(VU_RENDER_TARGET_TYPE type);
    virtual ~CVUOffscreenRenderTarget();

    CVUSharedPtr<CVUAssetFramebuffer> GetFramebufferAsset() const { return m_pFramebufferAsset; }
    // Replaces the asset; nothing is registered or unregistered.
    void SetFramebufferAsset(const CVUSharedPtr<CVUAssetFramebuffer>& asset) { m_pFramebufferAsset = asset; }
};

#endif
