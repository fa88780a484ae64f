/*
 * Carries the part of a video player that does not depend on the back end: public calls check the
 * state, then hand over to hooks with a trailing underscore, such as Prepare_ and Seek_. Events
 * come in on the Notify signals, whose handlers update the player before emitting outward signals
 * such as ErrorOccurred. A slot may call back into the player or delete it, so methods that go on
 * after an emission hold a Course, a copy of shared counters, and compare it before touching
 * members again. Init must come before Prepare; Play, Pause and Seek abort unless the media is
 * ready.
 */
#include "player/VuAbstractVideoPlayer.h"

#include <cstdlib>

#include "framework/VuFramework.h"
#include "logging/VuLog.h"
#include "player/VuVideoPlayerStateManager.h"
#include "player/VuVideoSurface.h"
#include "player/VuVideoSurfaceTexture.h"
#include "renderer/VuMaterial.h"

VU_DEFINE_RTTI(CVUAbstractVideoPlayer);

namespace
{
const char* const LOG_TAG = "CVUAbstractVideoPlayer";
const VU_UINT64 AUDIO_TRACK_POLL_MS = 1000;
const VU_INT32 ERROR_UNSUPPORTED_FORMAT = 1;
const VU_INT32 ERROR_DEFAULT_CODE = 3;
}  // namespace

// The id of an AudioTrackInfo made without arguments. Such an entry also has valid set to false,
// which is what tells it from a real track that happens to carry the same number.
VU_UINT32 CVUAbstractVideoPlayer::AudioTrackInfo::DEFAULT_TRACK_ID = 0xFFFFFFFFu;

// ---- Value types -----------------------------------------------------------------

CVUAbstractVideoPlayer::Error::Error() : code(ERROR_DEFAULT_CODE), message() {}

CVUAbstractVideoPlayer::Error::Error(VU_INT32 errorCode, const CVUString& errorMessage)
    : code(errorCode), message(errorMessage)
{
}

CVUAbstractVideoPlayer::Error::Error(const Error& other) : code(other.code), message(other.message) {}

CVUAbstractVideoPlayer::Error& CVUAbstractVideoPlayer::Error::operator=(const Error& other)
{
    code = other.code;
    message = other.message;
    return *this;
}

CVUAbstractVideoPlayer::Error::~Error() {}

CVUAbstractVideoPlayer::AudioTrackInfo::AudioTrackInfo() : id(DEFAULT_TRACK_ID), name(), valid(false) {}

CVUAbstractVideoPlayer::AudioTrackInfo::AudioTrackInfo(VU_UINT32 trackId, CVUString trackName)
    : id(trackId), name(trackName), valid(true)
{
}

CVUAbstractVideoPlayer::AudioTrackInfo::AudioTrackInfo(const AudioTrackInfo& other)
    : id(other.id), name(other.name), valid(other.valid)
{
}

CVUAbstractVideoPlayer::AudioTrackInfo& CVUAbstractVideoPlayer::AudioTrackInfo::operator=(const AudioTrackInfo& other)
{
    id = other.id;
    name = other.name;
    valid = other.valid;
    return *this;
}

// Compares the name as well as the id, so a track that keeps its id but is renamed counts as a
// different one.
bool CVUAbstractVideoPlayer::AudioTrackInfo::operator==(const AudioTrackInfo& other) const
{
    return id == other.id && name == other.name && valid == other.valid;
}

bool operator==(const CVUAbstractVideoPlayer::PlayerState& a, const CVUAbstractVideoPlayer::PlayerState& b)
{
    return a.mediaState == b.mediaState && a.playbackState == b.playbackState;
}

bool operator!=(const CVUAbstractVideoPlayer::PlayerState& a, const CVUAbstractVideoPlayer::PlayerState& b)
{
    return !(a == b);
}

bool operator==(const CVUAbstractVideoPlayer::PlayerState& a, CVUAbstractVideoPlayer::MEDIA_STATE b)
{
    return a.mediaState == b;
}

bool operator!=(const CVUAbstractVideoPlayer::PlayerState& a, CVUAbstractVideoPlayer::MEDIA_STATE b)
{
    return a.mediaState != b;
}

bool operator==(CVUAbstractVideoPlayer::MEDIA_STATE a, const CVUAbstractVideoPlayer::PlayerState& b)
{
    return b == a;
}

