#ifndef VUTOGGLEFPSWIDGET_H
#define VUTOGGLEFPSWIDGET_H

#include "debug/VuDevWidget.h"

// Switches the application's frame-statistics overlay; its indicator follows it.
class CVUToggleFPSWidget : public CVUDevWidget
{
public:
    CVUToggleFPSWidget();
    virtual ~CVUToggleFPSWidget();

    virtual void RefreshState() override;
    virtual void OnPanelItemClicked() override;
};

#endif
