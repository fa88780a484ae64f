#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "../support/VuBenchApp.h"
#include "debug/VuDevPanel.h"
#include "event/VuKeyEvent.h"
#include "framework/VuApp.h"
#include "framework/VuFramework.h"
#include "renderer/VuSurface.h"
#include "thread/VuTime.h"
#include "utility/VuStdLib.h"

namespace
{
typedef vubench::AppFixture Fixture;
using vubench::StillClock;

// One initialised application with the panel's assets for the whole program;
// the panel is loaded by the second benchmark.
Fixture& Shared()
{
    static Fixture* s_fixture = new Fixture(750, 1334, VU_BENCH_DEV_PANEL_ASSETS "/");
    s_fixture->app->SetShowFPS(false);
    return *s_fixture;
}

// Opens and closes the panel once and lets the close animation end.
void LoadAndClosePanel(Fixture& fixture)
{
    CVUDevPanel* panel = fixture.app->GetDevPanel();
    if (panel->IsLoaded())
    {
        return;
    }
    panel->Open();
    panel->Close();
    for (int i = 0; i < 30; ++i)
    {
        CVUFramework::GetInstance()->GetTime()->UpdateTime(20);
        fixture.app->Update(true, false);
    }
}

void IdleFrames(benchmark::State& state, bool loaded)
{
    Fixture& fixture = Shared();
    if (loaded)
    {
        LoadAndClosePanel(fixture);
        if (!fixture.app->GetDevPanel()->IsLoaded() || fixture.app->GetDevPanel()->IsVisible())
        {
            state.SkipWithError("the panel did not load and close");
            return;
        }
    }
    VuSetTimeSource(&StillClock);
    fixture.app->Update(true, true);
    fixture.app->Draw();
    const long long before = g_nAllocations.load();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(fixture.app->Update(false, true));
        fixture.app->Draw();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(g_nAllocations.load() - before) / static_cast<double>(state.iterations());
    VuSetTimeSource(nullptr);
}

class Receiver
{
public:
    virtual ~Receiver() {}
    virtual bool Handle(const CVUKeyEvent& event);
};

bool Receiver::Handle(const CVUKeyEvent&)
{
    return false;
}
}  // namespace

// The panel never loaded: the frame the application pays without it.
static void BM_IdleFramePanelNeverLoaded(benchmark::State& state)
{
    IdleFrames(state, false);
}
BENCHMARK(BM_IdleFramePanelNeverLoaded);

// The panel loaded and closed with every widget off.
static void BM_IdleFramePanelLoadedClosed(benchmark::State& state)
{
    IdleFrames(state, true);
}
BENCHMARK(BM_IdleFramePanelLoadedClosed);

// A key-down that activates nothing reaches a loaded, closed panel whose widgets are all off.
static void BM_KeyThroughClosedPanel(benchmark::State& state)
{
    Fixture& fixture = Shared();
    LoadAndClosePanel(fixture);
    CVUDevPanel* panel = fixture.app->GetDevPanel();
    CVUKeyEvent key(VU_KEY_DOWN);
    key.SetKeyCode(VU_KEY_F5);
    const long long before = g_nAllocations.load();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(panel->HandleKeyInputs(key));
    }
    state.counters["allocs/call"] =
        static_cast<double>(g_nAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_KeyThroughClosedPanel);

// The same call shape into an empty virtual function, for scale.
static void BM_EmptyVirtualCall(benchmark::State& state)
{
    std::unique_ptr<Receiver> receiver(new Receiver());
    benchmark::DoNotOptimize(receiver.get());
    CVUKeyEvent key(VU_KEY_DOWN);
    key.SetKeyCode(VU_KEY_F5);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(receiver->Handle(key));
    }
}
BENCHMARK(BM_EmptyVirtualCall);
