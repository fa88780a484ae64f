/*
 * Measures the fixed costs of an application that has little to do: idle frames with the FPS
 * overlay on and off, an empty event queue, the posting of input, and the global getters. Apart
 * from the empty-queue case, which makes its own dispatcher, the benchmarks share one application
 * that is built on first use, so each can also be run alone. State changed for a measurement, such
 * as the time source or the queued posts, is put back or discarded at the end, since the next
 * benchmark meets the same application. Work that is not being measured is done before the loop or
 * with the timer paused.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "../support/VuBenchApp.h"
#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuApp.h"
#include "framework/VuFramework.h"
#include "platform/VuDeviceBridgeLocator.h"
#include "renderer/VuSurface.h"
#include "utility/VuStdLib.h"

namespace
{
using vubench::StillClock;

// One initialised application on a null-back-end surface for the whole program.
vubench::AppFixture& Shared()
{
    // The fixture is never deleted, so the application stays valid for every benchmark and is not
    // torn down during static destruction.
    static vubench::AppFixture* s_fixture = new vubench::AppFixture(480, 800);
    return *s_fixture;
}

void IdleFrames(benchmark::State& state, bool overlay)
{
    vubench::AppFixture& fixture = Shared();
    fixture.app->SetShowFPS(overlay);
    // The replacement clock is in place before the warm-up frame below, and the null at the end
    // removes it so that later benchmarks do not run on it.
    VuSetTimeSource(&StillClock);
    fixture.app->Update(true, true);  // the overlay's refresh happens here, not in the loop
    // Read after the warm-up frame, so allocations made by that frame are not counted. A rise of
    // 300 over 100 iterations, for example, is reported as 3 per frame.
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
    // The caller keeps the count between calls. Calls 1 to 255 only increment it; the 256th
    // discards the posts and starts again from 0. It must be called inside the timed loop, as it
    // pauses and resumes the timer.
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
    // A private dispatcher to which nothing is posted, so each call finds an empty queue whatever
    // the shared application has pending.
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(dispatcher->ProcessAllEvents());
    }
}
BENCHMARK(BM_ProcessAllEventsEmpty);

static void BM_PointerInput(benchmark::State& state)
{
    vubench::AppFixture& fixture = Shared();
    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
    int n = 0;
    for (auto _ : state)
    {
        fixture.app->HandleActionInputs(100, 30, VU_ACTION_MOVE, 0, true);
        DrainNow(state, dispatcher, n);
    }
    // Up to 255 posts can remain after the last drain; they are dropped so that the next benchmark
    // starts with a short queue.
    dispatcher->DiscardAllPosts();
}
BENCHMARK(BM_PointerInput);

static void BM_PostReadyMadeEvent(benchmark::State& state)
{
    vubench::AppFixture& fixture = Shared();
    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
    int n = 0;
    for (auto _ : state)
    {
        // Creating the event is left out of the timing, so this shows the cost of the post alone,
        // while BM_PointerInput times the whole input call. The event is not deleted here after it
        // is posted.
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
    // Called only for its side effect: the application has to exist before the instance is asked
    // for.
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

// The pointer itself is volatile, not the object, so every iteration must load it from memory.
// This is the baseline for BM_FrameworkGetInstance.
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
