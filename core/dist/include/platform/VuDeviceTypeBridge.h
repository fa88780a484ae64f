#ifndef VUDEVICETYPEBRIDGE_H
#define VUDEVICETYPEBRIDGE_H

// The platform's report of the kind of device the engine runs on.
class CVUDeviceTypeBridge
{
public:
    enum DEVICE_TYPE
    {
        DEVICE_TYPE_UNKNOWN = 0,
        DEVICE_TYPE_DESKTOP = 1,
        DEVICE_TYPE_HANDSET = 2,
        DEVICE_TYPE_TABLET = 3,
        DEVICE_TYPE_TV = 4
    };

    virtual ~CVUDeviceTypeBridge()
    {
    }
    virtual DEVICE_TYPE GetDeviceType() = 0;
};

#endif
