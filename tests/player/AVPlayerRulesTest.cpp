// The media back end's rules against a scripted platform: time conversions,
// the refused seek, the handlers' state conditions, the observer's conditions
// and media selection.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AVPlayerTestSupport.h"
#include "PlayerTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "platform/VuAppLifeCycleBridge.h"
#include "platform/VuAppLifeCycleBridgeLocator.h"
#include "player/VuAVPlayer.h"
#include "player/VuVideoSurface.h"
#include "support/VuTestLogCapture.h"
#include "support/VuTestFrameworkScope.h"

using namespace playertest;

namespace
{
typedef std::vector<std::string> Events;
typedef CVUAVPlayerViewController Observer;
const Player::STREAMING_FORMAT FORMAT_0 = static_cast<Player::STREAMING_FORMAT>(0);
const double NaN = std::numeric_limits<double>::quiet_NaN();

class AVPlayerRules : public testing::Test
{
protected:
    AVPlayerRules()
        : dispatcher(new CVUEventDispatcher()),
          observer(new ScriptedObserver(&events)),
          player(observer),
          recorder(player, &events),
          priv(player.GetPriv())
    {
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    }
    ~AVPlayerRules() override { CVUEventDispatcher::RemoveDefaultDispatcher(); }

    Events Take()
    {
        Events taken;
        taken.swap(events);
        return taken;
    }
    // Prepared, loaded and reported ready, as the platform would do it.
    void Ready(Player::PLAYBACK_STATE initial)
    {
        if (player.GetSurface() == nullptr) player.Init();
        player.Prepare(CVUUrl(CVUString("file:///media/clip.mkv")), FORMAT_0, initial);
        priv->OnAssetLoaded(Observer::LOAD_LOADED, CVUString());
        observer->itemDuration = 2.0;
        observer->itemCurrentTime = 0.0;
        observer->ObserveStatus(Observer::ITEM_READY_TO_PLAY, CVUString());
        // The platform reports the rate of the Play that becoming ready sent.
        if (initial == Player::PLAYBACK_PLAYING) observer->ObserveRate();
    }
    std::string State() const { return StateText(player.GetPlayerState()); }

