/*
 * Fills timeline source assets with the backing store imported from a timeline file. Decoding a
 * path makes a new asset and decoding an asset refills it in place; both go through
 * PopulateTimelineSource. Decoding from memory is refused, and load parameters are not used.
 */
#include "asset/VuAssetDecoderTimelineSource.h"

#include "asset/VuAssetTimelineSource.h"
#include "import/VuAESceneFilter.h"
#include "logging/VuLog.h"

VU_DEFINE_RTTI(CVUAssetDecoderTimelineSource);

namespace
{
const char* const LOG_TAG = "CVUAssetDecoderTimelineSource";
const char* const EXTENSIONS[] = {"timeline"};
}  // namespace

CVUAssetDecoderTimelineSource::CVUAssetDecoderTimelineSource()
    : CVUAssetDecoder(CVUAssetTimelineSource::GetClassTypeInfo())
{
    SetExtensions(EXTENSIONS, 1);
}

CVUAssetDecoderTimelineSource::~CVUAssetDecoderTimelineSource() {}

// No bytes ever match, so a search by content passes over this decoder and only the extension
// selects it.
bool CVUAssetDecoderTimelineSource::IsFormatSupported(const VU_UINT8*, VU_UINT32)
{
    return false;
}

// The loader asks this only for parameters that are not null, so giving any at all rules this
// decoder out.
bool CVUAssetDecoderTimelineSource::SupportsParams(const CVUAssetLoadParams* params)
{
    return params == nullptr;
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderTimelineSource::DecodeAsset(const CVUString& path,
                                                                  const CVUAssetLoadParams* params)
{
    CVUSharedPtr<CVUAssetTimelineSource> asset(new CVUAssetTimelineSource(path, CVUAsset::PATH_TYPE_FILE));
    // On failure the new asset is dropped with its only reference, and the caller sees just a null
    // pointer.
    if (!PopulateTimelineSource(asset, path, params))
    {
        return CVUSharedPtr<CVUAsset>();
    }
    return asset;
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderTimelineSource::DecodeAsset(const VU_UINT8*, VU_UINT32,
                                                                  const CVUAssetLoadParams*)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Decoding a timeline backing store from memory is not supported");
    return CVUSharedPtr<CVUAsset>();
}

bool CVUAssetDecoderTimelineSource::DecodeAsset(const CVUSharedPtr<CVUAsset>& asset)
{
    CVUSharedPtr<CVUAssetTimelineSource> source = asset.DynamicCast<CVUAssetTimelineSource>();
    if (!source)
    {
        return false;
    }
    // The path, as the layout decoder reads it: a source made with a path and
    // another name loads (and reloads after an unload) from its file.
    return PopulateTimelineSource(source, source->GetPath(), source->GetLoadParameters());
}

bool CVUAssetDecoderTimelineSource::PopulateTimelineSource(const CVUSharedPtr<CVUAssetTimelineSource>& asset,
                                                           const CVUString& path, const CVUAssetLoadParams*)
{
    // The asset is not touched until the import has succeeded: a source that already has a store
    // keeps it through a failed reload.
    CVUSharedPtr<CVUTimelineBackingStore> store = CVUAESceneFilter::ImportTimelineBackingStoreFromPath(path);
    if (!store)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Timeline backing store [%s] could not be loaded.", path.GetData());
        return false;
    }
    asset->SetTimelineBackingStore(store);
    return true;
}

// The memory counterpart fails without a log entry; DecodeAsset for memory logs the refusal and
// does not call it.
bool CVUAssetDecoderTimelineSource::PopulateTimelineSource(const CVUSharedPtr<CVUAssetTimelineSource>&,
                                                           const VU_UINT8*, VU_UINT32, const CVUAssetLoadParams*)
{
    return false;
}
