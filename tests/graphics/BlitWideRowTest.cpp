// Rows wide enough for the blitters' whole-vector loops and their tails: a row drawn
// at once must equal the same row drawn one pixel at a time (unscaled, also where the
// source overlaps the destination in one bitmap), and every scaled kernel must match
// the reference over rows of every length around a vector's multiple, at 2:1 and at
// other scales.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "BitmapTestSupport.h"
#include "BlitReference.h"
#include "graphics/VuBitmapBlitInternal.h"
#include "graphics/VuBitmapPriv.h"

namespace
{

using BlitRef::Pair;

const int W = 40, H = 4;
const uint32_t GLOBAL_ALPHAS[] = {0u, 1u, 77u, 128u, 255u};

// Every pair as the unscaled dispatcher takes it: source and destination depth and alpha flag.
struct Formats
{
    int srcDepth;
    bool srcAlpha;
    int destDepth;
    bool destAlpha;
};
const Formats FORMATS[] = {{16, false, 16, false}, {16, true, 16, false}, {16, false, 16, true},
                           {16, true, 16, true},   {24, false, 24, false}, {32, true, 24, false},
                           {24, false, 24, true},  {32, true, 32, true}};

// Plants the key in a third of the source pixels of row y.
uint32_t PlantKey(CVUBitmapPriv& src, int y, TestRandom& random)
{
    const uint32_t key = RawPixel(src, 1, y);
    for (int x = 0; x < W; ++x)
        if (random.Next() % 3 == 0)
            SetRawPixel(src, x, y, key);
    return key;
}

// The reference's call for a scaled kernel drawing from pSrc in src into pDest in dest.
BlitRef::ScaledCall ReferenceCall(const CVUBitmapPriv& dest, uint8_t* pDest, const CVUBitmapPriv& src,
                                  const uint8_t* pSrc, int w, int h, int32_t nStepX, int32_t nStepY, int sw, int sh,
                                  uint32_t key, uint32_t g)
{
    BlitRef::ScaledCall call;
    call.pDest = pDest;
    call.nDestXStep = dest.GetXPitch();
    call.nDestYStep = dest.GetYPitch();
    call.pSrc = pSrc;
    call.nSrcXStep = src.GetXPitch();
    call.nSrcYStep = src.GetYPitch();
    call.nWidth = w;
    call.nHeight = h;
    call.nStepX = nStepX;
    call.nStepY = nStepY;
    call.nSrcWidth = sw;
    call.nSrcHeight = sh;
    call.uKey = key;
    call.uLogicValue = 0;
    call.uGlobalAlpha = g;
    return call;
}

TEST(BlitWideRow, UnscaledRowEqualsItsPixelsOneByOne)
{
    TestRandom random;
    for (const Formats& f : FORMATS)
        for (uint32_t mode = 0; mode < 16; ++mode)
            for (uint32_t g : GLOBAL_ALPHAS)
                for (int width : {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 31})
                {
                    CVUBitmapPriv src, dest, expected;
                    ASSERT_TRUE(src.Create(W, H, f.srcDepth, f.srcAlpha));
                    ASSERT_TRUE(dest.Create(W, H, f.destDepth, f.destAlpha));
                    FillRandom(src, random);
                    FillRandom(dest, random);
                    const uint32_t key = PlantKey(src, 2, random);
                    ASSERT_TRUE(expected.Create(W, H, f.destDepth, f.destAlpha));
                    memcpy(expected.GetBuffer(), dest.GetBuffer(), static_cast<size_t>(dest.GetSize()));
                    dest.SetBlitParams({key, 0, static_cast<VU_UINT8>(g)});
                    expected.SetBlitParams({key, 0, static_cast<VU_UINT8>(g)});

                    VU_RECT_REL d(3, 1, width, 2), s(5, 1, width, 2);
                    dest.InternalBitBlit(&src, mode, &d, &s);
                    for (int y = 0; y < 2; ++y)
                        for (int x = 0; x < width; ++x)
                        {
                            VU_RECT_REL d1(3 + x, 1 + y, 1, 1), s1(5 + x, 1 + y, 1, 1);
                            expected.InternalBitBlit(&src, mode, &d1, &s1);
                        }
                    ASSERT_EQ(BufferBytes(expected), BufferBytes(dest))
                        << f.srcDepth << (f.srcAlpha ? "A" : "") << " onto " << f.destDepth
                        << (f.destAlpha ? "A" : "") << " mode " << mode << " g " << g << " width " << width;
                }
}

// A sprite's row: runs of fully transparent words (0), of opaque words (alpha 255, any
// colour) and soft edges, each run 1 to 19 pixels long, starting anywhere in a vector
// (so that whole blocks of one kind and blocks that mix kinds both occur).
TEST(BlitWideRow, SpriteRunsOverTheDestinationEqualTheirPixelsOneByOne)
{
    TestRandom random;
    for (int round = 0; round < 200; ++round)
    {
        const int width = 1 + static_cast<int>(random.Next() % 34);
        CVUBitmapPriv src, dest, expected;
        ASSERT_TRUE(src.Create(W, H, 32, true));
        ASSERT_TRUE(dest.Create(W, H, 32, true));
        FillRandom(dest, random);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W;)
            {
                const uint32_t kind = random.Next() % 3;
                for (int n = 1 + static_cast<int>(random.Next() % 19); n > 0 && x < W; --n, ++x)
                {
                    const uint32_t colour = random.Next();
                    const uint32_t word = kind == 0 ? 0u : kind == 1 ? (colour | 0xFF000000u) : colour;
                    SetRawPixel(src, x, y, word);
                }
            }
        ASSERT_TRUE(expected.Create(W, H, 32, true));
        memcpy(expected.GetBuffer(), dest.GetBuffer(), static_cast<size_t>(dest.GetSize()));

        const int sx = static_cast<int>(random.Next() % 4);
        VU_RECT_REL d(2, 0, width, H), s(sx, 0, width, H);
        dest.InternalBitBlit(&src, VU_BLIT_MODE_ALPHA, &d, &s);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < width; ++x)
            {
                VU_RECT_REL d1(2 + x, y, 1, 1), s1(sx + x, y, 1, 1);
                expected.InternalBitBlit(&src, VU_BLIT_MODE_ALPHA, &d1, &s1);
            }
        ASSERT_EQ(BufferBytes(expected), BufferBytes(dest)) << "round " << round << " width " << width;
    }
}

