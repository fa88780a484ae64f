/*
 * Takes one media item at a time through loading, playing and stopping, and turns platform reports
 * into state transitions and notifications. Prepare starts a load, OnAssetLoaded sets the item and
 * begins observing it, and OnReadyToPlay announces the media and picks the first audio track.
 * Application slots can run inside a transition or notification and may stop or even delete the
 * player, so code that goes on after such a call first asks a Course taken before it. Audio track
 * ids are positions in a list, so listing and selecting must count in the same way.
 */
#include "player/VuAVPlayerPriv.h"

#include <cctype>
#include <cmath>
#include <string>

#include "framework/VuFramework.h"
#include "logging/VuLog.h"
#include "network/VuUrl.h"
#include "platform/VuAppLifeCycleBridge.h"
#include "platform/VuAppLifeCycleBridgeLocator.h"
#include "player/VuAVPlayerTextureSurface.h"
#include "player/VuAVPlayerViewController_Linux.h"
#include "player/VuVideoPlayerStateManager.h"
#include "player/VuVideoSurface.h"
#include "thread/VuTime.h"

namespace
{
const char* const LOG_TAG = "CVUAVPlayer";
const VU_INT32 ERROR_PLATFORM = 0;
}  // namespace

CVUAVPlayerPriv::CVUAVPlayerPriv(CVUAVPlayer* player, CVUAVPlayerViewController* viewController)
    : m_pPlayer(player),
      m_pViewController(viewController != nullptr ? viewController : new CVUAVPlayerViewController_Linux()),
      m_bObserving(false),
      m_bPlaybackComplete(false),
      m_loadCourse(player->GetCourse()),
      m_ePlaybackStateBeforeBuffering(CVUAbstractVideoPlayer::PLAYBACK_PLAYING)
{
    // The view controller delivers its reports through this pointer and drops them while it is
    // null.
    m_pViewController->SetPriv(this);
}

CVUAVPlayerPriv::~CVUAVPlayerPriv()
{
    delete m_pViewController;
    m_pViewController = nullptr;
}

// ---- Playback ------------------------------------------------------------------------

