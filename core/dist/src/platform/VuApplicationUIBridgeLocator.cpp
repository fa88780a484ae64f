#include "platform/VuApplicationUIBridgeLocator.h"

#include "framework/VuAppLifecycleDeleteQueue.h"
#include "platform/VuApplicationOrientationBridgeLinux.h"

namespace
{
CVUApplicationOrientationBridge* spCachedOrientationBridge = nullptr;
}  // namespace

CVUApplicationStatusBarBridge* CVUApplicationUIBridgeLocator::GetApplicationStatusBarBridge()
{
    return nullptr;
}

CVUApplicationNavigationBarBridge* CVUApplicationUIBridgeLocator::GetApplicationNavigationBarBridge()
{
    return nullptr;
}

CVUApplicationOrientationBridge* CVUApplicationUIBridgeLocator::GetApplicationOrientationBridge()
{
    if (spCachedOrientationBridge != nullptr)
        return spCachedOrientationBridge;
    spCachedOrientationBridge = new CVUApplicationOrientationBridgeLinux();
    CVUAppLifecycleDeleteQueue::GetInstance()->Add<CVUApplicationOrientationBridge>(&spCachedOrientationBridge);
    return spCachedOrientationBridge;
}
