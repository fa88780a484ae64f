#include "platform/VuApplicationUIBridgeLocator.h"

#include "platform/VuApplicationNavigationBarBridge.h"
#include "platform/VuApplicationOrientationBridge.h"
#include "platform/VuApplicationStatusBarBridge.h"

CVUApplicationStatusBarBridge* CVUApplicationUIBridgeLocator::GetApplicationStatusBarBridge()
{
    // A desktop window has no status bar.
    return nullptr;
}

CVUApplicationNavigationBarBridge* CVUApplicationUIBridgeLocator::GetApplicationNavigationBarBridge()
{
    return nullptr;
}

CVUApplicationOrientationBridge* CVUApplicationUIBridgeLocator::GetApplicationOrientationBridge()
{
    // The host shell supplies the desktop orientation bridge; until then there is none.
    return nullptr;
}
