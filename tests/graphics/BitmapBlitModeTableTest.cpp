// Every unscaled blit mode of every format pair against a plain reference written
// from the pixel formulas: channel by channel, no masks, no shared code with the
// blitters. Bitmaps are larger than the blitted rectangle, so that any write outside
// it shows up as a changed byte of the guard band.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BitmapTestSupport.h"
#include "graphics/VuBitmapPriv.h"

namespace
{
// Source format, then destination format. The values index the name table in Suffix, so the order
// here and there must stay the same, and a new pair also needs its formulas in Pixel.
enum RefPair
{
    P1616,
    P16A16,
    P1616A,
    P16A16A,
    P2424,
    P24A24,
    P2424A,
    P3232
};

// ---- channel helpers ------------------------------------------------------------

uint32_t Byte(uint32_t v, int i)
{
    // Byte 0 is the lowest one; byte 3 holds the alpha of a 32-bit pixel.
    return (v >> (8 * i)) & 0xFF;
}

struct Fields565
{
    uint32_t f[3]; // bits 0-4, 5-10, 11-15
};

// Bits above 15 are dropped here, while Join does not mask, so each field handed to Join must
// already fit its width.
Fields565 Split(uint32_t v)
{
    return {{v & 0x1F, (v >> 5) & 0x3F, (v >> 11) & 0x1F}};
}

uint32_t Join(const Fields565& f)
{
    return f.f[0] | (f.f[1] << 5) | (f.f[2] << 11);
}

// The weight is out of 256 but w stops at 255, so full weight is not a pure copy: a field of 31
// over 0 gives 31 * 255 / 256 = 30. Two equal fields come back unchanged.
uint32_t Mix565(uint32_t s, uint32_t d, uint32_t w)
{
    Fields565 a = Split(s), b = Split(d), r;
    for (int i = 0; i < 3; ++i)
        r.f[i] = (a.f[i] * w + b.f[i] * (256 - w)) / 256;
    return Join(r);
}

uint32_t Half565(uint32_t s, uint32_t d)
{
    Fields565 a = Split(s), b = Split(d), r;
    for (int i = 0; i < 3; ++i)
        r.f[i] = (a.f[i] + b.f[i]) / 2;
    return Join(r);
}

// 16A: colour mixed, alpha w + (256 - w) * dA / 256, bits 16-23 zero.
uint32_t Over16A(uint32_t s, uint32_t d, uint32_t w)
{
    // This cannot pass 255, so the shift below needs no mask. With w = 128 and a destination alpha
    // of 255 it is 128 + 127 = 255.
    const uint32_t alpha = w + (256 - w) * Byte(d, 3) / 256;
    return (alpha << 24) | Mix565(s & 0xFFFF, d & 0xFFFF, w);
}

// 16A: colour fields and bits 16-23 averaged, alpha the AND of both alphas.
uint32_t Half16A(uint32_t a, uint32_t b)
{
    // Bits 16-23 hold no colour in this format, but the random fill puts values there, so they
    // need a defined result too.
    const uint32_t mid = (Byte(a, 2) + Byte(b, 2)) / 2;
    return ((Byte(a, 3) & Byte(b, 3)) << 24) | (mid << 16) | Half565(a & 0xFFFF, b & 0xFFFF);
}

// Premultiplied over: colour bytes s + d * k / 256 (mod 256), alpha w + k * dA / 256.
uint32_t Over32(uint32_t s, uint32_t d, uint32_t w)
{
    // The source is added unweighted, so a sum can pass 255, and the mask below keeps the carry
    // out of the next channel. With s = 200, d = 200, w = 100: 200 * 156 / 256 = 121, and 321
    // wraps to 65.
    const uint32_t k = 256 - w;
    uint32_t r = 0;
    for (int i = 0; i < 3; ++i)
        r |= ((Byte(s, i) + Byte(d, i) * k / 256) & 0xFF) << (8 * i);
    return r | ((w + k * Byte(d, 3) / 256) << 24);
}

// With n = 3 the top byte of the result is zero, as a 24-bit pixel needs; with n = 4 the alpha is
// averaged like a colour.
uint32_t HalfBytes(uint32_t a, uint32_t b, int n)
{
    uint32_t r = 0;
    for (int i = 0; i < n; ++i)
        r |= ((Byte(a, i) + Byte(b, i)) / 2) << (8 * i);
    return r;
}

// The top byte stays zero, so a caller with a destination alpha must add its own.
uint32_t Mix888(uint32_t s, uint32_t d, uint32_t w)
{
    uint32_t r = 0;
    for (int i = 0; i < 3; ++i)
        r |= ((Byte(s, i) * w + Byte(d, i) * (256 - w)) / 256) << (8 * i);
    return r;
}

// ---- the mode tables -------------------------------------------------------------

const char* Suffix(RefPair p)
{
    static const char* const names[] = {"_16_16",  "_16A_16",  "_16_16A", "_16A_16A",
                                        "_24_24",  "_24A_24",  "_24_24A", "_32_32"};
    return names[p];
}

// This goes by pair, not by bitmap: P3232 counts as having alpha even where the source was created
// without the alpha flag. Routine receives that flag separately.
bool SourceHasAlpha(RefPair p)
{
    return p == P16A16 || p == P16A16A || p == P24A24 || p == P3232;
}

// A routine is named after the mode bits it honours: Trans, Blend, GlobalAlpha or
// Alpha (only where the source has alpha), then Copy and the pair.
std::string TableRoutine(RefPair p, uint32_t low)
{
    std::string words;
    if (low & 4)
        words += "Trans";
    if (low & 8)
        words += "Blend";
    // Bit 2 wins over bit 1, so low values 2 and 3 give the same name. Bit 1 alone is ignored for
    // a source without alpha: mode 5 on P1616 is TransCopy_16_16.
    if (low & 2)
        words += "GlobalAlpha";
    else if ((low & 1) && SourceHasAlpha(p))
        words += "Alpha";
    if (words.empty())
    {
        // Both sides of these pairs have the same layout, so one plain copy serves them all; the
        // other pairs must convert and have a copy of their own.
        if (p == P1616 || p == P2424 || p == P3232 || p == P16A16A)
            return "BlitCopy";
        return std::string("Copy") + Suffix(p);
    }
    if (words == "Trans" && p == P16A16A)
        return "TransCopy_32_32";
    return words + "Copy" + Suffix(p);
}

// The routine a mode runs, with the refinements by the global alpha; "" for none.
std::string Routine(RefPair p, uint32_t m, uint32_t g, bool srcAlphaFlag)
{
    // The low nibble selects the blit and the high nibble the logic step. The caller has already
    // removed bit 0x200, which the exact comparisons with m below rely on.
    const uint32_t low = m & 0x0F;
    const uint32_t logic = m & 0xF0;
    // Only without a logic step and without key or blend bits does the global alpha refine this
    // pair. Mode 0x12, for example, goes to the table and runs GlobalAlphaCopy_32_32 at any alpha.
    if (p == P3232 && logic == 0 && (low == 2 || low == 3))
    {
        if (g == 255)
            return srcAlphaFlag ? "AlphaCopy_32_32" : "BlitCopy";
        if (g == 128)
            return low == 2 ? "BlendCopy_32_32" : "BlendAlphaCopy_32_32";
        // No routine means the blit leaves the destination as it is; the test still applies the
        // logic step afterwards.
        if (g == 0)
            return "";
        return low == 2 ? "GlobalAlphaCopy_32_32" : "GlobalAlphaBlendCopy_32_32";
    }
    // The whole mode is compared, so any logic bit turns the refinement off. An alpha other than
    // 255, 128 or 0 falls through to the table.
    if (p == P1616 && (m == 2 || m == 3 || m == 6 || m == 7))
    {
        const bool trans = (m & 4) != 0;
        if (g == 255)
            return trans ? "TransCopy_16_16" : "BlitCopy";
        if (g == 128)
            return trans ? "TransBlendCopy_16_16" : "BlendCopy_16_16";
        if (g == 0)
            return "";
    }
    if (p == P2424A)
    {
        // Low values 0xE and 0xF are left out because they are refined only without a logic step,
        // which the test on m below covers.
        const bool lowTested = low == 2 || low == 3 || low == 6 || low == 7 || low == 0xA || low == 0xB;
        if (((logic == 0 || logic == 0x10) && lowTested) || m == 0xE || m == 0xF)
        {
            // Full global alpha drops both alpha bits: mode 0xA becomes low value 8 and runs
            // BlendCopy_24_24A.
            if (g == 255)
                return TableRoutine(p, low & ~3u);
            // Modes that already blend are excluded, so 0xA at alpha 128 stays
            // BlendGlobalAlphaCopy_24_24A.
            if (g == 128 && low < 8)
                return (low & 4) ? "TransBlendCopy_24_24A" : "BlendCopy_24_24A";
            if (g == 0)
                return "";
        }
    }
    return TableRoutine(p, low);
}

bool KeyMatches(RefPair p, uint32_t s, uint32_t key)
{
    // The two 24-bit sources differ in how they treat the key. P2424 ignores its top byte, while
    // P2424A compares the whole key, so a key with a nonzero top byte matches no pixel there.
    switch (p)
    {
    case P2424:
        return Byte(s, 0) == Byte(key, 0) && Byte(s, 1) == Byte(key, 1) && Byte(s, 2) == Byte(key, 2);
    case P2424A:
        return (Byte(s, 0) | (Byte(s, 1) << 8) | (Byte(s, 2) << 16)) == key;
    default:
        return s == key; // a 16-bit source compares zero-extended
    }
}

// The new destination pixel of a routine (the key test is made by the caller).
uint32_t Pixel(RefPair p, std::string name, uint32_t s, uint32_t d, uint32_t g)
{
    // Reduces the name to its operation: TransBlendCopy_24_24A becomes BlendCopy. BlitCopy has no
    // underscore, so find returns npos and the name is kept whole.
    if (name.compare(0, 5, "Trans") == 0)
        name = name.substr(5);
    name = name.substr(0, name.find('_'));
    const uint32_t A = s >> 24;
    // Global alpha scaled by the pixel's own alpha. It peaks at 255 * 255 / 256 = 254, so even two
    // full alphas leave a trace of the destination.
    const uint32_t e = g * A / 256;
    switch (p)
    {
    case P3232:
        if (name == "BlitCopy" || name == "Copy")
            return s;
        if (name == "AlphaCopy")
            return Over32(s, d, A);
        // Replaces the pixel and only scales its alpha; the destination takes no part, unlike in
        // GlobalAlphaBlendCopy.
        if (name == "GlobalAlphaCopy")
            return (e << 24) | (s & 0xFFFFFF);
        if (name == "GlobalAlphaBlendCopy")
            return Over32(s, d, e);
        if (name == "BlendCopy")
            return HalfBytes(s, d, 4);
        // Composite first, then average with the untouched destination. Each step truncates, so
        // folding both into one formula would change low bits.
        if (name == "BlendAlphaCopy")
            return HalfBytes(Over32(s, d, A), d, 4);
        if (name == "BlendGlobalAlphaCopy")
            return HalfBytes(Over32(s, d, e), d, 4);
        break;
    case P16A16A:
        if (name == "BlitCopy" || name == "Copy")
            return s;
        if (name == "AlphaCopy")
            return Over16A(s, d, A);
        if (name == "GlobalAlphaCopy")
            return Over16A(s, d, e);
        if (name == "BlendCopy")
            return Half16A(s, d);
        if (name == "BlendAlphaCopy")
            return Half16A(Over16A(s, d, A), d);
        if (name == "BlendGlobalAlphaCopy")
            return Half16A(Over16A(s, d, e), d);
        break;
    case P1616:
        if (name == "BlitCopy" || name == "Copy")
            return s;
        if (name == "GlobalAlphaCopy")
            return Mix565(s, d, g);
        if (name == "BlendCopy")
            return Half565(s, d);
        if (name == "BlendGlobalAlphaCopy")
            return Half565(Mix565(s, d, g), d);
        break;
    case P16A16:
        if (name == "Copy")
            return s & 0xFFFF;
        if (name == "AlphaCopy")
            return Mix565(s & 0xFFFF, d, A);
        if (name == "GlobalAlphaCopy")
            return Mix565(s & 0xFFFF, d, e);
        if (name == "BlendCopy")
            return Half565(s & 0xFFFF, d);
        if (name == "BlendAlphaCopy")
            return Half565(Mix565(s & 0xFFFF, d, A), d);
        if (name == "BlendGlobalAlphaCopy")
            return Half565(Mix565(s & 0xFFFF, d, e), d);
        break;
    case P1616A:
    {
        if (name == "Copy")
            return 0xFF000000 | s;
        if (name == "GlobalAlphaCopy")
            return Over16A(s, d, g);
        // The result is opaque whatever alpha the destination had, and bits 16-23 become zero. The
        // keyed variant differs; see RoutinePixel.
        if (name == "BlendCopy")
            return 0xFF000000 | Half565(s, d & 0xFFFF);
        // The mixed colour is given alpha 0xFF, so the AND in Half16A leaves the destination's
        // alpha, while bits 16-23 of the destination are halved.
        if (name == "BlendGlobalAlphaCopy")
            return Half16A(0xFF000000 | Mix565(s, d & 0xFFFF, g), d);
        break;
    }
    case P2424:
        if (name == "BlitCopy" || name == "Copy")
            return s;
        if (name == "GlobalAlphaCopy")
            return Mix888(s, d, g);
        if (name == "BlendCopy")
            return HalfBytes(s, d, 3);
        if (name == "BlendGlobalAlphaCopy")
            return HalfBytes(Mix888(s, d, g), d, 3);
        break;
    case P24A24:
        if (name == "Copy")
            return s & 0xFFFFFF;
        if (name == "AlphaCopy")
            return Mix888(s, d, A);
        if (name == "GlobalAlphaCopy")
            return Mix888(s, d, e);
        if (name == "BlendCopy")
            return HalfBytes(s, d, 3);
        if (name == "BlendAlphaCopy")
            return HalfBytes(Mix888(s, d, A), d, 3);
        if (name == "BlendGlobalAlphaCopy")
            return HalfBytes(Mix888(s, d, e), d, 3);
        break;
    case P2424A:
    {
        // T is the source made opaque; G is the global-alpha mix with its alpha composited over
        // the destination's. The blend variants average either with d, alpha included: 255 and 0
        // give 127.
        const uint32_t T = 0xFF000000 | s;
        const uint32_t G = ((g + (256 - g) * Byte(d, 3) / 256) << 24) | Mix888(s, d, g);
        if (name == "Copy")
            return T;
        if (name == "BlendCopy")
            return HalfBytes(T, d, 4);
        if (name == "GlobalAlphaCopy")
            return G;
        if (name == "BlendGlobalAlphaCopy")
            return HalfBytes(G, d, 4);
        break;
    }
    }
    // Reached when a case has no formula for the name. The test then fails instead of comparing
    // against a guess, and the run goes on with d unchanged.
    ADD_FAILURE() << "no reference for " << name << " in pair " << p;
    return d;
}

// Where the keyed routine is not the plain one behind a key test: the keyed half
// blend of 16 onto 16A keeps the destination's alpha, and the keyed global-alpha copy
// of 32 onto 32 composites while the plain one replaces.
uint32_t RoutinePixel(RefPair p, const std::string& routine, uint32_t s, uint32_t d, uint32_t g)
{
    // These checks must come before Pixel, which strips the Trans prefix and could no longer tell
    // the keyed routine from the plain one.
    if (p == P1616A && routine == "TransBlendCopy_16_16A")
        return Half16A(0xFF000000 | s, d);
    if (p == P3232 && routine == "TransGlobalAlphaCopy_32_32")
        return Over32(s, d, g * (s >> 24) / 256);
    return Pixel(p, routine, s, d, g);
}

bool IsValid(uint32_t m)
{
    // Bit 0x200 does not affect validity: 0x29E is judged as 0x9E and is valid, while 0x300
    // becomes 0x100 and is rejected by the limit below. The low nibble is free.
    m &= ~0x200u;
    if (m > 0xCF)
        return false;
    const uint32_t logic = m & 0xF0;
    return logic == 0 || logic == 0x10 || logic == 0x20 || logic == 0x40 || logic == 0x90 || logic == 0xA0 ||
           logic == 0xC0;
}

// Logic step on one destination pixel, or false when it does not run.
bool Logic(RefPair p, uint32_t m, uint32_t v, uint32_t& pixel)
{
    // Bit 0x80 is left out because it only asks for the complemented value; the other three bits
    // pick the operation.
    const uint32_t logic = m & 0x70;
    if (!logic)
        return false;
    const bool complement = (m & 0x80) != 0;
    // Here the skip value is tested on the other side: complement modes on P1616 run for 0 and
    // skip from 255 up, while the other pairs skip 0. Of the logic values tested, only 0 gets
    // through on P1616.
    if (complement && p == P1616)
    {
        if (v >= 255)
            return false;
    }
    else if (v == 0)
        return false;
    // The value is trimmed to the pixel width so that OR and XOR set no bits beyond it. For 300
    // the complement on a 16-bit destination is 0xFED3.
    uint32_t value = complement ? ~v : v;
    if (p == P1616 || p == P16A16)
        value &= 0xFFFF;
    else if (p == P2424 || p == P24A24)
        value &= 0xFFFFFF;
    // The last branch is XOR for 0x40; the caller passes only modes accepted by IsValid, so no
    // combined bits arrive here.
    if (logic == 0x10)
        pixel |= value;
    else if (logic == 0x20)
        pixel &= value;
    else
        pixel ^= value;
    return true;
}

// One bitmap combination and the pair whose formulas it must follow. The srcAlpha flag also
// reaches Routine, and unknownText is matched exactly, including its first letter's case.
struct PairCase
{
    const char* label;
    RefPair pair;
    int srcDepth;
    bool srcAlpha;
    int destDepth;
    bool destAlpha;
    const char* unknownText;
};

// Several combinations share a pair: 24 bits with alpha follows the same formulas as 32 bits. The
// labels become test names, so they must stay distinct after punctuation is replaced.
const PairCase CASES[] = {
    {"1616", P1616, 16, false, 16, false, "Unknown blit mode."},
    {"16A16", P16A16, 16, true, 16, false, "Unknown blit mode."},
    {"1616A", P1616A, 16, false, 16, true, "Unknown blit mode."},
    {"16A16A", P16A16A, 16, true, 16, true, "Unknown blit mode."},
    {"2424", P2424, 24, false, 24, false, "Unknown blit mode."},
    {"24A24", P24A24, 24, true, 24, false, "Unknown blit mode."},
    {"32A onto 24", P24A24, 32, true, 24, false, "Unknown blit mode."},
    {"2424A", P2424A, 24, false, 24, true, "unknown blit mode."},
    {"3232", P3232, 32, true, 32, true, "unknown blit mode."},
    {"32 without alpha flag onto 32", P3232, 32, false, 32, true, "unknown blit mode."},
    {"24A onto 24A", P3232, 24, true, 24, true, "unknown blit mode."},
    {"32A onto 24A", P3232, 32, true, 24, true, "unknown blit mode."},
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const PairCase& c, std::ostream* os)
{
    *os << c.label;
}

// The destination rectangle covers columns 3-9 and rows 2-6, which leaves three guard columns on
// either side and two guard rows above and below.
const int DEST_W = 13, DEST_H = 9, SRC_W = 11, SRC_H = 8;
const VU_RECT_REL DEST_RECT(3, 2, 7, 5);
const VU_RECT_REL SRC_RECT(2, 1, 7, 5);

class BlitModeTable : public ::testing::TestWithParam<PairCase>
{
};

// For each mode, global alpha and logic value, the expected buffer is computed from the bitmaps
// before the blit, then the whole destination buffer is compared. That makes 263 modes * 4 * 3 =
// 3156 blits per case.
TEST_P(BlitModeTable, EveryModeMatchesTheReferenceAndWritesOnlyTheRectangle)
{
    const PairCase& c = GetParam();
    // The first three alphas trigger the refinements in Routine; 77 takes the general path.
    const uint32_t globalAlphas[] = {0, 128, 255, 77};
    // 0 and 300 lie on either side of the skip tests in Logic; the last value also reaches the
    // upper bytes of a pixel.
    const uint32_t logicValues[] = {0, 300, 0xFF00FF00};
    std::vector<uint32_t> modes;
    for (uint32_t m = 0; m <= 0xFF; ++m)
        modes.push_back(m);
    // Modes beyond one byte: those with 0x200 over a valid mode must act as if the bit were
    // absent, the rest must be reported as unknown.
    for (uint32_t m : {0x100u, 0x200u, 0x201u, 0x2C2u, 0x29Eu, 0x300u, 0x1000u})
        modes.push_back(m);

    TestRandom random;
    int unknownBlits = 0;
    int failures = 0;
    StderrCapture capture;
    for (uint32_t m : modes)
    {
        for (uint32_t g : globalAlphas)
        {
            for (uint32_t v : logicValues)
            {
                CVUBitmapPriv dest, src;
                ASSERT_TRUE(dest.Create(DEST_W, DEST_H, c.destDepth, c.destAlpha));
                ASSERT_TRUE(src.Create(SRC_W, SRC_H, c.srcDepth, c.srcAlpha));
                FillRandom(dest, random);
                FillRandom(src, random);
                // Plant the colour key in two source pixels of the rectangle.
                uint32_t key = RawPixel(src, SRC_RECT.x + 1, SRC_RECT.y + 1);
                // Random data would seldom repeat a 32-bit pixel, so the copy ensures that a keyed
                // routine skips at least two pixels.
                SetRawPixel(src, SRC_RECT.x + 4, SRC_RECT.y + 3, key);
                if (c.pair == P2424)
                    key |= 0xAB000000; // the top byte takes no part
                dest.SetBlitParams({key, v, static_cast<VU_UINT8>(g)});
                // Values unlike the destination's, so that a blitter taking its parameters from
                // the source bitmap would give a different picture.
                src.SetBlitParams({~key, 0xFFFFFFFF, 200}); // never read

                const CVUBitmapPriv& before = dest;
                // Starting from the present contents means that guard bytes, keyed pixels and the
                // whole buffer under an unknown mode are expected to stay unchanged.
                std::vector<uint8_t> expected = BufferBytes(before);
                const bool valid = IsValid(m);
                if (valid)
                {
                    const uint32_t mode = m & ~0x200u;
                    const std::string routine = Routine(c.pair, mode, g, c.srcAlpha);
                    const int bytes = dest.GetXPitch();
                    for (int j = 0; j < DEST_RECT.height; ++j)
                    {
                        for (int i = 0; i < DEST_RECT.width; ++i)
                        {
                            const uint32_t s = RawPixel(src, SRC_RECT.x + i, SRC_RECT.y + j);
                            uint32_t d = RawPixel(dest, DEST_RECT.x + i, DEST_RECT.y + j);
                            // An empty routine name is fine here: comparing from position 0 does
                            // not throw and simply finds no match.
                            const bool keyed = routine.compare(0, 5, "Trans") == 0 && KeyMatches(c.pair, s, key);
                            if (!routine.empty() && !keyed)
                                d = RoutinePixel(c.pair, routine, s, d, g);
                            // Runs for every pixel of the rectangle, even one skipped by the key
                            // or by an empty routine.
                            Logic(c.pair, mode, v, d);
                            const size_t at = static_cast<size_t>((DEST_RECT.y + j) * dest.GetYPitch() +
                                                                  (DEST_RECT.x + i) * dest.GetXPitch());
                            // Copies the low bytes of d, which are the pixel only on a
                            // little-endian machine.
                            memcpy(&expected[at], &d, static_cast<size_t>(bytes));
                        }
                    }
                }
                else
                    ++unknownBlits;

                VU_RECT_REL destRect = DEST_RECT, srcRect = SRC_RECT;
                dest.InternalBitBlit(&src, m, &destRect, &srcRect);
                // The counter moves only on a mismatch. The first ten are described in full; the
                // rest show up only in the total checked after the loops.
                if (BufferBytes(dest) != expected && ++failures <= 10)
                {
                    ADD_FAILURE() << c.label << ": mode 0x" << std::hex << m << " global alpha " << std::dec << g
                                  << " logic value 0x" << std::hex << v << " routine "
                                  << (valid ? Routine(c.pair, m & ~0x200u, g, c.srcAlpha) : "(unknown)");
                }
            }
        }
    }
    const std::string log = capture.Finish();
    EXPECT_EQ(0, failures);
    // One line per unknown mode, with the pair's own wording, under the shared tag.
    EXPECT_EQ(static_cast<size_t>(unknownBlits),
              CountOf(log, std::string("CVUBitmapPriv::InternalBitBlit1616: ") + c.unknownText));
    EXPECT_EQ(0u, CountOf(log, "pSrcImage->m_nDepth"));
}

INSTANTIATE_TEST_SUITE_P(AllPairs, BlitModeTable, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "32A onto 24" becomes "32A_onto_24".
                             std::string name = info.param.label;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
