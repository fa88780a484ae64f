/*
 * Keeps a video player's media state and playback state in m_playerState and moves them when one
 * of the signals connected in the constructor is emitted. Apart from unloading, a handler first
 * checks that the move is allowed, and a forbidden one ends the process. It then takes a Course
 * from the player, sets the state, which reports it through StateChanged, and goes on to the
 * player's own hook only while the Course still says SameMedia. Media goes from MEDIA_UNLOADED
 * through MEDIA_PREPARING to MEDIA_READY, and the playback signals are accepted only in
 * MEDIA_READY.
 */
#include "player/VuVideoPlayerStateManager.h"

#include <cstdlib>

#include "framework/VuFramework.h"
#include "logging/VuLog.h"
#include "thread/VuTime.h"

namespace
{
const char* const LOG_TAG = "CVUVideoPlayerStateManager";
}  // namespace

// The player is used without a null check and is not deleted here, so it must be valid whenever a
// signal is emitted. From this start state only preparing or unloading is accepted.
CVUVideoPlayerStateManager::CVUVideoPlayerStateManager(CVUAbstractVideoPlayer* player)
    : m_playerState(CVUAbstractVideoPlayer::MEDIA_UNLOADED, CVUAbstractVideoPlayer::PLAYBACK_PAUSED),
      m_pPlayer(player)
{
    TransitionToMediaUnloaded.Connect(*this, &CVUVideoPlayerStateManager::OnTransitionToMediaUnloaded,
                                      VU_CONNECTION_AUTOMATIC);
    TransitionToMediaPreparing.Connect(*this, &CVUVideoPlayerStateManager::OnTransitionToMediaPreparing,
                                       VU_CONNECTION_AUTOMATIC);
    TransitionToMediaReady.Connect(*this, &CVUVideoPlayerStateManager::OnTransitionToMediaReady,
                                   VU_CONNECTION_AUTOMATIC);
    TransitionToPlaybackPlaying.Connect(*this, &CVUVideoPlayerStateManager::OnTransitionToPlaybackPlaying,
                                        VU_CONNECTION_AUTOMATIC);
    TransitionToPlaybackPaused.Connect(*this, &CVUVideoPlayerStateManager::OnTransitionToPlaybackPaused,
                                       VU_CONNECTION_AUTOMATIC);
    TransitionToPlaybackBuffering.Connect(*this, &CVUVideoPlayerStateManager::OnTransitionToPlaybackBuffering,
                                          VU_CONNECTION_AUTOMATIC);
}

CVUVideoPlayerStateManager::~CVUVideoPlayerStateManager() {}

void CVUVideoPlayerStateManager::OnTransitionToMediaUnloaded()
{
    // A slot of the playback state's signals may delete the player (and this
    // manager) or stop and prepare again, which unloads on its own.
    const CVUAbstractVideoPlayer::Course course = m_pPlayer->GetCourse();
    // Pausing first takes the time updater off the clock and, when buffering, sends
    // BufferingEnded. A playing player thus reports MEDIA_READY with PLAYBACK_PAUSED, then
    // MEDIA_UNLOADED. The state is set directly because the handler for pausing would abort when
    // no media is ready.
    SetPlaybackState(CVUAbstractVideoPlayer::PLAYBACK_PAUSED);
    if (course.SameMedia())
    {
        SetMediaState(CVUAbstractVideoPlayer::MEDIA_UNLOADED);
    }
}

void CVUVideoPlayerStateManager::OnTransitionToMediaPreparing()
{
    if (m_playerState != CVUAbstractVideoPlayer::MEDIA_UNLOADED)
    {
        StateErrorOccured(CVUString("Player must be in the MEDIA_UNLOADED state before MEDIA_PREPARING."));
    }
    const CVUAbstractVideoPlayer::Course course = m_pPlayer->GetCourse();
    CVUAbstractVideoPlayer* player = m_pPlayer;
    SetMediaState(CVUAbstractVideoPlayer::MEDIA_PREPARING);
    if (course.SameMedia())
    {
        player->Preparing();
    }
}

void CVUVideoPlayerStateManager::OnTransitionToMediaReady()
{
    if (m_playerState != CVUAbstractVideoPlayer::MEDIA_PREPARING)
    {
        StateErrorOccured(CVUString("Player must be in the MEDIA_PREPARING state before MEDIA_READY."));
    }
    // A slot of these signals may destroy the player, and this manager with
    // it, or stop this media and prepare other media, whose own start state
    // and captions are applied when it is ready.
    const CVUAbstractVideoPlayer::Course course = m_pPlayer->GetCourse();
    CVUAbstractVideoPlayer* player = m_pPlayer;
    // Has to come before Ready and Play_: a playback signal emitted from either would otherwise
    // abort in RequireMediaReady.
    SetMediaState(CVUAbstractVideoPlayer::MEDIA_READY);
    if (!course.SameMedia())
    {
        return;
    }
    player->Ready();
    if (!course.SameMedia())
    {
        return;
    }
    if (player->m_eInitialPlaybackState == CVUAbstractVideoPlayer::PLAYBACK_PLAYING)
    {
        player->Play_();
        if (!course.SameMedia())
        {
            return;
        }
        // The request is used up by this media, so the next starts paused unless playing is asked
        // for again. It is cleared only after the check above, since by then it could hold the
        // start state of other media.
        player->m_eInitialPlaybackState = CVUAbstractVideoPlayer::PLAYBACK_PAUSED;
    }
    // The stored flag is passed on whether it is on or off.
    player->SetClosedCaptionsEnabled_(player->m_bClosedCaptionsEnabled);
}