    CVUTestFrameworkScope framework;
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    Events events;
    ScriptedObserver* observer;
    CVUAVPlayer player;
    SignalRecorder recorder;
    CVUAVPlayerPriv* priv;
};

TEST_F(AVPlayerRules, PlaysFormatsZeroAndThreeOnly)
{
    for (int format : {0, 1, 2, 3, 4})
    {
        EXPECT_EQ(format == 0 || format == 3, player.SupportsFormat(static_cast<Player::STREAMING_FORMAT>(format)))
            << format;
    }
}

TEST_F(AVPlayerRules, TimesReadAsWholeMillisecondsAndUnknownOnesAsZero)
{
    struct Row
    {
        double seconds;
        VU_UINT64 currentMs;
        VU_UINT64 durationMs;
    };
    const Row rows[] = {
        {NaN, 0, 0},  // no item
        {1.2345, 1234, 1234},
        {0.0, 0, 0},
        {-1.0, 0, 0},
        {std::numeric_limits<double>::infinity(), 0, 0},
        {-std::numeric_limits<double>::infinity(), 0, 0},
        // Single precision rounds the current time above 16,777,216 ms.
        {20000.001, 20000000, 20000001},
    };
    for (const Row& row : rows)
    {
        observer->itemCurrentTime = row.seconds;
        observer->itemDuration = row.seconds;
        EXPECT_EQ(row.currentMs, priv->GetCurrentTimeMs()) << row.seconds;
        EXPECT_EQ(row.durationMs, priv->GetDurationMs()) << row.seconds;
    }
}

TEST_F(AVPlayerRules, SeekWithoutALengthOrTimeScaleIsRefusedAndOnlyClearsCompletion)
{
    struct Row
    {
        bool player;
        double length;
        VU_INT32 timeScale;
        const char* line;
    };
    const Row rows[] = {
        {false, 2.0, 600, "Asset duration (0.000000) or time scale (0) are zero! Aborting seek!"},
        {true, 0.0, 600, "Asset duration (0.000000) or time scale (600) are zero! Aborting seek!"},
        {true, 2.5, 0, "Asset duration (2.500000) or time scale (0) are zero! Aborting seek!"},
    };
    for (const Row& row : rows)
    {
        Ready(Player::PLAYBACK_PLAYING);
        priv->OnPlaybackComplete();
        ASSERT_TRUE(priv->IsPlaybackComplete());
        observer->hasPlayer = row.player;
        observer->assetLength = row.length;
        observer->assetTimeScale = row.timeScale;
        Take();
        CVUTestLogCapture log;
        priv->Seek(1000);
        EXPECT_EQ(1, log.Count(row.line)) << row.line;
        EXPECT_TRUE(Take().empty());
        EXPECT_FALSE(priv->IsPlaybackComplete());
        observer->hasPlayer = true;
        player.Stop();
    }
}

TEST_F(AVPlayerRules, SeekTargetPassesThroughSinglePrecision)
{
    Ready(Player::PLAYBACK_PAUSED);
    observer->assetLength = 30000.0;
    observer->assetTimeScale = 1000000000;
    Take();
    priv->Seek(20000001);
    EXPECT_EQ(Events({"SeekToTime(20000.000000, 1000000000, 20000001)"}), Take());
    CVUTestLogCapture log;
    observer->itemCurrentTime = 20000.0;
    priv->OnSeekComplete(true, 20000001);
    priv->OnSeekComplete(false, 5);
    EXPECT_EQ(1, log.Count("Seek Complete with result: Success | Video time is 20000000, we requested 20000001"));
    EXPECT_EQ(1, log.Count("Seek Complete with result: Failure | Video time is 20000000, we requested 5"));
}

TEST_F(AVPlayerRules, LoadReadyAndPlayFollowThePlatformsReports)
{
    player.Init();
    Take();
    player.Prepare(CVUUrl(CVUString("file:///media/clip.mkv")), FORMAT_0, Player::PLAYBACK_PLAYING);
    EXPECT_EQ(Events({"StateChanged(PREPARING/PAUSED)", "Preparing", "LoadAsset(file:media/clip.mkv)"}), Take());
    priv->OnAssetLoaded(Observer::LOAD_LOADED, CVUString());
    EXPECT_EQ(Events({"SetItemFromAsset", "CreatePlayer", "ObserveItem", "ObservePlayer"}), Take());
    observer->itemDuration = 2.0;
    observer->ObserveStatus(Observer::ITEM_READY_TO_PLAY, CVUString());
    const Events ready = Take();
    ASSERT_GE(ready.size(), 3u);
    EXPECT_EQ("AttachOutput", ready[0]);
    EXPECT_NE(ready.end(), std::find(ready.begin(), ready.end(), "DurationChanged(2000)"));
    EXPECT_NE(ready.end(), std::find(ready.begin(), ready.end(), "Play"));
    EXPECT_EQ("READY/PAUSED", State());
    observer->ObserveRate();
    EXPECT_EQ("READY/PLAYING", State());

    // A failed load reports the platform's description.
    player.Stop();
    player.Prepare(CVUUrl(CVUString("file:///media/missing.mkv")), FORMAT_0, Player::PLAYBACK_PLAYING);
    Take();
    priv->OnAssetLoaded(Observer::LOAD_FAILED, CVUString("Resource not found."));
    const Events failed = Take();
    EXPECT_NE(failed.end(), std::find(failed.begin(), failed.end(), "ErrorOccurred(0, Resource not found.)"));
    EXPECT_EQ("UNLOADED/PAUSED", State());
}

TEST_F(AVPlayerRules, SecondPrepareReusesThePlayerAndMakesANewOutput)
{
    Ready(Player::PLAYBACK_PAUSED);
    player.Stop();
    EXPECT_FALSE(observer->hasOutput);
    Take();
    Ready(Player::PLAYBACK_PAUSED);
    const Events events2 = Take();
    EXPECT_EQ(events2.end(), std::find(events2.begin(), events2.end(), "CreatePlayer"));
    EXPECT_NE(events2.end(), std::find(events2.begin(), events2.end(), "ReplaceCurrentItem"));
    EXPECT_NE(events2.end(), std::find(events2.begin(), events2.end(), "AttachOutput"));
}

TEST_F(AVPlayerRules, StopRemovesObservationsPausesAndEmptiesThePlayer)
{
    Ready(Player::PLAYBACK_PLAYING);
    Take();
    player.Stop();
    const Events stopped = Take();
    const Events expected = {"UnobserveItem", "UnobservePlayer", "Pause", "RemoveCurrentItem", "ClearOutput"};
    ASSERT_GE(stopped.size(), expected.size());
    EXPECT_EQ(expected, Events(stopped.begin(), stopped.begin() + static_cast<long>(expected.size())));
    EXPECT_FALSE(priv->IsObserving());
}

TEST_F(AVPlayerRules, HandlersIgnoreEventsOutsideTheirStates)
{
    // Ready while unloaded, buffering while preparing.
    player.Init();
    priv->OnReadyToPlay();
    player.Prepare(CVUUrl(CVUString("file:///media/clip.mkv")), FORMAT_0, Player::PLAYBACK_PLAYING);
    Take();
    priv->OnBufferingStarted();
    priv->OnBufferingEnded();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ("PREPARING/PAUSED", State());

    // Ready while ready.
    priv->OnAssetLoaded(Observer::LOAD_LOADED, CVUString());
    observer->itemDuration = 2.0;
    observer->ObserveStatus(Observer::ITEM_READY_TO_PLAY, CVUString());
    Take();
    priv->OnReadyToPlay();
    EXPECT_TRUE(Take().empty());

    // Buffering after the end is ignored until the next seek.
    player.Play();
    observer->ObserveRate();
    Take();
    observer->itemCurrentTime = 2.0;
    priv->OnPlaybackComplete();
    // The platform, which takes no action at the end, is paused first.
    EXPECT_EQ(Events({"Pause", "StateChanged(READY/PAUSED)", "Paused", "CurrentTimeUpdated(2000)", "PlaybackComplete"}),
              Take());
    priv->OnPlaybackComplete();
    observer->rate = 0.0f;
    priv->OnRateChanged();
    EXPECT_TRUE(Take().empty());
    player.Play();
    priv->OnRateChanged();
    Take();
    priv->OnBufferingStarted();
    EXPECT_TRUE(Take().empty());
    observer->hasPlayer = true;
    observer->assetLength = 2.0;
    observer->assetTimeScale = 1000000000;
    priv->Seek(0);
    Take();
    priv->OnBufferingStarted();
    EXPECT_EQ(Events({"StateChanged(READY/BUFFERING)", "BufferingStarted"}), Take());
    priv->OnBufferingEnded();
    EXPECT_EQ(Events({"BufferingEnded", "StateChanged(READY/PLAYING)", "Playing"}), Take());
}

TEST_F(AVPlayerRules, AddingObserversTwiceRegistersThemOnce)
{
    Ready(Player::PLAYBACK_PLAYING);
    priv->AddObservers();
    priv->AddObservers();
    Take();
    CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge()->BackgroundEntered();
    EXPECT_EQ(1, std::count(events.begin(), events.end(), "Pause"));
    priv->RemoveObservers();
    Take();
    CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge()->ForegroundEntered();
    CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge()->BackgroundEntered();
    EXPECT_TRUE(Take().empty());
}

TEST_F(AVPlayerRules, ObserverForwardsOnlyUnderItsConditions)
{
    player.Init();
    // No player yet: item and player observations are dropped.
    observer->ObserveStatus(Observer::ITEM_READY_TO_PLAY, CVUString());
    observer->ObserveStatus(Observer::ITEM_FAILED, CVUString("broken"));
    observer->ObservePresentationSize(640.0, 480.0);
    EXPECT_EQ(glm::ivec2(0, 0), player.GetSurface()->GetSize());
    EXPECT_TRUE(Take().empty());

    Ready(Player::PLAYBACK_PLAYING);
    EXPECT_EQ("READY/PLAYING", State());
    observer->ObservePresentationSize(1279.9, 719.6);
    EXPECT_EQ(glm::ivec2(1279, 719), player.GetSurface()->GetSize());
    Take();
    // False buffer values and an unknown status forward nothing.
    observer->ObservePlaybackBufferEmpty(false);
    observer->ObservePlaybackLikelyToKeepUp(false);
    observer->ObserveStatus(Observer::ITEM_UNKNOWN, CVUString());
    EXPECT_TRUE(Take().empty());
    // The end is forwarded whatever the player.
    observer->hasPlayer = false;
    observer->itemCurrentTime = 2.0;
    observer->PlayerItemDidReachEnd();
    EXPECT_EQ(Events({"Pause", "StateChanged(READY/PAUSED)", "Paused", "CurrentTimeUpdated(2000)", "PlaybackComplete"}),
              Take());
}

TEST_F(AVPlayerRules, LifecyclePausesOrChangesTheInitialState)
{
    player.Init();
    player.Prepare(CVUUrl(CVUString("file:///media/clip.mkv")), FORMAT_0, Player::PLAYBACK_PLAYING);
    priv->OnAssetLoaded(Observer::LOAD_LOADED, CVUString());
    CVUAppLifeCycleBridge* bridge = CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge();
    bridge->BackgroundEntered();
    observer->itemDuration = 2.0;
    observer->ObserveStatus(Observer::ITEM_READY_TO_PLAY, CVUString());
    EXPECT_EQ("READY/PAUSED", State());
    bridge->ForegroundEntered();
    EXPECT_EQ(Player::PLAYBACK_PLAYING, player.GetRequestedInitialPlaybackState());
    player.Play();
    priv->OnRateChanged();
    EXPECT_EQ("READY/PLAYING", State());
    bridge->BackgroundEntered();
    observer->itemCurrentTime = 1.0;
    priv->OnRateChanged();
    EXPECT_EQ("READY/PAUSED", State());
}

TEST_F(AVPlayerRules, UnsupportedSchemesAreRefusedBeforeAnythingIsLoaded)
{
    player.Init();
    for (const char* url : {"v4l2:///dev/video0", "fd://0", "udp://127.0.0.1:5000", "rtsp://host/stream", "appsrc://"})
    {
        Take();
        player.Prepare(CVUUrl(CVUString(url)), FORMAT_0, Player::PLAYBACK_PLAYING);
        const Events refused = Take();
        EXPECT_NE(refused.end(), std::find(refused.begin(), refused.end(), "ErrorOccurred(0, Unsupported URL scheme)"))
            << url;
        for (const std::string& event : refused)
        {
            EXPECT_EQ(std::string::npos, event.find("LoadAsset")) << url;
        }
        EXPECT_EQ("UNLOADED/PAUSED", State()) << url;
    }
    for (const char* url : {"file:///a.mkv", "http://example.com/a.mp4", "HTTPS://example.com/a.mp4"})
    {
        EXPECT_TRUE(CVUAVPlayerPriv::IsSchemeAllowed(CVUUrl(CVUString(url)))) << url;
    }
    EXPECT_EQ(std::string("https://example.com/a.mp4"),
              CVUAVPlayerPriv::RedactedUrl(CVUUrl(CVUString("https://joe:secret@example.com/a.mp4"))).GetData());
}

TEST(AVPlayerRegistration, BackEndIsRegisteredUnderThePlayerButNotInstantiable)
{
    const CVURuntimeTypeInfo& info = CVUAVPlayer::GetClassTypeInfo();
    EXPECT_STREQ("CVUAVPlayer", info.GetName().GetData());
    EXPECT_FALSE(info.IsInstantiable());
    ASSERT_EQ(1u, info.GetBasesTypeInfos().size());
    EXPECT_EQ(&CVUAbstractVideoPlayer::GetClassTypeInfo(), info.GetBasesTypeInfos()[0]);
    EXPECT_EQ(nullptr, VuRTTINew<CVUAbstractVideoPlayer>(CVUString("CVUAVPlayer")));
}

// ---- Media selection -----------------------------------------------------------------

typedef Player::AudioTrackInfo Info;

TEST_F(AVPlayerRules, NamedOptionsListAndSelectByPosition)
{
    Ready(Player::PLAYBACK_PAUSED);
    observer->options = {CVUString("A"), CVUString("B"), CVUString("C")};
    observer->selectedOption = 0;
    EXPECT_EQ(std::vector<Info>({Info(0, "A"), Info(1, "B"), Info(2, "C")}), priv->GetAudioTracks());
    EXPECT_TRUE(priv->SelectAudioTrack(2));
    EXPECT_EQ(Info(2, "C"), priv->GetActiveAudioTrack());
    EXPECT_TRUE(priv->GetActiveAudioTrack().valid);

    CVUTestLogCapture log;
    EXPECT_FALSE(priv->SelectAudioTrack(5));
    EXPECT_EQ(1, log.Count("SelectAudioTrack: Audio Track Not Found: Track ID is 5"));
    EXPECT_EQ(2, observer->selectedOption);

    // Options with none selected: the enabled audio track answers.
    observer->selectedOption = -1;
    observer->tracks = {{false, true}, {true, false}, {true, true}};
    EXPECT_EQ(Info(1, ""), priv->GetActiveAudioTrack());
}

TEST_F(AVPlayerRules, UnnamedTracksAreEnabledOneByOne)
{
    Ready(Player::PLAYBACK_PAUSED);
    observer->tracks = {{false, true}, {true, true}, {true, false}};
    EXPECT_EQ(std::vector<Info>({Info(0, ""), Info(1, "")}), priv->GetAudioTracks());
    EXPECT_TRUE(priv->SelectAudioTrack(1));
    EXPECT_FALSE(observer->tracks[1].enabled);
    EXPECT_TRUE(observer->tracks[2].enabled);
    EXPECT_TRUE(observer->tracks[0].enabled);  // the video track is left alone
    EXPECT_EQ(Info(1, ""), priv->GetActiveAudioTrack());

    CVUTestLogCapture log;
    EXPECT_FALSE(priv->SelectAudioTrack(2));
    EXPECT_EQ(1, log.Count("SelectAudioTrack: Audio Track Not Found: Track ID is 2"));
    EXPECT_FALSE(observer->tracks[1].enabled);
    EXPECT_FALSE(observer->tracks[2].enabled);
    const Info active = priv->GetActiveAudioTrack();
    EXPECT_EQ(Info::DEFAULT_TRACK_ID, active.id);
    EXPECT_TRUE(active.name.IsEmpty());
    EXPECT_FALSE(active.valid);
}

TEST_F(AVPlayerRules, CaptionsSwitchTheDisplayAndTheDefaultLegibleOption)
{
    Ready(Player::PLAYBACK_PAUSED);
    priv->SetClosedCaptionsEnabled(true);
    EXPECT_TRUE(observer->captionDisplay);
    EXPECT_TRUE(observer->legibleSelected);
    priv->SetClosedCaptionsEnabled(false);
    EXPECT_FALSE(observer->captionDisplay);
    EXPECT_FALSE(observer->legibleSelected);
}

}  // namespace
