#ifndef VUAPPLICATIONUIBRIDGELOCATOR_H
#define VUAPPLICATIONUIBRIDGELOCATOR_H

class CVUApplicationNavigationBarBridge;
class CVUApplicationOrientationBridge;
class CVUApplicationStatusBarBridge;

// Finds the platform's application-interface bridges. Each is made on first
// request and deleted with the application (the lifecycle delete queue); a
// service the platform does not have is null.
class CVUApplicationUIBridgeLocator
{
public:
    // Null on Linux: there is no status bar.
    static CVUApplicationStatusBarBridge* GetApplicationStatusBarBridge();
    // Always null.
    static CVUApplicationNavigationBarBridge* GetApplicationNavigationBarBridge();
    static CVUApplicationOrientationBridge* GetApplicationOrientationBridge();
};

#endif