void CVUVideoPlayerStateManager::OnTransitionToPlaybackPlaying()
{
    RequireMediaReady("Player must be in the MEDIA_READY state to be PLAYBACK_PLAYING.");
    CVUAbstractVideoPlayer* player = m_pPlayer;
    // Taken before the state changes. Taken afterwards, it would stand for whatever media a slot
    // had prepared meanwhile, and the check below would let Playing through for the wrong one.
    const CVUAbstractVideoPlayer::Course course = player->GetCourse();
    SetPlaybackState(CVUAbstractVideoPlayer::PLAYBACK_PLAYING);
    if (course.SameMedia())
    {
        player->Playing();
    }
}

void CVUVideoPlayerStateManager::OnTransitionToPlaybackPaused()
{
    RequireMediaReady("Player must be in the MEDIA_READY state to be PLAYBACK_PAUSED.");
    CVUAbstractVideoPlayer* player = m_pPlayer;
    const CVUAbstractVideoPlayer::Course course = player->GetCourse();
    SetPlaybackState(CVUAbstractVideoPlayer::PLAYBACK_PAUSED);
    if (course.SameMedia())
    {
        player->Paused();
    }
}

void CVUVideoPlayerStateManager::OnTransitionToPlaybackBuffering()
{
    RequireMediaReady("Player must be in the MEDIA_READY state to be PLAYBACK_BUFFERING.");
    CVUAbstractVideoPlayer* player = m_pPlayer;
    const CVUAbstractVideoPlayer::Course course = player->GetCourse();
    SetPlaybackState(CVUAbstractVideoPlayer::PLAYBACK_BUFFERING);
    if (course.SameMedia())
    {
        player->BufferingStarted();
    }
}

// Returns only when media is ready, because StateErrorOccured aborts, so the callers have no
// result to test.
void CVUVideoPlayerStateManager::RequireMediaReady(const char* message)
{
    if (m_playerState != CVUAbstractVideoPlayer::MEDIA_READY)
    {
        StateErrorOccured(CVUString(message));
    }
}

void CVUVideoPlayerStateManager::SetPlaybackState(CVUAbstractVideoPlayer::PLAYBACK_STATE state)
{
    // Leaving the buffering state sends BufferingEnded first, while m_playerState still says
    // buffering; unloading comes this way too. Going on to PLAYBACK_PLAYING gives BufferingEnded,
    // StateChanged, then Playing. A second buffering signal in a row gives BufferingEnded and then
    // BufferingStarted again.
    if (m_playerState == CVUAbstractVideoPlayer::PLAYBACK_BUFFERING)
    {
        const CVUAbstractVideoPlayer::Course course = m_pPlayer->GetCourse();
        m_pPlayer->BufferingEnded();
        if (!course.SameMedia())
        {
            return;
        }
    }
    m_playerState.playbackState = state;
    CVUTime* clock = CVUFramework::GetInstance()->GetTime();
    // The updater is on the clock only while playing; pausing and buffering both take it off.
    if (m_playerState == CVUAbstractVideoPlayer::PLAYBACK_PLAYING)
    {
        clock->RegisterTimeUpdateListener(&m_pPlayer->m_timeUpdater);
    }
    else
    {
        clock->UnregisterTimeUpdateListener(&m_pPlayer->m_timeUpdater);
    }
    // Must stay the last step: a slot may delete the player and this manager, so no member may be
    // touched after it.
    m_pPlayer->StateChanged(m_playerState);
}

void CVUVideoPlayerStateManager::SetMediaState(CVUAbstractVideoPlayer::MEDIA_STATE state)
{
    m_playerState.mediaState = state;
    // Last for the same reason as in SetPlaybackState; the callers check their Course before going
    // on.
    m_pPlayer->StateChanged(m_playerState);
}

CVUString CVUVideoPlayerStateManager::PlayerStateToString(PlayerState state) const
{
    // The playback half is named only for MEDIA_READY. A value outside the enums matches no case
    // and ends in the empty string.
    switch (state.mediaState)
    {
        case CVUAbstractVideoPlayer::MEDIA_UNLOADED:
            return CVUString("MEDIA_UNLOADED");
        case CVUAbstractVideoPlayer::MEDIA_PREPARING:
            return CVUString("MEDIA_PREPARING");
        case CVUAbstractVideoPlayer::MEDIA_READY:
            switch (state.playbackState)
            {
                case CVUAbstractVideoPlayer::PLAYBACK_PLAYING:
                    return CVUString("MEDIA_READY - PLAYBACK_PLAYING");
                case CVUAbstractVideoPlayer::PLAYBACK_PAUSED:
                    return CVUString("MEDIA_READY - PLAYBACK_PAUSED");
                case CVUAbstractVideoPlayer::PLAYBACK_BUFFERING:
                    return CVUString("MEDIA_READY - PLAYBACK_BUFFERING");
            }
            break;
    }
    return CVUString("");
}

void CVUVideoPlayerStateManager::StateErrorOccured(const CVUString& message)
{
    const CVUString state = PlayerStateToString(m_playerState);
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: %s Current Player State: %s", message.GetData(),
           state.GetData());
    // Does not return, so the rest of a handler never runs after a failed state check.
    abort();
}
