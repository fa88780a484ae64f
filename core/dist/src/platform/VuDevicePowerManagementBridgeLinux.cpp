/*
 * Remembers whether the screen should stay on and passes the wish to a replaceable control
 * function. Both are static, so they outlast any one bridge object, and the wish and the control
 * may arrive in either order.
 */
#include "platform/VuDevicePowerManagementBridgeLinux.h"

namespace
{
bool sbKeepScreenOn = false;

CVUDevicePowerManagementBridgeLinux::ScreenSaverControl& Control()
{
    static CVUDevicePowerManagementBridgeLinux::ScreenSaverControl control;
    return control;
}
}  // namespace

CVUDevicePowerManagementBridgeLinux::CVUDevicePowerManagementBridgeLinux()
{
}

CVUDevicePowerManagementBridgeLinux::~CVUDevicePowerManagementBridgeLinux()
{
}

void CVUDevicePowerManagementBridgeLinux::KeepDeviceScreenOn(bool keepOn)
{
    sbKeepScreenOn = keepOn;
    if (Control())
        Control()(keepOn);
}

bool CVUDevicePowerManagementBridgeLinux::IsScreenKeptOn()
{
    return sbKeepScreenOn;
}

void CVUDevicePowerManagementBridgeLinux::SetScreenSaverControl(ScreenSaverControl control)
{
    Control() = std::move(control);
    // A control installed late catches up on a pending wish; a wish of false is not sent to it.
    if (Control() && sbKeepScreenOn)
        Control()(true);
}

bool CVUDevicePowerManagementBridgeLinux::HasScreenSaverControl()
{
    return static_cast<bool>(Control());
}
