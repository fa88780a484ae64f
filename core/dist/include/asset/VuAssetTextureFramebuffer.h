#ifndef VUASSETTEXTUREFRAMEBUFFER_H
#define VUASSETTEXTUREFRAMEBUFFER_H

#include "asset/VuAssetTextureBase.h"
#include "renderer/VuMaterialFactory.h"

// A render-target texture of a colour space, made by a framebuffer asset as
// its colour or depth attachment. It has no CPU-side content.
class CVUAssetTextureFramebuffer : public CVUAssetTextureBase
{
    VU_DECLARE_RTTI(CVUAssetTextureFramebuffer, CVUAssetTextureBase, VU_RTTI_INSTANTIABLE)

public:
    // Size 0, colour space RGBA.
    CVUAssetTextureFramebuffer();
    CVUAssetTextureFramebuffer(int width, int height, IVUMaterialFactory::VU_COLORSPACE colorSpace);
    virtual ~CVUAssetTextureFramebuffer();

    virtual std::pair<VU_UINT32, VU_UINT32> GetApproximateSize() const override;
    virtual void OnUnload() override;

    IVUMaterialFactory::VU_COLORSPACE GetColorSpace() const { return m_eColorSpace; }

protected:
    virtual CVUSharedPtr<IVUGPUObject> CreateGPUObject() const override;

private:
    IVUMaterialFactory::VU_COLORSPACE m_eColorSpace;
};

#endif
