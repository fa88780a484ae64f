/*
 * Defines a decoder bound to the view template type through the type information given to its
 * base. It reports every format as unsupported, and its decode methods ignore their input and
 * return an empty pointer or false.
 */
#include "asset/VuAssetDecoderTemplate.h"

#include "asset/VuAssetViewTemplate.h"

VU_DEFINE_RTTI(CVUAssetDecoderTemplate);

CVUAssetDecoderTemplate::CVUAssetDecoderTemplate() : CVUAssetDecoder(CVUAssetViewTemplate::GetClassTypeInfo())
{
}

CVUAssetDecoderTemplate::~CVUAssetDecoderTemplate()
{
}

bool CVUAssetDecoderTemplate::IsFormatSupported(const VU_UINT8*, VU_UINT32)
{
    return false;
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderTemplate::DecodeAsset(const CVUString&, const CVUAssetLoadParams*)
{
    return CVUSharedPtr<CVUAsset>();
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderTemplate::DecodeAsset(const VU_UINT8*, VU_UINT32, const CVUAssetLoadParams*)
{
    return CVUSharedPtr<CVUAsset>();
}

bool CVUAssetDecoderTemplate::DecodeAsset(const CVUSharedPtr<CVUAsset>&)
{
    return false;
}
