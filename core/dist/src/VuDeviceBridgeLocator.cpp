#include "platform/VuDeviceBridgeLocator.h"

#include "platform/VuDeviceTypeBridge.h"

CVUDeviceTypeBridge* CVUDeviceBridgeLocator::GetDeviceTypeBridge()
{
    // No device-type bridge on this platform yet.
    return nullptr;
}
