/*
 * Lets a case check the player front end without real media. The test owns a vector of strings and
 * passes its address to the back end and the signal recorder, so it must outlive both. Front-end
 * calls arrive at the overrides ending in an underscore, which record themselves and answer from
 * public script fields. The test plays the platform's part through the Request methods, which
 * drive the state manager, and the signals that follow land in the same vector. One comparison
 * thus checks calls, signals and their order.
 */
#ifndef PLAYERTESTSUPPORT_H
#define PLAYERTESTSUPPORT_H

// A scripted back end for the video player front end, recording surfaces, and
// a recorder of the player's signals. Everything that happens (back-end calls
// and player signals) is appended, in order, to one shared event list.

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "network/VuUrl.h"
#include "platform/VuPollLoop.h"
#include "player/VuAbstractVideoPlayer.h"
#include "player/VuVideoPlayerStateManager.h"
#include "player/VuVideoSurfacePlatform.h"
#include "player/VuVideoSurfaceTexture.h"
#include "renderer/VuMaterial.h"
#include "signal/VuSignalHandler.h"
#include "thread/VuTime.h"

namespace playertest
{
typedef CVUAbstractVideoPlayer Player;

inline std::string StateText(const Player::PlayerState& state)
{
    // Indexed by the enum values, so both tables must keep the order of the player's enums. Media
    // state 2 with playback state 1 gives "READY/PAUSED".
    static const char* const media[] = {"UNLOADED", "PREPARING", "READY"};
    static const char* const playback[] = {"PLAYING", "PAUSED", "BUFFERING"};
    return std::string(media[state.mediaState]) + "/" + playback[state.playbackState];
}

// Runs the host loop and the frame clock until the condition holds (true) or
// the time runs out (false).
inline bool PumpHostLoop(CVUTime* clock, const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the time, so one that already holds returns true without
    // running the loop, and one met in the last turn still counts after the time is up.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end) return false;
        CVUPollLoop::GetInstance().RunOnce(5);
        // Without this, work that waits on the frame clock would stand still while the host loop
        // runs.
        clock->UpdateTime();
    }
    return true;
}

// Records InitMaterial and Reset; InitMaterial sees the surface's own pointer.
class RecordingTextureSurface : public CVUVideoSurfaceTexture
{
public:
    // events may be null, and then nothing is recorded.
    explicit RecordingTextureSurface(std::vector<std::string>* events, unsigned int capabilities = 0)
        : CVUVideoSurfaceTexture(capabilities), m_pEvents(events)
    {
    }
    void InitMaterial(CVUSharedPtr<CVUMaterial>& material) override
    {
        // Keeps the address of the caller's shared pointer, not a copy, so a case can check that
        // it was given the very same object. It is valid only as long as that object is.
        materialSeen = &material;
        Record("InitMaterial");
    }
    void Reset() override { Record("Reset"); }

    const CVUSharedPtr<CVUMaterial>* materialSeen = nullptr;

private:
    void Record(const char* what)
    {
        if (m_pEvents != nullptr) m_pEvents->push_back(what);
    }
    std::vector<std::string>* m_pEvents;
};

// Records every rectangle it is given.
class RecordingPlatformSurface : public CVUVideoSurfacePlatform
{
public:
    explicit RecordingPlatformSurface(unsigned int capabilities = 0x2C) : CVUVideoSurfacePlatform(capabilities) {}
    // Kept in the surface's own list, so rectangles do not appear among the shared events.
    void SetVideoRectangle(const VU_RECT_REL& rectangle) override { rectangles.push_back(rectangle); }

    std::vector<VU_RECT_REL> rectangles;
};

// A back end driven by the test: it records its calls into the event list,
// answers from its script fields, and reports when the test tells it to.
class ScriptedVideoPlayer : public CVUAbstractVideoPlayer
{
public:
    enum SURFACE_KIND
    {
        TEXTURE_SURFACE,
        PLATFORM_SURFACE
    };

    explicit ScriptedVideoPlayer(std::vector<std::string>* events, SURFACE_KIND kind = TEXTURE_SURFACE)
        : m_pEvents(events), m_eSurfaceKind(kind)
    {
    }

    // ---- Script ----
    std::set<int> supportedFormats{0, 3};
    VU_UINT64 durationMs = 0;
    // Seek_ overwrites this, so after a seek the back end reports the target as its position until
    // the test changes it.
    VU_UINT64 positionMs = 0;
    std::vector<AudioTrackInfo> tracks;
    AudioTrackInfo activeTrack;
    // The answer of SelectAudioTrack_, which leaves activeTrack alone; a case that expects the new
    // track to be active must set that itself.
    bool selectResult = true;
    int surfacesCreated = 0;
    // Mutable because the const position query counts its own calls.
    mutable int currentTimeCalls = 0;

    // ---- Reports, as a platform would send them ----
    CVUVideoPlayerStateManager* StateManager() const { return m_pStateManager; }
    // None of these requests records itself, so the event list holds only what the front end does
    // in answer.
    void RequestPreparing() { m_pStateManager->TransitionToMediaPreparing(); }
    void RequestReady() { m_pStateManager->TransitionToMediaReady(); }
    void RequestPlaying() { m_pStateManager->TransitionToPlaybackPlaying(); }
    void RequestPaused() { m_pStateManager->TransitionToPlaybackPaused(); }
    void RequestBuffering() { m_pStateManager->TransitionToPlaybackBuffering(); }
    void RequestUnloaded() { m_pStateManager->TransitionToMediaUnloaded(); }
    void ReportError(int code, const char* message) { NotifyErrorOccurred(Error(code, CVUString(message))); }

