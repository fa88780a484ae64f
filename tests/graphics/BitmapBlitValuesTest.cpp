// Exact results of single-pixel blits in the modes whose numbers are worth pinning
// down by hand.

#include <gtest/gtest.h>

#include "BitmapTestSupport.h"
#include "graphics/VuBitmapPriv.h"

namespace
{

// The pair is handed straight to Create. The 16-bit format with alpha is stored in 32-bit words,
// colour in the low 16 bits and alpha in the top byte, so its raw pixels look like 0xFF001234.
struct Format
{
    int depth;
    bool alpha;
};

const Format F16{16, false}, F16A{16, true}, F24{24, false}, F24A{24, true}, F32{32, true}, F32N{32, false};

struct ValueCase
{
    const char* what;
    Format src, dest;
    // Flags that combine. The rows use 0x01 for source alpha, 0x02 for global alpha, 0x04 for the
    // colour key, 0x08 for the half blend, 0x10 for OR and 0x20 for AND, so 0x14 keys first and
    // then ORs.
    uint32_t mode;
    // In order: the colour key, the operand of the AND and OR steps, and the global alpha. Keys
    // are compared as full 32-bit words, so a 16-bit source pixel 0x1234 doesn't match key
    // 0x11234.
    VU_BLIT_PARAMS params;
    uint32_t srcPixel, destPixel, expected;
};

// Expected values are worked out per channel. A half blend of 0xFFFF over 0 turns the 5-6-5 fields
// 31, 63, 31 into 15, 31, 15, which is 0x7BEF; weight 254 gives 30, 62, 30, or 0xF7DE. Channels
// don't carry into each other: adding 0x00010203 to 0x80FFFFFF at alpha 0 wraps each colour byte
// and gives 0x80000102. A key match leaves the destination in place but doesn't stop a later OR,
// so 0x12345678 with 0xFF000000 ends as 0xFF345678.
const ValueCase CASES[] = {
    {"1616 half blend", F16, F16, 0x08, {0, 0, 0}, 0xFFFF, 0x0000, 0x7BEF},
    {"1616 weight-255 mix before OR", F16, F16, 0x12, {0, 0, 255}, 0xFFFF, 0x0000, 0xF7DE},
    {"1616 global alpha 255 copies", F16, F16, 0x02, {0, 0, 255}, 0xFFFF, 0x0000, 0xFFFF},
    {"1616 global alpha 0 keeps", F16, F16, 0x02, {0, 0, 0}, 0xFFFF, 0x1234, 0x1234},
    {"1616 global alpha 128 half-blends", F16, F16, 0x02, {0, 0, 128}, 0xFFFF, 0x0000, 0x7BEF},
    {"1616 0xC0 with value 0 inverts", F16, F16, 0xC0, {0, 0, 0}, 0x1234, 0x0000, 0xEDCB},
    {"1616 0x90 with value 300 skips", F16, F16, 0x90, {0, 300, 0}, 0x1234, 0x0000, 0x1234},
    {"1616 AND with 0x10000 clears", F16, F16, 0x20, {0, 0x10000, 0}, 0x1234, 0x0000, 0x0000},
    {"1616 key above 0xFFFF matches nothing", F16, F16, 0x04, {0x11234, 0, 0}, 0x1234, 0x0000, 0x1234},
    {"16A16 0xC0 with value 0 runs no step", F16A, F16, 0xC0, {0, 0, 0}, 0xFF001234, 0x0000, 0x1234},
    {"16A16 0x90 with value 300 ORs ~300", F16A, F16, 0x90, {0, 300, 0}, 0xFF000000, 0x0000, 0xFED3},
    {"16A16 source alpha 0 keeps", F16A, F16, 0x01, {0, 0, 0}, 0x0000FFFF, 0x1234, 0x1234},
    {"16A16 global 255 weighs 254", F16A, F16, 0x02, {0, 0, 255}, 0xFF00FFFF, 0x0000, 0xF7DE},
    {"16A16 key compares alpha too", F16A, F16, 0x04, {0x80001234, 0, 0}, 0xFF001234, 0x0000, 0x1234},
    {"1616A 0xC0 with value 0 runs no step", F16, F16A, 0xC0, {0, 0, 0}, 0x1234, 0x00000000, 0xFF001234},
    {"1616A copy is opaque", F16, F16A, 0x00, {0, 0, 0}, 0x1234, 0x00AB0000, 0xFF001234},
    {"1616A global 128 over alpha 0", F16, F16A, 0x02, {0, 0, 128}, 0x0000, 0x00000000, 0x80000000},
    {"1616A global 128 over alpha 255", F16, F16A, 0x02, {0, 0, 128}, 0x0000, 0xFF000000, 0xFF000000},
    {"1616A plain half blend is opaque", F16, F16A, 0x08, {0, 0, 0}, 0xFFFF, 0x10000000, 0xFF007BEF},
    {"1616A keyed half blend keeps alpha", F16, F16A, 0x0C, {0x5555, 0, 0}, 0xFFFF, 0x10000000, 0x10007BEF},
    {"16A16A half blend ANDs alphas", F16A, F16A, 0x08, {0, 0, 0}, 0xF0000000, 0x0F000000, 0x00000000},
    {"16A16A blend-alpha of alpha 0 keeps", F16A, F16A, 0x09, {0, 0, 0}, 0x00000000, 0x80001234, 0x80001234},
    {"3232 copy keeps alpha", F32, F32, 0x00, {0, 0, 0}, 0x80102030, 0xFFFFFFFF, 0x80102030},
    {"3232 opaque alpha copy", F32, F32, 0x01, {0, 0, 0}, 0xFF102030, 0x80FFFFFF, 0xFF102030},
    {"3232 alpha 0 colour 0 keeps", F32, F32, 0x01, {0, 0, 0}, 0x00000000, 0x80AABBCC, 0x80AABBCC},
    {"3232 alpha 0 adds colour", F32, F32, 0x01, {0, 0, 0}, 0x00010203, 0x80FFFFFF, 0x80000102},
    {"3232 0x12 g 255 alpha 254", F32, F32, 0x12, {0, 0, 255}, 0xFF102030, 0x00000000, 0xFE102030},
    {"3232 0x02 g 255 keeps 255", F32, F32, 0x02, {0, 0, 255}, 0xFF102030, 0x00000000, 0xFF102030},
    {"3232 0x02 g 255, no alpha flag", F32N, F32, 0x02, {0, 0, 255}, 0x80102030, 0x00000000, 0x80102030},
    {"3232 0x02 g 128 half", F32, F32, 0x02, {0, 0, 128}, 0xFE102030, 0x00000000, 0x7F081018},
    {"3232 0x02 g 0 keeps", F32, F32, 0x02, {0, 0, 0}, 0xFF102030, 0x12345678, 0x12345678},
    {"3232 0x12 g 128 replaces", F32, F32, 0x12, {0, 0, 128}, 0xFF102030, 0x12345678, 0x7F102030},
    {"3232 key skips exact word", F32, F32, 0x04, {0xFF00FF00, 0, 0}, 0xFF00FF00, 0x12345678, 0x12345678},
    {"3232 key draws other alpha", F32, F32, 0x04, {0xFF00FF00, 0, 0}, 0xFE00FF00, 0x12345678, 0xFE00FF00},
    {"3232 OR forces alpha after key", F32, F32, 0x14, {0xFF00FF00, 0xFF000000, 0}, 0xFF00FF00, 0x12345678, 0xFF345678},
    {"3232 0x90 with all ones ORs 0", F32, F32, 0x90, {0, 0xFFFFFFFF, 0}, 0x12345678, 0, 0x12345678},
    {"2424 half blend", F24, F24, 0x08, {0, 0, 0}, 0xFFFFFF, 0x000000, 0x7F7F7F},
    {"2424 g 255", F24, F24, 0x02, {0, 0, 255}, 0xFFFFFF, 0x000000, 0xFEFEFE},
    {"2424 g 0 keeps", F24, F24, 0x02, {0, 0, 0}, 0xFFFFFF, 0x123456, 0x123456},
    {"2424 channels mix alone", F24, F24, 0x02, {0, 0, 128}, 0x0000FF, 0xFF0000, 0x7F007F},
    {"2424 key skips channels", F24, F24, 0x04, {0xAB302010, 0, 0}, 0x302010, 0x555555, 0x555555},
    {"2424 key copies swapped", F24, F24, 0x04, {0xAB302010, 0, 0}, 0x102030, 0x555555, 0x102030},
    {"2424 AND 0xFF000000 clears", F24, F24, 0x20, {0, 0xFF000000, 0}, 0x123456, 0, 0x000000},
    {"24A24 drops alpha", F24A, F24, 0x00, {0, 0, 0}, 0x80302010, 0x000000, 0x302010},
    {"24A24 alpha 0 keeps", F24A, F24, 0x01, {0, 0, 0}, 0x00FFFFFF, 0x123456, 0x123456},
    {"24A24 g 255 weighs 254", F24A, F24, 0x02, {0, 0, 255}, 0xFFFFFFFF, 0x000000, 0xFDFDFD},
    {"2424A copy channel order", F24, F24A, 0x00, {0, 0, 0}, 0x302010, 0x00000000, 0xFF302010},
    {"2424A blend over alpha 0", F24, F24A, 0x08, {0, 0, 0}, 0x000000, 0x00000000, 0x7F000000},
    {"2424A 0x12 g 128 half-blends", F24, F24A, 0x12, {0, 0, 128}, 0x000000, 0x00000000, 0x7F000000},
    {"2424A g 128 over alpha 0", F24, F24A, 0x22, {0, 0, 128}, 0x000000, 0x00000000, 0x80000000},
    {"2424A g 128 over alpha 255", F24, F24A, 0x22, {0, 0, 128}, 0x000000, 0xFF000000, 0xFF000000},
    {"2424A 0x02 g 255 copies", F24, F24A, 0x02, {0, 0, 255}, 0x302010, 0x00000000, 0xFF302010},
    {"2424A 0x02 g 0 keeps", F24, F24A, 0x02, {0, 0, 0}, 0x302010, 0x12345678, 0x12345678},
    {"2424A 0x12 g 0 ORs channel 2", F24, F24A, 0x12, {0, 0x00FF0000, 0}, 0x302010, 0x12345678, 0x12FF5678},
    {"2424A 0x22 g 255 mixes", F24, F24A, 0x22, {0, 0xFFFFFFFF, 255}, 0xFFFFFF, 0x00000000, 0xFFFEFEFE},
    {"2424A key with top byte matches none", F24, F24A, 0x04, {0x01302010, 0, 0}, 0x302010, 0, 0xFF302010},
    {"2424A AND 0xFF000000 keeps alpha", F24, F24A, 0x20, {0, 0xFF000000, 0}, 0x302010, 0, 0xFF000000},
    {"filter bit alone copies", F32, F32, 0x200, {0, 0, 0}, 0x80102030, 0, 0x80102030},
};

class BlitValues : public ::testing::TestWithParam<ValueCase>
{
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ValueCase. Without it a failing row would be printed as a dump of bytes.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.what;
}

// One pixel on each side keeps clipping and stepping out of the result, so a mismatch points at
// the mode's arithmetic for that pair of formats.
TEST_P(BlitValues, SinglePixel)
{
    const ValueCase& c = GetParam();
    CVUBitmapPriv src, dest;
    ASSERT_TRUE(src.Create(1, 1, c.src.depth, c.src.alpha));
    ASSERT_TRUE(dest.Create(1, 1, c.dest.depth, c.dest.alpha));
    SetRawPixel(src, 0, 0, c.srcPixel);
    SetRawPixel(dest, 0, 0, c.destPixel);
    // The parameters belong on the destination; the last test in this group shows that the
    // source's own are not used.
    dest.SetBlitParams(c.params);
    VU_RECT_REL d(0, 0, 1, 1), s(0, 0, 1, 1);
    dest.InternalBitBlit(&src, c.mode, &d, &s);
    // EXPECT_EQ prints the numbers in decimal, so the message repeats both in hex.
    EXPECT_EQ(c.expected, RawPixel(dest, 0, 0)) << std::hex << "0x" << c.expected << " != 0x" << RawPixel(dest, 0, 0);
}

// Rows run as Pinned/BlitValues.SinglePixel/0, /1 and so on by position, so inserting a row
// renumbers those after it. The plain tests below belong to suite BlitValues, without the prefix,
// and a filter has to cover both.
INSTANTIATE_TEST_SUITE_P(Pinned, BlitValues, ::testing::ValuesIn(CASES));

TEST(BlitValues, UnknownModesLogTheirPairsWordingAndDrawNothing)
{
    struct Case
    {
        Format src, dest;
        const char* text;
    } cases[] = {{F24, F24, "Unknown blit mode."},  {F24A, F24, "Unknown blit mode."},
                 {F32, F32, "unknown blit mode."},  {F24, F24A, "unknown blit mode."},
                 {F16, F16, "Unknown blit mode."},  {F16A, F16A, "Unknown blit mode."}};
    for (const Case& c : cases)
    {
        // 0x30 asks for AND and OR together, 0xB0 adds 0x80 to that, and 0x80 stands alone, unlike
        // the known 0x90 and 0xC0.
        for (uint32_t mode : {0x30u, 0x80u, 0xB0u, 0x100u})
        {
            CVUBitmapPriv src, dest;
            ASSERT_TRUE(src.Create(2, 2, c.src.depth, c.src.alpha));
            ASSERT_TRUE(dest.Create(2, 2, c.dest.depth, c.dest.alpha));
            // A source of all ones over a destination of zeros, with an OR operand of all ones,
            // makes a stray write show up as a non-zero byte.
            src.FillBuffer(0xFFFFFFFF, nullptr);
            dest.FillBuffer(0, nullptr);
            dest.SetBlitParams({0, 0xFFFFFFFF, 255});
            VU_RECT_REL d(0, 0, 2, 2), s(0, 0, 2, 2);
            StderrCapture capture;
            dest.InternalBitBlit(&src, mode, &d, &s);
            const std::string log = capture.Finish();
            // The log names InternalBitBlit1616 for each of these pairs, the 24-bit and 32-bit
            // ones too. Four pixels are involved but one line is expected, so the message comes
            // once per blit, not once per pixel.
            EXPECT_EQ(1u, CountOf(log, std::string("E/CVUBitmapPriv::InternalBitBlit1616: ") + c.text))
                << log << " mode " << mode;
            for (uint8_t b : BufferBytes(dest))
                ASSERT_EQ(0, b);
        }
    }
}

TEST(BlitValues, OnlyTheDestinationsParametersCount)
{
    CVUBitmapPriv src, dest;
    ASSERT_TRUE(src.Create(1, 1, 32, true));
    ASSERT_TRUE(dest.Create(1, 1, 32, true));
    SetRawPixel(src, 0, 0, 0xFF102030);
    SetRawPixel(dest, 0, 0, 0);
    // If these were used, the key would match the source pixel and the OR would leave 0xFFFFFFFF.
    src.SetBlitParams({0xFF102030, 0xFFFFFFFF, 0});
    dest.SetBlitParams({0, 0, 0});
    VU_RECT_REL d(0, 0, 1, 1), s(0, 0, 1, 1);
    dest.InternalBitBlit(&src, 0x14, &d, &s);
    EXPECT_EQ(0xFF102030u, RawPixel(dest, 0, 0));
    // Now the destination's key matches: the copy is skipped and 0 OR 0xFF gives 0xFF. A copy
    // before the OR would have left 0xFF1020FF.
    dest.SetBlitParams({0xFF102030, 0x000000FF, 0});
    SetRawPixel(dest, 0, 0, 0);
    dest.InternalBitBlit(&src, 0x14, &d, &s);
    EXPECT_EQ(0x000000FFu, RawPixel(dest, 0, 0));
}

} // namespace
