#ifndef VUAUDIOVOLUMEBRIDGE_H
#define VUAUDIOVOLUMEBRIDGE_H

#include "signal/VuSignal.h"

// The system output volume, with a signal for its changes.
class CVUAudioVolumeBridge
{
public:
    virtual ~CVUAudioVolumeBridge()
    {
    }
    virtual bool AdjustVolume(float volume) = 0;
    virtual bool SetMuteEnabled(bool mute) = 0;
    virtual bool GetVolume(float& volume) = 0;
    virtual void StartObservingVolumeChanges() = 0;
    virtual void StopObservingVolumeChanges() = 0;

    // Emitted on every change of the output volume while observing.
    CVUSignal<> VolumeChanged;
};

#endif
