#ifndef VUVIRTUALMOUSEWIDGET_H
#define VUVIRTUALMOUSEWIDGET_H

#include "debug/VuDevWidget.h"

// An on-screen mouse cursor driven by the arrow keys.
class CVUVirtualMouseWidget : public CVUDevWidget
{
public:
    CVUVirtualMouseWidget();
    virtual ~CVUVirtualMouseWidget();

    virtual void OnPanelItemClicked() override;
};

#endif
