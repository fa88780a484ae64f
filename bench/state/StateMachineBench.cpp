// Throughput of events through a statechart on the shared thread against a plain
// handler on a dispatcher thread, heap allocations per event, and the latency of a
// signal emitted on the main thread to the target state's entry.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "state/VuStateMachinePriv.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventDispatcherThread.h"
#include "state/VuSignalTransition.h"
#include "state/VuState.h"
#include "state/VuStateMachine.h"
#include "state/VuTransition.h"

namespace
{
// Counts calls of the replaced operator new from all threads of the process, so the benchmarks use
// differences between two readings. Relaxed order is enough because no other data is published
// through it.
std::atomic<unsigned long long> g_allocations(0);
}  // namespace

// The replacements pair with each other; the compiler sees only the free() calls.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a valid pointer even for size 0.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

// The compiler may call this sized form instead of the plain one, so both have to hand the memory
// back to free().
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace
{
const int BATCH = 1000;

// A leaf that counts its entries and stamps the last one.
class CountingState : public CVUState
{
public:
    CountingState(CVUCompoundState* parent, const char* name, std::atomic<int>* entries)
        : CVUState(parent, name), m_pEntries(entries)
    {
    }
    void OnEntry(CVUEvent*) override
    {
        // The stamp goes in before the counter is raised. A waiter that sees the new count through
        // an acquire load therefore sees the new stamp too; in the other order it could read an
        // old one.
        enteredAt.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
        m_pEntries->fetch_add(1, std::memory_order_release);
    }
    std::atomic<long long> enteredAt{0};

private:
    std::atomic<int>* m_pEntries;
};

class KeyTransition : public CVUTransition
{
public:
    KeyTransition(CVUCompoundState* source, CVUAbstractState* target) : CVUTransition(source, target) {}
    bool TestEvent(CVUEvent* event) override { return event->GetType() == VU_KEY_DOWN; }
};

// M { A { A1 }, B { B1 } }: every key event moves between A1 and B1, exiting two
// states and entering two.
struct Chart
{
    Chart()
    {
        M = new CVUStateMachine();
        A = new CVUState(M, "A");
        A1 = new CountingState(A, "A1", &entries);
        B = new CVUState(M, "B");
        B1 = new CountingState(B, "B1", &entries);
        M->SetInitialState(A);
        A->SetInitialState(A1);
        B->SetInitialState(B1);
        // Each key event enters exactly one of the two leaves, so the entries counter doubles as a
        // count of handled events.
        new KeyTransition(A1, B1);
        new KeyTransition(B1, A1);
        // Leads from compound to compound. Entering B goes on to its initial state B1, so one
        // toggle also adds one to entries.
        new CVUSignalTransition<>(toggle, A, B);
        new CVUSignalTransition<>(toggle, B, A);
    }
    // Runs before the members are destroyed, so entries and toggle still exist while the machine
    // and its states go away.
    ~Chart() { delete M; }

    std::atomic<int> entries{0};
    CVUSignal<> toggle;
    CVUStateMachine* M;
    CVUState *A, *B;
    CountingState *A1, *B1;
};

class Environment
{
public:
    Environment()
    {
        CVUStateMachinePriv::Init(nullptr);
        m_dispatcher = CVUSharedPtr<CVUEventDispatcher>(new CVUEventDispatcher());
        CVUEventDispatcher::SetDefaultDispatcher(m_dispatcher);
        CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), m_dispatcher);
    }
    CVUSharedPtr<CVUEventDispatcher> m_dispatcher;
};

// Benchmark functions can be called several times in one run; the static keeps the set-up to the
// first call. That call also decides which thread the dispatcher is registered for.
Environment& Env()
{
    static Environment environment;
    return environment;
}

// Has no time limit, so the value must be one the counter is sure to reach. The acquire load pairs
// with the release increments in OnEntry and HandleEvent.
void WaitFor(const std::atomic<int>& counter, int value)
{
    while (counter.load(std::memory_order_acquire) < value)
        std::this_thread::yield();
}

