#ifndef VUASSETDECODERSHADEROBJECT_H
#define VUASSETDECODERSHADEROBJECT_H

#include "asset/VuAssetDecoder.h"

class CVUAssetShaderObject;

// Makes shader objects from ".vert" and ".frag" files and from memory. The code
// is copied as it is; the stage and code kind come from shader load parameters,
// without which nothing is decoded. Its signature test accepts every buffer.
class CVUAssetDecoderShaderObject : public CVUAssetDecoder
{
    VU_DECLARE_RTTI(CVUAssetDecoderShaderObject, CVUAssetDecoder, VU_RTTI_INSTANTIABLE)

public:
    CVUAssetDecoderShaderObject();
    virtual ~CVUAssetDecoderShaderObject();

    virtual bool IsFormatSupported(const unsigned char* data, unsigned int size) override;
    virtual bool SupportsParams(const CVUAssetLoadParams* params) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const CVUString& path, const CVUAssetLoadParams* params) override;
    virtual CVUSharedPtr<CVUAsset> DecodeAsset(const unsigned char* data, unsigned int size,
                                               const CVUAssetLoadParams* params) override;
    virtual bool DecodeAsset(const CVUSharedPtr<CVUAsset>& asset) override;

    bool PopulateShaderObject(const CVUSharedPtr<CVUAssetShaderObject>& object, const CVUString& path,
                              const CVUAssetLoadParams* params);
    bool PopulateShaderObject(const CVUSharedPtr<CVUAssetShaderObject>& object, const VU_UINT8* data,
                              VU_UINT32 size, const CVUAssetLoadParams* params);
};

#endif
