#include "platform/VuAppLifeCycleBridgeLocator.h"

#include "VuBridgeLocatorPriv.h"
#include "platform/VuAppLifeCycleBridge.h"

namespace
{
CVUAppLifeCycleBridge* spCachedAppLifeCycleBridge = nullptr;
}  // namespace

CVUAppLifeCycleBridge* CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge()
{
    return VuLocateBridge<CVUAppLifeCycleBridge, CVUAppLifeCycleBridge>(spCachedAppLifeCycleBridge);
}
