// The scaled kernels' numbers, kernel by kernel: the exact results each pair's
// arithmetic gives (its truncations, weights out of 256, wraps and key forms), the
// walk's sampling positions and edge band, and what the dispatchers do with the
// special global-alpha values and the logic post-pass.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BitmapTestSupport.h"
#include "BlitReference.h"
#include "graphics/VuBitmapBlitInternal.h"
#include "graphics/VuBitmapPriv.h"

namespace
{

// The pair whose kernel names end with the name's format tags.
BlitRef::Pair PairOf(const std::string& name)
{
    // The search runs from the last pair down, so where the tags of two pairs both fit the end of
    // a name, the higher one wins. The strict size test wants something in front of the tags, so a
    // pair's bare tags do not count as one of its kernels.
    for (int p = BlitRef::PAIR_COUNT - 1; p >= 0; --p)
    {
        const std::string tags = BlitRef::Info(BlitRef::Pair(p)).szTags;
        if (name.size() > tags.size() && name.compare(name.size() - tags.size(), tags.size(), tags) == 0)
            return BlitRef::Pair(p);
    }
    // PAIR_COUNT doubles as "no pair"; RunKernel tests for it before it asks for a pixel size.
    return BlitRef::PAIR_COUNT;
}

// Packed pixel buffers for one kernel call: a source of srcW x srcH pixels and a
// destination of w x h pixels, both with their rows side by side.
struct KernelCall
{
    // Used twice: to look the kernel up and, through its ending, to choose the pixel sizes.
    std::string name;
    // One pixel to a word whatever its real size; RunKernel packs them. Nothing compares the
    // length with srcW x srcH, so a test that sets one has to set the other.
    std::vector<uint32_t> src; // row-major, srcW x srcH
    int srcW = 1;
    int srcH = 1;
    std::vector<uint32_t> dest; // row-major, w x h
    int w = 1;
    int h = 1;
    // Steps are 16.16 fixed point, in source pixels per destination pixel: 0x10000 walks one for
    // one, 0x8000 shows each source pixel twice and 0x20000 takes every second one.
    int32_t stepX = 0x10000;
    int32_t stepY = 0x10000;
    uint32_t key = 0;
    // Cut to 8 bits at the call, so the usable range is 0 to 255.
    uint32_t g = 0;
};

// Packs both pixel lists into byte buffers, calls the kernel once and reads the whole destination
// back, so pixels the kernel skipped return with their starting value. An unknown name or a
// missing kernel fails the test and gives an empty vector, which One and Filtered turn into a
// marker value.
std::vector<uint32_t> RunKernel(const KernelCall& c)
{
    const BlitRef::Pair ePair = PairOf(c.name);
    EXPECT_NE(BlitRef::PAIR_COUNT, ePair) << c.name;
    const VuBlit::VU_SCALED_FN pfn = VuBlit::FindScaledKernel(c.name.c_str());
    EXPECT_NE(nullptr, pfn) << c.name;
    // The EXPECTs above do not end the function, so this return is what keeps a null kernel from
    // being called and PAIR_COUNT from being used as a pair.
    if (ePair == BlitRef::PAIR_COUNT || !pfn)
        return {};
    // 16A16A runs the 32-bit copies on its words: same sizes.
    const int nSrcBytes = BlitRef::Info(ePair).nSrcBytes;
    const int nDestBytes = BlitRef::Info(ePair).nDestBytes;
    // One word per pixel holds the widest pixel, and the spare word keeps both buffers non-empty
    // even for an empty list.
    std::vector<uint32_t> srcStore(c.src.size() + 1), destStore(c.dest.size() + 1); // word-aligned bytes
    uint8_t* pSrc = reinterpret_cast<uint8_t*>(srcStore.data());
    uint8_t* pDest = reinterpret_cast<uint8_t*>(destStore.data());
    for (size_t i = 0; i < c.src.size(); ++i)
        BlitRef::WritePixel(pSrc + i * nSrcBytes, nSrcBytes, c.src[i]);
    for (size_t i = 0; i < c.dest.size(); ++i)
        BlitRef::WritePixel(pDest + i * nDestBytes, nDestBytes, c.dest[i]);
    // Strides count in the kernel's own units: a 24-bit pixel is three single bytes, a 16- or
    // 32-bit pixel is one element. The row strides use the same unit, so a 24-bit row of 4 pixels
    // is 12.
    const int sxs = nSrcBytes == 3 ? 3 : 1;
    const int dxs = nDestBytes == 3 ? 3 : 1;
    pfn(pDest, pSrc, c.w, c.h, dxs, dxs * c.w, c.stepX, c.stepY, sxs, sxs * c.srcW, c.srcW, c.srcH, c.key,
        static_cast<VU_UINT8>(c.g));
    // Sized by the destination list and not by w x h, so a call with an empty rectangle still
    // shows every pixel it should have left alone.
    std::vector<uint32_t> out(c.dest.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = BlitRef::ReadPixel(pDest + i * nDestBytes, nDestBytes);
    return out;
}

// One pixel of source over one pixel of destination, at unit steps.
uint32_t One(const std::string& name, uint32_t s, uint32_t d, uint32_t g = 0, uint32_t key = 0)
{
    // The defaults of KernelCall supply the 1 x 1 sizes and the unit steps. A single source pixel
    // has no right or lower neighbour, so Filter kernels draw the pixel itself here and only their
    // other arithmetic shows.
    KernelCall c;
    c.name = name;
    c.src = {s};
    c.dest = {d};
    c.g = g;
    c.key = key;
    const std::vector<uint32_t> out = RunKernel(c);
    // The marker is not an expected value in any table here, so a kernel that could not be run
    // also fails the comparison.
    return out.empty() ? 0xDEADBEEF : out[0];
}

// s and d are written in the pair's own formats; a 16A pixel, for example, is 0xFF00FFFF, with the
// alpha in the top byte and the 5-6-5 colour in the low word. Rows whose kernel has no use for g
// or key leave them at 0.
struct PixelCase
{
    const char* name;
    uint32_t s, d, g, key, expected;
};

// Runs each row through the real kernel and, unless the key stops the pixel, through the BlitRef
// arithmetic as well, so table, kernel and reference have to agree on every bit.
TEST(ScaledKernels, PixelArithmeticOfEveryPair)
{
    // Weights count in 256ths and products are cut down, so weight 255 loses a step: 31 * 255 >> 8
    // = 30 and 63 * 255 >> 8 = 62, which pack to 0xF7DE. Pixel alpha with global alpha cuts twice:
    // 255 * 255 >> 8 = 254, then 255 * 254 >> 8 = 253, the 0xFD of 24A onto 24. Key bits that the
    // pixel lacks still count on 16 onto 16: 0x1234 is drawn with key 0x11234 and skipped with key
    // 0x1234. Sums may wrap: 0x80 + 0x90 = 0x110 leaves 0x10.
    const PixelCase cases[] = {
        // 16 onto 16
        {"ScaledBlendCopy_16_16", 0xFFFF, 0x0000, 0, 0, 0x7BEF},
        {"ScaledBlendCopy_16_16", 0x0000, 0xFFFF, 0, 0, 0x7BEF},
        {"ScaledGlobalAlphaCopy_16_16", 0xFFFF, 0x0000, 255, 0, 0xF7DE},
        {"ScaledGlobalAlphaCopy_16_16", 0xFFFF, 0x0000, 128, 0, 0x7BEF},
        {"ScaledGlobalAlphaCopy_16_16", 0xFFFF, 0x0000, 1, 0, 0x0000},
        {"ScaledGlobalAlphaCopy_16_16", 0xFFFF, 0x0000, 0, 0, 0x0000},
        {"ScaledGlobalAlphaCopy_16_16", 0x0000, 0xFFFF, 255, 0, 0x0000},
        {"ScaledTransCopy_16_16", 0x1234, 0x0000, 0, 0x10000 + 0x1234, 0x1234},
        {"ScaledTransCopy_16_16", 0x1234, 0x0000, 0, 0x1234, 0x0000},
        // 16A onto 16
        {"ScaledBlitCopy_16A_16", 0x00AB1234, 0x0000, 0, 0, 0x1234},
        {"ScaledAlphaCopy_16A_16", 0x0000FFFF, 0x5A5A, 0, 0, 0x5A5A},
        {"ScaledAlphaCopy_16A_16", 0xFF00FFFF, 0x0000, 0, 0, 0xF7DE},
        {"ScaledAlphaCopy_16A_16", 0xFF00FFFF, 0xFFFF, 0, 0, 0xFFFF},
        {"ScaledGlobalAlphaCopy_16A_16", 0xFF00FFFF, 0x0000, 255, 0, 0xF7DE},
        {"ScaledGlobalAlphaCopy_16A_16", 0xFF00FFFF, 0x5A5A, 0, 0, 0x5A5A},
        {"ScaledBlendAlphaCopy_16A_16", 0xFF00FFFF, 0x0000, 0, 0, 0x7BEF},
        {"ScaledTransCopy_16A_16", 0xFF001234, 0x0000, 0, 0x00001234, 0x1234},
        // 16 onto 16A
        {"ScaledBlitCopy_16_16A", 0x1234, 0x12345678, 0, 0, 0xFF001234},
        {"ScaledGlobalAlphaCopy_16_16A", 0xFFFF, 0xFF000000, 255, 0, 0xFF00F7DE},
        {"ScaledGlobalAlphaCopy_16_16A", 0xFFFF, 0x00000000, 128, 0, 0x80007BEF},
        {"ScaledGlobalAlphaCopy_16_16A", 0x1234, 0xFF000000, 77, 0, 0xFF000000 | BlitRef::Mix565(0x1234, 0, 77)},
        {"ScaledGlobalAlphaCopy_16_16A", 0x1234, 0x00000000, 77, 0, 0x4D000000 | BlitRef::Mix565(0x1234, 0, 77)},
        {"ScaledGlobalAlphaCopy_16_16A", 0x1234, 0x80AB4321, 0, 0, 0x80004321},
        {"ScaledBlendCopy_16_16A", 0x001F, 0x80000000, 0, 0, 0x8000000F},
        {"ScaledBlendGlobalAlphaCopy_16_16A", 0xFFFF, 0x40000000, 128, 0, 0x000039E7},
        {"ScaledTransCopy_16_16A", 0x1234, 0x0, 0, 0x10000 + 0x1234, 0xFF001234},
        // 16A onto 16A
        {"ScaledAlphaCopy_16A_16A", 0x00AB1234, 0x7F56ABCD, 0, 0, 0x7F00ABCD},
        {"ScaledAlphaCopy_16A_16A", 0xFF00FFFF, 0x00000000, 0, 0, 0xFF00F7DE},
        {"ScaledAlphaCopy_16A_16A", 0xFF00FFFF, 0x00FF0000, 0, 0, 0xFF00F7DE},
        {"ScaledGlobalAlphaCopy_16A_16A", 0xFF000000, 0x7F000000, 255, 0, 0xFE000000},
        {"ScaledGlobalAlphaCopy_16A_16A", 0xFF000000, 0x80000000, 255, 0, 0xFF000000},
        {"ScaledGlobalAlphaCopy_16A_16A", 0x00001234, 0x80AB4321, 200, 0, 0x80004321},
        {"ScaledBlendCopy_16A_16A", 0x80000000, 0x7F000000, 0, 0, 0x00000000},
        {"ScaledBlendCopy_16A_16A", 0xFF00001F, 0x40000000, 0, 0, 0x4000000F},
        {"ScaledTransCopy_32_32", 0xFF001234, 0x0, 0, 0x80001234, 0xFF001234},
        {"ScaledBlitFilter_16A_16A", 0x12AB3456, 0x0, 0, 0, 0x12AB3456}, // edge band: the word whole
        // 24 onto 24 (bytes 0-2 as one number)
        {"ScaledGlobalAlphaCopy_24_24", 0x0000FF, 0x000000, 255, 0, 0x0000FE},
        {"ScaledGlobalAlphaCopy_24_24", 0x0000FF, 0x000000, 128, 0, 0x00007F},
        {"ScaledGlobalAlphaCopy_24_24", 0x0000FF, 0x000000, 1, 0, 0x000000},
        {"ScaledGlobalAlphaCopy_24_24", 0x123456, 0xABCDEF, 0, 0, 0xABCDEF},
        {"ScaledBlendGlobalAlphaCopy_24_24", 0x123456, 0xABCDEF, 0, 0, 0xABCDEF},
        {"ScaledBlendCopy_24_24", 0xFF00FF, 0x00FF10, 0, 0, 0x7F7F87},
        // 24A onto 24: byte k takes bits 8k to 8k + 7
        {"ScaledBlitCopy_24A_24", 0x80112233, 0x000000, 0, 0, 0x112233},
        {"ScaledBlitFilter_24A_24", 0x80112233, 0x000000, 0, 0, 0x112233},
        {"ScaledTransCopy_24A_24", 0x80112233, 0x000000, 0, 0x00112233, 0x112233},
        {"ScaledAlphaCopy_24A_24", 0xFF0000FF, 0x000000, 0, 0, 0x0000FE},
        {"ScaledAlphaCopy_24A_24", 0xFF000000, 0x0000FF, 0, 0, 0x000000},
        {"ScaledAlphaCopy_24A_24", 0x00FFFFFF, 0x123456, 0, 0, 0x123456},
        {"ScaledGlobalAlphaCopy_24A_24", 0xFF0000FF, 0x000000, 255, 0, 0x0000FD},
        {"ScaledGlobalAlphaCopy_24A_24", 0xFF0000FF, 0x000000, 128, 0, 0x00007E},
        {"ScaledGlobalAlphaCopy_24A_24", 0xFF0000FF, 0x123456, 0, 0, 0x123456},
        {"ScaledBlendAlphaCopy_24A_24", 0xFF0000FF, 0x000000, 0, 0, 0x00007F},
        {"ScaledBlendAlphaCopy_24A_24", 0x000000FF, 0x123456, 0, 0, 0x123456},
        {"ScaledBlendFilter_24A_24", 0xFF80FE02, 0x000000, 0, 0, 0x407F01},
        {"ScaledTransCopy_24A_24", 0xFF112233, 0xABCDEF, 0, 0x00112233, 0x112233},
        // 24 onto 24A
        {"ScaledBlitCopy_24_24A", 0x332211, 0x0, 0, 0, 0xFF332211},
        {"ScaledBlitFilter_24_24A", 0x332211, 0x0, 0, 0, 0xFF332211},
        {"ScaledTransCopy_24_24A", 0x332211, 0x12345678, 0, 0x00332211, 0x12345678},
        {"ScaledTransCopy_24_24A", 0x332211, 0x12345678, 0, 0xFF332211, 0xFF332211},
        {"ScaledTransBlendGlobalAlphaCopy_24_24A", 0x332211, 0x12345678, 255, 0xFF332211, 0x12345678},
        {"ScaledTransBlendGlobalAlphaCopy_24_24A", 0x332211, 0x0, 255, 0x00332211, 0x7F191108},
        {"ScaledBlendCopy_24_24A", 0x332211, 0x0, 0, 0, 0x7F191108},
        {"ScaledGlobalAlphaCopy_24_24A", 0xFFFFFF, 0x00000000, 255, 0, 0xFFFFFFFE},
        {"ScaledGlobalAlphaCopy_24_24A", 0xFFFFFF, 0xFFFFFFFF, 128, 0, 0xFF7E7E7D},
        {"ScaledGlobalAlphaCopy_24_24A", 0x000000, 0xFFFFFFFF, 255, 0, 0xFF000000},
        {"ScaledGlobalAlphaCopy_24_24A", 0x000000, 0xFFFFFFFF, 128, 0, 0xFF7F7F7F},
        {"ScaledGlobalAlphaCopy_24_24A", 0x000000, 0xFFFFFFFF, 1, 0, 0xFFFEFEFE},
        {"ScaledGlobalAlphaCopy_24_24A", 0x909090, 0x80808080, 0, 0, 0x8010100F},
        {"ScaledBlendGlobalAlphaCopy_24_24A", 0xFFFFFF, 0xFFFFFFFF, 128, 0, 0xFFBEBEBE},
        {"ScaledBlendGlobalAlphaCopy_24_24A", 0xFFFFFF, 0x00000000, 255, 0, 0x7F7F7F7F},
        // 32 onto 32
        {"ScaledBlendCopy_32_32", 0xFFFFFFFF, 0x00000000, 0, 0, 0x7F7F7F7F},
        {"ScaledBlendCopy_32_32", 0x01010101, 0x00000000, 0, 0, 0x00000000},
        {"ScaledTransCopy_32_32", 0x80123456, 0x0, 0, 0x80123456, 0x0},
        {"ScaledTransCopy_32_32", 0x80123456, 0x0, 0, 0x81123456, 0x80123456},
        {"ScaledAlphaCopy_32_32", 0xFFFFFFFF, 0x00000000, 0, 0, 0xFFFFFFFE},
        {"ScaledAlphaCopy_32_32", 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF},
        {"ScaledAlphaCopy_32_32", 0x00000000, 0x12345678, 0, 0, 0x12345678},
        {"ScaledAlphaCopy_32_32", 0x80808080, 0x00000000, 0, 0, 0x8080807F},
        {"ScaledGlobalAlphaCopy_32_32", 0xFFFFFFFF, 0x00000000, 128, 0, 0x7FFFFFFE},
        {"ScaledGlobalAlphaCopy_32_32", 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0xFFFEFEFD},
    };
    for (const PixelCase& c : cases)
    {
        EXPECT_EQ(c.expected, One(c.name, c.s, c.d, c.g, c.key))
            << c.name << " " << std::hex << c.s << " over " << c.d << " g " << std::dec << c.g;
        // The reference gives the same.
        const BlitRef::Pair ePair = PairOf(c.name);
        const BlitRef::Kind kind = BlitRef::ParseKernel(c.name);
        // Operate takes no key and would return the drawn pixel where the kernel keeps the
        // destination. Rows whose key hits are therefore held against the table alone.
        if (!(kind.bTrans && BlitRef::Keyed(kind, c.s, c.key)))
        {
            EXPECT_EQ(c.expected, BlitRef::Operate(ePair, kind, c.s, c.d, c.g)) << "reference " << c.name;
        }
    }
}

TEST(ScaledKernels, TwentyFourBitKeyForms)
{
    // Black source pixel, key 0 or 0xFF000000: which kernels skip it.
    struct Case
    {
        // The two keys differ only in the top byte, which a 24-bit pixel does not have. A kernel
        // stopped by 0 alone acts as if that byte were clear in the pixel, one stopped by
        // 0xFF000000 alone as if it were 0xFF, and one stopped by both as if it did not look. The
        // four Filter kernels all show the clear form.
        const char* name;
        bool keyedBy0;
        bool keyedByFF000000;
    } cases[] = {
        {"ScaledTransCopy_24_24", true, false},
        {"ScaledTransBlendCopy_24_24", true, true},
        {"ScaledTransGlobalAlphaCopy_24_24", false, true},
        {"ScaledTransBlendGlobalAlphaCopy_24_24", false, true},
        {"ScaledTransFilter_24_24", true, false},
        {"ScaledTransBlendFilter_24_24", true, false},
        {"ScaledTransGlobalAlphaFilter_24_24", true, false},
        {"ScaledTransBlendGlobalAlphaFilter_24_24", true, false},
    };
    // All three bytes are non-zero, so black drawn over it by copy, by halving or at weight 200
    // changes the value. An unchanged pixel therefore means that the key stopped it.
    const uint32_t d = 0x406080;
    for (const Case& c : cases)
    {
        // Comparing two booleans checks both directions: a kernel that skips where it should draw
        // fails just like one that draws where it should skip.
        EXPECT_EQ(c.keyedBy0, One(c.name, 0x000000, d, 200, 0) == d) << c.name;
        EXPECT_EQ(c.keyedByFF000000, One(c.name, 0x000000, d, 200, 0xFF000000) == d) << c.name;
    }
}

// A 3 x 3 source sampled at fractions fx, fy from its top-left pixel: the destination is
// 2 x 2 with steps fx and fy, and its pixel (1, 1) is the one mixed at (fx, fy).
uint32_t Filtered(const std::string& name, std::vector<uint32_t> src3x3, uint32_t fx, uint32_t fy, uint32_t d = 0,
                  uint32_t g = 0)
{
    // Three columns and rows are the least that let pixel (0, 0) be filtered, since the last two
    // of each form the edge band. The walk starts at 0 and adds each step once on the way to pixel
    // (1, 1), so the step is the sampled fraction; it must stay below 0x10000 to keep p00 at the
    // corner.
    KernelCall c;
    c.name = name;
    c.src = std::move(src3x3);
    c.srcW = 3;
    c.srcH = 3;
    c.w = 2;
    c.h = 2;
    c.dest = {d, d, d, d};
    c.stepX = static_cast<int32_t>(fx);
    c.stepY = static_cast<int32_t>(fy);
    c.g = g;
    const std::vector<uint32_t> out = RunKernel(c);
    // Index 3 is row 1, column 1 of the 2 x 2 destination.
    return out.size() == 4 ? out[3] : 0xDEADBEEF;
}

// An ideal mix of equal pixels returns the same pixel, so whatever a sampler loses on this source
// is its own truncation.
std::vector<uint32_t> Uniform(uint32_t v)
{
    return std::vector<uint32_t>(9, v);
}

// The four samples of a mix are entries 0, 1, 3 and 4 of the 3 x 3 list: p00, its right neighbour,
// the pixel below and the diagonal one. The checks go from half-way means to the losses on even
// areas, then to alpha and key handling.
TEST(ScaledKernels, BilinearSamplers)
{
    // Half way between two neighbours, horizontally and vertically.
    EXPECT_EQ(0x7BEFu, Filtered("ScaledBlitFilter_16_16", {0x0000, 0xFFFF, 0, 0x0000, 0xFFFF, 0, 0, 0, 0}, 0x8000, 0));
    // Each byte is the mean cut down: (0 + 255) / 2 = 127 = 0x7F.
    EXPECT_EQ(0x7F7F7Fu, Filtered("ScaledBlitFilter_24_24", {0, 0xFFFFFF, 0, 0, 0xFFFFFF, 0, 0, 0, 0}, 0x8000, 0));
    EXPECT_EQ(0x7F7F7Fu, Filtered("ScaledBlitFilter_24A_24", {0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0}, 0, 0x8000));
    EXPECT_EQ(0xFF7F7F7Fu, Filtered("ScaledBlitFilter_24_24A", {0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0}, 0, 0x8000));

    // A uniform 5-6-5 area: exact at fy 0, 0x4000, 0x8000, 0xC000; the 6-bit field loses a
    // step at odd multiples of 0x2000; every field loses one elsewhere.
    for (uint32_t fy = 0; fy < 0x10000; fy += 0x1000)
    {
        // At 0x4000 the result is 0xFFFF. At 0x2000 it is 0xFFDF, lower by 0x20, one step of the
        // 6-bit field. At 0x1000 it is 0xF7DE, one step lower in all three fields. The three fx
        // values give the same result, so here the loss depends on fy alone.
        const uint32_t expected = fy % 0x4000 == 0 ? 0xFFFF : fy % 0x2000 == 0 ? 0xFFDF : 0xF7DE;
        for (uint32_t fx : {0x0u, 0x3000u, 0xF000u})
            EXPECT_EQ(expected, Filtered("ScaledBlitFilter_16_16", Uniform(0xFFFF), fx, fy)) << fx << " " << fy;
        // 8-bit channels: exact only at fy 0.
        EXPECT_EQ(fy == 0 ? 0xFFFFFFu : 0xFEFEFEu, Filtered("ScaledBlitFilter_24_24", Uniform(0xFFFFFF), 0x3000, fy));
        // The colour bytes drop to 0xFE while the top byte stays 0xFF: the alpha written for a
        // 24-bit source does not go through the mix.
        EXPECT_EQ(fy == 0 ? 0xFFFFFFFFu : 0xFFFEFEFEu,
                  Filtered("ScaledBlitFilter_24_24A", Uniform(0xFFFFFF), 0x3000, fy));
    }
    // Half way in both directions is exact, yet a fraction of 1/65536 each way already costs every
    // field one step.
    EXPECT_EQ(0xFF00FFFFu, Filtered("ScaledBlitFilter_16_16A", Uniform(0xFFFF), 0x8000, 0x8000));
    EXPECT_EQ(0xFF00F7DEu, Filtered("ScaledBlitFilter_16_16A", Uniform(0xFFFF), 1, 1));

    // The alpha of a filtered pixel is p00's, never mixed, and it weighs the mix.
    const std::vector<uint32_t> clearCorner = {0x0000FFFF, 0xFF00FFFF, 0, 0xFF00FFFF, 0xFF00FFFF, 0, 0, 0, 0};
    // The mirror image of clearCorner: entry 0 is opaque and its three neighbours are clear. All
    // four samples have colour 0xFFFF, which a half-way mix keeps whole, so only the choice of
    // alpha can change the results below.
    const std::vector<uint32_t> opaqueCorner = {0xFF00FFFF, 0x0000FFFF, 0, 0x0000FFFF, 0x0000FFFF, 0, 0, 0, 0};
    // Three of the four samples are opaque, but p00's alpha of 0 keeps the destination.
    EXPECT_EQ(0x1234u, Filtered("ScaledAlphaFilter_16A_16", clearCorner, 0x8000, 0x8000, 0x1234));
    // p00's alpha of 255 weighs the exact mix over black: 31 becomes 30 and 63 becomes 62, as in
    // the copy kernels.
    EXPECT_EQ(0xF7DEu, Filtered("ScaledAlphaFilter_16A_16", opaqueCorner, 0x8000, 0x8000, 0x0000));
    EXPECT_EQ(0x0000FFFFu, Filtered("ScaledBlitFilter_16A_16A", clearCorner, 0x8000, 0x8000));
    EXPECT_EQ(0xFF00FFFFu, Filtered("ScaledBlitFilter_16A_16A", opaqueCorner, 0x8000, 0x8000));
    EXPECT_EQ(0x123456u, Filtered("ScaledAlphaFilter_24A_24", {0x00FFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0,
                                                                0, 0, 0},
                                  0x8000, 0x8000, 0x123456));

    // A key-coloured neighbour of a non-key p00 enters the mix.
    KernelCall c;
    // The key test looks at p00 alone. If it looked at the neighbours too, the second destination
    // pixel would stay 0x11111111.
    c.name = "ScaledTransFilter_32_32";
    c.src = {0x00000000, 0, 0, 0xFFFFFFFF, 0, 0, 0, 0, 0};
    c.srcW = c.srcH = 3;
    c.w = 1;
    c.h = 2;
    c.dest = {0x11111111, 0x11111111};
    c.stepY = 0x8000;
    c.key = 0xFFFFFFFF;
    // Row 0 samples at fy 0 and gives p00 itself. Row 1 samples half way down, where each colour
    // byte is (0 + 255) / 2 = 0x7F and the alpha is still p00's 0.
    EXPECT_EQ((std::vector<uint32_t>{0x00000000, 0x007F7F7F}), RunKernel(c));
}

TEST(ScaledKernels, ColouredKeyFilterPaintsTheEdgeBand)
{
    // A 4 x 4 source scaled 2:1 up: the last two source columns and rows fall in the edge
    // band, where a colour-keyed Filter kernel draws the pixel itself unless it is the key.
    for (const char* name : {"ScaledTransFilter_32_32", "ScaledTransFilter_16_16", "ScaledTransBlendFilter_24_24A"})
    {
        KernelCall c;
        c.name = name;
        // No source pixel may look like the all-ones marker of the destination, at 16 bits either:
        // the largest low word is 15 * 0x0F0F | 0x1000 = 0xF1E1.
        for (uint32_t i = 0; i < 16; ++i)
            c.src.push_back(0x80000000u | (i * 0x0F0F) | 0x1000);
        c.srcW = c.srcH = 4;
        c.w = c.h = 8;
        c.stepX = c.stepY = 0x8000;
        // This key equals none of the source pixels, so all 64 destination pixels have to be
        // drawn, those of the edge band included.
        c.key = 0xFFFFFFFF;
        c.dest.assign(64, 0xFFFFFFFF);
        // A 2-byte destination reads back as 16 bits, so the marker is cut to the same width
        // before it is compared.
        const uint32_t mask = BlitRef::Info(PairOf(name)).nDestBytes == 2 ? 0xFFFF : 0xFFFFFFFF;
        std::vector<uint32_t> out = RunKernel(c);
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NE(0xFFFFFFFF & mask, out[i]) << name << " pixel " << i;

        // A key-coloured pixel in the band stays untouched.
        c.key = BlitRef::Info(PairOf(name)).nSrcBytes == 2 ? c.src[15] & 0xFFFF
                : BlitRef::Info(PairOf(name)).nSrcBytes == 3 ? c.src[15] & 0xFFFFFF
                                                             : c.src[15];
        // The key is now the last source pixel, cut to the source's own width. Destination pixel
        // 63 at (7, 7) samples 7 * 0x8000 = 0x38000, column 3 and row 3, which is that pixel.
        // Pixel 0 samples another colour and shows that drawing goes on elsewhere.
        out = RunKernel(c);
        EXPECT_EQ(0xFFFFFFFF & mask, out[63]) << name;
        EXPECT_NE(0xFFFFFFFF & mask, out[0]) << name;
    }
}

TEST(ScaledKernels, WalkPositions)
{
    // Source pixels that name their column and row.
    std::vector<uint32_t> src;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            src.push_back(0xFF000000u | (y << 16) | (x * 0x10));
    // The Copy and the Filter kernel have to visit the same positions; they may differ only where
    // a position has a fraction.
    for (const char* name : {"ScaledBlitCopy_32_32", "ScaledBlitFilter_32_32"})
    {
        KernelCall c;
        c.name = name;
        c.src = src;
        c.srcW = 8;
        c.srcH = 4;
        // Same size: the source exactly.
        c.w = 8;
        c.h = 4;
        c.dest.assign(32, 0);
        // At unit steps no position has a fraction, so the Filter kernel must return the source
        // bit for bit as well.
        EXPECT_EQ(src, RunKernel(c)) << name;
        // Half width: columns 0, 2, 4, 6.
        c.w = 4;
        c.h = 1;
        c.stepX = 0x20000;
        c.dest.assign(4, 0);
        EXPECT_EQ((std::vector<uint32_t>{src[0], src[2], src[4], src[6]}), RunKernel(c)) << name;
        // Double width: each column twice, or every second pixel the mean of two.
        c.w = 6;
        // The positions 0, 0.5, 1, 1.5, 2 and 2.5 all lie left of the edge band, which begins at
        // column 6. The mean of 0x00 and 0x10 is 0x08, followed by 0x18 and 0x28.
        c.stepX = 0x8000;
        c.dest.assign(6, 0);
        const bool filter = std::string(name).find("Filter") != std::string::npos;
        EXPECT_EQ((std::vector<uint32_t>{src[0], filter ? 0xFF000008u : src[0], src[1], filter ? 0xFF000018u : src[1],
                                         src[2], filter ? 0xFF000028u : src[2]}),
                  RunKernel(c))
            << name;
        // Nothing for an empty rectangle.
        c.w = 0;
        // The list still holds its six zeros, so any write would show. A negative height below
        // counts as empty too.
        EXPECT_EQ(std::vector<uint32_t>(6, 0), RunKernel(c)) << name;
        c.w = 6;
        c.h = -1;
        EXPECT_EQ(std::vector<uint32_t>(6, 0), RunKernel(c)) << name;
    }
    // 3 columns onto 7 at the caller's truncated step: the last pixel samples column 2.
    {
        KernelCall c;
        c.name = "ScaledBlitCopy_32_32";
        c.src = {src[0], src[1], src[2]};
        c.srcW = 3;
        c.w = 7;
        // 196608 / 7 is cut to 28086. The positions in 65536ths are 0, 28086, 56172, 84258,
        // 112344, 140430 and 168516, which lie in columns 0, 0, 0, 1, 1, 2 and 2. Cutting the step
        // down keeps the last position inside the source.
        c.stepX = (3 << 16) / 7;
        c.dest.assign(7, 0);
        EXPECT_EQ((std::vector<uint32_t>{src[0], src[0], src[0], src[1], src[1], src[2], src[2]}), RunKernel(c));
    }
    // Two pixels wide: never filtered.
    KernelCall c;
    // With two columns both belong to the edge band, so position 0.5 gives column 0 itself and not
    // the mean 0x7F7F7F.
    c.name = "ScaledBlitFilter_24_24";
    c.src = {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF};
    c.srcW = 2;
    c.srcH = 2;
    c.w = 4;
    c.h = 1;
    c.stepX = 0x8000;
    c.dest.assign(4, 0x123456);
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0xFFFFFF, 0xFFFFFF}), RunKernel(c));
}

