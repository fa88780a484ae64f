// The log console's frame with 500 cached lines of 80 characters on a
// 750 x 1334 surface, against fetching its rows' worth of lines alone: the
// difference is the trimming, colouring, wrapping and drawing of the rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../support/VuBenchApp.h"
#include "debug/VuConsoleWidget.h"
#include "logging/VuLog.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "renderer/VuGeometryBatch.h"

namespace
{
// An application on a null-back-end surface of 750 x 1334 whose log policy
// caches 500 lines of 80 characters.
struct Fixture
{
    Fixture() : app(750, 1334)
    {
        CVUSharedPtr<CVULogPolicy> policy = CVULogger::GetLogPolicy();
        policy->SetUseLinesCache(true);
        const std::string text(74, 'x');
        for (int i = 0; i < 500; ++i)
            VU_LOG("Bench", i % 3 == 0 ? VU_LOG_SEVERITY_ERROR : VU_LOG_SEVERITY_INFO, "%s", text.c_str());
        policy->FlushLogQueue();
    }
    vubench::AppFixture app;
};

Fixture& Shared()
{
    static Fixture* s_fixture = new Fixture();
    return *s_fixture;
}

int Rows()
{
    const CVUGeometryBatch::TEXT_SIZE_INFO size =
        CVUGeometryBatch::GetTextSizeForCurrentSurface(CVUGeometryBatch::VU_TEXT_SIZE_MEDIUM);
    return (1334 / 2 / size.m_cellSize.y) - 1;
}

void BM_ConsoleDraw(benchmark::State& state)
{
    Shared();
    CVUConsoleWidget console;
    console.OnPanelItemClicked();  // on (no panel to close)
    console.OnDraw();
    const unsigned long long before = g_nAllocations.load();
    for (auto _ : state)
        console.OnDraw();
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(g_nAllocations.load() - before) / static_cast<double>(state.iterations()));
    state.counters["rows"] = Rows();
}
BENCHMARK(BM_ConsoleDraw)->Unit(benchmark::kMicrosecond);

void BM_GetLastLoggedLines(benchmark::State& state)
{
    Shared();
    const unsigned int rows = static_cast<unsigned int>(Rows());
    CVUSharedPtr<CVULogPolicy> policy = CVULogger::GetLogPolicy();
    const unsigned long long before = g_nAllocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(policy->GetLastLoggedLines(rows));
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(g_nAllocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GetLastLoggedLines)->Unit(benchmark::kMicrosecond);
}  // namespace