bool operator!=(CVUAbstractVideoPlayer::MEDIA_STATE a, const CVUAbstractVideoPlayer::PlayerState& b)
{
    return b != a;
}

// A playback state means something only while media is ready: an unloaded player whose
// playbackState field holds PLAYBACK_PAUSED does not compare equal to PLAYBACK_PAUSED.
bool operator==(const CVUAbstractVideoPlayer::PlayerState& a, CVUAbstractVideoPlayer::PLAYBACK_STATE b)
{
    return a.mediaState == CVUAbstractVideoPlayer::MEDIA_READY && a.playbackState == b;
}

bool operator!=(const CVUAbstractVideoPlayer::PlayerState& a, CVUAbstractVideoPlayer::PLAYBACK_STATE b)
{
    // Not the negation of ==: both are false while the media is not ready.
    return a.mediaState == CVUAbstractVideoPlayer::MEDIA_READY && a.playbackState != b;
}

bool operator==(CVUAbstractVideoPlayer::PLAYBACK_STATE a, const CVUAbstractVideoPlayer::PlayerState& b)
{
    return b == a;
}

bool operator!=(CVUAbstractVideoPlayer::PLAYBACK_STATE a, const CVUAbstractVideoPlayer::PlayerState& b)
{
    return b != a;
}

// The frame's own time is ignored, as the position is asked of the player. A tick on which the
// position has not moved by a millisecond emits nothing.
bool CVUAbstractVideoPlayer::TimeUpdater::OnFrameTimeUpdated(VU_UINT64 /*frameTimeMs*/)
{
    if (m_pPlayer == nullptr)
    {
        VU_LOG("TimeUpdater", VU_LOG_SEVERITY_FATAL, "Assertion failed: Can't update time, player is null.");
        abort();
    }
    m_pPlayer->UpdateCurrentTime();
    return true;
}

// ---- The course of a sequence of emissions ----------------------------------------

CVUAbstractVideoPlayer::Course::Course(const std::shared_ptr<Counters>& counters)
    : m_pCounters(counters), m_taken(*counters)
{
}

// The counters are shared, not owned by the player alone, so this can still be asked after a slot
// has deleted the player; alive is then false. Example: a course taken at media 4 turns stale when
// a slot calls Stop, which makes it 5.
bool CVUAbstractVideoPlayer::Course::SameMedia() const
{
    return m_pCounters->alive && m_pCounters->media == m_taken.media;
}

bool CVUAbstractVideoPlayer::Course::SamePlayback() const
{
    return SameMedia() && m_pCounters->playback == m_taken.playback;
}

bool CVUAbstractVideoPlayer::Course::SameTrack() const
{
    return SameMedia() && m_pCounters->track == m_taken.track;
}

// Raises the playback counter too, since whatever was playing ends with its media. Call it before
// taking one's own course, or that course is stale from the start.
void CVUAbstractVideoPlayer::BeginMediaCourse()
{
    ++m_pCourse->media;
    ++m_pCourse->playback;
}

// Leaves the media counter alone: a load in progress stays valid when a slot plays, pauses or
// seeks, while a pending end-of-playback report does not.
void CVUAbstractVideoPlayer::BeginPlaybackCourse()
{
    ++m_pCourse->playback;
}

// ---- The player ----------------------------------------------------------------------

