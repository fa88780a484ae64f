#ifndef VUASSETTEXTURE_H
#define VUASSETTEXTURE_H

#include "asset/VuAssetTextureBase.h"

class CVUBitmap;

// The texture of a bitmap: decoded images, glyph atlases, built-in and
// generated textures. The size survives an unload, so the GPU copy stays
// usable while the bitmap is dropped; the next GetBitmap decodes again.
class CVUAssetTexture : public CVUAssetTextureBase
{
    VU_DECLARE_RTTI(CVUAssetTexture, CVUAssetTextureBase, VU_RTTI_INSTANTIABLE)

public:
    explicit CVUAssetTexture(USAGE usage = 0);
    CVUAssetTexture(const CVUString& path, PATH_TYPE type, USAGE usage);
    virtual ~CVUAssetTexture();

    virtual std::pair<VU_UINT32, VU_UINT32> GetApproximateSize() const override;
    virtual void OnUnload() override;
    virtual VU_INT32 GetWidth() const override;
    virtual VU_INT32 GetHeight() const override;

    // Decodes first when the texture is not loaded.
    CVUSharedPtr<CVUBitmap> GetBitmap();
    // Stores the bitmap, dirties the whole texture and requests a load.
    void SetBitmap(const CVUSharedPtr<CVUBitmap>& bitmap);
    // Takes ownership of the raw bitmap.
    void SetBitmap(CVUBitmap* bitmap);
    void UpdateCachedInfo(const CVUSharedPtr<CVUBitmap>& bitmap);

protected:
    virtual CVUSharedPtr<IVUGPUObject> CreateGPUObject() const override;

private:
    CVUSharedPtr<CVUBitmap> m_pBitmap;
};

#endif
