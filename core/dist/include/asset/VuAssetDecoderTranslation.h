/*
 * Brings gettext catalogues into the asset system through the common decoder interface: the path
 * overload returns an asset, and an asset that already exists is filled from its own path.
 */
#ifndef VUASSETDECODERTRANSLATION_H
#define VUASSETDECODERTRANSLATION_H

#include "asset/VuAssetDecoder.h"

class CVUAssetTranslation;

// Makes translation assets from gettext ".mo" catalogues. It is chosen by the
// extension alone, refuses any load parameters and cannot decode from memory.
class CVUAssetDecoderTranslation : public CVUAssetDecoder
{
    VU_DECLARE_RTTI(CVUAssetDecoderTranslation, CVUAssetDecoder, VU_RTTI_INSTANTIABLE)

public:
    CVUAssetDecoderTranslation();
    virtual ~CVUAssetDecoderTranslation();

    virtual bool IsFormatSupported(const VU_UINT8* data, VU_UINT32 size) override;
    // Narrows the base test, which is true for any parameters: a request carrying options must not
    // end at this decoder.
    virtual bool SupportsParams(const CVUAssetLoadParams* params) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const CVUString& path, const CVUAssetLoadParams* params) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const VU_UINT8* data, VU_UINT32 size,
                                               const CVUAssetLoadParams* params) override;
    // The result is only a flag because the content goes into the asset passed in, which the
    // caller keeps.
    virtual bool DecodeAsset(const CVUSharedPtr<CVUAsset>& asset) override;

    bool PopulateTranslation(const CVUSharedPtr<CVUAssetTranslation>& asset, const CVUString& path,
                             const CVUAssetLoadParams* params);
    bool PopulateTranslation(const CVUSharedPtr<CVUAssetTranslation>& asset, const VU_UINT8* data, VU_UINT32 size,
                             const CVUAssetLoadParams* params);
};

#endif
