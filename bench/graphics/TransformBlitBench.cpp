// Transform (textured-quad) blit throughput: a 512 x 512 source drawn as a quad; items per
// second are the quad's destination pixels (512 x 512). pixman draws the same affine
// transform in the same run where it is installed; it walks the whole bounding box of the
// quad (the pixels outside the source come out transparent) and has SIMD paths, while the
// engine walks the quad's spans in plain C++, so the ratios compare speed only.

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
const int ROTATED = 724; // the bounding box of the source turned by 45 degrees

// The walk draws the columns from the left edge up to, not including, the right one and
// steps the source by its last column over that width: a 513-texel row onto 512 pixels is
// drawn one texel per pixel.
enum Shape
{
    SHAPE_ROTATED_45, // the 512 x 512 source onto (362, 0), (724, 362), (362, 724), (0, 362)
    SHAPE_UNSCALED,   // a 513 x 513 source onto (0, 0), (512, 0), (512, 512), (0, 512)
    SHAPE_THIN_QUADS  // the unscaled quad as 64 quads of 8 rows each
};

struct Format
{
    int depth;
    bool alpha;
};

void EngineQuad(benchmark::State& state, Format srcFormat, Format destFormat, VU_UINT32 mode, Shape shape)
{
    CVUBitmapPriv src, dest;
    const int nSrc = shape == SHAPE_ROTATED_45 ? SIZE : SIZE + 1;
    PrepareBitmap(src, nSrc, nSrc, srcFormat.depth, srcFormat.alpha, 1);
    const int nDest = shape == SHAPE_ROTATED_45 ? ROTATED : SIZE;
    PrepareBitmap(dest, nDest, nDest, destFormat.depth, destFormat.alpha, 2);
    for (auto _ : state)
    {
        if (shape == SHAPE_THIN_QUADS)
        {
            for (int band = 0; band < SIZE; band += 8)
            {
                VU_RECT_REL rect(0, band, SIZE + 1, 9);
                VU_POINT p[4] = {{0, band}, {SIZE, band}, {SIZE, band + 8}, {0, band + 8}};
                dest.InternalTransformBlit(&src, mode, &rect, &p[0], &p[1], &p[2], &p[3]);
            }
        }
        else
        {
            VU_RECT_REL rect(0, 0, nSrc, nSrc);
            const int h = ROTATED / 2;
            VU_POINT p[4] = {{h, 0}, {ROTATED, h}, {h, ROTATED}, {0, h}};
            if (shape == SHAPE_UNSCALED)
            {
                p[0] = {0, 0};
                p[1] = {SIZE, 0};
                p[2] = {SIZE, SIZE};
                p[3] = {0, SIZE};
            }
            dest.InternalTransformBlit(&src, mode, &rect, &p[0], &p[1], &p[2], &p[3]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}

const Format F16 = {16, false};
const Format F16A = {16, true};
const Format F24 = {24, false};
const Format F32 = {32, true};

#define VU_QUAD(B) B->Unit(benchmark::kMicrosecond)

VU_QUAD(BENCHMARK_CAPTURE(EngineQuad, Rotated_TransformCopy_16_16, F16, F16, VU_BLIT_MODE_COPY, SHAPE_ROTATED_45));
VU_QUAD(BENCHMARK_CAPTURE(EngineQuad, Rotated_TransformFilter_16_16, F16, F16, VU_BLIT_MODE_FILTER,
                          SHAPE_ROTATED_45));
VU_QUAD(BENCHMARK_CAPTURE(EngineQuad, Rotated_TransformCopy_32_32_on16A, F16A, F16A, VU_BLIT_MODE_COPY,
                          SHAPE_ROTATED_45));
VU_QUAD(BENCHMARK_CAPTURE(EngineQuad, Rotated_TransformFilter_16A_16A, F16A, F16A, VU_BLIT_MODE_FILTER,
                          SHAPE_ROTATED_45));
VU_QUAD(BENCHMARK_CAPTURE(EngineQuad, Rotated_TransformAlphaCopy_16A_16A, F16A, F16A, VU_BLIT_MODE_ALPHA,
                          SHAPE_ROTATED_45));
VU_QUAD(BENCHMARK_CAPTURE(EngineQuad, Unscaled_TransformCopy_32_32_on16A, F16A, F16A, VU_BLIT_MODE_COPY,
                          SHAPE_UNSCALED));
VU_QUAD(BENCHMARK_CAPTURE(EngineQuad, ThinQuads64_TransformCopy_32_32_on16A, F16A, F16A, VU_BLIT_MODE_COPY,
                          SHAPE_THIN_QUADS));
VU_QUAD(BENCHMARK_CAPTURE(EngineQuad, Rotated_TransformCopy_32_32, F32, F32, VU_BLIT_MODE_COPY, SHAPE_ROTATED_45));
VU_QUAD(BENCHMARK_CAPTURE(EngineQuad, Rotated_TransformFilter_32_32, F32, F32, VU_BLIT_MODE_FILTER,
                          SHAPE_ROTATED_45));
VU_QUAD(BENCHMARK_CAPTURE(EngineQuad, Rotated_TransformAlphaCopy_32_32, F32, F32, VU_BLIT_MODE_ALPHA,
                          SHAPE_ROTATED_45));
VU_QUAD(BENCHMARK_CAPTURE(EngineQuad, Rotated_TransformCopy_24_24, F24, F24, VU_BLIT_MODE_COPY, SHAPE_ROTATED_45));
VU_QUAD(BENCHMARK_CAPTURE(EngineQuad, Rotated_TransformFilter_24_24, F24, F24, VU_BLIT_MODE_FILTER,
                          SHAPE_ROTATED_45));
VU_QUAD(BENCHMARK_CAPTURE(EngineQuad, Unscaled_TransformCopy_32_32, F32, F32, VU_BLIT_MODE_COPY, SHAPE_UNSCALED));

// The bound for an unscaled copy: the same bytes with memcpy.
void BM_Memcpy_512x512x4(benchmark::State& state)
{
    std::vector<VU_UINT8> src(SIZE * SIZE * 4, 1), dest(SIZE * SIZE * 4, 2);
    for (auto _ : state)
    {
        memcpy(dest.data(), src.data(), dest.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}
VU_QUAD(BENCHMARK(BM_Memcpy_512x512x4));

#ifdef VU_HAVE_PIXMAN

// The same 45-degree quad with pixman: the destination maps back to the source through the
// inverse rotation about the quad's top corner.
void PixmanRotated(benchmark::State& state, pixman_format_code_t format, int bytes, pixman_op_t op,
                   pixman_filter_t filter)
{
    const int sstride = (SIZE * bytes + 3) / 4 * 4, dstride = (ROTATED * bytes + 3) / 4 * 4;
    std::vector<uint32_t> sbits(static_cast<size_t>(sstride / 4) * SIZE);
    std::vector<uint32_t> dbits(static_cast<size_t>(dstride / 4) * ROTATED);
    for (size_t i = 0; i < sbits.size(); ++i)
        sbits[i] = static_cast<uint32_t>(i * 2654435761u);
    pixman_image_t* src = pixman_image_create_bits(format, SIZE, SIZE, sbits.data(), sstride);
    pixman_image_t* dst = pixman_image_create_bits(format, ROTATED, ROTATED, dbits.data(), dstride);
    const double c = std::sqrt(0.5) * SIZE / (ROTATED / 2.0 * std::sqrt(2.0));
    const double tx = ROTATED / 2.0;
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(c);
    t.matrix[0][1] = pixman_double_to_fixed(c);
    t.matrix[0][2] = pixman_double_to_fixed(-c * tx);
    t.matrix[1][0] = pixman_double_to_fixed(-c);
    t.matrix[1][1] = pixman_double_to_fixed(c);
    t.matrix[1][2] = pixman_double_to_fixed(c * tx);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, filter, nullptr, 0);
    for (auto _ : state)
    {
        pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, ROTATED, ROTATED);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

VU_QUAD(BENCHMARK_CAPTURE(PixmanRotated, Src_Nearest_r5g6b5, PIXMAN_r5g6b5, 2, PIXMAN_OP_SRC, PIXMAN_FILTER_NEAREST));
VU_QUAD(BENCHMARK_CAPTURE(PixmanRotated, Src_Bilinear_r5g6b5, PIXMAN_r5g6b5, 2, PIXMAN_OP_SRC,
                          PIXMAN_FILTER_BILINEAR));
VU_QUAD(BENCHMARK_CAPTURE(PixmanRotated, Src_Nearest_a8r8g8b8, PIXMAN_a8r8g8b8, 4, PIXMAN_OP_SRC,
                          PIXMAN_FILTER_NEAREST));
VU_QUAD(BENCHMARK_CAPTURE(PixmanRotated, Src_Bilinear_a8r8g8b8, PIXMAN_a8r8g8b8, 4, PIXMAN_OP_SRC,
                          PIXMAN_FILTER_BILINEAR));
VU_QUAD(BENCHMARK_CAPTURE(PixmanRotated, Over_Nearest_a8r8g8b8, PIXMAN_a8r8g8b8, 4, PIXMAN_OP_OVER,
                          PIXMAN_FILTER_NEAREST));
VU_QUAD(BENCHMARK_CAPTURE(PixmanRotated, Src_Nearest_r8g8b8, PIXMAN_r8g8b8, 3, PIXMAN_OP_SRC, PIXMAN_FILTER_NEAREST));
VU_QUAD(BENCHMARK_CAPTURE(PixmanRotated, Src_Bilinear_r8g8b8, PIXMAN_r8g8b8, 3, PIXMAN_OP_SRC,
                          PIXMAN_FILTER_BILINEAR));

#endif

} // namespace
