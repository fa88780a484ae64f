/*
 * Gets the locale bridge through the shared locator template, given the Linux class and a
 * file-local cache pointer.
 */
#include "platform/VuSystemInformationBridgeLocator.h"

#include "platform/VuBridgeLocatorPriv.h"
#include "platform/VuLocaleBridgeLinux.h"

namespace
{
CVULocaleBridge* spCachedLocaleBridge = nullptr;
}  // namespace

CVULocaleBridge* CVUSystemInformationBridgeLocator::GetLocaleBridge()
{
    return VuLocateBridge<CVULocaleBridge, CVULocaleBridgeLinux>(spCachedLocaleBridge);
}
