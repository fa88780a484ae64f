/*
 * Base for surfaces whose picture is shown by the platform rather than sampled as a texture. The
 * constructor keeps the render-to-texture bit out of the stored capabilities and aborts if asked
 * for it.
 */
#include "player/VuVideoSurfacePlatform.h"

#include <cstdlib>

#include "logging/VuLog.h"

CVUVideoSurfacePlatform::CVUVideoSurfacePlatform(unsigned int capabilities)
    : CVUVideoSurface(capabilities & ~static_cast<unsigned int>(RENDER_TO_TEXTURE))
{
    // Tests the argument, because the stored value has already lost the bit.
    if ((capabilities & RENDER_TO_TEXTURE) != 0)
    {
        VU_LOG("CVUVideoSurfacePlatform", VU_LOG_SEVERITY_FATAL,
               "Assertion failed: CVUVideoSurfacePlatform subclasses may not claim RENDER_TO_TEXTURE, use "
               "CVUVideoSurfaceTexture as a base instead.");
        abort();
    }
}

CVUVideoSurfacePlatform::~CVUVideoSurfacePlatform() {}
