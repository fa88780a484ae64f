#ifndef VUOFFSCREENRENDERTARGET_H
#define VUOFFSCREENRENDERTARGET_H

#include "renderer/VuRenderTarget.h"

class CVUAssetFramebuffer;

// A render target drawn into a framebuffer whose attachments are textures.
// Its framebuffer asset leaves the asset manager when the target dies,
// whoever releases it last.
class CVUOffscreenRenderTarget : public CVURenderTarget
{
public:
    virtual ~CVUOffscreenRenderTarget();

    // Replaces the asset; nothing is registered or unregistered.
    void SetFramebufferAsset(const CVUSharedPtr<CVUAssetFramebuffer>& framebuffer);
    // Resizes the framebuffer asset (its attachments follow); the viewport
    // stays. A zero size is a programming error that stops the process.
    void SetTargetSize(VU_UINT32 width, VU_UINT32 height);

private:
    friend class CVURenderTarget;
    explicit CVUOffscreenRenderTarget(VU_RENDER_TARGET_TYPE type);
};

#endif
