/*
 * Gives a developer widget its title and description; its CreateView returns null.
 */
#include "debug/VuAssetsViewerWidget.h"

CVUAssetsViewerWidget::CVUAssetsViewerWidget()
    : CVUDevWidgetWithView("Assets Viewer", "View loaded assets and memory usage.")
{
}

CVUAssetsViewerWidget::~CVUAssetsViewerWidget()
{
}

CVUSceneView* CVUAssetsViewerWidget::CreateView()
{
    return nullptr;
}
