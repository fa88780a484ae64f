// The media back end on GStreamer, playing clips made at test time.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gst/audio/gstaudiobasesink.h>
#include <gst/audio/gstaudioclock.h>
#include <gtest/gtest.h>

#include "AVPlayerClip.h"
#include "MediaEndTimes.h"
#include "MediaProcessWatch.h"
#include "PlayerTestSupport.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "platform/VuAppLifeCycleBridge.h"
#include "platform/VuAppLifeCycleBridgeLocator.h"
#include "platform/VuHostSettings.h"
#include "platform/VuPollLoop.h"
#include "player/VuAVPlayer.h"
#include "player/VuAVPlayerPriv.h"
#include "player/VuAVPlayerTextureSurface.h"
#include "player/VuAVPlayerViewController_Linux.h"
#include "player/VuSoundServerClock.h"
#include "renderer/VuMaterial.h"
#include "support/VuTestFrameworkScope.h"
#include "support/VuTestLogCapture.h"
#include "support/VuTestServices.h"
#include "thread/VuTime.h"

// GLib and GStreamer keep some allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgstreamer-1.0.so\n";
}

using namespace playertest;

namespace
{
typedef std::vector<std::string> Events;
const Player::STREAMING_FORMAT FORMAT_0 = static_cast<Player::STREAMING_FORMAT>(0);

// How long a case with a long form runs: its own few seconds, or the seconds
// in VU_STRESS_SECONDS (scripts/stress.sh -t) when that is more.
int StressSeconds(int shortSeconds)
{
    const char* value = std::getenv("VU_STRESS_SECONDS");
    const int seconds = value != nullptr ? std::atoi(value) : 0;
    return std::max(seconds, shortSeconds);
}

class AVPlayerPlayback : public testing::Test
{
protected:
    AVPlayerPlayback()
        : dispatcher(new CVUEventDispatcher()),
          clock(framework->GetTime()),
          player(new CVUAVPlayer()),
          recorder(new SignalRecorder(*player, &events))
    {
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
        CVUHostSettings::GetInstance().SetSilentAudioOutput(true);
        MediaCriticals::Watch();
        criticals = MediaCriticals::Count();
    }
    // A critical message of the media framework fails the case that caused
    // it, whatever the case checks itself.
    void TearDown() override
    {
        EXPECT_EQ(criticals, MediaCriticals::Count()) << "the media framework logged a critical message, the last: "
                                                      << MediaCriticals::Last();
    }
    ~AVPlayerPlayback() override
    {
        delete recorder;
        delete player;
        CVUEventDispatcher::RemoveDefaultDispatcher();
    }

    // The clip, or a skip when it cannot be made; theora: the 2 s Theora and
    // Vorbis clip in Ogg.
    std::string Clip(bool tagged = true, bool theora = false)
    {
        ClipSpec spec;
        spec.tagged = tagged;
        spec.theora = theora;
        std::string error;
        const std::string path = MakeClip(spec, &error);
        EXPECT_FALSE(path.empty()) << error;
        return "file://" + path;
    }
    void Prepare(const std::string& url, Player::PLAYBACK_STATE initial)
    {
        if (player->GetSurface() == nullptr) player->Init();
        player->Prepare(CVUUrl(CVUString(url.c_str())), FORMAT_0, initial);
    }
    // Runs the host loop and the frame clock until the condition holds or the
    // time runs out.
    bool Pump(const std::function<bool()>& done, int timeoutMs = 90000)
    {
        return PumpHostLoop(clock, done, timeoutMs);
    }
    void PumpFor(int ms)
    {
        Pump([] { return false; }, ms);
    }
    bool Saw(const std::string& event) const
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    int CountOf(const std::string& event) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    // Generous: the wait ends as soon as the event arrives, and a loaded machine
    // decodes the clips several times slower than real time.
    bool WaitFor(const std::string& event, int timeoutMs = 90000)
    {
        return Pump([this, &event] { return Saw(event); }, timeoutMs);
    }
    std::string State() const { return StateText(player->GetPlayerState()); }
    CVUAVPlayerViewController_Linux* Observer() const
    {
        return static_cast<CVUAVPlayerViewController_Linux*>(player->GetPriv()->GetViewController());
    }
    CVUAVPlayerTextureSurface* Surface() const { return static_cast<CVUAVPlayerTextureSurface*>(player->GetSurface()); }
    // A colour channel at the centre of the picture shown now.
    int Centre(int channel) const
    {
        const CVUSharedPtr<CVUBitmap>& bitmap = Surface()->GetShownBitmap();
        const unsigned int pixel = bitmap->GetPixelPacked(bitmap->GetWidth() / 2, bitmap->GetHeight() / 2);
        return static_cast<int>((pixel >> (8 * channel)) & 0xFF);
    }
    int Top(int channel) const
    {
        const CVUSharedPtr<CVUBitmap>& bitmap = Surface()->GetShownBitmap();
        const unsigned int pixel = bitmap->GetPixelPacked(bitmap->GetWidth() / 2, bitmap->GetHeight() / 8);
        return static_cast<int>((pixel >> (8 * channel)) & 0xFF);
    }

    CVUTestFrameworkScope framework;
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    CVUTime* clock;
    Events events;
    CVUAVPlayer* player;
    SignalRecorder* recorder;
    int criticals = 0;
};

std::vector<std::string> StateChanges(const Events& events)
{
    std::vector<std::string> states;
    for (const std::string& event : events)
    {
        if (event.rfind("StateChanged", 0) == 0 || event == "Ready" || event == "Playing" || event == "Paused" ||
            event == "PlaybackComplete" || event.rfind("=> ", 0) == 0)
        {
            states.push_back(event);
        }
    }
    return states;
}

TEST_F(AVPlayerPlayback, PlaysATaggedClipToItsEnd)
{
    const std::string clip = Clip();
    Prepare(clip, Player::PLAYBACK_PLAYING);
    ASSERT_TRUE(WaitFor("Playing")) << State();
    EXPECT_EQ(Events({"StateChanged(PREPARING/PAUSED)", "StateChanged(READY/PAUSED)", "Ready",
                      "StateChanged(READY/PLAYING)", "Playing"}),
              StateChanges(events));
    EXPECT_NEAR(2000.0, static_cast<double>(player->GetDurationMs()), 40.0);
    ASSERT_TRUE(WaitFor("AvailableAudioTracksChanged(0,1)"));
    typedef Player::AudioTrackInfo Info;
    EXPECT_EQ(std::vector<Info>({Info(0, "English"), Info(1, "Deutsch")}), player->GetAudioTracks());
    EXPECT_EQ(Info(0, "English"), player->GetActiveAudioTrack());
    // Switched while the clip plays into the synchronised silent sink: the
    // clip goes on to its end with the other track.
    EXPECT_TRUE(player->SelectAudioTrack(1));
    EXPECT_EQ(Info(1, "Deutsch"), player->GetActiveAudioTrack());
    {
        CVUTestLogCapture log;
        EXPECT_FALSE(player->GetPriv()->SelectAudioTrack(5));
        EXPECT_EQ(1, log.Count("SelectAudioTrack: Audio Track Not Found: Track ID is 5"));
    }

    ASSERT_TRUE(WaitFor("PlaybackComplete")) << State();
    PumpFor(300);
    EXPECT_EQ(1, CountOf("PlaybackComplete"));
    EXPECT_EQ(1, CountOf("Paused"));
    EXPECT_EQ("READY/PAUSED", State());
    std::string lastTime;
    for (const std::string& event : events)
    {
        if (event.rfind("CurrentTimeUpdated", 0) == 0) lastTime = event;
    }
    EXPECT_EQ("CurrentTimeUpdated(" + std::to_string(player->GetDurationMs()) + ")", lastTime);
    EXPECT_EQ(Info(1, "Deutsch"), player->GetActiveAudioTrack());
    EXPECT_EQ(1, CountOf("Playing"));
}

// The sink pad of one of the pipeline's sinks ("video-sink", "audio-sink"), a
// reference.
GstPad* SinkPadOf(GstElement* pipeline, const char* sink)
{
    GstElement* element = nullptr;
    g_object_get(pipeline, sink, &element, nullptr);
    GstPad* pad = gst_element_get_static_pad(element, "sink");
    gst_object_unref(element);
    return pad;
}

// What a pipeline itself posts, as the given describer tells it (an empty text
// leaves a message out), in order, as it is posted.
class PipelineMessages
{
public:
    typedef std::function<std::string(GstElement* pipeline, GstMessage* message)> Describer;
    PipelineMessages(GstElement* pipeline, Describer describe)
        : m_pipeline(pipeline), m_bus(gst_element_get_bus(pipeline)), m_describe(std::move(describe))
    {
        gst_bus_set_sync_handler(m_bus, OnMessage, this, nullptr);
    }
    ~PipelineMessages()
    {
        gst_bus_set_sync_handler(m_bus, nullptr, nullptr, nullptr);
        gst_object_unref(m_bus);
    }
    std::vector<std::string> Told()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_told;
    }

private:
    static GstBusSyncReply OnMessage(GstBus*, GstMessage* message, gpointer data)
    {
        PipelineMessages* self = static_cast<PipelineMessages*>(data);
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(self->m_pipeline))
        {
            const std::string text = self->m_describe(self->m_pipeline, message);
            std::lock_guard<std::mutex> lock(self->m_mutex);
            if (!text.empty()) self->m_told.push_back(text);
        }
        return GST_BUS_PASS;
    }
    GstElement* m_pipeline;
    GstBus* m_bus;
    Describer m_describe;
    std::mutex m_mutex;
    std::vector<std::string> m_told;
};

// The pipeline's target state at each completion it posts.
std::string CompletionTarget(GstElement* pipeline, GstMessage* message)
{
    return GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE ? gst_element_state_get_name(GST_STATE_TARGET(pipeline))
                                                                : "";
}

// The streams whose data reach the audio sink after its next flush, by their
// stream ids, in order of first arrival.
class HeardStreams
{
public:
    explicit HeardStreams(GstElement* pipeline) : m_pad(SinkPadOf(pipeline, "audio-sink"))
    {
        m_probe = gst_pad_add_probe(
            m_pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_FLUSH), OnData,
            this, nullptr);
    }
    ~HeardStreams()
    {
        gst_pad_remove_probe(m_pad, m_probe);
        gst_object_unref(m_pad);
    }
    std::vector<std::string> Streams()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_streams;
    }
    // The stream id of one of the pipeline's audio streams.
    static std::string StreamOf(GstElement* pipeline, int stream)
    {
        GstPad* pad = nullptr;
        g_signal_emit_by_name(pipeline, "get-audio-pad", stream, &pad);
        gchar* id = pad != nullptr ? gst_pad_get_stream_id(pad) : nullptr;
        const std::string text = id != nullptr ? id : "";
        g_free(id);
        if (pad != nullptr) gst_object_unref(pad);
        return text;
    }

private:
    static GstPadProbeReturn OnData(GstPad* pad, GstPadProbeInfo* info, gpointer data)
    {
        HeardStreams* self = static_cast<HeardStreams*>(data);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) == 0)
        {
            self->m_bFlushed = self->m_bFlushed || GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_STOP;
            return GST_PAD_PROBE_OK;
        }
        if (self->m_bFlushed)
        {
            gchar* id = gst_pad_get_stream_id(pad);
            const std::string text = id != nullptr ? id : "";
            g_free(id);
            if (std::find(self->m_streams.begin(), self->m_streams.end(), text) == self->m_streams.end())
            {
                self->m_streams.push_back(text);
            }
        }
        return GST_PAD_PROBE_OK;
    }
    GstPad* m_pad;
    gulong m_probe;
    std::mutex m_mutex;
    bool m_bFlushed = false;
    std::vector<std::string> m_streams;
};

// Switched while paused, the other track is realigned once the clip plays, and
// the pipeline plays only once that realignment has landed: only the chosen
// track reaches the audio sink from there, and the clip goes on to its end.
TEST_F(AVPlayerPlayback, TrackSwitchedWhilePausedPlaysToTheEnd)
{
    Prepare(Clip(), Player::PLAYBACK_PAUSED);
    ASSERT_TRUE(WaitFor("Ready")) << State();
    ASSERT_TRUE(WaitFor("AvailableAudioTracksChanged(0,1)"));
    EXPECT_TRUE(player->SelectAudioTrack(1));
    GstElement* pipeline = Observer()->GetPipeline();
    HeardStreams heard(pipeline);
    {
        PipelineMessages completions(pipeline, CompletionTarget);
        player->Play();
        ASSERT_TRUE(WaitFor("Playing")) << State();
        EXPECT_EQ(std::vector<std::string>({"PAUSED"}), completions.Told());
    }
    ASSERT_TRUE(WaitFor("PlaybackComplete")) << State();
    EXPECT_EQ(std::vector<std::string>({HeardStreams::StreamOf(pipeline, 1)}), heard.Streams());
    EXPECT_EQ(Player::AudioTrackInfo(1, "Deutsch"), player->GetActiveAudioTrack());
}

// A track switched while paused is taken at Play, which waits for that
// realignment to preroll; a Pause right after the Play holds: the pipeline
// does not start playing once the realignment has landed.
TEST_F(AVPlayerPlayback, PauseRightAfterPlayHoldsWhileAPausedSwitchIsTaken)
{
    Prepare(Clip(), Player::PLAYBACK_PAUSED);
    ASSERT_TRUE(WaitFor("Ready")) << State();
    ASSERT_TRUE(WaitFor("AvailableAudioTracksChanged(0,1)"));
    EXPECT_TRUE(player->SelectAudioTrack(1));
    player->Play();
    player->Pause();
    // A seek's completion comes after the realignment's on the bus.
    CVUTestLogCapture log;
    player->Seek(500);
    ASSERT_TRUE(Pump([&log] { return log.Contains("Seek Complete with result: Success | Video time is 500, we requested 500"); }))
        << State();
    GstElement* pipeline = Observer()->GetPipeline();
    EXPECT_EQ(GST_STATE_PAUSED, GST_STATE_TARGET(pipeline));
    EXPECT_EQ("READY/PAUSED", State());
    EXPECT_EQ(Player::AudioTrackInfo(1, "Deutsch"), player->GetActiveAudioTrack());
}

