/*
 * Supplies the device information, device type and power management bridges. Each getter passes
 * its own slot to the shared locating step, which creates the Linux implementation on first use
 * and returns the cached object afterwards.
 */
#include "platform/VuDeviceBridgeLocator.h"

#include "platform/VuBridgeLocatorPriv.h"
#include "platform/VuDeviceInformationBridgeLinux.h"
#include "platform/VuDevicePowerManagementBridgeLinux.h"
#include "platform/VuDeviceTypeBridgeLinux.h"

namespace
{
// The slots have the interface types, so the delete queue destroys the Linux objects through their
// base classes. They are independent: asking for one bridge does not create the others.
CVUDeviceInformationBridge* spCachedDeviceInformationBridge = nullptr;
CVUDeviceTypeBridge* spCachedDeviceTypeBridge = nullptr;
CVUDevicePowerManagementBridge* spCachedDevicePowerManagementBridge = nullptr;
}  // namespace

CVUDeviceInformationBridge* CVUDeviceBridgeLocator::GetDeviceInformationBridge()
{
    return VuLocateBridge<CVUDeviceInformationBridge, CVUDeviceInformationBridgeLinux>(
        spCachedDeviceInformationBridge);
}

CVUDevicePowerManagementBridge* CVUDeviceBridgeLocator::GetDevicePowerManagementBridge()
{
    return VuLocateBridge<CVUDevicePowerManagementBridge, CVUDevicePowerManagementBridgeLinux>(
        spCachedDevicePowerManagementBridge);
}

CVUDeviceTypeBridge* CVUDeviceBridgeLocator::GetDeviceTypeBridge()
{
    return VuLocateBridge<CVUDeviceTypeBridge, CVUDeviceTypeBridgeLinux>(spCachedDeviceTypeBridge);
}
