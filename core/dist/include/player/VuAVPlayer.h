#ifndef VUAVPLAYER_H
#define VUAVPLAYER_H

#include "player/VuAbstractVideoPlayer.h"

class CVUAVPlayerPriv;
class CVUAVPlayerViewController;

// The engine's video player. It plays files and HTTP(S) streams through the
// host's media framework and shows the decoded frames in a texture surface,
// which any video surface view draws. Only the URL schemes "file", "http" and
// "https" are loaded; any other is refused with the error (0, "Unsupported URL
// scheme"). Formats 0 and 3 are supported.
//
// Everything runs on the main thread: the media framework's events are taken
// from the host's poll loop. Destroying the player ends all of its platform
// activity first, so no callback outlives it.
class CVUAVPlayer : public CVUAbstractVideoPlayer
{
    VU_DECLARE_RTTI(CVUAVPlayer, CVUAbstractVideoPlayer, VU_RTTI_NON_INSTANTIABLE)

    friend class CVUAVPlayerPriv;

public:
    CVUAVPlayer();
    // Takes over an observer of the caller's (a platform stand-in).
    explicit CVUAVPlayer(CVUAVPlayerViewController* viewController);
    ~CVUAVPlayer() override;

    // The back end's private object.
    CVUAVPlayerPriv* GetPriv() const { return m_pPriv; }

protected:
    CVUVideoSurface* CreateSurface_() override;
    bool SupportsFormat_(STREAMING_FORMAT format) const override;
    void Prepare_(const CVUUrl& url, STREAMING_FORMAT format) override;
    void Play_() override;
    void Pause_() override;
    void Stop_() override;
    VU_UINT64 GetDurationMs_() const override;
    VU_UINT64 GetCurrentTimeMs_() const override;
    void Seek_(VU_UINT64 ms) override;
    bool SelectAudioTrack_(VU_UINT32 id) override;
    std::vector<AudioTrackInfo> GetAudioTracks_() const override;
    AudioTrackInfo GetActiveAudioTrack_() const override;
    void SetClosedCaptionsEnabled_(bool enabled) override;

private:
    CVUAVPlayerPriv* m_pPriv;
};

#endif