// A one-thread HTTP server on 127.0.0.1 that gives one file whole to every
// request, as a server without ranges does: 200 with the whole file and
// "Accept-Ranges: none" whatever range is asked for, so that the pipeline's
// HTTP source reports that it cannot seek.
class WholeFileServer
{
public:
    explicit WholeFileServer(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        m_body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_body.empty() || m_listener < 0 ||
            bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(m_listener, 8) != 0)
        {
            return;
        }
        socklen_t length = sizeof(address);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~WholeFileServer()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_listener >= 0) close(m_listener);
    }
    WholeFileServer(const WholeFileServer&) = delete;
    WholeFileServer& operator=(const WholeFileServer&) = delete;
    // Empty when the server could not start.
    std::string Url() const { return m_port != 0 ? "http://127.0.0.1:" + std::to_string(m_port) + "/clip.mkv" : ""; }

private:
    void Serve()
    {
        while (!m_stop)
        {
            struct pollfd listener = {m_listener, POLLIN, 0};
            if (poll(&listener, 1, 50) <= 0) continue;
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string request;
            char buffer[4096];
            while (!m_stop && request.find("\r\n\r\n") == std::string::npos && request.size() < 65536)
            {
                struct pollfd in = {client, POLLIN, 0};
                if (poll(&in, 1, 50) <= 0) continue;
                const ssize_t got = read(client, buffer, sizeof(buffer));
                if (got <= 0) break;
                request.append(buffer, static_cast<size_t>(got));
            }
            const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: video/x-matroska\r\nAccept-Ranges: none\r\n"
                                          "Connection: close\r\nContent-Length: " +
                                          std::to_string(m_body.size()) + "\r\n\r\n" + m_body;
            // Written as the client takes it, until it goes or the server stops.
            size_t sent = 0;
            while (!m_stop && sent < response.size())
            {
                struct pollfd out = {client, POLLOUT, 0};
                if (poll(&out, 1, 50) <= 0) continue;
                const ssize_t wrote = send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
                if (wrote <= 0) break;
                sent += static_cast<size_t>(wrote);
            }
            close(client);
        }
    }

    std::string m_body;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Whether the end of the audio stream now selected has passed playbin's audio
// selector on its way to the sink.
bool SoundsEndPassedOn(GstElement* pipeline)
{
    gint current = -1;
    g_object_get(pipeline, "current-audio", &current, nullptr);
    GstPad* pad = nullptr;
    g_signal_emit_by_name(pipeline, "get-audio-pad", current, &pad);
    if (pad == nullptr) return false;
    GstElement* selector = gst_pad_get_parent_element(pad);
    gst_object_unref(pad);
    if (selector == nullptr) return false;
    GstPad* source = gst_element_get_static_pad(selector, "src");
    gst_object_unref(selector);
    GstEvent* end = source != nullptr ? gst_pad_get_sticky_event(source, GST_EVENT_EOS, 0) : nullptr;
    const bool passed = end != nullptr;
    if (end != nullptr) gst_event_unref(end);
    if (source != nullptr) gst_object_unref(source);
    return passed;
}

// A clip served whole over HTTP by a server without ranges (WholeFileServer),
// which the pipeline reports that it cannot seek.
class AVPlayerUnseekable : public AVPlayerPlayback
{
protected:
    // A clip of the given frames at 25 a second, prepared from the server, and
    // ready (or playing, as asked) with its two tracks.
    void PrepareUnseekable(int frames, Player::PLAYBACK_STATE initial)
    {
        ClipSpec spec;
        spec.frames = frames;
        std::string error;
        const std::string clip = MakeClip(spec, &error);
        ASSERT_FALSE(clip.empty()) << error;
        server.reset(new WholeFileServer(clip));
        ASSERT_FALSE(server->Url().empty());
        Prepare(server->Url(), initial);
        ASSERT_TRUE(WaitFor(initial == Player::PLAYBACK_PLAYING ? "Playing" : "Ready")) << State();
        ASSERT_TRUE(WaitFor("AvailableAudioTracksChanged(0,1)"));
        GstQuery* seeking = gst_query_new_seeking(GST_FORMAT_TIME);
        gboolean seekable = TRUE;
        if (gst_element_query(Observer()->GetPipeline(), seeking))
        {
            gst_query_parse_seeking(seeking, nullptr, &seekable, nullptr, nullptr);
        }
        gst_query_unref(seeking);
        ASSERT_FALSE(seekable);
    }
    bool Failed() const
    {
        return std::any_of(events.begin(), events.end(),
                           [](const std::string& e) { return e.rfind("ErrorOccurred(", 0) == 0; });
    }
    static Player::AudioTrackInfo Track(int track)
    {
        return Player::AudioTrackInfo(static_cast<VU_UINT32>(track), track == 0 ? "English" : "Deutsch");
    }

    std::unique_ptr<WholeFileServer> server;
};

struct UnseekableSwitchCase
{
    const char* name;
    // Switched once the selected stream's end has passed the audio selector
    // (the demuxer has read the whole clip, and the sound's queues hold the
    // rest of it), or at once when the clip plays.
    bool afterTheSoundsEnd;
    // The clip's frames at 25 a second: a 5 s clip's end is still far from the
    // selector as it starts to play, a 2 s clip's may have passed it already.
    int frames;
    // The tracks chosen, in turn.
    std::vector<int> tracks;
};

void PrintTo(const UnseekableSwitchCase& row, std::ostream* out)
{
    *out << row.name;
}

class AVPlayerUnseekableSwitch : public AVPlayerUnseekable, public testing::WithParamInterface<UnseekableSwitchCase>
{
};

// A clip that cannot seek (served over HTTP without ranges) switched while it
// plays, early or once its sound's end is on its way to the sink: no
// realigning flush can be made, and the clip plays on to its end, reported
// once, without an error, the track chosen last reported as the active one.
TEST_P(AVPlayerUnseekableSwitch, PlaysToTheEnd)
{
    const UnseekableSwitchCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(PrepareUnseekable(row.frames, Player::PLAYBACK_PLAYING));
    GstElement* pipeline = Observer()->GetPipeline();
    if (row.afterTheSoundsEnd)
    {
        ASSERT_TRUE(Pump([pipeline] { return SoundsEndPassedOn(pipeline); })) << State();
    }
    else
    {
        ASSERT_FALSE(SoundsEndPassedOn(pipeline));
    }
    for (const int track : row.tracks)
    {
        EXPECT_TRUE(player->SelectAudioTrack(static_cast<VU_UINT32>(track)));
        EXPECT_EQ(Track(track), player->GetActiveAudioTrack());
    }
    ASSERT_TRUE(Pump([this] { return Saw("PlaybackComplete") || Failed(); })) << State();
    PumpFor(300);
    EXPECT_FALSE(Failed()) << State();
    EXPECT_EQ(1, CountOf("PlaybackComplete"));
    EXPECT_EQ(Track(row.tracks.back()), player->GetActiveAudioTrack());
    player->Stop();
}

const UnseekableSwitchCase kUnseekableSwitchCases[] = {
    {"SwitchedAsItPlays", false, 125, {1}},
    {"SwitchedAndBackAsItPlays", false, 125, {1, 0}},
    {"SwitchedOnceTheSoundsEndIsQueued", true, 50, {1}},
    {"SwitchedAndBackOnceTheSoundsEndIsQueued", true, 50, {1, 0}},
};

INSTANTIATE_TEST_SUITE_P(Rows, AVPlayerUnseekableSwitch, testing::ValuesIn(kUnseekableSwitchCases),
                         [](const testing::TestParamInfo<UnseekableSwitchCase>& info) { return info.param.name; });

// playbin keeps a copy of the stream its audio selector passes ("current-
// audio"), set again when the selector tells of a switch. Switched there and
// back while the streams run, the news of the first switch can come in late,
// from a streaming thread, and leave the copy naming the stream switched away
// from (the rows above, now and then). That state is made here at once: the
// selector is switched back with playbin's ear to it stopped. The player
// reports the track heard, and a switch to the track the copy names is made.
TEST_F(AVPlayerUnseekable, TheTrackHeardCountsWherePlaybinsCopyLagsBehind)
{
    ASSERT_NO_FATAL_FAILURE(PrepareUnseekable(125, Player::PLAYBACK_PLAYING));
    GstElement* pipeline = Observer()->GetPipeline();
    EXPECT_TRUE(player->SelectAudioTrack(1));
    ASSERT_EQ(1, SelectedStream(pipeline));
    GstPad* first = nullptr;
    g_signal_emit_by_name(pipeline, "get-audio-pad", 0, &first);
    GstElement* selector = gst_pad_get_parent_element(first);
    // Stopped until the checks are made, so that no buffer of the stream
    // switched to brings the copy up to date before.
    ASSERT_LT(0u, g_signal_handlers_block_matched(selector, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, pipeline));
    g_object_set(selector, "active-pad", first, nullptr);
    gint copy = -1;
    g_object_get(pipeline, "current-audio", &copy, nullptr);
    EXPECT_EQ(1, copy);
    EXPECT_EQ(0, SelectedStream(pipeline));

    EXPECT_EQ(Track(0), player->GetActiveAudioTrack());
    EXPECT_TRUE(player->SelectAudioTrack(1));
    EXPECT_EQ(1, SelectedStream(pipeline));
    EXPECT_EQ(Track(1), player->GetActiveAudioTrack());
    g_signal_handlers_unblock_matched(selector, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, pipeline);
    gst_object_unref(selector);
    gst_object_unref(first);
    ASSERT_TRUE(Pump([this] { return Saw("PlaybackComplete") || Failed(); })) << State();
    PumpFor(300);
    EXPECT_FALSE(Failed()) << State();
    EXPECT_EQ(1, CountOf("PlaybackComplete"));
    EXPECT_EQ(Track(1), player->GetActiveAudioTrack());
    player->Stop();
}

TEST_F(AVPlayerPlayback, UntaggedStreamsAreTracksEnabledOneByOne)
{
    Prepare(Clip(false), Player::PLAYBACK_PAUSED);
    ASSERT_TRUE(WaitFor("Ready"));
    typedef Player::AudioTrackInfo Info;
    EXPECT_EQ(std::vector<Info>({Info(0, ""), Info(1, "")}), player->GetPriv()->GetAudioTracks());
    {
        CVUTestLogCapture log;
        EXPECT_FALSE(player->GetPriv()->SelectAudioTrack(2));
        EXPECT_EQ(1, log.Count("SelectAudioTrack: Audio Track Not Found: Track ID is 2"));
    }
    EXPECT_FALSE(player->GetPriv()->GetActiveAudioTrack().valid);
    EXPECT_TRUE(Observer()->IsMuted());
    EXPECT_TRUE(player->GetPriv()->SelectAudioTrack(1));
    EXPECT_EQ(Info(1, ""), player->GetPriv()->GetActiveAudioTrack());
    EXPECT_FALSE(Observer()->IsMuted());
    EXPECT_FALSE(Saw("Playing"));
}

TEST_F(AVPlayerPlayback, PausedLoadShowsFrameZeroAndAnExactSeekShowsItsFrame)
{
    Prepare(Clip(), Player::PLAYBACK_PAUSED);
    ASSERT_TRUE(WaitFor("Ready"));
    EXPECT_EQ(glm::ivec2(160, 120), player->GetSurface()->GetSize());
    ASSERT_EQ(160, Surface()->GetShownBitmap()->GetWidth());
    EXPECT_NEAR(0, Centre(0), 8);
    EXPECT_NEAR(200, Centre(2), 8);
    EXPECT_NEAR(200, Top(1), 8);  // upright: the green band is at the top
    EXPECT_NEAR(0, Top(2), 8);

    CVUTestLogCapture log;
    // A completion still unread on the bus when the seek is asked for (an
    // earlier preroll's) is not the seek's.
    GstElement* pipeline = Observer()->GetPipeline();
    gst_element_post_message(pipeline, gst_message_new_async_done(GST_OBJECT(pipeline), GST_CLOCK_TIME_NONE));
    player->Seek(1000);
    ASSERT_TRUE(Pump([&log] {
        return log.Contains("Seek Complete with result: Success | Video time is 1000, we requested 1000");
    })) << (log.Texts(VU_LOG_SEVERITY_DEBUG).empty() ? "" : log.Texts(VU_LOG_SEVERITY_DEBUG).back());
    EXPECT_NEAR(250, Centre(0), 8);
    EXPECT_NEAR(200, Centre(2), 8);
    EXPECT_FALSE(Saw("Playing"));
    EXPECT_EQ("READY/PAUSED", State());
}

// Two seeks in a row on a paused clip, in the order a loaded machine may give:
// the first seek's preroll is held at the video sink until the second seek
// posts its mark, then lands before that seek has flushed; the second seek's
// preroll is held until the case lets it go.
class SeekOnSeek
{
public:
    explicit SeekOnSeek(GstElement* pipeline) : m_pipeline(pipeline), m_pad(SinkPadOf(pipeline, "video-sink"))
    {
        m_probe = gst_pad_add_probe(
            m_pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_FLUSH), OnData,
            this, nullptr);
        // A seek goes up from every sink; the first to see it stops it there.
        for (const char* name : {"video-sink", "audio-sink"})
        {
            GstPad* pad = SinkPadOf(pipeline, name);
            m_seekProbes.emplace_back(pad, gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, OnSeek, this, nullptr));
        }
        m_bus = gst_element_get_bus(pipeline);
        gst_bus_set_sync_handler(m_bus, OnMessage, this, nullptr);
    }
    ~SeekOnSeek()
    {
        Let(2);
        gst_bus_set_sync_handler(m_bus, nullptr, nullptr, nullptr);
        gst_object_unref(m_bus);
        gst_pad_remove_probe(m_pad, m_probe);
        gst_object_unref(m_pad);
        for (const auto& probe : m_seekProbes)
        {
            gst_pad_remove_probe(probe.first, probe.second);
            gst_object_unref(probe.first);
        }
    }
    // Lets the preroll after the given flush go on.
    void Let(int flush)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_let = std::max(m_let, flush);
        m_changed.notify_all();
    }
    // The preroll after the given flush is held, and the bus holds nothing more.
    bool Held(int flush)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held == flush && !gst_bus_have_pending(m_bus);
    }
    bool SecondHeld() { return Held(2); }

