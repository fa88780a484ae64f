/*
 * Holds a view template as an asset with a path and builds scene views from it. GetTemplate loads
 * the asset if needed, and BuildView goes through it, so a first build may trigger the load.
 */
#include "asset/VuAssetViewTemplate.h"

#include "import/VuViewTemplate.h"
#include "logging/VuLog.h"

VU_DEFINE_RTTI(CVUAssetViewTemplate);

namespace
{
const char* const LOG_TAG = "CVUAssetViewTemplate";
}  // namespace

CVUAssetViewTemplate::CVUAssetViewTemplate() : m_pTemplate() {}

CVUAssetViewTemplate::CVUAssetViewTemplate(const CVUString& path, PATH_TYPE type) : m_pTemplate()
{
    SetPath(path, type);
}

CVUAssetViewTemplate::~CVUAssetViewTemplate() {}

void CVUAssetViewTemplate::OnUnload()
{
    m_pTemplate.Reset();
}

CVUSharedPtr<CVUViewTemplate> CVUAssetViewTemplate::GetTemplate()
{
    if (!IsLoaded())
    {
        Load();
    }
    return m_pTemplate;
}

void CVUAssetViewTemplate::SetTemplate(const CVUSharedPtr<CVUViewTemplate>& viewTemplate)
{
    m_pTemplate = viewTemplate;
    SetApproximateSize(viewTemplate ? viewTemplate->GetApproximateSize() : 0);
}

CVUSceneView* CVUAssetViewTemplate::BuildView(CVUSceneManager* sceneManager)
{
    CVUSharedPtr<CVUViewTemplate> viewTemplate = GetTemplate();
    if (!viewTemplate)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unable to create view due to an invalid view template");
        return nullptr;
    }
    // The builder is handed a shared pointer to this asset, not the local template, so the object
    // must already be owned by a CVUSharedPtr.
    return CVUViewTemplate::BuildView(sceneManager, SharedFromThis().StaticCast<CVUAssetViewTemplate>());
}
