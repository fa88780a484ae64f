#ifndef VUVIDEOPLAYERSTATEMANAGER_H
#define VUVIDEOPLAYERSTATEMANAGER_H

#include "player/VuAbstractVideoPlayer.h"
#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "utility/VuString.h"

// Keeps the state of one video player. Back ends request every change by
// emitting one of the six Transition signals (the player's Stop requests the
// return to MEDIA_UNLOADED); the manager checks the request against the state
// when its slot runs, stores the change, emits the player's state signals and
// registers the player's time updater with the frame clock exactly while the
// media is ready and playing. A request that the state does not allow is a
// programming error and stops the process. Lives on the player's thread.
class CVUVideoPlayerStateManager : public CVUSignalHandler
{
public:
    typedef CVUAbstractVideoPlayer::PlayerState PlayerState;

    explicit CVUVideoPlayerStateManager(CVUAbstractVideoPlayer* player);
    ~CVUVideoPlayerStateManager() override;

    CVUSignal<> TransitionToMediaUnloaded;
    CVUSignal<> TransitionToMediaPreparing;
    CVUSignal<> TransitionToMediaReady;
    CVUSignal<> TransitionToPlaybackPlaying;
    CVUSignal<> TransitionToPlaybackPaused;
    CVUSignal<> TransitionToPlaybackBuffering;

    void OnTransitionToMediaUnloaded();
    void OnTransitionToMediaPreparing();
    void OnTransitionToMediaReady();
    void OnTransitionToPlaybackPlaying();
    void OnTransitionToPlaybackPaused();
    void OnTransitionToPlaybackBuffering();

    // Store without any check, then notify.
    void SetPlaybackState(CVUAbstractVideoPlayer::PLAYBACK_STATE state);
    void SetMediaState(CVUAbstractVideoPlayer::MEDIA_STATE state);

    PlayerState GetPlayerState() const { return m_playerState; }
    // "MEDIA_READY - PLAYBACK_PLAYING" and the like; empty for unknown values.
    CVUString PlayerStateToString(PlayerState state) const;
    // Logs the refused request with the current state and stops the process.
    void StateErrorOccured(const CVUString& message);

private:
    CVUVideoPlayerStateManager(const CVUVideoPlayerStateManager&) = delete;
    CVUVideoPlayerStateManager& operator=(const CVUVideoPlayerStateManager&) = delete;

    // A refusal with the message unless the media is ready.
    void RequireMediaReady(const char* message);

    PlayerState m_playerState;
    CVUAbstractVideoPlayer* m_pPlayer;
};

#endif
