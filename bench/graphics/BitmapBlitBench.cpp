// Blit throughput over 1024 x 1024 bitmaps. The full-width 32-bit copy should run at
// memcpy speed: compare BM_BlitCopy_32_32_FullWidth with BM_Memcpy_SameBytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BitmapBenchSupport.h"
#include "VuBitmapPriv.h"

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

} // namespace