bool CVUAVPlayerPriv::IsSchemeAllowed(const CVUUrl& url)
{
    // A std::string must not be built from a null pointer, so a missing scheme counts as an empty
    // one, which is then refused.
    std::string scheme = url.GetScheme().GetData() != nullptr ? url.GetScheme().GetData() : "";
    for (char& c : scheme)
    {
        // std::tolower is undefined for negative values other than EOF, hence the cast through
        // unsigned char. "HTTP" and "http" are treated alike.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme == "file" || scheme == "http" || scheme == "https";
}

CVUString CVUAVPlayerPriv::RedactedUrl(const CVUUrl& url)
{
    // Clears the two credential bits from the full set, so the other parts of the URL stay
    // readable in the log.
    return url.ToString(CVUUrl::ALL & ~(CVUUrl::USERNAME | CVUUrl::PASSWORD), CVUUrl::ENCODED);
}

void CVUAVPlayerPriv::Prepare(const CVUUrl& url)
{
    // Taken before the transition, because its slots run inside that call. The local copy is
    // needed for the check afterwards, when this object may already be deleted and its members
    // must not be touched.
    const CVUAbstractVideoPlayer::Course course = m_pPlayer->GetCourse();
    m_loadCourse = course;
    StateManager()->TransitionToMediaPreparing();
    // A slot of Preparing that stopped, prepared again or deleted the player
    // has ended this load before it began.
    if (!course.SameMedia())
    {
        return;
    }
    // Written only after the check, when this object is known to exist. Clearing it lets
    // OnBufferingStarted act again after an earlier item has reached its end.
    m_bPlaybackComplete = false;
    if (!IsSchemeAllowed(url))
    {
        // Devices, descriptors and raw network sources are never opened.
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Refusing to load %s: unsupported URL scheme",
               RedactedUrl(url).GetData());
        // The refusal reaches the application as an error notification. LoadAsset is not called,
        // and nothing here is touched after the slots have run.
        m_pPlayer->NotifyErrorOccurred(CVUAbstractVideoPlayer::Error(ERROR_PLATFORM, CVUString("Unsupported URL scheme")));
        return;
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Loading %s", RedactedUrl(url).GetData());
    m_pViewController->LoadAsset(url);
}

// Completes the load begun by LoadAsset. A failed load becomes an error notification, and a status
// other than loaded or failed changes nothing.
void CVUAVPlayerPriv::OnAssetLoaded(CVUAVPlayerViewController::LOAD_STATUS status, const CVUString& description)
{
    if (status == CVUAVPlayerViewController::LOAD_LOADED)
    {
        // The observations of the previous item end before the new item is set.
        RemoveObservers();
        m_pViewController->SetItemFromAsset();
        // A platform player that already exists is kept and only its item is exchanged.
        if (!m_pViewController->HasPlayer())
        {
            m_pViewController->CreatePlayer();
        }
        else
        {
            m_pViewController->ReplaceCurrentItem();
        }
        // Comes last, when both the new item and the player that shows it are in place to be
        // observed.
        AddObservers();
    }
    else if (status == CVUAVPlayerViewController::LOAD_FAILED)
    {
        OnError(description);
    }
}

void CVUAVPlayerPriv::Play()
{
    m_pViewController->Play();
}

void CVUAVPlayerPriv::Pause()
{
    m_pViewController->Pause();
}

void CVUAVPlayerPriv::Stop()
{
    // Observations end first, so that the pause and the removal of the item are not taken for
    // reports about playback. With m_bObserving false, OnReadyToPlay also ignores a late report
    // for this item.
    RemoveObservers();
    m_pViewController->Pause();
    m_pViewController->RemoveCurrentItem();
    m_pViewController->ClearOutput();
}

bool CVUAVPlayerPriv::IsTextureMode() const
{
    // The capability bits of the surface in use decide; without a surface the answer is false.
    const CVUVideoSurface* surface = m_pPlayer->GetSurface();
    return surface != nullptr && (surface->GetCapabilities() & CVUVideoSurface::RENDER_TO_TEXTURE) != 0;
}

void CVUAVPlayerPriv::StartFrames()
{
    CVUAVPlayerTextureSurface* surface = m_pViewController->GetTextureSurface();
    // Does nothing unless the view controller renders to a texture and a surface has been created.
    if (m_pViewController->GetRenderToTexture() && surface != nullptr)
    {
        CVUFramework::GetInstance()->GetTime()->RegisterTimeUpdateListener(surface);
    }
}

void CVUAVPlayerPriv::StopFrames()
{
    CVUAVPlayerTextureSurface* surface = m_pViewController->GetTextureSurface();
    // The check for registration makes repeated calls harmless, such as a Stop after a Pause, or
    // Shutdown after either.
    if (surface != nullptr && surface->IsRegistered())
    {
        CVUFramework::GetInstance()->GetTime()->UnregisterTimeUpdateListener(surface);
    }
}

void CVUAVPlayerPriv::Shutdown()
{
    // Reports and frame updates end before the platform side is shut down, so neither arrives
    // while it is closing. The surface outlives this object, which is why the pointers between it
    // and the view controller are cleared last.
    RemoveObservers();
    StopFrames();
    m_pViewController->Shutdown();
    CVUAVPlayerTextureSurface* surface = m_pViewController->GetTextureSurface();
    if (surface != nullptr)
    {
        surface->SetViewController(nullptr);
        m_pViewController->SetTextureSurface(nullptr);
    }
}

VU_UINT64 CVUAVPlayerPriv::GetDurationMs() const
{
    const double ms = m_pViewController->GetItemDurationSeconds() * 1000.0;
    // Unknown (not a number), indefinite or negative durations read as 0.
    if (!std::isfinite(ms) || !(ms > 0.0) || ms >= 18446744073709551615.0)
    {
        return 0;
    }
    return static_cast<VU_UINT64>(ms);
}

VU_UINT64 CVUAVPlayerPriv::GetCurrentTimeMs() const
{
    const float ms = static_cast<float>(m_pViewController->GetItemCurrentTimeSeconds() * 1000.0);
    // The negated comparison also catches a value that is not a number, since comparing it with 0
    // is false. A position of 1.5 seconds gives 1500.
    if (!(ms > 0.0f) || std::isinf(ms))
    {
        return 0;
    }
    return static_cast<VU_UINT64>(ms);
}

void CVUAVPlayerPriv::Seek(VU_UINT64 ms)
{
    m_bPlaybackComplete = false;
    const VU_INT32 timeScale = m_pViewController->GetAssetTimeScale();
    const float length = static_cast<float>(m_pViewController->GetAssetDurationSeconds());
    if (timeScale == 0 || length == 0.0f)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Asset duration (%f) or time scale (%d) are zero! Aborting seek!",
               static_cast<double>(length), timeScale);
        return;
    }
    const float seconds = static_cast<float>(ms) / 1000.0f;
    // The position goes out in seconds, with the asset's time scale, and also in the requested
    // milliseconds, which OnSeekComplete logs beside the time reached. A request for 2500 is
    // passed as 2.5 seconds.
    m_pViewController->SeekToTime(static_cast<double>(seconds), timeScale, ms);
}

