#ifndef VUDEVICEPOWERMANAGEMENTBRIDGE_H
#define VUDEVICEPOWERMANAGEMENTBRIDGE_H

// Keeps the screen on (or lets it sleep).
class CVUDevicePowerManagementBridge
{
public:
    virtual ~CVUDevicePowerManagementBridge()
    {
    }
    virtual void KeepDeviceScreenOn(bool keepOn) = 0;
};

#endif
