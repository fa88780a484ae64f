/*
 * Connects the engine's volume interface to the process-wide system volume observer, which does
 * the real work. A bridge registers itself there while it lives, and queries and observation
 * requests are passed straight on. Changing the volume or mute state is refused.
 */
#include "platform/VuAudioVolumeBridgeLinux.h"

#include "logging/VuLog.h"
#include "platform/VuSystemVolumeObserverLinux.h"

const char* const CVUAudioVolumeBridgeLinux::LOG_TAG = "CVUAudioVolumeBridgeLinux";

CVUAudioVolumeBridgeLinux::CVUAudioVolumeBridgeLinux()
{
    // Registration replaces the observer's single bridge and the destructor sets it to null
    // without naming itself, so two bridges should not overlap.
    CVUSystemVolumeObserverLinux::GetSharedInstance()->SetBridge(this);
}

CVUAudioVolumeBridgeLinux::~CVUAudioVolumeBridgeLinux()
{
    // Observation goes on; its changes have no bridge to reach until the next one.
    CVUSystemVolumeObserverLinux::GetSharedInstance()->SetBridge(nullptr);
}

bool CVUAudioVolumeBridgeLinux::AdjustVolume(float)
{
    return false;
}

bool CVUAudioVolumeBridgeLinux::SetMuteEnabled(bool)
{
    return false;
}

bool CVUAudioVolumeBridgeLinux::GetVolume(float& volume)
{
    // Starts as an empty string so the log call below has valid text in any case.
    const char* reason = "";
    if (CVUSystemVolumeObserverLinux::GetSharedInstance()->QueryVolume(volume, reason))
        return true;
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "No output volume from the sound server: %s", reason);
    return false;
}

void CVUAudioVolumeBridgeLinux::StartObservingVolumeChanges()
{
    if (!CVUSystemVolumeObserverLinux::GetSharedInstance()->StartObserving())
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "No sound server to observe the output volume on");
}

void CVUAudioVolumeBridgeLinux::StopObservingVolumeChanges()
{
    CVUSystemVolumeObserverLinux::GetSharedInstance()->StopObserving();
}
