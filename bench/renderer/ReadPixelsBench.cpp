// Pixel read-back of a 750 x 1334 offscreen target on the real headless GL
// (Mesa llvmpipe), the size of a phone screenshot, against a memcpy of the
// same byte count between two buffers kept for the run. Without a GL context
// the read-back benchmark is skipped.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/VuBitmap.h"
#include "renderer/VuGPUExportUtilities.h"
#include "renderer/VuGPUObject.h"
#include "renderer/VuOffscreenRenderTarget.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"

namespace
{
const int WIDTH = 750;
const int HEIGHT = 1334;

void ReadPixelsOfAScreenshot(benchmark::State& state)
{
    CVUTestGLContext* context = CVUTestGLContext::Shared();
    if (context == nullptr || !context->IsValid())
    {
        state.SkipWithError("no headless GL context (llvmpipe) could be made");
        return;
    }
    CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
    std::unique_ptr<CVUOffscreenRenderTarget> target(
        CVURenderTarget::CreateOffscreenTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR, WIDTH, HEIGHT));
    for (int frame = 0; frame < 4 && engine.RunFrame(); ++frame)
    {
    }
    if (!target->GetFramebuffer() || !target->GetFramebuffer()->IsUsable())
    {
        state.SkipWithError("the offscreen framebuffer did not load");
        return;
    }
    for (auto _ : state)
    {
        std::unique_ptr<CVUBitmap> bitmap(CVUGPUExportUtilities::ReadPixels(*target));
        if (!bitmap)
        {
            state.SkipWithError("the read-back failed");
            break;
        }
        benchmark::DoNotOptimize(bitmap->GetPixels());
    }
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT * 4);
}
BENCHMARK(ReadPixelsOfAScreenshot)->Unit(benchmark::kMillisecond);

void MemcpyOfAScreenshot(benchmark::State& state)
{
    std::vector<unsigned char> from(static_cast<size_t>(WIDTH) * HEIGHT * 4, 0x5A);
    std::vector<unsigned char> to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT * 4);
}
BENCHMARK(MemcpyOfAScreenshot)->Unit(benchmark::kMillisecond);
}  // namespace
