// Calls that an application makes from inside the player's own slots, against
// the media back end on a scripted platform: each call takes effect, whatever
// the interrupted call or emission still had to do for the state it began in
// is dropped, and the signals that follow agree with the player's state.

#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AVPlayerTestSupport.h"
#include "PlayerTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "player/VuAVPlayer.h"
#include "support/VuTestFrameworkScope.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"

using namespace playertest;

namespace
{
typedef std::vector<std::string> SlotEvents;
const Player::STREAMING_FORMAT SLOT_FORMAT = static_cast<Player::STREAMING_FORMAT>(0);

// A platform that loads what it is asked to when the test lets it, and has
// audio tracks only while it holds an item.
class LoadingObserver : public ScriptedObserver
{
public:
    explicit LoadingObserver(SlotEvents* events) : ScriptedObserver(events), m_pLog(events) {}
    void LoadAsset(const CVUUrl& url) override
    {
        pending = url.ToString().GetData();
        ScriptedObserver::LoadAsset(url);
    }
    void RemoveCurrentItem() override
    {
        pending.clear();
        // No item, no times.
        itemDuration = std::numeric_limits<double>::quiet_NaN();
        itemCurrentTime = std::numeric_limits<double>::quiet_NaN();
        ScriptedObserver::RemoveCurrentItem();
    }
    std::vector<CVUString> GetAudibleOptions() const override
    {
        return hasItem ? options : std::vector<CVUString>();
    }
    void SeekToTime(double seconds, VU_INT32 timeScale, VU_UINT64 requestedMs) override
    {
        ScriptedObserver::SeekToTime(seconds, timeScale, requestedMs);
        itemCurrentTime = seconds;
    }
    // Each change of the rate is reported at the next pass, with the rate
    // then, even when a later change has brought it back.
    void Play() override
    {
        rateMoved = rateMoved || rate == 0.0f;
        ScriptedObserver::Play();
    }
    void Pause() override
    {
        rateMoved = rateMoved || rate != 0.0f;
        ScriptedObserver::Pause();
    }
    void SelectAudibleOption(int index) override
    {
        ScriptedObserver::SelectAudibleOption(index);
        if (recordSelections) m_pLog->push_back("SelectAudibleOption(" + std::to_string(index) + ")");
    }

    std::string pending;
    float reportedRate = 0.0f;
    bool rateMoved = false;
    bool recordSelections = false;

private:
    SlotEvents* m_pLog;
};

// A call made once from the first emission of one signal (for StateChanged,
// of one state).
struct SlotRow
{
    const char* scenario;
    const char* signal;
    const char* call;
    // The events from the call on: the player's signals and the platform's
    // loads, plays, pauses and seeks.
    SlotEvents after;
    // "deleted" when the call deletes the player.
    const char* state;
};

std::ostream& operator<<(std::ostream& out, const SlotRow& row)
{
    return VuPrintSlotRow(out, {row.scenario}, row.call, row.signal);
}

class AVPlayerSlotCalls : public testing::TestWithParam<SlotRow>
{
protected:
    class Hook : public CVUSignalHandler
    {
    public:
        Hook(AVPlayerSlotCalls* test, Player& player) : m_pTest(test)
        {
            player.GetSurface()->SizeChanged.Connect(*this, &Hook::OnSize);
            player.BufferingEnded.Connect(*this, &Hook::OnBufferingEnded);
            player.ErrorOccurred.Connect(*this, &Hook::OnError);
            player.Preparing.Connect(*this, &Hook::OnPreparing);
            player.Ready.Connect(*this, &Hook::OnReady);
            player.Playing.Connect(*this, &Hook::OnPlaying);
            player.Paused.Connect(*this, &Hook::OnPaused);
            player.PlaybackComplete.Connect(*this, &Hook::OnPlaybackComplete);
            player.CurrentTimeUpdated.Connect(*this, &Hook::OnTime);
            player.DurationChanged.Connect(*this, &Hook::OnDuration);
            player.StateChanged.Connect(*this, &Hook::OnState);
            player.AvailableAudioTracksChanged.Connect(*this, &Hook::OnTracks);
        }
        void OnSize(const glm::ivec2&) { m_pTest->Reached("SizeChanged"); }
        void OnBufferingEnded() { m_pTest->Reached("BufferingEnded"); }
        void OnError(Player::Error) { m_pTest->Reached("ErrorOccurred"); }
        void OnPreparing() { m_pTest->Reached("Preparing"); }
        void OnReady() { m_pTest->Reached("Ready"); }
        void OnPlaying() { m_pTest->Reached("Playing"); }
        void OnPaused() { m_pTest->Reached("Paused"); }
        void OnPlaybackComplete() { m_pTest->Reached("PlaybackComplete"); }
        void OnTime(VU_UINT64) { m_pTest->Reached("CurrentTimeUpdated"); }
        void OnDuration(VU_UINT64) { m_pTest->Reached("DurationChanged"); }
        void OnState(const Player::PlayerState& state) { m_pTest->Reached("StateChanged(" + StateText(state) + ")"); }
        void OnTracks(std::vector<Player::AudioTrackInfo>) { m_pTest->Reached("AvailableAudioTracksChanged"); }

