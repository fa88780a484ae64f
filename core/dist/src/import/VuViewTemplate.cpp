/*
 * Finds view templates by name and builds scene views from them. A lookup asks the asset manager
 * first; on a miss it creates the asset, loads it and registers it, so the next lookup can find it
 * there. The size query goes through that same lookup, while view building starts from an asset
 * the caller already has. Failures come back as an empty pointer, a null view or a zero size.
 */
#include "import/VuViewTemplate.h"

#include "asset/VuAssetManager.h"
#include "asset/VuAssetViewTemplate.h"
#include "framework/VuFramework.h"
#include "import/VuAEFilterUtilities.h"
#include "import/VuViewTemplateFactory.h"
#include "logging/VuLog.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "view/VuSceneView.h"

namespace
{
const char* const LOG_TAG = "CVUViewTemplate";
}  // namespace

float CVUViewTemplate::GetDefaultCameraDistance() const
{
    return CVUPerspectiveCameraSceneNode::DEFAULT_FRUSTUM_DISTANCE / 2.0f;
}

CVUSharedPtr<CVUAssetViewTemplate> CVUViewTemplate::GetViewTemplate(const CVUString& name)
{
    // Callers pass the bare name: "menu" is looked up, and registered, as "menu.layout".
    const CVUString assetName = name + CVUString(".layout");
    CVUAssetManager* manager = CVUFramework::GetInstance()->GetAssetManager();
    // An asset of another type under this name fails the cast and is handled as a miss.
    CVUSharedPtr<CVUAssetViewTemplate> asset = manager->GetAsset(assetName).DynamicCast<CVUAssetViewTemplate>();
    if (asset)
    {
        return asset;
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_INFO, "Could not find [%s] AE view template asset. Loading [%s]...",
           name.GetData(), assetName.GetData());
    asset = CVUViewTemplateFactory::CreateAsset(assetName);
    if (!asset)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Could not find [%s] AE view template and failed to open AE view template asset [%s].", name.GetData(),
               assetName.GetData());
        return CVUSharedPtr<CVUAssetViewTemplate>();
    }
    asset->SetName(assetName);
    // The order matters: an asset that fails to load is never offered to the manager.
    if (!asset->Load() || !manager->AddAsset(asset))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to load and add AE view template asset [%s] to asset management.",
               assetName.GetData());
        return CVUSharedPtr<CVUAssetViewTemplate>();
    }
    return asset;
}

glm::vec2 CVUViewTemplate::GetViewTemplateSize(const CVUString& name)
{
    glm::vec2 size(0.0f, 0.0f);
    CVUSharedPtr<CVUAssetViewTemplate> asset = GetViewTemplate(name);
    if (!asset)
    {
        return size;
    }
    CVUSharedPtr<CVUViewTemplate> viewTemplate = asset->GetTemplate();
    // An asset without a template leaves the size at (0, 0), the same result as a failed lookup.
    if (viewTemplate)
    {
        viewTemplate->GetSize(size.x, size.y);
    }
    return size;
}

CVUSceneView* CVUViewTemplate::BuildView(CVUSceneManager* sceneManager,
                                         const CVUSharedPtr<CVUAssetViewTemplate>& asset)
{
    if (!asset)
    {
        return nullptr;
    }
    CVUSharedPtr<CVUViewTemplate> viewTemplate = asset->GetTemplate();
    if (!viewTemplate)
    {
        return nullptr;
    }
    CVUString className = viewTemplate->GetViewClassName();
    // A template that names no class is built as the base view.
    if (className.IsEmpty())
    {
        className = "CVUSceneView";
    }
    CVUSceneView* view = VuRTTINew<CVUSceneView>(className);
    if (view == nullptr)
    {
        return nullptr;
    }
    view->BuildFromTemplate(sceneManager, asset);
    return view;
}
