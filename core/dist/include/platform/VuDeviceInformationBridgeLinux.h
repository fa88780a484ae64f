#ifndef VUDEVICEINFORMATIONBRIDGELINUX_H
#define VUDEVICEINFORMATIONBRIDGELINUX_H

#include "platform/VuDeviceInformationBridge.h"

// The Linux host: the model and OS version come from uname, the OS name is
// "Linux", and the device UID is a random identifier of this installation, kept in
// the application's data path (never the system's machine id).
class CVUDeviceInformationBridgeLinux : public CVUDeviceInformationBridge
{
public:
    // The name of the file, in the data path, that keeps the identifier.
    static constexpr const char UID_FILE_NAME[] = "device-uid";

    CVUDeviceInformationBridgeLinux();
    ~CVUDeviceInformationBridgeLinux() override;

    CVUString GetDeviceModel() override;
    // The identifier kept in the current application's data path; empty without
    // an application or a data path.
    CVUString GetDeviceUID() override;
    CVUString GetDeviceOSName() override;
    CVUString GetOSVersion() override;
    bool HasHardwareBackButton() override;

    // The identifier kept in dataPath: read when the file holds one, otherwise a
    // new random one (upper-case 8-4-4-4-12 UUID text, version 4) is written to a
    // new file of mode 0600. Empty when dataPath is empty or cannot be written.
    static CVUString ReadOrCreateUID(const CVUString& dataPath);
};

#endif
