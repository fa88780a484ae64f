/*
 * Sets up a developer widget that starts inactive with simulated keys on; clicking its panel item
 * does nothing.
 */
#include "debug/VuSceneTreeViewerWidget.h"

CVUSceneTreeViewerWidget::CVUSceneTreeViewerWidget()
    : CVUDevWidget("Scene Tree Viewer", "View the scene tree and bounding boxes.")
{
    m_nState = STATE_INACTIVE;
    SetUseSimulatedKeys(true);
}

CVUSceneTreeViewerWidget::~CVUSceneTreeViewerWidget()
{
}

void CVUSceneTreeViewerWidget::OnPanelItemClicked()
{
}