private:
    static GstPadProbeReturn OnData(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        SeekOnSeek* self = static_cast<SeekOnSeek*>(data);
        std::unique_lock<std::mutex> lock(self->m_mutex);
        if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) == 0)
        {
            if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_STOP)
            {
                ++self->m_flushes;
                self->m_armed = true;
            }
            return GST_PAD_PROBE_OK;
        }
        if (self->m_armed)
        {
            self->m_armed = false;
            const int flush = self->m_flushes;
            self->m_held = flush;
            self->m_changed.notify_all();
            self->m_changed.wait_for(lock, std::chrono::seconds(90), [self, flush] { return self->m_let >= flush; });
        }
        return GST_PAD_PROBE_OK;
    }
    static GstBusSyncReply OnMessage(GstBus*, GstMessage* message, gpointer data)
    {
        SeekOnSeek* self = static_cast<SeekOnSeek*>(data);
        std::unique_lock<std::mutex> lock(self->m_mutex);
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE && GST_MESSAGE_SRC(message) == GST_OBJECT(self->m_pipeline))
        {
            ++self->m_completions;
            self->m_changed.notify_all();
        }
        return GST_BUS_PASS;
    }
    static GstPadProbeReturn OnSeek(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        SeekOnSeek* self = static_cast<SeekOnSeek*>(data);
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) != GST_EVENT_SEEK)
        {
            return GST_PAD_PROBE_OK;
        }
        std::unique_lock<std::mutex> lock(self->m_mutex);
        const guint32 seqnum = gst_event_get_seqnum(event);
        if (std::find(self->m_seeks.begin(), self->m_seeks.end(), seqnum) != self->m_seeks.end())
        {
            return GST_PAD_PROBE_OK;
        }
        self->m_seeks.push_back(seqnum);
        if (self->m_seeks.size() == 2)
        {
            // The first seek lands after the second one's mark, before its flush.
            self->m_changed.wait_for(lock, std::chrono::seconds(90), [self] { return self->m_held >= 1; });
            self->m_let = std::max(self->m_let, 1);
            self->m_changed.notify_all();
            self->m_changed.wait_for(lock, std::chrono::seconds(90), [self] { return self->m_completions >= 1; });
        }
        return GST_PAD_PROBE_OK;
    }

    GstElement* m_pipeline;
    GstPad* m_pad = nullptr;
    gulong m_probe = 0;
    GstBus* m_bus = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_flushes = 0;
    bool m_armed = false;
    int m_held = 0;
    int m_let = 0;
    int m_completions = 0;
    std::vector<guint32> m_seeks;
    std::vector<std::pair<GstPad*, gulong> > m_seekProbes;
};

// The seek reports the log has seen, in order.
std::vector<std::string> SeekReports(const CVUTestLogCapture& log)
{
    std::vector<std::string> reports;
    for (const std::string& text : log.Texts(VU_LOG_SEVERITY_DEBUG))
    {
        if (text.rfind("Seek Complete with result: ", 0) == 0) reports.push_back(text);
    }
    return reports;
}

// A seek asked for while the one before it still lands: only the last one is
// reported, once it has landed, at its own time; also with a completion that
// is no seek's unread on the bus when the first seek is asked for.
TEST_F(AVPlayerPlayback, SeekAskedWhileTheLastOneLandsIsReportedOnceItHasLanded)
{
    Prepare(Clip(), Player::PLAYBACK_PAUSED);
    ASSERT_TRUE(WaitFor("Ready"));
    for (const bool unrelated : {false, true})
    {
    SCOPED_TRACE(unrelated ? "with an unrelated completion unread" : "alone");
    CVUTestLogCapture log;
    const auto completions = [&log] { return SeekReports(log).size(); };
    player->Seek(0);
    ASSERT_TRUE(Pump([&log] { return log.Contains("Seek Complete with result: Success | Video time is 0, we requested 0"); }));
    log.Clear();
    {
        SeekOnSeek order(Observer()->GetPipeline());
        GstElement* pipeline = Observer()->GetPipeline();
        if (unrelated)
        {
            gst_element_post_message(pipeline, gst_message_new_async_done(GST_OBJECT(pipeline), GST_CLOCK_TIME_NONE));
        }
        player->Seek(500);
        player->Seek(1000);
        order.Let(1);
        EXPECT_TRUE(Pump([&order] { return order.SecondHeld(); }));
        PumpFor(0);
        EXPECT_EQ(0u, completions()) << "reported before the second seek had landed";
        order.Let(2);
        EXPECT_TRUE(Pump([&log] {
            return log.Contains("Seek Complete with result: Success | Video time is 1000, we requested 1000");
        }));
    }
    EXPECT_EQ(1u, completions());
    EXPECT_NEAR(250, Centre(0), 8);
    EXPECT_EQ("READY/PAUSED", State());
    }
}

// A paused switch, a seek that lands while the host loop is kept busy (its
// completion unread), then Play (which takes the track) and another seek: the
// second seek waits for the first, the switch goes with it, and it is
// reported once, at its own time; the clip then plays to its end on the
// chosen track.
TEST_F(AVPlayerPlayback, ASeekAfterAPlayThatTakesATrackReportsItsOwnTime)
{
    Prepare(Clip(), Player::PLAYBACK_PAUSED);
    ASSERT_TRUE(WaitFor("Ready")) << State();
    ASSERT_TRUE(WaitFor("AvailableAudioTracksChanged(0,1)"));
    CVUTestLogCapture log;
    EXPECT_TRUE(player->SelectAudioTrack(1));
    player->Seek(500);
    GstElement* pipeline = Observer()->GetPipeline();
    // Landed, without a pass over the bus.
    ASSERT_EQ(GST_STATE_CHANGE_SUCCESS, gst_element_get_state(pipeline, nullptr, nullptr, 90 * GST_SECOND));
    {
        // A realignment made at Play would land after the second seek's mark
        // and before its flush; the second seek's preroll is held until the
        // bus has been read.
        SeekOnSeek order(pipeline);
        player->Play();
        player->Seek(1000);
        EXPECT_TRUE(Pump([&order, &log] { return order.Held(1) || order.SecondHeld() || !SeekReports(log).empty(); }));
        PumpFor(0);
        order.Let(2);
        ASSERT_TRUE(Pump([&log] { return !SeekReports(log).empty(); })) << State();
        EXPECT_EQ(std::vector<std::string>({"Seek Complete with result: Success | Video time is 1000, we requested 1000"}),
                  SeekReports(log));
    }
    ASSERT_TRUE(WaitFor("PlaybackComplete")) << State();
    EXPECT_EQ(1u, SeekReports(log).size());
    EXPECT_EQ(Player::AudioTrackInfo(1, "Deutsch"), player->GetActiveAudioTrack());
    EXPECT_EQ(1, SelectedStream(pipeline));
}

// A Stop drops the seek that waited for another to land: the next load's seek
// reports its own time.
TEST_F(AVPlayerPlayback, AStopDropsAWaitingSeek)
{
    const std::string clip = Clip();
    Prepare(clip, Player::PLAYBACK_PAUSED);
    ASSERT_TRUE(WaitFor("Ready")) << State();
    player->Seek(500);
    player->Seek(1000);
    player->Stop();
    events.clear();
    Prepare(clip, Player::PLAYBACK_PAUSED);
    ASSERT_TRUE(WaitFor("Ready")) << State();
    CVUTestLogCapture log;
    player->Seek(1500);
    ASSERT_TRUE(Pump([&log] { return !SeekReports(log).empty(); })) << State();
    PumpFor(100);
    EXPECT_EQ(std::vector<std::string>({"Seek Complete with result: Success | Video time is 1500, we requested 1500"}),
              SeekReports(log));
}

struct UnseekableSeekCase
{
    const char* name;
    // Where the calls are made: as a 5 s clip plays, past its first half
    // second; paused there; or at the end of a 2 s clip.
    enum Where
    {
        PLAYING,
        PAUSED,
        AT_THE_END
    } where;
    // The track chosen first (-1: none).
    int track;
    // The seeks asked for, in turn; then a Play, or not.
    std::vector<VU_UINT64> seeks;
    bool play;
};

void PrintTo(const UnseekableSeekCase& row, std::ostream* out)
{
    *out << row.name;
}

class AVPlayerUnseekableSeek : public AVPlayerUnseekable, public testing::WithParamInterface<UnseekableSeekCase>
{
};

// The video time a failed seek's report gives, or -1 when the report is not
// that of a failed seek to the time asked for.
long long FailedSeekTime(const std::string& report, VU_UINT64 requested)
{
    int time = -1;
    unsigned long long asked = 0;
    int length = 0;
    if (std::sscanf(report.c_str(), "Seek Complete with result: Failure | Video time is %d, we requested %llu%n", &time,
                    &asked, &length) != 2 ||
        static_cast<size_t>(length) != report.size() || asked != requested)
    {
        return -1;
    }
    return time;
}

// A clip that cannot seek (served over HTTP without ranges): a seek is
// refused at once, reported as a failed seek, and the clip stays where it
// was; it plays on from there to its end (reported once more), without an
// error, the track chosen reported as the active one.
TEST_P(AVPlayerUnseekableSeek, IsRefusedAndTheClipPlaysOn)
{
    const UnseekableSeekCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(
        PrepareUnseekable(row.where == UnseekableSeekCase::AT_THE_END ? 50 : 125, Player::PLAYBACK_PLAYING));
    if (row.where == UnseekableSeekCase::AT_THE_END)
    {
        ASSERT_TRUE(WaitFor("PlaybackComplete")) << State();
    }
    else
    {
        ASSERT_TRUE(Pump([this] { return player->GetCurrentTimeMs() >= 500; })) << State();
    }
    if (row.where == UnseekableSeekCase::PAUSED)
    {
        player->Pause();
        ASSERT_TRUE(WaitFor("Paused")) << State();
    }
    const int ends = CountOf("PlaybackComplete");
    const VU_UINT64 start = player->GetCurrentTimeMs();
    const size_t from = events.size();
    if (row.track >= 0)
    {
        EXPECT_TRUE(player->SelectAudioTrack(static_cast<VU_UINT32>(row.track)));
        EXPECT_EQ(Track(row.track), player->GetActiveAudioTrack());
    }
    CVUTestLogCapture log;
    for (const VU_UINT64 seek : row.seeks)
    {
        SCOPED_TRACE("Seek(" + std::to_string(seek) + ")");
        const size_t reported = SeekReports(log).size();
        const VU_UINT64 before = player->GetCurrentTimeMs();
        player->Seek(seek);
        const VU_UINT64 after = player->GetCurrentTimeMs();
        const std::vector<std::string> reports = SeekReports(log);
        EXPECT_EQ(reported + 1, reports.size()) << "not reported at once";
        if (reports.size() > reported)
        {
            const long long time = FailedSeekTime(reports.back(), seek);
            EXPECT_GE(time, static_cast<long long>(before)) << reports.back();
            EXPECT_LE(time, static_cast<long long>(after)) << reports.back();
        }
        EXPECT_GE(after, before);
        EXPECT_LE(after, before + (row.where == UnseekableSeekCase::PLAYING ? 100 : 0));
    }
    if (row.play)
    {
        player->Play();
    }
    ASSERT_TRUE(Pump([this, ends] { return CountOf("PlaybackComplete") > ends || Failed(); })) << State();
    PumpFor(300);
    EXPECT_FALSE(Failed()) << State();
    EXPECT_EQ(ends + 1, CountOf("PlaybackComplete"));
    EXPECT_EQ("READY/PAUSED", State());
    EXPECT_EQ(row.seeks.size(), SeekReports(log).size());
    // Played on from where it was: no time before that one was reported.
    for (size_t i = from; i < events.size(); ++i)
    {
        if (events[i].rfind("CurrentTimeUpdated(", 0) == 0)
        {
            EXPECT_LE(start, std::stoull(events[i].substr(19))) << events[i];
        }
    }
    if (row.track >= 0)
    {
        EXPECT_EQ(Track(row.track), player->GetActiveAudioTrack());
    }
    player->Stop();
}

const UnseekableSeekCase kUnseekableSeekCases[] = {
    {"SeekBackAndForthAsItPlays", UnseekableSeekCase::PLAYING, -1, {0, 4000}, false},
    {"SeekBackAndForthPausedThenPlay", UnseekableSeekCase::PAUSED, -1, {0, 4000}, true},
    {"SeekBackAtTheEndThenPlay", UnseekableSeekCase::AT_THE_END, -1, {0}, true},
    {"TrackChosenAtTheEndSeekBackThenPlay", UnseekableSeekCase::AT_THE_END, 1, {0}, true},
    {"TrackChosenPausedThenPlay", UnseekableSeekCase::PAUSED, 1, {}, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, AVPlayerUnseekableSeek, testing::ValuesIn(kUnseekableSeekCases),
                         [](const testing::TestParamInfo<UnseekableSeekCase>& info) { return info.param.name; });

// Holds the preroll after the next flush at the picture's sink until let go:
// that flush stays in flight, unlanded, for as long as a case needs. A hold
// that no flush reaches, or that gives up waiting (90 s), is counted.
class PrerollHold
{
public:
    explicit PrerollHold(GstElement* pipeline) : m_pad(SinkPadOf(pipeline, "video-sink"))
    {
        m_probe = gst_pad_add_probe(
            m_pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_FLUSH), OnData,
            this, nullptr);
    }
    ~PrerollHold()
    {
        Let();
        {
            // The thread let go has left the probe.
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_holding; });
        }
        gst_pad_remove_probe(m_pad, m_probe);
        gst_object_unref(m_pad);
    }
    void Hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = ++m_holds;
    }
    void Let()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = 0;
        m_flushed = 0;
        m_let = m_holds;
        m_changed.notify_all();
    }
    // The last hold asked for holds its preroll now.
    bool Holding()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_holding && m_holdingHold == m_holds;
    }
    // Holds that gave up waiting to be let go.
    int GaveUp()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_gaveUp;
    }

private:
    static GstPadProbeReturn OnData(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        PrerollHold* self = static_cast<PrerollHold*>(data);
        std::unique_lock<std::mutex> lock(self->m_mutex);
        if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) == 0)
        {
            if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_STOP && self->m_armed != 0)
            {
                self->m_flushed = self->m_armed;
                self->m_armed = 0;
            }
            return GST_PAD_PROBE_OK;
        }
        if (self->m_flushed != 0)
        {
            const int hold = self->m_flushed;
            self->m_flushed = 0;
            self->m_holding = true;
            self->m_holdingHold = hold;
            if (!self->m_changed.wait_for(lock, std::chrono::seconds(90), [self, hold] { return self->m_let >= hold; }))
            {
                ++self->m_gaveUp;
            }
            self->m_holding = false;
            self->m_changed.notify_all();
        }
        return GST_PAD_PROBE_OK;
    }
    GstPad* m_pad;
    gulong m_probe = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_holds = 0;
    int m_armed = 0;
    int m_flushed = 0;
    int m_let = 0;
    bool m_holding = false;
    int m_holdingHold = 0;
    int m_gaveUp = 0;
};

