#ifndef VUBITMAPBLITINTERNAL_H
#define VUBITMAPBLITINTERNAL_H

// Shared pieces of the software blitters: the plain element copy, the logic step,
// the textured-quad edge records, and the pixel formats and pixel arithmetic that
// the unscaled, scaled and transform blitters are instantiated from.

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

} // namespace VuBlit

#endif
