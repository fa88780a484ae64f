#ifndef VUAUDIOVOLUMEBRIDGELINUX_H
#define VUAUDIOVOLUMEBRIDGELINUX_H

#include "platform/VuAudioVolumeBridge.h"

// The output volume of the desktop's sound server (PulseAudio, or PipeWire's
// PulseAudio server): the default sink's volume as 0..1. Observation goes through
// the process's system volume observer. Setting the volume and muting are not
// offered (false). With no server reachable GetVolume answers false with one log
// line, and observing does nothing.
class CVUAudioVolumeBridgeLinux : public CVUAudioVolumeBridge
{
public:
    static const char* const LOG_TAG;  // "CVUAudioVolumeBridgeLinux"

    CVUAudioVolumeBridgeLinux();
    ~CVUAudioVolumeBridgeLinux() override;

    bool AdjustVolume(float volume) override;
    bool SetMuteEnabled(bool mute) override;
    bool GetVolume(float& volume) override;
    void StartObservingVolumeChanges() override;
    void StopObservingVolumeChanges() override;
};

#endif
