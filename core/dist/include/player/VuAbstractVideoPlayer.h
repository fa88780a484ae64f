#ifndef VUABSTRACTVIDEOPLAYER_H
#define VUABSTRACTVIDEOPLAYER_H

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "smartptr/VuRtti.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuTime.h"
#include "thread/VuTimer.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUMaterial;
class CVUUrl;
class CVUVideoPlayerStateManager;
class CVUVideoSurface;

// The platform-neutral face of the video player. An application holds a
// concrete back end derived from this class and drives it with Init, Prepare,
// Play, Pause, Seek and Stop; each call is checked against the player state
// that the state manager keeps. The front end owns the state manager and the
// video surface, republishes the current time every frame while playing, polls
// the back end's audio tracks once a second from Prepare to Stop, and leaves
// the media work to the thirteen operations ending in an underscore.
//
// A back end reports only by emitting the three Notify signals below and the
// transition requests of m_pStateManager, from any thread: every connection the
// front end makes is automatic, so an emission from another thread runs on the
// player's thread at its next event pass and is checked against the state then.
//
// Using the player outside the state an operation requires is a programming
// error and stops the process ("Assertion failed: ..."). Main thread only.
//
// Calls from the player's own slots (and its surface's SizeChanged). A slot may
// call anything: Stop, Prepare, Play, Pause, Seek, SelectAudioTrack, or delete
// the player. The call takes effect at once, and whatever the interrupted call
// or sequence of emissions still had to do for the state it began in is
// dropped:
// - deleting the player ends everything; nothing of the player is touched
//   after the emission that deleted it;
// - Stop or Prepare (and an error, which stops the media) ends every sequence
//   that began for the media they replace: no signal of that media (Ready,
//   DurationChanged, PlaybackComplete, a track list, an error, the rest of a
//   state change) reaches the application afterwards, and its load is not
//   carried on (a readiness still reported for its removed item is not taken
//   for the next load);
// - Play, Pause or Seek ends a report of the media's end in progress: made
//   from the end's Paused or CurrentTimeUpdated, no PlaybackComplete follows;
//   made from PlaybackComplete (a loop: Seek(0), Play), the back end does not
//   pause at the end afterwards;
// - SelectAudioTrack while the media prepares, or from Ready or
//   DurationChanged, keeps the track chosen: the default track is not
//   selected over it.
// So the player's state always agrees with the signals that reached the
// application last. A sequence keeps a Course taken when it began and asks it
// after each emission whether it still applies.
class CVUAbstractVideoPlayer : public CVUSignalHandler
{
    VU_DECLARE_RTTI(CVUAbstractVideoPlayer, void, VU_RTTI_NON_INSTANTIABLE)

    friend class CVUVideoPlayerStateManager;

public:
    enum MEDIA_STATE : VU_UINT32
    {
        MEDIA_UNLOADED = 0,
        MEDIA_PREPARING = 1,
        MEDIA_READY = 2
    };

    enum PLAYBACK_STATE : VU_UINT32
    {
        PLAYBACK_PLAYING = 0,
        PLAYBACK_PAUSED = 1,
        PLAYBACK_BUFFERING = 2
    };

    // Codes that the front end hands on unread; which ones play is the back
    // end's answer to SupportsFormat_.
    enum STREAMING_FORMAT : VU_INT32
    {
    };

    struct PlayerState
    {
        PlayerState() : mediaState(MEDIA_UNLOADED), playbackState(PLAYBACK_PAUSED) {}
        PlayerState(MEDIA_STATE media, PLAYBACK_STATE playback) : mediaState(media), playbackState(playback) {}

        MEDIA_STATE mediaState;
        // Keeps its last value while the media is not ready.
        PLAYBACK_STATE playbackState;
    };

    struct Error
    {
        // Code 3 with an empty message.
        Error();
        Error(VU_INT32 errorCode, const CVUString& errorMessage);
        Error(const Error& other);
        Error& operator=(const Error& other);
        ~Error();

        // 0: reported by the platform; 1: a format the back end cannot play.
        VU_INT32 code;
        CVUString message;
    };

    struct AudioTrackInfo
    {
        static VU_UINT32 DEFAULT_TRACK_ID;

        // The default track: DEFAULT_TRACK_ID, empty name, not valid.
        AudioTrackInfo();
        AudioTrackInfo(VU_UINT32 trackId, CVUString trackName);
        AudioTrackInfo(const AudioTrackInfo& other);
        AudioTrackInfo& operator=(const AudioTrackInfo& other);