TEST(BlitWideRow, UnscaledOverlappingRowReadsWhatItHasWritten)
{
    // Source and destination in one bitmap, the source a few pixels left or right of the
    // destination: the row must read each source pixel as the pixels before it have left it.
    // (The plain copy moves the rectangle as a block move does, and is left out.) Pairs
    // with one format on both sides: 16, 16A and 32.
    TestRandom random;
    for (const Formats& f : {FORMATS[0], FORMATS[3], FORMATS[7]})
        for (uint32_t mode : {1u, 2u, 4u, 8u, 9u, 10u, 12u})
            for (int shift : {-9, -4, -1, 0, 1, 3, 4, 8})
            {
                if (mode == 1 && !f.srcAlpha)
                    continue; // without alpha the alpha copy is the plain copy
                CVUBitmapPriv bitmap, expected;
                ASSERT_TRUE(bitmap.Create(W, H, f.destDepth, f.destAlpha));
                FillRandom(bitmap, random);
                const uint32_t key = PlantKey(bitmap, 1, random);
                ASSERT_TRUE(expected.Create(W, H, f.destDepth, f.destAlpha));
                memcpy(expected.GetBuffer(), bitmap.GetBuffer(), static_cast<size_t>(bitmap.GetSize()));
                bitmap.SetBlitParams({key, 0, 77});
                expected.SetBlitParams({key, 0, 77});

                const int width = 20;
                VU_RECT_REL d(10, 1, width, 1), s(10 + shift, 1, width, 1);
                bitmap.InternalBitBlit(&bitmap, mode, &d, &s);
                for (int x = 0; x < width; ++x)
                {
                    VU_RECT_REL d1(10 + x, 1, 1, 1), s1(10 + shift + x, 1, 1, 1);
                    expected.InternalBitBlit(&expected, mode, &d1, &s1);
                }
                ASSERT_EQ(BufferBytes(expected), BufferBytes(bitmap))
                    << f.destDepth << " mode " << mode << " shift " << shift;
            }
}