void CVUAVPlayerPriv::OnSeekComplete(bool finished, VU_UINT64 requestedMs)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Seek Complete with result: %s | Video time is %d, we requested %d",
           finished ? "Success" : "Failure", static_cast<int>(GetCurrentTimeMs()), static_cast<int>(requestedMs));
}

// ---- Handlers ------------------------------------------------------------------------

void CVUAVPlayerPriv::OnReadyToPlay()
{
    // Without observations the report belongs to an item that a Stop has
    // removed (the load that followed it has not reached its item yet).
    if (m_pPlayer->GetPlayerState() != CVUAbstractVideoPlayer::MEDIA_PREPARING || !m_bObserving)
    {
        return;
    }
    if (IsTextureMode())
    {
        // An output that is already attached is kept, so a second one is not added.
        if (!m_pViewController->HasOutput())
        {
            m_pViewController->AttachOutput();
        }
    }
    // A surface drawn by the platform itself has no layer to show it on here.
    // The application may destroy the player from the slots reached here, or
    // stop this media and prepare other media.
    const CVUAbstractVideoPlayer::Course course = m_pPlayer->GetCourse();
    // Copied to the stack because the slots reached below may delete this object, after which
    // m_loadCourse could not be read.
    const CVUAbstractVideoPlayer::Course load = m_loadCourse;
    StateManager()->TransitionToMediaReady();
    if (!course.SameMedia())
    {
        return;
    }
    // This notification runs slots too, so the test after it uses only the local copy.
    m_pPlayer->NotifyDurationChanged(GetDurationMs());
    // A track the application chose since the load began, while it was
    // preparing or from these slots, is kept.
    if (!load.SameTrack())
    {
        return;
    }
    // Id 0 is the first audible option or, for an item without such options, its first audio
    // track.
    SelectAudioTrack(0);
}

void CVUAVPlayerPriv::OnError(const CVUString& description)
{
    m_pPlayer->NotifyErrorOccurred(CVUAbstractVideoPlayer::Error(ERROR_PLATFORM, description));
}

void CVUAVPlayerPriv::OnBufferingStarted()
{
    const CVUAbstractVideoPlayer::PlayerState state = m_pPlayer->GetPlayerState();
    // A repeated report must not overwrite the saved state: it would then hold buffering itself,
    // and OnBufferingEnded could not tell where to return. Once the end has been announced, an
    // empty buffer is no longer reported as buffering.
    if (state != CVUAbstractVideoPlayer::PLAYBACK_BUFFERING && !m_bPlaybackComplete)
    {
        m_ePlaybackStateBeforeBuffering = StateManager()->GetPlayerState().playbackState;
        StateManager()->TransitionToPlaybackBuffering();
    }
}

void CVUAVPlayerPriv::OnBufferingEnded()
{
    if (m_pPlayer->GetPlayerState() == CVUAbstractVideoPlayer::PLAYBACK_BUFFERING)
    {
        // Returns to the state saved by OnBufferingStarted. If the player was paused when the
        // buffer ran empty, it is paused again here and does not start playing.
        if (m_ePlaybackStateBeforeBuffering == CVUAbstractVideoPlayer::PLAYBACK_PLAYING)
        {
            StateManager()->TransitionToPlaybackPlaying();
        }
        else if (m_ePlaybackStateBeforeBuffering == CVUAbstractVideoPlayer::PLAYBACK_PAUSED)
        {
            StateManager()->TransitionToPlaybackPaused();
        }
    }
}

void CVUAVPlayerPriv::OnVideoSizeChanged(const glm::ivec2& size)
{
    m_pPlayer->SetVideoSurfaceSize(size);
}

void CVUAVPlayerPriv::OnRateChanged()
{
    // Play and Pause above only command the platform; the matching state is set here, from the
    // rate it reports. The transition is skipped when the player is already in that state.
    const CVUAbstractVideoPlayer::PlayerState state = m_pPlayer->GetPlayerState();
    const float rate = m_pViewController->GetRate();
    if (rate != 0.0f)
    {
        if (state != CVUAbstractVideoPlayer::PLAYBACK_PLAYING)
        {
            StateManager()->TransitionToPlaybackPlaying();
        }
    }
    else if (state != CVUAbstractVideoPlayer::PLAYBACK_PAUSED && GetCurrentTimeMs() < GetDurationMs())
    {
        // At the end the pause has been reported by OnPlaybackComplete.
        StateManager()->TransitionToPlaybackPaused();
    }
}

