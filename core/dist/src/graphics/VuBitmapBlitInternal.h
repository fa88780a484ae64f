#ifndef VUBITMAPBLITINTERNAL_H
#define VUBITMAPBLITINTERNAL_H

// Shared pieces of the software blitters: the plain element copy, the logic step,
// the textured-quad edge records, and the pixel formats and pixel arithmetic that
// the unscaled, scaled and transform blitters are instantiated from.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "utility/VuTypes.h"
#include "graphics/VuBlitParams.h"
#include "utility/VuRect.h"

// Copies a rectangle of elements. Element size 1 means three-byte pixels (steps in
// bytes), 2 and 4 mean one VU_UINT16 or VU_UINT32 per pixel (steps in elements).
// Source and destination must not overlap.
void BlitCopy(VU_UINT8* pDest, const VU_UINT8* pSrc, int nWidth, int nHeight, int nDestXStep,
              int nDestYStep, int nSrcXStep, int nSrcYStep, VU_UINT8 uElementSize);

// The logic step over a rectangle: operation 0 OR, 1 AND, 2 XOR, anything else does nothing.
void Logic_16(VU_UINT16* pDest, int nWidth, int nHeight, int nXStep, int nYStep, VU_UINT16 uValue,
              VU_UINT8 uOperation);
void Logic_24(VU_UINT8* pDest, int nWidth, int nHeight, int nXStep, int nYStep, VU_UINT32 uValue,
              VU_UINT8 uOperation);
void Logic_32(VU_UINT32* pDest, int nWidth, int nHeight, int nXStep, int nYStep, VU_UINT32 uValue,
              VU_UINT8 uOperation);

// One corner of a textured quad: source column and row, destination column and row,
// all 16.16 fixed point, and the next corner (null after the last).
struct __VU_2D_TRANSFORM_VERTEX
{
    VU_INT32 u;
    VU_INT32 v;
    VU_INT32 x;
    VU_INT32 y;
    __VU_2D_TRANSFORM_VERTEX* pNext;
};

// One quad edge being walked down the scanlines: current value and step per
// scanline of u, v and x (16.16), and the scanlines left on the edge.
struct __VU_2D_TRANSFORM_EDGE
{
    VU_INT32 u;
    VU_INT32 du;
    VU_INT32 v;
    VU_INT32 dv;
    VU_INT32 x;
    VU_INT32 dx;
    VU_INT32 nLines;

    __VU_2D_TRANSFORM_EDGE() : u(0), du(0), v(0), dv(0), x(0), dx(0), nLines(0) {}
};

// Loads an edge with the segment from its upper vertex to its lower vertex.
void calcEdgeDeltas(__VU_2D_TRANSFORM_EDGE& edge, __VU_2D_TRANSFORM_VERTEX* pFrom, __VU_2D_TRANSFORM_VERTEX* pTo);

class CVUBitmapPriv;

