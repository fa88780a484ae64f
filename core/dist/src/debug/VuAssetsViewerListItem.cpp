/*
 * Represents one asset in the list and builds its row view on demand. Clicks on the view are
 * passed on through the item's own AssetClicked signal, so listeners can connect to the item
 * before any view exists.
 */
#include "debug/VuAssetsViewerListItem.h"

#include "debug/VuAssetsViewerAssetView.h"

CVUAssetsViewerListItem::CVUAssetsViewerListItem(const CVUSharedPtr<CVUAsset>& asset, int instances)
    : m_pAsset(asset), m_nInstances(instances)
{
}

CVUAssetsViewerListItem::~CVUAssetsViewerListItem()
{
    // The view refers to m_pAsset: it goes first, and at once.
    if (m_pView != nullptr)
    {
        CVUSceneView* view = m_pView;
        m_pView = nullptr;
        if (view->GetParent() != nullptr)
        {
            view->GetParent()->RemoveChild(view);
        }
        delete view;
    }
}

CVUSceneView* CVUAssetsViewerListItem::CreateView(CVUSceneManager* sceneManager)
{
    CVUAssetsViewerAssetView* view =
        new CVUAssetsViewerAssetView(m_pAsset, static_cast<unsigned int>(m_nInstances));
    view->BuildFromTemplate(sceneManager, m_listItemTemplate);
    // Init needs the nodes from BuildFromTemplate, so the order matters. A failed view is deleted
    // here and the caller gets null.
    if (!view->Init())
    {
        VU_LOG("CVUAssetsViewerListItem", VU_LOG_SEVERITY_WARNING, "Failed to initialize list item view.");
        delete view;
        return nullptr;
    }
    // Connects signal to signal: the view's click emits the item's signal with the same asset.
    view->AssetClicked.Connect(AssetClicked, &CVUSignal<const CVUSharedPtr<CVUAsset>&>::Emit);
    return view;
}
