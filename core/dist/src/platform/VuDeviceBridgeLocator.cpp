#include "platform/VuDeviceBridgeLocator.h"

#include "platform/VuBridgeLocatorPriv.h"
#include "platform/VuDeviceInformationBridgeLinux.h"
#include "platform/VuDevicePowerManagementBridge.h"
#include "platform/VuDeviceTypeBridgeLinux.h"

namespace
{
CVUDeviceInformationBridge* spCachedDeviceInformationBridge = nullptr;
CVUDeviceTypeBridge* spCachedDeviceTypeBridge = nullptr;
}  // namespace

CVUDeviceInformationBridge* CVUDeviceBridgeLocator::GetDeviceInformationBridge()
{
    return VuLocateBridge<CVUDeviceInformationBridge, CVUDeviceInformationBridgeLinux>(
        spCachedDeviceInformationBridge);
}

CVUDevicePowerManagementBridge* CVUDeviceBridgeLocator::GetDevicePowerManagementBridge()
{
    // No screen-saver control on this platform, and nothing asks for it.
    return nullptr;
}

CVUDeviceTypeBridge* CVUDeviceBridgeLocator::GetDeviceTypeBridge()
{
    return VuLocateBridge<CVUDeviceTypeBridge, CVUDeviceTypeBridgeLinux>(spCachedDeviceTypeBridge);
}
