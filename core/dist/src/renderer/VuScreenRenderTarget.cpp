/*
 * A render target of the screen kind that unregisters its framebuffer asset on destruction.
 */
#include "renderer/VuScreenRenderTarget.h"

CVUScreenRenderTarget::CVUScreenRenderTarget() : CVURenderTarget(VU_RENDER_TARGET_SCREEN) {}

CVUScreenRenderTarget::~CVUScreenRenderTarget()
{
    UnregisterFramebufferAsset();
}
