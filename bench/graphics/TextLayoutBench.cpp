// Text layout costs: a 300-character paragraph of DejaVu Sans at size 20 laid
// out into 6 lines of a 560-pixel rectangle.
// - BM_LayoutText_ColdMetrics: each iteration on a freshly started engine, so
//   every glyph's metrics are read from FreeType (start-up is not timed).
// - BM_LayoutText_WarmMetrics: the same on one engine whose glyph metrics are
//   cached after the first iteration.
// - BM_GetTextLayout_Cached: an equal request answered from the engine's layout
//   cache while a holder keeps the layout alive.
// - BM_GetTextLayout_Anew: the same request with no holder, laid out again
//   every time (the ratio to the cached form is what sharing saves).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../../tests/graphics/TextTestSupport.h"
#include "graphics/VuTextLayoutICU.h"
#include "graphics/VuTextRendererFT.h"
#include "graphics/VuTextEngine.h"
#include "smartptr/VuSharedPtr.h"

namespace
{
VU_TEXT_RENDER_INFO Request(VU_UID font)
{
    std::string text;
    while (text.size() < 300)
    {
        text += "The quick brown fox jumps over the lazy dog while five wizards box quietly. ";
    }
    text.resize(300);
    VU_TEXT_RENDER_INFO info;
    info.flags = VU_TEXT_RENDER_INFO::FLAG_MULTILINE | VU_TEXT_RENDER_INFO::FLAG_BOUNDED_WIDTH;
    info.rect.left = 0.0f;
    info.rect.top = 0.0f;
    info.rect.right = 560.0f;
    info.rect.bottom = 1000.0f;
    info.text = text.c_str();
    info.styles.push_back(TextStyle(font, 20.0f, 24.0f));
    return info;
}

// An engine with DejaVu Sans as font 0; null, the benchmark marked failed, when
// the font cannot be loaded.
std::unique_ptr<CVUTextEngine> StartEngine(benchmark::State& state)
{
    std::unique_ptr<CVUTextEngine> engine(new CVUTextEngine());
    if (!engine->Init(0, 64) || engine->AddFont(FontPath("DejaVuSans.ttf").c_str()) != 0)
    {
        state.SkipWithError("DejaVu Sans cannot be loaded");
        return nullptr;
    }
    return engine;
}

void BM_LayoutText_ColdMetrics(benchmark::State& state)
{
    const VU_TEXT_RENDER_INFO info = Request(0);
    CVUTextLayoutICU layout;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<CVUTextEngine> engine = StartEngine(state);
        if (engine == nullptr)
        {
            break;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(layout.LayoutText(info, engine->GetTextRenderer()));
        state.PauseTiming();
        state.counters["lines"] = layout.GetLineCount();
        layout.Clear();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutText_ColdMetrics)->Unit(benchmark::kMicrosecond);

void BM_LayoutText_WarmMetrics(benchmark::State& state)
{
    std::unique_ptr<CVUTextEngine> engine = StartEngine(state);
    if (engine == nullptr)
    {
        return;
    }
    const VU_TEXT_RENDER_INFO info = Request(0);
    CVUTextLayoutICU layout;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(layout.LayoutText(info, engine->GetTextRenderer()));
    }
    state.counters["lines"] = layout.GetLineCount();
}
BENCHMARK(BM_LayoutText_WarmMetrics)->Unit(benchmark::kMicrosecond);

void BM_GetTextLayout_Cached(benchmark::State& state)
{
    std::unique_ptr<CVUTextEngine> engine = StartEngine(state);
    if (engine == nullptr)
    {
        return;
    }
    const VU_TEXT_RENDER_INFO info = Request(0);
    const CVUSharedPtr<const CVUTextLayout> holder = engine->GetTextLayout(info);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(engine->GetTextLayout(info).Get());
    }
}
BENCHMARK(BM_GetTextLayout_Cached)->Unit(benchmark::kMicrosecond);

void BM_GetTextLayout_Anew(benchmark::State& state)
{
    std::unique_ptr<CVUTextEngine> engine = StartEngine(state);
    if (engine == nullptr)
    {
        return;
    }
    const VU_TEXT_RENDER_INFO info = Request(0);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(engine->GetTextLayout(info).Get());
    }
}
BENCHMARK(BM_GetTextLayout_Anew)->Unit(benchmark::kMicrosecond);
}  // namespace
