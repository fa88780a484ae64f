// The scaled blitters against the plain reference of BlitReference.h: the whole decision
// table without pixels, then every accepted mode (and some unknown ones) of every pair on
// random bitmaps, bit for bit, with guard bands around both rectangles.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BitmapTestSupport.h"
#include "BlitReference.h"
#include "graphics/VuBitmapBlitInternal.h"
#include "graphics/VuBitmapPriv.h"

namespace
{
using BlitRef::Pair;

// Indexed by the Pair value, so the order has to follow the reference's enumeration. Two swapped
// entries would compare one pair's decisions with another pair's table.
const VuBlit::VU_SCALED_PAIR ENGINE_PAIR[BlitRef::PAIR_COUNT] = {
    VuBlit::SCALED_PAIR_1616,  VuBlit::SCALED_PAIR_16A16, VuBlit::SCALED_PAIR_1616A, VuBlit::SCALED_PAIR_16A16A,
    VuBlit::SCALED_PAIR_2424,  VuBlit::SCALED_PAIR_24A24, VuBlit::SCALED_PAIR_2424A, VuBlit::SCALED_PAIR_3232};

// The 224 accepted modes.
std::vector<uint32_t> AcceptedModes()
{
    // Modes come out in ascending order, which fixes the geometry, key and logic value each mode
    // meets in RunPair.
    std::vector<uint32_t> modes;
    for (uint32_t m = 0; m <= 0x3FF; ++m)
        if (BlitRef::KnownMode(m))
            modes.push_back(m);
    return modes;
}

TEST(ScaledDecode, AcceptedModesAreThe224OfTheModeTable)
{
    const std::vector<uint32_t> modes = AcceptedModes();
    EXPECT_EQ(224u, modes.size());
    // These are the first and last modes of each accepted run: 0-47, 64-79, 144-175 and 192-207
    // make 48 + 16 + 32 + 16 = 112, and the same runs 512 higher bring the total to 224.
    for (uint32_t m : {0u, 47u, 64u, 79u, 144u, 175u, 192u, 207u, 512u, 559u, 576u, 591u, 656u, 687u, 704u, 719u})
        EXPECT_TRUE(BlitRef::KnownMode(m)) << m;
    // Values next to or between the runs, then two with bits above 0x3FF: such bits make a mode
    // unknown instead of being masked off.
    for (uint32_t m : {48u, 128u, 143u, 256u, 640u, 655u, 720u, 0x400u, 0xFFFFFFFFu})
        EXPECT_FALSE(BlitRef::KnownMode(m)) << m;
}

TEST(ScaledDecode, EveryModeOfEveryPairChoosesTheTabledKernelAndPostPass)
{
    // All 1024 values of the low ten bits, accepted or not, plus four with higher bits set.
    std::vector<uint32_t> modes;
    for (uint32_t m = 0; m <= 0x3FF; ++m)
        modes.push_back(m);
    for (uint32_t m : {0x400u, 0x800u, 0x80000000u, 0xFFFFFFFFu})
        modes.push_back(m);
    for (int p = 0; p < BlitRef::PAIR_COUNT; ++p)
        for (uint32_t m : modes)
            for (uint32_t g : {0u, 77u, 128u, 255u})
                for (uint32_t v : {0u, 0x12345678u})
                {
                    const Pair ePair = static_cast<Pair>(p);
                    // The reference answers with the kernel's name, with "?" for an unknown mode,
                    // or with an empty name when an accepted mode has no kernel to run. The checks
                    // below rely on telling these three apart.
                    const std::string expected = BlitRef::ScaledKernelName(ePair, m, g);
                    const VuBlit::VU_SCALED_DECISION got =
                        VuBlit::DecodeScaledMode(ENGINE_PAIR[p], m, static_cast<VU_UINT8>(g), v);
                    const std::string where = std::string(BlitRef::Info(ePair).szName) + " mode " +
                                              std::to_string(m) + " g " + std::to_string(g);
                    // Fatal, because the remaining checks only make sense once both sides agree on
                    // whether the mode is known.
                    ASSERT_EQ(expected != "?", got.bKnown) << where;
                    if (!got.bKnown)
                    {
                        EXPECT_EQ(nullptr, got.pfnKernel) << where;
                        EXPECT_EQ(-1, got.nLogicOperation) << where;
                        // An unknown mode carries neither kernel nor logic operation, and its
                        // other fields are left unchecked.
                        continue;
                    }
                    // The kernel name may be null, and a null pointer must not reach a comparison
                    // with std::string.
                    ASSERT_EQ(expected, got.szKernel ? got.szKernel : "") << where;
                    EXPECT_EQ(expected.empty(), got.pfnKernel == nullptr) << where;
                    // Ties the decision to the lookup by name: both have to give the same function
                    // pointer, not merely the same label.
                    EXPECT_EQ(got.pfnKernel, VuBlit::FindScaledKernel(expected.c_str())) << where;
                    // The flags are derived from the kernel's name, so a kernel that needs the
                    // colour key or the global alpha cannot be chosen without its flag, nor the
                    // flag be set for one that does not.
                    EXPECT_EQ(expected.find("Trans") != std::string::npos, got.bKey) << where;
                    EXPECT_EQ(expected.find("GlobalAlpha") != std::string::npos, got.bGlobalAlpha) << where;

                    const uint32_t logic = m & 0xF0;
                    // Bit 0x10 is tested first, then 0x20, and what remains is operation 2. A
                    // logic value of 0 switches the post pass off whatever the mode says, which is
                    // why v runs over both zero and a non-zero value.
                    const int op = (logic == 0 || v == 0) ? -1 : (logic & 0x10) ? 0 : (logic & 0x20) ? 1 : 2;
                    EXPECT_EQ(op, got.nLogicOperation) << where;
                    if (op >= 0)
                    {
                        EXPECT_EQ((m & 0x80) != 0, got.bLogicComplement) << where;
                        // Bit 0x80 inverts the value in the decision itself. Mode 144 is 0x90, so
                        // it gives operation 0, and v = 0x12345678 arrives as 0xEDCBA987.
                        EXPECT_EQ((m & 0x80) ? ~v : v, got.uLogicValue) << where;
                    }
                }
}

TEST(ScaledDecode, EveryKernelOfEveryPairExists)
{
    // 145 named kernels; the dispatcher table names each one somewhere.
    int count = 0;
    const char* kinds[] = {"Blit", "Trans", "Blend", "TransBlend", "GlobalAlpha", "TransGlobalAlpha",
                           "BlendGlobalAlpha", "TransBlendGlobalAlpha", "Alpha", "TransAlpha", "BlendAlpha",
                           "TransBlendAlpha"};
    // Tries 8 pairs x 2 forms x 12 kinds = 192 names. A name that is not found is no failure by
    // itself, so the total guards against a kernel going missing or an unexpected one turning up.
    for (int p = 0; p < BlitRef::PAIR_COUNT; ++p)
        for (const char* form : {"Copy", "Filter"})
            for (const char* kind : kinds)
            {
                // The pair's tags bring their own leading underscore, as in
                // ScaledTransAlphaFilter_32_32.
                const std::string name = std::string("Scaled") + kind + form + BlitRef::Info(Pair(p)).szTags;
                if (VuBlit::FindScaledKernel(name.c_str()))
                    ++count;
            }
    EXPECT_EQ(145, count);
    // Three of the combinations that have no kernel; the lookup must return null for them, and for
    // a null name as well.
    EXPECT_EQ(nullptr, VuBlit::FindScaledKernel("ScaledBlitCopy_16A_16A"));
    EXPECT_EQ(nullptr, VuBlit::FindScaledKernel("ScaledAlphaFilter_16A_16A"));
    EXPECT_EQ(nullptr, VuBlit::FindScaledKernel("ScaledTransAlphaFilter_32_32"));
    EXPECT_EQ(nullptr, VuBlit::FindScaledKernel(nullptr));
}

// ---- differential runs ------------------------------------------------------------------

struct Geometry
{
    int sx, sy, sw, sh; // source rectangle inside the source bitmap
    int dx, dy, w, h;   // destination rectangle inside the destination bitmap
};

// 1:1, 2:1 down, 1:2 up, odd ratios (13 -> 5, 3 -> 7), one and two pixels wide or high,
// equal widths with other heights, and reductions near 3:2 whose rows end in a group of
// fewer than four bilinear samples before the edge band (21 -> 14, 17 -> 11). The count
// stays prime to 7, so that the geometries take turns with every mode.
const Geometry GEOMETRIES[] = {
    {2, 3, 6, 5, 1, 2, 6, 5},   {1, 1, 12, 8, 3, 1, 6, 4},  {4, 2, 4, 3, 2, 3, 8, 6},   {0, 5, 13, 3, 1, 1, 5, 7},
    {5, 0, 3, 13, 2, 2, 7, 5},  {3, 4, 1, 6, 1, 1, 4, 5},   {6, 1, 2, 2, 4, 4, 5, 3},   {2, 2, 7, 2, 0, 0, 9, 4},
    {1, 6, 5, 5, 2, 1, 11, 9},  {7, 7, 9, 1, 3, 3, 4, 6},   {0, 0, 14, 14, 1, 2, 13, 12}, {3, 1, 6, 9, 2, 5, 6, 4},
    {4, 3, 7, 3, 1, 2, 7, 8},   {1, 0, 21, 21, 1, 1, 14, 14}, {0, 2, 17, 19, 2, 1, 11, 13},
};

// Each rectangle in GEOMETRIES has to fit these sizes: the source reaching furthest right starts
// at 1 and is 21 wide, ending exactly at 22. A new geometry that does not fit would read or write
// outside the buffers.
const int SRC_SIZE = 22;
const int DEST_SIZE = 16;

// RunPair picks from this list with a literal modulus of 6, so the two have to change together.
const uint32_t LOGIC_VALUES[] = {0u, 0xFFu, 0xFFFFu, 0x00FFFFFFu, 0xFF000000u, 0x5A3C96E1u};
// Both ends of the range, their neighbours and the two values around the middle, where rounding
// and special cases are most likely to differ, plus one ordinary value. The length of this list
// enters the count of unknown modes at the end of RunPair.
const uint32_t GLOBAL_ALPHAS[] = {0u, 1u, 127u, 128u, 254u, 255u, 201u};

uint32_t SourceMask(Pair ePair)
{
    const int n = BlitRef::Info(ePair).nSrcBytes;
    // Keeps just the bits that a source pixel of 2, 3 or 4 bytes can store.
    return n == 2 ? 0xFFFFu : n == 3 ? 0xFFFFFFu : 0xFFFFFFFFu;
}

// A source pixel: random bits, for sources with alpha an alpha of 0, 255 or random.
uint32_t RandomSourcePixel(Pair ePair, TestRandom& random)
{
    uint32_t v = random.Next() & SourceMask(ePair);
    if (BlitRef::Info(ePair).bSrcAlpha)
    {
        // Purely random bits would give an alpha of exactly 0 or 255 only once in 256 pixels each,
        // so a third of the pixels is forced to each end and both extremes occur in nearly every
        // blit.
        const uint32_t which = random.Next() % 3;
        if (which == 0)
            v &= 0x00FFFFFF;
        else if (which == 1)
            v |= 0xFF000000;
    }
    return v;
}

// Runs each mode with each global alpha once: the engine draws into dest, the reference into
// expected, from the same source and the same starting pixels. Key, logic value and geometry are
// not crossed with everything but rotate with nBlit, which keeps the run at 231 modes x 7 alphas =
// 1617 blits per pair.
void RunPair(Pair ePair)
{
    const BlitRef::PairInfo& info = BlitRef::Info(ePair);
    TestRandom random;
    // Folds the pair into the generator's state, so that pairs starting from equal states still
    // draw different pixels.
    random.state ^= static_cast<uint32_t>(ePair) * 0x01000193u;

    CVUBitmapPriv src, dest, expected;
    ASSERT_TRUE(src.Create(SRC_SIZE, SRC_SIZE, info.nSrcDepth, info.bSrcAlphaFlag));
    ASSERT_TRUE(dest.Create(DEST_SIZE, DEST_SIZE, info.nDestDepth, info.bDestAlphaFlag));
    ASSERT_TRUE(expected.Create(DEST_SIZE, DEST_SIZE, info.nDestDepth, info.bDestAlphaFlag));
    // The reference steps through memory by these pitches in bytes, so they have to equal the
    // pixel sizes of the pair before any blit is compared.
    ASSERT_EQ(info.nSrcBytes, src.GetXPitch());
    ASSERT_EQ(info.nDestBytes, dest.GetXPitch());

    std::vector<uint32_t> modes = AcceptedModes();
    // Seven modes outside the accepted table. They go through the same loop to show that the
    // engine reports them and leaves the same pixels as the reference.
    for (uint32_t m : {48u, 128u, 256u, 640u, 720u, 0x400u, 0xFFFFFFFFu})
        modes.push_back(m);

    StderrCapture capture; // the unknown modes' error lines
    int nBlit = 0;
    size_t nUnknown = 0;
    for (uint32_t uMode : modes)
        for (uint32_t g : GLOBAL_ALPHAS)
        {
            ++nBlit;
            // The first blit has nBlit = 1 and g = 0 and takes index 7 of 15; the second has nBlit
            // = 2 and g = 1, and 15 % 15 takes index 0.
            const Geometry& geo = GEOMETRIES[(nBlit * 7 + g) % (sizeof(GEOMETRIES) / sizeof(GEOMETRIES[0]))];

            // Source: random pixels, a quarter of them the key colour.
            for (int y = 0; y < SRC_SIZE; ++y)
                for (int x = 0; x < SRC_SIZE; ++x)
                    SetRawPixel(src, x, y, RandomSourcePixel(ePair, random));
            // Picked inside the source rectangle, so the key is present where the blit reads. The
            // scattering that follows writes this same value only and cannot remove it.
            const uint32_t keyPixel = RawPixel(src, geo.sx + random.Next() % geo.sw, geo.sy + random.Next() % geo.sh);
            for (int n = 0; n < SRC_SIZE * SRC_SIZE / 4; ++n)
                SetRawPixel(src, random.Next() % SRC_SIZE, random.Next() % SRC_SIZE, keyPixel);
            uint32_t uKey = 0;
            // Four forms of key: the exact pixel, the pixel with its top byte set, the pixel with
            // bit 16 set, and 0. For a 16-bit source the two middle forms add bits beyond the
            // pixel, so the engine's masking has to agree with the reference. A mode covers seven
            // consecutive values of nBlit and so meets all four.
            switch (nBlit % 4)
            {
            case 0:
                uKey = keyPixel;
                break;
            case 1:
                uKey = keyPixel | 0xFF000000u;
                break;
            case 2:
                uKey = keyPixel | 0x10000u;
                break;
            default:
                uKey = 0;
                break;
            }
            // The value changes every four blits, so it stays the same through one round of the
            // four key forms: blits 4 to 7 all use 0xFF.
            const uint32_t uLogic = LOGIC_VALUES[(nBlit / 4) % 6];

            FillRandom(dest, random);
            // Both destinations start with identical bytes, including those around the rectangle.
            // That makes a stray write show up as a difference and gives the blending kernels the
            // same background.
            memcpy(expected.GetBuffer(), dest.GetBuffer(), static_cast<size_t>(dest.GetSize()));
            const std::vector<uint8_t> srcBefore = BufferBytes(src);

            VU_BLIT_PARAMS params;
            params.uColorKey = uKey;
            params.uLogicValue = uLogic;
            params.uGlobalAlpha = static_cast<VU_UINT8>(g);
            // The blitter reads key, logic value and global alpha from the destination bitmap, so
            // they have to be set before the call.
            dest.SetBlitParams(params);

            // Source step per destination pixel in 16.16 fixed point, rounded down. For 13 onto 5
            // it is 851968 / 5 = 170393, and the fifth sample starts at 4 x 170393 >> 16 = 10,
            // inside the 13 source pixels. Rounding up could carry the last samples past the edge.
            const int32_t nStepX = static_cast<int32_t>((static_cast<int64_t>(geo.sw) << 16) / geo.w);
            const int32_t nStepY = static_cast<int32_t>((static_cast<int64_t>(geo.sh) << 16) / geo.h);
            // The entry points take a pointer to the rectangle's first pixel, so the origin is
            // added here, in bytes and before the cast to the pixel type.
            VU_UINT8* pDest = dest.GetBuffer() + geo.dx * dest.GetXPitch() + geo.dy * dest.GetYPitch();
            VU_UINT8* pSrc = src.GetBuffer() + geo.sx * src.GetXPitch() + geo.sy * src.GetYPitch();
            VU_RECT_REL srcRect(geo.sx, geo.sy, geo.sw, geo.sh);
            const VU_INT32 sx = src.GetXMov(), sy = src.GetYMov(), dx = dest.GetXMov(), dy = dest.GetYMov();
            // Calls the entry point of the pair directly with a rectangle that already fits, so no
            // clipping takes part. The pointer casts follow the pixel type of each side; 24-bit
            // pixels stay byte pointers.
            switch (ePair)
            {
            case BlitRef::P1616:
                dest.InternalScaledBlit1616(reinterpret_cast<VU_UINT16*>(pDest), reinterpret_cast<VU_UINT16*>(pSrc),
                                            uMode, &srcRect, sx, sy, dx, dy, geo.w, geo.h, nStepX, nStepY);
                break;
            case BlitRef::P16A16:
                dest.InternalScaledBlit16A16(reinterpret_cast<VU_UINT16*>(pDest), reinterpret_cast<VU_UINT32*>(pSrc),
                                             uMode, &srcRect, sx, sy, dx, dy, geo.w, geo.h, nStepX, nStepY);
                break;
            case BlitRef::P1616A:
                dest.InternalScaledBlit1616A(reinterpret_cast<VU_UINT32*>(pDest), reinterpret_cast<VU_UINT16*>(pSrc),
                                             uMode, &srcRect, sx, sy, dx, dy, geo.w, geo.h, nStepX, nStepY);
                break;
            case BlitRef::P16A16A:
                dest.InternalScaledBlit16A16A(reinterpret_cast<VU_UINT32*>(pDest),
                                              reinterpret_cast<VU_UINT32*>(pSrc), uMode, &srcRect, sx, sy, dx, dy,
                                              geo.w, geo.h, nStepX, nStepY);
                break;
            case BlitRef::P2424:
                dest.InternalScaledBlit2424(pDest, pSrc, uMode, &srcRect, sx, sy, dx, dy, geo.w, geo.h, nStepX,
                                            nStepY);
                break;
            case BlitRef::P24A24:
                dest.InternalScaledBlit24A24(pDest, reinterpret_cast<VU_UINT32*>(pSrc), uMode, &srcRect, sx, sy, dx,
                                             dy, geo.w, geo.h, nStepX, nStepY);
                break;
            case BlitRef::P2424A:
                dest.InternalScaledBlit2424A(reinterpret_cast<VU_UINT32*>(pDest), pSrc, uMode, &srcRect, sx, sy, dx,
                                             dy, geo.w, geo.h, nStepX, nStepY);
                break;
            default:
                dest.InternalScaledBlit3232(reinterpret_cast<VU_UINT32*>(pDest), reinterpret_cast<VU_UINT32*>(pSrc),
                                            uMode, &srcRect, sx, sy, dx, dy, geo.w, geo.h, nStepX, nStepY);
                break;
            }

            // The same call for the reference, which shares the source pointer and fixed-point
            // steps but takes its strides in bytes and writes into the second destination.
            BlitRef::ScaledCall call;
            call.pDest = expected.GetBuffer() + geo.dx * expected.GetXPitch() + geo.dy * expected.GetYPitch();
            call.nDestXStep = expected.GetXPitch();
            call.nDestYStep = expected.GetYPitch();
            call.pSrc = pSrc;
            call.nSrcXStep = src.GetXPitch();
            call.nSrcYStep = src.GetYPitch();
            call.nWidth = geo.w;
            call.nHeight = geo.h;
            call.nStepX = nStepX;
            call.nStepY = nStepY;
            call.nSrcWidth = geo.sw;
            call.nSrcHeight = geo.sh;
            call.uKey = uKey;
            call.uLogicValue = uLogic;
            call.uGlobalAlpha = g;
            // False means the mode is unknown to the reference. The pixels are still compared
            // below, so the engine must not draw for such a mode if the reference does not.
            if (!BlitRef::ScaledBlit(ePair, uMode, call))
                ++nUnknown;

            // The blit may not write to its source, not even outside the rectangle it reads.
            ASSERT_EQ(srcBefore, BufferBytes(src));
            const std::vector<uint8_t> got = BufferBytes(dest), want = BufferBytes(expected);
            // The whole buffers are compared first; the loop over single pixels runs only after a
            // mismatch, to name the first differing pixel together with the mode, key and geometry
            // that led to it.
            if (got != want)
            {
                for (int y = 0; y < DEST_SIZE; ++y)
                    for (int x = 0; x < DEST_SIZE; ++x)
                        ASSERT_EQ(RawPixel(expected, x, y), RawPixel(dest, x, y))
                            << info.szName << " mode " << uMode << " ("
                            << BlitRef::ScaledKernelName(ePair, uMode, g) << ") g " << g << " key " << std::hex
                            << uKey << " logic " << uLogic << std::dec << " source " << geo.sw << "x" << geo.sh
                            << " onto " << geo.w << "x" << geo.h << " at destination " << x << "," << y;
            }
        }
    // Capturing has to end before the log can be counted.
    const std::string log = capture.Finish();
    EXPECT_EQ(nUnknown, CountOf(log, "E/CVUBitmapPriv::InternalScaledBlit: Unknown blit mode."));
    // Seven unknown modes times seven global alphas, 49 in all. Without this fixed number the
    // check above would also pass if both sides accepted a mode they should refuse.
    EXPECT_EQ(7u * 7u, nUnknown);
}

// One test per pair: a fatal assertion leaves RunPair at its first difference, and the other pairs
// still run.
TEST(ScaledBlitDifferential, Pair1616) { RunPair(BlitRef::P1616); }
TEST(ScaledBlitDifferential, Pair16A16) { RunPair(BlitRef::P16A16); }
TEST(ScaledBlitDifferential, Pair1616A) { RunPair(BlitRef::P1616A); }
TEST(ScaledBlitDifferential, Pair16A16A) { RunPair(BlitRef::P16A16A); }
TEST(ScaledBlitDifferential, Pair2424) { RunPair(BlitRef::P2424); }
TEST(ScaledBlitDifferential, Pair24A24) { RunPair(BlitRef::P24A24); }
TEST(ScaledBlitDifferential, Pair2424A) { RunPair(BlitRef::P2424A); }
TEST(ScaledBlitDifferential, Pair3232) { RunPair(BlitRef::P3232); }


// Through the blit frame: a destination clip rectangle smaller than the bitmap moves a
// clipped left or top edge inwards together with the source origin, d * step / 65536
// rounded half up, with the steps of the unclipped rectangles.
TEST(ScaledBlitDifferential, ClipRectangleThroughTheFrame)
{
    TestRandom random;
    for (Pair ePair : {BlitRef::P3232, BlitRef::P2424, BlitRef::P1616A})
        for (uint32_t uMode : {0x000u, 0x200u, 0x20Cu, 0x00Au, 0x21Bu})
            for (int n = 0; n < 6; ++n)
            {
                const BlitRef::PairInfo& info = BlitRef::Info(ePair);
                CVUBitmapPriv src, dest, expected;
                ASSERT_TRUE(src.Create(40, 40, info.nSrcDepth, info.bSrcAlphaFlag));
                ASSERT_TRUE(dest.Create(24, 24, info.nDestDepth, info.bDestAlphaFlag));
                ASSERT_TRUE(expected.Create(24, 24, info.nDestDepth, info.bDestAlphaFlag));
                FillRandom(src, random);
                FillRandom(dest, random);
                memcpy(expected.GetBuffer(), dest.GetBuffer(), static_cast<size_t>(dest.GetSize()));
                // For n = 0 to 2 the destination starts three pixels left of the clip, and for n =
                // 3 to 5 exactly on its left edge, so both branches of the horizontal adjustment
                // below are taken. At the top the overhang runs from 0 to 4 rows.
                const VU_RECT clip = Rect(3 + n % 3, 2 + n % 4, 18 + n % 5, 17 + n % 3);
                dest.SetClipRect(clip);
                VU_BLIT_PARAMS params;
                // Pixel (12, 12) lies inside the source rectangle for all six values of n, so
                // keyed modes have at least one candidate to skip.
                params.uColorKey = RawPixel(src, 12, 12);
                params.uLogicValue = 0x00F0F0F0;
                params.uGlobalAlpha = 77;
                dest.SetBlitParams(params);

                // Destination 0..23 partly outside the clip; source well inside its bitmap.
                const int dx0 = n, dy0 = n / 2, dw = 22 - n, dh = 21 - n / 2;
                const int sx0 = 5 + n, sy0 = 6, sw = 9 + 3 * n, sh = 13 - n;
                VU_RECT_REL d(dx0, dy0, dw, dh), s(sx0, sy0, sw, sh);
                // Takes whole rectangles and a source bitmap, and has to do the clipping and the
                // choice of the pair's blitter itself.
                dest.InternalScaledBlit(&src, uMode, &d, &s);

                // Taken from the full rectangles before any clipping. Recomputing them from the
                // clipped sizes would change the scale and shift every sample.
                const int64_t stepX = (static_cast<int64_t>(sw) << 16) / dw;
                const int64_t stepY = (static_cast<int64_t>(sh) << 16) / dh;
                int64_t x = dx0, y = dy0, w = dw, h = dh, sx = sx0, sy = sy0, srcW = sw, srcH = sh;
                if (x < clip.left)
                {
                    // k and f are negative when an edge is clipped, so adding k shrinks the width
                    // and subtracting f moves the source right. For n = 0 the step is (9 << 16) /
                    // 22 = 26810 and k = -3, so f = (-80430 + 32768) >> 16 = -1: the width goes
                    // from 22 to 19, the source origin from 5 to 6 and the source width from 9 to
                    // 8.
                    const int64_t k = x - clip.left, f = (k * stepX + 0x8000) >> 16;
                    w += k, sx -= f, srcW += f, x = clip.left;
                }
                if (y < clip.top)
                {
                    const int64_t k = y - clip.top, f = (k * stepY + 0x8000) >> 16;
                    h += k, sy -= f, srcH += f, y = clip.top;
                }
                // Clipping on the right and bottom only shortens the destination; the source size
                // stays, since the reference still receives it as the extent of the source. For n
                // = 0 the width becomes min(19, 18 - 3) = 15.
                w = std::min<int64_t>(w, clip.right - x);
                h = std::min<int64_t>(h, clip.bottom - y);
                BlitRef::ScaledCall call;
                call.pDest = expected.GetBuffer() + x * expected.GetXPitch() + y * expected.GetYPitch();
                call.nDestXStep = expected.GetXPitch();
                call.nDestYStep = expected.GetYPitch();
                call.pSrc = src.GetBuffer() + sx * src.GetXPitch() + sy * src.GetYPitch();
                call.nSrcXStep = src.GetXPitch();
                call.nSrcYStep = src.GetYPitch();
                call.nWidth = static_cast<int>(w);
                call.nHeight = static_cast<int>(h);
                call.nStepX = static_cast<int32_t>(stepX);
                call.nStepY = static_cast<int32_t>(stepY);
                call.nSrcWidth = static_cast<int>(srcW);
                call.nSrcHeight = static_cast<int>(srcH);
                call.uKey = params.uColorKey;
                call.uLogicValue = params.uLogicValue;
                call.uGlobalAlpha = params.uGlobalAlpha;
                ASSERT_TRUE(BlitRef::ScaledBlit(ePair, uMode, call));
                // Compares the entire destination, so a pixel changed outside the clip rectangle
                // fails just like a wrong one inside it.
                ASSERT_EQ(BufferBytes(expected), BufferBytes(dest))
                    << info.szName << " mode " << uMode << " case " << n;
            }
}

} // namespace
