/*
 * Defines a decoder for timeline sources that hands its base the type information of CVUAsset
 * itself, not of a more specific type. It accepts no format, and each decode method returns an
 * empty pointer or false whatever the input.
 */
#include "asset/VuAssetDecoderTimelineSource.h"

#include "asset/VuAsset.h"

VU_DEFINE_RTTI(CVUAssetDecoderTimelineSource);

CVUAssetDecoderTimelineSource::CVUAssetDecoderTimelineSource() : CVUAssetDecoder(CVUAsset::GetClassTypeInfo())
{
}

CVUAssetDecoderTimelineSource::~CVUAssetDecoderTimelineSource()
{
}

bool CVUAssetDecoderTimelineSource::IsFormatSupported(const VU_UINT8*, VU_UINT32)
{
    return false;
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderTimelineSource::DecodeAsset(const CVUString&, const CVUAssetLoadParams*)
{
    return CVUSharedPtr<CVUAsset>();
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderTimelineSource::DecodeAsset(const VU_UINT8*, VU_UINT32, const CVUAssetLoadParams*)
{
    return CVUSharedPtr<CVUAsset>();
}

bool CVUAssetDecoderTimelineSource::DecodeAsset(const CVUSharedPtr<CVUAsset>&)
{
    return false;
}
