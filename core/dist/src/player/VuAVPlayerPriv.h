#ifndef VUAVPLAYERPRIV_H
#define VUAVPLAYERPRIV_H

#include <vector>

#include <glm/vec2.hpp>

#include "player/VuAVPlayer.h"
#include "player/VuAVPlayerViewController.h"

class CVUUrl;

// The state and the logic of the media back end: the operations the public
// class forwards, the handlers its observer calls, and media selection. All of
// it runs on the main thread.
class CVUAVPlayerPriv
{
public:
    typedef CVUAbstractVideoPlayer::AudioTrackInfo AudioTrackInfo;
    typedef CVUAbstractVideoPlayer::PLAYBACK_STATE PLAYBACK_STATE;

    // Takes the observer (null: the host platform's).
    CVUAVPlayerPriv(CVUAVPlayer* player, CVUAVPlayerViewController* viewController);
    // Frees the observer; Shutdown must have run.
    ~CVUAVPlayerPriv();

    CVUAVPlayerViewController* GetViewController() const { return m_pViewController; }
    bool IsObserving() const { return m_bObserving; }
    bool IsPlaybackComplete() const { return m_bPlaybackComplete; }

    // ---- Playback ----
    void Prepare(const CVUUrl& url);
    void Play();
    void Pause();
    void Stop();
    VU_UINT64 GetDurationMs() const;
    VU_UINT64 GetCurrentTimeMs() const;
    void Seek(VU_UINT64 ms);
    // The render-to-texture step: the texture surface's frame listener is
    // registered with the frame clock while playing.
    void StartFrames();
    void StopFrames();
    // Ends every observation, listener and platform activity of the player.
    void Shutdown();

    // ---- Completions of the platform's asynchronous work ----
    void OnAssetLoaded(CVUAVPlayerViewController::LOAD_STATUS status, const CVUString& description);
    void OnSeekComplete(bool finished, VU_UINT64 requestedMs);

    // ---- Handlers of the observer ----
    void OnReadyToPlay();
    void OnError(const CVUString& description);
    void OnBufferingStarted();
    void OnBufferingEnded();
    void OnVideoSizeChanged(const glm::ivec2& size);
    void OnRateChanged();
    void OnPlaybackComplete();
    void OnWillResignActive();
    void OnDidBecomeActive();
    void ChangeInitialPlaybackState(PLAYBACK_STATE state);
    PLAYBACK_STATE GetRequestedInitialPlaybackState() const;

    void AddObservers();
    void RemoveObservers();

    // ---- Media selection ----
    std::vector<AudioTrackInfo> GetAudioTracks() const;
    std::vector<AudioTrackInfo> GetAlternateTracks() const;
    AudioTrackInfo GetActiveAudioTrack() const;
    AudioTrackInfo GetActiveAlternateAudioTrack() const;
    bool SelectAudioTrack(VU_UINT32 id);
    bool SelectAlternateAudioTrack(VU_UINT32 id);
    void SetClosedCaptionsEnabled(bool enabled);

    // The schemes the back end loads: "file", "http" and "https".
    static bool IsSchemeAllowed(const CVUUrl& url);
    // The URL as text without its user and password, for logs.
    static CVUString RedactedUrl(const CVUUrl& url);

private:
    CVUAVPlayerPriv(const CVUAVPlayerPriv&) = delete;
    CVUAVPlayerPriv& operator=(const CVUAVPlayerPriv&) = delete;

    CVUVideoPlayerStateManager* StateManager() const { return m_pPlayer->m_pStateManager; }
    bool IsTextureMode() const;

    CVUAVPlayer* m_pPlayer;
    CVUAVPlayerViewController* m_pViewController;
    bool m_bObserving;
    bool m_bPlaybackComplete;
    // Taken when the current load began: tells at ready whether the
    // application has chosen a track since.
    CVUAbstractVideoPlayer::Course m_loadCourse;
    PLAYBACK_STATE m_ePlaybackStateBeforeBuffering;
};

#endif
