#ifndef VUASSETVIEWTEMPLATE_H
#define VUASSETVIEWTEMPLATE_H

#include "asset/VuAsset.h"

class CVUSceneManager;
class CVUSceneView;
class CVUViewTemplate;

// The asset a view is built from: the view template read from one ".layout"
// file. It loads on demand: its accessors decode the file when the asset is
// not loaded.
class CVUAssetViewTemplate : public CVUAsset
{
    VU_DECLARE_RTTI(CVUAssetViewTemplate, CVUAsset, VU_RTTI_INSTANTIABLE)

public:
    CVUAssetViewTemplate();
    // Path type 1 resolves a bare template name in the layout directories.
    CVUAssetViewTemplate(const CVUString& path, PATH_TYPE type);
    virtual ~CVUAssetViewTemplate();

    virtual void OnUnload() override;

    // Loads the asset first when it is not loaded; null when that failed.
    CVUSharedPtr<CVUViewTemplate> GetTemplate();
    // Also records the template's approximate size (0 for null).
    void SetTemplate(const CVUSharedPtr<CVUViewTemplate>& viewTemplate);

    // A new view built from the template, owned by the caller, or null.
    CVUSceneView* BuildView(CVUSceneManager* sceneManager);

private:
    CVUSharedPtr<CVUViewTemplate> m_pTemplate;
};

#endif
