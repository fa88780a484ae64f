/*
 * Supplies the device information widget's title and description to its text widget base.
 */
#include "debug/VuDeviceInformationWidget.h"

CVUDeviceInformationWidget::CVUDeviceInformationWidget()
    : CVUDevWidgetWithText("Device Information", "Information about this device.")
{
}

CVUDeviceInformationWidget::~CVUDeviceInformationWidget()
{
}
