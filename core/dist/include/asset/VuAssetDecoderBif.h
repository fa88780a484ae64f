/*
 * Turns BIF thumbnail containers, read from a path or a byte buffer, into assets: two decode calls
 * return an asset, while the third and both populate calls work on one the caller already holds.
 */
#ifndef VUASSETDECODERBIF_H
#define VUASSETDECODERBIF_H

#include "asset/VuAssetDecoder.h"

class CVUAssetBif;

// Makes BIF assets from ".bif" files and from memory; refuses any load parameters.
class CVUAssetDecoderBif : public CVUAssetDecoder
{
    VU_DECLARE_RTTI(CVUAssetDecoderBif, CVUAssetDecoder, VU_RTTI_INSTANTIABLE)

public:
    CVUAssetDecoderBif();
    virtual ~CVUAssetDecoderBif();

    virtual bool IsFormatSupported(const unsigned char* data, unsigned int size) override;
    // The base accepts every parameter object, so without this override the loader could pick this
    // decoder for a request whose options it does not handle.
    virtual bool SupportsParams(const CVUAssetLoadParams* params) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const CVUString& path, const CVUAssetLoadParams* params) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const unsigned char* data, unsigned int size,
                                               const CVUAssetLoadParams* params) override;
    virtual bool DecodeAsset(const CVUSharedPtr<CVUAsset>& asset) override;

    bool PopulateBif(const CVUSharedPtr<CVUAssetBif>& asset, const CVUString& path,
                     const CVUAssetLoadParams* params);
    bool PopulateBif(const CVUSharedPtr<CVUAssetBif>& asset, const unsigned char* data, unsigned int size,
                     const CVUAssetLoadParams* params);
};

#endif
