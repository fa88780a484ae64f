#include <benchmark/benchmark.h>

#include "event/VuEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventFilter.h"
#include "event/VuEventHandler.h"

#include <vector>

namespace
{
// Hears every event and handles none, so that each event goes through all.
struct Handler : public CVUEventHandler
{
    long heard = 0;
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override
    {
        ++heard;
        return false;
    }
};

// Looks at every event before and after, consuming none.
struct Filter : public CVUEventFilter
{
    long seen = 0;
    bool PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        ++seen;
        return false;
    }
    bool PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        ++seen;
        return false;
    }
};

struct Listener : public IVUEventDispatcherListener
{
    long told = 0;
    void OnEventLoopStarted(const CVUSharedPtr<CVUEventDispatcher>&) override {}
    void OnEventLoopExited(const CVUSharedPtr<CVUEventDispatcher>&) override {}
    void OnEventDispatchStarted(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override { ++told; }
    void OnEventDispatchEnded(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override { ++told; }
    void OnEventPreFilteredByDispatcher(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*) override
    {
    }
    void OnEventPreFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*,
                                     CVUEventHandler*) override
    {
    }
    void OnEventHandled(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override {}
    void OnEventPostFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*,
                                      CVUEventHandler*) override
    {
    }
    void OnEventPostFilteredByDispatcher(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*,
                                         CVUEventFilter*) override
    {
    }
};
}  // namespace

// One event sent through N registered handlers (the first argument), none of
// which handles it. With filters and listeners (the second argument 1), each
// handler has a filter of its own and the dispatcher has 2 filters and 2
// listeners: the dispatcher's filters are walked before and after each handler.
static void BM_SendEventThroughHandlers(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    const bool filtered = state.range(1) != 0;
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    std::vector<Handler> handlers(count);
    std::vector<Filter> ownFilters(count);
    Filter dispatcherFilters[2];
    Listener listeners[2];
    for (size_t i = 0; i < count; ++i)
    {
        dispatcher->RegisterEventHandler(&handlers[i]);
        if (filtered)
        {
            handlers[i].RegisterEventFilter(&ownFilters[i]);
        }
    }
    if (filtered)
    {
        for (int i = 0; i < 2; ++i)
        {
            dispatcher->RegisterEventFilter(&dispatcherFilters[i]);
            dispatcher->RegisterEventDispatcherListener(&listeners[i]);
        }
    }
    for (auto _ : state)
    {
        dispatcher->SendEvent(new CVUEvent(VU_EVENT_NONE));
    }
    benchmark::DoNotOptimize(handlers[0].heard);
    state.SetItemsProcessed(state.iterations());
    for (int i = 0; i < 2; ++i)
    {
        dispatcher->UnregisterEventDispatcherListener(&listeners[i]);
    }
}
BENCHMARK(BM_SendEventThroughHandlers)->ArgNames({"handlers", "filtered"})->ArgsProduct({{1, 8, 64}, {0, 1}});