// ---- through the dispatchers ---------------------------------------------------------------

// A scaled blit of a 4 x 4 source onto the whole of an 8 x 8 destination.
struct Blit
{
    // Both bitmaps start in a single colour, so a correct blit leaves the destination in one
    // colour too, wherever it samples and whether or not a pixel lies in the edge band.
    CVUBitmapPriv src, dest;
    Blit(int srcDepth, bool srcAlpha, int destDepth, bool destAlpha, uint32_t srcPixel, uint32_t destPixel)
    {
        EXPECT_TRUE(src.Create(4, 4, srcDepth, srcAlpha));
        EXPECT_TRUE(dest.Create(8, 8, destDepth, destAlpha));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                SetRawPixel(src, x, y, srcPixel);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                SetRawPixel(dest, x, y, destPixel);
    }
    // Key, logic value and global alpha are set on the destination bitmap, not passed with the
    // blit, so SetBlitParams has to come before InternalScaledBlit.
    void Run(uint32_t mode, uint32_t key, uint32_t logic, uint32_t g)
    {
        VU_BLIT_PARAMS params;
        params.uColorKey = key;
        params.uLogicValue = logic;
        params.uGlobalAlpha = static_cast<VU_UINT8>(g);
        dest.SetBlitParams(params);
        VU_RECT_REL d(0, 0, 8, 8), s(0, 0, 4, 4);
        dest.InternalScaledBlit(&src, mode, &d, &s);
    }
    // The destination's pixels when all are alike, else 0xDEADBEEF.
    uint32_t All() const
    {
        // Comparing every pixel with the first one also catches a blit that covers only part of
        // the rectangle.
        const uint32_t first = RawPixel(dest, 0, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (RawPixel(dest, x, y) != first)
                    return 0xDEADBEEF;
        return first;
    }
};

// One blit with its expected uniform result; what is printed when the row fails. There is no key
// column, as all rows run with the same key.
struct DispatchCase
{
    const char* what;
    int srcDepth;
    bool srcAlpha;
    int destDepth;
    bool destAlpha;
    uint32_t srcPixel, destPixel, mode, logic, g, expected;
};

TEST(ScaledDispatch, LogicPostPassAndGlobalAlphaValues)
{
    // Logic examples: OR with the complement of 0xFF turns 0x80123456 into 0xFFFFFF56 and, on 16
    // bits, 0x1234 into 0xFF34. In mode 28 the blend of white over 0 gives 0x7F7F7F7F, and OR with
    // 0x80000000 makes it 0xFF7F7F7F. Mode 17 ends with 0xF7DE | 1 = 0xF7DF, so the logic step
    // works on the blended result and not on the source.
    const DispatchCase cases[] = {
        {"AND with 0 is skipped", 32, true, 32, true, 0x80123456, 0, 0x020, 0, 0, 0x80123456},
        {"AND with the complement of all ones clears", 32, true, 32, true, 0x80123456, 0, 0x0A0, 0xFFFFFFFF, 0, 0},
        {"... bytes 0-2 on 24 bits", 24, false, 24, false, 0x123456, 0, 0x0A0, 0xFFFFFFFF, 0, 0},
        {"OR with the complement on 32 bits", 32, true, 32, true, 0x80123456, 0, 0x090, 0xFF, 0, 0xFFFFFF56},
        {"OR with the complement on 16 bits", 16, false, 16, false, 0x1234, 0, 0x090, 0xFF, 0, 0xFF34},
        {"1616A mode 144 with 0", 16, false, 16, true, 0x1234, 0, 144, 0, 0, 0xFF001234},
        {"1616A mode 144 with 255", 16, false, 16, true, 0x1234, 0, 144, 255, 0, 0xFFFFFF34},
        {"1616A mode 656 with 0", 16, false, 16, true, 0x1234, 0, 656, 0, 0, 0xFF001234},
        {"1616A mode 656 with 255", 16, false, 16, true, 0x1234, 0, 656, 255, 0, 0xFFFFFF34},
        {"16A16A OR makes opaque", 16, true, 16, true, 0x00AB1234, 0, 0x010, 0xFF000000, 0, 0xFFAB1234},
        {"mode 28: keyed blend, then OR", 32, true, 32, true, 0xFFFFFFFF, 0, 28, 0x80000000, 0, 0xFF7F7F7F},
        {"mode 17 on 16A16: alpha, then OR", 16, true, 16, false, 0xFF00FFFF, 0, 17, 0x1, 0, 0xF7DF},
        {"mode 529 on 16A16 ignores the alpha", 16, true, 16, false, 0x0000FFFF, 0, 529, 0x1, 0, 0xFFFF},
        {"mode 2, g 0, 1616 draws nothing", 16, false, 16, false, 0xFFFF, 0x1234, 2, 0, 0, 0x1234},
        {"mode 2, g 0, 3232 draws nothing", 32, true, 32, true, 0xFFFFFFFF, 0x1234, 2, 0, 0, 0x1234},
        {"mode 2, g 0, 16A16 visits and keeps", 16, true, 16, false, 0xFF00FFFF, 0x1234, 2, 0, 0, 0x1234},
        {"mode 2, g 0, 2424A adds the colour", 24, false, 24, true, 0x909090, 0x80808080, 2, 0, 0, 0x8010100F},
        {"mode 514, g 0, draws nothing", 24, false, 24, true, 0x909090, 0x80808080, 514, 0, 0, 0x80808080},
        {"mode 514, g 255, 2424: plain filter", 24, false, 24, false, 0x123456, 0, 514, 0, 255, 0x123456},
        {"mode 514, g 255, 16A16: alpha filter", 16, true, 16, false, 0x0000FFFF, 0x1234, 514, 0, 255, 0x1234},
        {"mode 514, g 255, 24A24: alpha filter", 32, true, 24, false, 0x00FFFFFF, 0x123456, 514, 0, 255, 0x123456},
        {"mode 518, g 255, 16A16: plain", 16, true, 16, false, 0x0000FFFF, 0x1234, 518, 0, 255, 0xFFFF},
        {"mode 3, g 255, 3232: alpha copy", 32, true, 32, true, 0xFFFFFFFF, 0, 3, 0, 255, 0xFFFFFFFE},
        {"mode 3, g 255, 1616: copy", 16, false, 16, false, 0xFFFF, 0, 3, 0, 255, 0xFFFF},
        {"mode 2, g 255, 1616A: global alpha", 16, false, 16, true, 0xFFFF, 0xFF000000, 2, 0, 255, 0xFF00F7DE},
        {"mode 513 on 3232: alpha filter", 32, true, 32, true, 0xFF808080, 0, 513, 0, 0, 0xFF80807F},
        {"mode 513 on 16A16A: plain filter", 16, true, 16, true, 0x00001234, 0x80000000, 513, 0, 0, 0x00001234},
    };
    for (const DispatchCase& c : cases)
    {
        Blit blit(c.srcDepth, c.srcAlpha, c.destDepth, c.destAlpha, c.srcPixel, c.destPixel);
        // No source pixel in the table equals this key, so keyed modes draw every pixel.
        blit.Run(c.mode, 0xDEADBEEF, c.logic, c.g);
        EXPECT_EQ(c.expected, blit.All()) << c.what;
    }
}

// Source and destination differ in all bytes, so a mode that fell through to some kernel would
// show in the pixels as well as in the log.
TEST(ScaledDispatch, UnknownModesAreLoggedAndDrawNothing)
{
    for (uint32_t mode : {48u, 128u, 256u, 640u, 720u})
    {
        Blit blit(32, true, 32, true, 0xFFFFFFFF, 0x12345678);
        // The capture starts after the bitmaps are made and ends right after the blit, so the
        // count below covers that blit's messages alone.
        StderrCapture capture;
        blit.Run(mode, 0, 0xFFFFFFFF, 128);
        const std::string log = capture.Finish();
        EXPECT_EQ(0x12345678u, blit.All()) << mode;
        EXPECT_EQ(1u, CountOf(log, "E/CVUBitmapPriv::InternalScaledBlit: Unknown blit mode.")) << mode;
    }
}

// Copies a random 24-bit picture to a bitmap with alpha and back at equal size; no colour bit may
// be lost on the way.
TEST(ScaledDispatch, TwentyFourBitPictureThroughAlphaAndBack)
{
    CVUBitmapPriv picture, withAlpha, back;
    ASSERT_TRUE(picture.Create(7, 5, 24, false));
    ASSERT_TRUE(withAlpha.Create(7, 5, 24, true));
    ASSERT_TRUE(back.Create(7, 5, 24, false));
    TestRandom random;
    FillRandom(picture, random);
    VU_RECT_REL d(0, 0, 7, 5), s(0, 0, 7, 5);
    withAlpha.InternalScaledBlit(&picture, 0, &d, &s);
    // The blit gets the rectangles by address, so both are set afresh rather than relied on to be
    // unchanged.
    d = VU_RECT_REL(0, 0, 7, 5), s = VU_RECT_REL(0, 0, 7, 5);
    back.InternalScaledBlit(&withAlpha, 0, &d, &s);
    EXPECT_EQ(BufferBytes(picture), BufferBytes(back));
    // The round trip alone would also pass if both directions swapped bytes in the same way. This
    // loop pins the middle picture: the same colour bits under an alpha of 0xFF.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(0xFF000000u | RawPixel(picture, x, y), RawPixel(withAlpha, x, y));
}

} // namespace
