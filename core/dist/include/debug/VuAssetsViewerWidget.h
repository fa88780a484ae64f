#ifndef VUASSETSVIEWERWIDGET_H
#define VUASSETSVIEWERWIDGET_H

#include <vector>

#include "asset/VuAsset.h"
#include "asset/VuAssetViewTemplate.h"
#include "debug/VuDevWidgetWithView.h"
#include "input/VuBackButtonHandler.h"
#include "smartptr/VuSharedPtr.h"
#include "view/VuAnimationToggleController.h"

class CVUSceneNode;
class CVUSceneView;
class CVUTextSceneNode;

// The developer panel's list of the loaded assets and their memory: each
// showing lists every registered asset but the panel's own, largest first,
// with runs of geometry-batch buffers merged into one row and a per-type
// summary as the first row. An image row's button opens the image in a large
// view over the list. The back button or Escape closes the widget.
class CVUAssetsViewerWidget : public CVUDevWidgetWithView, public CVUBackButtonHandler::Listener
{
public:
    CVUAssetsViewerWidget();
    virtual ~CVUAssetsViewerWidget();

    virtual bool OnHandleKeyInputs(const CVUKeyEvent& event) override;
    virtual CVUSceneView* CreateView() override;
    // Forgets the large view's timelines and the remembered focus with the view.
    virtual void DeleteView() override;
    virtual void OnShow() override;
    virtual void OnHide() override;
    virtual bool OnBackButtonPressed() override;

    void OnAssetClicked(const CVUSharedPtr<CVUAsset>& asset);
    void OnDismissLargeViewClicked();
    void OnLargeViewAnimationCompleted();

    // The list order: larger approximate size first, then class name, then name.
    static bool SortAssets(const CVUSharedPtr<CVUAsset>& a, const CVUSharedPtr<CVUAsset>& b);
    // Every text node of the subtree, in pre-order.
    static void GetTextSceneNodes(std::vector<CVUTextSceneNode*>& nodes, CVUSceneNode* node);

    const CVUAnimationToggleController& GetLargeViewToggle() const { return m_LargeViewToggle; }

private:
    CVUAnimationToggleController m_LargeViewToggle;
    CVUSharedPtr<CVUAssetViewTemplate> m_pItemTemplate;
    CVUSceneView* m_pPreviousFocus;
};

#endif