// Scaled kernels over wide rows against the reference, for source widths that scale to
// destination rows of every length from 1 to 19 at 2:1, 1:1, 1:2 and an odd ratio.
TEST(BlitWideRow, ScaledKernelsMatchTheReferenceOnWideRows)
{
    TestRandom random;
    for (int p = 0; p < BlitRef::PAIR_COUNT; ++p)
    {
        const Pair ePair = static_cast<Pair>(p);
        const BlitRef::PairInfo& info = BlitRef::Info(ePair);
        for (uint32_t mode = 0; mode < 0x210; mode = mode == 15 ? 0x200 : mode + 1)
            for (uint32_t g : GLOBAL_ALPHAS)
            {
                const std::string name = BlitRef::ScaledKernelName(ePair, mode, g);
                if (name.empty() || name == "?")
                    continue;
                const VuBlit::VU_SCALED_FN pfn = VuBlit::FindScaledKernel(name.c_str());
                ASSERT_NE(nullptr, pfn) << name;
                for (int w = 1; w < 20; ++w)
                    for (int ratio = 0; ratio < 4; ++ratio)
                    {
                        // 2:1, 1:1, 1:2 and 7:5 across, 5:3 down (a filtered row with a y fraction).
                        const int sw = ratio == 0 ? 2 * w : ratio == 1 ? w : ratio == 2 ? (w + 1) / 2 : (7 * w + 4) / 5;
                        const int sh = 5, h = 3;
                        CVUBitmapPriv src, dest, expected;
                        ASSERT_TRUE(src.Create(sw + 3, sh + 1, info.nSrcDepth, info.bSrcAlphaFlag));
                        ASSERT_TRUE(dest.Create(w + 2, h + 1, info.nDestDepth, info.bDestAlphaFlag));
                        ASSERT_TRUE(expected.Create(w + 2, h + 1, info.nDestDepth, info.bDestAlphaFlag));
                        FillRandom(src, random);
                        FillRandom(dest, random);
                        memcpy(expected.GetBuffer(), dest.GetBuffer(), static_cast<size_t>(dest.GetSize()));
                        const uint32_t key = RawPixel(src, 1 + random.Next() % sw, 1);
                        for (int n = 0; n < sw; ++n)
                            if (random.Next() % 3 == 0)
                                SetRawPixel(src, 1 + n, 1, key);

                        const int32_t nStepX = static_cast<int32_t>((static_cast<int64_t>(sw) << 16) / w);
                        const int32_t nStepY = static_cast<int32_t>((static_cast<int64_t>(sh) << 16) / h);
                        const uint8_t* pSrc = src.GetBuffer() + src.GetXPitch() + src.GetYPitch();
                        pfn(dest.GetBuffer() + dest.GetXPitch(), pSrc, w, h, dest.GetXMov(), dest.GetYMov(), nStepX,
                            nStepY, src.GetXMov(), src.GetYMov(), sw, sh, key, static_cast<VU_UINT8>(g));

                        const BlitRef::ScaledCall call =
                            ReferenceCall(expected, expected.GetBuffer() + expected.GetXPitch(),
                                          src, pSrc,
                                          w, h, nStepX, nStepY, sw, sh, key, g);
                        BlitRef::ScaledKernel(ePair, name, call);
                        ASSERT_EQ(BufferBytes(expected), BufferBytes(dest))
                            << name << " g " << g << " source width " << sw << " onto " << w;
                    }
            }
    }
}

