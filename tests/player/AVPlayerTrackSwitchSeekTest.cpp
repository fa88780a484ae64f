// A seek after an audio track switch on a paused item, through the public
// player API, on the Theora clip with its two Vorbis tracks. Each attempt runs
// in a child process of this program (this same case, picked by its name), so
// that a seek that never returns fails its case at the bound instead of
// stopping the program.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include "AVPlayerClip.h"
#include "MediaEndTimes.h"
#include "MediaProcessWatch.h"
#include "PlayerTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "platform/VuHostSettings.h"
#include "platform/VuPollLoop.h"
#include "player/VuAVPlayer.h"
#include "player/VuAVPlayerPriv.h"
#include "player/VuAVPlayerViewController_Linux.h"
#include "support/VuTestFrameworkScope.h"
#include "support/VuTestLogCapture.h"
#include "support/VuTestProgramWait.h"
#include "support/VuTestServices.h"
#include "thread/VuTime.h"

namespace
{
using playertest::Player;

// Set in the environment of the child that makes the attempt.
const char* const kAttemptVariable = "VU_TRACK_SWITCH_SEEK_ATTEMPT";
const VU_UINT64 kSeekMs = 1000;

// What the attempt does.
enum TrackSwitchScript
{
    // Loads paused (or playing, then pauses), switches, (waits,) seeks to 1 s.
    SWITCH_THEN_SEEK,
    // Plays; 300 ms, switches; 500 ms, pauses; 300 ms, switches twice at
    // once (away and back); 300 ms, plays.
    SWITCHES_WHILE_PAUSED,
    // Plays; 300 ms, switches and seeks to 1.5 s at once.
    SWITCH_AND_SEEK_WHILE_PLAYING
};

struct TrackSwitchSeekCase
{
    const char* name;
    TrackSwitchScript script;
    // Playing first, then paused before the switch.
    bool pausedWhilePlaying;
    // The host loop runs this long between the switch and the seek.
    int waitBeforeSeekMs;
    // The audio goes to a private sound server instead of the silent output.
    bool soundServer;
    // How the server's output runs.
    CVUTestSoundServer::Output output;
};

void PrintTo(const TrackSwitchSeekCase& attempt, std::ostream* out)
{
    *out << attempt.name;
}

// ---- The clip ------------------------------------------------------------------------

// The Ogg page checksum: CRC-32, polynomial 0x04C11DB7, not reflected, over the
// page with its checksum field zero.
uint32_t OggPageCrc(const unsigned char* page, size_t size)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        const unsigned char byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The Theora clip with its streams renumbered in the order they start in the
// file. oggmux numbers streams at random; playbin numbers the audio tracks in
// the order of those numbers, while the demuxer flushes the streams in the
// order of the file. Renumbered, track 0 is the stream flushed first, as in
// the clip the hang was reported with (with the other order a switch from
// track 0 to 1 never hangs, one from 1 to 0 would). Made once per build
// folder, like the clip, and written under a temporary name first.
std::string OrderedClip(std::string* error)
{
    playertest::ClipSpec spec;
    spec.tagged = false;
    spec.theora = true;
    const std::string clip = playertest::MakeClip(spec, error);
    if (clip.empty()) return clip;
    const std::string path = clip.substr(0, clip.size() - 4) + "-ordered.ogg";
    std::ifstream existing(path, std::ios::binary | std::ios::ate);
    if (existing && existing.tellg() > 0) return path;
    std::ifstream in(clip, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The pages (offset, size) and the streams' numbers in the order they start.
    std::vector<std::pair<size_t, size_t>> pages;
    std::vector<uint32_t> streams;
    for (size_t page = 0; page + 27 <= data.size() && std::equal(data.begin() + page, data.begin() + page + 4, "OggS");)
    {
        size_t size = 27 + data[page + 26];
        for (size_t i = 0; i < data[page + 26] && page + 27 + i < data.size(); ++i) size += data[page + 27 + i];
        if (page + size > data.size()) break;
        uint32_t serial = 0;
        for (int i = 0; i < 4; ++i) serial |= static_cast<uint32_t>(data[page + 14 + i]) << (8 * i);
        if ((data[page + 5] & 0x02) != 0) streams.push_back(serial);
        pages.emplace_back(page, size);
        page += size;
    }
    if (pages.empty() || pages.back().first + pages.back().second != data.size() || streams.size() != 3)
    {
        *error = "the clip is not the Ogg file of three streams it should be";
        return std::string();
    }
    std::vector<uint32_t> ordered = streams;
    std::sort(ordered.begin(), ordered.end());
    for (const auto& page : pages)
    {
        unsigned char* bytes = &data[page.first];
        uint32_t serial = 0;
        for (int i = 0; i < 4; ++i) serial |= static_cast<uint32_t>(bytes[14 + i]) << (8 * i);
        serial = ordered[std::find(streams.begin(), streams.end(), serial) - streams.begin()];
        for (int i = 0; i < 4; ++i) bytes[14 + i] = static_cast<unsigned char>(serial >> (8 * i));
        const uint32_t crc = OggPageCrc(bytes, page.second);
        for (int i = 0; i < 4; ++i) bytes[22 + i] = static_cast<unsigned char>(crc >> (8 * i));
    }
    const std::string temporary = path + ".part" + std::to_string(getpid());
    std::ofstream out(temporary, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    if (!out || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        *error = "the renumbered clip was not written";
        return std::string();
    }
    return path;
}

// ---- The attempt, in the child ---------------------------------------------------

// The child's answers, one line each on descriptor 3: once the seek has
// completed, then once the clip has played to its end (a measured attempt
// sends its times, "measured ...", before that). "failed: why" ends the
// attempt early.
void Answer(const std::string& line)
{
    const std::string text = line + "\n";
    if (write(3, text.data(), text.size()) < 0)
    {
        // The parent went; nothing to tell.
    }
}

// Whether the paused pipeline has settled: the audio queue in front of the
// sink (playsink's "aqueue") is full, and the stream feeding it waits there.
// In an optimised build that is so by the time the bus reports Ready; under
// the sanitizers the decoders may still be filling it then, and a switch made
// before it is full finds no stream waiting in it.
// The queue's level in bytes goes to *level.
bool AudioQueueFull(GstElement* pipeline, guint* level)
{
    GstElement* queue = pipeline != nullptr ? gst_bin_get_by_name(GST_BIN(pipeline), "aqueue") : nullptr;
    if (queue == nullptr) return false;
    guint buffers = 0, maxBuffers = 0, bytes = 0, maxBytes = 0;
    guint64 time = 0, maxTime = 0;
    g_object_get(queue, "current-level-buffers", &buffers, "max-size-buffers", &maxBuffers, "current-level-bytes",
                 &bytes, "max-size-bytes", &maxBytes, "current-level-time", &time, "max-size-time", &maxTime, nullptr);
    gst_object_unref(queue);
    *level = bytes;
    return (maxBuffers > 0 && buffers >= maxBuffers) || (maxBytes > 0 && bytes >= maxBytes) ||
           (maxTime > 0 && time >= maxTime);
}

GstPadProbeReturn CountBuffer(GstPad*, GstPadProbeInfo*, gpointer count)
{
    ++*static_cast<std::atomic<int>*>(count);
    return GST_PAD_PROBE_OK;
}

void RunAttempt(const TrackSwitchSeekCase& attempt)
{
    playertest::MediaCriticals::Watch();
    std::string error;
    const std::string clip = OrderedClip(&error);
    if (clip.empty())
    {
        Answer("failed: no clip: " + error);
        return;
    }
    CVUTestFrameworkScope framework;
    // The default dispatcher for the attempt's lifetime.
    struct DispatcherScope
    {
        DispatcherScope()
        {
            CVUEventDispatcher::SetDefaultDispatcher(CVUSharedPtr<CVUEventDispatcher>(new CVUEventDispatcher()));
        }
        ~DispatcherScope() { CVUEventDispatcher::RemoveDefaultDispatcher(); }
    } dispatcher;
    CVUHostSettings::GetInstance().SetSilentAudioOutput(!attempt.soundServer);
    CVUTime* clock = framework->GetTime();
    std::vector<std::string> events;
    CVUAVPlayer player;
    playertest::SignalRecorder recorder(player, &events);
    CVUTestLogCapture log;
    const auto pump = [clock](const std::function<bool()>& done, int ms) {
        return playertest::PumpHostLoop(clock, done, ms);
    };
    // Counted from the last clear.
    const auto waitFor = [&](const std::string& event) {
        return pump([&] { return std::find(events.begin(), events.end(), event) != events.end(); },
                    kVuTestProgramDeadlineMs);
    };
    const auto step = [&](bool done, const std::string& what) {
        if (!done)
            Answer("failed: " + what + " (" + playertest::StateText(player.GetPlayerState()) + " at " +
                   std::to_string(player.GetCurrentTimeMs()) + " ms)");
        return done;
    };
    // The seek's report, once it has come (empty: not within the bound).
    const auto seekReport = [&] {
        std::string seek;
        pump(
            [&] {
                for (const std::string& text : log.Texts(VU_LOG_SEVERITY_DEBUG))
                {
                    if (text.rfind("Seek Complete with result: ", 0) == 0) seek = text;
                }
                return !seek.empty();
            },
            kVuTestProgramDeadlineMs);
        return seek;
    };

    player.Init();
    player.Prepare(CVUUrl(CVUString(("file://" + clip).c_str())), static_cast<Player::STREAMING_FORMAT>(0),
                   attempt.pausedWhilePlaying || attempt.script != SWITCH_THEN_SEEK ? Player::PLAYBACK_PLAYING
                                                                                    : Player::PLAYBACK_PAUSED);
    const bool measured =
        std::string(testing::UnitTest::GetInstance()->current_test_suite()->name()).rfind("DISABLED_", 0) == 0;
    if (measured)
    {
        playertest::UseMeasuredSlaveMethod(
            static_cast<CVUAVPlayerViewController_Linux*>(player.GetPriv()->GetViewController())->GetPipeline());
    }
    // The script's times count from Playing, which comes before the track list
    // (the list is looked for once a second).
    if (!step(waitFor("Ready"), "no Ready")) return;
    const bool playing = attempt.script != SWITCH_THEN_SEEK && waitFor("Playing");
    auto playedAt = std::chrono::steady_clock::now();
    if (!step(waitFor("AvailableAudioTracksChanged(0,1)"), "no track list")) return;
    if (attempt.script != SWITCH_THEN_SEEK)
    {
        if (!step(playing, "not playing")) return;
        std::unique_ptr<playertest::EndTimes> ends(new playertest::EndTimes(
            static_cast<CVUAVPlayerViewController_Linux*>(player.GetPriv()->GetViewController())->GetPipeline()));
        const auto wait = [&](int ms) { pump([] { return false; }, ms); };
        pump([&] { return std::chrono::steady_clock::now() - playedAt >= std::chrono::milliseconds(300); },
             kVuTestProgramDeadlineMs);
        std::string first = "steps done";
        // What is left of the clip from the time measured.
        VU_UINT64 rest = 0;
        if (attempt.script == SWITCHES_WHILE_PAUSED)
        {
            if (!step(player.SelectAudioTrack(1), "track 1 not selected")) return;
            wait(500);
            player.Pause();
            wait(300);
            if (!step(player.SelectAudioTrack(0) && player.SelectAudioTrack(1), "tracks not selected")) return;
            wait(300);
            events.clear();
            playedAt = std::chrono::steady_clock::now();
            rest = player.GetDurationMs() - player.GetCurrentTimeMs();
            player.Play();
        }
        else
        {
            events.clear();
            playedAt = std::chrono::steady_clock::now();
            rest = player.GetDurationMs() - 1500;
            if (!step(player.SelectAudioTrack(1), "track 1 not selected")) return;
            player.Seek(1500);
            const std::string seek = seekReport();
            if (!step(!seek.empty(), "the seek did not complete")) return;
            first = seek.substr(0, seek.find(" | Video time"));
        }
        Answer(first);
        if (!step(waitFor("PlaybackComplete"), "the clip did not play to its end")) return;
        if (measured)
        {
            // The parent prints it (the child's output is not kept).
            const std::vector<playertest::EndTimes::End> times = ends->Ends();
            Answer(std::string("measured ") + attempt.name + " (process " + std::to_string(getpid()) +
                   ", sink following " +
                   playertest::SlaveMethodOf(
                       static_cast<CVUAVPlayerViewController_Linux*>(player.GetPriv()->GetViewController())
                           ->GetPipeline()) +
                   "): Play to PlaybackComplete " +
                   std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - playedAt)
                                      .count()) +
                   " ms for the clip's last " + std::to_string(rest) + " ms; " +
                   (times.empty() ? "no end posted" : playertest::EndTimes::Describe(times.back())));
        }
        ends.reset();
        GstElement* pipeline = static_cast<CVUAVPlayerViewController_Linux*>(player.GetPriv()->GetViewController())
                                   ->GetPipeline();
        std::ostringstream played;
        played << "active " << player.GetActiveAudioTrack().id << " | selected " << SelectedStream(pipeline)
               << " | criticals " << playertest::MediaCriticals::Count();
        Answer(played.str());
        player.Stop();
        return;
    }
    if (attempt.pausedWhilePlaying)
    {
        if (!step(waitFor("Playing"), "not playing")) return;
        player.Pause();
        if (!step(waitFor("Paused"), "not paused")) return;
    }
    GstElement* pipeline = static_cast<CVUAVPlayerViewController_Linux*>(player.GetPriv()->GetViewController())
                               ->GetPipeline();
    // A clip paused while it played may settle with the queue not full (the
    // demuxer held by the other stream's queue): its level has stopped moving
    // for a second, and the switch is made there.
    guint level = 0;
    guint lastLevel = 0;
    auto moved = std::chrono::steady_clock::now();
    const auto settled = [&] {
        if (AudioQueueFull(pipeline, &level)) return true;
        const auto now = std::chrono::steady_clock::now();
        if (level != lastLevel)
        {
            lastLevel = level;
            moved = now;
        }
        return now - moved > std::chrono::seconds(1);
    };
    if (!step(pump(settled, kVuTestProgramDeadlineMs), "the audio queue did not settle")) return;
    if (!step(player.SelectAudioTrack(1), "track 1 not selected")) return;
    if (attempt.waitBeforeSeekMs > 0) pump([] { return false; }, attempt.waitBeforeSeekMs);
    player.Seek(kSeekMs);
    // The seek returned.
    const std::string seek = seekReport();
    if (!step(!seek.empty(), "the seek did not complete")) return;
    Answer(seek + " | now " + std::to_string(player.GetCurrentTimeMs()) + " | " +
           playertest::StateText(player.GetPlayerState()));
    GstElement* audioSink = nullptr;
    g_object_get(pipeline, "audio-sink", &audioSink, nullptr);
    GstPad* audioPad = audioSink != nullptr ? gst_element_get_static_pad(audioSink, "sink") : nullptr;
    std::atomic<int> audioBuffers(0);
    gulong probe = 0;
    if (audioPad != nullptr)
    {
        probe = gst_pad_add_probe(audioPad, GST_PAD_PROBE_TYPE_BUFFER, CountBuffer, &audioBuffers, nullptr);
    }
    events.clear();
    player.Play();
    const bool ended = waitFor("PlaybackComplete");
    if (audioPad != nullptr)
    {
        gst_pad_remove_probe(audioPad, probe);
        gst_object_unref(audioPad);
    }
    if (audioSink != nullptr) gst_object_unref(audioSink);
    if (!step(ended, "the clip did not play to its end")) return;
    std::ostringstream played;
    played << "active " << player.GetActiveAudioTrack().id << " | selected " << SelectedStream(pipeline)
           << " | audio buffers " << (audioBuffers > 0 ? "some" : "none") << " | criticals "
           << playertest::MediaCriticals::Count();
    Answer(played.str());
    player.Stop();
}

// ---- The cases, in the parent ----------------------------------------------------

class AVPlayerTrackSwitchSeek : public testing::TestWithParam<TrackSwitchSeekCase>
{
};

std::string ThisProgram()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// Load the clip paused (or playing, then pause it), wait for Ready and the
// track list, select track 1, (wait,) seek to 1 s: the seek returns and lands
// at 1 s, as without the switch, and the clip then plays to its end on track 1.
TEST_P(AVPlayerTrackSwitchSeek, SeekReturnsAtItsTimeAndTheChosenTrackPlays)
{
    const TrackSwitchSeekCase& attempt = GetParam();
    if (std::getenv(kAttemptVariable) != nullptr)
    {
        RunAttempt(attempt);
        return;
    }
    const char* const pulseBefore = std::getenv("PULSE_SERVER");
    const std::string pulse = pulseBefore != nullptr ? pulseBefore : "";
    CVUTestSoundServer server(attempt.output);
    if (attempt.soundServer && !server.Start())
    {
        if (server.IsMissing()) GTEST_SKIP() << server.GetError();
        FAIL() << server.GetError();
    }
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    CVUTestChild child;
    // The child runs only this case, in one shard.
    ASSERT_TRUE(child.Start({ThisProgram(), "--gtest_also_run_disabled_tests",
                             std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()},
                            {std::string(kAttemptVariable) + "=1", "GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0"},
                            std::string(), true));
    const auto asked = std::chrono::steady_clock::now();
    const std::string seek = child.ReadLine(kVuTestProgramDeadlineMs);
    std::string played = seek.empty() ? std::string() : child.ReadLine(kVuTestProgramDeadlineMs);
    // A measured attempt's times come between the two answers.
    if (played.rfind("measured ", 0) == 0)
    {
        std::printf("%s\n", played.c_str());
        played = child.ReadLine(kVuTestProgramDeadlineMs);
    }
    // No line before the deadline: the child hung. An earlier end of the pipe
    // is a child that ended (or is ending) without an answer.
    const bool hung = seek.empty() && std::chrono::steady_clock::now() - asked >= kVuTestProgramDeadline;
    int status = -1;
    if (!hung && (seek.empty() || !played.empty()))
    {
        // A child that answered ends by itself; one that hung is stopped.
        EXPECT_TRUE(VuTestWaitForProgram([&] { return !child.IsRunning(); }));
        status = child.GetExitStatus();
    }
    if (!played.empty())
    {
        // Nothing went wrong after the last answer either (a crash, a leak).
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    }
    child.Stop();
    if (pulseBefore != nullptr)
        setenv("PULSE_SERVER", pulse.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");

    ASSERT_FALSE(hung) << "no answer from the child within " << kVuTestProgramDeadline.count()
                       << " s: the seek never returned";
    ASSERT_FALSE(seek.empty()) << "the child ended without an answer, wait status " << status;
    EXPECT_EQ(attempt.script == SWITCHES_WHILE_PAUSED             ? "steps done"
              : attempt.script == SWITCH_AND_SEEK_WHILE_PLAYING ? "Seek Complete with result: Success"
                                                                : "Seek Complete with result: Success | Video time is "
                                                                  "1000, we requested 1000 | now 1000 | READY/PAUSED",
              seek);
    EXPECT_EQ(attempt.script == SWITCH_THEN_SEEK ? "active 1 | selected 1 | audio buffers some | criticals 0"
                                                 : "active 1 | selected 1 | criticals 0",
              played);
}

const CVUTestSoundServer::Output kRunning = CVUTestSoundServer::OUTPUT_KEPT_RUNNING;
const CVUTestSoundServer::Output kSuspending = CVUTestSoundServer::OUTPUT_SUSPENDS_WHEN_IDLE;
const CVUTestSoundServer::Output kTakingAtOnce = CVUTestSoundServer::OUTPUT_TAKES_STREAM_AT_ONCE;

const TrackSwitchSeekCase kTrackSwitchSeekCases[] = {
    {"SwitchThenSeek", SWITCH_THEN_SEEK, false, 0, false, kRunning},
    {"SwitchThenSeekWithSoundServer", SWITCH_THEN_SEEK, false, 0, true, kRunning},
    {"SwitchWaitThenSeek", SWITCH_THEN_SEEK, false, 1000, false, kRunning},
    {"SwitchWaitThenSeekWithSoundServer", SWITCH_THEN_SEEK, false, 1000, true, kRunning},
    {"PauseSwitchThenSeek", SWITCH_THEN_SEEK, true, 0, false, kRunning},
    {"PauseSwitchThenSeekWithSoundServer", SWITCH_THEN_SEEK, true, 0, true, kRunning},
};

INSTANTIATE_TEST_SUITE_P(Attempts, AVPlayerTrackSwitchSeek, testing::ValuesIn(kTrackSwitchSeekCases),
                         [](const testing::TestParamInfo<TrackSwitchSeekCase>& info) { return info.param.name; });

// Attempts measured many at a time (scripts/stress.sh, with
// GTEST_ALSO_RUN_DISABLED_TESTS=1 in the environment), not in the test run: a
// user's switches and seeks into a sound server while the clip plays.
const TrackSwitchSeekCase kPlayingSwitchCases[] = {
    {"SwitchesWhilePausedWithSoundServer", SWITCHES_WHILE_PAUSED, false, 0, true, kRunning},
    {"SwitchAndSeekWhilePlayingWithSoundServer", SWITCH_AND_SEEK_WHILE_PLAYING, false, 0, true, kRunning},
    {"SwitchesWhilePausedWithSuspendingSoundServer", SWITCHES_WHILE_PAUSED, false, 0, true, kSuspending},
    {"SwitchAndSeekWhilePlayingWithSuspendingSoundServer", SWITCH_AND_SEEK_WHILE_PLAYING, false, 0, true, kSuspending},
    {"SwitchesWhilePausedWithSoundServerTakingAtOnce", SWITCHES_WHILE_PAUSED, false, 0, true, kTakingAtOnce},
    {"SwitchAndSeekWhilePlayingWithSoundServerTakingAtOnce", SWITCH_AND_SEEK_WHILE_PLAYING, false, 0, true, kTakingAtOnce},
};

INSTANTIATE_TEST_SUITE_P(DISABLED_Measured, AVPlayerTrackSwitchSeek, testing::ValuesIn(kPlayingSwitchCases),
                         [](const testing::TestParamInfo<TrackSwitchSeekCase>& info) { return info.param.name; });

}  // namespace
