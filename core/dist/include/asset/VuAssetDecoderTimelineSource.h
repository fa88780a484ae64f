/*
 * Reads timeline files into assets behind the common decoder interface, so the loader can treat
 * them like other kinds, and fills assets that already exist through the same class.
 */
#ifndef VUASSETDECODERTIMELINESOURCE_H
#define VUASSETDECODERTIMELINESOURCE_H

#include "asset/VuAssetDecoder.h"

class CVUAssetTimelineSource;

// Reads ".timeline" files into timeline-source assets. Chosen by the
// extension alone; refuses any load parameters; never decodes memory.
class CVUAssetDecoderTimelineSource : public CVUAssetDecoder
{
    VU_DECLARE_RTTI(CVUAssetDecoderTimelineSource, CVUAssetDecoder, VU_RTTI_INSTANTIABLE)

public:
    CVUAssetDecoderTimelineSource();
    virtual ~CVUAssetDecoderTimelineSource();

    // Pure in the base, so it has to be defined for the class to be instantiable, even though the
    // signature bytes play no part in choosing this decoder.
    virtual bool IsFormatSupported(const VU_UINT8* data, VU_UINT32 size) override;
    virtual bool SupportsParams(const CVUAssetLoadParams* params) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const CVUString& path, const CVUAssetLoadParams* params) override;
    // Also pure in the base, hence declared although memory input is never decoded.
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const VU_UINT8* data, VU_UINT32 size,
                                               const CVUAssetLoadParams* params) override;
    // Reads the file at the asset's path.
    virtual bool DecodeAsset(const CVUSharedPtr<CVUAsset>& asset) override;

    bool PopulateTimelineSource(const CVUSharedPtr<CVUAssetTimelineSource>& asset, const CVUString& path,
                                const CVUAssetLoadParams* params);
    bool PopulateTimelineSource(const CVUSharedPtr<CVUAssetTimelineSource>& asset, const VU_UINT8* data,
                                VU_UINT32 size, const CVUAssetLoadParams* params);
};

#endif
