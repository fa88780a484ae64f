/*
 * Defines a developer widget that passes on its title and description, turns configuration items
 * on and supplies no view.
 */
#include "debug/VuInspectorWidget.h"

CVUInspectorWidget::CVUInspectorWidget()
    : CVUDevWidgetWithView("Scene Tree Inspector", "View information about the pointed-to node.")
{
    SetUsesConfigurationItems(true);
}

CVUInspectorWidget::~CVUInspectorWidget()
{
}

CVUSceneView* CVUInspectorWidget::CreateView()
{
    // Null means there is no view to show.
    return nullptr;
}