// At each switch of audio stream, the stream left reaches the audio selector
// again after the flush that goes first, before the switch is made: the main
// thread waits, as the selector is told of the switch, until the old stream's
// first data since that flush have reached the audio sink, or a second piece
// of them has come to the selector (the first was dropped before it). On a
// quiet machine the switch mostly comes first.
class OldStreamFirst
{
public:
    OldStreamFirst(GstElement* pipeline, int old) : m_id(HeardStreams::StreamOf(pipeline, old))
    {
        g_signal_emit_by_name(pipeline, "get-audio-pad", old, &m_old);
        GstElement* selector = gst_pad_get_parent_element(m_old);
        GstPad* source = gst_element_get_static_pad(selector, "src");
        m_switch = gst_pad_get_peer(source);
        gst_object_unref(source);
        gst_object_unref(selector);
        m_sink = SinkPadOf(pipeline, "audio-sink");
        const GstPadProbeType data =
            static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_FLUSH);
        m_probes = {gst_pad_add_probe(m_old, data, OnOld, this, nullptr),
                    gst_pad_add_probe(m_sink, data, OnSink, this, nullptr),
                    gst_pad_add_probe(m_switch, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, OnSwitch, this, nullptr)};
    }
    ~OldStreamFirst()
    {
        GstPad* const pads[] = {m_old, m_sink, m_switch};
        for (size_t i = 0; i < 3; ++i)
        {
            gst_pad_remove_probe(pads[i], m_probes[i]);
            gst_object_unref(pads[i]);
        }
    }
    int Switches()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_switches;
    }
    // Switches that gave up waiting (90 s) for the old stream.
    int GaveUp()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_gaveUp;
    }

private:
    static bool FlushStop(GstPadProbeInfo* info)
    {
        return (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) == 0 &&
               GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_STOP;
    }
    static GstPadProbeReturn OnOld(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        OldStreamFirst* self = static_cast<OldStreamFirst*>(data);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        if (FlushStop(info))
            self->m_arrived = 0;
        else if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) != 0)
            ++self->m_arrived;
        self->m_changed.notify_all();
        return GST_PAD_PROBE_OK;
    }
    static GstPadProbeReturn OnSink(GstPad* pad, GstPadProbeInfo* info, gpointer data)
    {
        OldStreamFirst* self = static_cast<OldStreamFirst*>(data);
        gchar* id = gst_pad_get_stream_id(pad);
        const bool old = id != nullptr && self->m_id == id;
        g_free(id);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        if (FlushStop(info))
            self->m_heard = 0;
        else if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) != 0 && old)
            ++self->m_heard;
        self->m_changed.notify_all();
        return GST_PAD_PROBE_OK;
    }
    static GstPadProbeReturn OnSwitch(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        OldStreamFirst* self = static_cast<OldStreamFirst*>(data);
        const GstStructure* what = gst_event_get_structure(GST_PAD_PROBE_INFO_EVENT(info));
        if (what == nullptr || !gst_structure_has_name(what, "playsink-custom-audio-flush"))
            return GST_PAD_PROBE_OK;
        std::unique_lock<std::mutex> lock(self->m_mutex);
        ++self->m_switches;
        if (!self->m_changed.wait_for(lock, std::chrono::seconds(90),
                                      [self] { return self->m_heard >= 1 || self->m_arrived >= 2; }))
        {
            ++self->m_gaveUp;
        }
        return GST_PAD_PROBE_OK;
    }
    const std::string m_id;
    GstPad* m_old = nullptr;
    GstPad* m_sink = nullptr;
    GstPad* m_switch = nullptr;
    std::vector<gulong> m_probes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrived = 0;
    int m_heard = 0;
    int m_switches = 0;
    int m_gaveUp = 0;
};

// At each seek the pipeline is asked for, the old audio stream's end meets the
// switch in the order that decides whether the new track is heard. The main
// thread is held as the seek returns (where playsink logs that it sent the
// seek to the picture's sink, the streams already started again from the
// seek's time), before the switch, until the old stream's end has come to its
// pad of playbin's audio selector since the seek's flush and gone as far as it
// goes: out of the selector, the old stream still the selected one, or no
// further (its pad idle again). Once the selected stream's group is done, the
// selector holds the new stream's data back no longer but drops them as they
// come; so where the old end came out, the hold goes on until the new
// stream's end has come to its pad too (and that pad is idle): all the new
// track had to play went by unheard before the switch. The stream muted over a
// realignment runs to its end at once in a short clip; only the rare switch
// met both ends so before.
class OldStreamEndFirst
{
public:
    explicit OldStreamEndFirst(GstElement* pipeline)
    {
        for (int stream = 0; stream < 2; ++stream)
        {
            Input& input = m_inputs[stream];
            input.self = this;
            g_signal_emit_by_name(pipeline, "get-audio-pad", stream, &input.pad);
            input.probe = gst_pad_add_probe(
                input.pad,
                static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                OnEvent, &input, nullptr);
        }
        GstElement* selector = gst_pad_get_parent_element(m_inputs[0].pad);
        GstPad* source = gst_element_get_static_pad(selector, "src");
        m_out = gst_pad_get_peer(source);
        gst_object_unref(source);
        gst_object_unref(selector);
        m_outProbe = gst_pad_add_probe(
            m_out, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
            OnOut, this, nullptr);
        GSList* categories = gst_debug_get_all_categories();
        for (GSList* item = categories; item != nullptr; item = item->next)
        {
            GstDebugCategory* category = static_cast<GstDebugCategory*>(item->data);
            if (std::string(gst_debug_category_get_name(category)) == "playsink") m_category = category;
        }
        g_slist_free(categories);
        if (m_category != nullptr)
        {
            m_threshold = gst_debug_category_get_threshold(m_category);
            gst_debug_category_set_threshold(m_category, std::max(m_threshold, GST_LEVEL_DEBUG));
        }
        gst_debug_add_log_function(OnLog, this, nullptr);
    }
    ~OldStreamEndFirst()
    {
        gst_debug_remove_log_function_by_data(this);
        if (m_category != nullptr) gst_debug_category_set_threshold(m_category, m_threshold);
        for (Input& input : m_inputs)
        {
            gst_pad_remove_probe(input.pad, input.probe);
            gst_object_unref(input.pad);
        }
        gst_pad_remove_probe(m_out, m_outProbe);
        gst_object_unref(m_out);
    }
    // Whether a seek returned after the old stream's end had come, how many
    // gave up waiting (90 s), and how many times an end came out of the
    // selector before the switch.
    bool Held()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held;
    }
    int GaveUp()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_gaveUp;
    }
    int Passed()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_passedBeforeSwitch;
    }

private:
    struct Input
    {
        OldStreamEndFirst* self = nullptr;
        GstPad* pad = nullptr;
        gulong probe = 0;
        bool ended = false;
        bool idle = false;
    };
    static GstPadProbeReturn OnEvent(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        Input* input = static_cast<Input*>(data);
        const GstEventType type = GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info));
        std::lock_guard<std::mutex> lock(input->self->m_mutex);
        if (type == GST_EVENT_FLUSH_STOP) input->ended = false;
        if (type == GST_EVENT_EOS) input->ended = true;
        input->self->m_changed.notify_all();
        return GST_PAD_PROBE_OK;
    }
    // Blocks the pad's next piece of data, if one comes, until the probe is
    // removed.
    static GstPadProbeReturn OnIdle(GstPad*, GstPadProbeInfo*, gpointer data)
    {
        Input* input = static_cast<Input*>(data);
        std::lock_guard<std::mutex> lock(input->self->m_mutex);
        input->idle = true;
        input->self->m_changed.notify_all();
        return GST_PAD_PROBE_OK;
    }
    static GstPadProbeReturn OnOut(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        OldStreamEndFirst* self = static_cast<OldStreamEndFirst*>(data);
        const GstEventType type = GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info));
        std::lock_guard<std::mutex> lock(self->m_mutex);
        if (type == GST_EVENT_FLUSH_STOP) self->m_passed = false;
        if (type == GST_EVENT_EOS) self->m_passed = true;
        self->m_changed.notify_all();
        return GST_PAD_PROBE_OK;
    }
    // Waits until the input's end has come since the flush and gone as far as
    // it goes: its pad is idle again, or (out) an end came out of the selector.
    bool Settled(std::unique_lock<std::mutex>& lock, Input& input, bool out)
    {
        const std::chrono::seconds limit(90);
        if (!m_changed.wait_for(lock, limit, [&input] { return input.ended; })) return false;
        input.idle = false;
        lock.unlock();
        const gulong idle = gst_pad_add_probe(input.pad, GST_PAD_PROBE_TYPE_IDLE, OnIdle, &input, nullptr);
        lock.lock();
        const bool settled =
            m_changed.wait_for(lock, limit, [this, &input, out] { return input.idle || (out && m_passed); });
        lock.unlock();
        gst_pad_remove_probe(input.pad, idle);
        lock.lock();
        return settled;
    }
    static void OnLog(GstDebugCategory* category, GstDebugLevel, const gchar*, const gchar*, gint, GObject*,
                      GstDebugMessage* message, gpointer data)
    {
        OldStreamEndFirst* self = static_cast<OldStreamEndFirst*>(data);
        const gchar* text = gst_debug_message_get(message);
        if (category != self->m_category || text == nullptr ||
            std::string(text).rfind("Sent event successfully to", 0) != 0)
        {
            return;
        }
        std::unique_lock<std::mutex> lock(self->m_mutex);
        if (!self->Settled(lock, self->m_inputs[0], true) ||
            (self->m_passed && !self->Settled(lock, self->m_inputs[1], false)))
        {
            ++self->m_gaveUp;
            return;
        }
        self->m_held = true;
        if (self->m_passed) ++self->m_passedBeforeSwitch;
    }
    Input m_inputs[2];
    GstPad* m_out = nullptr;
    gulong m_outProbe = 0;
    GstDebugCategory* m_category = nullptr;
    GstDebugLevel m_threshold = GST_LEVEL_NONE;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_passed = false;
    bool m_held = false;
    int m_gaveUp = 0;
    int m_passedBeforeSwitch = 0;
};

// One step of a script of calls and orders.
struct RuleStep
{
    enum Op
    {
        SELECT,          // SelectAudioTrack(arg)
        SEEK,            // Seek(arg)
        PLAY,
        PAUSE,
        HOLD,            // the preroll after the next flush is held until LET
        LET,
        LANDED,          // the flush in flight has prerolled; the host loop has not read it
        READ,            // the host loop reads all the pipeline has posted
        REPORTED,        // the host loop runs until arg seek reports have come
        PAUSED_TARGET,   // the pipeline is not asked to play (why)
        LISTEN,          // the audio sink's streams are heard from its next flush on
        OLD_FIRST,       // at each switch, the stream left reaches the selector first
        SEEK_ON_REPORT,  // the first seek report's listener asks Seek(arg)
        OLD_END_FIRST,   // at each seek, stream 0's end reaches the selector and goes as far as
                         // it goes (where it comes out, stream 1's end too) before the switch
        END,             // the host loop runs until the clip's end is reported; the events so far are dropped
    };
    Op op;
    int arg = 0;
    const char* why = "";
};

struct RuleRow
{
    const char* rules;
    bool playing;  // loaded playing; paused otherwise
    std::vector<RuleStep> steps;
    // What the seek reports requested, in order; the pipeline's target at each
    // completion it posts until the end.
    std::vector<int> reports;
    std::vector<std::string> completions;
};

