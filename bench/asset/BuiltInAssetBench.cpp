// Constructing the asset manager with its 43 built-in assets and running the
// first frame's GPU events, which compile and link the 13 built-in programs
// and upload the buffers and textures: on the real headless GL (Mesa
// llvmpipe) against the null back end. Each iteration ends by destroying the
// manager and running the frees outside the measured time.

#include <benchmark/benchmark.h>

#include "asset/VuAssetManager.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"

namespace
{
void BuiltInsAndFirstFrame(benchmark::State& state)
{
    const bool gl = state.range(0) != 0;
    if (gl && (CVUTestGLContext::Shared() == nullptr || !CVUTestGLContext::Shared()->IsValid()))
    {
        state.SkipWithError("no headless GL context (llvmpipe) could be made");
        return;
    }
    CVUTestEngine engine(false, gl ? CVUTestEngine::VU_BACK_END_GL : CVUTestEngine::VU_BACK_END_NULL);
    for (auto _ : state)
    {
        CVUAssetManager* manager = new CVUAssetManager();
        engine.RunFrame();
        state.PauseTiming();
        delete manager;
        engine.RunFrame();
        state.ResumeTiming();
    }
}
BENCHMARK(BuiltInsAndFirstFrame)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace
