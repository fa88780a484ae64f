// The media back end on GStreamer, on clips made with the tests' fixture:
// - one decoded frame's way to the screen (pulled from an appsink, copied into
//   the texture surface's bitmap, handed over with SetBitmap and uploaded on
//   llvmpipe) against a bare memcpy of the same bytes, at 720p and 1080p;
// - the CPU time (user + system) of playing the 720p clip through the player
//   with its texture uploads, against a bare playbin into fake sinks;
// - the time from Prepare to Ready for the 2 s test clip;
// - the time of a load stopped at once (Prepare, one pass of the host loop,
//   Stop), as when a row of previews is scrolled past.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>

#include "../support/VuBenchCountingNew.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "network/VuUrl.h"
#include "platform/VuHostSettings.h"
#include "platform/VuPollLoop.h"
#include "player/AVPlayerClip.h"
#include "player/VuAVPlayer.h"
#include "player/VuAVPlayerTextureSurface.h"
#include "player/VuAVPlayerViewController_Linux.h"
#include "renderer/VuGL.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"
#include "thread/VuTime.h"

namespace
{
typedef CVUAbstractVideoPlayer Player;

std::string Clip(int width, int height, int fps, int frames)
{
    playertest::ClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.fps = fps;
    spec.frames = frames;
    std::string error;
    return playertest::MakeClip(spec, &error);
}

double CpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Frame to texture: appsrc -> appsink carries one RGBA frame (rows padded by
// 64 bytes, as decoders may), which the observer copies into the surface.
void BM_FrameToTexture(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    if (CVUTestGLContext::Shared() == nullptr)
    {
        state.SkipWithError("no llvmpipe context");
        return;
    }
    CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
    gst_init(nullptr, nullptr);
    const std::string description = "appsrc name=src format=time caps=video/x-raw,format=RGBA,width=" +
                                    std::to_string(width) + ",height=" + std::to_string(height) +
                                    ",framerate=30/1 ! appsink name=sink sync=false";
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);

    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_RGBA, static_cast<guint>(width), static_cast<guint>(height));
    const gsize stride = static_cast<gsize>(width) * 4 + 64;
    gsize offsets[GST_VIDEO_MAX_PLANES] = {0};
    gint strides[GST_VIDEO_MAX_PLANES] = {static_cast<gint>(stride)};
    GstBuffer* frame = gst_buffer_new_allocate(nullptr, stride * static_cast<gsize>(height), nullptr);
    gst_buffer_memset(frame, 0, 0x80, stride * static_cast<gsize>(height));
    gst_buffer_add_video_meta_full(frame, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_FORMAT_RGBA, static_cast<guint>(width),
                                   static_cast<guint>(height), 1, offsets, strides);

    CVUAVPlayerViewController_Linux observer;
    CVUAVPlayerTextureSurface surface(&observer);
    surface.Init();
    observer.SetTextureSurface(&surface);
    const unsigned long long before = g_allocations.load();
    for (auto _ : state)
    {
        gst_app_src_push_buffer(GST_APP_SRC(source), gst_buffer_ref(frame));
        GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
        observer.ShowSample(sample);
        gst_sample_unref(sample);
        engine.RunFrame();
        // Reading a pixel waits for the upload to finish.
        unsigned char pixel[4];
        VuGLReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    state.counters["ms_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    observer.SetTextureSurface(nullptr);
    surface.SetViewController(nullptr);
    gst_buffer_unref(frame);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(source);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
}
BENCHMARK(BM_FrameToTexture)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_MemcpyOfAFrame(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1)) * 4;
    std::vector<unsigned char> from(bytes, 0x80);
    std::vector<unsigned char> to(bytes);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.counters["ms_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MemcpyOfAFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

bool Pump(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& frame)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end) return false;
        CVUPollLoop::GetInstance().RunOnce(2);
        frame();
    }
    return true;
}

