/*
 * Drives a scripted player through its state requests and compares the signals and back-end calls,
 * in order, with the expected text. The fixture's player and recorder write to one event list,
 * which a test empties with Take before the step it examines. Frames are stepped by hand, so the
 * number of position reads in a frame tells whether the time updater is registered. The remaining
 * tests cover the text of a state, its comparison operators, and requests that end the process
 * when made in the wrong state.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "framework/VuFramework.h"
#include "support/VuTestFrameworkScope.h"
#include "thread/VuTime.h"

using namespace playertest;

namespace
{
typedef std::vector<std::string> Events;
typedef CVUAbstractVideoPlayer::PlayerState State;

// Member order matters: the player and recorder hold the address of the event list, so it is
// declared before them and destroyed after them, and the framework scope encloses all three.
class StateManager : public testing::Test
{
protected:
    StateManager() : player(&events), recorder(player, &events) {}

    Events Take()
    {
        // Swapping leaves the shared list empty, so the next call returns only what was recorded
        // in between.
        Events taken;
        taken.swap(events);
        return taken;
    }
    // The back end's per-frame position reads during one frame.
    int TimeReadsInOneFrame()
    {
        // Cleared first, so that reads made by earlier requests are not counted.
        player.currentTimeCalls = 0;
        framework->GetTime()->UpdateTime(16);
        return player.currentTimeCalls;
    }

    CVUTestFrameworkScope framework;
    Events events;
    ScriptedVideoPlayer player;
    SignalRecorder recorder;
};

// Unloading sets playback to paused and then media to unloaded, with a signal for each step. From
// READY/BUFFERING that gives READY/PAUSED, then UNLOADED/PAUSED; here neither step changes
// anything and both still emit.
TEST_F(StateManager, UnloadedRequestInUnloadedStateEmitsTwice)
{
    player.RequestUnloaded();
    EXPECT_EQ(Events({"StateChanged(UNLOADED/PAUSED)", "StateChanged(UNLOADED/PAUSED)"}), Take());
}

TEST_F(StateManager, RepeatedAndBufferingRequests)
{
    // The first request only brings the player into the starting state and its signals are
    // dropped; the signals listed are those of the second.
    struct Row
    {
        const char* name;
        void (ScriptedVideoPlayer::*first)();
        void (ScriptedVideoPlayer::*second)();
        Events signals;
    };
    // A repeated request is not swallowed: it emits again. Leaving the buffering state reports
    // BufferingEnded before the new state, even when the new state is buffering once more.
    const Row rows[] = {
        {"playing twice", &ScriptedVideoPlayer::RequestPlaying, &ScriptedVideoPlayer::RequestPlaying,
         {"StateChanged(READY/PLAYING)", "Playing"}},
        {"buffering twice", &ScriptedVideoPlayer::RequestBuffering, &ScriptedVideoPlayer::RequestBuffering,
         {"BufferingEnded", "StateChanged(READY/BUFFERING)", "BufferingStarted"}},
        {"paused while buffering", &ScriptedVideoPlayer::RequestBuffering, &ScriptedVideoPlayer::RequestPaused,
         {"BufferingEnded", "StateChanged(READY/PAUSED)", "Paused"}},
        {"playing while buffering", &ScriptedVideoPlayer::RequestBuffering, &ScriptedVideoPlayer::RequestPlaying,
         {"BufferingEnded", "StateChanged(READY/PLAYING)", "Playing"}},
        {"unloaded while buffering", &ScriptedVideoPlayer::RequestBuffering, &ScriptedVideoPlayer::RequestUnloaded,
         {"BufferingEnded", "StateChanged(READY/PAUSED)", "StateChanged(UNLOADED/PAUSED)"}},
    };
    for (const Row& row : rows)
    {
        // Unloading before each load keeps the state left by one row out of the next.
        player.RequestUnloaded();
        player.Load();
        (player.*row.first)();
        Take();
        (player.*row.second)();
        EXPECT_EQ(row.signals, Take()) << row.name;
    }
    // Playing twice keeps the time updater registered once.
    player.Load();
    player.RequestPlaying();
    player.RequestPlaying();
    // A second registration would read the position twice in this frame and give 2.
    EXPECT_EQ(1, TimeReadsInOneFrame());
}

// Captions and the initial playback state are set before the media is ready, so they are held
// back: Play_ and SetClosedCaptionsEnabled_(true) reach the back end only after Ready is emitted.
TEST_F(StateManager, SignalOrderOfALifetime)
{
    player.Init();
    player.SetClosedCaptionsEnabled(true);
    player.Prepare(CVUUrl(), static_cast<CVUAbstractVideoPlayer::STREAMING_FORMAT>(3),
                   CVUAbstractVideoPlayer::PLAYBACK_PLAYING);
    Take();
    player.RequestPreparing();
    player.RequestReady();
    EXPECT_EQ(Events({"StateChanged(PREPARING/PAUSED)", "Preparing", "StateChanged(READY/PAUSED)", "Ready", "Play_",
                      "SetClosedCaptionsEnabled_(true)"}),
              Take());
    // Pending state consumed; ready and paused until the back end reports playing.
    EXPECT_EQ(State(CVUAbstractVideoPlayer::MEDIA_READY, CVUAbstractVideoPlayer::PLAYBACK_PAUSED),
              player.GetPlayerState());
    // Play_ has already been called, yet no position is read: the updater starts with the back
    // end's RequestPlaying, not with the call to play.
    EXPECT_EQ(0, TimeReadsInOneFrame());
    player.RequestPlaying();
    player.RequestBuffering();
    player.RequestPlaying();
    player.Stop();
    EXPECT_EQ(Events({"StateChanged(READY/PLAYING)", "Playing", "StateChanged(READY/BUFFERING)", "BufferingStarted",
                      "BufferingEnded", "StateChanged(READY/PLAYING)", "Playing", "Stop_", "Reset",
                      "StateChanged(READY/PAUSED)", "StateChanged(UNLOADED/PAUSED)"}),
              Take());
    // A second media started paused does not play on its own.
    player.Prepare(CVUUrl(), static_cast<CVUAbstractVideoPlayer::STREAMING_FORMAT>(0),
                   CVUAbstractVideoPlayer::PLAYBACK_PAUSED);
    player.RequestPreparing();
    player.RequestReady();
    // The list was not emptied before this Prepare, so the count covers the whole second start;
    // the other entries do not matter here.
    EXPECT_EQ(0, std::count(events.begin(), events.end(), std::string("Play_")));
}

// Playback appears in the text only for ready media; the other media states leave it out. A media
// value of 7 or a playback value of 9 matches no case and gives an empty text.
TEST(StateManagerText, PlayerStateToString)
{
    Events events;
    ScriptedVideoPlayer player(&events);
    const CVUVideoPlayerStateManager* manager = player.StateManager();
    typedef CVUAbstractVideoPlayer P;
    struct Row
    {
        State state;
        const char* text;
    };
    const Row rows[] = {
        {State(P::MEDIA_UNLOADED, P::PLAYBACK_PLAYING), "MEDIA_UNLOADED"},
        {State(P::MEDIA_PREPARING, P::PLAYBACK_BUFFERING), "MEDIA_PREPARING"},
        {State(P::MEDIA_READY, P::PLAYBACK_PLAYING), "MEDIA_READY - PLAYBACK_PLAYING"},
        {State(P::MEDIA_READY, P::PLAYBACK_PAUSED), "MEDIA_READY - PLAYBACK_PAUSED"},
        {State(P::MEDIA_READY, P::PLAYBACK_BUFFERING), "MEDIA_READY - PLAYBACK_BUFFERING"},
        {State(static_cast<P::MEDIA_STATE>(7), P::PLAYBACK_PAUSED), ""},
        {State(P::MEDIA_READY, static_cast<P::PLAYBACK_STATE>(9)), ""},
    };
    for (const Row& row : rows)
    {
        EXPECT_STREQ(row.text, manager->PlayerStateToString(row.state).GetData()) << row.text;
    }
}

// Playback takes part in a comparison only once the media is ready. The preparing state holds
// PLAYBACK_PAUSED, yet == PLAYBACK_PAUSED is false and != PLAYBACK_PLAYING is false as well, so !=
// against a playback value also asks for ready media.
TEST(StateManagerText, ComparisonOperators)
{
    typedef CVUAbstractVideoPlayer P;
    const State preparing(P::MEDIA_PREPARING, P::PLAYBACK_PAUSED);
    const State readyPlaying(P::MEDIA_READY, P::PLAYBACK_PLAYING);
    struct Row
    {
        const char* name;
        bool value;
        bool expected;
    };
    const Row rows[] = {
        {"state == same state", readyPlaying == State(P::MEDIA_READY, P::PLAYBACK_PLAYING), true},
        {"state != other playback", readyPlaying != State(P::MEDIA_READY, P::PLAYBACK_PAUSED), true},
        {"state == media", preparing == P::MEDIA_PREPARING, true},
        {"media == state", P::MEDIA_PREPARING == preparing, true},
        {"state != media", preparing != P::MEDIA_READY, true},
        {"media != state", P::MEDIA_PREPARING != preparing, false},
        {"preparing == its paused playback", preparing == P::PLAYBACK_PAUSED, false},
        {"preparing != playing", preparing != P::PLAYBACK_PLAYING, false},
        {"playing != preparing", P::PLAYBACK_PLAYING != preparing, false},
        {"ready == playing", readyPlaying == P::PLAYBACK_PLAYING, true},
        {"playing == ready", P::PLAYBACK_PLAYING == readyPlaying, true},
        {"ready != paused", readyPlaying != P::PLAYBACK_PAUSED, true},
        {"paused != ready", P::PLAYBACK_PAUSED != readyPlaying, true},
        {"ready != playing", readyPlaying != P::PLAYBACK_PLAYING, false},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.expected, row.value) << row.name;
    }
}

using StateManagerDeathTest = StateManager;

TEST_F(StateManagerDeathTest, RefusedRequestsStopTheProcess)
{
    // The threadsafe style runs the test binary again for each death check, repeating the test up
    // to that statement, instead of only forking the current process.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    player.Load();
    EXPECT_DEATH(player.RequestReady(),
                 "Assertion failed: Player must be in the MEDIA_PREPARING state before MEDIA_READY\\. Current Player "
                 "State: MEDIA_READY - PLAYBACK_PAUSED");
    // The process that died was a child, so the player here is still READY/PAUSED and can be moved
    // on to preparing for the second refusal.
    player.RequestUnloaded();
    player.RequestPreparing();
    EXPECT_DEATH(player.RequestPlaying(),
                 "Assertion failed: Player must be in the MEDIA_READY state to be PLAYBACK_PLAYING\\. Current Player "
                 "State: MEDIA_PREPARING");
}

}  // namespace
