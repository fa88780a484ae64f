#ifndef VUASSETSVIEWERSUMMARYLISTITEM_H
#define VUASSETSVIEWERSUMMARYLISTITEM_H

#include "debug/VuAssetsViewerAssetType.h"
#include "view/VuListItem.h"

// The first row of the assets viewer's list: a copy of the per-type summary.
class CVUAssetsViewerSummaryListItem : public CVUListItem
{
public:
    explicit CVUAssetsViewerSummaryListItem(const CVUAssetsViewerSummaryTable& table);
    ~CVUAssetsViewerSummaryListItem() override;

    CVUSceneView* CreateView(CVUSceneManager* sceneManager) override;

    const CVUAssetsViewerSummaryTable& GetTable() const { return m_Table; }

private:
    CVUAssetsViewerSummaryTable m_Table;
};

#endif
