#ifndef VUDEVICETYPEBRIDGELINUX_H
#define VUDEVICETYPEBRIDGELINUX_H

#include "platform/VuDeviceTypeBridge.h"

// A Linux host is a desktop (never a television).
class CVUDeviceTypeBridgeLinux : public CVUDeviceTypeBridge
{
public:
    CVUDeviceTypeBridgeLinux();
    ~CVUDeviceTypeBridgeLinux() override;

    DEVICE_TYPE GetDeviceType() override;

private:
    DEVICE_TYPE m_eDeviceType;
};

#endif
