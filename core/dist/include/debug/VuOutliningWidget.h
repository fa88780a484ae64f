#ifndef VUOUTLININGWIDGET_H
#define VUOUTLININGWIDGET_H

#include "debug/VuDevWidget.h"

// Outlines over the bounds of the running scenes' nodes.
class CVUOutliningWidget : public CVUDevWidget
{
public:
    CVUOutliningWidget();
    virtual ~CVUOutliningWidget();

    virtual void OnPanelItemClicked() override;
};

#endif
