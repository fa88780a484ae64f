#ifndef VUASSETSVIEWERWIDGET_H
#define VUASSETSVIEWERWIDGET_H

#include "debug/VuDevWidgetWithView.h"

// The developer panel's list of the loaded assets and their memory.
class CVUAssetsViewerWidget : public CVUDevWidgetWithView
{
public:
    CVUAssetsViewerWidget();
    virtual ~CVUAssetsViewerWidget();

    virtual CVUSceneView* CreateView() override;
};

#endif