void CVUAVPlayerPriv::OnPlaybackComplete()
{
    // A report that arrives while the player is already paused is dropped, with neither a
    // transition nor a completion notification.
    if (m_pPlayer->GetPlayerState() != CVUAbstractVideoPlayer::PLAYBACK_PAUSED)
    {
        // The platform's player takes no action at the end: it is paused
        // here, so that it agrees with the pause reported below and a Play
        // from its slots is a change of rate that the platform reports.
        if (m_pViewController->GetRate() != 0.0f)
        {
            m_pViewController->Pause();
        }
        const CVUAbstractVideoPlayer::Course course = m_pPlayer->GetCourse();
        StateManager()->TransitionToPlaybackPaused();
        // A slot of Paused that stopped, prepared, played or sought has moved
        // the player away from this end.
        if (!course.SamePlayback())
        {
            return;
        }
        // Set before the notification, so that a slot that seeks or prepares other media can clear
        // it without having its change overwritten. Nothing is touched after the notification, as
        // a slot may have deleted the player.
        m_bPlaybackComplete = true;
        m_pPlayer->NotifyPlaybackComplete();
    }
}

void CVUAVPlayerPriv::OnWillResignActive()
{
    // Media that is ready can be paused directly. Before that there is nothing to pause, so the
    // state in which playback will begin is changed to paused instead.
    if (m_pPlayer->GetPlayerState() == CVUAbstractVideoPlayer::MEDIA_READY)
    {
        m_pPlayer->Pause();
    }
    else
    {
        ChangeInitialPlaybackState(CVUAbstractVideoPlayer::PLAYBACK_PAUSED);
    }
}

void CVUAVPlayerPriv::OnDidBecomeActive()
{
    // Puts back the initial state the application asked for, replacing the pause set by
    // OnWillResignActive. It does not resume a player that was paused there.
    ChangeInitialPlaybackState(GetRequestedInitialPlaybackState());
}

void CVUAVPlayerPriv::ChangeInitialPlaybackState(PLAYBACK_STATE state)
{
    m_pPlayer->ChangeInitialPlaybackState(state);
}

CVUAVPlayerPriv::PLAYBACK_STATE CVUAVPlayerPriv::GetRequestedInitialPlaybackState() const
{
    return m_pPlayer->GetRequestedInitialPlaybackState();
}

void CVUAVPlayerPriv::AddObservers()
{
    // Ends a running observation first, so that the item is not observed twice and no slot is
    // connected twice.
    if (m_bObserving)
    {
        RemoveObservers();
    }
    m_pViewController->ObserveItem(true);
    m_pViewController->ObservePlayer(true);
    CVUAppLifeCycleBridge* bridge = CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge();
    // Without a bridge the item and the player are still observed; only the changes between
    // background and foreground go unnoticed.
    if (bridge != nullptr)
    {
        bridge->BackgroundEntered.Connect(*m_pViewController, &CVUAVPlayerViewController::ApplicationWillResignActive);
        bridge->ForegroundEntered.Connect(*m_pViewController, &CVUAVPlayerViewController::ApplicationDidBecomeActive);
    }
    m_bObserving = true;
}

void CVUAVPlayerPriv::RemoveObservers()
{
    // Makes a second call do nothing, as when Shutdown follows Stop.
    if (!m_bObserving)
    {
        return;
    }
    m_pViewController->ObserveItem(false);
    m_pViewController->ObservePlayer(false);
    CVUAppLifeCycleBridge* bridge = CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge();
    if (bridge != nullptr)
    {
        bridge->BackgroundEntered.Disconnect(*m_pViewController,
                                             &CVUAVPlayerViewController::ApplicationWillResignActive);
        bridge->ForegroundEntered.Disconnect(*m_pViewController,
                                             &CVUAVPlayerViewController::ApplicationDidBecomeActive);
    }
    m_bObserving = false;
}

// ---- Media selection -----------------------------------------------------------------

