#ifndef VUDEVICEBRIDGELOCATOR_H
#define VUDEVICEBRIDGELOCATOR_H

class CVUDeviceInformationBridge;
class CVUDevicePowerManagementBridge;
class CVUDeviceTypeBridge;

// Finds the platform's device bridges. Each is created on first request and
// deleted with the application (the lifecycle delete queue); null when the
// platform has none. Main thread only.
class CVUDeviceBridgeLocator
{
public:
    static CVUDeviceInformationBridge* GetDeviceInformationBridge();
    // Null here: nothing asks to keep the screen on.
    static CVUDevicePowerManagementBridge* GetDevicePowerManagementBridge();
    static CVUDeviceTypeBridge* GetDeviceTypeBridge();
};

#endif
