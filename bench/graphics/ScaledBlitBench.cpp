// Scaled blit throughput (items per second are destination pixels), against pixman doing
// the same scale in the same run where it is installed. pixman centres its bilinear
// samples; the engine samples at whole multiples of the step (at a whole ratio such as
// 2:1 its bilinear samples fall on texels and mix nothing), so the ratios compare speed
// only.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BitmapBenchSupport.h"
#include "graphics/VuBitmapPriv.h"

#ifdef VU_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace
{


// One engine scaled blit of the whole source onto the whole destination per iteration.
void EngineScaled(benchmark::State& state, int depth, VU_UINT32 mode)
{
    const int sw = static_cast<int>(state.range(0)), sh = static_cast<int>(state.range(1));
    const int dw = static_cast<int>(state.range(2)), dh = static_cast<int>(state.range(3));
    CVUBitmapPriv src, dest;
    PrepareBitmap(src, sw, sh, depth, depth == 32, 1);
    PrepareBitmap(dest, dw, dh, depth, depth == 32, 2);
    for (auto _ : state)
    {
        VU_RECT_REL d(0, 0, dw, dh), s(0, 0, sw, sh);
        dest.InternalScaledBlit(&src, mode, &d, &s);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * dw * dh);
}

#define VU_SCALES(B) B->Args({1920, 1080, 1280, 720})->Args({640, 360, 1280, 720})->Unit(benchmark::kMillisecond)

VU_SCALES(BENCHMARK_CAPTURE(EngineScaled, ScaledBlitCopy_32_32, 32, VU_BLIT_MODE_COPY));
VU_SCALES(BENCHMARK_CAPTURE(EngineScaled, ScaledBlitFilter_32_32, 32, VU_BLIT_MODE_FILTER));
VU_SCALES(BENCHMARK_CAPTURE(EngineScaled, ScaledAlphaCopy_32_32, 32, VU_BLIT_MODE_ALPHA));
VU_SCALES(BENCHMARK_CAPTURE(EngineScaled, ScaledBlitCopy_16_16, 16, VU_BLIT_MODE_COPY));
VU_SCALES(BENCHMARK_CAPTURE(EngineScaled, ScaledBlitCopy_24_24, 24, VU_BLIT_MODE_COPY));
BENCHMARK_CAPTURE(EngineScaled, ScaledBlitFilter_32_32, 32, VU_BLIT_MODE_FILTER)
    ->Args({1024, 1024, 512, 512})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineScaled, ScaledBlendCopy_32_32, 32, VU_BLIT_MODE_BLEND)
    ->Args({1024, 1024, 512, 512})
    ->Unit(benchmark::kMillisecond);
// A unit scale is a copy: memory bandwidth bounds it.
BENCHMARK_CAPTURE(EngineScaled, ScaledBlitCopy_32_32, 32, VU_BLIT_MODE_COPY)
    ->Args({1280, 720, 1280, 720})
    ->Unit(benchmark::kMillisecond);

void BM_Memcpy_1280x720x4(benchmark::State& state)
{
    std::vector<VU_UINT8> src(1280 * 720 * 4, 1), dest(1280 * 720 * 4, 2);
    for (auto _ : state)
    {
        memcpy(dest.data(), src.data(), dest.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1280 * 720);
}
BENCHMARK(BM_Memcpy_1280x720x4)->Unit(benchmark::kMillisecond);

#ifdef VU_HAVE_PIXMAN

// The same blit with pixman: the source scaled by a transform onto the destination.
void PixmanScaled(benchmark::State& state, pixman_format_code_t format, int bytes, pixman_op_t op,
                  pixman_filter_t filter)
{
    const int sw = static_cast<int>(state.range(0)), sh = static_cast<int>(state.range(1));
    const int dw = static_cast<int>(state.range(2)), dh = static_cast<int>(state.range(3));
    const int sstride = (sw * bytes + 3) / 4 * 4, dstride = (dw * bytes + 3) / 4 * 4;
    std::vector<uint32_t> sbits(static_cast<size_t>(sstride / 4) * sh), dbits(static_cast<size_t>(dstride / 4) * dh);
    for (size_t i = 0; i < sbits.size(); ++i)
        sbits[i] = static_cast<uint32_t>(i * 2654435761u);
    pixman_image_t* src = pixman_image_create_bits(format, sw, sh, sbits.data(), sstride);
    pixman_image_t* dst = pixman_image_create_bits(format, dw, dh, dbits.data(), dstride);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(static_cast<double>(sw) / dw),
                                pixman_double_to_fixed(static_cast<double>(sh) / dh));
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, filter, nullptr, 0);
    for (auto _ : state)
    {
        pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, dw, dh);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * dw * dh);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

VU_SCALES(BENCHMARK_CAPTURE(PixmanScaled, Src_Nearest_a8r8g8b8, PIXMAN_a8r8g8b8, 4, PIXMAN_OP_SRC,
                            PIXMAN_FILTER_NEAREST));
VU_SCALES(BENCHMARK_CAPTURE(PixmanScaled, Src_Bilinear_a8r8g8b8, PIXMAN_a8r8g8b8, 4, PIXMAN_OP_SRC,
                            PIXMAN_FILTER_BILINEAR));
VU_SCALES(BENCHMARK_CAPTURE(PixmanScaled, Over_Nearest_a8r8g8b8, PIXMAN_a8r8g8b8, 4, PIXMAN_OP_OVER,
                            PIXMAN_FILTER_NEAREST));
VU_SCALES(BENCHMARK_CAPTURE(PixmanScaled, Src_Nearest_r5g6b5, PIXMAN_r5g6b5, 2, PIXMAN_OP_SRC,
                            PIXMAN_FILTER_NEAREST));
VU_SCALES(BENCHMARK_CAPTURE(PixmanScaled, Src_Nearest_r8g8b8, PIXMAN_r8g8b8, 3, PIXMAN_OP_SRC,
                            PIXMAN_FILTER_NEAREST));
BENCHMARK_CAPTURE(PixmanScaled, Src_Bilinear_a8r8g8b8, PIXMAN_a8r8g8b8, 4, PIXMAN_OP_SRC, PIXMAN_FILTER_BILINEAR)
    ->Args({1024, 1024, 512, 512})
    ->Unit(benchmark::kMillisecond);

#endif

} // namespace