// Playing the 720p clip (3 s at 30 fps) through the player and its texture.
void BM_PlayerCpu720p(benchmark::State& state)
{
    const std::string clip = Clip(1280, 720, 30, 90);
    if (clip.empty() || CVUTestGLContext::Shared() == nullptr)
    {
        state.SkipWithError("no clip or no llvmpipe context");
        return;
    }
    CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
    CVUHostSettings::GetInstance().SetSilentAudioOutput(true);
    CVUTime* clock = CVUFramework::GetInstance()->GetTime();
    double cpu = 0.0;
    for (auto _ : state)
    {
        CVUAVPlayer player;
        player.Init();
        bool complete = false;
        struct Listener : CVUSignalHandler
        {
            bool* flag;
            void OnComplete() { *flag = true; }
        } listener;
        listener.flag = &complete;
        player.PlaybackComplete.Connect(listener, &Listener::OnComplete);
        const double start = CpuSeconds();
        player.Prepare(CVUUrl(CVUString(("file://" + clip).c_str())), static_cast<Player::STREAMING_FORMAT>(0),
                       Player::PLAYBACK_PLAYING);
        Pump([&complete] { return complete; }, 20000, [&] {
            clock->UpdateTime();
            engine.RunFrame();
        });
        cpu += CpuSeconds() - start;
        player.Stop();
    }
    state.counters["cpu_s_per_play"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayerCpu720p)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same clip through a bare playbin into fake sinks.
void BM_BarePlaybinCpu720p(benchmark::State& state)
{
    const std::string clip = Clip(1280, 720, 30, 90);
    if (clip.empty())
    {
        state.SkipWithError("no clip");
        return;
    }
    gst_init(nullptr, nullptr);
    double cpu = 0.0;
    for (auto _ : state)
    {
        GstElement* playbin = gst_element_factory_make("playbin", nullptr);
        GstElement* video = gst_element_factory_make("fakesink", nullptr);
        GstElement* audio = gst_element_factory_make("fakesink", nullptr);
        g_object_set(video, "sync", TRUE, nullptr);
        g_object_set(audio, "sync", TRUE, nullptr);
        g_object_set(playbin, "video-sink", video, "audio-sink", audio, "uri", ("file://" + clip).c_str(), nullptr);
        const double start = CpuSeconds();
        gst_element_set_state(playbin, GST_STATE_PLAYING);
        GstBus* bus = gst_element_get_bus(playbin);
        GstMessage* message = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND,
                                                         static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        cpu += CpuSeconds() - start;
        if (message != nullptr) gst_message_unref(message);
        gst_object_unref(bus);
        gst_element_set_state(playbin, GST_STATE_NULL);
        gst_object_unref(playbin);
    }
    state.counters["cpu_s_per_play"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BarePlaybinCpu720p)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A player Inited on the 2 s, 160 x 120 test clip, with silent audio, for the load rows.
struct LoadBench
{
    LoadBench()
        : clip(Clip(160, 120, 25, 50)),
          engine(true, CVUTestEngine::VU_BACK_END_NULL),
          url(CVUString(("file://" + clip).c_str()))
    {
        CVUHostSettings::GetInstance().SetSilentAudioOutput(true);
        player.Init();
    }

    // False, and the row skipped, when the clip could not be made.
    bool Usable(benchmark::State& state) const
    {
        if (clip.empty())
        {
            state.SkipWithError("no clip");
        }
        return !clip.empty();
    }

    const std::string clip;
    CVUTestEngine engine;
    CVUAVPlayer player;
    const CVUUrl url;
};

// Prepare to Ready.
void BM_PrepareToReady(benchmark::State& state)
{
    LoadBench bench;
    if (!bench.Usable(state))
    {
        return;
    }
    for (auto _ : state)
    {
        bench.player.Prepare(bench.url, static_cast<Player::STREAMING_FORMAT>(0), Player::PLAYBACK_PAUSED);
        Pump([&bench] { return bench.player.GetPlayerState().mediaState == Player::MEDIA_READY; }, 5000,
             [&bench] { bench.engine.RunFrame(); });
        state.PauseTiming();
        bench.player.Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrepareToReady)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prepare, one pass of the host loop and Stop for the same clip.
void BM_PrepareAndStop(benchmark::State& state)
{
    LoadBench bench;
    if (!bench.Usable(state))
    {
        return;
    }
    for (auto _ : state)
    {
        bench.player.Prepare(bench.url, static_cast<Player::STREAMING_FORMAT>(0), Player::PLAYBACK_PAUSED);
        CVUPollLoop::GetInstance().RunOnce(0);
        bench.player.Stop();
    }
}
BENCHMARK(BM_PrepareAndStop)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
