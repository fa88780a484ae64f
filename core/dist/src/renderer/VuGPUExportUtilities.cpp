/*
 * Reads a rectangle of pixels from the screen or an offscreen target into a new bitmap. An
 * offscreen target's framebuffer is bound first, then the rectangle's size is checked, the bitmap
 * allocated and the pixels copied. For the screen, the surface can be updated both before and
 * after the read.
 */
#include "renderer/VuGPUExportUtilities.h"

#include "renderer/VuRendererPriv.h"
#include "asset/VuAssetFramebuffer.h"
#include "framework/VuAppContext.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "renderer/VuGL.h"
#include "renderer/VuGPUObject.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuSurface.h"
#include "utility/VuColor.h"

namespace
{
const char* const LOG_TAG = "VuGPUExportUtilities::ReadPixels";

void UpdateScreen()
{
    CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    if (surface != nullptr)
    {
        surface->UpdateScreen();
    }
}
}  // namespace

CVUBitmap* CVUGPUExportUtilities::ReadPixels(const CVURenderTarget& target)
{
    return ReadPixels(target, target.GetViewport(), true);
}

// The caller owns the returned bitmap and must delete it. Null means that the rectangle was larger
// than the buffer, was empty, or could not be allocated.
CVUBitmap* CVUGPUExportUtilities::ReadPixels(const CVURenderTarget& target, const CVUViewport& viewport,
                                             bool updateScreen)
{
    const bool screen = target.GetTargetType() == CVURenderTarget::VU_RENDER_TARGET_SCREEN;
    // The size of the buffer read from: the rectangle itself for the screen,
    // the framebuffer's for an offscreen target, which is bound for the read.
    VU_INT64 bufferWidth = viewport.GetWidth();
    // Signed 64-bit values hold both the unsigned framebuffer sizes and the viewport's sizes, so
    // the comparison below cannot wrap.
    VU_INT64 bufferHeight = viewport.GetHeight();
    if (!screen)
    {
        const CVUSharedPtr<IVUGPUObject> framebuffer = target.GetFramebuffer();
        if (framebuffer)
        {
            framebuffer->Use();
        }
        // These stay 0 when the target has no framebuffer asset, and a viewport of positive size
        // is then refused.
        VU_UINT32 width = 0;
        VU_UINT32 height = 0;
        const CVUSharedPtr<CVUAssetFramebuffer> asset = target.GetFramebufferAsset();
        if (asset)
        {
            asset->GetDimensions(width, height);
        }
        bufferWidth = width;
        bufferHeight = height;
    }
    if (bufferWidth < viewport.GetWidth() || bufferHeight < viewport.GetHeight())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Specified viewport exceeds the size of the buffer");
        return nullptr;
    }
    CVUBitmap* bitmap = new CVUBitmap();
    // The sizes are tested first, so Create never sees a zero or negative one.
    if (viewport.GetWidth() <= 0 || viewport.GetHeight() <= 0 || !bitmap->Create(viewport.GetWidth(), viewport.GetHeight()))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Cannot read back a rectangle of %d x %d pixels", viewport.GetWidth(),
               viewport.GetHeight());
        delete bitmap;
        return nullptr;
    }
    if (screen && updateScreen)
    {
        UpdateScreen();
    }
    // With the null renderer there is nothing to read, yet callers still get a bitmap of the
    // requested size.
    if (CVURendererPriv::IsUsingNullRenderer())
    {
        bitmap->Fill(CVUColor::Green);
    }
    else
    {
        // Four bytes go to each pixel, so 100 x 50 fills 20000 bytes. Rows are stored as GL
        // delivers them, with no flip here.
        VuGLReadPixels(viewport.GetX(), viewport.GetY(), viewport.GetWidth(), viewport.GetHeight(), GL_RGBA,
                       GL_UNSIGNED_BYTE, bitmap->GetPixels());
    }
    if (screen && updateScreen)
    {
        UpdateScreen();
    }
    return bitmap;
}
