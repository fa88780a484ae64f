#ifndef VUDEVICEINFORMATIONBRIDGE_H
#define VUDEVICEINFORMATIONBRIDGE_H

#include "utility/VuString.h"

// The platform's description of the device and its operating system.
class CVUDeviceInformationBridge
{
public:
    virtual ~CVUDeviceInformationBridge()
    {
    }
    virtual CVUString GetDeviceModel() = 0;
    // A stable identifier of this installation.
    virtual CVUString GetDeviceUID() = 0;
    virtual CVUString GetDeviceOSName() = 0;
    virtual CVUString GetOSVersion() = 0;
    virtual bool HasHardwareBackButton() = 0;
};

#endif
