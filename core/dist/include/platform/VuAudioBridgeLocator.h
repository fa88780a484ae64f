#ifndef VUAUDIOBRIDGELOCATOR_H
#define VUAUDIOBRIDGELOCATOR_H

class CVUAudioVolumeBridge;

// Finds the audio-volume bridge (the sound server's output volume).
class CVUAudioBridgeLocator
{
public:
    static CVUAudioVolumeBridge* GetAudioVolumeBridge();
};

#endif
