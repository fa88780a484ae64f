/*
 * Ties a render target to a framebuffer asset, which is unregistered when the target is destroyed.
 */
#include "renderer/VuOffscreenRenderTarget.h"

#include <cstdlib>

#include "asset/VuAssetFramebuffer.h"
#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUOffscreenRenderTarget";
}

CVUOffscreenRenderTarget::CVUOffscreenRenderTarget(VU_RENDER_TARGET_TYPE type) : CVURenderTarget(type) {}

CVUOffscreenRenderTarget::~CVUOffscreenRenderTarget()
{
    UnregisterFramebufferAsset();
}

void CVUOffscreenRenderTarget::SetFramebufferAsset(const CVUSharedPtr<CVUAssetFramebuffer>& framebuffer)
{
    AssignFramebufferAsset(framebuffer);
}

// Zero in either dimension ends the process. The size goes straight to the current framebuffer and
// is not kept here, so assign the framebuffer first; without one the call has no effect.
void CVUOffscreenRenderTarget::SetTargetSize(VU_UINT32 width, VU_UINT32 height)
{
    if (width == 0)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Target width should be set.");
        abort();
    }
    if (height == 0)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Target height should be set.");
        abort();
    }
    CVUSharedPtr<CVUAssetFramebuffer> framebuffer = GetFramebufferAsset();
    if (framebuffer)
    {
        framebuffer->SetDimensions(width, height);
    }
}