namespace VuBlit
{

// True for the modes an unscaled blit accepts once VU_BLIT_MODE_FILTER is cleared:
// any low four bits, with no logic bit, one logic bit, or one logic bit and LOGIC_NOT.
inline bool IsValidMode(VU_UINT32 uMode)
{
    if (uMode > 0xCF)
        return false;
    const VU_UINT32 uLogic = uMode & 0xF0;
    return uLogic == 0x00 || uLogic == 0x10 || uLogic == 0x20 || uLogic == 0x40 || uLogic == 0x90 ||
           uLogic == 0xA0 || uLogic == 0xC0;
}

// Logic operation number of a mode's logic bits: 0 OR, 1 AND, 2 XOR, -1 none.
inline int LogicOperation(VU_UINT32 uMode)
{
    if (uMode & VU_BLIT_MODE_LOGIC_OR)
        return 0;
    if (uMode & VU_BLIT_MODE_LOGIC_AND)
        return 1;
    if (uMode & VU_BLIT_MODE_LOGIC_XOR)
        return 2;
    return -1;
}

// ---- Pixel formats, as the blitters address them --------------------------------
// Each format names its storage element and loads or stores one pixel as a 32-bit
// value: the 16-bit colour, the 32-bit word, or the three bytes of a 24-bit pixel
// with byte 0 in bits 0-7.

struct Format16
{
    typedef VU_UINT16 Elem;
    static inline VU_UINT32 Load(const Elem* p) { return *p; }
    static inline void Store(Elem* p, VU_UINT32 uValue) { *p = static_cast<VU_UINT16>(uValue); }
};

struct Format16A
{
    typedef VU_UINT32 Elem;
    static inline VU_UINT32 Load(const Elem* p) { return *p; }
    static inline void Store(Elem* p, VU_UINT32 uValue) { *p = uValue; }
};

struct Format24
{
    typedef VU_UINT8 Elem;
    static inline VU_UINT32 Load(const Elem* p)
    {
        return static_cast<VU_UINT32>(p[0]) | (static_cast<VU_UINT32>(p[1]) << 8) | (static_cast<VU_UINT32>(p[2]) << 16);
    }
    static inline void Store(Elem* p, VU_UINT32 uValue)
    {
        p[0] = static_cast<VU_UINT8>(uValue);
        p[1] = static_cast<VU_UINT8>(uValue >> 8);
        p[2] = static_cast<VU_UINT8>(uValue >> 16);
    }
};

// 24A and 32 share one layout: bytes red, green, blue, alpha.
struct Format32
{
    typedef VU_UINT32 Elem;
    static inline VU_UINT32 Load(const Elem* p) { return *p; }
    static inline void Store(Elem* p, VU_UINT32 uValue) { *p = uValue; }
};

// ---- Pixel arithmetic ------------------------------------------------------------
// Integer, truncating, field by field through masks, never dividing.

// Source over destination on 32-bit words with weight w (0-255), colour taken as
// premultiplied: each colour byte is s + floor(d * (256 - w) / 256) modulo 256, the
// alpha byte w + floor((256 - w) * dA / 256).
inline VU_UINT32 Over32(VU_UINT32 s, VU_UINT32 d, VU_UINT32 w)
{
    const VU_UINT32 k = 256 - w;
    const VU_UINT32 a = w + ((k * (d >> 24)) >> 8);
    const VU_UINT32 c2 = ((((d & 0xFF0000) * k) >> 8) + (s & 0xFF0000)) & 0xFF0000;
    const VU_UINT32 c1 = ((((d & 0xFF00) * k) >> 8) + (s & 0xFF00)) & 0xFF00;
    const VU_UINT32 c0 = (((d & 0xFF) * k + (s & 0xFF) * 256) & 0xFF00) >> 8;
    return (a << 24) | c2 | c1 | c0;
}

// Every byte, alpha included, becomes floor((a + b) / 2).
inline VU_UINT32 Half32(VU_UINT32 a, VU_UINT32 b)
{
    return (((a ^ b) & 0xFEFEFEFE) >> 1) + (a & b);
}

// Weighted mix of two 5-6-5 colours: each field floor((s * w + d * (256 - w)) / 256).
inline VU_UINT32 Mix565(VU_UINT32 s, VU_UINT32 d, VU_UINT32 w)
{
    const VU_UINT32 k = 256 - w;
    const VU_UINT32 f0 = ((s & 0xF800) * w + (d & 0xF800) * k) & 0xF80000;
    const VU_UINT32 f1 = ((s & 0x07E0) * w + (d & 0x07E0) * k) & 0x07E000;
    const VU_UINT32 f2 = ((s & 0x001F) * w + (d & 0x001F) * k) & 0x001F00;
    return (f0 | f1 | f2) >> 8;
}

// Half blend of two 5-6-5 colours; the mask keeps every field's low bit from
// crossing into its neighbour.
inline VU_UINT32 Half565(VU_UINT32 a, VU_UINT32 b)
{
    return (((a ^ b) & 0xF7DE) >> 1) + (a & b);
}

// 16A over 16A with weight w: colour mixed as Mix565, alpha w + floor((256 - w) * dA / 256),
// bits 16-23 cleared.
inline VU_UINT32 Over16A(VU_UINT32 s, VU_UINT32 d, VU_UINT32 w)
{
    const VU_UINT32 a = w + (((256 - w) * (d >> 24)) >> 8);
    return (a << 24) | Mix565(s & 0xFFFF, d & 0xFFFF, w);
}

// Half blend of two 16A words: colour fields and bits 16-23 averaged, the alpha
// byte becomes the AND of the two alpha bytes (the mask leaves it out).
inline VU_UINT32 Half16A(VU_UINT32 a, VU_UINT32 b)
{
    return (((a ^ b) & 0x00FEF7DE) >> 1) + (a & b);
}

// Weighted mix of the three low bytes, channel by channel.
inline VU_UINT32 Mix888(VU_UINT32 s, VU_UINT32 d, VU_UINT32 w)
{
    const VU_UINT32 k = 256 - w;
    const VU_UINT32 rb = (((s & 0xFF00FF) * w + (d & 0xFF00FF) * k) >> 8) & 0xFF00FF;
    const VU_UINT32 g = (((s & 0x00FF00) * w + (d & 0x00FF00) * k) >> 8) & 0x00FF00;
    return rb | g;
}

// Half blend of the three low bytes, channel by channel.
inline VU_UINT32 Half888(VU_UINT32 a, VU_UINT32 b)
{
    return (((a ^ b) & 0xFEFEFE) >> 1) + (a & b & 0xFFFFFF);
}

// Source over destination on 32-bit words with weight a (0-255), the source colour
// added unweighted except byte 0, which is weighted by 255: bytes 1 and 2 become
// s + floor(d * (256 - a) / 256), byte 0 floor((255 * s + (256 - a) * d) / 256), each
// modulo 256 (nothing saturates); the alpha byte a + floor((256 - a) * dA / 256). The
// alpha byte of s is not read.
inline VU_UINT32 Over32Red255(VU_UINT32 s, VU_UINT32 d, VU_UINT32 a)
{
    const VU_UINT32 k = 256 - a;
    const VU_UINT32 alpha = a + ((k * (d >> 24)) >> 8);
    const VU_UINT32 c2 = ((((d & 0xFF0000) * k) >> 8) + (s & 0xFF0000)) & 0xFF0000;
    const VU_UINT32 c1 = ((((d & 0xFF00) * k) >> 8) + (s & 0xFF00)) & 0xFF00;
    const VU_UINT32 c0 = (((s & 0xFF) * 255 + (d & 0xFF) * k) & 0xFF00) >> 8;
    return (alpha << 24) | c2 | c1 | c0;
}

// ---- Samplers ------------------------------------------------------------------------
// A sampler turns the source pixel at an integer position (p00) and its right, lower
// and lower-right neighbours into the pixel a kernel draws. fx and fy are the 16-bit
// fractions of the position. The walk decides where the neighbours may be read; where
// they may not, it draws p00 as it is.

// One channel of the bilinear mix: the two rows mixed horizontally and truncated, then
// each weighted vertically and truncated before the two are added. Channel values up
// to 255 keep every product inside 32 bits.
inline VU_UINT32 BilinearChannel(VU_UINT32 c00, VU_UINT32 c10, VU_UINT32 c01, VU_UINT32 c11, VU_UINT32 fx,
                                 VU_UINT32 fy)
{
    const VU_UINT32 top = (c00 * (0x10000 - fx) + c10 * fx) >> 16;
    const VU_UINT32 bottom = (c01 * (0x10000 - fx) + c11 * fx) >> 16;
    return ((top * (0x10000 - fy)) >> 16) + ((bottom * fy) >> 16);
}

// The nearest sample: p00 itself.
struct Nearest
{
    static constexpr bool FILTER = false;
};

// 5-6-5 colours (16, or the low half of 16A): each field widened to 8 bits with zero
// low bits, mixed, and packed back by dropping the low bits. The result carries the
// alpha byte of p00 and zero in bits 16-23.
struct Bilinear565
{
    static constexpr bool FILTER = true;
    static inline VU_UINT32 Mix(VU_UINT32 p00, VU_UINT32 p10, VU_UINT32 p01, VU_UINT32 p11, VU_UINT32 fx,
                                VU_UINT32 fy)
    {
        const VU_UINT32 hi = BilinearChannel((p00 & 0xF800) >> 8, (p10 & 0xF800) >> 8, (p01 & 0xF800) >> 8,
                                             (p11 & 0xF800) >> 8, fx, fy);
        const VU_UINT32 mid = BilinearChannel((p00 & 0x07E0) >> 3, (p10 & 0x07E0) >> 3, (p01 & 0x07E0) >> 3,
                                              (p11 & 0x07E0) >> 3, fx, fy);
        const VU_UINT32 lo = BilinearChannel((p00 & 0x001F) << 3, (p10 & 0x001F) << 3, (p01 & 0x001F) << 3,
                                             (p11 & 0x001F) << 3, fx, fy);
        return (p00 & 0xFF000000) | ((hi & 0xF8) << 8) | ((mid & 0xFC) << 3) | ((lo & 0xF8) >> 3);
    }
};

// Three 8-bit channels in bits 0-7, 8-15 and 16-23, each mixed on its own; the result
// carries the alpha byte of p00, never mixed. Channels 0 and 2 are mixed side by side in
// the two halves of a 64-bit word: every product of a channel and a weight stays below
// 2^24, so nothing carries from one half into the other, and masks drop what each
// shift moves across.
struct Bilinear888
{
    static constexpr bool FILTER = true;
    static inline VU_UINT64 Lanes(VU_UINT32 p)
    {
        return (static_cast<VU_UINT64>(p & 0xFF0000) << 16) | (p & 0xFF);
    }
    static inline VU_UINT32 Mix(VU_UINT32 p00, VU_UINT32 p10, VU_UINT32 p01, VU_UINT32 p11, VU_UINT32 fx,
                                VU_UINT32 fy)
    {
        const VU_UINT64 M = 0x000000FF000000FFull;
        const VU_UINT64 wx = 0x10000 - fx;
        const VU_UINT64 top = ((Lanes(p00) * wx + Lanes(p10) * fx) >> 16) & M;
        const VU_UINT64 bottom = ((Lanes(p01) * wx + Lanes(p11) * fx) >> 16) & M;
        const VU_UINT64 v = (((top * (0x10000 - fy)) >> 16) & M) + (((bottom * fy) >> 16) & M);
        const VU_UINT32 c1 =
            BilinearChannel((p00 >> 8) & 0xFF, (p10 >> 8) & 0xFF, (p01 >> 8) & 0xFF, (p11 >> 8) & 0xFF, fx, fy);
        return (p00 & 0xFF000000) | (c1 << 8) | static_cast<VU_UINT32>(v & 0xFF) |
               (static_cast<VU_UINT32>(v >> 16) & 0xFF0000);
    }
};

// ---- Pair rules ------------------------------------------------------------------------
// The pixel arithmetic of each format pair, shared by the unscaled, scaled and transform
// blitters. A kernel is one instantiation of its family's walk over a rules struct.

// How a row routine weighs the source.
enum
{
    W_NONE = 0,          // plain copy (with the pair's format conversion)
    W_ALPHA = 1,         // by the source pixel's alpha
    W_GLOBAL = 2,        // by the global alpha (times the source alpha where the source has one)
    W_GLOBAL_REPLACE = 3 // 32-bit only: the source colour with the global weight as its alpha
};

// The composition every pair shares: weigh (or convert), then half-blend with the
// destination as it was. A pair supplies Convert, Mix, SourceAlpha, GlobalWeight and Half.
template <class P>
struct PairRules
{
    static inline bool KeyMatch(VU_UINT32 s, VU_UINT32 uKey) { return s == uKey; }

