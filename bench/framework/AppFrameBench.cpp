#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "VuRendererPriv.h"
#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuApp.h"
#include "framework/VuFramework.h"
#include "platform/VuDeviceBridgeLocator.h"
#include "renderer/VuSurface.h"
#include "utility/VuStdLib.h"

// Counts every allocation of the process, so that an idle frame can show it makes none.
static std::atomic<long long> g_nAllocations(0);
void* operator new(std::size_t size)
{
    g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
    {
        throw std::bad_alloc();
    }
    return block;
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace
{
class BenchApp : public CVUApp
{
public:
    bool UserInit() override { return true; }
    bool UserStart() override { return true; }
};

VU_UINT64 g_uNow = 10000000;
VU_UINT64 StillClock()
{
    return g_uNow;
}

// One initialised application on a null-back-end surface for the whole program.
struct Fixture
{
    Fixture()
    {
        CVURendererPriv::SetUseNullRenderer(true);
        CVUSurface::Config config = {480, 800, 32, false, nullptr};
        surface.reset(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
        app.reset(new BenchApp());
        app->SetSurface(surface.get());
        app->Init();
    }
    std::unique_ptr<CVUSurface> surface;
    std::unique_ptr<BenchApp> app;
};

Fixture& Shared()
{
    static Fixture* s_fixture = new Fixture();
    return *s_fixture;
}

void IdleFrames(benchmark::State& state, bool overlay)
{
    Fixture& fixture = Shared();
    fixture.app->SetShowFPS(overlay);
    VuSetTimeSource(&StillClock);
    fixture.app->Update(true, true);  // the overlay's refresh happens here, not in the loop
    const long long before = g_nAllocations.load();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(fixture.app->Update(false, true));
    }
    state.counters["allocs/frame"] =
        static_cast<double>(g_nAllocations.load() - before) / static_cast<double>(state.iterations());
    VuSetTimeSource(nullptr);
}

// Keeps the queue short: every 256 posts it is emptied, outside the timing.
void DrainNow(benchmark::State& state, const CVUSharedPtr<CVUEventDispatcher>& dispatcher, int& posted)
{
    if (++posted == 256)
    {
        state.PauseTiming();
        dispatcher->DiscardAllPosts();
        posted = 0;
        state.ResumeTiming();
    }
}
}  // namespace

static void BM_IdleFrameOverlayOn(benchmark::State& state)
{
    IdleFrames(state, true);
}
BENCHMARK(BM_IdleFrameOverlayOn);

static void BM_IdleFrameOverlayOff(benchmark::State& state)
{
    IdleFrames(state, false);
}
BENCHMARK(BM_IdleFrameOverlayOff);

static void BM_ProcessAllEventsEmpty(benchmark::State& state)
{
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(dispatcher->ProcessAllEvents());
    }
}
BENCHMARK(BM_ProcessAllEventsEmpty);

static void BM_PointerInput(benchmark::State& state)
{
    Fixture& fixture = Shared();
    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
    int n = 0;
    for (auto _ : state)
    {
        fixture.app->HandleActionInputs(100, 30, VU_ACTION_MOVE, 0, true);
        DrainNow(state, dispatcher, n);
    }
    dispatcher->DiscardAllPosts();
}
BENCHMARK(BM_PointerInput);

static void BM_PostReadyMadeEvent(benchmark::State& state)
{
    Fixture& fixture = Shared();
    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
    int n = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CVUActionEvent* event = new CVUActionEvent(VU_ACTION_MOVE);
        state.ResumeTiming();
        fixture.app->PostEvent(event);
        DrainNow(state, dispatcher, n);
    }
    dispatcher->DiscardAllPosts();
}
BENCHMARK(BM_PostReadyMadeEvent);

static void BM_FrameworkGetInstance(benchmark::State& state)
{
    Shared();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CVUFramework::GetInstance());
    }
}
BENCHMARK(BM_FrameworkGetInstance);

static void BM_LocatorGetter(benchmark::State& state)
{
    Shared();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CVUDeviceBridgeLocator::GetDeviceTypeBridge());
    }
}
BENCHMARK(BM_LocatorGetter);

static CVUFramework* volatile s_pPlainStatic = nullptr;
static void BM_PlainStaticPointer(benchmark::State& state)
{
    s_pPlainStatic = CVUFramework::GetInstance();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s_pPlainStatic);
    }
}
BENCHMARK(BM_PlainStaticPointer);