std::vector<CVUAVPlayerPriv::AudioTrackInfo> CVUAVPlayerPriv::GetAudioTracks() const
{
    const std::vector<CVUString> options = m_pViewController->GetAudibleOptions();
    // An item that offers no audible options is described by its own audio tracks instead.
    // SelectAudioTrack makes the same choice, so an id from this list means the same thing there.
    if (options.empty())
    {
        return GetAlternateTracks();
    }
    std::vector<AudioTrackInfo> tracks;
    tracks.reserve(options.size());
    for (size_t i = 0; i < options.size(); ++i)
    {
        tracks.push_back(AudioTrackInfo(static_cast<VU_UINT32>(i), options[i]));
    }
    return tracks;
}

std::vector<CVUAVPlayerPriv::AudioTrackInfo> CVUAVPlayerPriv::GetAlternateTracks() const
{
    const int count = m_pViewController->GetItemTrackCount();
    std::vector<AudioTrackInfo> tracks;
    // A negative count would become a huge size_t, so it is treated as 0.
    tracks.reserve(static_cast<size_t>(count > 0 ? count : 0));
    VU_UINT32 n = 0;
    for (int i = 0; i < count; ++i)
    {
        if (m_pViewController->IsItemTrackAudio(i))
        {
            // The id counts audio tracks only. For an item with video, audio, audio, the ids 0 and
            // 1 stand for the item tracks 1 and 2.
            tracks.push_back(AudioTrackInfo(n, CVUString()));
            ++n;
        }
    }
    return tracks;
}

CVUAVPlayerPriv::AudioTrackInfo CVUAVPlayerPriv::GetActiveAudioTrack() const
{
    const std::vector<CVUString> options = m_pViewController->GetAudibleOptions();
    const int selected = m_pViewController->GetSelectedAudibleOption();
    // A negative index means that no option is selected; the enabled state of the item's tracks
    // then decides.
    if (selected < 0 || options.empty())
    {
        return GetActiveAlternateAudioTrack();
    }
    // The index and the list come from separate calls, so the index is checked before use. One
    // past the list yields a default AudioTrackInfo.
    if (static_cast<size_t>(selected) < options.size())
    {
        return AudioTrackInfo(static_cast<VU_UINT32>(selected), options[static_cast<size_t>(selected)]);
    }
    return AudioTrackInfo();
}

CVUAVPlayerPriv::AudioTrackInfo CVUAVPlayerPriv::GetActiveAlternateAudioTrack() const
{
    const int count = m_pViewController->GetItemTrackCount();
    VU_UINT32 n = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!m_pViewController->IsItemTrackAudio(i))
        {
            continue;
        }
        if (m_pViewController->IsItemTrackEnabled(i))
        {
            // The first enabled audio track is the answer, numbered as in GetAlternateTracks.
            // Tracks that are not audio are skipped without raising n.
            return AudioTrackInfo(n, CVUString());
        }
        ++n;
    }
    return AudioTrackInfo();
}

bool CVUAVPlayerPriv::SelectAudioTrack(VU_UINT32 id)
{
    const std::vector<CVUString> options = m_pViewController->GetAudibleOptions();
    bool found = false;
    // Falls back on the item's tracks only when there are no options at all. With two options, id
    // 2 is simply not found.
    if (options.empty())
    {
        found = SelectAlternateAudioTrack(id);
    }
    else if (id < options.size())
    {
        m_pViewController->SelectAudibleOption(static_cast<int>(id));
        found = true;
    }
    if (!found)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "SelectAudioTrack: Audio Track Not Found: Track ID is %d",
               static_cast<int>(id));
        return false;
    }
    return true;
}

bool CVUAVPlayerPriv::SelectAlternateAudioTrack(VU_UINT32 id)
{
    const int count = m_pViewController->GetItemTrackCount();
    bool found = false;
    VU_UINT32 n = 0;
    // Every audio track is visited: the one asked for is left enabled, no
    // other.
    for (int i = 0; i < count; ++i)
    {
        if (!m_pViewController->IsItemTrackAudio(i))
        {
            continue;
        }
        // n is the position among the audio tracks and i the position in the item. For video,
        // audio, audio and id 1, item track 1 is disabled and item track 2 enabled.
        if (n == id)
        {
            m_pViewController->SetItemTrackEnabled(i, true);
            found = true;
        }
        else
        {
            m_pViewController->SetItemTrackEnabled(i, false);
        }
        ++n;
    }
    return found;
}

void CVUAVPlayerPriv::SetClosedCaptionsEnabled(bool enabled)
{
    // Captions can come from the closed caption display or from a legible option of the item, so
    // both are switched together.
    m_pViewController->SetClosedCaptionDisplayEnabled(enabled);
    m_pViewController->SelectDefaultLegibleOption(enabled);
}
