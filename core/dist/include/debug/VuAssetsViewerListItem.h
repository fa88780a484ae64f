#ifndef VUASSETSVIEWERLISTITEM_H
#define VUASSETSVIEWERLISTITEM_H

#include "asset/VuAsset.h"
#include "signal/VuSignal.h"
#include "smartptr/VuSharedPtr.h"
#include "view/VuListItem.h"

// A row of the assets viewer's list: one asset (or the last of a merged run of
// geometry-batch buffers) with the number of assets it stands for. Its view is
// built from the row template set with SetListItemTemplate.
class CVUAssetsViewerListItem : public CVUListItem
{
public:
    CVUAssetsViewerListItem(const CVUSharedPtr<CVUAsset>& asset, int instances);
    // Deletes the view at once: it refers to this item's asset handle.
    ~CVUAssetsViewerListItem() override;

    CVUSceneView* CreateView(CVUSceneManager* sceneManager) override;

    const CVUSharedPtr<CVUAsset>& GetAsset() const { return m_pAsset; }
    int GetInstances() const { return m_nInstances; }

    CVUSignal<const CVUSharedPtr<CVUAsset>&> AssetClicked;

private:
    CVUSharedPtr<CVUAsset> m_pAsset;
    int m_nInstances;
};

#endif
