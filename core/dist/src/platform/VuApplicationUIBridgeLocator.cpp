/*
 * Gives access to the application's window decoration and orientation bridges. Only orientation
 * has a Linux implementation, made on first request and cached in the slot below; the two bar
 * getters return null, so their callers must check the result.
 */
#include "platform/VuApplicationUIBridgeLocator.h"

#include "platform/VuBridgeLocatorPriv.h"
#include "platform/VuApplicationNavigationBarBridge.h"
#include "platform/VuApplicationOrientationBridgeLinux.h"
#include "platform/VuApplicationStatusBarBridge.h"

namespace
{
CVUApplicationOrientationBridge* spCachedOrientationBridge = nullptr;
}  // namespace

CVUApplicationStatusBarBridge* CVUApplicationUIBridgeLocator::GetApplicationStatusBarBridge()
{
    // A desktop window has no status bar.
    return nullptr;
}

CVUApplicationNavigationBarBridge* CVUApplicationUIBridgeLocator::GetApplicationNavigationBarBridge()
{
    return nullptr;
}

// Once the delete queue has emptied the slot, the next call creates a new bridge.
CVUApplicationOrientationBridge* CVUApplicationUIBridgeLocator::GetApplicationOrientationBridge()
{
    return VuLocateBridge<CVUApplicationOrientationBridge, CVUApplicationOrientationBridgeLinux>(
        spCachedOrientationBridge);
}