// Bilinear kernels over whole blits at ratios that really mix (source : destination
// 1:2, 3:2 and 7:10 on both axes, and mixed; reductions past 2:1; whole steps across
// with mixing down), with several destination rows reading the same source rows, and
// reductions whose rows each read their own, against the reference; also onto a
// destination that starts inside the source bitmap's rows, where no row may be mixed
// ahead.
TEST(BlitWideRow, ScaledBilinearKernelsMatchTheReferenceAtMixingRatios)
{
    TestRandom random;
    struct Ratio
    {
        int srcW, srcH, w, h;
    };
    const Ratio RATIOS[] = {{19, 12, 38, 24}, {33, 21, 22, 14}, {21, 14, 30, 20}, {19, 21, 38, 14},
                            {33, 7, 22, 10},  {38, 9, 19, 14},  {50, 13, 12, 6},  {40, 24, 20, 12}};
    for (int p = 0; p < BlitRef::PAIR_COUNT; ++p)
    {
        const Pair ePair = static_cast<Pair>(p);
        const BlitRef::PairInfo& info = BlitRef::Info(ePair);
        if (info.nSrcDepth != 32 || info.nDestDepth != 32)
            continue;
        for (uint32_t mode = 0x200; mode < 0x210; ++mode)
            for (uint32_t g : GLOBAL_ALPHAS)
            {
                const std::string name = BlitRef::ScaledKernelName(ePair, mode, g);
                if (name.empty() || name == "?")
                    continue;
                const VuBlit::VU_SCALED_FN pfn = VuBlit::FindScaledKernel(name.c_str());
                ASSERT_NE(nullptr, pfn) << name;
                for (const Ratio& r : RATIOS)
                {
                    CVUBitmapPriv src, dest, expected;
                    ASSERT_TRUE(src.Create(r.srcW + 3, r.srcH + 1, 32, info.bSrcAlphaFlag));
                    ASSERT_TRUE(dest.Create(r.w + 2, r.h + 1, 32, info.bDestAlphaFlag));
                    ASSERT_TRUE(expected.Create(r.w + 2, r.h + 1, 32, info.bDestAlphaFlag));
                    FillRandom(src, random);
                    FillRandom(dest, random);
                    memcpy(expected.GetBuffer(), dest.GetBuffer(), static_cast<size_t>(dest.GetSize()));
                    const int32_t nStepX = static_cast<int32_t>((static_cast<int64_t>(r.srcW) << 16) / r.w);
                    const int32_t nStepY = static_cast<int32_t>((static_cast<int64_t>(r.srcH) << 16) / r.h);
                    const uint8_t* pSrc = src.GetBuffer() + src.GetXPitch() + src.GetYPitch();
                    pfn(dest.GetBuffer() + dest.GetXPitch(), pSrc, r.w, r.h, dest.GetXMov(), dest.GetYMov(), nStepX,
                        nStepY, src.GetXMov(), src.GetYMov(), r.srcW, r.srcH, 0, static_cast<VU_UINT8>(g));

                    const BlitRef::ScaledCall call =
                        ReferenceCall(expected, expected.GetBuffer() + expected.GetXPitch(),
                                      src, pSrc,
                                      r.w, r.h, nStepX, nStepY, r.srcW, r.srcH, 0, g);
                    BlitRef::ScaledKernel(ePair, name, call);
                    ASSERT_EQ(BufferBytes(expected), BufferBytes(dest))
                        << name << " g " << g << " " << r.srcW << "x" << r.srcH << " onto " << r.w << "x" << r.h;
                }
            }
    }

    // Source and destination in one bitmap, the destination a few rows below the
    // source's top: each row must read the source as the rows above have left it.
    for (int shift : {1, 2, 5})
    {
        CVUBitmapPriv bitmap, expected;
        ASSERT_TRUE(bitmap.Create(48, 40, 32, true));
        FillRandom(bitmap, random);
        ASSERT_TRUE(expected.Create(48, 40, 32, true));
        memcpy(expected.GetBuffer(), bitmap.GetBuffer(), static_cast<size_t>(bitmap.GetSize()));
        const VuBlit::VU_SCALED_FN pfn = VuBlit::FindScaledKernel("ScaledBlitFilter_32_32");
        ASSERT_NE(nullptr, pfn);
        const int sw = 10, sh = 8, w = 20, h = 16;
        const int32_t nStepX = (sw << 16) / w, nStepY = (sh << 16) / h;
        const uint8_t* pSrc = bitmap.GetBuffer();
        pfn(bitmap.GetBuffer() + shift * bitmap.GetYPitch(), pSrc, w, h, bitmap.GetXMov(), bitmap.GetYMov(), nStepX,
            nStepY, bitmap.GetXMov(), bitmap.GetYMov(), sw, sh, 0, 255);
        const BlitRef::ScaledCall call =
            ReferenceCall(expected, expected.GetBuffer() + shift * expected.GetYPitch(),
                          expected, expected.GetBuffer(),
                          w, h, nStepX, nStepY, sw, sh, 0, 255);
        BlitRef::ScaledKernel(BlitRef::P3232, "ScaledBlitFilter_32_32", call);
        ASSERT_EQ(BufferBytes(expected), BufferBytes(bitmap)) << "shift " << shift;
    }
}

