/*
 * Describes a texture used as a render target, with dimensions and color space but no pixels in
 * main memory. The constructor arguments feed both the GPU texture that CreateGPUObject requests
 * and the memory estimate.
 */
#include "asset/VuAssetTextureFramebuffer.h"

#include "renderer/VuRenderSystem.h"

VU_DEFINE_RTTI(CVUAssetTextureFramebuffer);

namespace
{
const CVUAssetTextureBase::USAGE RENDER_TARGET_USAGE = 2;
}

CVUAssetTextureFramebuffer::CVUAssetTextureFramebuffer()
    : CVUAssetTextureBase(RENDER_TARGET_USAGE), m_eColorSpace(IVUMaterialFactory::VU_COLORSPACE_RGBA)
{
}

CVUAssetTextureFramebuffer::CVUAssetTextureFramebuffer(int width, int height,
                                                       IVUMaterialFactory::VU_COLORSPACE colorSpace)
    : CVUAssetTextureBase(RENDER_TARGET_USAGE), m_eColorSpace(colorSpace)
{
    SetWidth(width);
    SetHeight(height);
}

CVUAssetTextureFramebuffer::~CVUAssetTextureFramebuffer() {}

std::pair<VU_UINT32, VU_UINT32> CVUAssetTextureFramebuffer::GetApproximateSize() const
{
    // Without a GPU texture there is nothing to count, since the CPU share is zero in either case.
    if (!IsLoadedOnGPU())
    {
        return std::make_pair(0u, 0u);
    }
    // Four bytes is the default for color spaces not matched below. A 512 x 512 target takes
    // 1048576 bytes at four per pixel, 524288 with luminance and alpha, and 262144 with depth or
    // luminance.
    VU_UINT32 bytesPerPixel = 4;
    if (m_eColorSpace == IVUMaterialFactory::VU_COLORSPACE_DEPTH ||
        m_eColorSpace == IVUMaterialFactory::VU_COLORSPACE_LUMINANCE)
    {
        bytesPerPixel = 1;
    }
    else if (m_eColorSpace == IVUMaterialFactory::VU_COLORSPACE_LUMINANCE_ALPHA)
    {
        bytesPerPixel = 2;
    }
    return std::make_pair(0u, static_cast<VU_UINT32>(GetWidth()) * static_cast<VU_UINT32>(GetHeight()) *
                                   bytesPerPixel);
}

// This class holds no pixel buffer of its own to release.
void CVUAssetTextureFramebuffer::OnUnload() {}

CVUSharedPtr<IVUGPUObject> CVUAssetTextureFramebuffer::CreateGPUObject() const
{
    return CVURenderSystem::GetInstance()->GetMaterialFactory()->CreateTexture(
        GetWidth(), GetHeight(), IVUMaterialFactory::VU_TEXTURE_TYPE_2D, m_eColorSpace);
}
