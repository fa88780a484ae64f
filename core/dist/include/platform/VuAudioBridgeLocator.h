#ifndef VUAUDIOBRIDGELOCATOR_H
#define VUAUDIOBRIDGELOCATOR_H

class CVUAudioVolumeBridge;

// Finds the audio-volume bridge; null on a platform without an observable volume.
class CVUAudioBridgeLocator
{
public:
    static CVUAudioVolumeBridge* GetAudioVolumeBridge();
};

#endif
