#ifndef BLITREFERENCE_H
#define BLITREFERENCE_H

// A plain per-pixel reference of the scaled blitters, written from the pixel formulas
// and never linked into the engine: every channel is unpacked, computed on its own and
// packed again; the choice of kernel is its own table; the walk is two plain loops over
// 64-bit positions. Tests compare the engine with it bit for bit.
//
// The pieces are usable on their own: the kernel table (ScaledKernelName), the kernel
// kinds (ParseKernel), the samplers (Sample), the colour-key test (Keyed), the per-pixel
// operations (Operate) and the logic post-pass (LogicPass).

#include <cstdint>
#include <cstring>
#include <string>

namespace BlitRef
{

enum Pair
{
    P1616,
    P16A16,
    P1616A,
    P16A16A,
    P2424,
    P24A24,
    P2424A,
    P3232,
    PAIR_COUNT
};

struct PairInfo
{
    const char* szName;  // "1616", ...
    const char* szTags;  // "_16_16", ... as in the kernel names
    int nSrcBytes;       // bytes per source pixel: 2 (16), 3 (24) or 4 (16A, 24A, 32)
    int nDestBytes;
    bool bSrcAlpha;      // the source format has an alpha byte
    int nSrcDepth;       // the bitmaps' depths and alpha flags
    bool bSrcAlphaFlag;
    int nDestDepth;
    bool bDestAlphaFlag;
};

inline const PairInfo& Info(Pair ePair)
{
    static const PairInfo info[PAIR_COUNT] = {
        {"1616", "_16_16", 2, 2, false, 16, false, 16, false},
        {"16A16", "_16A_16", 4, 2, true, 16, true, 16, false},
        {"1616A", "_16_16A", 2, 4, false, 16, false, 16, true},
        {"16A16A", "_16A_16A", 4, 4, true, 16, true, 16, true},
        {"2424", "_24_24", 3, 3, false, 24, false, 24, false},
        {"24A24", "_24A_24", 4, 3, true, 32, true, 24, false},
        {"2424A", "_24_24A", 3, 4, false, 24, false, 24, true},
        {"3232", "_32_32", 4, 4, true, 32, true, 32, true},
    };
    return info[ePair];
}

// ---- pixels as bytes -----------------------------------------------------------------

inline uint32_t ReadPixel(const uint8_t* p, int nBytes)
{
    uint32_t v = 0;
    for (int i = 0; i < nBytes; ++i)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

inline void WritePixel(uint8_t* p, int nBytes, uint32_t v)
{
    for (int i = 0; i < nBytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t ByteOf(uint32_t v, int k)
{
    return (v >> (8 * k)) & 0xFF;
}

// ---- the kernel table ----------------------------------------------------------------

// Blit modes: a mode is known when its logic field is none, OR, AND, XOR or one of those
// with the complement bit, bit 0x100 is clear and no bit above 0x200 is set.
inline bool KnownMode(uint32_t uMode)
{
    if (uMode & ~0x2FFu)
        return false;
    const uint32_t uLogic = uMode & 0xF0;
    return uLogic == 0 || uLogic == 0x10 || uLogic == 0x20 || uLogic == 0x40 || uLogic == 0x90 || uLogic == 0xA0 ||
           uLogic == 0xC0;
}

// The kind part of a kernel's or variant's name: Trans, Blend, then GlobalAlpha or Alpha.
inline std::string KindName(bool bTrans, bool bBlend, bool bGlobal, bool bAlpha)
{
    std::string name;
    if (bTrans)
        name += "Trans";
    if (bBlend)
        name += "Blend";
    if (bGlobal)
        name += "GlobalAlpha";
    else if (bAlpha)
        name += "Alpha";
    return name;
}

// The kernel a pair's dispatcher runs: "?" for an unknown mode, "" when nothing is drawn.
inline std::string ScaledKernelName(Pair ePair, uint32_t uMode, uint32_t uGlobalAlpha)
{
    if (!KnownMode(uMode))
        return "?";
    const PairInfo& info = Info(ePair);
    const std::string tags = info.szTags;
    const bool bFilter = (uMode & 0x200) != 0;
    const uint32_t n = uMode & 0x0F;
    const bool bNoLogic = (uMode & 0xF0) == 0;

    // The global-alpha values that some modes test first.
    auto pick = [&](const std::string& a255, const std::string& a128, const std::string& other) -> std::string {
        if (uGlobalAlpha == 255)
            return a255;
        if (uGlobalAlpha == 128)
            return a128;
        if (uGlobalAlpha == 0)
            return "";
        return other;
    };
    if (bNoLogic && bFilter && (n == 2 || n == 3))
    {
        const bool bAlphaFilter = ePair == P16A16 || ePair == P24A24;
        return pick(bAlphaFilter ? "ScaledAlphaFilter" + tags : "ScaledBlitFilter" + tags, "ScaledBlendFilter" + tags,
                    "ScaledGlobalAlphaFilter" + tags);
    }
    if (bNoLogic && bFilter && (n == 6 || n == 7))
        return pick("ScaledTransFilter" + tags, "ScaledTransBlendFilter" + tags, "ScaledTransGlobalAlphaFilter" + tags);
    if (bNoLogic && !bFilter && (n == 2 || n == 3) && ePair == P1616)
        return pick("ScaledBlitCopy" + tags, "ScaledBlendCopy" + tags, "ScaledGlobalAlphaCopy" + tags);
    if (bNoLogic && !bFilter && (n == 2 || n == 3) && ePair == P3232)
        return pick("ScaledAlphaCopy" + tags, "ScaledBlendAlphaCopy" + tags, "ScaledGlobalAlphaCopy" + tags);
    if (bNoLogic && !bFilter && (n == 6 || n == 7) && ePair == P1616)
        return pick("ScaledTransCopy" + tags, "ScaledTransBlendCopy" + tags, "ScaledTransGlobalAlphaCopy" + tags);

    const bool bTrans = (n & 4) != 0;
    const bool bBlend = (n & 8) != 0;
    const bool bGlobal = (n & 2) != 0;
    bool bAlpha = !bGlobal && (n & 1) && info.bSrcAlpha;
    if (bFilter)
        bAlpha = uMode == 0x201 && (ePair == P16A16 || ePair == P24A24 || ePair == P3232);
    std::string name = "Scaled" + KindName(bTrans, bBlend, bGlobal, bAlpha);
    if (name == "Scaled")
        name += "Blit";
    name += bFilter ? "Filter" : "Copy";
    if (ePair == P16A16A && (name == "ScaledBlitCopy" || name == "ScaledTransCopy"))
        return name + "_32_32";
    return name + tags;
}

// ---- kernel kinds ----------------------------------------------------------------------

enum KeyForm
{
    KEY_AS_READ,  // the pixel as read (16 and 24 bits zero-extended, words whole)
    KEY_OPAQUE,   // the 24-bit pixel with bits 24-31 set
    KEY_THREE     // three bytes of the key against the three bytes of the pixel
};

struct Kind
{
    bool bTrans = false;
    bool bBlend = false;
    bool bAlpha = false;
    bool bGlobal = false;
    bool bFilter = false;
    KeyForm eKey = KEY_AS_READ;
};

inline Kind ParseKernel(const std::string& name)
{
    Kind k;
    k.bTrans = name.find("Trans") != std::string::npos;
    k.bBlend = name.find("Blend") != std::string::npos;
    k.bGlobal = name.find("GlobalAlpha") != std::string::npos;
    k.bAlpha = !k.bGlobal && name.find("Alpha") != std::string::npos;
    k.bFilter = name.find("Filter") != std::string::npos;
    if (name == "ScaledTransGlobalAlphaCopy_24_24" || name == "ScaledTransBlendGlobalAlphaCopy_24_24" ||
        name == "ScaledTransBlendGlobalAlphaCopy_24_24A")
        k.eKey = KEY_OPAQUE;
    else if (name == "ScaledTransBlendCopy_24_24")
        k.eKey = KEY_THREE;
    return k;
}

// True when the key marks the pixel p00 as read from the source.
inline bool Keyed(const Kind& kind, uint32_t p00, uint32_t uKey)
{
    switch (kind.eKey)
    {
    case KEY_OPAQUE:
        return (0xFF000000u | p00) == uKey;
    case KEY_THREE:
        return ByteOf(p00, 0) == ByteOf(uKey, 0) && ByteOf(p00, 1) == ByteOf(uKey, 1) &&
               ByteOf(p00, 2) == ByteOf(uKey, 2);
    default:
        return p00 == uKey;
    }
}

// ---- samplers --------------------------------------------------------------------------

// One channel value mixed from four: horizontal first, each row truncated, each vertical
// term truncated, then the sum.
inline uint32_t MixChannel(uint64_t c00, uint64_t c10, uint64_t c01, uint64_t c11, uint64_t fx, uint64_t fy)
{
    const uint64_t top = (c00 * (65536 - fx) + c10 * fx) / 65536;
    const uint64_t bottom = (c01 * (65536 - fx) + c11 * fx) / 65536;
    return static_cast<uint32_t>(top * (65536 - fy) / 65536 + bottom * fy / 65536);
}

// The three 5-6-5 fields of a colour: [0] bits 0-4, [1] bits 5-10, [2] bits 11-15.
struct Fields
{
    uint32_t f[3];
};

inline Fields Split565(uint32_t c)
{
    return {{c & 0x1F, (c >> 5) & 0x3F, (c >> 11) & 0x1F}};
}

inline uint32_t Join565(const Fields& f)
{
    return f.f[0] | (f.f[1] << 5) | (f.f[2] << 11);
}

const int FIELD_BITS[3] = {5, 6, 5};

// The bilinear sample of four source pixels. 5-6-5 colours: each field taken to 8 bits
// with zero low bits, mixed, and its top bits kept; 8-bit channels: bytes 0-2 mixed. The
// alpha byte is p00's in both.
inline uint32_t Sample(Pair ePair, uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy)
{
    const bool b565 = ePair == P1616 || ePair == P16A16 || ePair == P1616A || ePair == P16A16A;
    uint32_t r = p00 & 0xFF000000u;
    if (b565)
    {
        const Fields a = Split565(p00), b = Split565(p10), c = Split565(p01), d = Split565(p11);
        Fields out;
        for (int i = 0; i < 3; ++i)
        {
            const int up = 8 - FIELD_BITS[i];
            const uint32_t v = MixChannel(a.f[i] << up, b.f[i] << up, c.f[i] << up, d.f[i] << up, fx, fy);
            out.f[i] = v >> up;
        }
        return r | Join565(out);
    }
    for (int k = 0; k < 3; ++k)
        r |= MixChannel(ByteOf(p00, k), ByteOf(p10, k), ByteOf(p01, k), ByteOf(p11, k), fx, fy) << (8 * k);
    return r;
}

// ---- per-pixel operations ----------------------------------------------------------------

// Each 5-6-5 field floor((s * a + d * (256 - a)) / 256).
inline uint32_t Mix565(uint32_t s, uint32_t d, uint32_t a)
{
    const Fields x = Split565(s), y = Split565(d);
    Fields r;
    for (int i = 0; i < 3; ++i)
        r.f[i] = (x.f[i] * a + y.f[i] * (256 - a)) / 256;
    return Join565(r);
}

// Each 5-6-5 field floor((s + d) / 2).
inline uint32_t Avg565(uint32_t s, uint32_t d)
{
    const Fields x = Split565(s), y = Split565(d);
    Fields r;
    for (int i = 0; i < 3; ++i)
        r.f[i] = (x.f[i] + y.f[i]) / 2;
    return Join565(r);
}

// A 16A word: colour, bits 16-23, alpha.
inline uint32_t Make16A(uint32_t colour, uint32_t mid, uint32_t alpha)
{
    return (alpha << 24) | (mid << 16) | colour;
}

// The 16A mix: colour mixed, bits 16-23 zero, alpha a + floor((256 - a) * dA / 256).
inline uint32_t Mix16A(uint32_t x, uint32_t d, uint32_t a)
{
    return Make16A(Mix565(x & 0xFFFF, d & 0xFFFF, a), 0, a + (256 - a) * ByteOf(d, 3) / 256);
}

// The 16A half blend: colour fields and bits 16-23 averaged, alpha the AND of the two.
inline uint32_t Avg16A(uint32_t x, uint32_t d)
{
    return Make16A(Avg565(x & 0xFFFF, d & 0xFFFF), (ByteOf(x, 2) + ByteOf(d, 2)) / 2, ByteOf(x, 3) & ByteOf(d, 3));
}

// Bytes 0 to nBytes - 1 averaged.
inline uint32_t AvgBytes(uint32_t x, uint32_t d, int nBytes)
{
    uint32_t r = 0;
    for (int k = 0; k < nBytes; ++k)
        r |= ((ByteOf(x, k) + ByteOf(d, k)) / 2) << (8 * k);
    return r;
}

// Bytes 0-2 floor((x * a + d * (256 - a)) / 256).
inline uint32_t MixBytes(uint32_t x, uint32_t d, uint32_t a)
{
    uint32_t r = 0;
    for (int k = 0; k < 3; ++k)
        r |= ((ByteOf(x, k) * a + ByteOf(d, k) * (256 - a)) / 256) << (8 * k);
    return r;
}

// The 32-bit composite: bytes 1 and 2 x + floor(d * (256 - a) / 256), byte 0
// floor((255 * x + (256 - a) * d) / 256), each modulo 256; alpha a + floor((256 - a) * dA / 256).
inline uint32_t Over32(uint32_t x, uint32_t d, uint32_t a)
{
    const uint32_t w = 256 - a;
    const uint32_t c0 = ((255 * ByteOf(x, 0) + w * ByteOf(d, 0)) / 256) % 256;
    const uint32_t c1 = (ByteOf(x, 1) + ByteOf(d, 1) * w / 256) % 256;
    const uint32_t c2 = (ByteOf(x, 2) + ByteOf(d, 2) * w / 256) % 256;
    const uint32_t alpha = a + w * ByteOf(d, 3) / 256;
    return (alpha << 24) | (c2 << 16) | (c1 << 8) | c0;
}

// What a kernel of the pair writes for the sample s over the destination pixel d (the
// pixel as the destination format holds it; 24-bit pixels as bytes 0-2 of a word).
inline uint32_t Operate(Pair ePair, const Kind& kind, uint32_t s, uint32_t d, uint32_t g)
{
    const uint32_t sA = ByteOf(s, 3);
    const uint32_t w = kind.bGlobal ? g * sA / 256 : sA; // weight where the source has alpha
    switch (ePair)
    {
    case P1616:
    {
        uint32_t x = kind.bGlobal ? Mix565(s, d, g) : s;
        return kind.bBlend ? Avg565(x, d) : x;
    }
    case P16A16:
    {
        uint32_t x = s & 0xFFFF;
        if (kind.bGlobal || kind.bAlpha)
            x = Mix565(x, d, w);
        return kind.bBlend ? Avg565(x, d) : x;
    }
    case P1616A:
    {
        uint32_t x = kind.bGlobal ? Mix16A(s, d, g) : Make16A(s & 0xFFFF, 0, 255);
        return kind.bBlend ? Avg16A(x, d) : x;
    }
    case P16A16A:
    {
        uint32_t x = (kind.bGlobal || kind.bAlpha) ? Mix16A(s, d, w) : s;
        return kind.bBlend ? Avg16A(x, d) : x;
    }
    case P2424:
    {
        uint32_t x = kind.bGlobal ? MixBytes(s, d, g) : s;
        return kind.bBlend ? AvgBytes(x, d, 3) : x;
    }
    case P24A24:
    {
        uint32_t x = (kind.bGlobal || kind.bAlpha) ? MixBytes(s, d, w) : (s & 0xFFFFFF);
        return kind.bBlend ? AvgBytes(x, d, 3) : x;
    }
    case P2424A:
    {
        const uint32_t opaque = 0xFF000000u | s;
        uint32_t x = kind.bGlobal ? Over32(opaque, d, g) : opaque;
        return kind.bBlend ? AvgBytes(x, d, 4) : x;
    }
    case P3232:
    default:
    {
        uint32_t x = (kind.bGlobal || kind.bAlpha) ? Over32(s, d, w) : s;
        return kind.bBlend ? AvgBytes(x, d, 4) : x;
    }
    }
}

// ---- the scaled walk and the post-pass ---------------------------------------------------

// One scaled blit as a dispatcher receives it; steps in bytes.
struct ScaledCall
{
    uint8_t* pDest;
    int nDestXStep;
    int nDestYStep;
    const uint8_t* pSrc;
    int nSrcXStep;
    int nSrcYStep;
    int nWidth;
    int nHeight;
    int32_t nStepX;
    int32_t nStepY;
    int nSrcWidth;
    int nSrcHeight;
    uint32_t uKey;
    uint32_t uLogicValue;
    uint32_t uGlobalAlpha;
};

// Runs the named kernel. Destination pixel (i, j) samples the source at x = i * stepX,
// y = j * stepY; a Filter kernel mixes where x >> 16 < srcW - 2 and y >> 16 < srcH - 2
// and draws the pixel at the integer position elsewhere, colour-keyed or not.
inline void ScaledKernel(Pair ePair, const std::string& name, const ScaledCall& c)
{
    const PairInfo& info = Info(ePair);
    const Kind kind = ParseKernel(name);
    auto src = [&](int64_t X, int64_t Y) {
        return ReadPixel(c.pSrc + X * c.nSrcXStep + Y * c.nSrcYStep, info.nSrcBytes);
    };
    for (int j = 0; j < c.nHeight; ++j)
        for (int i = 0; i < c.nWidth; ++i)
        {
            const int64_t x = static_cast<int64_t>(i) * c.nStepX;
            const int64_t y = static_cast<int64_t>(j) * c.nStepY;
            const int64_t X = x >> 16, Y = y >> 16;
            const uint32_t fx = static_cast<uint32_t>(x & 0xFFFF), fy = static_cast<uint32_t>(y & 0xFFFF);
            const uint32_t p00 = src(X, Y);
            if (kind.bTrans && Keyed(kind, p00, c.uKey))
                continue;
            uint32_t s = p00;
            if (kind.bFilter && X < c.nSrcWidth - 2 && Y < c.nSrcHeight - 2)
                s = Sample(ePair, p00, src(X + 1, Y), src(X, Y + 1), src(X + 1, Y + 1), fx, fy);
            uint8_t* pd = c.pDest + static_cast<int64_t>(i) * c.nDestXStep + static_cast<int64_t>(j) * c.nDestYStep;
            const uint32_t d = ReadPixel(pd, info.nDestBytes);
            WritePixel(pd, info.nDestBytes, Operate(ePair, kind, s, d, c.uGlobalAlpha));
        }
}

// The logic post-pass of a mode over the destination rectangle: none without a logic
// field or with a logic value of 0; OR, AND or XOR of the value (or its complement) on
// the whole pixel (16-bit pixels with the low 16 bits, 24-bit pixels bytes 0-2).
inline void LogicPass(Pair ePair, uint32_t uMode, const ScaledCall& c)
{
    const uint32_t uLogic = uMode & 0x70;
    if (uLogic == 0 || c.uLogicValue == 0)
        return;
    const uint32_t v = (uMode & 0x80) ? ~c.uLogicValue : c.uLogicValue;
    const int nBytes = Info(ePair).nDestBytes;
    for (int j = 0; j < c.nHeight; ++j)
        for (int i = 0; i < c.nWidth; ++i)
        {
            uint8_t* pd = c.pDest + static_cast<int64_t>(i) * c.nDestXStep + static_cast<int64_t>(j) * c.nDestYStep;
            const uint32_t p = ReadPixel(pd, nBytes);
            uint32_t r = uLogic == 0x10 ? (p | v) : uLogic == 0x20 ? (p & v) : (p ^ v);
            WritePixel(pd, nBytes, r);
        }
}

// A whole scaled blit through the pair's dispatcher. Returns false for an unknown mode,
// with nothing drawn.
inline bool ScaledBlit(Pair ePair, uint32_t uMode, const ScaledCall& c)
{
    const std::string name = ScaledKernelName(ePair, uMode, c.uGlobalAlpha);
    if (name == "?")
        return false;
    if (!name.empty())
        ScaledKernel(ePair, name, c);
    LogicPass(ePair, uMode, c);
    return true;
}

} // namespace BlitRef

#endif
