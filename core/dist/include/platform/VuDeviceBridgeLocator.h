#ifndef VUDEVICEBRIDGELOCATOR_H
#define VUDEVICEBRIDGELOCATOR_H

class CVUDeviceTypeBridge;

// Finds the platform's device bridges.
class CVUDeviceBridgeLocator
{
public:
    // The device-type bridge, or null on a platform without one.
    static CVUDeviceTypeBridge* GetDeviceTypeBridge();
};

#endif
