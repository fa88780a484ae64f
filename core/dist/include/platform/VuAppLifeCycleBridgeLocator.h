#ifndef VUAPPLIFECYCLEBRIDGELOCATOR_H
#define VUAPPLIFECYCLEBRIDGELOCATOR_H

class CVUAppLifeCycleBridge;

// Finds the lifecycle bridge, created on first request and deleted with the application.
class CVUAppLifeCycleBridgeLocator
{
public:
    CVUAppLifeCycleBridgeLocator()
    {
    }
    static CVUAppLifeCycleBridge* GetAppLifeCycleBridge();
};

#endif
