// Blit throughput over 1024 x 1024 bitmaps. The full-width 32-bit copy should run at
// memcpy speed: compare BM_BlitCopy_32_32_FullWidth with BM_Memcpy_SameBytes.
//
// Where pixman is installed, the Ratio rows run the engine and pixman on the same
// 1024 x 1024 work in the same run (items per second are destination pixels):
//   Ratio_Engine/AlphaCopy_32_32        vs Ratio_Pixman/Over_a8r8g8b8
//   Ratio_Engine/Copy_32_32             vs Ratio_Pixman/Src_a8r8g8b8
//   Ratio_Engine/ScaledCopy_32_32_2to1  vs Ratio_Pixman/Src_Nearest_2to1_a8r8g8b8
//   Ratio_Engine/ScaledFilter_32_32_2to1 vs Ratio_Pixman/Src_Bilinear_2to1_a8r8g8b8
//   Ratio_Engine/Copy_16_16             vs Ratio_Pixman/Src_r5g6b5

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
const int SIZE = 1024;

const auto Prepare = PrepareBitmap;

void BM_BlitCopy_32_32_FullWidth(benchmark::State& state)
{
    CVUBitmapPriv src, dest;
    Prepare(src, SIZE, SIZE, 32, true, 1);
    Prepare(dest, SIZE, SIZE, 32, true, 2);
    for (auto _ : state)
    {
        dest.BitBlt(&src, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SIZE * SIZE * 4);
}
BENCHMARK(BM_BlitCopy_32_32_FullWidth);

void BM_Memcpy_SameBytes(benchmark::State& state)
{
    std::vector<VU_UINT8> src(SIZE * SIZE * 4, 1), dest(SIZE * SIZE * 4, 2);
    for (auto _ : state)
    {
        memcpy(dest.data(), src.data(), dest.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SIZE * SIZE * 4);
}
BENCHMARK(BM_Memcpy_SameBytes);

void BM_ScaledCopy_32_32_1024_To_512(benchmark::State& state)
{
    CVUBitmapPriv src, dest;
    Prepare(src, SIZE, SIZE, 32, true, 1);
    Prepare(dest, SIZE / 2, SIZE / 2, 32, true, 2);
    for (auto _ : state)
    {
        dest.BitBlt(&src, 0, 0, SIZE / 2, SIZE / 2, 0, 0, SIZE, SIZE);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (SIZE / 2) * (SIZE / 2));
}
BENCHMARK(BM_ScaledCopy_32_32_1024_To_512);

// One unscaled blit in a given mode through the pair dispatcher.
void RunMode(benchmark::State& state, int depth, bool alpha, VU_UINT32 mode)
{
    CVUBitmapPriv src, dest;
    Prepare(src, SIZE, SIZE, depth, alpha, 1);
    Prepare(dest, SIZE, SIZE, depth, alpha, 2);
    dest.SetBlitParams({0, 0, 77});
    for (auto _ : state)
    {
        VU_RECT_REL d(0, 0, SIZE, SIZE), s(0, 0, SIZE, SIZE);
        dest.InternalBitBlit(&src, mode, &d, &s);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}

void BM_AlphaCopy_32_32(benchmark::State& state)
{
    RunMode(state, 32, true, VU_BLIT_MODE_ALPHA);
}
BENCHMARK(BM_AlphaCopy_32_32);

void BM_BlendGlobalAlphaCopy_16_16(benchmark::State& state)
{
    RunMode(state, 16, false, VU_BLIT_MODE_BLEND | VU_BLIT_MODE_GLOBAL_ALPHA);
}
BENCHMARK(BM_BlendGlobalAlphaCopy_16_16);

// ---- Engine against pixman ----------------------------------------------------------

// One engine blit of the whole 1024 x 1024 source in a mode, unscaled or onto a
// destination of the given size.
void Ratio_Engine(benchmark::State& state, int depth, VU_UINT32 mode, int destSize)
{
    CVUBitmapPriv src, dest;
    Prepare(src, SIZE, SIZE, depth, depth == 32, 1);
    Prepare(dest, destSize, destSize, depth, depth == 32, 2);
    for (auto _ : state)
    {
        VU_RECT_REL d(0, 0, destSize, destSize), s(0, 0, SIZE, SIZE);
        if (destSize == SIZE)
            dest.InternalBitBlit(&src, mode, &d, &s);
        else
            dest.InternalScaledBlit(&src, mode, &d, &s);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * destSize * destSize);
}
BENCHMARK_CAPTURE(Ratio_Engine, AlphaCopy_32_32, 32, VU_BLIT_MODE_ALPHA, SIZE);
BENCHMARK_CAPTURE(Ratio_Engine, Copy_32_32, 32, VU_BLIT_MODE_COPY, SIZE);
BENCHMARK_CAPTURE(Ratio_Engine, ScaledCopy_32_32_2to1, 32, VU_BLIT_MODE_COPY, SIZE / 2);
BENCHMARK_CAPTURE(Ratio_Engine, ScaledFilter_32_32_2to1, 32, VU_BLIT_MODE_FILTER, SIZE / 2);
BENCHMARK_CAPTURE(Ratio_Engine, Copy_16_16, 16, VU_BLIT_MODE_COPY, SIZE);

#ifdef VU_HAVE_PIXMAN

// The same work with pixman: the 1024 x 1024 source composited with an operator,
// scaled onto a destination of the given size by a transform with a filter.
void Ratio_Pixman(benchmark::State& state, pixman_format_code_t format, int bytes, pixman_op_t op,
                  pixman_filter_t filter, int destSize)
{
    const size_t nSrcWords = static_cast<size_t>(SIZE) * SIZE * bytes / 4;
    const size_t nDestWords = static_cast<size_t>(destSize) * destSize * bytes / 4;
    std::vector<uint32_t> sbits(nSrcWords), dbits(nDestWords);
    for (size_t i = 0; i < sbits.size(); ++i)
        sbits[i] = static_cast<uint32_t>(i * 2654435761u);
    for (size_t i = 0; i < dbits.size(); ++i)
        dbits[i] = static_cast<uint32_t>(i * 40503u + 7);
    pixman_image_t* src = pixman_image_create_bits(format, SIZE, SIZE, sbits.data(), SIZE * bytes);
    pixman_image_t* dst = pixman_image_create_bits(format, destSize, destSize, dbits.data(), destSize * bytes);
    if (destSize != SIZE)
    {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_int_to_fixed(SIZE / destSize), pixman_int_to_fixed(SIZE / destSize));
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, filter, nullptr, 0);
    }
    for (auto _ : state)
    {
        pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, destSize, destSize);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * destSize * destSize);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK_CAPTURE(Ratio_Pixman, Over_a8r8g8b8, PIXMAN_a8r8g8b8, 4, PIXMAN_OP_OVER, PIXMAN_FILTER_NEAREST, SIZE);
BENCHMARK_CAPTURE(Ratio_Pixman, Src_a8r8g8b8, PIXMAN_a8r8g8b8, 4, PIXMAN_OP_SRC, PIXMAN_FILTER_NEAREST, SIZE);
BENCHMARK_CAPTURE(Ratio_Pixman, Src_Nearest_2to1_a8r8g8b8, PIXMAN_a8r8g8b8, 4, PIXMAN_OP_SRC,
                  PIXMAN_FILTER_NEAREST, SIZE / 2);
BENCHMARK_CAPTURE(Ratio_Pixman, Src_Bilinear_2to1_a8r8g8b8, PIXMAN_a8r8g8b8, 4, PIXMAN_OP_SRC,
                  PIXMAN_FILTER_BILINEAR, SIZE / 2);
BENCHMARK_CAPTURE(Ratio_Pixman, Src_r5g6b5, PIXMAN_r5g6b5, 2, PIXMAN_OP_SRC, PIXMAN_FILTER_NEAREST, SIZE);

#endif

} // namespace