// The seek rules, each in the order that shows it, forced by holding a
// flush's preroll at the picture's sink or waiting for it to preroll before
// the host loop reads its completion. A track chosen while paused reaches the
// pipeline at Play, one chosen at the clip's end at the seek that plays it
// again. Every script then plays the clip to its end on the chosen
// track, with the seeks reported once each, as listed. A hold is let go only
// once it holds (a flush has reached the picture's sink), and none gives up
// waiting: a row whose order was not forced fails.
TEST_F(AVPlayerPlayback, SeekRulesHoldInTheOrdersThatShowThem)
{
    typedef RuleStep S;
    const RuleRow rows[] = {
        {"a Play asked while a flush lands waits for it, and takes its track at the landing",
         false,
         {{S::SELECT, 1}, {S::HOLD}, {S::SEEK, 500}, {S::PLAY}, {S::PAUSED_TARGET, 0, "played before the seek landed"},
          {S::LET}, {S::HOLD}, {S::REPORTED, 1},
          {S::PAUSED_TARGET, 0, "played before the track was taken"}, {S::LET}},
         {500},
         {"PAUSED", "PAUSED"}},
        {"a Play waiting for its track's realignment honours a Pause asked meanwhile; the old track is not heard",
         false,
         {{S::SELECT, 1}, {S::LISTEN}, {S::OLD_FIRST}, {S::PLAY}, {S::LANDED}, {S::PAUSE}, {S::READ},
          {S::PAUSED_TARGET, 0, "played after the Pause"}, {S::PLAY}},
         {},
         {"PAUSED"}},
        {"a switch while playing waits for a seek that lands",
         true,
         {{S::SEEK, 500}, {S::LANDED}, {S::SELECT, 1}},
         {500},
         {"PLAYING", "PLAYING"}},
        {"a seek asked while a Play waits takes its track, the old one muted",
         false,
         {{S::SELECT, 1}, {S::SEEK, 500}, {S::PLAY}, {S::SEEK, 1000}, {S::LANDED}, {S::LISTEN}, {S::OLD_FIRST}},
         {1000},
         {"PAUSED", "PAUSED"}},
        {"a Play waiting for its track waits for a seek asked from a seek's report",
         false,
         {{S::SELECT, 1}, {S::SEEK, 500}, {S::PLAY}, {S::SEEK_ON_REPORT, 1000}, {S::LANDED}, {S::HOLD}, {S::REPORTED, 1},
          {S::PAUSED_TARGET, 0, "played before the seek asked from the report landed"}, {S::LET}},
         {500, 1000},
         {"PAUSED", "PAUSED"}},
        {"the old stream's end waits for a switch while playing; the new track is heard to the clip's end",
         true,
         {{S::LISTEN}, {S::OLD_END_FIRST}, {S::SELECT, 1}},
         {},
         {"PLAYING"}},
        {"the old stream's end waits for a switch taken at Play; the new track is heard to the clip's end",
         false,
         {{S::SELECT, 1}, {S::LISTEN}, {S::OLD_END_FIRST}, {S::PLAY}},
         {},
         {"PAUSED"}},
        {"a track chosen at the clip's end, played there, is taken by the seek that plays the clip again",
         true,
         {{S::END}, {S::SELECT, 1}, {S::PLAY}, {S::END}, {S::LISTEN}, {S::SEEK, 0}, {S::LANDED}, {S::PLAY}},
         {0},
         {"PAUSED"}},
    };
    const std::string clip = Clip();
    for (const RuleRow& row : rows)
    {
        SCOPED_TRACE(row.rules);
        events.clear();
        Prepare(clip, row.playing ? Player::PLAYBACK_PLAYING : Player::PLAYBACK_PAUSED);
        ASSERT_TRUE(WaitFor(row.playing ? "Playing" : "Ready")) << State();
        ASSERT_TRUE(WaitFor("AvailableAudioTracksChanged(0,1)"));
        GstElement* pipeline = Observer()->GetPipeline();
        GstBus* bus = gst_element_get_bus(pipeline);
        CVUTestLogCapture log;
        std::unique_ptr<PipelineMessages> completions(new PipelineMessages(pipeline, CompletionTarget));
        std::unique_ptr<PrerollHold> hold(new PrerollHold(pipeline));
        std::unique_ptr<HeardStreams> heard;
        std::unique_ptr<OldStreamFirst> oldFirst;
        std::unique_ptr<OldStreamEndFirst> oldEndFirst;
        bool seekedOnReport = false;
        for (const RuleStep& step : row.steps)
        {
            switch (step.op)
            {
            case S::SELECT: EXPECT_TRUE(player->SelectAudioTrack(step.arg)); break;
            case S::SEEK: player->Seek(static_cast<VU_UINT64>(step.arg)); break;
            case S::PLAY: player->Play(); break;
            case S::PAUSE: player->Pause(); break;
            case S::HOLD: hold->Hold(); break;
            case S::LET:
                // The hold has engaged: a flush reached the picture's sink and
                // its preroll is held.
                EXPECT_TRUE(Pump([&hold] { return hold->Holding(); })) << "no flush reached the picture's sink";
                hold->Let();
                break;
            case S::LANDED:
                EXPECT_EQ(GST_STATE_CHANGE_SUCCESS, gst_element_get_state(pipeline, nullptr, nullptr, 90 * GST_SECOND));
                break;
            case S::READ: EXPECT_TRUE(Pump([bus] { return !gst_bus_have_pending(bus); })); break;
            case S::END:
                EXPECT_TRUE(WaitFor("PlaybackComplete")) << State();
                events.clear();
                break;
            case S::REPORTED:
                EXPECT_TRUE(Pump([&log, &step] { return SeekReports(log).size() >= static_cast<size_t>(step.arg); }))
                    << State();
                break;
            case S::PAUSED_TARGET:
                EXPECT_EQ(GST_STATE_PAUSED, GST_STATE_TARGET(pipeline)) << step.why;
                break;
            case S::LISTEN: heard.reset(new HeardStreams(pipeline)); break;
            case S::OLD_FIRST: oldFirst.reset(new OldStreamFirst(pipeline, 0)); break;
            case S::OLD_END_FIRST: oldEndFirst.reset(new OldStreamEndFirst(pipeline)); break;
            case S::SEEK_ON_REPORT:
                log.SetListener([this, &seekedOnReport, &step](const CVUTestLogCapture::Line& line) {
                    if (!seekedOnReport && line.text.rfind("Seek Complete with result: ", 0) == 0)
                    {
                        seekedOnReport = true;
                        player->Seek(static_cast<VU_UINT64>(step.arg));
                    }
                });
                break;
            }
        }
        hold->Let();
        EXPECT_EQ(0, hold->GaveUp()) << "a held preroll gave up waiting to be let go";
        hold.reset();
        if (oldEndFirst)
        {
            EXPECT_TRUE(oldEndFirst->Held()) << "the old stream's end did not come before the switch";
            EXPECT_EQ(0, oldEndFirst->GaveUp()) << "a seek gave up waiting for the streams' ends";
            EXPECT_EQ(0, oldEndFirst->Passed())
                << "the old stream's end came out of the audio selector before the switch: the sound ended there";
        }
        ASSERT_TRUE(WaitFor("PlaybackComplete")) << State();
        log.SetListener(nullptr);
        EXPECT_EQ(row.completions, completions->Told());
        completions.reset();
        std::vector<int> requested;
        for (const std::string& report : SeekReports(log))
        {
            const size_t at = report.rfind("we requested ");
            EXPECT_EQ(0u, report.find("Seek Complete with result: Success | ")) << report;
            requested.push_back(at != std::string::npos ? std::atoi(report.c_str() + at + 13) : -1);
        }
        EXPECT_EQ(row.reports, requested);
        if (heard)
        {
            EXPECT_EQ(std::vector<std::string>({HeardStreams::StreamOf(pipeline, 1)}), heard->Streams())
                << "the audio output took other data than the chosen track's, or took them as another stream's, "
                   "from its next flush on";
        }
        if (oldFirst)
        {
            EXPECT_GE(oldFirst->Switches(), 1);
            EXPECT_EQ(0, oldFirst->GaveUp()) << "a switch gave up waiting for the old stream";
        }
        EXPECT_EQ(1, SelectedStream(pipeline));
        EXPECT_EQ(Player::AudioTrackInfo(1, "Deutsch"), player->GetActiveAudioTrack());
        EXPECT_EQ("READY/PAUSED", State());
        oldFirst.reset();
        heard.reset();
        gst_object_unref(bus);
        player->Stop();
    }
}

// A private sound server for a case, with this process's PULSE_SERVER as it
// was afterwards, and the player's output set to it.
class SoundServerScope
{
public:
    explicit SoundServerScope(CVUTestSoundServer::Output output = CVUTestSoundServer::OUTPUT_KEPT_RUNNING)
        : m_server(output)
    {
        const char* before = std::getenv("PULSE_SERVER");
        m_bHadServer = before != nullptr;
        m_before = before != nullptr ? before : "";
        m_bStarted = m_server.Start();
        CVUHostSettings::GetInstance().SetSilentAudioOutput(!m_bStarted);
    }
    ~SoundServerScope()
    {
        m_server.Stop();
        if (m_bHadServer)
            setenv("PULSE_SERVER", m_before.c_str(), 1);
        else
            unsetenv("PULSE_SERVER");
        CVUHostSettings::GetInstance().SetSilentAudioOutput(true);
    }
    bool Started() const { return m_bStarted; }
    bool Missing() const { return m_server.IsMissing(); }
    const std::string& Error() const { return m_server.GetError(); }

private:
    CVUTestSoundServer m_server;
    bool m_bStarted = false;
    bool m_bHadServer = false;
    std::string m_before;
};

// The element of the pipeline that has the property (a reference), or null.
GstElement* ElementWith(GstElement* pipeline, const char* property)
{
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    GstElement* found = nullptr;
    while (found == nullptr && gst_iterator_next(it, &item) == GST_ITERATOR_OK)
    {
        GstElement* element = GST_ELEMENT(g_value_get_object(&item));
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), property) != nullptr)
        {
            found = GST_ELEMENT(gst_object_ref(element));
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

// An enumerated property's value by its nick.
std::string EnumNick(GstElement* element, const char* property)
{
    GValue value = G_VALUE_INIT;
    g_value_init(&value, G_PARAM_SPEC_VALUE_TYPE(g_object_class_find_property(G_OBJECT_GET_CLASS(element), property)));
    g_object_get_property(G_OBJECT(element), property, &value);
    GEnumClass* type = G_ENUM_CLASS(g_type_class_ref(G_VALUE_TYPE(&value)));
    const GEnumValue* entry = g_enum_get_value(type, g_value_get_enum(&value));
    const std::string nick = entry != nullptr ? entry->value_nick : "?";
    g_type_class_unref(type);
    g_value_unset(&value);
    return nick;
}

// Playing into a sound server, the pipeline runs on the system clock, and the
// server's sink follows the pipeline's clock (GStreamer's "skew") through its own,
// checked clock.
TEST_F(AVPlayerPlayback, IntoASoundServerThePipelineRunsOnTheSystemClock)
{
    SoundServerScope server;
    if (!server.Started())
    {
        if (server.Missing()) GTEST_SKIP() << server.Error();
        FAIL() << server.Error();
    }
    Prepare(Clip(), Player::PLAYBACK_PLAYING);
    ASSERT_TRUE(WaitFor("Playing")) << State();
    GstElement* pipeline = Observer()->GetPipeline();
    GstClock* clock = gst_pipeline_get_clock(GST_PIPELINE(pipeline));
    GstClock* system = gst_system_clock_obtain();
    EXPECT_EQ(system, clock) << (clock != nullptr ? G_OBJECT_TYPE_NAME(clock) : "no clock");
    gst_object_unref(system);
    if (clock != nullptr) gst_object_unref(clock);
    GstElement* sink = ElementWith(pipeline, "slave-method");
    ASSERT_NE(nullptr, sink) << "no audio sink that follows a clock";
    EXPECT_EQ("skew", EnumNick(sink, "slave-method")) << G_OBJECT_TYPE_NAME(sink);
    ASSERT_TRUE(GST_IS_AUDIO_BASE_SINK(sink)) << G_OBJECT_TYPE_NAME(sink);
    GstClock* own = GST_AUDIO_BASE_SINK(sink)->provided_clock;
    ASSERT_TRUE(own != nullptr && GST_IS_AUDIO_CLOCK(own));
    EXPECT_TRUE(GST_AUDIO_CLOCK(own)->func == &CVUSoundServerClock::ServerTime)
        << "the sink's clock takes the server's readings unchecked";
    gst_object_unref(sink);
    player->Stop();
}

using playertest::EndTimes;

// Into a sound server the sound keeps time with the picture: a clip played at
// once from its load has its end posted once its last sound has been played,
// within half a second of the end of the picture's last frame (10 ms on a quiet
// machine: the clip's sound runs 10 ms past its picture), in each of two loads.
// The server's sink,
// which slept for up to 2 s with no stream on it, delayed the start of the
// sound, and with it every sample and the end, by as much (1.06 s in the second
// load, every time).
TEST_F(AVPlayerPlayback, IntoASoundServerTheSoundEndsWithThePicture)
{
    SoundServerScope server;
    if (!server.Started())
    {
        if (server.Missing()) GTEST_SKIP() << server.Error();
        FAIL() << server.Error();
    }
    const std::string clip = Clip();
    for (int load = 0; load < 2; ++load)
    {
        events.clear();
        Prepare(clip, Player::PLAYBACK_PLAYING);
        ASSERT_TRUE(Observer()->GetPipeline() != nullptr);
        std::unique_ptr<EndTimes> ends(new EndTimes(Observer()->GetPipeline()));
        ASSERT_TRUE(WaitFor("PlaybackComplete")) << State();
        const std::vector<EndTimes::End> times = ends->Ends();
        ASSERT_EQ(1u, times.size());
        EXPECT_GE(times[0].picture, 0);
        EXPECT_LE(times[0].posted - times[0].picture, 500)
            << "load " << load << ": the picture ended at " << times[0].picture << " ms, the sound at " << times[0].posted
            << " ms";
        ends.reset();
        player->Stop();
    }
}

// What comes before the Play whose sound is timed.
enum SoundTimingScript
{
    // Loaded playing (timed from Playing).
    PLAYED_AT_ONCE,
    // Loaded paused, played the wait after it is ready.
    PLAYED_AFTER_A_WAIT,
    // Played from its load, paused at about 0.7 s for the wait, played again.
    PAUSED_MID_PLAY
};

struct SoundTimingCase
{
    const char* name;
    CVUTestSoundServer::Output output;
    SoundTimingScript script;
    int waitMs;
};

void PrintTo(const SoundTimingCase& timing, std::ostream* out)
{
    *out << timing.name;
}

class AVPlayerSoundTiming : public AVPlayerPlayback, public testing::WithParamInterface<SoundTimingCase>
{
};

// Into a sound server the sound keeps time with the picture whatever came
// before Play, whether the server's output was kept running by another sound
// or wakes from its idle suspend for the clip: the 2 s clip's end is posted
// within 300 ms of the end of the picture's last frame, and within 2.5 s of the
// pipeline's running time (which counts only the time it played). A quiet
// machine keeps the sound within 100 ms (10-20 ms) and the end within 2.3 s; a
// loaded one does not always where the stream starts as the output wakes: the
// server then takes no sound from the new stream for up to 1.25 s, and the
// clip's last sound, held up behind that wait, reaches the sink after its time
// (up to 0.25 s with 12 players at once on an AddressSanitizer build). The
// sink took its one
// reading of the server's stream time as it started: a stream made paused
// (corked) at a paused load read the time it had waited (the clip's end came
// 3 s late after a wait of 3 s, into a running output), and an output still
// waking read a stream that had not started (the sound, and the end, up to
// 1 s late, into a suspending output).
TEST_P(AVPlayerSoundTiming, TheSoundEndsWithThePicture)
{
    const SoundTimingCase& timing = GetParam();
    SoundServerScope server(timing.output);
    if (!server.Started())
    {
        if (server.Missing()) GTEST_SKIP() << server.Error();
        FAIL() << server.Error();
    }
    const std::string clip = Clip();
    const bool measured =
        std::string(testing::UnitTest::GetInstance()->current_test_suite()->name()).rfind("DISABLED_", 0) == 0;
    Prepare(clip, timing.script == PLAYED_AFTER_A_WAIT ? Player::PLAYBACK_PAUSED : Player::PLAYBACK_PLAYING);
    ASSERT_TRUE(Observer()->GetPipeline() != nullptr);
    if (measured) playertest::UseMeasuredSlaveMethod(Observer()->GetPipeline());
    std::unique_ptr<EndTimes> ends(new EndTimes(Observer()->GetPipeline()));
    ASSERT_TRUE(WaitFor("Ready")) << State();
    VU_UINT64 playedBefore = 0;
    auto played = std::chrono::steady_clock::now();
    if (timing.script == PLAYED_AT_ONCE)
    {
        ASSERT_TRUE(WaitFor("Playing")) << State();
        played = std::chrono::steady_clock::now();
    }
    else
    {
        if (timing.script == PAUSED_MID_PLAY)
        {
            ASSERT_TRUE(WaitFor("Playing")) << State();
            ASSERT_TRUE(Pump([this] { return player->GetCurrentTimeMs() >= 700; })) << State();
            player->Pause();
            ASSERT_TRUE(WaitFor("Paused")) << State();
            playedBefore = player->GetCurrentTimeMs();
        }
        PumpFor(timing.waitMs);
        events.clear();
        played = std::chrono::steady_clock::now();
        player->Play();
    }
    ASSERT_TRUE(WaitFor("PlaybackComplete")) << State();
    const long completeMs = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - played).count());
    const std::vector<EndTimes::End> times = ends->Ends();
    ends.reset();
    ASSERT_EQ(1u, times.size());
    if (measured)
    {
        const std::string method = playertest::SlaveMethodOf(Observer()->GetPipeline());
        std::printf("measured %s (sink following %s): played %lu ms before; Play to PlaybackComplete %ld ms; %s\n",
                    timing.name, method.c_str(), static_cast<unsigned long>(playedBefore), completeMs,
                    EndTimes::Describe(times[0]).c_str());
    }
    EXPECT_LE(times[0].posted - times[0].picture, 300)
        << "the picture ended at " << times[0].picture << " ms, the sound at " << times[0].posted << " ms";
    EXPECT_LE(times[0].posted, 2500) << "the clip's end was posted at " << times[0].posted << " ms of running time";
    EXPECT_LE(completeMs, 2500 - static_cast<long>(playedBefore)) << "from Play to PlaybackComplete";
    player->Stop();
}