        bool operator==(const AudioTrackInfo& other) const;
        bool operator!=(const AudioTrackInfo& other) const { return !(*this == other); }

        VU_UINT32 id;
        CVUString name;
        bool valid;
    };

    // Republishes the player's current time on every frame while registered
    // (the state manager registers it exactly while ready and playing).
    class TimeUpdater : public CVUTime::UpdateListener
    {
    public:
        TimeUpdater() : m_pPlayer(nullptr) {}
        void SetPlayer(CVUAbstractVideoPlayer* player) { m_pPlayer = player; }
        bool OnFrameTimeUpdated(VU_UINT64 frameTimeMs) override;

    private:
        CVUAbstractVideoPlayer* m_pPlayer;
    };

    CVUAbstractVideoPlayer();
    // Deletes the surface and the state manager; does not call Stop.
    ~CVUAbstractVideoPlayer() override;

    // True until the destructor starts; copied before an emission, it tells
    // the code after the emission whether the player still exists.
    std::shared_ptr<const bool> GetAliveToken() const
    {
        return std::shared_ptr<const bool>(m_pCourse, &m_pCourse->alive);
    }

    // What code that emits on behalf of the player takes before it begins and
    // asks after each emission: whether what it still has to do applies.
    // Copyable, and safe to ask after the player is gone.
    class Course
    {
    public:
        // The player exists and holds the media it held when the course was
        // taken: no Stop, Prepare or error since.
        bool SameMedia() const;
        // SameMedia, and the application has not played, paused or sought
        // since.
        bool SamePlayback() const;
        // SameMedia, and the application has not selected an audio track
        // since.
        bool SameTrack() const;

    private:
        friend class CVUAbstractVideoPlayer;
        struct Counters
        {
            Counters() : alive(true), media(0), playback(0), track(0) {}
            bool alive;
            VU_UINT64 media;
            VU_UINT64 playback;
            VU_UINT64 track;
        };
        explicit Course(const std::shared_ptr<Counters>& counters);

        std::shared_ptr<const Counters> m_pCounters;
        Counters m_taken;
    };
    Course GetCourse() const { return Course(m_pCourse); }

    // Creates the surface through the back end and initialises it. A second
    // call keeps the first surface (views point to it) and only warns.
    void Init();
    // Stops loaded media first. An unsupported format emits ErrorOccurred
    // (1, "Unsupported format") and leaves the player unloaded.
    void Prepare(const CVUUrl& url, STREAMING_FORMAT format, PLAYBACK_STATE initialPlaybackState);
    void Play();
    void Pause();
    // Allowed in every state; ends unloaded and paused.
    void Stop();
    // Clamped to the duration.
    void Seek(VU_UINT64 ms);

    // 0 outside MEDIA_READY.
    VU_UINT64 GetDurationMs() const;
    VU_UINT64 GetCurrentTimeMs() const;
    PlayerState GetPlayerState() const;
    bool SupportsFormat(STREAMING_FORMAT format) const;
    // Decides, until the media becomes ready, whether it starts playing.
    void ChangeInitialPlaybackState(PLAYBACK_STATE state) { m_eInitialPlaybackState = state; }
    PLAYBACK_STATE GetRequestedInitialPlaybackState() const { return m_eRequestedInitialPlaybackState; }
    void SetClosedCaptionsEnabled(bool enabled);

    bool SelectAudioTrack(VU_UINT32 id);
    bool AreAudioTracksAvailable() const { return m_bAudioTracksAvailable; }
    // The back end's list at this moment.
    std::vector<AudioTrackInfo> GetAudioTracks() const;
    AudioTrackInfo GetActiveAudioTrack() const;

    CVUVideoSurface* GetSurface() const { return m_pSurface; }
    // The texture surface's material; an empty pointer (and an error) for a
    // platform surface or before Init.
    const CVUSharedPtr<CVUMaterial>& GetVideoMaterial() const;
    // Called by back ends when the platform reports the video's size; ignored
    // before Init.
    void SetVideoSurfaceSize(const glm::ivec2& size);

