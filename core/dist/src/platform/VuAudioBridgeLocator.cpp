#include "platform/VuAudioBridgeLocator.h"

#include "platform/VuAudioVolumeBridge.h"

CVUAudioVolumeBridge* CVUAudioBridgeLocator::GetAudioVolumeBridge()
{
    // No audio stack to read or observe the output volume on this platform.
    return nullptr;
}