    template <int W, bool TRANS, bool BLEND>
    static inline VU_UINT32 Pixel(VU_UINT32 s, VU_UINT32 d, VU_UINT32 g)
    {
        VU_UINT32 x;
        if constexpr (W == W_NONE)
            x = P::Convert(s);
        else if constexpr (W == W_ALPHA)
            x = P::Mix(s, d, P::SourceAlpha(s));
        else
            x = P::Mix(s, d, P::GlobalWeight(s, g));
        if constexpr (BLEND)
            x = P::Half(x, d);
        return x;
    }
};

// 32 (or 24A with alpha) onto 32 or 24A; colour is premultiplied, so the source is added unweighted.
struct Pair3232 : PairRules<Pair3232>
{
    typedef Format32 Src;
    typedef Format32 Dst;
    static inline VU_UINT32 Convert(VU_UINT32 s) { return s; }
    static inline VU_UINT32 SourceAlpha(VU_UINT32 s) { return s >> 24; }
    static inline VU_UINT32 GlobalWeight(VU_UINT32 s, VU_UINT32 g) { return (g * (s >> 24)) >> 8; }
    static inline VU_UINT32 Mix(VU_UINT32 s, VU_UINT32 d, VU_UINT32 w) { return Over32(s, d, w); }
    static inline VU_UINT32 Half(VU_UINT32 a, VU_UINT32 b) { return Half32(a, b); }

    template <int W, bool TRANS, bool BLEND>
    static inline VU_UINT32 Pixel(VU_UINT32 s, VU_UINT32 d, VU_UINT32 g)
    {
        // The plain global-alpha copy of this pair does not composite: it writes the
        // source colour with the weighted alpha and never reads the destination.
        if constexpr (W == W_GLOBAL_REPLACE)
            return (GlobalWeight(s, g) << 24) | (s & 0xFFFFFF);
        else
            return PairRules<Pair3232>::Pixel<W, TRANS, BLEND>(s, d, g);
    }
};

// 16A onto 16A.
struct Pair16A16A : PairRules<Pair16A16A>
{
    typedef Format16A Src;
    typedef Format16A Dst;
    static inline VU_UINT32 Convert(VU_UINT32 s) { return s; }
    static inline VU_UINT32 SourceAlpha(VU_UINT32 s) { return s >> 24; }
    static inline VU_UINT32 GlobalWeight(VU_UINT32 s, VU_UINT32 g) { return (g * (s >> 24)) >> 8; }
    static inline VU_UINT32 Mix(VU_UINT32 s, VU_UINT32 d, VU_UINT32 w) { return Over16A(s, d, w); }
    static inline VU_UINT32 Half(VU_UINT32 a, VU_UINT32 b) { return Half16A(a, b); }
};

// 16 onto 16.
struct Pair1616 : PairRules<Pair1616>
{
    typedef Format16 Src;
    typedef Format16 Dst;
    static inline VU_UINT32 Convert(VU_UINT32 s) { return s; }
    static inline VU_UINT32 SourceAlpha(VU_UINT32) { return 255; }
    static inline VU_UINT32 GlobalWeight(VU_UINT32, VU_UINT32 g) { return g; }
    static inline VU_UINT32 Mix(VU_UINT32 s, VU_UINT32 d, VU_UINT32 w) { return Mix565(s, d, w); }
    static inline VU_UINT32 Half(VU_UINT32 a, VU_UINT32 b) { return Half565(a, b); }
};

// 16A onto 16: alpha only weighs, it is never written.
struct Pair16A16 : PairRules<Pair16A16>
{
    typedef Format16A Src;
    typedef Format16 Dst;
    static inline VU_UINT32 Convert(VU_UINT32 s) { return s & 0xFFFF; }
    static inline VU_UINT32 SourceAlpha(VU_UINT32 s) { return s >> 24; }
    static inline VU_UINT32 GlobalWeight(VU_UINT32 s, VU_UINT32 g) { return (g * (s >> 24)) >> 8; }
    static inline VU_UINT32 Mix(VU_UINT32 s, VU_UINT32 d, VU_UINT32 w) { return Mix565(s & 0xFFFF, d, w); }
    static inline VU_UINT32 Half(VU_UINT32 a, VU_UINT32 b) { return Half565(a, b); }
};

// 16 onto 16A: the source counts as opaque.
struct Pair1616A : PairRules<Pair1616A>
{
    typedef Format16 Src;
    typedef Format16A Dst;

