#ifndef VUAPPLICATIONORIENTATIONBRIDGELINUX_H
#define VUAPPLICATIONORIENTATIONBRIDGELINUX_H

#include "platform/VuApplicationOrientationBridge.h"

// The orientation bridge on Linux: bookkeeping only. The window's aspect is both
// the status bar's and the device's orientation; the allowed mask goes to the
// render-surface controller (through the root controller, when there is one),
// the window is never turned or resized (a debug line says where a rotation would
// have been forced), and the controller's orientation handler runs at once.
class CVUApplicationOrientationBridgeLinux : public CVUApplicationOrientationBridge
{
public:
    void SetOrientation(VUViewProperty::Orientation orientation) override;
};

#endif
