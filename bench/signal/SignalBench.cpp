/*
 * Benchmarks what a signal costs to emit, to queue and to connect, and what an event dispatcher
 * costs to fill. The emission cases differ in the number of slots and in the delivery: direct
 * calls inside the loop, or a queued event that the same thread then processes. One case calls the
 * same slots without signals, so its time can be set against direct emission. Set-up stays outside
 * the measured loop or between PauseTiming and ResumeTiming, and each case builds its own signal
 * or dispatcher.
 */
#include <benchmark/benchmark.h>

#include "event/VuEventDispatcher.h"
#include "signal/VuSignal.h"

#include <functional>
#include <mutex>
#include <vector>

namespace
{
// The running sum gives the slot a visible effect, so the calls cannot be dropped as dead code.
struct Sink : public CVUSignalHandler
{
    long total = 0;
    void OnInt(int value) { total += value; }
};

// Serves as the target of the posts in BM_Post10000, which discards its events without a
// ProcessAllEvents pass.
struct Handler : public CVUEventHandler
{
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override { return true; }
};
}  // namespace

// A signal nobody ever connected: one atomic load.
static void BM_EmitNeverConnected(benchmark::State& state)
{
    CVUSignal<int> signal;
    int i = 0;
    for (auto _ : state)
    {
        signal(i++);
    }
}
BENCHMARK(BM_EmitNeverConnected);

// Direct (automatic, same thread) delivery to 1 and 8 slots.
static void BM_EmitDirect(benchmark::State& state)
{
    CVUSignal<int> signal;
    // Sized before connecting and left alone afterwards, because the connections are made to these
    // very elements and growth would move them.
    std::vector<Sink> sinks(state.range(0));
    for (Sink& sink : sinks)
    {
        signal.Connect(sink, &Sink::OnInt);
    }
    int i = 0;
    for (auto _ : state)
    {
        signal(i++);
    }
    benchmark::DoNotOptimize(sinks[0].total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EmitDirect)->Arg(1)->Arg(8);

// The yardstick for direct emission: the same slots called through a vector of
// std::function under one uncontended std::mutex held for the whole call.
static void BM_EmitBaselineFunctionVector(benchmark::State& state)
{
    std::mutex mutex;
    std::vector<std::function<void(int)> > slots;
    std::vector<Sink> sinks(state.range(0));
    for (Sink& sink : sinks)
    {
        slots.push_back([&sink](int value) { sink.OnInt(value); });
    }
    int i = 0;
    for (auto _ : state)
    {
        std::lock_guard<std::mutex> guard(mutex);
        // Taken once per round, so all the slots get the same value, as they do from one
        // signal(i++).
        int value = i++;
        for (const std::function<void(int)>& slot : slots)
        {
            slot(value);
        }
    }
    benchmark::DoNotOptimize(sinks[0].total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EmitBaselineFunctionVector)->Arg(1)->Arg(8);

// One queued emission plus its delivery by ProcessAllEvents.
static void BM_EmitQueuedAndProcess(benchmark::State& state)
{
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    // Registered under the current thread's id, so the queued emission can reach the dispatcher
    // that this thread drains below.
    CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), dispatcher);
    CVUSignal<int> signal;
    Sink sink;
    signal.Connect(sink, &Sink::OnInt, VU_CONNECTION_QUEUED);
    int i = 0;
    for (auto _ : state)
    {
        signal(i++);
        dispatcher->ProcessAllEvents();
    }
    benchmark::DoNotOptimize(sink.total);
    // Leaves no registration behind for whatever runs next on this thread.
    CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
}
BENCHMARK(BM_EmitQueuedAndProcess);

// Posting 10,000 events at one priority: the duplicate check and the ordered
// insert cost constant time per post.
static void BM_Post10000(benchmark::State& state)
{
    Handler handler;
    const int count = 10000;
    for (auto _ : state)
    {
        state.PauseTiming();
        CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
        std::vector<CVUEvent*> events(count);
        for (int i = 0; i < count; ++i)
        {
            events[i] = new CVUEvent(VU_GPU_LOAD_BUFFER);
        }
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
        {
            dispatcher->PostEvent(events[i], &handler, 0, false);
        }
        state.PauseTiming();
        dispatcher->DiscardAllPosts();
        // Released by hand while the timer is paused; left to the end of the scope, it would go
        // after ResumeTiming and be measured.
        dispatcher.Reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Post10000)->Unit(benchmark::kMillisecond);

// Connecting and disconnecting 1,000 handlers.
static void BM_ConnectDisconnect1000(benchmark::State& state)
{
    CVUSignal<int> signal;
    std::vector<Sink> sinks(1000);
    for (auto _ : state)
    {
        for (Sink& sink : sinks)
        {
            signal.Connect(sink, &Sink::OnInt);
        }
        // Brings the signal back to no connections, so every iteration starts from the same state.
        for (Sink& sink : sinks)
        {
            signal.Disconnect(sink, &Sink::OnInt);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ConnectDisconnect1000)->Unit(benchmark::kMillisecond);
