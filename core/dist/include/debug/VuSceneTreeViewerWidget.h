#ifndef VUSCENETREEVIEWERWIDGET_H
#define VUSCENETREEVIEWERWIDGET_H

#include "debug/VuDevWidget.h"

// The scene tree drawn as indented text over the application.
class CVUSceneTreeViewerWidget : public CVUDevWidget
{
public:
    CVUSceneTreeViewerWidget();
    virtual ~CVUSceneTreeViewerWidget();

    virtual void OnPanelItemClicked() override;
};

#endif
