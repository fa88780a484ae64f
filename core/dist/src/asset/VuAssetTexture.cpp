/*
 * Backs a 2D texture with a bitmap in main memory. SetBitmap stores the bitmap, caches its
 * dimensions in the base class and requests a hardware load. OnUnload drops the bitmap, after
 * which the size getters fall back to the cached values, so the dimensions outlive the pixels.
 */
#include "asset/VuAssetTexture.h"

#include "graphics/VuBitmap.h"
#include "renderer/VuMaterialFactory.h"
#include "renderer/VuRenderSystem.h"

VU_DEFINE_RTTI(CVUAssetTexture);

CVUAssetTexture::CVUAssetTexture(USAGE usage) : CVUAssetTextureBase(usage), m_pBitmap() {}

CVUAssetTexture::CVUAssetTexture(const CVUString& path, PATH_TYPE type, USAGE usage)
    : CVUAssetTextureBase(usage), m_pBitmap()
{
    SetPath(path, type);
}

CVUAssetTexture::~CVUAssetTexture() {}

std::pair<VU_UINT32, VU_UINT32> CVUAssetTexture::GetApproximateSize() const
{
    VU_UINT32 cpu = 0;
    if (m_pBitmap)
    {
        // Depth is in bits per pixel, hence the division by 8. A 64 x 64 bitmap at 24 bits gives
        // 12288 bytes here, while the GPU side counts 4 bytes per pixel and gives 16384.
        cpu = static_cast<VU_UINT32>(m_pBitmap->GetWidth()) * static_cast<VU_UINT32>(m_pBitmap->GetHeight()) *
              static_cast<VU_UINT32>(m_pBitmap->GetDepth()) / 8u;
    }
    const VU_UINT32 gpu =
        IsLoadedOnGPU() ? static_cast<VU_UINT32>(GetWidth()) * static_cast<VU_UINT32>(GetHeight()) * 4u : 0u;
    return std::make_pair(cpu, gpu);
}

void CVUAssetTexture::OnUnload()
{
    // Must run before the reset, while the bitmap can still supply its dimensions.
    UpdateCachedInfo(m_pBitmap);
    m_pBitmap.Reset();
}

VU_INT32 CVUAssetTexture::GetWidth() const
{
    return m_pBitmap ? m_pBitmap->GetWidth() : CVUAssetTextureBase::GetWidth();
}

VU_INT32 CVUAssetTexture::GetHeight() const
{
    return m_pBitmap ? m_pBitmap->GetHeight() : CVUAssetTextureBase::GetHeight();
}

CVUSharedPtr<CVUBitmap> CVUAssetTexture::GetBitmap()
{
    if (!IsLoaded())
    {
        Load();
    }
    return m_pBitmap;
}

void CVUAssetTexture::SetBitmap(const CVUSharedPtr<CVUBitmap>& bitmap)
{
    m_pBitmap = bitmap;
    // The cached size is refreshed before the texture is marked dirty, because the dirty rectangle
    // is built from the width and height.
    UpdateCachedInfo(bitmap);
    DirtyEntireTexture();
    RequestHardwareLoad();
}

void CVUAssetTexture::SetBitmap(CVUBitmap* bitmap)
{
    SetBitmap(CVUSharedPtr<CVUBitmap>(bitmap));
}

void CVUAssetTexture::UpdateCachedInfo(const CVUSharedPtr<CVUBitmap>& bitmap)
{
    // Without a bitmap only the approximate size is zeroed; the last known width and height stay.
    if (!bitmap)
    {
        SetApproximateSize(0);
        return;
    }
    SetWidth(bitmap->GetWidth());
    SetHeight(bitmap->GetHeight());
    SetApproximateSize(static_cast<VU_UINT32>(bitmap->GetWidth()) * static_cast<VU_UINT32>(bitmap->GetHeight()) *
                       (static_cast<VU_UINT32>(bitmap->GetDepth()) / 8u));
}

CVUSharedPtr<IVUGPUObject> CVUAssetTexture::CreateGPUObject() const
{
    return CVURenderSystem::GetInstance()->GetMaterialFactory()->CreateTexture(
        GetWidth(), GetHeight(), IVUMaterialFactory::VU_TEXTURE_TYPE_2D, IVUMaterialFactory::VU_COLORSPACE_RGBA);
}
