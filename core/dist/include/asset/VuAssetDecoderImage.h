#ifndef VUASSETDECODERIMAGE_H
#define VUASSETDECODERIMAGE_H

#include "asset/VuAssetDecoder.h"

class CVUAssetTexture;
class CVUImageDecoder;

// Turns image files and image bytes into bitmap textures through one image
// decoder, which it owns. The image decoders keep no per-call state, so one
// object serves the caller's thread and the load threads without a lock.
class CVUAssetDecoderImage : public CVUAssetDecoder
{
    VU_DECLARE_RTTI(CVUAssetDecoderImage, CVUAssetDecoder, VU_RTTI_INSTANTIABLE)

public:
    CVUAssetDecoderImage();
    virtual ~CVUAssetDecoderImage();

    virtual bool IsFormatSupported(const unsigned char* data, unsigned int size) override;
    // Image load parameters only.
    virtual bool SupportsParams(const CVUAssetLoadParams* params) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const CVUString& path, const CVUAssetLoadParams* params) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const unsigned char* data, unsigned int size,
                                               const CVUAssetLoadParams* params) override;
    // False, silently, for an asset that is not a bitmap texture.
    virtual bool DecodeAsset(const CVUSharedPtr<CVUAsset>& asset) override;

    // Takes ownership; called once, by each kind's constructor.
    void SetDecoder(CVUImageDecoder* decoder);

    bool PopulateTexture(const CVUSharedPtr<CVUAssetTexture>& texture, const CVUString& path,
                         const CVUAssetLoadParams* params);
    bool PopulateTexture(const CVUSharedPtr<CVUAssetTexture>& texture, const VU_UINT8* data, VU_UINT32 size,
                         const CVUAssetLoadParams* params);

protected:
    using CVUAssetDecoder::SetExtensions;

private:
    CVUImageDecoder* m_pDecoder;
};

#endif
