/*
 * Represents the summary row in the asset list: it holds the table of totals and builds the view
 * from it on demand, returning null when the template lacks a node that the view needs.
 */
#include "debug/VuAssetsViewerSummaryListItem.h"

#include "debug/VuAssetsViewerSummaryAssetView.h"

CVUAssetsViewerSummaryListItem::CVUAssetsViewerSummaryListItem(const CVUAssetsViewerSummaryTable& table)
    : m_Table(table)
{
}

CVUAssetsViewerSummaryListItem::~CVUAssetsViewerSummaryListItem() {}

CVUSceneView* CVUAssetsViewerSummaryListItem::CreateView(CVUSceneManager* sceneManager)
{
    CVUAssetsViewerSummaryAssetView* view = new CVUAssetsViewerSummaryAssetView(m_Table);
    view->BuildFromTemplate(sceneManager, m_listItemTemplate);
    if (!view->Init())
    {
        VU_LOG("CVUAssetsViewerSummaryListItem", VU_LOG_SEVERITY_WARNING, "Failed to initialize list item view.");
        delete view;
        return nullptr;
    }
    return view;
}