const CVUTestSoundServer::Output RUNNING = CVUTestSoundServer::OUTPUT_KEPT_RUNNING;
const CVUTestSoundServer::Output SUSPENDING = CVUTestSoundServer::OUTPUT_SUSPENDS_WHEN_IDLE;
const CVUTestSoundServer::Output AT_ONCE = CVUTestSoundServer::OUTPUT_TAKES_STREAM_AT_ONCE;

const SoundTimingCase kSoundTimingCases[] = {
    {"PlayedAtOnceIntoARunningOutput", RUNNING, PLAYED_AT_ONCE, 0},
    {"PlayedAtOnceIntoASuspendingOutput", SUSPENDING, PLAYED_AT_ONCE, 0},
    {"PlayedAfterAWaitIntoARunningOutput", RUNNING, PLAYED_AFTER_A_WAIT, 3000},
    {"PlayedAfterAWaitIntoASuspendingOutput", SUSPENDING, PLAYED_AFTER_A_WAIT, 3000},
    {"PausedMidPlayIntoARunningOutput", RUNNING, PAUSED_MID_PLAY, 2000},
    {"PausedMidPlayIntoASuspendingOutput", SUSPENDING, PAUSED_MID_PLAY, 2000},
    {"PlayedAtOnceIntoAnOutputThatTakesItAtOnce", AT_ONCE, PLAYED_AT_ONCE, 0},
    {"PlayedAfterAWaitIntoAnOutputThatTakesItAtOnce", AT_ONCE, PLAYED_AFTER_A_WAIT, 3000},
    {"PausedMidPlayIntoAnOutputThatTakesItAtOnce", AT_ONCE, PAUSED_MID_PLAY, 2000},
};

INSTANTIATE_TEST_SUITE_P(Scripts, AVPlayerSoundTiming, testing::ValuesIn(kSoundTimingCases),
                         [](const testing::TestParamInfo<SoundTimingCase>& info) { return info.param.name; });

// Measured many at a time (scripts/stress.sh, with GTEST_ALSO_RUN_DISABLED_TESTS=1
// in the environment), not in the test run: each prints its times.
const SoundTimingCase kMeasuredSoundTimingCases[] = {
    {"AtOnceRunning", RUNNING, PLAYED_AT_ONCE, 0},
    {"AtOnceSuspending", SUSPENDING, PLAYED_AT_ONCE, 0},
    {"After0sRunning", RUNNING, PLAYED_AFTER_A_WAIT, 0},
    {"After0sSuspending", SUSPENDING, PLAYED_AFTER_A_WAIT, 0},
    {"After1sRunning", RUNNING, PLAYED_AFTER_A_WAIT, 1000},
    {"After1sSuspending", SUSPENDING, PLAYED_AFTER_A_WAIT, 1000},
    {"After5sRunning", RUNNING, PLAYED_AFTER_A_WAIT, 5000},
    {"After5sSuspending", SUSPENDING, PLAYED_AFTER_A_WAIT, 5000},
    {"After15sRunning", RUNNING, PLAYED_AFTER_A_WAIT, 15000},
    {"After15sSuspending", SUSPENDING, PLAYED_AFTER_A_WAIT, 15000},
    {"Paused5sRunning", RUNNING, PAUSED_MID_PLAY, 5000},
    {"Paused5sSuspending", SUSPENDING, PAUSED_MID_PLAY, 5000},
    {"AtOnceTakingAtOnce", AT_ONCE, PLAYED_AT_ONCE, 0},
    {"After0sTakingAtOnce", AT_ONCE, PLAYED_AFTER_A_WAIT, 0},
    {"After1sTakingAtOnce", AT_ONCE, PLAYED_AFTER_A_WAIT, 1000},
    {"After5sTakingAtOnce", AT_ONCE, PLAYED_AFTER_A_WAIT, 5000},
    {"After15sTakingAtOnce", AT_ONCE, PLAYED_AFTER_A_WAIT, 15000},
    {"Paused5sTakingAtOnce", AT_ONCE, PAUSED_MID_PLAY, 5000},
};

INSTANTIATE_TEST_SUITE_P(DISABLED_Measured, AVPlayerSoundTiming, testing::ValuesIn(kMeasuredSoundTimingCases),
                         [](const testing::TestParamInfo<SoundTimingCase>& info) { return info.param.name; });

// A sound server sink with nothing behind it: its clock reads the time the
// case scripts, and its ring buffer stands in the state the case sets.
struct ScriptedServerSink
{
    GstAudioBaseSink parent;
};
struct ScriptedServerSinkClass
{
    GstAudioBaseSinkClass parent;
};
G_DEFINE_TYPE(ScriptedServerSink, scripted_server_sink, GST_TYPE_AUDIO_BASE_SINK)
void scripted_server_sink_class_init(ScriptedServerSinkClass* /*type*/) {}
void scripted_server_sink_init(ScriptedServerSink* /*sink*/) {}

struct ScriptedRingBuffer
{
    GstAudioRingBuffer parent;
};
struct ScriptedRingBufferClass
{
    GstAudioRingBufferClass parent;
};
G_DEFINE_TYPE(ScriptedRingBuffer, scripted_ring_buffer, GST_TYPE_AUDIO_RING_BUFFER)
void scripted_ring_buffer_class_init(ScriptedRingBufferClass* /*type*/) {}
void scripted_ring_buffer_init(ScriptedRingBuffer* /*ring*/) {}

// What the server reads, how often it was asked, and whether the sink's time
// function's data were freed.
struct ScriptedServer
{
    GstClockTime reading = 0;
    int asked = 0;
    bool freed = false;
};

GstClockTime ScriptedReading(GstClock* /*clock*/, gpointer data)
{
    ScriptedServer* server = static_cast<ScriptedServer*>(data);
    ++server->asked;
    return server->reading;
}

// A scripted sink (a reference) whose clock reads the server, with its ring
// buffer acquired and stopped, and some of its stream read by the server.
GstAudioBaseSink* ScriptedSink(ScriptedServer* server)
{
    GstAudioBaseSink* sink =
        GST_AUDIO_BASE_SINK(gst_object_ref_sink(g_object_new(scripted_server_sink_get_type(), nullptr)));
    GstAudioClock* clock = GST_AUDIO_CLOCK(sink->provided_clock);
    clock->func = &ScriptedReading;
    clock->user_data = server;
    clock->destroy_notify = [](gpointer data) { static_cast<ScriptedServer*>(data)->freed = true; };
    GstAudioRingBuffer* ring = GST_AUDIO_RING_BUFFER(g_object_new(scripted_ring_buffer_get_type(), nullptr));
    gst_object_set_parent(GST_OBJECT(ring), GST_OBJECT(sink));
    ring->acquired = TRUE;
    ring->segdone = 1;
    sink->ringbuffer = ring;
    return sink;
}

const GstAudioRingBufferState STOPPED = GST_AUDIO_RING_BUFFER_STATE_STOPPED;
const GstAudioRingBufferState PAUSED = GST_AUDIO_RING_BUFFER_STATE_PAUSED;
const GstAudioRingBufferState STARTED = GST_AUDIO_RING_BUFFER_STATE_STARTED;

// Starts the sink's stream, in the state given, and lets the first 200 ms of
// it pass, in which the clock does not ask the server.
void PassTheStart(GstAudioBaseSink* sink, GstAudioRingBufferState state)
{
    g_atomic_int_set(&sink->ringbuffer->state, state);
    gst_audio_clock_get_time(GST_AUDIO_CLOCK(sink->provided_clock));
    const gint64 start = g_get_monotonic_time();
    while (g_get_monotonic_time() - start < 200000) g_usleep(10000);
}

// A scripted sink with the check in front of its clock.
class AVPlayerSoundServerClock : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
        sink = ScriptedSink(&server);
        CVUSoundServerClock::Keep(sink);
        clock = GST_AUDIO_CLOCK(sink->provided_clock);
    }
    void TearDown() override { Release(); }
    // Lets the sink go (and its clock, unless held).
    void Release()
    {
        if (sink != nullptr) gst_object_unref(sink);
        sink = nullptr;
    }

    ScriptedServer server;
    GstAudioBaseSink* sink = nullptr;
    GstAudioClock* clock = nullptr;
};

// The sound server library's interpolated stream time is not always what the
// stream has played, and the sink's clock takes only what a stream can have
// played: a stream not started since it was made reads 0 without asking the
// server (the paused stream's time ran on with the wall clock: 4.4 s after a
// wait of 3 s); a reading further than the last one plus the time since it,
// with a quarter second to spare, is refused (once said in the log), as is no
// reading, and the clock then keeps its time while the stream stands. The
// sink's own time function and its data stay with the clock, and are freed
// with it.
TEST_F(AVPlayerSoundServerClock, TheClockTakesOnlyWhatTheStreamCanHavePlayed)
{
    GstClock* held = GST_CLOCK(gst_object_ref(clock));
    CVUTestLogCapture log;
    const GstClockTime hour = 3600 * GST_SECOND;
    const GstClockTime ms = GST_MSECOND;
    struct Row
    {
        GstAudioRingBufferState state;
        GstClockTime reading;
        GstClockTime expected;
        int asked;
    };
    const Row rows[] = {
        {STOPPED, 4394 * ms, 0, 0},  // made paused, never played: not asked
        {STOPPED, 1472 * ms, 0, 0},
        {PAUSED, 1500 * ms, 0, 0},  // started: not asked in its first 200 ms
        {PAUSED, 100 * ms, 100 * ms, 1},
        {PAUSED, 500000 * hour, 100 * ms, 1},  // the jump: the clock keeps its time
        {PAUSED, 800 * ms, 100 * ms, 1},       // 800 ms where 100 ms are due
        {PAUSED, 200 * ms, 200 * ms, 1},
        {PAUSED, GST_CLOCK_TIME_NONE, 200 * ms, 1},  // no reading
        {PAUSED, 2700000 * hour, 200 * ms, 1},
        {PAUSED, 3 * GST_SECOND, 200 * ms, 1},  // more than played since the last reading
        {PAUSED, 300 * ms, 300 * ms, 1},
        {STOPPED, 300 * ms, 0, 0},  // stopped, as a stream made again
        {PAUSED, 300 * ms, 0, 0},
    };
    for (const Row& row : rows)
    {
        if (&row == &rows[3])
        {
            const gint64 start = g_get_monotonic_time();
            while (g_get_monotonic_time() - start < 200000) g_usleep(10000);
        }
        g_atomic_int_set(&sink->ringbuffer->state, row.state);
        server.reading = row.reading;
        server.asked = 0;
        EXPECT_EQ(row.expected, gst_audio_clock_get_time(clock)) << row.reading << " ns read";
        EXPECT_EQ(row.asked, server.asked) << row.reading << " ns read";
    }
    int said = 0;
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        said += line.text.find("The sound server's stream time jumped to 500000:00:00") == 0 &&
                line.text.find("; the reading is ignored") != std::string::npos;
    }
    EXPECT_EQ(1, said);
    EXPECT_EQ(1u, log.Lines().size());
    Release();
    EXPECT_FALSE(server.freed);
    gst_object_unref(held);
    EXPECT_TRUE(server.freed);
}

// A stream the server has read nothing of has played nothing: its clock reads
// 0 without asking the server, as it starts and as it starts again after a
// flush, until the server has read some of it. The server's time runs on while
// its output wakes from suspend (0.87 s after the start of a stream of which
// nothing was read), and the sink, calibrated on that time as it started again
// after a seek's flush, wrote the rest of the clip that far ahead of what the
// server played: the sound ended 0.6-0.9 s after the picture.
TEST_F(AVPlayerSoundServerClock, AStreamTheServerHasReadNothingOfHasPlayedNothing)
{
    const GstClockTime ms = GST_MSECOND;
    struct Row
    {
        GstAudioRingBufferState state;
        int segmentsRead;
        GstClockTime reading;
        GstClockTime expected;
        int asked;
    };
    const Row rows[] = {
        {STARTED, 0, 300 * ms, 0, 0},        // the output wakes: the server's time ran on
        {PAUSED, 0, 300 * ms, 0, 0},         // a seek's flush
        {STARTED, 0, 300 * ms, 0, 0},        // started again
        {STARTED, 1, 10 * ms, 10 * ms, 1},  // the server has read some of it
    };
    g_atomic_int_set(&sink->ringbuffer->segdone, 0);
    PassTheStart(sink, STARTED);
    for (const Row& row : rows)
    {
        g_atomic_int_set(&sink->ringbuffer->state, row.state);
        g_atomic_int_set(&sink->ringbuffer->segdone, row.segmentsRead);
        server.reading = row.reading;
        server.asked = 0;
        EXPECT_EQ(row.expected, gst_audio_clock_get_time(clock)) << row.reading << " ns read";
        EXPECT_EQ(row.asked, server.asked) << row.reading << " ns read";
    }
}