// Nearest-sample reductions of 32-bit pixels without a colour key, on the AVX2 row
// (where the processor has it) and on the SSE2 row: every kernel matches the reference
// at steps up to and past the widest the AVX2 row takes, over widths around a multiple
// of 4. The source ends where its bitmap's memory ends, so a row reading past the last
// texel it samples reads outside the allocation.
TEST(BlitWideRow, ScaledNearestReductionsMatchTheReferenceOnBothRowForms)
{
    TestRandom random;
    struct Ratio
    {
        int num, den; // source texels per destination pixel, across and down
    };
    const Ratio RATIOS[] = {{3, 2}, {4, 3}, {11, 10}, {9, 4}, {7, 3}, {5, 2}, {1, 1}};
    const bool bWasAllowed = VuBlit::AllowAvx2BlitRows(true);
    for (bool bAvx2 : {true, false})
    {
        VuBlit::AllowAvx2BlitRows(bAvx2);
        for (uint32_t mode = 0; mode < 16; ++mode)
            for (uint32_t g : GLOBAL_ALPHAS)
            {
                const std::string name = BlitRef::ScaledKernelName(BlitRef::P3232, mode, g);
                if (name.empty() || name == "?" || name.find("Trans") != std::string::npos)
                    continue;
                const VuBlit::VU_SCALED_FN pfn = VuBlit::FindScaledKernel(name.c_str());
                ASSERT_NE(nullptr, pfn) << name;
                for (const Ratio& r : RATIOS)
                    for (int w = 4; w < 22; ++w)
                    {
                        const int h = 3;
                        const int sw = (w * r.num + r.den - 1) / r.den, sh = (h * r.num + r.den - 1) / r.den;
                        CVUBitmapPriv src, dest, expected;
                        ASSERT_TRUE(src.Create(sw, sh, 32, true));
                        ASSERT_TRUE(dest.Create(w, h, 32, true));
                        ASSERT_TRUE(expected.Create(w, h, 32, true));
                        FillRandom(src, random);
                        FillRandom(dest, random);
                        memcpy(expected.GetBuffer(), dest.GetBuffer(), static_cast<size_t>(dest.GetSize()));
                        const int32_t nStepX = static_cast<int32_t>((static_cast<int64_t>(sw) << 16) / w);
                        const int32_t nStepY = static_cast<int32_t>((static_cast<int64_t>(sh) << 16) / h);
                        pfn(dest.GetBuffer(), src.GetBuffer(), w, h, dest.GetXMov(), dest.GetYMov(), nStepX, nStepY,
                            src.GetXMov(), src.GetYMov(), sw, sh, 0, static_cast<VU_UINT8>(g));

                        const BlitRef::ScaledCall call =
                            ReferenceCall(expected, expected.GetBuffer(),
                                          src, src.GetBuffer(),
                                          w, h, nStepX, nStepY, sw, sh, 0, g);
                        BlitRef::ScaledKernel(BlitRef::P3232, name, call);
                        ASSERT_EQ(BufferBytes(expected), BufferBytes(dest))
                            << name << " g " << g << " source width " << sw << " onto " << w << " AVX2 rows "
                            << (bAvx2 && VuBlit::Avx2BlitRowsRun());
                    }
            }
    }
    VuBlit::AllowAvx2BlitRows(bWasAllowed);
}

