/*
 * Builds view template assets from layout files and attaches the timeline kept in a companion file
 * next to each. PopulateViewTemplate imports the composition, hands it to the asset, derives the
 * companion's path with GetTimelinePath and attaches what FindOrLoadTimelineSource returns. A
 * failed import fails the decode, whereas a missing timeline is only logged. Layouts are decoded
 * from files alone, and the memory forms fail.
 */
#include "asset/VuAssetDecoderTemplate.h"

#include <string>

#include "asset/VuAssetLoader.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTimelineSource.h"
#include "asset/VuAssetViewTemplate.h"
#include "framework/VuFramework.h"
#include "import/VuAEViewTemplate.h"
#include "logging/VuLog.h"

VU_DEFINE_RTTI(CVUAssetDecoderTemplate);

namespace
{
const char* const LOG_TAG = "CVUAssetDecoderTemplate";
const char* const EXTENSIONS[] = {"layout"};

// The companion source: the one registered under the timeline path, or the
// file loaded and registered under that path. When another thread registered
// the same path in between, its source is the shared one.
CVUSharedPtr<CVUAssetTimelineSource> FindOrLoadTimelineSource(const CVUString& timelinePath)
{
    CVUFramework* framework = CVUFramework::GetInstance();
    CVUAssetManager* manager = framework->GetAssetManager();
    CVUSharedPtr<CVUAssetTimelineSource> source =
        manager->GetAsset(timelinePath).DynamicCast<CVUAssetTimelineSource>();
    // The cast above also turns an asset of another class under this name into null, and the file
    // is then loaded.
    if (source)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Reusing existing timeline source [%s]", timelinePath.GetData());
        return source;
    }
    source = framework->GetAssetLoader()
                 ->LoadFromPath(CVUAssetTimelineSource::GetClassTypeInfo(), timelinePath, nullptr)
                 .DynamicCast<CVUAssetTimelineSource>();
    if (!source)
    {
        return source;
    }
    // Named before it is registered, because the lookup at the top asks the manager for this same
    // string.
    source->SetName(timelinePath);
    if (!manager->AddAsset(source))
    {
        CVUSharedPtr<CVUAssetTimelineSource> registered =
            manager->GetAssetFromPath(timelinePath).DynamicCast<CVUAssetTimelineSource>();
        if (registered)
        {
            return registered;
        }
    }
    // Also reached when AddAsset refused and no timeline source is found under the path: the
    // caller then gets the loaded one, unshared.
    return source;
}
}  // namespace

CVUAssetDecoderTemplate::CVUAssetDecoderTemplate() : CVUAssetDecoder(CVUAssetViewTemplate::GetClassTypeInfo())
{
    SetExtensions(EXTENSIONS, 1);
}

CVUAssetDecoderTemplate::~CVUAssetDecoderTemplate() {}

// No bytes ever match, as a layout cannot be decoded from memory; the loader finds this decoder by
// its extension alone.
bool CVUAssetDecoderTemplate::IsFormatSupported(const VU_UINT8*, VU_UINT32)
{
    return false;
}

bool CVUAssetDecoderTemplate::SupportsParams(const CVUAssetLoadParams* params)
{
    return params == nullptr;
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderTemplate::DecodeAsset(const CVUString& path, const CVUAssetLoadParams* params)
{
    CVUSharedPtr<CVUAssetViewTemplate> asset(new CVUAssetViewTemplate(path, CVUAsset::PATH_TYPE_FILE));
    if (!PopulateViewTemplate(asset, path, params))
    {
        return CVUSharedPtr<CVUAsset>();
    }
    return asset;
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderTemplate::DecodeAsset(const VU_UINT8*, VU_UINT32, const CVUAssetLoadParams*)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Decoding a template asset from memory is not supported");
    return CVUSharedPtr<CVUAsset>();
}

bool CVUAssetDecoderTemplate::DecodeAsset(const CVUSharedPtr<CVUAsset>& asset)
{
    CVUSharedPtr<CVUAssetViewTemplate> viewTemplate = asset.DynamicCast<CVUAssetViewTemplate>();
    if (!viewTemplate)
    {
        return false;
    }
    return PopulateViewTemplate(viewTemplate, viewTemplate->GetPath(), viewTemplate->GetLoadParameters());
}

bool CVUAssetDecoderTemplate::PopulateViewTemplate(CVUSharedPtr<CVUAssetViewTemplate> asset, const CVUString& path,
                                                   const CVUAssetLoadParams* params)
{
    // The import comes first, so a failure leaves the asset with the template it had before.
    CVUSharedPtr<CVUAEViewTemplate> imported(CVUAEViewTemplate::ImportCompositionTemplateFromPath(path));
    if (!imported)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not import the composition template [%s]", path.GetData());
        return false;
    }
    // The asset loader passes over this decoder when parameters are given, since SupportsParams
    // refuses them. A direct caller gets this warning and the decode goes on.
    if (params != nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Asset parameters are not used when decoding composition templates.");
    }
    // The cast shares the imported template and does not copy it, so imported can still be used
    // below to attach the timeline.
    asset->SetTemplate(imported.StaticCast<CVUViewTemplate>());

    const CVUString timelinePath = GetTimelinePath(path);
    CVUSharedPtr<CVUAssetTimelineSource> source = FindOrLoadTimelineSource(timelinePath);
    if (!source)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Timeline source [%s] could not be found.", timelinePath.GetData());
    }
    else
    {
        imported->SetTimelineSource(CVUViewTemplate::DEFAULT_TIMELINE_INDEX, source);
    }
    return true;
}

// The memory counterpart has nothing to import and fails; DecodeAsset for memory reports the error
// itself and does not call it.
bool CVUAssetDecoderTemplate::PopulateViewTemplate(CVUSharedPtr<CVUAssetViewTemplate>, const VU_UINT8*, VU_UINT32,
                                                   const CVUAssetLoadParams*)
{
    return false;
}

CVUString CVUAssetDecoderTemplate::GetTimelinePath(const CVUString& layoutPath)
{
    const std::string path(layoutPath.GetData());
    const size_t dot = path.rfind('.');
    return CVUString((dot == std::string::npos ? path : path.substr(0, dot)) + ".timeline");
}
