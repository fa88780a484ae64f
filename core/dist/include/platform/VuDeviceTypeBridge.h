#ifndef VUDEVICETYPEBRIDGE_H
#define VUDEVICETYPEBRIDGE_H

// The platform's report of the kind of device the engine runs on.
class CVUDeviceTypeBridge
{
public:
    virtual ~CVUDeviceTypeBridge()
    {
    }
    // The device type as a number; 4 means a television.
    virtual int GetDeviceType() = 0;
};

#endif
