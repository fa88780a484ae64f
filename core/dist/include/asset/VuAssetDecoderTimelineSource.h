#ifndef VUASSETDECODERTIMELINESOURCE_H
#define VUASSETDECODERTIMELINESOURCE_H

#include "asset/VuAssetDecoder.h"

// The decoder of timeline sources. So far it declines every file and buffer.
class CVUAssetDecoderTimelineSource : public CVUAssetDecoder
{
    VU_DECLARE_RTTI(CVUAssetDecoderTimelineSource, CVUAssetDecoder, VU_RTTI_INSTANTIABLE)

public:
    CVUAssetDecoderTimelineSource();
    virtual ~CVUAssetDecoderTimelineSource();

    virtual bool IsFormatSupported(const VU_UINT8* data, VU_UINT32 size) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const CVUString& path, const CVUAssetLoadParams* params) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const VU_UINT8* data, VU_UINT32 size,
                                               const CVUAssetLoadParams* params) override;
    virtual bool DecodeAsset(const CVUSharedPtr<CVUAsset>& asset) override;
};

#endif
