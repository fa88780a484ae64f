#ifndef VUASSETSVIEWERSUMMARYASSETVIEW_H
#define VUASSETSVIEWERSUMMARYASSETVIEW_H

#include "debug/VuAssetsViewerAssetType.h"
#include "view/VuSceneView.h"

// The assets viewer's summary row: a bar of the types' shares of the bytes
// and one column per type (count and bytes), the total among them. It reads
// the table of its list item, so it must not outlive that item.
class CVUAssetsViewerSummaryAssetView : public CVUSceneView
{
public:
    explicit CVUAssetsViewerSummaryAssetView(const CVUAssetsViewerSummaryTable& table);
    ~CVUAssetsViewerSummaryAssetView() override;

    // False without the bar or with fewer than twelve columns.
    bool OnInit() override;

    // Fills one column and the type's bar segment.
    static void ConfigureItem(CVUSceneView* bar, long long totalBytes, CVUSceneNode* column,
                              CVUAssetsViewerAssetType type, const CVUAssetsViewerSummaryTable& table);
    // "Textures" ... "Other", "* Total *"; empty for any other value.
    static CVUString GetNameForType(CVUAssetsViewerAssetType type);
    // Shows the direct children named exactly so and hides the others.
    static void ShowOnlyNodeWithName(CVUSceneNode* node, const CVUString& name);

private:
    const CVUAssetsViewerSummaryTable& m_rTable;
};

#endif
