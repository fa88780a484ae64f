/*
 * Loads mo files into translation assets through a CVUMOTranslator. Decoding a path creates the
 * asset and decoding an asset reloads it from its own path, both by way of PopulateTranslation.
 * Decoding from memory is refused, and load parameters are not used.
 */
#include "asset/VuAssetDecoderTranslation.h"

#include "asset/VuAssetTranslation.h"
#include "framework/VuMOTranslator.h"
#include "logging/VuLog.h"

VU_DEFINE_RTTI(CVUAssetDecoderTranslation);

namespace
{
const char* const LOG_TAG = "CVUAssetDecoderTranslation";
const char* const EXTENSIONS[] = {"mo"};
}  // namespace

CVUAssetDecoderTranslation::CVUAssetDecoderTranslation() : CVUAssetDecoder(CVUAssetTranslation::GetClassTypeInfo())
{
    SetExtensions(EXTENSIONS, 1);
}

CVUAssetDecoderTranslation::~CVUAssetDecoderTranslation()
{
}

// No bytes ever match, so only the extension leads the loader to this decoder.
bool CVUAssetDecoderTranslation::IsFormatSupported(const VU_UINT8*, VU_UINT32)
{
    return false;
}

// Any parameters at all rule this decoder out, as it has no use for them.
bool CVUAssetDecoderTranslation::SupportsParams(const CVUAssetLoadParams* params)
{
    return params == nullptr;
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderTranslation::DecodeAsset(const CVUString& path,
                                                               const CVUAssetLoadParams* params)
{
    CVUSharedPtr<CVUAssetTranslation> asset(new CVUAssetTranslation(path, CVUAsset::PATH_TYPE_FILE));
    if (!PopulateTranslation(asset, path, params))
    {
        return CVUSharedPtr<CVUAsset>();
    }
    return asset;
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderTranslation::DecodeAsset(const VU_UINT8*, VU_UINT32,
                                                               const CVUAssetLoadParams*)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Decoding a translation from memory is not supported");
    return CVUSharedPtr<CVUAsset>();
}

bool CVUAssetDecoderTranslation::DecodeAsset(const CVUSharedPtr<CVUAsset>& asset)
{
    CVUSharedPtr<CVUAssetTranslation> translation = asset.DynamicCast<CVUAssetTranslation>();
    if (!translation)
    {
        return false;
    }
    return PopulateTranslation(translation, translation->GetPath(), translation->GetLoadParameters());
}

bool CVUAssetDecoderTranslation::PopulateTranslation(const CVUSharedPtr<CVUAssetTranslation>& asset,
                                                     const CVUString& path, const CVUAssetLoadParams*)
{
    // Each decode fills a translator of its own, so a file that fails to load leaves the asset's
    // present translator in place and never half replaced.
    CVUSharedPtr<CVUMOTranslator> translator(new CVUMOTranslator());
    if (!translator->LoadTranslation(path))
    {
        return false;
    }
    // The asset takes the base class pointer, hence the conversion; both pointers share the one
    // translator.
    asset->SetTranslator(CVUSharedPtr<CVUTranslator>(translator));
    return true;
}

// The memory counterpart fails; DecodeAsset for memory logs the refusal and does not call it.
bool CVUAssetDecoderTranslation::PopulateTranslation(const CVUSharedPtr<CVUAssetTranslation>&, const VU_UINT8*,
                                                     VU_UINT32, const CVUAssetLoadParams*)
{
    return false;
}
