#ifndef VUASSETDECODERTEMPLATE_H
#define VUASSETDECODERTEMPLATE_H

#include "asset/VuAssetDecoder.h"

// The decoder of view templates. So far it declines every file and buffer.
class CVUAssetDecoderTemplate : public CVUAssetDecoder
{
    VU_DECLARE_RTTI(CVUAssetDecoderTemplate, CVUAssetDecoder, VU_RTTI_INSTANTIABLE)

public:
    CVUAssetDecoderTemplate();
    virtual ~CVUAssetDecoderTemplate();

    virtual bool IsFormatSupported(const VU_UINT8* data, VU_UINT32 size) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const CVUString& path, const CVUAssetLoadParams* params) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const VU_UINT8* data, VU_UINT32 size,
                                               const CVUAssetLoadParams* params) override;
    virtual bool DecodeAsset(const CVUSharedPtr<CVUAsset>& asset) override;
};

#endif
