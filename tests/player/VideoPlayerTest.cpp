/*
 * Tests the player's public calls against a scripted back end. Back-end calls and emitted signals
 * go into one event list, so the expected lists fix their order relative to each other. The tests
 * step the framework clock by hand, which puts track polls and position updates at known points,
 * while queued reports wait for ProcessAllEvents. Further tests delete the player from inside its
 * own back-end calls and slots, and check its surface, its type registration and the preconditions
 * that end the process.
 */
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "support/VuTestFrameworkScope.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"

using namespace playertest;

namespace
{
typedef std::vector<std::string> Events;
// The scripted back end accepts FORMAT_0 and refuses FORMAT_1 as unsupported; the tests need one
// of each.
const Player::STREAMING_FORMAT FORMAT_0 = static_cast<Player::STREAMING_FORMAT>(0);
const Player::STREAMING_FORMAT FORMAT_1 = static_cast<Player::STREAMING_FORMAT>(1);

// Members are initialised in declaration order, so framework must stay ahead of clock, which is
// read from it, and events ahead of the player and recorder that point to it. The default
// dispatcher is installed after all members exist and removed before any of them is destroyed.
class VideoPlayer : public testing::Test
{
protected:
    VideoPlayer()
        : dispatcher(new CVUEventDispatcher()),
          clock(framework->GetTime()),
          player(&events),
          recorder(player, &events)
    {
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    }
    ~VideoPlayer() override { CVUEventDispatcher::RemoveDefaultDispatcher(); }

    // The events recorded since the last call.
    Events Take()
    {
        Events taken;
        taken.swap(events);
        return taken;
    }
    // Passes the whole amount in one clock update, so Frame(1000) is a single long frame, not many
    // short ones.
    void Frame(VU_UINT64 ms) { clock->UpdateTime(ms); }
    static Player::AudioTrackInfo Track(VU_UINT32 id, const char* name) { return Player::AudioTrackInfo(id, name); }