    private:
        AVPlayerSlotCalls* m_pTest;
    };

    AVPlayerSlotCalls() : dispatcher(new CVUEventDispatcher())
    {
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
        observer = new LoadingObserver(&events);
        observer->options = {CVUString("en"), CVUString("fr")};
        player = new CVUAVPlayer(observer);
        recorder = new SignalRecorder(*player, &events);
        player->Init();
        hook = new Hook(this, *player);
    }
    ~AVPlayerSlotCalls() override
    {
        delete hook;
        delete recorder;
        delete player;
        CVUEventDispatcher::RemoveDefaultDispatcher();
    }

    void Reached(const std::string& signal)
    {
        if (!armed || fired || signal != GetParam().signal) return;
        fired = true;
        const std::string call = GetParam().call;
        events.push_back("=> " + call);
        if (call == "delete")
        {
            delete player;
            player = nullptr;
            observer = nullptr;
        }
        else if (call == "Stop")
            player->Stop();
        else if (call == "Stop, Prepare(b, PLAYING)")
        {
            player->Stop();
            player->Prepare(CVUUrl(CVUString("file:///media/b.mkv")), SLOT_FORMAT, Player::PLAYBACK_PLAYING);
        }
        else if (call == "Prepare(b, PLAYING)")
            player->Prepare(CVUUrl(CVUString("file:///media/b.mkv")), SLOT_FORMAT, Player::PLAYBACK_PLAYING);
        else if (call == "Prepare(b, PAUSED)")
            player->Prepare(CVUUrl(CVUString("file:///media/b.mkv")), SLOT_FORMAT, Player::PLAYBACK_PAUSED);
        else if (call == "Play")
            player->Play();
        else if (call == "SelectAudioTrack(1)")
            player->SelectAudioTrack(1);
        else if (call == "Seek(0), Play")
        {
            player->Seek(0);
            player->Play();
        }
        else
            ADD_FAILURE() << "unknown call " << call;
    }

