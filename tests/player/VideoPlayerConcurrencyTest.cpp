/*
 * Checks that requests and notifications made on a second thread change nothing until the main
 * thread calls ProcessAllEvents, which then runs them in the order they were issued.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "support/VuTestFrameworkScope.h"

using namespace playertest;

namespace
{
typedef std::vector<std::string> Events;

// A back end reporting from a platform thread: its requests and notifications
// reach the player at the main thread's next event pass, arguments copied.
TEST(VideoPlayerConcurrency, ReportsFromAnotherThreadRunAtTheNextEventPass)
{
    CVUTestFrameworkScope framework;
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    {
        // The inner block destroys the player and recorder while the dispatcher is still the
        // default one.
        Events events;
        ScriptedVideoPlayer player(&events);
        SignalRecorder recorder(player, &events);
        player.Load();
        events.clear();
        std::thread platform([&player] {
            player.RequestPlaying();
            Player::Error error(0, CVUString("network lost"));
            player.NotifyErrorOccurred(error);
            // Overwrites the caller's error after it was reported; the expected text is still
            // "network lost", so the queued report must hold its own copy.
            error.message = "changed after the emission";
            player.NotifyDurationChanged(42000);
        });
        // Joining first means the empty list below shows deferral and not a thread that has yet to
        // run.
        platform.join();
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(Player::PLAYBACK_PAUSED, player.GetPlayerState().playbackState);
        dispatcher->ProcessAllEvents();
        EXPECT_EQ(Events({"StateChanged(READY/PLAYING)", "Playing", "Stop_", "Reset", "StateChanged(READY/PAUSED)",
                          "StateChanged(UNLOADED/PAUSED)", "ErrorOccurred(0, network lost)",
                          "DurationChanged(42000)"}),
                  events);
    }
    CVUEventDispatcher::RemoveDefaultDispatcher();
}

}  // namespace
