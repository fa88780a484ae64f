#ifndef VUINSPECTORWIDGET_H
#define VUINSPECTORWIDGET_H

#include "debug/VuDevWidgetWithView.h"

// The developer panel's inspector of the scene node under the pointer.
class CVUInspectorWidget : public CVUDevWidgetWithView
{
public:
    CVUInspectorWidget();
    virtual ~CVUInspectorWidget();

    virtual CVUSceneView* CreateView() override;
};

#endif
