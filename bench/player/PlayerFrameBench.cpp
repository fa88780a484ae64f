// The per-frame cost of a playing video: the player's time updater plus a
// surface view's update hooks (letterbox included), against an empty frame
// clock listener; and the seek thumbnails scrubbing within one picture's
// interval against a move into the next one (a 320 x 180 PNG decode).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/VuBenchCountingNew.h"
#include "asset/AssetTestSupport.h"
#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuBif.h"
#include "asset/VuAssetBif.h"
#include "framework/VuFramework.h"
#include "graphics/DecoderTestSupport.h"
#include "network/VuUrl.h"
#include "player/VuAbstractVideoPlayer.h"
#include "player/VuBifThumbnails.h"
#include "player/VuVideoPlayerStateManager.h"
#include "player/VuVideoSurfacePlatform.h"
#include "player/VuVideoSurfaceTexture.h"
#include "player/VuVideoSurfaceView.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestEngine.h"
#include "thread/VuTime.h"

namespace
{
// Stands in for a texture surface with no material and nothing to reset, so no graphics work
// enters the figures.
class BenchTextureSurface : public CVUVideoSurfaceTexture
{
public:
    BenchTextureSurface() : CVUVideoSurfaceTexture(0) {}
    void InitMaterial(CVUSharedPtr<CVUMaterial>&) override {}
    void Reset() override {}
};

// Only stores the rectangle it is given, so the cost of placing a real video plane stays out of
// the measurement.
class BenchPlatformSurface : public CVUVideoSurfacePlatform
{
public:
    BenchPlatformSurface() : CVUVideoSurfacePlatform(0x2C) {}
    void SetVideoRectangle(const VU_RECT_REL& rectangle) override { last = rectangle; }
    VU_RECT_REL last;
};

// A back end whose position moves on by one frame at every read.
class BenchPlayer : public CVUAbstractVideoPlayer
{
public:
    explicit BenchPlayer(bool platform) : m_bPlatform(platform) {}
    // Brings the player to the playing state by hand. Prepare_ does nothing here, so no back end
    // would ever report progress; the three transitions are made in the order a real load goes
    // through: preparing, ready, playing.
    void StartPlaying()
    {
        Init();
        SetVideoSurfaceSize(glm::ivec2(1280, 720));
        Prepare(CVUUrl(), static_cast<STREAMING_FORMAT>(0), PLAYBACK_PLAYING);
        m_pStateManager->TransitionToMediaPreparing();
        m_pStateManager->TransitionToMediaReady();
        m_pStateManager->TransitionToPlaybackPlaying();
    }

protected:
    CVUVideoSurface* CreateSurface_() override
    {
        if (m_bPlatform) return new BenchPlatformSurface();
        return new BenchTextureSurface();
    }
    bool SupportsFormat_(STREAMING_FORMAT) const override { return true; }
    void Prepare_(const CVUUrl&, STREAMING_FORMAT) override {}
    void Play_() override {}
    void Pause_() override {}
    void Stop_() override {}
    VU_UINT64 GetDurationMs_() const override { return 3600000; }
    // Advancing on each read means that a poll finds a new time to publish: 16, 32, 48 and so on.
    VU_UINT64 GetCurrentTimeMs_() const override { return m_uPosition += 16; }
    void Seek_(VU_UINT64) override {}
    bool SelectAudioTrack_(VU_UINT32) override { return true; }
    // Returns a copy of the vector, so a poll that asks for the tracks also pays for an
    // allocation.
    std::vector<AudioTrackInfo> GetAudioTracks_() const override { return m_tracks; }
    AudioTrackInfo GetActiveAudioTrack_() const override { return AudioTrackInfo(); }
    void SetClosedCaptionsEnabled_(bool) override {}

private:
    bool m_bPlatform;
    // Mutable because the const getter itself moves the position.
    mutable VU_UINT64 m_uPosition = 0;
    std::vector<AudioTrackInfo> m_tracks{AudioTrackInfo(1, CVUString("en")), AudioTrackInfo(2, CVUString("fr"))};
};

// Receives the published time, as an application's progress bar would.
class TimeSink : public CVUSignalHandler
{
public:
    void OnTime(VU_UINT64 ms) { last = ms; }
    VU_UINT64 last = 0;
};

class EmptyListener : public CVUTime::UpdateListener
{
public:
    bool OnFrameTimeUpdated(VU_UINT64) override { return true; }
};

// Created on first use and never deleted, so all benchmarks share it. Callers that need only the
// framework's clock or asset loader still call this first, for its side effect.
CVUTestEngine& Engine()
{
    static CVUTestEngine* s_engine = new CVUTestEngine();
    return *s_engine;
}

// Spreads the allocations made since "before" over the iterations: 300 over 100 frames reports 3.
// Callers must read "before" after their setup and directly ahead of the loop, or the setup is
// counted as frame cost.
void ReportAllocations(benchmark::State& state, unsigned long long before)
{
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

void BM_EmptyFrameListener(benchmark::State& state)
{
    Engine();
    CVUTime* clock = CVUFramework::GetInstance()->GetTime();
    EmptyListener listener;
    clock->RegisterTimeUpdateListener(&listener);
    const unsigned long long before = g_allocations.load();
    for (auto _ : state)
    {
        clock->UpdateTime(16);
    }
    ReportAllocations(state, before);
    // The listener lives on this stack frame while the clock outlives it, so it has to be
    // unregistered before returning.
    clock->UnregisterTimeUpdateListener(&listener);
}
BENCHMARK(BM_EmptyFrameListener);

// Shared body of the two playing benchmarks; the flag only selects which kind of surface the
// player creates. One iteration is a clock tick, which drives the player's time updater, followed
// by the view's two update hooks.
void PlayingFrame(benchmark::State& state, bool platform)
{
    Engine();
    CVUTime* clock = CVUFramework::GetInstance()->GetTime();
    // Declared ahead of the view, so it is destroyed after the view that points to it.
    CVUSceneManager manager;
    std::unique_ptr<CVUVideoSurfaceView> view(new CVUVideoSurfaceView());
    view->SetSceneManager(&manager);
    // Same 16:9 shape as the 1280 x 720 video: both sides scale by 1.5, so the picture fills the
    // view without bars.
    view->SetSize(glm::vec3(1920.0f, 1080.0f, 0.1f), false);
    view->MarkLeftEmpty();
    view->Init();
    BenchPlayer player(platform);
    player.StartPlaying();
    TimeSink sink;
    player.CurrentTimeUpdated.Connect(sink, &TimeSink::OnTime);
    view->SetVideoSurface(player.GetSurface());
    clock->UpdateTime(1000);  // the first poll publishes the track list
    const unsigned long long before = g_allocations.load();
    for (auto _ : state)
    {
        clock->UpdateTime(16);
        view->UpdateBegin();
        view->UpdateEnd();
    }
    ReportAllocations(state, before);
    // Uses the received time, so the delivery through the signal counts as observed work.
    benchmark::DoNotOptimize(sink.last);
    // The player is declared after the view and so is destroyed before it; the view lets go of the
    // player's surface first.
    view->SetVideoSurface(nullptr);
    player.Stop();
}

void BM_PlayingTextureSurfaceFrame(benchmark::State& state)
{
    PlayingFrame(state, false);
}
BENCHMARK(BM_PlayingTextureSurfaceFrame);

void BM_PlayingPlatformSurfaceFrame(benchmark::State& state)
{
    PlayingFrame(state, true);
}
BENCHMARK(BM_PlayingPlatformSurfaceFrame);

// Builds a PNG whose 57,600 pixels all differ: green holds the low byte of the index and blue the
// high byte, which for the last pixel, 57599, gives 255 and 224. The red shade tells one picture
// from another.
std::string Picture(uint8_t shade)
{
    Bytes rgba;
    rgba.reserve(320 * 180 * 4);
    for (int i = 0; i < 320 * 180; ++i)
    {
        rgba.insert(rgba.end(), {shade, static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8), 255});
    }
    const Bytes png = RgbaPng(320, 180, rgba);
    return std::string(png.begin(), png.end());
}

// Thumbnails of a container with pictures at 0, 10 and 20 s, at image 0.
std::unique_ptr<CVUBifThumbnails> Thumbnails()
{
    Engine();
    // The asset loader lasts as long as the shared engine, while this function runs again for
    // every benchmark run; the flag keeps a further decoder from being added each time.
    static bool s_decoderAdded = false;
    if (!s_decoderAdded)
    {
        CVUFramework::GetInstance()->GetAssetLoader()->AddDecoder(new CVUAssetDecoderPNG());
        s_decoderAdded = true;
    }
    // The times are in units of 1000 ms, so the pictures start at 0, 10000 and 20000 ms.
    const std::string bytes = MakeBif({0, 10, 20}, 1000, {Picture(10), Picture(120), Picture(240)});
    CVUSharedPtr<CVUBif> bif(new CVUBif());
    bif->Open(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
    CVUSharedPtr<CVUAssetBif> asset(new CVUAssetBif());
    asset->SetBif(bif);
    std::unique_ptr<CVUBifThumbnails> thumbnails(new CVUBifThumbnails(nullptr));
    thumbnails->Init(asset);
    return thumbnails;
}

void BM_BifUpdateWithinInterval(benchmark::State& state)
{
    std::unique_ptr<CVUBifThumbnails> thumbnails = Thumbnails();
    VU_UINT64 time = 0;
    for (auto _ : state)
    {
        thumbnails->Update(time);
        // Cycles through 0, 500, up to 9500 and back to 0. It never reaches 10000, where the
        // second picture starts, so each update stays with the first one.
        time = (time + 500) % 10000;
    }
}
BENCHMARK(BM_BifUpdateWithinInterval);

void BM_BifUpdateIntoNextInterval(benchmark::State& state)
{
    std::unique_ptr<CVUBifThumbnails> thumbnails = Thumbnails();
    bool second = false;
    for (auto _ : state)
    {
        second = !second;
        // 5000 lies in the first picture's interval and 15000 in the second's. The thumbnails
        // start at image 0 and the first call passes 15000, so every iteration, the first
        // included, changes the picture.
        thumbnails->Update(second ? 15000 : 5000);
        // The frame that works off the uploads runs with the timer paused, so the figure covers
        // the update alone and no requests pile up between iterations.
        state.PauseTiming();
        Engine().RunFrame();  // the upload requests of SetBitmap
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BifUpdateIntoNextInterval);

}  // namespace