    template <int W, bool TRANS, bool BLEND>
    static inline VU_UINT32 Pixel(VU_UINT32 s, VU_UINT32 d, VU_UINT32 g)
    {
        const VU_UINT32 c = d & 0xFFFF;
        if constexpr (!BLEND)
        {
            if constexpr (W == W_NONE)
                return 0xFF000000 | s;
            else
                return Over16A(s, d, g);
        }
        else if constexpr (W == W_NONE && !TRANS)
        {
            // The plain half blend makes the pixel opaque...
            return 0xFF000000 | Half565(s, c);
        }
        else
        {
            // ...while the keyed one and those with global alpha keep the destination's alpha.
            const VU_UINT32 t = 0xFF000000 | (W == W_NONE ? s : Mix565(s, c, g));
            return Half16A(t, d);
        }
    }
};

// 24 onto 24, channel by channel; the key is the low 24 bits.
struct Pair2424 : PairRules<Pair2424>
{
    typedef Format24 Src;
    typedef Format24 Dst;
    static inline bool KeyMatch(VU_UINT32 s, VU_UINT32 uKey) { return s == (uKey & 0xFFFFFF); }
    static inline VU_UINT32 Convert(VU_UINT32 s) { return s; }
    static inline VU_UINT32 SourceAlpha(VU_UINT32) { return 255; }
    static inline VU_UINT32 GlobalWeight(VU_UINT32, VU_UINT32 g) { return g; }
    static inline VU_UINT32 Mix(VU_UINT32 s, VU_UINT32 d, VU_UINT32 w) { return Mix888(s, d, w); }
    static inline VU_UINT32 Half(VU_UINT32 a, VU_UINT32 b) { return Half888(a, b); }
};

// 24A or 32 with alpha onto 24: alpha only weighs.
struct Pair24A24 : PairRules<Pair24A24>
{
    typedef Format32 Src;
    typedef Format24 Dst;
    static inline VU_UINT32 Convert(VU_UINT32 s) { return s & 0xFFFFFF; }
    static inline VU_UINT32 SourceAlpha(VU_UINT32 s) { return s >> 24; }
    static inline VU_UINT32 GlobalWeight(VU_UINT32 s, VU_UINT32 g) { return (g * (s >> 24)) >> 8; }
    static inline VU_UINT32 Mix(VU_UINT32 s, VU_UINT32 d, VU_UINT32 w) { return Mix888(s, d, w); }
    static inline VU_UINT32 Half(VU_UINT32 a, VU_UINT32 b) { return Half888(a, b); }
};

// 24 onto 24A: the source counts as opaque; the half blends average the alpha byte too.
struct Pair2424A : PairRules<Pair2424A>
{
    typedef Format24 Src;
    typedef Format32 Dst;
    static inline VU_UINT32 Convert(VU_UINT32 s) { return 0xFF000000 | s; }
    static inline VU_UINT32 SourceAlpha(VU_UINT32) { return 255; }
    static inline VU_UINT32 GlobalWeight(VU_UINT32, VU_UINT32 g) { return g; }
    static inline VU_UINT32 Mix(VU_UINT32 s, VU_UINT32 d, VU_UINT32 w)
    {
        return ((w + (((256 - w) * (d >> 24)) >> 8)) << 24) | Mix888(s, d, w);
    }
    static inline VU_UINT32 Half(VU_UINT32 a, VU_UINT32 b) { return Half32(a, b); }
};

// ---- Scaled rules ----------------------------------------------------------------------
// Where the scaled kernels' arithmetic differs from the unscaled pair's.

// 16 onto 16A: the source word is opaque with zero in bits 16-23; the global-alpha mix
// composites the alpha as well, and every half blend keeps the AND of the alphas and
// halves the destination's bits 16-23.
struct ScaledPair1616A
{
    typedef Format16 Src;
    typedef Format16A Dst;

    template <int W, bool TRANS, bool BLEND>
    static inline VU_UINT32 Pixel(VU_UINT32 s, VU_UINT32 d, VU_UINT32 g)
    {
        VU_UINT32 x;
        if constexpr (W == W_NONE)
            x = 0xFF000000 | (s & 0xFFFF);
        else
            x = Over16A(s, d, g);
        if constexpr (BLEND)
            x = Half16A(x, d);
        return x;
    }
};

// A pair's rules with another alpha mix.
template <class P, class M>
struct RemixedPair : PairRules<RemixedPair<P, M>>
{
    typedef typename P::Src Src;
    typedef typename P::Dst Dst;
    static inline VU_UINT32 Convert(VU_UINT32 s) { return P::Convert(s); }
    static inline VU_UINT32 SourceAlpha(VU_UINT32 s) { return P::SourceAlpha(s); }
    static inline VU_UINT32 GlobalWeight(VU_UINT32 s, VU_UINT32 g) { return P::GlobalWeight(s, g); }
    static inline VU_UINT32 Mix(VU_UINT32 s, VU_UINT32 d, VU_UINT32 w) { return M::Mix(s, d, w); }
    static inline VU_UINT32 Half(VU_UINT32 a, VU_UINT32 b) { return P::Half(a, b); }
};

struct MixOver32Red255
{
    static inline VU_UINT32 Mix(VU_UINT32 s, VU_UINT32 d, VU_UINT32 w) { return Over32Red255(s, d, w); }
};

// 24 onto 24A: the global-alpha mix adds the source colour at full weight.
typedef RemixedPair<Pair2424A, MixOver32Red255> ScaledPair2424A;

// 32 onto 32: every weighted kind composites, byte 0 of the source weighted by 255, and
// the global alpha scales the source alpha (the plain global-alpha copy composites too).
typedef RemixedPair<Pair3232, MixOver32Red255> ScaledPair3232;

} // namespace VuBlit