CVUAbstractVideoPlayer::CVUAbstractVideoPlayer()
    : m_pStateManager(nullptr),
      m_bAudioTracksAvailable(false),
      m_pSurface(nullptr),
      m_uCurrentTimeMs(0),
      m_eInitialPlaybackState(PLAYBACK_PAUSED),
      // Not set by Prepare yet: the pending state's starting value.
      m_eRequestedInitialPlaybackState(PLAYBACK_PAUSED),
      m_bClosedCaptionsEnabled(false),
      m_pCourse(std::make_shared<Course::Counters>())
{
    m_timeUpdater.SetPlayer(this);
    // Needed before any state query, because GetPlayerState reads through this pointer without a
    // check.
    m_pStateManager = new CVUVideoPlayerStateManager(this);
    NotifyErrorOccurred.Connect(*this, &CVUAbstractVideoPlayer::OnNotifyErrorOccurred, VU_CONNECTION_AUTOMATIC);
    NotifyPlaybackComplete.Connect(*this, &CVUAbstractVideoPlayer::OnNotifyPlaybackComplete,
                                   VU_CONNECTION_AUTOMATIC);
    NotifyDurationChanged.Connect(*this, &CVUAbstractVideoPlayer::OnNotifyDurationChanged, VU_CONNECTION_AUTOMATIC);
    m_audioTracksTimer.SetInterval(AUDIO_TRACK_POLL_MS);
    // Repeats until StopMedia ends it, as the track list can change at any time during a load.
    // Prepare starts it, not the constructor.
    m_audioTracksTimer.SetSingleShot(false);
    m_audioTracksTimer.TimerExpired.Connect(*this, &CVUAbstractVideoPlayer::CheckAndNotifyMediaTracksChanged,
                                            VU_CONNECTION_AUTOMATIC);
}

CVUAbstractVideoPlayer::~CVUAbstractVideoPlayer()
{
    // Comes first, so that a method further up the stack, whose slot is deleting the player, finds
    // its course ended and returns without using freed members.
    m_pCourse->alive = false;
    delete m_pSurface;
    m_pSurface = nullptr;
    delete m_pStateManager;
    m_pStateManager = nullptr;
}

void CVUAbstractVideoPlayer::Init()
{
    if (m_pSurface != nullptr)
    {
        // Views hold plain pointers to the surface: it stays.
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Init called again; the player keeps its video surface");
        return;
    }
    // May yield null; the player then still counts as not initialised, so a later Init tries again
    // and Prepare aborts.
    m_pSurface = CreateSurface_();
    if (m_pSurface != nullptr)
    {
        m_pSurface->Init();
    }
}

void CVUAbstractVideoPlayer::Prepare(const CVUUrl& url, STREAMING_FORMAT format, PLAYBACK_STATE initialPlaybackState)
{
    if (m_pSurface == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: The player must be initialized by calling Init prior to Prepare.");
        abort();
    }
    // Makes the courses of methods still running further up the stack stale before this load takes
    // its own.
    BeginMediaCourse();
    const Course course = GetCourse();
    if (GetPlayerState() != MEDIA_UNLOADED)
    {
        // StopMedia and not Stop: Stop would raise the media counter again, and the check below
        // would take this load for one that had been replaced.
        StopMedia();
        // A slot of the stop may have prepared other media, stopped, or
        // deleted the player: this load is then not wanted any more.
        if (!course.SameMedia())
        {
            return;
        }
    }
    m_eRequestedInitialPlaybackState = initialPlaybackState;
    // Until the poll finds a list that differs from the emptied one, SelectAudioTrack refuses and
    // GetActiveAudioTrack returns an invalid entry.
    m_bAudioTracksAvailable = false;
    m_audioTracks.clear();
    if (SupportsFormat_(format))
    {
        m_eInitialPlaybackState = initialPlaybackState;
        Prepare_(url, format);
        // A slot of Preparing (or of an error reported at once) ended this
        // load: the poll is not started for it.
        if (!course.SameMedia())
        {
            return;
        }
        m_audioTracksTimer.Start();
    }
    else
    {
        // Emitted directly: no second Stop runs.
        ErrorOccurred(Error(ERROR_UNSUPPORTED_FORMAT, CVUString("Unsupported format")));
    }
}

void CVUAbstractVideoPlayer::Play()
{
    if (GetPlayerState() != MEDIA_READY)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: The player must be in the MEDIA_READY state before calling Play.");
        abort();
    }
    // Raised before the hook runs, so an OnNotifyPlaybackComplete whose time slot called Play does
    // not go on to report the end.
    BeginPlaybackCourse();
    Play_();
}

void CVUAbstractVideoPlayer::Pause()
{
    if (GetPlayerState() != MEDIA_READY)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: The player must be in the MEDIA_READY state before calling Pause.");
        abort();
    }
    BeginPlaybackCourse();
    // Overwrites the state given to Prepare; m_eRequestedInitialPlaybackState still keeps the one
    // that was asked for.
    m_eInitialPlaybackState = PLAYBACK_PAUSED;
    Pause_();
}