// Bilinear 32-bit blits on the AVX2 row mixes (where the processor has them) and on
// the SSE2 ones match the reference: reductions and enlargements whose filtered
// samples per row come in eights and in eights and a four, rows that share source
// rows and rows that read their own, the small and the mid-sized 3:2 reductions; and
// blits one after another on a thread whose widths or steps change while the other
// stays, so that working out the columns once for a repeated blit never hands a blit
// the columns of another.
TEST(BlitWideRow, ScaledBilinearRowsMatchTheReferenceOnBothRowForms)
{
    TestRandom random;
    struct Size
    {
        int srcW, srcH, w, h;
    };
    const Size SIZES[] = {{64, 64, 42, 42}, {512, 24, 341, 16}, {18, 9, 12, 6},  {30, 9, 20, 6},  {36, 15, 24, 10},
                          {13, 7, 26, 14},  {9, 9, 16, 16},     {33, 21, 22, 14}, {48, 30, 24, 12}, {66, 42, 44, 28},
                          {66, 42, 45, 28}, {67, 42, 44, 28}};
    const char* const KERNELS[] = {"ScaledBlitFilter_32_32", "ScaledAlphaFilter_32_32",
                                   "ScaledBlendFilter_32_32"};
    const bool bWasAllowed = VuBlit::AllowAvx2BlitRows(true);
    for (bool bAvx2 : {true, false})
    {
        VuBlit::AllowAvx2BlitRows(bAvx2);
        for (const char* szKernel : KERNELS)
        {
            const VuBlit::VU_SCALED_FN pfn = VuBlit::FindScaledKernel(szKernel);
            ASSERT_NE(nullptr, pfn) << szKernel;
            for (int round = 0; round < 2; ++round)
                for (const Size& z : SIZES)
                {
                    CVUBitmapPriv src, dest, expected;
                    ASSERT_TRUE(src.Create(z.srcW, z.srcH, 32, true));
                    ASSERT_TRUE(dest.Create(z.w, z.h, 32, true));
                    ASSERT_TRUE(expected.Create(z.w, z.h, 32, true));
                    FillRandom(src, random);
                    FillRandom(dest, random);
                    memcpy(expected.GetBuffer(), dest.GetBuffer(), static_cast<size_t>(dest.GetSize()));
                    const int32_t nStepX = static_cast<int32_t>((static_cast<int64_t>(z.srcW) << 16) / z.w);
                    const int32_t nStepY = static_cast<int32_t>((static_cast<int64_t>(z.srcH) << 16) / z.h);
                    pfn(dest.GetBuffer(), src.GetBuffer(), z.w, z.h, dest.GetXMov(), dest.GetYMov(), nStepX, nStepY,
                        src.GetXMov(), src.GetYMov(), z.srcW, z.srcH, 0, 255);
                    const BlitRef::ScaledCall call =
                        ReferenceCall(expected, expected.GetBuffer(), src, src.GetBuffer(), z.w, z.h, nStepX, nStepY,
                                      z.srcW, z.srcH, 0, 255);
                    BlitRef::ScaledKernel(BlitRef::P3232, szKernel, call);
                    ASSERT_EQ(BufferBytes(expected), BufferBytes(dest))
                        << szKernel << " " << z.srcW << "x" << z.srcH << " onto " << z.w << "x" << z.h
                        << " round " << round << " AVX2 rows " << (bAvx2 && VuBlit::Avx2BlitRowsRun());
                }
        }
    }
    VuBlit::AllowAvx2BlitRows(bWasAllowed);
}

// The block copy of the plain same-format blits, on its AVX2 loop (where the processor
// has it) and on the library's copy: every size around and between the loop's limits,
// at offsets that put source and destination anywhere in their lines, and overlapping
// ranges both ways, leave exactly the bytes memmove leaves.
TEST(BlitWideRow, BlockCopiesLeaveTheBytesOfMemmove)
{
    TestRandom random;
    const size_t SIZES[] = {1, 127, 128, 4095, 4096, 4097, 4224, 8192, 8193, 16383, 16384, 16385, 20000};
    struct Offsets
    {
        size_t src, dest;
    };
    const Offsets OFFSETS[] = {{0, 20064}, {3, 20013}, {17, 20100}, {20064, 0}, {0, 64}, {64, 0}, {5, 9}};
    const size_t SPAN = 20100 + 20000 + 64;
    std::vector<uint8_t> buffer(SPAN), expected(SPAN);
    const bool bWasAllowed = VuBlit::AllowAvx2BlitRows(true);
    for (bool bAvx2 : {true, false})
    {
        VuBlit::AllowAvx2BlitRows(bAvx2);
        for (size_t n : SIZES)
            for (const Offsets& o : OFFSETS)
            {
                for (uint8_t& b : buffer)
                    b = static_cast<uint8_t>(random.Next());
                expected = buffer;
                memmove(expected.data() + o.dest, expected.data() + o.src, n);
                VuBlit::CopyBlock(buffer.data() + o.dest, buffer.data() + o.src, n);
                ASSERT_EQ(expected, buffer) << n << " bytes from " << o.src << " to " << o.dest << " AVX2 loop "
                                            << (bAvx2 && VuBlit::Avx2BlitRowsRun());
            }
    }
    VuBlit::AllowAvx2BlitRows(bWasAllowed);
}