    // Init, then a supported Prepare brought to ready (and playing when asked).
    void Load(PLAYBACK_STATE initial = PLAYBACK_PAUSED)
    {
        // Init runs only while there is no surface, so a second Load on the same player keeps the
        // first one.
        if (GetSurface() == nullptr) Init();
        // Format 0 is in the default supportedFormats. A case that takes it out cannot use Load,
        // as Prepare would meet an unsupported format.
        Prepare(CVUUrl(), static_cast<STREAMING_FORMAT>(0), initial);
        RequestPreparing();
        RequestReady();
    }

protected:
    CVUVideoSurface* CreateSurface_() override
    {
        ++surfacesCreated;
        Record("CreateSurface_");
        // The new surface is neither kept nor deleted here. The platform kind is not given the
        // event list, so only texture surfaces record into it.
        if (m_eSurfaceKind == PLATFORM_SURFACE) return new RecordingPlatformSurface();
        return new RecordingTextureSurface(m_pEvents);
    }
    // Queries such as this one are not recorded, so the front end may ask as often as it likes
    // without upsetting an expected event list.
    bool SupportsFormat_(STREAMING_FORMAT format) const override
    {
        return supportedFormats.count(static_cast<int>(format)) != 0;
    }
    void Prepare_(const CVUUrl&, STREAMING_FORMAT format) override
    {
        Record("Prepare_(" + std::to_string(static_cast<int>(format)) + ")");
    }
    void Play_() override { Record("Play_"); }
    void Pause_() override { Record("Pause_"); }
    void Stop_() override { Record("Stop_"); }
    VU_UINT64 GetDurationMs_() const override { return durationMs; }
    VU_UINT64 GetCurrentTimeMs_() const override
    {
        ++currentTimeCalls;
        return positionMs;
    }
    void Seek_(VU_UINT64 ms) override
    {
        Record("Seek_(" + std::to_string(ms) + ")");
        positionMs = ms;
    }
    bool SelectAudioTrack_(VU_UINT32 id) override
    {
        Record("SelectAudioTrack_(" + std::to_string(id) + ")");
        return selectResult;
    }
    std::vector<AudioTrackInfo> GetAudioTracks_() const override { return tracks; }
    AudioTrackInfo GetActiveAudioTrack_() const override { return activeTrack; }
    void SetClosedCaptionsEnabled_(bool enabled) override
    {
        Record(std::string("SetClosedCaptionsEnabled_(") + (enabled ? "true" : "false") + ")");
    }

private:
    // Can be const because the vector sits behind a pointer, so appending does not change the
    // player itself.
    void Record(const std::string& what) const
    {
        if (m_pEvents != nullptr) m_pEvents->push_back(what);
    }

    std::vector<std::string>* m_pEvents;
    SURFACE_KIND m_eSurfaceKind;
};

// Appends each player signal to the event list, with its arguments.
class SignalRecorder : public CVUSignalHandler
{
public:
    // Signals sent before the recorder is built are missed, so build it before the calls under
    // test.
    SignalRecorder(Player& player, std::vector<std::string>* events) : m_pEvents(events)
    {
        player.BufferingStarted.Connect(*this, &SignalRecorder::OnBufferingStarted);
        player.BufferingEnded.Connect(*this, &SignalRecorder::OnBufferingEnded);
        player.ErrorOccurred.Connect(*this, &SignalRecorder::OnError);
        player.Preparing.Connect(*this, &SignalRecorder::OnPreparing);
        player.Ready.Connect(*this, &SignalRecorder::OnReady);
        player.Playing.Connect(*this, &SignalRecorder::OnPlaying);
        player.Paused.Connect(*this, &SignalRecorder::OnPaused);
        player.PlaybackComplete.Connect(*this, &SignalRecorder::OnPlaybackComplete);
        player.CurrentTimeUpdated.Connect(*this, &SignalRecorder::OnCurrentTime);
        player.DurationChanged.Connect(*this, &SignalRecorder::OnDuration);
        player.StateChanged.Connect(*this, &SignalRecorder::OnStateChanged);
        player.AvailableAudioTracksChanged.Connect(*this, &SignalRecorder::OnTracks);
    }

    void OnBufferingStarted() { Add("BufferingStarted"); }
    void OnBufferingEnded() { Add("BufferingEnded"); }
    void OnError(Player::Error error)
    {
        // Code 7 with the message "lost" is recorded as "ErrorOccurred(7, lost)".
        Add("ErrorOccurred(" + std::to_string(error.code) + ", " + error.message.GetData() + ")");
    }
    void OnPreparing() { Add("Preparing"); }
    void OnReady() { Add("Ready"); }
    void OnPlaying() { Add("Playing"); }
    void OnPaused() { Add("Paused"); }
    void OnPlaybackComplete() { Add("PlaybackComplete"); }
    void OnCurrentTime(VU_UINT64 ms) { Add("CurrentTimeUpdated(" + std::to_string(ms) + ")"); }
    void OnDuration(VU_UINT64 ms) { Add("DurationChanged(" + std::to_string(ms) + ")"); }
    void OnStateChanged(const Player::PlayerState& state) { Add("StateChanged(" + StateText(state) + ")"); }
    void OnTracks(std::vector<Player::AudioTrackInfo> list)
    {
        std::string text = "AvailableAudioTracksChanged(";
        for (size_t i = 0; i < list.size(); ++i)
        {
            // The comma goes before every id but the first: ids 3 and 5 give "(3,5)", and an empty
            // list gives "()".
            text += (i ? "," : "") + std::to_string(list[i].id);
        }
        Add(text + ")");
    }

private:
    // Unlike the back end, the recorder does not check for null, so it needs a real list.
    void Add(const std::string& what) { m_pEvents->push_back(what); }
    std::vector<std::string>* m_pEvents;
};

}  // namespace playertest

#endif