// Has no state check, unlike Pause and Seek, and may be called before Init.
void CVUAbstractVideoPlayer::Stop()
{
    BeginMediaCourse();
    StopMedia();
}

// The stop shared by Stop, Prepare and OnNotifyErrorOccurred. It does not begin a media course
// itself: each caller has done so, and can then tell its own stop from one made by a slot.
void CVUAbstractVideoPlayer::StopMedia()
{
    const Course course = GetCourse();
    Stop_();
    if (!course.SameMedia())
    {
        return;
    }
    // Runs after Stop_, so that listeners hear of the tracks that went away with the media.
    // Nothing is emitted if the list is the same as before.
    CheckAndNotifyAudioTracksChanged();
    // A slot of the emptied list may have stopped or prepared again: that
    // call did the rest of the stop, or must keep what it started.
    if (!course.SameMedia())
    {
        return;
    }
    m_audioTracksTimer.Stop();
    // Before Init there is no surface to reset.
    if (m_pSurface != nullptr && (m_pSurface->GetCapabilities() & CVUVideoSurface::RENDER_TO_TEXTURE) != 0)
    {
        // The capability bit stands in for a type check: a surface that reports RENDER_TO_TEXTURE
        // must be a CVUVideoSurfaceTexture, or this cast is invalid.
        static_cast<CVUVideoSurfaceTexture*>(m_pSurface)->Reset();
    }
    // Comes last, so that whoever reacts to the unloaded state finds the poll stopped and the
    // texture surface reset, and can prepare new media at once.
    m_pStateManager->TransitionToMediaUnloaded();
}

void CVUAbstractVideoPlayer::Seek(VU_UINT64 ms)
{
    if (GetPlayerState() != MEDIA_READY)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: The player must be in the MEDIA_READY state before calling Seek");
        abort();
    }
    BeginPlaybackCourse();
    const VU_UINT64 duration = GetDurationMs();
    const Course course = GetCourse();
    // Limits the target to the end: with a duration of 60000, a seek to 90000 goes to 60000.
    Seek_(ms > duration ? duration : ms);
    // Asks for the same media, not the same playback: if a slot played or sought again, the time
    // is still worth reporting, but after a stop or a deletion it is not.
    if (course.SameMedia())
    {
        UpdateCurrentTime();
    }
}

VU_UINT64 CVUAbstractVideoPlayer::GetDurationMs() const
{
    return GetPlayerState() == MEDIA_READY ? GetDurationMs_() : 0;
}

VU_UINT64 CVUAbstractVideoPlayer::GetCurrentTimeMs() const
{
    if (GetPlayerState() != MEDIA_READY)
    {
        return 0;
    }
    const VU_UINT64 position = GetCurrentTimeMs_();
    const VU_UINT64 duration = GetDurationMs();
    // A duration of 0 sets no upper limit. Position 61000 is returned as 60000 when the duration
    // is 60000, but unchanged when the duration is 0.
    if (duration == 0)
    {
        return position;
    }
    return position < duration ? position : duration;
}

CVUAbstractVideoPlayer::PlayerState CVUAbstractVideoPlayer::GetPlayerState() const
{
    return m_pStateManager->GetPlayerState();
}

bool CVUAbstractVideoPlayer::SupportsFormat(STREAMING_FORMAT format) const
{
    return SupportsFormat_(format);
}

void CVUAbstractVideoPlayer::SetClosedCaptionsEnabled(bool enabled)
{
    // The back end is told only of a real change on ready media; otherwise the choice is just
    // remembered in the member.
    if (enabled != m_bClosedCaptionsEnabled && GetPlayerState() == MEDIA_READY)
    {
        SetClosedCaptionsEnabled_(enabled);
    }
    m_bClosedCaptionsEnabled = enabled;
}

bool CVUAbstractVideoPlayer::SelectAudioTrack(VU_UINT32 id)
{
    if (!m_bAudioTracksAvailable)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "No audio tracks available. Wait for AvailableAudioTracksChanged or check AreAudioTracksAvailable "
               "before selecting an audio track.");
        return false;
    }
    // Searches the list last announced, not the back end's current one, so a track that has just
    // appeared is refused until the next poll, up to about a second later.
    for (std::vector<AudioTrackInfo>::const_iterator it = m_audioTracks.begin(); it != m_audioTracks.end(); ++it)
    {
        if (it->id == id)
        {
            // Ends the course of an earlier selection before the hook starts this one.
            ++m_pCourse->track;
            return SelectAudioTrack_(id);
        }
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
           "No audio track matching id %u exists. Call GetAudioTracks to get a listing of available audio tracks.",
           id);
    return false;
}