// The vector forms of the rules above, where the build has them.
#include "graphics/VuBitmapBlitSimd.h"

namespace VuBlit
{

// ---- Logic post-pass ---------------------------------------------------------------------

enum VU_LOGIC_KIND
{
    LOGIC_16, // Logic_16 with the low 16 bits of the value
    LOGIC_24, // Logic_24 (the low 24 bits, byte by byte)
    LOGIC_32  // Logic_32 with all 32 bits
};

// Runs the logic step of a mode over the destination rectangle: skipped for a logic
// value of 0 (or, with bComplementBelow255, for a complemented value of 255 or more).
void RunLogicStep(VU_LOGIC_KIND eKind, bool bComplementBelow255, VU_UINT32 uMode, VU_UINT32 uLogicValue,
                  VU_UINT8* pDest, int nWidth, int nHeight, int nXStep, int nYStep);

// Applies one logic operation (0 OR, 1 AND, 2 XOR) with a value over the rectangle.
void ApplyLogic(VU_LOGIC_KIND eKind, VU_UINT8 uOperation, VU_UINT32 uValue, VU_UINT8* pDest, int nWidth,
                int nHeight, int nXStep, int nYStep);

// ---- Scaled blits --------------------------------------------------------------------------

// Every scaled kernel has this shape: (destination start, source start, width, height,
// destination x and y step, 16.16 x and y source step, source x and y step, source
// rectangle width and height, colour key, global alpha); steps count the formats'
// elements. Each kernel uses of the trailing arguments what its name says.
typedef void (*VU_SCALED_FN)(VU_UINT8* pDest, const VU_UINT8* pSrc, int nWidth, int nHeight, int nDestXStep,
                             int nDestYStep, int nStepX, int nStepY, int nSrcXStep, int nSrcYStep, int nSrcWidth,
                             int nSrcHeight, VU_UINT32 uKey, VU_UINT8 uGlobalAlpha);

enum VU_SCALED_PAIR
{
    SCALED_PAIR_1616,
    SCALED_PAIR_16A16,
    SCALED_PAIR_1616A,
    SCALED_PAIR_16A16A,
    SCALED_PAIR_2424,
    SCALED_PAIR_24A24,
    SCALED_PAIR_2424A,
    SCALED_PAIR_3232,
    SCALED_PAIR_COUNT
};

// What a scaled blit does for a pair, a mode, a global alpha and a logic value.
struct VU_SCALED_DECISION
{
    bool bKnown;             // false: an unknown mode, nothing drawn, no post-pass
    VU_SCALED_FN pfnKernel;  // null: nothing drawn
    const char* szKernel;    // the kernel's name, or null
    bool bKey;               // the kernel takes the colour key
    bool bGlobalAlpha;       // the kernel takes the global alpha
    int nLogicOperation;     // the post-pass: 0 OR, 1 AND, 2 XOR, -1 none (or skipped for a value of 0)
    bool bLogicComplement;   // the post-pass applies the complement of the logic value
    VU_UINT32 uLogicValue;   // the value the post-pass applies
};

VU_SCALED_DECISION DecodeScaledMode(VU_SCALED_PAIR ePair, VU_UINT32 uMode, VU_UINT8 uGlobalAlpha,
                                    VU_UINT32 uLogicValue);

// The kernel of that name, or null.
VU_SCALED_FN FindScaledKernel(const char* szName);

// Decodes the mode, runs the kernel and the post-pass. Returns false for an unknown
// mode, with nothing drawn.
bool RunScaledPair(VU_SCALED_PAIR ePair, const VU_BLIT_PARAMS& params, VU_UINT8* pDest, const VU_UINT8* pSrc,
                   VU_UINT32 uBlitMode, const VU_RECT_REL* pSrcRect, VU_INT32 nSrcXStep, VU_INT32 nSrcYStep,
                   VU_INT32 nDestXStep, VU_INT32 nDestYStep, VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nStepX,
                   VU_INT32 nStepY);

// Whether the blit rows that need AVX2 (the nearest-sample 32-bit reductions, the
// block copy) run where the processor has it (the default); false keeps every row on
// its SSE2 or library form, so that both forms can be checked against the plain rows.
// Returns the previous setting.
bool AllowAvx2BlitRows(bool bAllowed);
// True when a blit started now would run the AVX2 rows.
bool Avx2BlitRowsRun();

// Copies nBytes from pSrc to pDest as memmove does (the ranges may overlap).
void CopyBlock(void* pDest, const void* pSrc, size_t nBytes);

// ---- Transform (textured-quad) blits ------------------------------------------------------

// The 16A half blend that leaves bits 16-23 out: colour fields averaged, bits 16-23 kept
// only where both words have them (so 0 after a global-alpha mix), alpha the AND of the two.
inline VU_UINT32 Half16AColour(VU_UINT32 a, VU_UINT32 b)
{
    return (((a ^ b) & 0x0000F7DE) >> 1) + (a & b);
}

// Where a transform variant tests the colour key.
enum
{
    TKEY_NONE,   // no colour key
    TKEY_SAMPLE, // on the finished sample (after any bilinear mix or fallback)
    TKEY_T00     // on the top-left texel, right after it is read, before anything else
};

// Every transform variant has this shape, so that a pair's table can hold any of them:
// destination and source buffer starts, their element steps, the source rectangle's size,
// the clip rectangle (inside the destination), the first and last vertex of the quad, the
// vertices where the left and right chains start, the colour key and the global alpha.
// Each variant uses of the last two what its name says.
typedef void (*VU_TRANSFORM_FN)(VU_UINT8* pDst, const VU_UINT8* pSrc, VU_INT32 nDstXMov, VU_INT32 nDstYMov,
                                VU_INT32 nSrcWidth, VU_INT32 nSrcHeight, VU_INT32 nSrcXMov, VU_INT32 nSrcYMov,
                                const VU_RECT* pClipRect, __VU_2D_TRANSFORM_VERTEX* pFirstVertex,
                                __VU_2D_TRANSFORM_VERTEX* pLastVertex, __VU_2D_TRANSFORM_VERTEX* pLeftVertex,
                                __VU_2D_TRANSFORM_VERTEX* pRightVertex, VU_UINT32 uColorKey, VU_UINT8 uGlobalAlpha);

// Adds in 32 bits with wrap-around: a destination column step may pass the 32-bit range
// on a quad whose corners lie far apart; the walk only ever clips the result.
inline VU_INT32 WrapAdd(VU_INT32 a, VU_INT32 b)
{
    return static_cast<VU_INT32>(static_cast<VU_UINT32>(a) + static_cast<VU_UINT32>(b));
}

// Loads the next segment of a chain: from the chain's current vertex to the one before it
// (left chain, wrapping from the first vertex to the last) or after it (right chain).
// False when the segment rises: the walk ends there.
template <bool LEFT>
inline bool NextTransformSegment(__VU_2D_TRANSFORM_EDGE& edge, __VU_2D_TRANSFORM_VERTEX*& pCurrent,
                                 __VU_2D_TRANSFORM_VERTEX* pFirst, __VU_2D_TRANSFORM_VERTEX* pLast)
{
    __VU_2D_TRANSFORM_VERTEX* pTo;
    if constexpr (LEFT)
        pTo = pCurrent == pFirst ? pLast : pCurrent - 1;
    else
        pTo = pCurrent == pLast ? pFirst : pCurrent + 1;
    const VU_INT64 nLines = (static_cast<VU_INT64>(pTo->y) - pCurrent->y) >> 16;
    if (nLines < 0)
        return false;
    edge.nLines = static_cast<VU_INT32>(nLines);
    calcEdgeDeltas(edge, pCurrent, pTo);
    pCurrent = pTo;
    return true;
}

inline void StepTransformEdge(__VU_2D_TRANSFORM_EDGE& edge)
{
    edge.u += edge.du;
    edge.v += edge.dv;
    edge.x = WrapAdd(edge.x, edge.dx);
}

// The textured-quad walk every transform variant shares. The left chain runs from the top
// vertex to lower array positions, the right chain to higher ones; each segment covers the
// scanlines from its upper vertex's row up to, not including, its lower vertex's row, and
// the walk ends at the first rising segment of either chain. A scanline inside the clip
// rectangle draws the columns floor(L.x) to floor(R.x) - 1 (cut to the clip), the first at
// the left edge's source position, stepping the source by the difference over the 16.16
// width, truncated; a width of 0 draws nothing. Copy variants read the nearest texel; Filter
// variants mix it with its right, lower and lower-right neighbours where the texel lies left
// of the source rectangle's last two columns and above its last two rows, and draw it as it
// is elsewhere. R gives the pixel arithmetic, KEY where the colour key is tested, W the
// weight and BLEND the 50 % blend; SKIP0 leaves pixels of weight 0 unwritten.
template <class R, class SAMPLER, int KEY, int W, bool BLEND, bool SKIP0>
void TransformWalk(VU_UINT8* pDst, const VU_UINT8* pSrc, VU_INT32 nDstXMov, VU_INT32 nDstYMov, VU_INT32 nSrcWidth,
                   VU_INT32 nSrcHeight, VU_INT32 nSrcXMov, VU_INT32 nSrcYMov, const VU_RECT* pClipRect,
                   __VU_2D_TRANSFORM_VERTEX* pFirstVertex, __VU_2D_TRANSFORM_VERTEX* pLastVertex,
                   __VU_2D_TRANSFORM_VERTEX* pLeftVertex, __VU_2D_TRANSFORM_VERTEX* pRightVertex, VU_UINT32 uColorKey,
                   VU_UINT8 uGlobalAlpha)
{
    typedef typename R::Dst D;
    typedef typename R::Src S;
    typename D::Elem* const pd = reinterpret_cast<typename D::Elem*>(pDst);
    const typename S::Elem* const ps = reinterpret_cast<const typename S::Elem*>(pSrc);
    const VU_UINT32 g = uGlobalAlpha;
    const VU_RECT clip = *pClipRect;
    // The filter's margin, measured from the source rectangle's top-left corner.
    const VU_INT64 nLeft0 = pFirstVertex->u >> 16;
    const VU_INT64 nTop0 = pFirstVertex->v >> 16;
    const VU_INT64 nFilterX = static_cast<VU_INT64>(nSrcWidth) - 2;
    const VU_INT64 nFilterY = static_cast<VU_INT64>(nSrcHeight) - 2;
    const ptrdiff_t nRight = nSrcXMov;
    const ptrdiff_t nBelow = nSrcYMov;
#if VU_BLIT_SIMD
    // The bytes the walk may read: the source rectangle with a margin of two texels and
    // two rows on every side.
    const VU_UINT8* pSrcLow = nullptr;
    size_t nSrcBytes = 0;
    {
        const ptrdiff_t nRow = nSrcYMov < 0 ? -static_cast<ptrdiff_t>(nSrcYMov) : nSrcYMov;
        const ptrdiff_t nFirst = static_cast<ptrdiff_t>(nTop0 - 2) * nSrcYMov + static_cast<ptrdiff_t>(nLeft0 - 2) * nSrcXMov;
        const ptrdiff_t nLast = static_cast<ptrdiff_t>(nTop0 + nSrcHeight + 2) * nSrcYMov +
                                static_cast<ptrdiff_t>(nLeft0 + nSrcWidth + 2) * nSrcXMov;
        const ptrdiff_t nLow = (nFirst < nLast ? nFirst : nLast) - nRow;
        const ptrdiff_t nHigh = (nFirst < nLast ? nLast : nFirst) + nRow;
        pSrcLow = reinterpret_cast<const VU_UINT8*>(reinterpret_cast<uintptr_t>(pSrc) +
                                                    static_cast<uintptr_t>(nLow * static_cast<ptrdiff_t>(sizeof(typename S::Elem))));
        nSrcBytes = static_cast<size_t>(nHigh - nLow) * sizeof(typename S::Elem);
    }
#endif

    __VU_2D_TRANSFORM_EDGE left;
    __VU_2D_TRANSFORM_EDGE right;
    __VU_2D_TRANSFORM_VERTEX* pLeft = pLeftVertex;
    __VU_2D_TRANSFORM_VERTEX* pRightV = pRightVertex;
    VU_INT64 nY = pLeftVertex->y >> 16;

    for (;;)
    {
        if (left.nLines == 0 && !NextTransformSegment<true>(left, pLeft, pFirstVertex, pLastVertex))
            return;
        if (right.nLines == 0 && !NextTransformSegment<false>(right, pRightV, pFirstVertex, pLastVertex))
            return;
        if (left.nLines == 0 && right.nLines == 0)
            return;
        const VU_INT32 n = left.nLines < right.nLines ? left.nLines : right.nLines;
        left.nLines -= n;
        right.nLines -= n;
        for (VU_INT32 i = 0; i < n; ++i, ++nY, StepTransformEdge(left), StepTransformEdge(right))
        {
            if (nY < clip.top || nY >= clip.bottom)
                continue;
            const VU_INT64 w = (static_cast<VU_INT64>(right.x) - left.x) >> 16;
            if (w == 0)
                continue;
            VU_INT64 xs = left.x >> 16;
            VU_INT64 xe = right.x >> 16;
            if (xe > clip.right)
                xe = clip.right;
            if (xs < clip.left)
                xs = clip.left;
            if (xs >= xe)
                continue;
            const VU_INT64 su = (static_cast<VU_INT64>(right.u) - left.u) / w;
            const VU_INT64 sv = (static_cast<VU_INT64>(right.v) - left.v) / w;
            const VU_INT64 nSkip = xs - (left.x >> 16);
            VU_INT64 u = left.u + su * nSkip;
            VU_INT64 v = left.v + sv * nSkip;
            typename D::Elem* d = pd + static_cast<ptrdiff_t>(nY) * nDstYMov + static_cast<ptrdiff_t>(xs) * nDstXMov;
            if constexpr (!SAMPLER::FILTER && KEY == TKEY_NONE && W == W_NONE && !BLEND &&
                          std::is_same<typename R::Src, typename R::Dst>::value)
            {
                // A plain copy between equal formats whose span steps one texel per pixel
                // along a source row moves the span's bytes at once.
                const ptrdiff_t nPixel = sizeof(typename S::Elem) == 1 ? 3 : 1;
                if (su == 0x10000 && sv == 0 && nDstXMov == nPixel && nSrcXMov == nPixel)
                {
                    const typename S::Elem* p =
                        ps + static_cast<ptrdiff_t>(u >> 16) * nSrcXMov + static_cast<ptrdiff_t>(v >> 16) * nSrcYMov;
                    const size_t nBytes = static_cast<size_t>(xe - xs) * nPixel * sizeof(typename S::Elem);
                    const uintptr_t a = reinterpret_cast<uintptr_t>(d), b = reinterpret_cast<uintptr_t>(p);
                    if (a + nBytes <= b || b + nBytes <= a)
                    {
                        memcpy(d, p, nBytes);
                        continue;
                    }
                }
            }
            // One pixel at source position (u, v).
            auto drawPixel = [&](typename D::Elem* d, VU_INT64 u, VU_INT64 v) {
                const VU_INT64 ui = u >> 16;
                const VU_INT64 vi = v >> 16;
                const typename S::Elem* p =
                    ps + static_cast<ptrdiff_t>(ui) * nSrcXMov + static_cast<ptrdiff_t>(vi) * nSrcYMov;
                VU_UINT32 s = S::Load(p);
                if constexpr (KEY == TKEY_T00)
                {
                    if (R::KeyMatch(s, uColorKey))
                        return;
                }
                if constexpr (SAMPLER::FILTER)
                {
                    if (ui - nLeft0 < nFilterX && vi - nTop0 < nFilterY)
                        s = SAMPLER::Mix(s, S::Load(p + nRight), S::Load(p + nBelow), S::Load(p + nRight + nBelow),
                                         static_cast<VU_UINT32>(u) & 0xFFFF, static_cast<VU_UINT32>(v) & 0xFFFF);
                }
                if constexpr (KEY == TKEY_SAMPLE)
                {
                    if (R::KeyMatch(s, uColorKey))
                        return;
                }
                if constexpr (SKIP0)
                {
                    const VU_UINT32 wgt = W == W_ALPHA ? R::SourceAlpha(s) : R::GlobalWeight(s, g);
                    if (wgt == 0)
                        return;
                }
                if constexpr (W == W_NONE && !BLEND)
                    D::Store(d, R::template Pixel<W, KEY != TKEY_NONE, BLEND>(s, 0, g));
                else
                    D::Store(d, R::template Pixel<W, KEY != TKEY_NONE, BLEND>(s, D::Load(d), g));
            };
            VU_INT64 x = xs;
#if VU_BLIT_SIMD
            if constexpr (VectorRules<R>::AVAILABLE && (std::is_same<SAMPLER, Nearest>::value ||
                                                        std::is_same<SAMPLER, Bilinear888>::value) &&
                          std::is_same<typename S::Elem, VU_UINT32>::value &&
                          std::is_same<typename D::Elem, VU_UINT32>::value)
            {
                // Four pixels at a time where pixels and texels are adjacent elements and
                // the span lies apart from the source rectangle (with the filter's margin):
                // the texels gathered, mixed by the vector sampler where all four lie inside
                // the filter's margin (drawn one by one where only some do), then the pair's
                // vector rules; a key or a weight of 0 keeps the destination.
                if (nDstXMov == 1 && nSrcXMov == 1 && xe - xs >= 4 &&
                    RangesApart(d, static_cast<size_t>(xe - xs) * 4, pSrcLow, nSrcBytes))
                {
                    typedef VectorRules<R> V;
                    const auto gv = V::Global(g);
                    const V128 key = V::Key(uColorKey);
                    constexpr bool bKeepDest = KEY != TKEY_NONE || SKIP0;
                    for (; x + 4 <= xe; x += 4, d += 4, u += 4 * su, v += 4 * sv)
                    {
                        const VU_UINT32* p[4];
                        VU_INT32 fx[4], fy[4];
                        bool bInside = true;
                        for (int k = 0; k < 4; ++k)
                        {
                            const VU_INT64 uk = u + k * su, vk = v + k * sv;
                            const VU_INT64 ui = uk >> 16, vi = vk >> 16;
                            p[k] = ps + static_cast<ptrdiff_t>(ui) + static_cast<ptrdiff_t>(vi) * nSrcYMov;
                            fx[k] = static_cast<VU_INT32>(uk & 0xFFFF);
                            fy[k] = static_cast<VU_INT32>(vk & 0xFFFF);
                            if constexpr (SAMPLER::FILTER)
                                bInside = bInside && ui - nLeft0 < nFilterX && vi - nTop0 < nFilterY;
                        }
                        if (!bInside)
                        {
                            for (int k = 0; k < 4; ++k)
                                drawPixel(d + k, u + k * su, v + k * sv);
                            continue;
                        }
                        V128 t00, smp;
                        if constexpr (SAMPLER::FILTER)
                        {
                            V128 b, c, e;
                            GatherNeighbourhoods(p, nBelow, t00, b, c, e);
                            smp = Bilinear888V<true>(t00, b, c, e, _mm_set_epi32(fx[3], fx[2], fx[1], fx[0]),
                                               _mm_set_epi32(fy[3], fy[2], fy[1], fy[0]));
                        }
                        else
                        {
                            t00 = _mm_set_epi32(static_cast<int>(*p[3]), static_cast<int>(*p[2]),
                                                static_cast<int>(*p[1]), static_cast<int>(*p[0]));
                            smp = t00;
                        }
                        const V128 dv = (W == W_NONE && !BLEND && !bKeepDest) ? smp : LoadV(d);
                        V128 out = V::template Pixel<W, false, BLEND>(smp, dv, gv, key);
                        if constexpr (bKeepDest)
                        {
                            V128 keep = _mm_setzero_si128();
                            if constexpr (KEY == TKEY_SAMPLE)
                                keep = _mm_cmpeq_epi32(smp, key);
                            if constexpr (KEY == TKEY_T00)
                                keep = _mm_cmpeq_epi32(t00, key);
                            if constexpr (SKIP0)
                            {
                                const V128 wgt = W == W_ALPHA ? V::SourceAlpha(smp) : V::GlobalWeight(smp, gv);
                                keep = _mm_or_si128(keep, _mm_cmpeq_epi32(wgt, _mm_setzero_si128()));
                            }
                            out = SelectV(keep, dv, out);
                        }
                        StoreV(d, out);
                    }
                }
            }
#endif
            for (; x < xe; ++x, d += nDstXMov, u += su, v += sv)
                drawPixel(d, u, v);
        }
    }
}

// 16 onto 16A as the transform variants draw it: the texel opaque (alpha 255, bits 16-23
// zero), the global-alpha mix compositing the alpha; the half blend after the opaque texel
// averages bits 16-23 with the destination's, after the global-alpha mix it leaves them 0.
struct TransformPair1616A
{
    typedef Format16 Src;
    typedef Format16A Dst;
    static inline bool KeyMatch(VU_UINT32 s, VU_UINT32 uKey) { return s == uKey; }

