// The blits of the performance table, each row as a pair of benchmarks that do the
// same work in the same process: the engine (Engine/<row>) and the reference
// (Pixman/<row>, or Memcpy/<row>). Items per second are destination pixels; the ratio
// of a row is the reference's time divided by the engine's (above 1 the engine is
// faster). Run with --benchmark_enable_random_interleaving=true and repetitions to
// alternate the two sides, pinned to one core (taskset).
//
//   Over32_Random      OVER of 512 x 512 premultiplied pixels of random alpha
//   Over32_Sprite      OVER of a 512 x 512 sprite: a disc (about 60 % opaque, the rest
//                      fully transparent, a 1-pixel soft edge)
//   Over16A_565        16-bit colour with alpha onto 5-6-5 (pixman: a8r8g8b8 onto r5g6b5)
//   Bilinear_1to2      bilinear SRC enlargements and reductions that mix: 256 -> 512,
//   Bilinear_3to2      768 -> 512 and 350 -> 500 on both axes
//   Bilinear_7to10
//   Bilinear_3to2_64   the 3:2 reduction of a small and of a mid-sized image, 64 -> 42 and
//   Bilinear_3to2_512  512 -> 341 (at 64 -> 42 the costs of each call weigh)
//   Copy565_64         one 64 x 64 5-6-5 copy (Memcpy: one memcpy of its bytes, through the
//                      library; Copy565_64_ConstantSize: the compiler's inline copy of them)

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BitmapBenchSupport.h"
#include "graphics/VuBitmapPriv.h"

