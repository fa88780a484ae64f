#ifndef VUSYSTEMINFORMATIONBRIDGELOCATOR_H
#define VUSYSTEMINFORMATIONBRIDGELOCATOR_H

class CVULocaleBridge;

// Finds the platform's locale bridge (created on first request, deleted with the
// application). Main thread only.
class CVUSystemInformationBridgeLocator
{
public:
    static CVULocaleBridge* GetLocaleBridge();
};

#endif
