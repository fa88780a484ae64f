#ifndef VUASSETDECODERTEMPLATE_H
#define VUASSETDECODERTEMPLATE_H

#include "asset/VuAssetDecoder.h"

class CVUAssetViewTemplate;

// Reads ".layout" files into view-template assets and attaches the timeline
// source of the companion ".timeline" file as timeline source 0. Chosen by
// the extension alone; refuses any load parameters; never decodes memory.
class CVUAssetDecoderTemplate : public CVUAssetDecoder
{
    VU_DECLARE_RTTI(CVUAssetDecoderTemplate, CVUAssetDecoder, VU_RTTI_INSTANTIABLE)

public:
    CVUAssetDecoderTemplate();
    virtual ~CVUAssetDecoderTemplate();

    virtual bool IsFormatSupported(const VU_UINT8* data, VU_UINT32 size) override;
    virtual bool SupportsParams(const CVUAssetLoadParams* params) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const CVUString& path, const CVUAssetLoadParams* params) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const VU_UINT8* data, VU_UINT32 size,
                                               const CVUAssetLoadParams* params) override;
    virtual bool DecodeAsset(const CVUSharedPtr<CVUAsset>& asset) override;

    bool PopulateViewTemplate(CVUSharedPtr<CVUAssetViewTemplate> asset, const CVUString& path,
                              const CVUAssetLoadParams* params);
    bool PopulateViewTemplate(CVUSharedPtr<CVUAssetViewTemplate> asset, const VU_UINT8* data, VU_UINT32 size,
                              const CVUAssetLoadParams* params);

    // The companion timeline path: the path cut before its last "." (when it
    // has one) followed by ".timeline".
    static CVUString GetTimelinePath(const CVUString& layoutPath);
};

#endif