#ifdef VU_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace
{
const int SIZE = 512;

// Premultiplied 32-bit words (alpha on top, colour bytes never above it).
uint32_t Premultiplied(uint32_t alpha, uint32_t seed)
{
    const uint32_t r = (seed & 0xFF) * alpha / 255, g = ((seed >> 8) & 0xFF) * alpha / 255,
                   b = ((seed >> 16) & 0xFF) * alpha / 255;
    return (alpha << 24) | (r << 16) | (g << 8) | b;
}

// The source words of a row: random alpha, or the sprite's disc.
std::vector<uint32_t> SourceWords(bool sprite)
{
    std::vector<uint32_t> words(static_cast<size_t>(SIZE) * SIZE);
    const double radius = SIZE * 0.437;  // pi r^2 is about 60 % of the square
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
        {
            const uint32_t seed = static_cast<uint32_t>((y * SIZE + x) * 2654435761u);
            uint32_t alpha = seed >> 24;
            if (sprite)
            {
                const double d = std::hypot(x + 0.5 - SIZE / 2.0, y + 0.5 - SIZE / 2.0);
                const double cover = radius + 0.5 - d;
                alpha = cover >= 1.0 ? 255u : cover <= 0.0 ? 0u : static_cast<uint32_t>(cover * 255.0);
            }
            words[static_cast<size_t>(y) * SIZE + x] = Premultiplied(alpha, seed);
        }
    return words;
}

void Fill32(CVUBitmapPriv& bitmap, const std::vector<uint32_t>& words)
{
    bitmap.Create(SIZE, SIZE, 32, true);
    memcpy(bitmap.GetBuffer(), words.data(), words.size() * 4);
}

void EngineOver32(benchmark::State& state, bool sprite)
{
    CVUBitmapPriv src, dest;
    Fill32(src, SourceWords(sprite));
    PrepareBitmap(dest, SIZE, SIZE, 32, true, 2);
    for (auto _ : state)
    {
        VU_RECT_REL d(0, 0, SIZE, SIZE), s(0, 0, SIZE, SIZE);
        dest.InternalBitBlit(&src, VU_BLIT_MODE_ALPHA, &d, &s);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}
BENCHMARK_CAPTURE(EngineOver32, Over32_Random, false);
BENCHMARK_CAPTURE(EngineOver32, Over32_Sprite, true);

void EngineOver16A565(benchmark::State& state, int)
{
    CVUBitmapPriv src, dest;
    PrepareBitmap(src, SIZE, SIZE, 16, true, 1);
    PrepareBitmap(dest, SIZE, SIZE, 16, false, 2);
    for (auto _ : state)
    {
        VU_RECT_REL d(0, 0, SIZE, SIZE), s(0, 0, SIZE, SIZE);
        dest.InternalBitBlit(&src, VU_BLIT_MODE_ALPHA, &d, &s);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}
BENCHMARK_CAPTURE(EngineOver16A565, Over16A_565, 0);

void EngineBilinear(benchmark::State& state, int srcSize, int destSize)
{
    CVUBitmapPriv src, dest;
    PrepareBitmap(src, srcSize, srcSize, 32, true, 1);
    PrepareBitmap(dest, destSize, destSize, 32, true, 2);
    for (auto _ : state)
    {
        VU_RECT_REL d(0, 0, destSize, destSize), s(0, 0, srcSize, srcSize);
        dest.InternalScaledBlit(&src, VU_BLIT_MODE_FILTER, &d, &s);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * destSize * destSize);
}
BENCHMARK_CAPTURE(EngineBilinear, Bilinear_1to2, 256, 512);
BENCHMARK_CAPTURE(EngineBilinear, Bilinear_3to2, 768, 512);
BENCHMARK_CAPTURE(EngineBilinear, Bilinear_7to10, 350, 500);
BENCHMARK_CAPTURE(EngineBilinear, Bilinear_3to2_64, 64, 42);
BENCHMARK_CAPTURE(EngineBilinear, Bilinear_3to2_512, 512, 341);

void EngineCopy565(benchmark::State& state, int)
{
    CVUBitmapPriv src, dest;
    PrepareBitmap(src, 64, 64, 16, false, 1);
    PrepareBitmap(dest, 64, 64, 16, false, 2);
    for (auto _ : state)
    {
        dest.BitBlt(&src, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK_CAPTURE(EngineCopy565, Copy565_64, 0);

// The library's memcpy, as any copy of a size known only at run time calls it (the
// engine's among them). With the size a constant the compiler puts its own inline copy
// in its place (a string move on x86-64), which is measured as well, as
// Copy565_64_ConstantSize.
void MemcpyCopy565(benchmark::State& state, bool bConstantSize)
{
    std::vector<uint16_t> src(64 * 64, 1), dest(64 * 64, 2);
    size_t nBytes = dest.size() * 2;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(src.data());
        if (bConstantSize)
            memcpy(dest.data(), src.data(), 64 * 64 * 2);
        else
        {
            benchmark::DoNotOptimize(nBytes);
            memcpy(dest.data(), src.data(), nBytes);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK_CAPTURE(MemcpyCopy565, Copy565_64, false);
BENCHMARK_CAPTURE(MemcpyCopy565, Copy565_64_ConstantSize, true);

#ifdef VU_HAVE_PIXMAN

void PixmanOver32(benchmark::State& state, bool sprite)
{
    std::vector<uint32_t> sbits = SourceWords(sprite), dbits(static_cast<size_t>(SIZE) * SIZE);
    for (size_t i = 0; i < dbits.size(); ++i)
        dbits[i] = static_cast<uint32_t>(i * 40503u + 7);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, SIZE, SIZE, sbits.data(), SIZE * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, SIZE, SIZE, dbits.data(), SIZE * 4);
    for (auto _ : state)
    {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, SIZE, SIZE);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK_CAPTURE(PixmanOver32, Over32_Random, false);
BENCHMARK_CAPTURE(PixmanOver32, Over32_Sprite, true);

void PixmanOver8888On565(benchmark::State& state, int)
{
    std::vector<uint32_t> sbits = SourceWords(false);
    std::vector<uint16_t> dbits(static_cast<size_t>(SIZE) * SIZE);
    for (size_t i = 0; i < dbits.size(); ++i)
        dbits[i] = static_cast<uint16_t>(i * 40503u + 7);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, SIZE, SIZE, sbits.data(), SIZE * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_r5g6b5, SIZE, SIZE, reinterpret_cast<uint32_t*>(dbits.data()),
                                                   SIZE * 2);
    for (auto _ : state)
    {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, SIZE, SIZE);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK_CAPTURE(PixmanOver8888On565, Over16A_565, 0);

void PixmanBilinear(benchmark::State& state, int srcSize, int destSize)
{
    std::vector<uint32_t> sbits(static_cast<size_t>(srcSize) * srcSize), dbits(static_cast<size_t>(destSize) * destSize);
    for (size_t i = 0; i < sbits.size(); ++i)
        sbits[i] = static_cast<uint32_t>(i * 2654435761u);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, srcSize, srcSize, sbits.data(), srcSize * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, destSize, destSize, dbits.data(), destSize * 4);
    pixman_transform_t t;
    const pixman_fixed_t scale = pixman_double_to_fixed(static_cast<double>(srcSize) / destSize);
    pixman_transform_init_scale(&t, scale, scale);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state)
    {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, destSize, destSize);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * destSize * destSize);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK_CAPTURE(PixmanBilinear, Bilinear_1to2, 256, 512);
BENCHMARK_CAPTURE(PixmanBilinear, Bilinear_3to2, 768, 512);
BENCHMARK_CAPTURE(PixmanBilinear, Bilinear_7to10, 350, 500);
BENCHMARK_CAPTURE(PixmanBilinear, Bilinear_3to2_64, 64, 42);
BENCHMARK_CAPTURE(PixmanBilinear, Bilinear_3to2_512, 512, 341);

#endif

} // namespace
