/*
 * Builds a framebuffer asset of the given size and hands it back through a shared pointer,
 * attaching no textures.
 */
#include "renderer/VuFramebufferFactory.h"

CVUSharedPtr<CVUAssetFramebuffer> CVUFramebufferFactory::CreateAsset(int width, int height)
{
    CVUSharedPtr<CVUAssetFramebuffer> framebuffer(new CVUAssetFramebuffer());
    framebuffer->SetDimensions(static_cast<VU_UINT32>(width), static_cast<VU_UINT32>(height));
    return framebuffer;
}
