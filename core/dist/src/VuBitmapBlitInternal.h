#ifndef VUBITMAPBLITINTERNAL_H
#define VUBITMAPBLITINTERNAL_H

// Shared pieces of the software blitters: the plain element copy, the logic step,
// the textured-quad edge records, and the pixel formats and pixel arithmetic that
// the unscaled, scaled and transform blitters are instantiated from.

#include "utility/VuTypes.h"
#include "graphics/VuBlitParams.h"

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

} // namespace VuBlit

#endif