std::vector<CVUAbstractVideoPlayer::AudioTrackInfo> CVUAbstractVideoPlayer::GetAudioTracks() const
{
    // Asks the back end directly, so the result can be newer than the list SelectAudioTrack checks
    // against.
    return GetAudioTracks_();
}

CVUAbstractVideoPlayer::AudioTrackInfo CVUAbstractVideoPlayer::GetActiveAudioTrack() const
{
    return m_bAudioTracksAvailable ? GetActiveAudioTrack_() : AudioTrackInfo();
}

const CVUSharedPtr<CVUMaterial>& CVUAbstractVideoPlayer::GetVideoMaterial() const
{
    // The method returns a reference, so the empty result has to outlive the call.
    static const CVUSharedPtr<CVUMaterial> pNullMaterial;
    if (m_pSurface != nullptr && (m_pSurface->GetCapabilities() & CVUVideoSurface::RENDER_TO_TEXTURE) != 0)
    {
        return static_cast<const CVUVideoSurfaceTexture*>(m_pSurface)->GetMaterial();
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
           "Error getting video material, the surface is not of type CVUVideoSurfaceTexture!");
    return pNullMaterial;
}

// Before Init the size is dropped, not kept for the surface made later.
void CVUAbstractVideoPlayer::SetVideoSurfaceSize(const glm::ivec2& size)
{
    if (m_pSurface != nullptr)
    {
        m_pSurface->SetSize(size);
    }
}

void CVUAbstractVideoPlayer::UpdateCurrentTime()
{
    const VU_UINT64 now = GetCurrentTimeMs();
    if (now != m_uCurrentTimeMs)
    {
        // Stored before the emission, so a slot that leads back here, by seeking for example, does
        // not report the same time twice. No member is touched after the signal, as a slot may
        // have deleted the player.
        m_uCurrentTimeMs = now;
        CurrentTimeUpdated(now);
    }
}

void CVUAbstractVideoPlayer::CheckAndNotifyAudioTracksChanged()
{
    std::vector<AudioTrackInfo> tracks = GetAudioTracks();
    // The order counts too: tracks 1, 2 becoming 2, 1 is a change. Equal sizes are what make the
    // indexing in the loop valid.
    bool changed = tracks.size() != m_audioTracks.size();
    for (size_t i = 0; !changed && i < tracks.size(); ++i)
    {
        changed = tracks[i] != m_audioTracks[i];
    }
    if (!changed)
    {
        return;
    }
    m_bAudioTracksAvailable = true;
    m_audioTracks = tracks;
    // Passes the local list, because a slot that calls Prepare clears m_audioTracks while the
    // signal is still being delivered.
    AvailableAudioTracksChanged(tracks);
}

void CVUAbstractVideoPlayer::CheckAndNotifyMediaTracksChanged()
{
    CheckAndNotifyAudioTracksChanged();
}

// The error is taken by value, so it outlives the stop of the media that reported it. It is
// emitted after that stop, which lets a slot prepare a replacement straight away.
void CVUAbstractVideoPlayer::OnNotifyErrorOccurred(Error error)
{
    // The error ends the media it was reported for; a slot of the stop that
    // prepares other media or stops again makes the error stale.
    BeginMediaCourse();
    const Course course = GetCourse();
    StopMedia();
    if (course.SameMedia())
    {
        ErrorOccurred(error);
    }
}

void CVUAbstractVideoPlayer::OnNotifyPlaybackComplete()
{
    // Takes a course without beginning one, since reaching the end is not a new command. The final
    // time goes out first, so listeners have it when PlaybackComplete arrives.
    const Course course = GetCourse();
    UpdateCurrentTime();
    // A slot of the time that stopped, prepared, played or sought has moved
    // the player away from the end.
    if (course.SamePlayback())
    {
        PlaybackComplete();
    }
}

void CVUAbstractVideoPlayer::OnNotifyDurationChanged(VU_UINT64 ms)
{
    DurationChanged(ms);
}
