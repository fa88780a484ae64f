/*
 * Hands out one cached bridge, using the class as both interface and implementation because it has
 * no separate Linux subclass.
 */
#include "platform/VuAppLifeCycleBridgeLocator.h"

#include "platform/VuBridgeLocatorPriv.h"
#include "platform/VuAppLifeCycleBridge.h"

namespace
{
CVUAppLifeCycleBridge* spCachedAppLifeCycleBridge = nullptr;
}  // namespace

CVUAppLifeCycleBridge* CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge()
{
    return VuLocateBridge<CVUAppLifeCycleBridge, CVUAppLifeCycleBridge>(spCachedAppLifeCycleBridge);
}
