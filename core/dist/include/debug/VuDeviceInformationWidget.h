#ifndef VUDEVICEINFORMATIONWIDGET_H
#define VUDEVICEINFORMATIONWIDGET_H

#include "debug/VuDevWidgetWithText.h"

// A report about the device and the running engine.
class CVUDeviceInformationWidget : public CVUDevWidgetWithText
{
public:
    CVUDeviceInformationWidget();
    virtual ~CVUDeviceInformationWidget();
};

#endif
