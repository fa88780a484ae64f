/*
 * Creates the Linux volume bridge on first request and returns it through its interface, keeping
 * it in a slot until application teardown.
 */
#include "platform/VuAudioBridgeLocator.h"

#include "platform/VuAudioVolumeBridgeLinux.h"
#include "platform/VuBridgeLocatorPriv.h"

namespace
{
CVUAudioVolumeBridge* spCachedAudioVolumeBridge = nullptr;
}  // namespace

CVUAudioVolumeBridge* CVUAudioBridgeLocator::GetAudioVolumeBridge()
{
    return VuLocateBridge<CVUAudioVolumeBridge, CVUAudioVolumeBridgeLinux>(spCachedAudioVolumeBridge);
}
