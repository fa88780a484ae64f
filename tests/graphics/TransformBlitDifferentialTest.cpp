// The transform blitters against the plain reference of TransformReference.h: the whole
// decision table of every pair without pixels, then every accepted mode (and some
// unknown ones) of each pair on random bitmaps and many quad shapes, bit for bit, with the
// pixels outside the clip rectangle and the source checked after every blit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BitmapTestSupport.h"
#include "TransformReference.h"
#include "graphics/VuBitmapBlitInternal.h"
#include "graphics/VuBitmapPriv.h"

namespace
{
using BlitRef::Pair;

// Both the decision-table test and the existence test walk this list, and the differential tests
// at the end name the same eight pairs one by one. A ninth pair would have to join this list,
// Dispatch and those tests.
const Pair PAIRS[] = {BlitRef::P1616, BlitRef::P16A16, BlitRef::P1616A, BlitRef::P16A16A,
                      BlitRef::P2424, BlitRef::P24A24, BlitRef::P2424A, BlitRef::P3232};

// Converts by number, so the two enumerations must list the pairs in the same order with the same
// values. A reordering on one side would still compile and compare the wrong tables.
VuBlit::VU_TRANSFORM_PAIR EnginePair(Pair ePair)
{
    return static_cast<VuBlit::VU_TRANSFORM_PAIR>(static_cast<int>(ePair));
}

TEST(TransformDecode, EveryModeOfEveryPairChoosesTheTabledVariantAndLogicPass)
{
    // Modes 0 to 0x3FF are tried without gaps. The four larger values show that higher bits are
    // not quietly masked off: if they were, 0x400 would decode like mode 0 and be counted as
    // accepted below.
    std::vector<uint32_t> modes;
    for (uint32_t m = 0; m <= 0x3FF; ++m)
        modes.push_back(m);
    for (uint32_t m : {0x400u, 0x800u, 0x80000000u, 0xFFFFFFFFu})
        modes.push_back(m);
    for (Pair ePair : PAIRS)
    {
        int nAccepted = 0;
        // The alphas 0, 128 and 255 are the ones at which mode 2 of 16 onto 16 switches to another
        // variant, and 77 takes the general path. The logic value 0x10000 has nothing in its low
        // 16 bits, which tells a test of the whole word from a test of the destination element.
        for (uint32_t m : modes)
            for (uint32_t g : {0u, 77u, 128u, 255u})
                for (uint32_t v : {0u, 254u, 255u, 0x10000u})
                {
                    // The reference answers with a name, with "?" for an unknown mode, or with an
                    // empty name for a known mode that draws nothing. The checks below keep these
                    // three results apart.
                    const std::string expected = BlitRef::TransformVariantName(ePair, m, g);
                    const VuBlit::VU_TRANSFORM_DECISION got =
                        VuBlit::DecodeTransformMode(EnginePair(ePair), m, static_cast<VU_UINT8>(g), v);
                    const std::string where = std::string(BlitRef::Info(ePair).szName) + " mode " +
                                              std::to_string(m) + " g " + std::to_string(g) + " v " +
                                              std::to_string(v);
                    ASSERT_EQ(expected != "?", got.bKnown) << where;
                    if (!got.bKnown)
                    {
                        // An unknown mode must leave neither a variant nor a logic pass behind, so
                        // a caller that looked only at those two members would still do nothing.
                        EXPECT_EQ(nullptr, got.pfnVariant) << where;
                        EXPECT_EQ(-1, got.nLogicOperation) << where;
                        continue;
                    }
                    // Counts a mode once although it is decoded under sixteen combinations of
                    // alpha and logic value.
                    if (g == 0 && v == 0)
                        ++nAccepted;
                    // The engine may report "nothing drawn" as a null name. It is turned into an
                    // empty string first, because a std::string cannot be compared with a null
                    // pointer.
                    ASSERT_EQ(expected, got.szVariant ? got.szVariant : "") << where;
                    EXPECT_EQ(expected.empty(), got.pfnVariant == nullptr) << where;
                    EXPECT_EQ(got.pfnVariant, VuBlit::FindTransformVariant(expected.c_str())) << where;
                    // Fourteen is the length of "TransformTrans". The comparison is anchored at
                    // the start because "Transform" itself contains "Trans", so a plain search
                    // would call each variant keyed.
                    EXPECT_EQ(expected.compare(0, 14, "TransformTrans") == 0, got.bKey) << where;
                    EXPECT_EQ(expected.find("GlobalAlpha") != std::string::npos, got.bGlobalAlpha) << where;
                    const BlitRef::TransformLogic logic = BlitRef::TransformLogicOf(ePair, m, v);
                    EXPECT_EQ(logic.nOperation, got.nLogicOperation) << where;
                    // The value means something only when a pass runs. With operation -1 the two
                    // sides may hold different leftovers.
                    if (logic.nOperation >= 0)
                    {
                        EXPECT_EQ(logic.uValue, got.uLogicValue) << where;
                    }
                }
        // 224 fits 16 settings of the low four bits, times 7 logic settings (none, or one of 0x10,
        // 0x20 and 0x40 with or without 0x80), times 2 for the filter bit 0x200.
        EXPECT_EQ(224, nAccepted) << BlitRef::Info(ePair).szName;
    }
}

TEST(TransformDecode, EveryVariantOfEveryPairExists)
{
    const char* kinds[] = {"", "Trans", "Blend", "TransBlend", "GlobalAlpha", "TransGlobalAlpha",
                           "BlendGlobalAlpha", "TransBlendGlobalAlpha", "Alpha", "TransAlpha", "BlendAlpha",
                           "TransBlendAlpha"};
    // Only the total is checked, so a missing variant is not named on failure. Of 8 * 2 * 12 = 192
    // names, 158 must exist. The 34 absent ones fit the four Alpha kinds in two forms for the four
    // pairs without source alpha (32), plus the plain and the Trans copy of 16A onto 16A, which go
    // by the _32_32 names.
    int count = 0;
    for (Pair ePair : PAIRS)
        for (const char* form : {"Copy", "Filter"})
            for (const char* kind : kinds)
            {
                const std::string name = std::string("Transform") + kind + form + BlitRef::Info(ePair).szTags;
                if (VuBlit::FindTransformVariant(name.c_str()))
                    ++count;
            }
    EXPECT_NE(nullptr, VuBlit::FindTransformVariant("TransformCopy_32_32"));
    EXPECT_NE(nullptr, VuBlit::FindTransformVariant("TransformTransCopy_32_32"));
    EXPECT_EQ(80 + 78, count); // the two whole-word copies counted under 32 onto 32
    EXPECT_EQ(nullptr, VuBlit::FindTransformVariant("TransformCopy_16A_16A"));
    EXPECT_EQ(nullptr, VuBlit::FindTransformVariant("TransformAlphaCopy_16_16"));
    EXPECT_EQ(nullptr, VuBlit::FindTransformVariant(nullptr));
}

// ---- differential runs ----------------------------------------------------------------------

struct Quad
{
    const char* szName;
    int sx, sy, sw, sh; // source rectangle
    int px[4], py[4];   // destination points: top-left, top-right, bottom-right, bottom-left
};

// Each source rectangle must lie inside the SRC_SIZE square, because RunPair reads a key texel
// from it and the engine refuses any other. The points may lie anywhere. "Unscaled" puts its
// points one less than the source size apart: columns 2 to 11 over x 3 to 12 is 9 / 9, one texel
// per pixel.
const Quad QUADS[] = {
    {"axis-aligned", 2, 3, 10, 8, {3, 13, 13, 3}, {4, 4, 12, 12}},
    {"unscaled", 2, 3, 10, 8, {3, 12, 12, 3}, {4, 4, 11, 11}},
    {"unscaled off the left and top", 1, 0, 12, 9, {-4, 7, 7, -4}, {-2, -2, 6, 6}},
    {"scaled up", 4, 4, 5, 4, {1, 17, 17, 1}, {2, 2, 16, 16}},
    {"scaled down", 0, 0, 20, 18, {5, 12, 12, 5}, {5, 5, 11, 11}},
    {"rotated 30", 1, 2, 12, 9, {6, 16, 12, 2}, {2, 8, 15, 9}},
    {"rotated 45", 3, 1, 10, 10, {10, 17, 10, 3}, {1, 8, 15, 8}},
    {"rotated 90", 2, 2, 8, 12, {16, 16, 4, 4}, {3, 11, 11, 3}},
    {"sheared", 0, 5, 11, 7, {4, 14, 18, 8}, {3, 3, 15, 15}},
    {"counter-clockwise", 2, 3, 10, 8, {3, 3, 13, 13}, {4, 12, 12, 4}},
    {"concave notch down", 1, 1, 10, 10, {9, 15, 9, 3}, {2, 14, 8, 14}},
    {"concave rising", 1, 1, 10, 10, {9, 17, 12, 3}, {2, 10, 6, 17}},
    {"self-crossing", 0, 0, 12, 12, {3, 15, 3, 15}, {3, 3, 15, 15}},
    {"one row", 0, 0, 8, 8, {2, 8, 12, 16}, {7, 7, 7, 7}},
    {"one column", 0, 0, 8, 8, {6, 6, 6, 6}, {1, 5, 9, 14}},
    {"shared top row", 5, 5, 9, 9, {4, 14, 16, 2}, {2, 2, 15, 13}},
    {"beyond the clip everywhere", 1, 1, 20, 20, {-6, 25, 27, -8}, {-5, -7, 26, 24}},
    {"off the left", 3, 3, 12, 12, {-9, 6, 6, -9}, {4, 4, 16, 16}},
    {"off the right", 3, 3, 12, 12, {12, 26, 26, 12}, {4, 4, 16, 16}},
    {"off the top", 3, 3, 12, 12, {4, 16, 16, 4}, {-10, -10, 7, 7}},
    {"off the bottom", 3, 3, 12, 12, {4, 16, 16, 4}, {13, 13, 28, 28}},
    {"one texel wide", 7, 2, 1, 10, {2, 14, 14, 2}, {2, 2, 14, 14}},
    {"two texels high", 2, 7, 10, 2, {2, 14, 14, 2}, {2, 2, 14, 14}},
    {"two texels wide rotated", 11, 3, 2, 9, {8, 15, 9, 2}, {1, 9, 16, 8}},
};

const int SRC_SIZE = 24;
const int DEST_SIZE = 20;
// Right and bottom are exclusive. The rectangle is smaller than the 20 x 20 destination on all
// four sides, so columns 0-1 and 18-19 and rows 0 and 17-19 would show a quad that spills over any
// edge.
const VU_RECT CLIP = {2, 1, 18, 17};

// RunPair indexes this list modulo a literal 7, so that number has to change with the length. The
// seven entries of GLOBAL_ALPHAS are likewise written into the expected count of unknown modes.
const uint32_t LOGIC_VALUES[] = {0u, 0xFFu, 0xFFFFu, 0x00FFFFFFu, 0xFF000000u, 0x12u, 0x5A3C96E1u};
const uint32_t GLOBAL_ALPHAS[] = {0u, 1u, 127u, 128u, 254u, 255u, 201u};

uint32_t RandomSourcePixel(Pair ePair, TestRandom& random)
{
    const BlitRef::PairInfo& info = BlitRef::Info(ePair);
    uint32_t v = random.Next() & (info.nSrcBytes == 2 ? 0xFFFFu : info.nSrcBytes == 3 ? 0xFFFFFFu : 0xFFFFFFFFu);
    if (info.bSrcAlpha)
    {
        // Plain random alphas would hit 0 or 255 about once in 128 texels. Here a quarter of the
        // texels is forced to each end, so the special cases at both ends turn up in most
        // pictures.
        const uint32_t which = random.Next() % 4;
        if (which == 0)
            v &= 0x00FFFFFF;
        else if (which == 1)
            v |= 0xFF000000;
        if (random.Next() % 2)
            v &= 0xFF00FFFF; // bits 16-23 mostly clear, as the format leaves them
    }
    return v;
}

// The points must come in the order of Quad: top-left, top-right, bottom-right, bottom-left. The
// 32 onto 32 pair is reached through the default label, as is any value that has no case of its
// own.
void Dispatch(Pair ePair, CVUBitmapPriv& dest, CVUBitmapPriv& src, uint32_t uMode, VU_RECT_REL* pRect, VU_POINT* p)
{
    switch (ePair)
    {
    case BlitRef::P1616:
        dest.InternalTransformBlit1616(&src, uMode, pRect, &p[0], &p[1], &p[2], &p[3]);
        break;
    case BlitRef::P16A16:
        dest.InternalTransformBlit16A16(&src, uMode, pRect, &p[0], &p[1], &p[2], &p[3]);
        break;
    case BlitRef::P1616A:
        dest.InternalTransformBlit1616A(&src, uMode, pRect, &p[0], &p[1], &p[2], &p[3]);
        break;
    case BlitRef::P16A16A:
        dest.InternalTransformBlit16A16A(&src, uMode, pRect, &p[0], &p[1], &p[2], &p[3]);
        break;
    case BlitRef::P2424:
        dest.InternalTransformBlit2424(&src, uMode, pRect, &p[0], &p[1], &p[2], &p[3]);
        break;
    case BlitRef::P24A24:
        dest.InternalTransformBlit24A24(&src, uMode, pRect, &p[0], &p[1], &p[2], &p[3]);
        break;
    case BlitRef::P2424A:
        dest.InternalTransformBlit2424A(&src, uMode, pRect, &p[0], &p[1], &p[2], &p[3]);
        break;
    default:
        dest.InternalTransformBlit3232(&src, uMode, pRect, &p[0], &p[1], &p[2], &p[3]);
        break;
    }
}

// Blits one pair through the engine and through the reference from equal starting bytes and
// compares whole buffers. The assertions return from this function at the first mismatch, so one
// failure is reported rather than hundreds that follow from it.
void RunPair(Pair ePair)
{
    const BlitRef::PairInfo& info = BlitRef::Info(ePair);
    TestRandom random;
    // Mixes the pair number into the generator, so that the pairs do not all run on the same
    // pictures.
    random.state ^= static_cast<uint32_t>(ePair) * 0x01000193u + 0x5EEDu;

    CVUBitmapPriv src, dest, expected;
    ASSERT_TRUE(src.Create(SRC_SIZE, SRC_SIZE, info.nSrcDepth, info.bSrcAlphaFlag));
    ASSERT_TRUE(dest.Create(DEST_SIZE, DEST_SIZE, info.nDestDepth, info.bDestAlphaFlag));
    ASSERT_TRUE(expected.Create(DEST_SIZE, DEST_SIZE, info.nDestDepth, info.bDestAlphaFlag));
    // The reference walks the buffers in bytes per pixel, so a depth that gave another element
    // size would make it read the wrong memory. That is settled before the first blit.
    ASSERT_EQ(info.nSrcBytes, src.GetXPitch());
    ASSERT_EQ(info.nDestBytes, dest.GetXPitch());
    // Only the engine's bitmap needs the clip set. The reference receives the same rectangle in
    // its call structure.
    dest.SetClipRect(CLIP);

    std::vector<uint32_t> modes;
    for (uint32_t m = 0; m <= 0x3FF; ++m)
        if (BlitRef::KnownMode(m))
            modes.push_back(m);
    // Six modes that both sides must refuse. With the seven global alphas they make the 42 unknown
    // blits counted at the end.
    for (uint32_t m : {0x30u, 0x80u, 0x100u, 0x2B0u, 0x400u, 0xFFFFFFFFu})
        modes.push_back(m);

    StderrCapture capture; // the unknown modes' error lines
    int nBlit = 0;
    size_t nUnknown = 0;
    int nChanged = 0; // blits that drew something: the comparison is not of two idle runs
    for (uint32_t uMode : modes)
        for (uint32_t g : GLOBAL_ALPHAS)
        {
            ++nBlit;
            // 5 has no common factor with the 24 shapes, so modes and alphas meet changing quads.
            // Blit 1 with alpha 0 takes index 5, "rotated 30"; blit 2 with alpha 1 takes index 11,
            // "concave rising".
            const Quad& quad = QUADS[(nBlit * 5 + g) % (sizeof(QUADS) / sizeof(QUADS[0]))];
            for (int y = 0; y < SRC_SIZE; ++y)
                for (int x = 0; x < SRC_SIZE; ++x)
                    SetRawPixel(src, x, y, RandomSourcePixel(ePair, random));
            // A quarter of the texels take the key colour, in clumps so that filtered
            // pixels meet it on some of their four texels.
            const uint32_t keyPixel =
                RawPixel(src, quad.sx + random.Next() % quad.sw, quad.sy + random.Next() % quad.sh);
            // 576 / 16 = 36 clumps of four texels give at most 144, a quarter of the source;
            // overlaps make it fewer.
            for (int n = 0; n < SRC_SIZE * SRC_SIZE / 16; ++n)
            {
                // The modulus is one less than the size, so x + 1 and y + 1 reach at most 23 and
                // stay inside the source.
                const int x = random.Next() % (SRC_SIZE - 1), y = random.Next() % (SRC_SIZE - 1);
                SetRawPixel(src, x, y, keyPixel);
                SetRawPixel(src, x + 1, y, keyPixel);
                SetRawPixel(src, x, y + 1, keyPixel);
                SetRawPixel(src, x + 1, y + 1, keyPixel);
            }
            // In turn an exact key, a key with bit 16 set, which no 16-bit texel can equal, a key
            // with all alpha bits flipped, and zero. They tell whole-word comparisons from those
            // that look at part of the word.
            const uint32_t keys[] = {keyPixel, keyPixel | 0x10000u, keyPixel ^ 0xFF000000u, 0u};
            const uint32_t uKey = keys[nBlit % 4];
            // The logic value changes once in four blits while the key changes with each, so a
            // value meets all four keys: blits 4 to 7 use 0xFF with keys 0 to 3.
            const uint32_t uLogic = LOGIC_VALUES[(nBlit / 4) % 7];

            FillRandom(dest, random);
            // Both destinations must start with the same bytes, or the pixels that neither side
            // draws would already differ.
            memcpy(expected.GetBuffer(), dest.GetBuffer(), static_cast<size_t>(dest.GetSize()));
            const std::vector<uint8_t> srcBefore = BufferBytes(src);
            const std::vector<uint8_t> destBefore = BufferBytes(dest);

            VU_BLIT_PARAMS params;
            params.uColorKey = uKey;
            params.uLogicValue = uLogic;
            params.uGlobalAlpha = static_cast<VU_UINT8>(g);
            dest.SetBlitParams(params);

            VU_RECT_REL rect(quad.sx, quad.sy, quad.sw, quad.sh);
            VU_POINT points[4];
            for (int i = 0; i < 4; ++i)
                points[i] = {quad.px[i], quad.py[i]};
            Dispatch(ePair, dest, src, uMode, &rect, points);

            // The reference runs second and reads the same source bitmap, which is one reason the
            // source is compared with its earlier copy below.
            BlitRef::TransformCall call;
            call.pDest = expected.GetBuffer();
            call.nDestWidth = DEST_SIZE;
            call.nDestHeight = DEST_SIZE;
            call.nDestXStep = expected.GetXPitch();
            call.nDestYStep = expected.GetYPitch();
            call.pSrc = src.GetBuffer();
            call.nSrcXStep = src.GetXPitch();
            call.nSrcYStep = src.GetYPitch();
            call.sx = quad.sx, call.sy = quad.sy, call.sw = quad.sw, call.sh = quad.sh;
            for (int i = 0; i < 4; ++i)
                call.px[i] = quad.px[i], call.py[i] = quad.py[i];
            call.clip = {CLIP.left, CLIP.top, CLIP.right, CLIP.bottom};
            call.uKey = uKey;
            call.uLogicValue = uLogic;
            call.uGlobalAlpha = g;
            if (!BlitRef::TransformBlit(ePair, uMode, call))
                ++nUnknown;

            const std::string where = std::string(info.szName) + " mode " + std::to_string(uMode) + " g " +
                                      std::to_string(g) + " key " + std::to_string(uKey) + " logic " +
                                      std::to_string(uLogic) + " quad " + quad.szName;
            ASSERT_EQ(BufferBytes(expected), BufferBytes(dest)) << where;
            ASSERT_EQ(srcBefore, BufferBytes(src)) << where;
            if (BufferBytes(dest) != destBefore)
                ++nChanged;
        }
    const std::string text = capture.Finish();
    // The three pairs named here log "unknown" in lower case and the others "Unknown". The colon
    // after the pair name keeps 1616 from matching the line of 1616A.
    const bool bLower = ePair == BlitRef::P1616 || ePair == BlitRef::P16A16 || ePair == BlitRef::P1616A;
    const std::string line = std::string("CVUBitmapPriv::InternalTransformBlit") + info.szName + ": " +
                             (bLower ? "unknown" : "Unknown") + " blit mode.";
    EXPECT_EQ(nUnknown, CountOf(text, line));
    // Guards the count above: if both sides accepted one of the six extra modes, the log and
    // nUnknown would still agree with each other.
    EXPECT_EQ(6u * 7u, nUnknown);
    EXPECT_GT(nChanged, nBlit / 2);
}

// One test for each pair, since RunPair stops at its first mismatch and would otherwise hide the
// pairs after it.
TEST(TransformDifferential, Pair1616)
{
    RunPair(BlitRef::P1616);
}

TEST(TransformDifferential, Pair16A16)
{
    RunPair(BlitRef::P16A16);
}

TEST(TransformDifferential, Pair1616A)
{
    RunPair(BlitRef::P1616A);
}

TEST(TransformDifferential, Pair16A16A)
{
    RunPair(BlitRef::P16A16A);
}

TEST(TransformDifferential, Pair2424)
{
    RunPair(BlitRef::P2424);
}

TEST(TransformDifferential, Pair24A24)
{
    RunPair(BlitRef::P24A24);
}

TEST(TransformDifferential, Pair2424A)
{
    RunPair(BlitRef::P2424A);
}

TEST(TransformDifferential, Pair3232)
{
    RunPair(BlitRef::P3232);
}

} // namespace
