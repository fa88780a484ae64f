/*
 * Creates view template assets, either from a name that must resolve to a path or straight from a
 * file path, and names them without loading them.
 */
#include "import/VuViewTemplateFactory.h"

#include "asset/VuAssetViewTemplate.h"
#include "framework/VuFile.h"

CVUSharedPtr<CVUAssetViewTemplate> CVUViewTemplateFactory::CreateAsset(const CVUString& name)
{
    CVUSharedPtr<CVUAssetViewTemplate> asset(new CVUAssetViewTemplate(name, CVUAsset::PATH_TYPE_NAME));
    // An empty name skips this check and still yields an asset.
    if (name.IsNotEmpty() && asset->GetPath().IsEmpty())
    {
        // The asset locator refused the name (it has said so).
        return CVUSharedPtr<CVUAssetViewTemplate>();
    }
    asset->SetName(name);
    return asset;
}

CVUSharedPtr<CVUAssetViewTemplate> CVUViewTemplateFactory::CreateAssetFromPath(const CVUString& path)
{
    CVUSharedPtr<CVUAssetViewTemplate> asset(new CVUAssetViewTemplate(path, CVUAsset::PATH_TYPE_FILE));
    asset->SetName(CVUFile::ExtractFilenameFromPath(path));
    return asset;
}