    // The platform finishes what it was asked for: a load (which fails for
    // a URL with "missing" in it) and the report of a rate change.
    void Settle()
    {
        for (int step = 0; step < 16 && player != nullptr; ++step)
        {
            if (!observer->pending.empty())
            {
                const std::string url = observer->pending;
                observer->pending.clear();
                if (url.find("missing") != std::string::npos)
                {
                    player->GetPriv()->OnAssetLoaded(CVUAVPlayerViewController::LOAD_FAILED, CVUString("gone"));
                    continue;
                }
                player->GetPriv()->OnAssetLoaded(CVUAVPlayerViewController::LOAD_LOADED, CVUString());
                if (player == nullptr || !observer->pending.empty()) continue;
                observer->itemDuration = 2.0;
                observer->itemCurrentTime = 0.0;
                observer->assetLength = 2.0;
                observer->assetTimeScale = 600;
                // The picture's size is known first, then the item is ready,
                // in one pass of the platform.
                observer->ObservePresentationSize(320.0, 240.0);
                if (player == nullptr) continue;
                observer->ObserveStatus(CVUAVPlayerViewController::ITEM_READY_TO_PLAY, CVUString());
                continue;
            }
            if (observer->rate != observer->reportedRate || observer->rateMoved)
            {
                observer->reportedRate = observer->rate;
                observer->rateMoved = false;
                observer->ObserveRate();
                continue;
            }
            return;
        }
    }
    void Prepare(const char* url, Player::PLAYBACK_STATE initial)
    {
        player->Prepare(CVUUrl(CVUString(url)), SLOT_FORMAT, initial);
        Settle();
    }
    // The call is made from the scenario's last step: a load from its start,
    // otherwise once the clip is ready.
    void Run(const std::string& scenario)
    {
        armed = scenario != "stop" && scenario != "stop after poll" && scenario != "prepare again" &&
                scenario != "poll" && scenario != "end";
        if (scenario == "stop unloaded")
            player->Stop();
        else if (scenario == "load")
            Prepare("file:///media/a.mkv", Player::PLAYBACK_PAUSED);
        else if (scenario == "load playing")
            Prepare("file:///media/a.mkv", Player::PLAYBACK_PLAYING);
        else if (scenario == "load missing")
            Prepare("file:///media/missing.mkv", Player::PLAYBACK_PAUSED);
        else if (scenario == "slow load")
        {
            // The track list is published while the clip is still preparing.
            observer->recordSelections = true;
            player->Prepare(CVUUrl(CVUString("file:///media/a.mkv")), SLOT_FORMAT, Player::PLAYBACK_PAUSED);
            observer->pending.clear();
            player->GetPriv()->OnAssetLoaded(CVUAVPlayerViewController::LOAD_LOADED, CVUString());
            framework->GetTime()->UpdateTime(1000);
            observer->itemDuration = 2.0;
            observer->itemCurrentTime = 0.0;
            observer->ObserveStatus(CVUAVPlayerViewController::ITEM_READY_TO_PLAY, CVUString());
        }
        else
        {
            Prepare("file:///media/a.mkv",
                    scenario == "end" ? Player::PLAYBACK_PLAYING : Player::PLAYBACK_PAUSED);
            if (player == nullptr) return;
            // The poll publishes the clip's tracks: the stop then empties the list.
            if (scenario == "stop after poll") framework->GetTime()->UpdateTime(1000);
            armed = true;
            if (scenario == "stop" || scenario == "stop after poll")
                player->Stop();
            else if (scenario == "prepare again")
                player->Prepare(CVUUrl(CVUString("file:///media/c.mkv")), SLOT_FORMAT, Player::PLAYBACK_PAUSED);
            else if (scenario == "poll")
                framework->GetTime()->UpdateTime(1000);
            else if (scenario == "end")
            {
                // The platform's player takes no action at the end: it keeps
                // its rate and reports only the end.
                observer->itemCurrentTime = 2.0;
                observer->PlayerItemDidReachEnd();
            }
            else
                ADD_FAILURE() << "unknown scenario " << scenario;
        }
        Settle();
        // Whatever was left running for the old media shows now: the track
        // poll and anything queued.
        for (int i = 0; i < 2 && player != nullptr; ++i)
        {
            framework->GetTime()->UpdateTime(1000);
            dispatcher->ProcessAllEvents();
            Settle();
        }
    }
    // The events from the call on, without the platform's bookkeeping.
    SlotEvents After() const
    {
        static const std::set<std::string> bookkeeping = {
            "SetItemFromAsset", "CreatePlayer", "ReplaceCurrentItem", "RemoveCurrentItem", "ObserveItem",
            "UnobserveItem",    "ObservePlayer", "UnobservePlayer",   "AttachOutput",      "ClearOutput",
            "ShowNewestFrame",  "Shutdown"};
        return VuEventsAfterCall(events, [](const std::string& event) { return bookkeeping.count(event) == 0; });
    }

