#ifndef VUAPPLICATIONUIBRIDGELOCATOR_H
#define VUAPPLICATIONUIBRIDGELOCATOR_H

class CVUApplicationNavigationBarBridge;
class CVUApplicationOrientationBridge;
class CVUApplicationStatusBarBridge;

// Finds the bridges that apply a screen's preferences. Callers test for null: a
// desktop has no status or navigation bar. Main thread only.
class CVUApplicationUIBridgeLocator
{
public:
    static CVUApplicationStatusBarBridge* GetApplicationStatusBarBridge();
    static CVUApplicationNavigationBarBridge* GetApplicationNavigationBarBridge();
    static CVUApplicationOrientationBridge* GetApplicationOrientationBridge();
};

#endif