// A reading refused while the stream plays does not stop the clock: it goes on
// from its last time by the time since it, so the sink goes on writing where
// the stream plays. It gave no time, and the sink's clock then gave the last
// time the pipeline had read from it, which nothing read while the sink did
// not follow the pipeline: 0, at a resume after 716 ms of play, and the sound
// was silent from the server's buffer's end on.
TEST_F(AVPlayerSoundServerClock, ARefusedReadingWhilePlayingGoesOnFromTheLastTime)
{
    CVUTestLogCapture log;
    PassTheStart(sink, STARTED);
    server.reading = 300 * GST_MSECOND;
    ASSERT_EQ(300 * GST_MSECOND, gst_audio_clock_get_time(clock));
    server.reading = 500000 * 3600 * GST_SECOND;
    const gint64 start = g_get_monotonic_time();
    const GstClockTime first = gst_audio_clock_get_time(clock);
    EXPECT_GE(first, 300 * GST_MSECOND);
    // Read again after 100 ms of the stream's play: at least that much further.
    while (g_get_monotonic_time() - start < 100000) g_usleep(10000);
    const GstClockTime later = gst_audio_clock_get_time(clock);
    EXPECT_GE(later, first + 100 * GST_MSECOND);
    EXPECT_LE(later, 300 * GST_MSECOND + static_cast<GstClockTime>(g_get_monotonic_time() - start) * GST_USECOND +
                         50 * GST_MSECOND);
    // Paused, it stands.
    g_atomic_int_set(&sink->ringbuffer->state, PAUSED);
    const GstClockTime paused = gst_audio_clock_get_time(clock);
    EXPECT_GE(paused, later);
    EXPECT_EQ(paused, gst_audio_clock_get_time(clock));
}

// A pause in which the clock was not read (the sink reads it only as it
// writes) is not counted as played: a reading refused as the stream plays
// again goes on from the last time by a tenth of a second at most. It went on
// by the whole pause, and the sink wrote that far ahead: a clip paused for 5 s
// ended with its picture and sound 4-5 s late (2 of 60 attempts, 12 at once,
// each with the refused reading logged).
TEST_F(AVPlayerSoundServerClock, APauseWithoutReadingsIsNotCountedAsPlayed)
{
    CVUTestLogCapture log;
    PassTheStart(sink, STARTED);
    server.reading = 300 * GST_MSECOND;
    ASSERT_EQ(300 * GST_MSECOND, gst_audio_clock_get_time(clock));
    // Paused and played again within half a second, with no reading.
    const gint64 start = g_get_monotonic_time();
    while (g_get_monotonic_time() - start < 500000) g_usleep(10000);
    server.reading = 500000 * 3600 * GST_SECOND;
    EXPECT_EQ(400 * GST_MSECOND, gst_audio_clock_get_time(clock));
}

// A sink seen twice (the pipeline reports a sink again when a bin that holds it
// is added) keeps its one check: a second check in front of the first took the
// first's readings as the server's, and started its own count of the time
// since the last reading anew.
TEST_F(AVPlayerSoundServerClock, ASinkSeenTwiceKeepsItsOneCheck)
{
    const gpointer check = clock->user_data;
    CVUSoundServerClock::Keep(sink);
    EXPECT_EQ(check, clock->user_data);
    EXPECT_TRUE(clock->func == &CVUSoundServerClock::ServerTime);
    PassTheStart(sink, PAUSED);
    server.reading = 100 * GST_MSECOND;
    EXPECT_EQ(100 * GST_MSECOND, gst_audio_clock_get_time(clock));
    EXPECT_EQ(1, server.asked);
    Release();
    EXPECT_TRUE(server.freed);
}

TEST_F(AVPlayerPlayback, MissingFileReportsAnErrorAndUnloads)
{
    Prepare("file:///nonexistent/folder/clip.mkv", Player::PLAYBACK_PLAYING);
    ASSERT_TRUE(Pump([this] {
        return std::any_of(events.begin(), events.end(),
                           [](const std::string& e) { return e.rfind("ErrorOccurred(", 0) == 0; });
    }));
    const auto error = std::find_if(events.begin(), events.end(),
                                    [](const std::string& e) { return e.rfind("ErrorOccurred(", 0) == 0; });
    EXPECT_EQ(0u, error->find("ErrorOccurred(0, "));
    EXPECT_GT(error->size(), std::string("ErrorOccurred(0, )").size());
    EXPECT_EQ("UNLOADED/PAUSED", State());
    EXPECT_FALSE(Saw("Ready"));
}

TEST_F(AVPlayerPlayback, OtherSchemesNeverReachThePipeline)
{
    for (const char* url : {"v4l2:///dev/video0", "fd://0", "udp://127.0.0.1:5000"})
    {
        events.clear();
        Prepare(url, Player::PLAYBACK_PLAYING);
        EXPECT_TRUE(Saw("ErrorOccurred(0, Unsupported URL scheme)")) << url;
        EXPECT_EQ("UNLOADED/PAUSED", State()) << url;
        EXPECT_EQ(nullptr, Observer()->GetPipeline()) << url;
    }
}

TEST_F(AVPlayerPlayback, CredentialsNeverReachTheLog)
{
    const std::string clip = Clip();
    CVUTestLogCapture log;
    Prepare("file://user:secret@" + clip.substr(std::string("file://").size()), Player::PLAYBACK_PAUSED);
    ASSERT_TRUE(WaitFor("Ready")) << (events.empty() ? "" : events.back());
    player->Stop();
    Prepare("file://user:secret@/nonexistent/x.mkv", Player::PLAYBACK_PAUSED);
    ASSERT_TRUE(Pump([this] { return State() == "UNLOADED/PAUSED"; }));
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        EXPECT_EQ(std::string::npos, line.text.find("secret")) << line.text;
    }
    EXPECT_EQ("a http://host/x and file:///p", CVUAVPlayerViewController_Linux::RedactUserInfo(
                                                   "a http://joe:secret@host/x and file://u:secret@/p"));
}

TEST(AVPlayerTls, HttpSourcesKeepTheirStrictCertificateCheck)
{
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    GstElement* source = gst_element_factory_make("souphttpsrc", nullptr);
    if (source == nullptr) GTEST_SKIP() << "no HTTP source element";
    gst_object_ref_sink(source);
    gboolean strict = FALSE;
    g_object_get(source, "ssl-strict", &strict, nullptr);
    EXPECT_TRUE(strict);  // GStreamer's default
    g_object_set(source, "ssl-strict", FALSE, nullptr);
    CVUAVPlayerViewController_Linux::KeepStrictTls(source);
    g_object_get(source, "ssl-strict", &strict, nullptr);
    EXPECT_TRUE(strict);
    gst_object_unref(source);
    CVUAVPlayerViewController_Linux::KeepStrictTls(nullptr);
}

TEST_F(AVPlayerPlayback, BufferingPausesWithoutReportingAPause)
{
    Prepare(Clip(), Player::PLAYBACK_PLAYING);
    ASSERT_TRUE(WaitFor("Playing"));
    events.clear();
    GstElement* pipeline = Observer()->GetPipeline();
    gst_element_post_message(pipeline, gst_message_new_buffering(GST_OBJECT(pipeline), 50));
    ASSERT_TRUE(WaitFor("BufferingStarted"));
    EXPECT_EQ("READY/BUFFERING", State());
    events.clear();
    PumpFor(200);
    EXPECT_FALSE(std::any_of(events.begin(), events.end(),
                             [](const std::string& e) { return e.rfind("CurrentTimeUpdated", 0) == 0; }));
    EXPECT_FALSE(Saw("Paused"));
    gst_element_post_message(pipeline, gst_message_new_buffering(GST_OBJECT(pipeline), 100));
    ASSERT_TRUE(WaitFor("BufferingEnded"));
    EXPECT_EQ("READY/PLAYING", State());
    PumpFor(200);
    EXPECT_FALSE(Saw("Paused"));
}

TEST_F(AVPlayerPlayback, BackgroundPausesAndForegroundRestoresTheInitialState)
{
    CVUAppLifeCycleBridge* bridge = CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge();
    Prepare(Clip(), Player::PLAYBACK_PLAYING);
    ASSERT_TRUE(WaitFor("Playing"));
    bridge->BackgroundEntered();
    ASSERT_TRUE(WaitFor("Paused"));
    EXPECT_EQ("READY/PAUSED", State());
    PumpFor(100);
    EXPECT_EQ("READY/PAUSED", State());
    // The foreground brings back the state asked for at Prepare, for the
    // next time the media becomes ready; it does not play by itself.
    bridge->ForegroundEntered();
    EXPECT_EQ(Player::PLAYBACK_PLAYING, player->GetRequestedInitialPlaybackState());
    PumpFor(100);
    EXPECT_EQ("READY/PAUSED", State());
    EXPECT_EQ(1, CountOf("Playing"));
}

TEST_F(AVPlayerPlayback, QuickPrepareAndStopCyclesDropTheirEvents)
{
    const std::string clip = Clip();
    for (int i = 0; i < 50; ++i)
    {
        Prepare(clip, Player::PLAYBACK_PLAYING);
        if (i % 2 == 1) CVUPollLoop::GetInstance().RunOnce(0);
        player->Stop();
    }
    PumpFor(300);
    EXPECT_FALSE(Saw("Ready"));
    EXPECT_EQ("UNLOADED/PAUSED", State());
    // A second Prepare while the first loads: only the second becomes ready.
    events.clear();
    Prepare(clip, Player::PLAYBACK_PAUSED);
    Prepare(clip, Player::PLAYBACK_PAUSED);
    ASSERT_TRUE(WaitFor("Ready"));
    PumpFor(300);
    EXPECT_EQ(1, CountOf("Ready"));
    EXPECT_EQ("READY/PAUSED", State());
}

// Counts the loads that became ready and the errors of one player.
class LoadCounter : public CVUSignalHandler
{
public:
    explicit LoadCounter(Player& player)
    {
        player.Ready.Connect(*this, &LoadCounter::OnReady);
        player.ErrorOccurred.Connect(*this, &LoadCounter::OnError);
    }
    void OnReady() { ++ready; }
    void OnError(Player::Error) { ++errors; }

    int ready = 0;
    int errors = 0;
};

// Two players take turns at loads stopped at once; every second round the
// host loop runs first for a while, so that the stops land all through the
// part of the preroll where the pipeline links its streams (an eighth to three
// eighths of the time a load takes to become ready here, a different wait each
// round). Every load runs on a pipeline that no earlier load left prerolling or
// stopped: a load on such a pipeline took the process down inside the media
// framework within seconds. Each stop lets its preroll end first (the case
// after this one). Bounded by rounds and seconds here;
// VU_STRESS_SECONDS (scripts/stress.sh -t) runs it that long instead.
TEST_F(AVPlayerPlayback, TwoPlayersTakingTurnsAtStoppedLoadsKeepWorking)
{
    const CVUUrl url(CVUString(Clip(false, true).c_str()));
    CVUAVPlayer first;
    CVUAVPlayer second;
    LoadCounter firstCounter(first);
    LoadCounter secondCounter(second);
    CVUAVPlayer* const players[] = {&first, &second};
    for (CVUAVPlayer* each : players) each->Init();
    // The quickest of a few loads to ready, under this machine's load of the
    // moment (the first one also loads the media framework's parts).
    int preroll = 1000;
    for (int load = 0; load < 4; ++load)
    {
        CVUAVPlayer* each = players[load % 2];
        LoadCounter counter(*each);
        const auto start = std::chrono::steady_clock::now();
        each->Prepare(url, FORMAT_0, Player::PLAYBACK_PAUSED);
        ASSERT_TRUE(Pump([&counter] { return counter.ready == 1; }));
        preroll = std::min(preroll, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         std::chrono::steady_clock::now() - start)
                                                         .count()));
        each->Stop();
    }
    // What the process holds once the players have loaded once each: a
    // pipeline left behind by a Stop keeps its threads and descriptors.
    PumpFor(300);
    const int threads = ProcessEntries("task");
    const int descriptors = ProcessEntries("fd");
    const int rounds = std::getenv("VU_STRESS_SECONDS") != nullptr ? -1 : 2000;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(StressSeconds(6));
    int round = 0;
    for (; round != rounds && std::chrono::steady_clock::now() < end; ++round)
    {
        CVUAVPlayer* each = players[round % 2];
        each->Prepare(url, FORMAT_0, Player::PLAYBACK_PLAYING);
        if (round % 2 == 1)
        {
            const int ready = firstCounter.ready + secondCounter.ready;
            const int wait = preroll / 8 + (round / 2) % (1 + preroll / 4);
            PumpFor(wait);
            // A load ready within the wait: loads are quicker now.
            if (firstCounter.ready + secondCounter.ready != ready) preroll = std::max(1, wait);
        }
        each->Stop();
    }
    PumpFor(300);
    for (CVUAVPlayer* each : players) EXPECT_EQ("UNLOADED/PAUSED", StateText(each->GetPlayerState())) << round;
    EXPECT_EQ(0, firstCounter.errors + secondCounter.errors) << round << " rounds";
    EXPECT_LE(ProcessEntries("task"), threads + 4) << round << " rounds, threads before " << threads;
    EXPECT_LE(ProcessEntries("fd"), descriptors + 4) << round << " rounds, descriptors before " << descriptors;
    // Both still load.
    const int firstReady = firstCounter.ready;
    const int secondReady = secondCounter.ready;
    for (CVUAVPlayer* each : players) each->Prepare(url, FORMAT_0, Player::PLAYBACK_PAUSED);
    EXPECT_TRUE(Pump([&] { return firstCounter.ready > firstReady && secondCounter.ready > secondReady; }));
    for (CVUAVPlayer* each : players) EXPECT_EQ("READY/PAUSED", StateText(each->GetPlayerState()));
}

// A pipeline's preroll's end ("prerolled") and its stop from paused ("stopped").
std::string PrerollOrStop(GstElement*, GstMessage* message)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE) return "prerolled";
    GstState from = GST_STATE_VOID_PENDING;
    GstState to = GST_STATE_VOID_PENDING;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_STATE_CHANGED)
    {
        gst_message_parse_state_changed(message, &from, &to, nullptr);
    }
    return from == GST_STATE_PAUSED && to == GST_STATE_READY ? "stopped" : "";
}

// Holds the first picture 100 ms on its way into the video sink, on the
// streaming thread: the preroll is still going on meanwhile (and well within
// the second a release waits for it, even at a high load).
GstPadProbeReturn HoldTheFirstPicture(GstPad*, GstPadProbeInfo*, gpointer)
{
    g_usleep(100000);
    return GST_PAD_PROBE_REMOVE;
}