    template <int W, bool TRANS, bool BLEND>
    static inline VU_UINT32 Pixel(VU_UINT32 s, VU_UINT32 d, VU_UINT32 g)
    {
        if constexpr (W == W_NONE)
        {
            const VU_UINT32 x = 0xFF000000 | s;
            if constexpr (BLEND)
                return Half16A(x, d);
            else
                return x;
        }
        else
        {
            const VU_UINT32 x = Over16A(s, d, g);
            if constexpr (BLEND)
                return Half16AColour(x, d);
            else
                return x;
        }
    }
};

// 24 onto 24 with the colour key compared whole: the packed pixel (bits 24-31 clear)
// against all 32 bits of the key, so a key with any of bits 24-31 set never matches.
struct Pair2424WholeKey : Pair2424
{
    static inline bool KeyMatch(VU_UINT32 s, VU_UINT32 uKey) { return s == uKey; }
};

// The 8-bit-channel bilinear sample of a source without alpha, marked opaque where it is
// mixed: the mixed sample carries alpha 255, the unmixed top-left texel in the margins
// keeps its zero alpha byte.
struct Bilinear888Opaque
{
    static constexpr bool FILTER = true;
    static inline VU_UINT32 Mix(VU_UINT32 p00, VU_UINT32 p10, VU_UINT32 p01, VU_UINT32 p11, VU_UINT32 fx,
                                VU_UINT32 fy)
    {
        return 0xFF000000 | Bilinear888::Mix(p00, p10, p01, p11, fx, fy);
    }
};

enum VU_TRANSFORM_PAIR
{
    TRANSFORM_PAIR_1616,
    TRANSFORM_PAIR_16A16,
    TRANSFORM_PAIR_1616A,
    TRANSFORM_PAIR_16A16A,
    TRANSFORM_PAIR_2424,
    TRANSFORM_PAIR_24A24,
    TRANSFORM_PAIR_2424A,
    TRANSFORM_PAIR_3232,
    TRANSFORM_PAIR_COUNT
};

// What a transform blit does for a pair, a mode, a global alpha and a logic value.
struct VU_TRANSFORM_DECISION
{
    bool bKnown;               // false: an unknown mode, nothing drawn, no logic pass
    VU_TRANSFORM_FN pfnVariant; // null: nothing drawn
    const char* szVariant;     // the variant's name, or null
    bool bKey;                 // the variant takes the colour key
    bool bGlobalAlpha;         // the variant takes the global alpha
    int nLogicOperation;       // the logic pass: 0 OR, 1 AND, 2 XOR, -1 none
    bool bLogicComplement;     // the pass applies the complement of the logic value
    VU_UINT32 uLogicValue;     // the value the pass applies (before it is cut to the element)
};

VU_TRANSFORM_DECISION DecodeTransformMode(VU_TRANSFORM_PAIR ePair, VU_UINT32 uMode, VU_UINT8 uGlobalAlpha,
                                          VU_UINT32 uLogicValue);

// The variant of that name, or null.
VU_TRANSFORM_FN FindTransformVariant(const char* szName);

// Fills the four vertices of a quad: the source rectangle's corners (first and last column
// and row) and the destination points, top-left, top-right, bottom-right, bottom-left, all
// 16.16 and chained in array order. Returns the index of the top vertex, the first with the
// smallest row. Every coordinate must lie within -32768 to 32767.
int BuildTransformVertices(const VU_RECT_REL& srcRect, const VU_POINT points[4], __VU_2D_TRANSFORM_VERTEX vertices[4]);

// The frame of every transform dispatcher, called on the destination with its effective
// clip rectangle: refuses what the walk cannot draw safely, builds the quad's vertices,
// finds the top vertex, decodes the mode (an unknown one is logged under szTag), runs the
// variant and the logic pass over the top-left block of the source rectangle's size, cut
// to the destination.
void RunTransformPair(VU_TRANSFORM_PAIR ePair, const char* szTag, CVUBitmapPriv& dest, const VU_RECT& clip,
                      CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, const VU_RECT_REL* pSrcRect, const VU_POINT* pP1,
                      const VU_POINT* pP2, const VU_POINT* pP3, const VU_POINT* pP4);

} // namespace VuBlit

#endif