    // For the application.
    CVUSignal<> BufferingStarted;
    CVUSignal<> BufferingEnded;
    CVUSignal<Error> ErrorOccurred;
    CVUSignal<> Preparing;
    CVUSignal<> Ready;
    CVUSignal<> Playing;
    CVUSignal<> Paused;
    CVUSignal<> PlaybackComplete;
    CVUSignal<VU_UINT64> CurrentTimeUpdated;
    CVUSignal<VU_UINT64> DurationChanged;
    CVUSignal<const PlayerState&> StateChanged;
    CVUSignal<std::vector<AudioTrackInfo> > AvailableAudioTracksChanged;
    // For back ends.
    CVUSignal<Error> NotifyErrorOccurred;
    CVUSignal<> NotifyPlaybackComplete;
    CVUSignal<VU_UINT64> NotifyDurationChanged;

protected:
    // The back end. Called on the player's thread only.
    virtual CVUVideoSurface* CreateSurface_() = 0;
    virtual bool SupportsFormat_(STREAMING_FORMAT format) const = 0;
    virtual void Prepare_(const CVUUrl& url, STREAMING_FORMAT format) = 0;
    virtual void Play_() = 0;
    virtual void Pause_() = 0;
    virtual void Stop_() = 0;
    virtual VU_UINT64 GetDurationMs_() const = 0;
    virtual VU_UINT64 GetCurrentTimeMs_() const = 0;
    virtual void Seek_(VU_UINT64 ms) = 0;
    virtual bool SelectAudioTrack_(VU_UINT32 id) = 0;
    virtual std::vector<AudioTrackInfo> GetAudioTracks_() const = 0;
    virtual AudioTrackInfo GetActiveAudioTrack_() const = 0;
    virtual void SetClosedCaptionsEnabled_(bool enabled) = 0;

    CVUVideoPlayerStateManager* m_pStateManager;

private:
    CVUAbstractVideoPlayer(const CVUAbstractVideoPlayer&) = delete;
    CVUAbstractVideoPlayer& operator=(const CVUAbstractVideoPlayer&) = delete;

    // Stop without starting a course of its own: the caller has.
    void StopMedia();
    // A call of the application that ends the media's course (Stop, Prepare,
    // an error) or its playback's (Play, Pause, Seek).
    void BeginMediaCourse();
    void BeginPlaybackCourse();
    void UpdateCurrentTime();
    void CheckAndNotifyAudioTracksChanged();
    void CheckAndNotifyMediaTracksChanged();
    void OnNotifyErrorOccurred(Error error);
    void OnNotifyPlaybackComplete();
    void OnNotifyDurationChanged(VU_UINT64 ms);

    bool m_bAudioTracksAvailable;
    CVUVideoSurface* m_pSurface;
    VU_UINT64 m_uCurrentTimeMs;
    TimeUpdater m_timeUpdater;
    PLAYBACK_STATE m_eInitialPlaybackState;
    PLAYBACK_STATE m_eRequestedInitialPlaybackState;
    CVUTimer m_audioTracksTimer;
    std::vector<AudioTrackInfo> m_audioTracks;
    bool m_bClosedCaptionsEnabled;
    // Shared with every Course taken, and with the liveness tokens.
    std::shared_ptr<Course::Counters> m_pCourse;
};

// Comparisons of a state; each also exists with the operands swapped. A
// comparison with a playback state holds, in both forms, only while the media
// is ready.
bool operator==(const CVUAbstractVideoPlayer::PlayerState& a, const CVUAbstractVideoPlayer::PlayerState& b);
bool operator!=(const CVUAbstractVideoPlayer::PlayerState& a, const CVUAbstractVideoPlayer::PlayerState& b);
bool operator==(const CVUAbstractVideoPlayer::PlayerState& a, CVUAbstractVideoPlayer::MEDIA_STATE b);
bool operator!=(const CVUAbstractVideoPlayer::PlayerState& a, CVUAbstractVideoPlayer::MEDIA_STATE b);
bool operator==(CVUAbstractVideoPlayer::MEDIA_STATE a, const CVUAbstractVideoPlayer::PlayerState& b);
bool operator!=(CVUAbstractVideoPlayer::MEDIA_STATE a, const CVUAbstractVideoPlayer::PlayerState& b);
bool operator==(const CVUAbstractVideoPlayer::PlayerState& a, CVUAbstractVideoPlayer::PLAYBACK_STATE b);
bool operator!=(const CVUAbstractVideoPlayer::PlayerState& a, CVUAbstractVideoPlayer::PLAYBACK_STATE b);
bool operator==(CVUAbstractVideoPlayer::PLAYBACK_STATE a, const CVUAbstractVideoPlayer::PlayerState& b);
bool operator!=(CVUAbstractVideoPlayer::PLAYBACK_STATE a, const CVUAbstractVideoPlayer::PlayerState& b);

#endif
