#ifndef VUDEVICEPOWERMANAGEMENTBRIDGELINUX_H
#define VUDEVICEPOWERMANAGEMENTBRIDGELINUX_H

#include <functional>

#include "platform/VuDevicePowerManagementBridge.h"

// Keeps the screen on through the host. A host with a window installs a screen
// saver control (the X screen saver extension's suspend); headless there is none
// and the wish is only recorded. The wish is the process's: a control installed
// later is given the current wish at once. Main thread only.
class CVUDevicePowerManagementBridgeLinux : public CVUDevicePowerManagementBridge
{
public:
    // Called with true to suspend the screen saver, false to give it back.
    typedef std::function<void(bool suspend)> ScreenSaverControl;

    CVUDevicePowerManagementBridgeLinux();
    ~CVUDevicePowerManagementBridgeLinux() override;

    void KeepDeviceScreenOn(bool keepOn) override;

    // The last wish (false until asked).
    static bool IsScreenKeptOn();
    // Installs (or with an empty function removes) the host's control; when the
    // screen is to be kept on, the new control is told so at once.
    static void SetScreenSaverControl(ScreenSaverControl control);
    static bool HasScreenSaverControl();
};

#endif