    CVUTestFrameworkScope framework;
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    CVUTime* clock;
    Events events;
    ScriptedVideoPlayer player;
    SignalRecorder recorder;
};

TEST_F(VideoPlayer, UnsupportedFormatReportsAnErrorAndLoadsNothing)
{
    player.Init();
    Take();
    player.Prepare(CVUUrl(), FORMAT_1, Player::PLAYBACK_PLAYING);
    // With no media loaded the refusal emits the error alone: there is no Stop_ and no state
    // change.
    EXPECT_EQ(Events({"ErrorOccurred(1, Unsupported format)"}), Take());
    EXPECT_EQ(Player::MEDIA_UNLOADED, player.GetPlayerState().mediaState);
    // The poll timer does not run: a changed track list is never published.
    player.tracks = {Track(1, "en")};
    // Each step is longer than the 1000 ms poll interval, so a running timer would have published
    // the list.
    Frame(1500);
    Frame(1500);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(player.AreAudioTracksAvailable());
}

TEST_F(VideoPlayer, UnsupportedFormatWhilePlayingStopsTheOldMediaFirst)
{
    player.tracks = {Track(1, "en")};
    player.Load(Player::PLAYBACK_PAUSED);
    player.RequestPlaying();
    Frame(1000);  // the poll publishes the list
    ASSERT_TRUE(player.AreAudioTracksAvailable());
    // Empties the back end's list so that it differs from the published one; the stop then
    // publishes the empty list between Stop_ and Reset.
    player.tracks.clear();
    Take();

    player.Prepare(CVUUrl(), FORMAT_1, Player::PLAYBACK_PLAYING);
    EXPECT_EQ(Events({"Stop_", "AvailableAudioTracksChanged()", "Reset", "StateChanged(READY/PAUSED)",
                      "StateChanged(UNLOADED/PAUSED)", "ErrorOccurred(1, Unsupported format)"}),
              Take());
    // A refused Prepare also withdraws the availability of tracks. A plain Stop does not:
    // TracksAfterStopAndSelection expects it to stay true.
    EXPECT_FALSE(player.AreAudioTracksAvailable());
    // The requested playback state is kept even though the format was refused.
    EXPECT_EQ(Player::PLAYBACK_PLAYING, player.GetRequestedInitialPlaybackState());
    player.tracks = {Track(2, "fr")};
    // A full poll interval with a new list stays silent, which shows that the poll timer stopped
    // along with the old media.
    Frame(1000);
    EXPECT_TRUE(Take().empty());
}

TEST_F(VideoPlayer, StopInUnloadedStateStillStopsTheBackEnd)
{
    player.Stop();
    // Reset is absent because Init has not run and there is no surface to reset. Both steps of
    // unloading still emit.
    EXPECT_EQ(Events({"Stop_", "StateChanged(UNLOADED/PAUSED)", "StateChanged(UNLOADED/PAUSED)"}), Take());
}

TEST_F(VideoPlayer, InitialPlayingStateStartsPlaybackAfterReady)
{
    player.Init();
    player.Prepare(CVUUrl(), FORMAT_0, Player::PLAYBACK_PLAYING);
    player.RequestPreparing();
    Take();
    player.RequestReady();
    // The captions setting is sent at every start, here with its default of false, and comes after
    // Play_.
    EXPECT_EQ(Events({"StateChanged(READY/PAUSED)", "Ready", "Play_", "SetClosedCaptionsEnabled_(false)"}), Take());
    // Ready and paused until the back end reports playing.
    EXPECT_EQ(Player::PLAYBACK_PAUSED, player.GetPlayerState().playbackState);
}

// The player keeps two values: the state to apply once ready, and the state asked for in Prepare.
// ChangeInitialPlaybackState replaces only the first, so no Play_ follows Ready.
TEST_F(VideoPlayer, InitialStateChangedWhilePreparingIsHonoured)
{
    player.Init();
    player.Prepare(CVUUrl(), FORMAT_0, Player::PLAYBACK_PLAYING);
    player.RequestPreparing();
    player.ChangeInitialPlaybackState(Player::PLAYBACK_PAUSED);
    Take();
    player.RequestReady();
    EXPECT_EQ(Events({"StateChanged(READY/PAUSED)", "Ready", "SetClosedCaptionsEnabled_(false)"}), Take());
    // The request of the Prepare call is still reported.
    EXPECT_EQ(Player::PLAYBACK_PLAYING, player.GetRequestedInitialPlaybackState());
}

TEST_F(VideoPlayer, SeekAndPositionAreClampedToTheDuration)
{
    struct Row
    {
        VU_UINT64 duration;
        VU_UINT64 seek;
        VU_UINT64 landed;
    };
    // A seek to 90000 in media of 60000 lands on 60000. A duration of 0 limits a seek as well, so
    // 5000 lands on 0, whereas a position read is limited only by a duration above zero.
    const Row rows[] = {{60000, 90000, 60000}, {60000, 30000, 30000}, {0, 5000, 0}};
    player.Load();
    for (const Row& row : rows)
    {
        player.durationMs = row.duration;
        Take();
        player.Seek(row.seek);
        // Only the first entry is compared, since a seek can publish the new time after the
        // back-end call.
        EXPECT_EQ("Seek_(" + std::to_string(row.landed) + ")", Take().front()) << row.duration << " " << row.seek;
    }
    // A position beyond a known duration reads as the duration; with none as reported.
    player.positionMs = 70000;
    player.durationMs = 60000;
    EXPECT_EQ(60000u, player.GetCurrentTimeMs());
    player.durationMs = 0;
    EXPECT_EQ(70000u, player.GetCurrentTimeMs());
}

TEST_F(VideoPlayer, SeekPublishesTheNewTime)
{
    player.durationMs = 10000;
    player.Load();
    Take();
    // No frame is stepped afterwards, so the time signal comes from Seek itself, once the back end
    // has moved to 4000.
    player.Seek(4000);
    EXPECT_EQ(Events({"Seek_(4000)", "CurrentTimeUpdated(4000)"}), Take());
}

TEST_F(VideoPlayer, TimeIsPublishedOnlyWhenItChanges)
{
    player.durationMs = 10000;
    player.Load();
    player.RequestPlaying();
    player.positionMs = 500;
    Take();
    // Three frames give two signals: the first publishes 500, the second reads 500 again and stays
    // silent, and the third publishes 516.
    Frame(16);
    Frame(16);
    player.positionMs = 516;
    Frame(16);
    EXPECT_EQ(Events({"CurrentTimeUpdated(500)", "CurrentTimeUpdated(516)"}), Take());
}

TEST_F(VideoPlayer, TimeUpdaterRunsExactlyWhileReadyAndPlaying)
{
    player.Load();
    struct Step
    {
        const char* name;
        void (ScriptedVideoPlayer::*request)();
        int callsPerFrame;
    };
    // The steps run on one player, each from the state the one before left. "playing again"
    // expects 1 and not 2, so a repeated request must not register the updater twice, and
    // buffering must remove it until playing is reported again.
    const Step steps[] = {
        {"paused", &ScriptedVideoPlayer::RequestPaused, 0},
        {"playing", &ScriptedVideoPlayer::RequestPlaying, 1},
        {"playing again", &ScriptedVideoPlayer::RequestPlaying, 1},
        {"buffering", &ScriptedVideoPlayer::RequestBuffering, 0},
        {"playing after buffering", &ScriptedVideoPlayer::RequestPlaying, 1},
        {"unloaded", &ScriptedVideoPlayer::RequestUnloaded, 0},
    };
    for (const Step& step : steps)
    {
        (player.*step.request)();
        // Cleared after the request, so that only reads made by the frame count.
        player.currentTimeCalls = 0;
        Frame(16);
        EXPECT_EQ(step.callsPerFrame, player.currentTimeCalls) << step.name;
    }
}

TEST_F(VideoPlayer, TrackPollPublishesChangesOnly)
{
    player.tracks = {Track(1, "en"), Track(2, "fr")};
    player.Load();
    Take();
    // The poll adds up frame times: nothing happens at 999 ms, and one more millisecond completes
    // the 1000 ms interval.
    Frame(999);
    EXPECT_TRUE(Take().empty());
    Frame(1);
    EXPECT_EQ(Events({"AvailableAudioTracksChanged(1,2)"}), Take());

    // Each row is compared with the list published before it.
    struct Row
    {
        const char* name;
        std::vector<Player::AudioTrackInfo> next;
        bool published;
    };
    // Has the id and name of the "en" track and differs only in valid, to show that this field
    // takes part in the comparison.
    Player::AudioTrackInfo invalid = Track(1, "en");
    invalid.valid = false;
    // Order counts as well as content: (2,1) after (1,2) is a change, and so is a new name under
    // the same id.
    const Row rows[] = {
        {"equal list", {Track(1, "en"), Track(2, "fr")}, false},
        {"other order", {Track(2, "fr"), Track(1, "en")}, true},
        {"only valid differs", {Track(2, "fr"), invalid}, true},
        {"renamed", {Track(2, "fr"), Track(1, "English")}, true},
        {"shorter", {Track(2, "fr")}, true},
    };
    for (const Row& row : rows)
    {
        player.tracks = row.next;
        Frame(1000);
        // A change is published with exactly one signal, and an equal list with none.
        EXPECT_EQ(row.published ? 1u : 0u, Take().size()) << row.name;
    }
}

// Tracks become available through a published change. An empty list equals the empty cache, so
// nothing is published and callers still see no tracks.
TEST_F(VideoPlayer, EmptyPollAgainstEmptyCacheLeavesTracksUnavailable)
{
    player.Load();
    Take();
    Frame(1000);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(player.AreAudioTracksAvailable());
}

TEST_F(VideoPlayer, TracksAfterStopAndSelection)
{
    CVUTestLogCapture log;
    // Before any list is published, a selection fails with a message that asks the caller to wait,
    // whatever the id.
    EXPECT_FALSE(player.SelectAudioTrack(0));
    EXPECT_TRUE(log.Contains("No audio tracks available. Wait for AvailableAudioTracksChanged or check "
                             "AreAudioTracksAvailable before selecting an audio track."));
    const Player::AudioTrackInfo track = player.GetActiveAudioTrack();
    // Without an active track the result carries an id with all bits set, an empty name and valid
    // false.
    EXPECT_EQ(0xFFFFFFFFu, track.id);
    EXPECT_TRUE(track.name.IsEmpty());
    EXPECT_FALSE(track.valid);

    // Id 0 belongs to a real track here, so callers cannot read zero as "no track"; they have to
    // look at valid.
    player.tracks = {Track(0, "en"), Track(7, "de")};
    player.Load();
    Frame(1000);
    Take();
    EXPECT_TRUE(player.SelectAudioTrack(7));
    EXPECT_EQ(Events({"SelectAudioTrack_(7)"}), Take());

    player.tracks.clear();
    player.Stop();
    // Entry 0 is Stop_. The emptied list is published right after it, without waiting for the next
    // poll.
    EXPECT_EQ("AvailableAudioTracksChanged()", Take()[1]);
    // An empty list that was published still counts as available. The selection of id 0 therefore
    // gets as far as the id lookup and fails there, with the other message.
    EXPECT_TRUE(player.AreAudioTracksAvailable());
    EXPECT_FALSE(player.SelectAudioTrack(0));
    EXPECT_TRUE(log.Contains("No audio track matching id 0 exists. Call GetAudioTracks to get a listing of "
                             "available audio tracks."));
    // The refused id was not passed on; otherwise SelectAudioTrack_(0) would be listed.
    EXPECT_TRUE(Take().empty());
}

// Before the media is ready the choice is only stored, and it is sent as the last step of becoming
// ready. From then on a changed value goes to the back end at once, while setting the same value
// again makes no call.
TEST_F(VideoPlayer, ClosedCaptionsChoiceReachesTheBackEndOnReady)
{
    player.SetClosedCaptionsEnabled(true);
    EXPECT_TRUE(Take().empty());
    player.Load();
    Events loaded = Take();
    EXPECT_EQ("SetClosedCaptionsEnabled_(true)", loaded.back());
    player.SetClosedCaptionsEnabled(true);
    EXPECT_TRUE(Take().empty());
    player.SetClosedCaptionsEnabled(false);
    EXPECT_EQ(Events({"SetClosedCaptionsEnabled_(false)"}), Take());
}

TEST_F(VideoPlayer, BackEndErrorStopsBeforeTheErrorIsPublished)
{
    player.tracks = {Track(1, "en")};
    player.Load(Player::PLAYBACK_PAUSED);
    player.RequestPlaying();
    Frame(1000);
    player.tracks.clear();
    Take();
    player.ReportError(0, "decode failed");
    // The error comes last, so a slot connected to it finds the player already unloaded, its
    // surface reset and its track list empty.
    EXPECT_EQ(Events({"Stop_", "AvailableAudioTracksChanged()", "Reset", "StateChanged(READY/PAUSED)",
                      "StateChanged(UNLOADED/PAUSED)", "ErrorOccurred(0, decode failed)"}),
              Take());
    player.currentTimeCalls = 0;
    Frame(1000);
    // A read in this frame would mean that the time updater had outlived the error.
    EXPECT_EQ(0, player.currentTimeCalls);
    EXPECT_TRUE(Take().empty());
}

TEST_F(VideoPlayer, PlaybackCompleteAndDurationNotifications)
{
    player.durationMs = 9000;
    player.Load();
    player.positionMs = 9000;
    Take();
    player.NotifyDurationChanged(9000);
    player.NotifyPlaybackComplete();
    // Completion publishes the final position first. No frame has run since the position was set
    // to 9000, so listeners would otherwise miss the last update.
    EXPECT_EQ(Events({"DurationChanged(9000)", "CurrentTimeUpdated(9000)", "PlaybackComplete"}), Take());
}

// Records the states it receives through a queued connection.
class QueuedStateSink : public CVUSignalHandler
{
public:
    void OnStateChanged(const Player::PlayerState& state) { states.push_back(StateText(state)); }
    Events states;
};

TEST_F(VideoPlayer, QueuedStateChangedCarriesTheStateOfItsEmission)
{
    player.Load();
    QueuedStateSink sink;
    // Connected after Load, so the sink receives only the states of the requests below.
    player.StateChanged.Connect(sink, &QueuedStateSink::OnStateChanged, VU_CONNECTION_QUEUED);
    player.RequestPlaying();
    player.RequestBuffering();
    player.Stop();
    EXPECT_TRUE(sink.states.empty());
    dispatcher->ProcessAllEvents();
    // The player is already UNLOADED/PAUSED when the queue runs. Four different entries are
    // possible only if each queued call kept its own copy of the state; a reference to the live
    // one would give the last state four times.
    EXPECT_EQ(Events({"READY/PLAYING", "READY/BUFFERING", "READY/PAUSED", "UNLOADED/PAUSED"}), sink.states);
}

TEST_F(VideoPlayer, SurfaceOperationsBeforeInitAreHarmless)
{
    CVUTestLogCapture log;
    // There is no surface yet to take the size, so the call has no effect and the material below
    // is empty.
    player.SetVideoSurfaceSize(glm::ivec2(640, 480));
    EXPECT_FALSE(player.GetVideoMaterial());
    player.Stop();
    EXPECT_EQ(Events({"Stop_", "StateChanged(UNLOADED/PAUSED)", "StateChanged(UNLOADED/PAUSED)"}), Take());
}

TEST_F(VideoPlayer, InitCreatesOneSurfaceAndKeepsIt)
{
    player.Init();
    EXPECT_EQ(Events({"CreateSurface_", "InitMaterial", "Reset"}), Take());
    CVUVideoSurface* first = player.GetSurface();
    CVUTestLogCapture log;
    // A second Init must not replace the surface: it creates nothing, emits nothing and logs one
    // warning.
    player.Init();
    EXPECT_EQ(first, player.GetSurface());
    EXPECT_EQ(1, player.surfacesCreated);
    EXPECT_TRUE(Take().empty());
    // Asserted rather than expected, because the next lines index the first log entry.
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_EQ("CVUAbstractVideoPlayer", log.Lines()[0].tag);
    EXPECT_EQ(VU_LOG_SEVERITY_WARNING, log.Lines()[0].severity);
    // The texture surface's material is the player's video material.
    EXPECT_EQ(static_cast<CVUVideoSurfaceTexture*>(first)->GetMaterial().Get(), player.GetVideoMaterial().Get());
    player.SetVideoSurfaceSize(glm::ivec2(640, 480));
    EXPECT_EQ(glm::ivec2(640, 480), first->GetSize());
}

// A back end that hands control to the application at one of its calls, and
// the application destroys the player there: the player's own code after that
// call touches nothing of it.
class SelfDestroyingPlayer : public ScriptedVideoPlayer
{
public:
    // The flag lives outside the player, so the test can still read it once the player is gone.
    SelfDestroyingPlayer(std::vector<std::string>* events, std::string at, bool* destroyed)
        : ScriptedVideoPlayer(events), m_at(std::move(at)), m_pDestroyed(destroyed)
    {
    }
    ~SelfDestroyingPlayer() override { *m_pDestroyed = true; }

protected:
    void Prepare_(const CVUUrl& url, STREAMING_FORMAT format) override
    {
        // The base class records the call first. DestroyAt has to come last in each of these
        // overrides, because no member may be used once it returns.
        ScriptedVideoPlayer::Prepare_(url, format);
        DestroyAt("Prepare_");
    }
    void Stop_() override
    {
        ScriptedVideoPlayer::Stop_();
        DestroyAt("Stop_");
    }
    void Seek_(VU_UINT64 ms) override
    {
        ScriptedVideoPlayer::Seek_(ms);
        DestroyAt("Seek_");
    }

private:
    void DestroyAt(const char* where)
    {
        // Requires a player created with new. The name is compared before the deletion, and
        // nothing follows it.
        if (m_at == where) delete this;
    }