// The scaled 32-bit rows keep their working memory per thread: blits of different
// widths drawn on several threads at once each match the reference (bilinear
// enlargements and reductions, and a nearest-sample enlargement that gathers each
// source row once).
TEST(BlitWideRow, ScaledBlitsOnSeveralThreadsAtOnceMatchTheReference)
{
    struct Case
    {
        const char* szKernel;
        int srcW, srcH, w, h;
    };
    const Case CASES[] = {{"ScaledBlitFilter_32_32", 19, 12, 38, 24},
                          {"ScaledBlitFilter_32_32", 66, 42, 44, 28},
                          {"ScaledAlphaFilter_32_32", 35, 20, 50, 29},
                          {"ScaledAlphaCopy_32_32", 13, 9, 57, 31}};
    struct Job
    {
        Case c;
        CVUBitmapPriv src, dest, expected;
        std::vector<uint8_t> start;
        bool bAllMatched = true;
    };
    std::vector<Job> jobs(sizeof(CASES) / sizeof(CASES[0]));
    for (size_t i = 0; i < jobs.size(); ++i)
        jobs[i].c = CASES[i];
    TestRandom random;
    for (Job& job : jobs)
    {
        ASSERT_TRUE(job.src.Create(job.c.srcW, job.c.srcH, 32, true));
        ASSERT_TRUE(job.dest.Create(job.c.w, job.c.h, 32, true));
        ASSERT_TRUE(job.expected.Create(job.c.w, job.c.h, 32, true));
        FillRandom(job.src, random);
        FillRandom(job.dest, random);
        job.start = BufferBytes(job.dest);
        memcpy(job.expected.GetBuffer(), job.dest.GetBuffer(), static_cast<size_t>(job.dest.GetSize()));
        const int32_t nStepX = static_cast<int32_t>((static_cast<int64_t>(job.c.srcW) << 16) / job.c.w);
        const int32_t nStepY = static_cast<int32_t>((static_cast<int64_t>(job.c.srcH) << 16) / job.c.h);
        const BlitRef::ScaledCall call =
            ReferenceCall(job.expected, job.expected.GetBuffer(),
                          job.src, job.src.GetBuffer(),
                          job.c.w, job.c.h, nStepX, nStepY, job.c.srcW, job.c.srcH, 0, 255);
        BlitRef::ScaledKernel(BlitRef::P3232, job.c.szKernel, call);
        ASSERT_NE(nullptr, VuBlit::FindScaledKernel(job.c.szKernel)) << job.c.szKernel;
    }
    std::vector<std::thread> threads;
    for (Job& job : jobs)
        threads.emplace_back([&job] {
            const VuBlit::VU_SCALED_FN pfn = VuBlit::FindScaledKernel(job.c.szKernel);
            const int32_t nStepX = static_cast<int32_t>((static_cast<int64_t>(job.c.srcW) << 16) / job.c.w);
            const int32_t nStepY = static_cast<int32_t>((static_cast<int64_t>(job.c.srcH) << 16) / job.c.h);
            for (int round = 0; round < 200 && job.bAllMatched; ++round)
            {
                memcpy(job.dest.GetBuffer(), job.start.data(), job.start.size());
                pfn(job.dest.GetBuffer(), job.src.GetBuffer(), job.c.w, job.c.h, job.dest.GetXMov(), job.dest.GetYMov(),
                    nStepX, nStepY, job.src.GetXMov(), job.src.GetYMov(), job.c.srcW, job.c.srcH, 0, 255);
                job.bAllMatched = BufferBytes(job.dest) == BufferBytes(job.expected);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const Job& job : jobs)
        EXPECT_TRUE(job.bAllMatched) << job.c.szKernel << " " << job.c.srcW << "x" << job.c.srcH << " onto " << job.c.w << "x"
                                     << job.c.h;
}

} // namespace
