/*
 * Reports a desktop device; the type is filled in on the first query and kept in the object from
 * then on.
 */
#include "platform/VuDeviceTypeBridgeLinux.h"

CVUDeviceTypeBridgeLinux::CVUDeviceTypeBridgeLinux() : m_eDeviceType(DEVICE_TYPE_UNKNOWN)
{
}

CVUDeviceTypeBridgeLinux::~CVUDeviceTypeBridgeLinux()
{
}

CVUDeviceTypeBridge::DEVICE_TYPE CVUDeviceTypeBridgeLinux::GetDeviceType()
{
    if (m_eDeviceType == DEVICE_TYPE_UNKNOWN)
    {
        m_eDeviceType = DEVICE_TYPE_DESKTOP;
    }
    return m_eDeviceType;
}