    CVUTestFrameworkScope framework;
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    SlotEvents events;
    LoadingObserver* observer;
    CVUAVPlayer* player;
    SignalRecorder* recorder;
    Hook* hook;
    bool armed = false;
    bool fired = false;
};

TEST_P(AVPlayerSlotCalls, TakeEffectAndDropWhatWasLeftForTheOldState)
{
    VuRunInOwnProcess([this] {
        Run(GetParam().scenario);
        const std::string state = player != nullptr ? StateText(player->GetPlayerState()) : "deleted";
        EXPECT_TRUE(fired);
        EXPECT_EQ(GetParam().after, After());
        EXPECT_EQ(std::string(GetParam().state), state);
        if (testing::Test::HasFailure())
        {
            // The child's own report of the expectations does not reach the
            // parent: what the row got goes with its exit.
            std::string got;
            for (const std::string& event : After()) got += "\"" + event + "\", ";
            std::fprintf(stderr, "fired %d, events {%s}, state %s\n", fired ? 1 : 0, got.c_str(), state.c_str());
        }
    });
}

// Each of these went wrong before: a crash, an abort, signals of stopped or
// replaced media, or a state that its signals contradicted.
const SlotRow kInterrupting[] = {
    // Deleted during a stop's state changes (Stop, on an unloaded player,
    // and a Prepare that stops the old clip).
    {"stop", "StateChanged(READY/PAUSED)", "delete", {"=> delete"}, "deleted"},
    {"stop unloaded", "StateChanged(UNLOADED/PAUSED)", "delete", {"=> delete"}, "deleted"},
    {"prepare again", "StateChanged(READY/PAUSED)", "delete", {"=> delete"}, "deleted"},
    // Prepare from the unloaded state of another Prepare's stop.
    {"prepare again",
     "StateChanged(UNLOADED/PAUSED)",
     "Prepare(b, PLAYING)",
     {"=> Prepare(b, PLAYING)", "StateChanged(PREPARING/PAUSED)", "Preparing", "LoadAsset(file:media/b.mkv)",
      "StateChanged(READY/PAUSED)", "Ready", "Play", "DurationChanged(2000)", "StateChanged(READY/PLAYING)", "Playing",
      "AvailableAudioTracksChanged(0,1)"},
     "READY/PLAYING"},
    // Deleted by the once-a-second poll's track list.
    {"poll", "AvailableAudioTracksChanged", "delete", {"=> delete"}, "deleted"},
    // Stop while preparing: the load is not started, no track list follows.
    {"load",
     "Preparing",
     "Stop",
     {"=> Stop", "Pause", "StateChanged(PREPARING/PAUSED)", "StateChanged(UNLOADED/PAUSED)"},
     "UNLOADED/PAUSED"},
    // Stop when ready: neither Ready nor the duration of the stopped media.
    {"load",
     "StateChanged(READY/PAUSED)",
     "Stop",
     {"=> Stop", "Pause", "StateChanged(READY/PAUSED)", "StateChanged(UNLOADED/PAUSED)"},
     "UNLOADED/PAUSED"},
    {"load",
     "Ready",
     "Stop",
     {"=> Stop", "Pause", "StateChanged(READY/PAUSED)", "StateChanged(UNLOADED/PAUSED)"},
     "UNLOADED/PAUSED"},
    {"load playing",
     "Ready",
     "Stop",
     {"=> Stop", "Pause", "StateChanged(READY/PAUSED)", "StateChanged(UNLOADED/PAUSED)"},
     "UNLOADED/PAUSED"},
    // Stop or Prepare at the end's pause: no PlaybackComplete of the old media.
    {"end",
     "Paused",
     "Stop",
     {"=> Stop", "Pause", "StateChanged(READY/PAUSED)", "StateChanged(UNLOADED/PAUSED)"},
     "UNLOADED/PAUSED"},
    {"end",
     "Paused",
     "Prepare(b, PAUSED)",
     {"=> Prepare(b, PAUSED)", "Pause", "StateChanged(READY/PAUSED)", "StateChanged(UNLOADED/PAUSED)",
      "StateChanged(PREPARING/PAUSED)", "Preparing",
      "LoadAsset(file:media/b.mkv)", "StateChanged(READY/PAUSED)", "Ready", "DurationChanged(2000)",
      "AvailableAudioTracksChanged(0,1)"},
     "READY/PAUSED"},
    // Play at the end's pause: the end is not reported after it, and the
    // platform, paused at the end, plays again (so does a loop from there).
    {"end",
     "Paused",
     "Play",
     {"=> Play", "Play", "StateChanged(READY/PLAYING)", "Playing", "AvailableAudioTracksChanged(0,1)",
      "CurrentTimeUpdated(2000)"},
     "READY/PLAYING"},
    {"end",
     "Paused",
     "Seek(0), Play",
     {"=> Seek(0), Play", "SeekToTime(0.000000, 600, 0)", "Play", "StateChanged(READY/PLAYING)", "Playing",
      "AvailableAudioTracksChanged(0,1)"},
     "READY/PLAYING"},
    // Prepare to play from Ready: the new media plays.
    {"load",
     "Ready",
     "Prepare(b, PLAYING)",
     {"=> Prepare(b, PLAYING)", "Pause", "StateChanged(READY/PAUSED)", "StateChanged(UNLOADED/PAUSED)",
      "StateChanged(PREPARING/PAUSED)", "Preparing", "LoadAsset(file:media/b.mkv)", "StateChanged(READY/PAUSED)",
      "Ready", "Play", "DurationChanged(2000)", "StateChanged(READY/PLAYING)", "Playing",
      "AvailableAudioTracksChanged(0,1)"},
     "READY/PLAYING"},
    // Prepare inside another Prepare's Preparing: only the new URL loads,
    // with the new call's start state.
    {"load",
     "Preparing",
     "Prepare(b, PLAYING)",
     {"=> Prepare(b, PLAYING)", "Pause", "StateChanged(PREPARING/PAUSED)", "StateChanged(UNLOADED/PAUSED)",
      "StateChanged(PREPARING/PAUSED)", "Preparing", "LoadAsset(file:media/b.mkv)", "StateChanged(READY/PAUSED)",
      "Ready", "Play", "DurationChanged(2000)", "StateChanged(READY/PLAYING)", "Playing",
      "AvailableAudioTracksChanged(0,1)"},
     "READY/PLAYING"},
    // A track chosen from Ready is kept: the default one is not selected over it.
    {"slow load",
     "Ready",
     "SelectAudioTrack(1)",
     {"=> SelectAudioTrack(1)", "SelectAudibleOption(1)", "DurationChanged(2000)"},
     "READY/PAUSED"},
    // So is one chosen while the clip is still preparing.
    {"slow load",
     "AvailableAudioTracksChanged",
     "SelectAudioTrack(1)",
     {"=> SelectAudioTrack(1)", "SelectAudibleOption(1)", "StateChanged(READY/PAUSED)", "Ready",
      "DurationChanged(2000)"},
     "READY/PAUSED"},
    // A reload from the first picture's size: the readiness of the stopped
    // load is not taken for the new one, which plays once it has loaded.
    {"load",
     "SizeChanged",
     "Stop, Prepare(b, PLAYING)",
     {"=> Stop, Prepare(b, PLAYING)", "Pause", "StateChanged(PREPARING/PAUSED)", "StateChanged(UNLOADED/PAUSED)",
      "StateChanged(PREPARING/PAUSED)", "Preparing", "LoadAsset(file:media/b.mkv)", "StateChanged(READY/PAUSED)",
      "Ready", "Play", "DurationChanged(2000)", "StateChanged(READY/PLAYING)", "Playing",
      "AvailableAudioTracksChanged(0,1)"},
     "READY/PLAYING"},
};
INSTANTIATE_TEST_SUITE_P(Interrupting, AVPlayerSlotCalls, testing::ValuesIn(kInterrupting));

// These held before and keep holding: deletion while playing, a playlist's
// next clip at the end, a retry after an error.
const SlotRow kHolding[] = {
    {"load playing", "StateChanged(READY/PLAYING)", "delete", {"=> delete"}, "deleted"},
    {"end",
     "PlaybackComplete",
     "Prepare(b, PLAYING)",
     {"=> Prepare(b, PLAYING)", "Pause", "StateChanged(READY/PAUSED)", "StateChanged(UNLOADED/PAUSED)",
      "StateChanged(PREPARING/PAUSED)", "Preparing",
      "LoadAsset(file:media/b.mkv)", "StateChanged(READY/PAUSED)", "Ready", "Play", "DurationChanged(2000)",
      "StateChanged(READY/PLAYING)", "Playing", "AvailableAudioTracksChanged(0,1)", "CurrentTimeUpdated(0)"},
     "READY/PLAYING"},
    {"load missing",
     "ErrorOccurred",
     "Prepare(b, PAUSED)",
     {"=> Prepare(b, PAUSED)", "StateChanged(PREPARING/PAUSED)", "Preparing", "LoadAsset(file:media/b.mkv)",
      "StateChanged(READY/PAUSED)", "Ready", "DurationChanged(2000)", "AvailableAudioTracksChanged(0,1)"},
     "READY/PAUSED"},
};
INSTANTIATE_TEST_SUITE_P(Holding, AVPlayerSlotCalls, testing::ValuesIn(kHolding));

// Each of these holds through one check after an emission: without it, the
// old media's signals follow, or its stop undoes the call.
const SlotRow kChecked[] = {
    // An error's stop: the error of the old media does not follow.
    {"load missing",
     "StateChanged(UNLOADED/PAUSED)",
     "Prepare(b, PAUSED)",
     {"=> Prepare(b, PAUSED)", "StateChanged(PREPARING/PAUSED)", "Preparing", "LoadAsset(file:media/b.mkv)",
      "StateChanged(READY/PAUSED)", "Ready", "DurationChanged(2000)", "AvailableAudioTracksChanged(0,1)"},
     "READY/PAUSED"},
    // The end's time: no PlaybackComplete follows.
    {"end",
     "CurrentTimeUpdated",
     "Play",
     {"=> Play", "Play", "StateChanged(READY/PLAYING)", "Playing", "AvailableAudioTracksChanged(0,1)"},
     "READY/PLAYING"},
    // The stop's emptied track list: the stop does not unload the new media.
    {"stop after poll",
     "AvailableAudioTracksChanged",
     "Prepare(b, PAUSED)",
     {"=> Prepare(b, PAUSED)", "Pause", "StateChanged(READY/PAUSED)", "StateChanged(UNLOADED/PAUSED)",
      "StateChanged(PREPARING/PAUSED)", "Preparing", "LoadAsset(file:media/b.mkv)", "StateChanged(READY/PAUSED)",
      "Ready", "DurationChanged(2000)", "AvailableAudioTracksChanged(0,1)"},
     "READY/PAUSED"},
    // A state change's own signal: no Preparing or Playing of stopped media.
    {"load",
     "StateChanged(PREPARING/PAUSED)",
     "Stop",
     {"=> Stop", "Pause", "StateChanged(PREPARING/PAUSED)", "StateChanged(UNLOADED/PAUSED)"},
     "UNLOADED/PAUSED"},
    {"load playing",
     "StateChanged(READY/PLAYING)",
     "Stop",
     {"=> Stop", "Pause", "StateChanged(READY/PAUSED)", "StateChanged(UNLOADED/PAUSED)"},
     "UNLOADED/PAUSED"},
    // A stop's first state change: the stop does not unload the new media.
    {"stop",
     "StateChanged(READY/PAUSED)",
     "Prepare(b, PAUSED)",
     {"=> Prepare(b, PAUSED)", "Pause", "StateChanged(READY/PAUSED)", "StateChanged(UNLOADED/PAUSED)",
      "StateChanged(PREPARING/PAUSED)", "Preparing", "LoadAsset(file:media/b.mkv)", "StateChanged(READY/PAUSED)",
      "Ready", "DurationChanged(2000)", "AvailableAudioTracksChanged(0,1)"},
     "READY/PAUSED"},
    // Deleted by its surface's size: nothing of it is touched afterwards.
    {"load", "SizeChanged", "delete", {"=> delete"}, "deleted"},
};
INSTANTIATE_TEST_SUITE_P(Checked, AVPlayerSlotCalls, testing::ValuesIn(kChecked));

}  // namespace