// A load stopped while it prerolls (the Ogg clip, whose demuxer reads its
// streams' headers then) lets its preroll end before its pipeline is stopped:
// stopped half way, the demuxer took the flushing for an error and posted it
// through the bins being torn down, and the process died in the media framework
// now and then (in the case above, at a high load).
TEST_F(AVPlayerPlayback, AStopWhileTheLoadPrerollsLetsThePrerollEndFirst)
{
    Prepare(Clip(false, true), Player::PLAYBACK_PAUSED);
    GstElement* pipeline = Observer()->GetPipeline();
    PipelineMessages told(pipeline, PrerollOrStop);
    GstElement* videoSink = nullptr;
    g_object_get(pipeline, "video-sink", &videoSink, nullptr);
    ASSERT_NE(nullptr, videoSink);
    GstPad* pad = gst_element_get_static_pad(videoSink, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, HoldTheFirstPicture, nullptr, nullptr);
    gst_object_unref(pad);
    gst_object_unref(videoSink);
    ASSERT_EQ(GST_STATE_CHANGE_ASYNC, gst_element_get_state(pipeline, nullptr, nullptr, 0));
    player->Stop();
    EXPECT_EQ(std::vector<std::string>({"prerolled", "stopped"}), told.Told());
    EXPECT_EQ("UNLOADED/PAUSED", State());
    PumpFor(100);
    EXPECT_FALSE(Saw("Ready"));
}

std::string FactoryOf(GstElement* pipeline, const char* property)
{
    GstElement* element = nullptr;
    g_object_get(pipeline, property, &element, nullptr);
    std::string name;
    if (element != nullptr)
    {
        GstElementFactory* factory = gst_element_get_factory(element);
        name = factory != nullptr ? GST_OBJECT_NAME(factory) : "";
        gst_object_unref(element);
    }
    return name;
}

bool ShowsSubtitles(GstElement* pipeline)
{
    guint flags = 0;
    g_object_get(pipeline, "flags", &flags, nullptr);
    return (flags & 0x04) != 0;
}

// A load after a Stop gets a new pipeline of its own, and everything the
// player keeps from load to load is on it from the start: the audio output
// chosen at the player's first load (silent, synchronised), the closed-caption
// choice, the appsink feeding the texture surface; the audio track chosen or
// muted for the previous item is not.
TEST_F(AVPlayerPlayback, ALoadAfterAStopHasANewPipelineWithThePlayersSettings)
{
    const std::string clip = Clip(false);
    CVUPollLoop& loop = CVUPollLoop::GetInstance();
    const size_t descriptors = loop.GetDescriptorCount();
    for (const bool captions : {false, true})
    {
        SCOPED_TRACE(captions);
        events.clear();
        player->SetClosedCaptionsEnabled(captions);
        Prepare(clip, Player::PLAYBACK_PAUSED);
        ASSERT_TRUE(WaitFor("Ready"));
        GstElement* previous = GST_ELEMENT(gst_object_ref(Observer()->GetPipeline()));
        EXPECT_EQ(captions, ShowsSubtitles(previous));
        // No track enabled: the sound is off for this item.
        EXPECT_FALSE(player->GetPriv()->SelectAudioTrack(2));
        EXPECT_TRUE(Observer()->IsMuted());
        player->Stop();
        EXPECT_EQ(nullptr, Observer()->GetPipeline());
        EXPECT_EQ(GST_STATE_NULL, GST_STATE(previous));
        // Its bus is no longer watched by the host loop.
        EXPECT_EQ(descriptors, loop.GetDescriptorCount());

        CVUHostSettings::GetInstance().SetSilentAudioOutput(false);
        events.clear();
        Prepare(clip, Player::PLAYBACK_PAUSED);
        GstElement* pipeline = Observer()->GetPipeline();
        ASSERT_NE(nullptr, pipeline);
        EXPECT_NE(previous, pipeline);
        EXPECT_EQ(captions, ShowsSubtitles(pipeline));
        EXPECT_EQ("fakesink", FactoryOf(pipeline, "audio-sink"));
        EXPECT_EQ("appsink", FactoryOf(pipeline, "video-sink"));
        CVUHostSettings::GetInstance().SetSilentAudioOutput(true);
        gst_object_unref(previous);
        ASSERT_TRUE(WaitFor("Ready"));
        EXPECT_EQ(pipeline, Observer()->GetPipeline());
        EXPECT_EQ(captions, ShowsSubtitles(pipeline));
        EXPECT_FALSE(Observer()->IsMuted());
        gboolean muted = TRUE;
        g_object_get(pipeline, "mute", &muted, nullptr);
        EXPECT_FALSE(muted);
        EXPECT_EQ(Player::AudioTrackInfo(0, ""), player->GetPriv()->GetActiveAudioTrack());
        EXPECT_TRUE(player->GetPriv()->SelectAudioTrack(1));
        EXPECT_EQ(Player::AudioTrackInfo(1, ""), player->GetPriv()->GetActiveAudioTrack());
        // The preroll frame reached the texture surface through the new appsink.
        ASSERT_EQ(160, Surface()->GetShownBitmap()->GetWidth());
        EXPECT_NEAR(200, Centre(2), 8);
        player->Stop();
        EXPECT_EQ(descriptors, loop.GetDescriptorCount());
    }
}

TEST_F(AVPlayerPlayback, DestroyingThePlayerLeavesNothingBehind)
{
    const std::string clip = Clip();
    CVUPollLoop& loop = CVUPollLoop::GetInstance();
    const size_t descriptors = loop.GetDescriptorCount();
    const size_t listeners = clock->GetListenerCount();
    for (bool playing : {false, true})
    {
        CVUAVPlayer* other = new CVUAVPlayer();
        other->Init();
        other->Prepare(CVUUrl(CVUString(clip.c_str())), FORMAT_0, Player::PLAYBACK_PLAYING);
        if (playing)
        {
            ASSERT_TRUE(Pump([other] { return other->GetPlayerState() == Player::PLAYBACK_PLAYING; }));
            PumpFor(100);
            EXPECT_GT(clock->GetListenerCount(), listeners);
        }
        EXPECT_GT(loop.GetDescriptorCount(), descriptors);
        delete other;
        EXPECT_EQ(descriptors, loop.GetDescriptorCount()) << playing;
        EXPECT_EQ(listeners, clock->GetListenerCount()) << playing;
        PumpFor(100);
    }
}

// Deletes the player from whichever of its slots it is connected to.
class AVPlayerDeleter : public CVUSignalHandler
{
public:
    explicit AVPlayerDeleter(CVUAVPlayer** player) : m_ppPlayer(player) {}
    void OnState(const Player::PlayerState& state)
    {
        if (state.playbackState == Player::PLAYBACK_PLAYING) Delete();
    }
    void OnError(Player::Error) { Delete(); }
    void OnComplete() { Delete(); }
    void OnReady() { Delete(); }
    void Delete()
    {
        if (*m_ppPlayer == nullptr) return;
        delete *m_ppPlayer;
        *m_ppPlayer = nullptr;
    }

private:
    CVUAVPlayer** m_ppPlayer;
};

// The application deletes the playing back end from a slot of its
// state-changed, ready, error or end signal, reached from the bus pass: the pass, the
// rest of the emission and the frame clock touch nothing of it afterwards
// (under AddressSanitizer), and it leaves no descriptor or clock listener.
TEST_F(AVPlayerPlayback, DeletingThePlayerFromItsSlotsIsSafe)
{
    const std::string clip = Clip();
    CVUPollLoop& loop = CVUPollLoop::GetInstance();
    const size_t descriptors = loop.GetDescriptorCount();
    const size_t listeners = clock->GetListenerCount();
    for (const std::string which : {"StateChanged", "Ready", "ErrorOccurred", "PlaybackComplete"})
    {
        SCOPED_TRACE(which);
        CVUAVPlayer* other = new CVUAVPlayer();
        AVPlayerDeleter deleter(&other);
        std::vector<std::string> seen;
        SignalRecorder* watcher = new SignalRecorder(*other, &seen);
        if (which == "StateChanged")
            other->StateChanged.Connect(deleter, &AVPlayerDeleter::OnState);
        else if (which == "Ready")
            other->Ready.Connect(deleter, &AVPlayerDeleter::OnReady);
        else if (which == "ErrorOccurred")
            other->ErrorOccurred.Connect(deleter, &AVPlayerDeleter::OnError);
        else
            other->PlaybackComplete.Connect(deleter, &AVPlayerDeleter::OnComplete);
        other->Init();
        const std::string url = which == "ErrorOccurred" ? "file:///nonexistent/folder/clip.mkv" : clip;
        other->Prepare(CVUUrl(CVUString(url.c_str())), FORMAT_0, Player::PLAYBACK_PLAYING);
        EXPECT_TRUE(Pump([&other] { return other == nullptr; })) << which;
        delete watcher;
        // The frames after the deletion and anything still queued reach nothing.
        PumpFor(200);
        dispatcher->ProcessAllEvents();
        EXPECT_EQ(descriptors, loop.GetDescriptorCount());
        EXPECT_EQ(listeners, clock->GetListenerCount());
        delete other;
    }
}

// Loops the clip once from a slot of the end's report, PlaybackComplete or
// the Paused before it: back to the start and play.
class Looper : public CVUSignalHandler
{
public:
    Looper(Player& player, Events* events, bool fromPaused) : m_player(player), m_pEvents(events)
    {
        if (fromPaused)
            player.Paused.Connect(*this, &Looper::OnPaused);
        else
            player.PlaybackComplete.Connect(*this, &Looper::OnEnd);
    }
    void OnPaused()
    {
        if (m_player.GetCurrentTimeMs() == m_player.GetDurationMs()) OnEnd();
    }
    void OnEnd()
    {
        if (++ends > 1) return;
        m_pEvents->push_back("=> Seek(0), Play");
        m_player.Seek(0);
        m_player.Play();
    }
    int ends = 0;

private:
    Player& m_player;
    Events* m_pEvents;
};

// An application loops the clip from the end's report: the clip plays again
// from the start to its end; the pause that the end brings does not undo the
// loop made inside its report, and the first end is not reported after it.
TEST_F(AVPlayerPlayback, ALoopMadeFromTheEndsReportPlaysTheClipAgain)
{
    const std::string clip = Clip();
    for (const bool fromPaused : {false, true})
    {
        SCOPED_TRACE(fromPaused ? "from Paused" : "from PlaybackComplete");
        events.clear();
        Looper looper(*player, &events, fromPaused);
        Prepare(clip, Player::PLAYBACK_PLAYING);
        // From Paused, the first end's PlaybackComplete never comes.
        const int reports = fromPaused ? 1 : 2;
        ASSERT_TRUE(Pump([&] { return looper.ends == 2 && CountOf("PlaybackComplete") == reports; }));
        const Events::iterator loop = std::find(events.begin(), events.end(), "=> Seek(0), Play");
        ASSERT_NE(events.end(), loop);
        EXPECT_EQ(Events({"=> Seek(0), Play", "StateChanged(READY/PLAYING)", "Playing", "StateChanged(READY/PAUSED)",
                          "Paused", "PlaybackComplete"}),
                  StateChanges(Events(loop, events.end())));
        EXPECT_EQ("READY/PAUSED", State());
        player->Stop();
    }
}

// Reloads the clip once from its surface's first size, as an application
// that fits its view to the first picture and starts again would.
class Reloader : public CVUSignalHandler
{
public:
    Reloader(Player& player, const std::string& url, Events* events)
        : m_player(player), m_url(url), m_pEvents(events)
    {
        player.GetSurface()->SizeChanged.Connect(*this, &Reloader::OnSize);
    }
    void OnSize(const glm::ivec2&)
    {
        if (++sizes > 1) return;
        m_pEvents->push_back("=> Stop, Prepare");
        m_player.Stop();
        m_player.Prepare(CVUUrl(CVUString(m_url.c_str())), FORMAT_0, Player::PLAYBACK_PLAYING);
    }
    int sizes = 0;

private:
    Player& m_player;
    std::string m_url;
    Events* m_pEvents;
};

// The preroll reports the size, then the load's readiness: a reload made from
// the size is not taken for ready before it has loaded; it becomes ready with
// its real duration and plays.
TEST_F(AVPlayerPlayback, AReloadFromTheFirstSizePlaysTheNewLoad)
{
    const std::string clip = Clip();
    player->Init();
    Reloader reloader(*player, clip, &events);
    Prepare(clip, Player::PLAYBACK_PLAYING);
    ASSERT_TRUE(WaitFor("Playing"));
    const Events::iterator reload = std::find(events.begin(), events.end(), "=> Stop, Prepare");
    ASSERT_NE(events.end(), reload);
    const Events after(reload, events.end());
    EXPECT_EQ(Events({"=> Stop, Prepare", "StateChanged(PREPARING/PAUSED)", "StateChanged(UNLOADED/PAUSED)",
                      "StateChanged(PREPARING/PAUSED)", "StateChanged(READY/PAUSED)", "Ready",
                      "StateChanged(READY/PLAYING)", "Playing"}),
              StateChanges(after));
    const Events::const_iterator duration = std::find_if(
        after.begin(), after.end(), [](const std::string& event) { return event.rfind("DurationChanged(", 0) == 0; });
    ASSERT_NE(after.end(), duration);
    EXPECT_EQ("DurationChanged(2000)", *duration);
}

TEST_F(AVPlayerPlayback, TextureSurfaceStartsBlackAndReusesTwoBitmaps)
{
    player->Init();
    EXPECT_EQ(0x3Fu, Surface()->GetCapabilities());
    const CVUSharedPtr<CVUMaterial>& material = Surface()->GetMaterial();
    EXPECT_EQ(CVUSystemAssetHelper::GetAssetProgramRGB().Get(), material->GetShaderProgram().Get());
    const CVUSharedPtr<CVUBitmap> black = Surface()->GetShownBitmap();
    ASSERT_EQ(1, black->GetWidth());
    ASSERT_EQ(1, black->GetHeight());
    EXPECT_EQ(0xFF000000u, black->GetPixelPacked(0, 0));
    EXPECT_EQ(0, Surface()->GetTexture()->GetUsage());

    Prepare(Clip(), Player::PLAYBACK_PLAYING);
    ASSERT_TRUE(WaitFor("Playing"));
    std::set<const CVUBitmap*> bitmaps;
    std::set<const unsigned int*> pixels;
    int frames = 0;
    const CVUBitmap* last = nullptr;
    int previousRed = -1;
    int growing = 0;
    Pump([&] {
        const CVUBitmap* shown = Surface()->GetShownBitmap().Get();
        if (shown != last)
        {
            last = shown;
            ++frames;
            bitmaps.insert(shown);
            pixels.insert(shown->GetPixels());
            const int red = Centre(0);
            if (red > previousRed) ++growing;
            previousRed = red;
        }
        return frames >= 20;
    });
    EXPECT_GE(frames, 20);
    EXPECT_EQ(2u, bitmaps.size());
    EXPECT_EQ(2u, pixels.size());
    EXPECT_GE(growing, 15);
    player->Stop();
    EXPECT_EQ(black.Get(), Surface()->GetShownBitmap().Get());
}

}  // namespace