    std::string m_at;
    bool* m_pDestroyed;
};

TEST(VideoPlayerDestroyedFromItsCalls, NothingOfThePlayerIsTouchedAfterwards)
{
    CVUTestFrameworkScope framework;
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    for (const char* at : {"Prepare_", "Stop_", "Seek_"})
    {
        SCOPED_TRACE(at);
        std::vector<std::string> events;
        bool destroyed = false;
        SelfDestroyingPlayer* player = new SelfDestroyingPlayer(&events, at, &destroyed);
        // A duration above zero keeps Seek(500) from being limited to 0.
        player->durationMs = 1000;
        player->Init();
        player->Prepare(CVUUrl(), FORMAT_0, Player::PLAYBACK_PAUSED);
        // Each step is guarded because the one before may have deleted the player. With "Seek_",
        // the player passes Prepare and both requests, dies inside Seek(500), and Stop is skipped.
        if (!destroyed) player->RequestPreparing();
        if (!destroyed) player->RequestReady();
        if (!destroyed) player->Seek(500);
        if (!destroyed) player->Stop();
        EXPECT_TRUE(destroyed);
        // Frees the player when the expected deletion did not happen.
        if (!destroyed) delete player;
        // Frames and queued reports after the destruction reach nothing.
        framework->GetTime()->UpdateTime(16);
        dispatcher->ProcessAllEvents();
    }
    CVUEventDispatcher::RemoveDefaultDispatcher();
}

// The application deletes the player from one of its slots.
class PlayerDeleter : public CVUSignalHandler
{
public:
    // Keeps the address of the test's own pointer, so that a deletion can set it to null where the
    // test sees it.
    explicit PlayerDeleter(ScriptedVideoPlayer** player) : m_ppPlayer(player) {}
    void OnState(const Player::PlayerState& state)
    {
        // Loading emits state changes too. Waiting for PLAYBACK_PLAYING keeps the player alive
        // until the test triggers the deletion itself.
        if (state.playbackState == Player::PLAYBACK_PLAYING) Delete();
    }
    // Takes the error by value, so the argument does not depend on the player it came from.
    void OnError(Player::Error) { Delete(); }
    void OnComplete() { Delete(); }
    void Delete()
    {
        // Deleting through a null pointer does nothing, so a second delivery would go unnoticed
        // without this count.
        ++deletions;
        delete *m_ppPlayer;
        *m_ppPlayer = nullptr;
    }
    int deletions = 0;

private:
    ScriptedVideoPlayer** m_ppPlayer;
};

// Deleting the player from a slot of its state-changed, error or end signal
// (directly connected or queued) leaves nothing that touches it afterwards: the
// rest of the emission, the state manager's walk, the frame clock's listeners
// and queued reports (run under AddressSanitizer).
TEST(VideoPlayerDeletedFromItsSlots, NothingOfThePlayerIsTouchedAfterwards)
{
    CVUTestFrameworkScope framework;
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    for (const char* signal : {"StateChanged", "ErrorOccurred", "PlaybackComplete"})
    {
        // Three signals with two connection types make six runs, each with its own player and
        // deleter.
        for (VU_CONNECTION_TYPE type : {VU_CONNECTION_DIRECT, VU_CONNECTION_QUEUED})
        {
            SCOPED_TRACE(std::string(signal) + (type == VU_CONNECTION_QUEUED ? " queued" : " direct"));
            std::vector<std::string> events;
            ScriptedVideoPlayer* player = new ScriptedVideoPlayer(&events);
            PlayerDeleter deleter(&player);
            // A second slot after the deleting one must not be reached through a dead player.
            SignalRecorder* recorder = nullptr;
            const std::string which(signal);
            if (which == "StateChanged")
                player->StateChanged.Connect(deleter, &PlayerDeleter::OnState, type);
            else if (which == "ErrorOccurred")
                player->ErrorOccurred.Connect(deleter, &PlayerDeleter::OnError, type);
            else
                player->PlaybackComplete.Connect(deleter, &PlayerDeleter::OnComplete, type);
            // Connected after the deleter, so that its slots come later in the same emission.
            recorder = new SignalRecorder(*player, &events);
            player->durationMs = 1000;
            player->Load(Player::PLAYBACK_PAUSED);
            if (player != nullptr)
            {
                // With a direct connection the player is deleted inside this call; with a queued
                // one it survives until ProcessAllEvents runs below.
                if (which == "StateChanged")
                    player->RequestPlaying();
                else if (which == "ErrorOccurred")
                    player->ReportError(0, "decode failed");
                else
                    player->NotifyPlaybackComplete();
            }
            // The first round delivers a queued deletion; the later ones give the clock and the
            // queue a chance to reach a player that no longer exists.
            for (int i = 0; i < 3; ++i)
            {
                framework->GetTime()->UpdateTime(16);
                dispatcher->ProcessAllEvents();
            }
            EXPECT_EQ(1, deleter.deletions);
            EXPECT_EQ(nullptr, player);
            // The recorder outlives the player it was connected to, so its destructor also runs
            // with the signals already gone.
            delete recorder;
            delete player;
        }
    }
    CVUEventDispatcher::RemoveDefaultDispatcher();
}

TEST(VideoPlayerPlatformSurface, MaterialOfAPlatformSurfaceIsEmpty)
{
    CVUTestFrameworkScope framework;
    Events events;
    ScriptedVideoPlayer player(&events, ScriptedVideoPlayer::PLATFORM_SURFACE);
    player.Init();
    CVUTestLogCapture log;
    // Only a texture surface has a material to hand out; for a platform surface the result is
    // empty and an error is logged.
    EXPECT_FALSE(player.GetVideoMaterial());
    EXPECT_TRUE(log.Contains("Error getting video material, the surface is not of type CVUVideoSurfaceTexture!"));
    // Stop does not reset a platform surface.
    events.clear();
    player.Stop();
    // No SignalRecorder is connected, so the state signals of the stop are not listed; what counts
    // is that Reset is missing after Stop_.
    EXPECT_EQ(Events({"Stop_"}), events);
}

TEST(VideoPlayerRegistration, AbstractPlayerIsRegisteredButNotInstantiable)
{
    const CVURuntimeTypeInfo& info = CVUAbstractVideoPlayer::GetClassTypeInfo();
    EXPECT_STREQ("CVUAbstractVideoPlayer", info.GetName().GetData());
    EXPECT_FALSE(info.IsInstantiable());
    // The type can be looked up by name, but creating it by name gives null because the class is
    // abstract.
    EXPECT_EQ(nullptr, VuRTTINew<CVUAbstractVideoPlayer>(CVUString("CVUAbstractVideoPlayer")));
}

using VideoPlayerDeathTest = VideoPlayer;

TEST_F(VideoPlayerDeathTest, BrokenPreconditionsStopTheProcess)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The fixture does not call Init, which is the precondition broken here. The process that ends
    // is a child, so the same player serves the next check, where Play is refused because no media
    // is ready.
    EXPECT_DEATH(player.Prepare(CVUUrl(), FORMAT_0, Player::PLAYBACK_PAUSED),
                 "Assertion failed: The player must be initialized by calling Init prior to Prepare\\.");
    EXPECT_DEATH(player.Play(), "Assertion failed: The player must be in the MEDIA_READY state before calling Play\\.");
    // A default-constructed updater has no player, and a frame delivered to it must stop at the
    // assertion instead of using the null pointer.
    Player::TimeUpdater updater;
    EXPECT_DEATH(updater.OnFrameTimeUpdated(16), "TimeUpdater.*Assertion failed: Can't update time, player is null\\.");
}

}  // namespace