void BM_EventsThroughChart(benchmark::State& state)
{
    Env();
    Chart chart;
    chart.M->Start();
    // Starting the machine enters A1, which is the first count. Waiting for it keeps the start-up
    // out of the first batch, whose target is then 1 + 1000 = 1001.
    WaitFor(chart.entries, 1);
    unsigned long long allocations = 0;
    for (auto _ : state)
    {
        const int target = chart.entries.load() + BATCH;
        const unsigned long long before = g_allocations.load();
        for (int i = 0; i < BATCH; ++i)
            chart.M->PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
        WaitFor(chart.entries, target);
        allocations += g_allocations.load() - before;
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
    // The rate is events per second and kInvert turns it into seconds per event: 1000 events in 2
    // ms give 500,000 per second, shown as 2u.
    state.counters["us_per_microstep"] =
        benchmark::Counter(static_cast<double>(state.iterations() * BATCH),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
    state.counters["allocs_per_event"] = static_cast<double>(allocations) / (state.iterations() * BATCH);
    chart.M->Stop();
}
BENCHMARK(BM_EventsThroughChart)->UseRealTime()->Unit(benchmark::kMillisecond);

class PlainHandler : public CVUEventHandler
{
public:
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override
    {
        handled.fetch_add(1, std::memory_order_release);
        return true;
    }
    std::atomic<int> handled{0};
};

void BM_EventsThroughPlainHandler(benchmark::State& state)
{
    CVUEventDispatcherThread thread("PlainBench", VU_PRIORITY_INHERIT, 131072);
    thread.StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
    // Thread start and queue start are over before the first reading, so neither adds time or
    // allocations to a batch.
    thread.GetEventDispatcher()->WaitUntilEventQueueRunning();
    PlainHandler handler;
    unsigned long long allocations = 0;
    for (auto _ : state)
    {
        const int target = handler.handled.load() + BATCH;
        const unsigned long long before = g_allocations.load();
        for (int i = 0; i < BATCH; ++i)
            thread.GetEventDispatcher()->PostEvent(new CVUEvent(VU_KEY_DOWN), &handler, 0, false);
        WaitFor(handler.handled, target);
        allocations += g_allocations.load() - before;
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
    state.counters["allocs_per_event"] = static_cast<double>(allocations) / (state.iterations() * BATCH);
    thread.Exit(true);
    // The handler is declared after the thread and so is destroyed before it; joining here makes
    // sure that no event is still being handled by then.
    thread.Join();
}
BENCHMARK(BM_EventsThroughPlainHandler)->UseRealTime()->Unit(benchmark::kMillisecond);

// One emission on the main thread: passes of the main dispatcher until the target's
// entry, and the time from the emission to the entry.
void BM_SignalToEntryLatency(benchmark::State& state)
{
    Environment& env = Env();
    Chart chart;
    chart.M->Start();
    WaitFor(chart.entries, 1);
    double passes = 0;
    double micros = 0;
    for (auto _ : state)
    {
        const int target = chart.entries.load() + 1;
        const auto start = std::chrono::steady_clock::now();
        chart.toggle();
        int pass = 0;
        // This thread has to drain the main dispatcher itself while it waits, so WaitFor would not
        // do. Passes over an empty queue are not counted.
        while (chart.entries.load(std::memory_order_acquire) < target)
        {
            if (env.m_dispatcher->GetEventCount() > 0)
            {
                env.m_dispatcher->ProcessAllEvents();
                ++pass;
            }
        }
        // The toggles alternate between the leaves, so the later stamp belongs to the entry just
        // made. A leaf not yet entered still holds 0 and loses.
        const long long entered = std::max(chart.A1->enteredAt.load(), chart.B1->enteredAt.load());
        // Both times come from steady_clock, so they can be subtracted. The division takes a tick
        // as one nanosecond: 5000 ticks become 5 microseconds.
        micros += (entered - start.time_since_epoch().count()) / 1000.0;
        passes += pass;
        // Let the step event of this emission finish before the next one.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The benchmark's own time per iteration includes the sleep, so these counters carry the
    // result.
    state.counters["main_passes"] = passes / state.iterations();
    state.counters["us_to_entry"] = micros / state.iterations();
    chart.M->Stop();
}
// With the count fixed at 2000, the sleeps alone take at least 0.4 seconds.
BENCHMARK(BM_SignalToEntryLatency)->Iterations(2000)->Unit(benchmark::kMicrosecond);
}  // namespace
