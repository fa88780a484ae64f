// The software blitters: the shared kernels, the blit frame (clipping, scaled or
// unscaled, format-pair choice) and the unscaled, scaled and transform pair dispatchers.
//
// Every row routine is one instantiation of RowBlit over a format pair and the three
// switches of its name (colour key, 50 % blend, source or global alpha); each pair
// states its pixel arithmetic once in its rules struct (VuBitmapBlitInternal.h, shared
// with the scaled kernels of VuBitmapBlitInternalScaled.cpp), and a per-pair table
// maps the four low mode bits to routines. The mode is decoded once per blit, so the
// per-pixel loops test nothing but the colour key where the routine has one.

#include "graphics/VuBitmapBlitInternal.h"

#include <cstdlib>
#include <cstring>

#include "graphics/VuBitmapPriv.h"
#include "graphics/VuBitmapLog.h"

namespace
{
const char* const LOG_TAG_PAIR = "CVUBitmapPriv::InternalBitBlit1616"; // shared by all pair dispatchers
const char* const LOG_TAG_BITBLIT = "CVUBitmapPriv::InternalBitBlit";
const char* const LOG_TAG_SCALED = "CVUBitmapPriv::InternalScaledBlit";
const char* const LOG_TAG_TRANSFORM = "CVUBitmapPriv::InternalTransformBlit";
} // namespace

// Logged whenever the two bitmaps' formats form no pair.
static const CVUString LOG_MSG_DEPTHDIFF("pSrcImage->m_nDepth not same as Dest m_nDepth.");

// ===================================================================================
// Shared kernels
// ===================================================================================

void BlitCopy(VU_UINT8* pDest, const VU_UINT8* pSrc, int nWidth, int nHeight, int nDestXStep, int nDestYStep,
              int nSrcXStep, int nSrcYStep, VU_UINT8 uElementSize)
{
    // An empty rectangle copies nothing. This has to be settled before the block copies, where a
    // negative height cast to size_t would turn into a huge length.
    if (nWidth <= 0 || nHeight <= 0)
        return;
    if (uElementSize != 1 && uElementSize != 2 && uElementSize != 4)
        return;

    // The y steps count elements but memmove counts bytes, so this factor converts them. Being
    // ptrdiff_t, it also makes the products below pointer-sized instead of int.
    const ptrdiff_t nSize = uElementSize;
    // Rows of adjacent elements: one block copy per row, or one for the whole
    // rectangle when both bitmaps' rows are exactly one rectangle row long. Three-byte
    // pixels packed side by side (x step 3) are rows of bytes as well.
    ptrdiff_t nRowBytes = -1;
    // An x step of 1 on both sides means that pixels touch: 100 pixels of 4 bytes are one run of
    // 400. With element size 1 the step counts bytes, so touching three-byte pixels have step 3
    // and 100 of them make 300 bytes. Other steps leave -1, which selects the pixel loops further
    // down.
    if (nDestXStep == 1 && nSrcXStep == 1)
        nRowBytes = nSize * nWidth;
    else if (uElementSize == 1 && nDestXStep == 3 && nSrcXStep == 3)
        nRowBytes = static_cast<ptrdiff_t>(3) * nWidth;

    if (nRowBytes > 0)
    {
        const ptrdiff_t nDestRow = nDestYStep * nSize;
        const ptrdiff_t nSrcRow = nSrcYStep * nSize;
        // One move covers the rectangle only if neither side has bytes between its rows. With
        // 400-byte rows and a row step of 100 four-byte elements this holds; with a step of 120 it
        // does not, and a single move would also overwrite the 80 bytes after each row.
        if (nDestRow == nRowBytes && nSrcRow == nRowBytes)
        {
            memmove(pDest, pSrc, static_cast<size_t>(nRowBytes) * static_cast<size_t>(nHeight));
            return;
        }
        for (int y = 0; y < nHeight; ++y)
        {
            // memmove and not memcpy, because a bitmap may be copied onto itself and a row may
            // then overlap its own source.
            memmove(pDest, pSrc, static_cast<size_t>(nRowBytes));
            pDest += nDestRow;
            pSrc += nSrcRow;
        }
        return;
    }

    switch (uElementSize)
    {
    // Element size 1 stands for three-byte pixels, so three bytes are copied at each position
    // whatever the step between positions is.
    case 1:
        for (; nHeight > 0; --nHeight, pDest += nDestYStep, pSrc += nSrcYStep)
        {
            VU_UINT8* d = pDest;
            const VU_UINT8* s = pSrc;
            for (int n = nWidth; n > 0; --n, d += nDestXStep, s += nSrcXStep)
            {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
        break;
    case 2:
    {
        // From here the pointers are typed, so adding a step moves by whole elements and no byte
        // factor is needed.
        VU_UINT16* pd = reinterpret_cast<VU_UINT16*>(pDest);
        const VU_UINT16* ps = reinterpret_cast<const VU_UINT16*>(pSrc);
        for (; nHeight > 0; --nHeight, pd += nDestYStep, ps += nSrcYStep)
        {
            VU_UINT16* d = pd;
            const VU_UINT16* s = ps;
            for (int n = nWidth; n > 0; --n, d += nDestXStep, s += nSrcXStep)
                *d = *s;
        }
        break;
    }
    default:
    {
        VU_UINT32* pd = reinterpret_cast<VU_UINT32*>(pDest);
        const VU_UINT32* ps = reinterpret_cast<const VU_UINT32*>(pSrc);
        for (; nHeight > 0; --nHeight, pd += nDestYStep, ps += nSrcYStep)
        {
            VU_UINT32* d = pd;
            const VU_UINT32* s = ps;
            for (int n = nWidth; n > 0; --n, d += nDestXStep, s += nSrcXStep)
                *d = *s;
        }
        break;
    }
    }
}

namespace
{
// Combines a constant with each pixel of a rectangle: operation 0 is OR, 1 is AND, 2 is XOR, and a
// higher number does nothing. The operation is chosen once a row, so the pixel loops carry no
// branch for it. For a pixel 0x00FF and a value 0x0F0F the results are 0x0FFF, 0x000F and 0x0FF0.
// The cast brings the promoted result back to the width of T.
template <typename T, typename V>
inline void LogicRect(T* pDest, int nWidth, int nHeight, int nXStep, int nYStep, V uValue, VU_UINT8 uOperation)
{
    if (nWidth <= 0 || nHeight <= 0 || uOperation > 2)
        return;
    for (; nHeight > 0; --nHeight, pDest += nYStep)
    {
        T* p = pDest;
        switch (uOperation)
        {
        case 0:
            for (int n = nWidth; n > 0; --n, p += nXStep)
                *p = static_cast<T>(*p | uValue);
            break;
        case 1:
            for (int n = nWidth; n > 0; --n, p += nXStep)
                *p = static_cast<T>(*p & uValue);
            break;
        default:
            for (int n = nWidth; n > 0; --n, p += nXStep)
                *p = static_cast<T>(*p ^ uValue);
            break;
        }
    }
}
} // namespace

void Logic_16(VU_UINT16* pDest, int nWidth, int nHeight, int nXStep, int nYStep, VU_UINT16 uValue, VU_UINT8 uOperation)
{
    LogicRect(pDest, nWidth, nHeight, nXStep, nYStep, uValue, uOperation);
}

void Logic_32(VU_UINT32* pDest, int nWidth, int nHeight, int nXStep, int nYStep, VU_UINT32 uValue, VU_UINT8 uOperation)
{
    LogicRect(pDest, nWidth, nHeight, nXStep, nYStep, uValue, uOperation);
}

// The three-byte form of the logic step. The value is split with its lowest byte first, so
// 0x112233 puts 0x33 on p[0], 0x22 on p[1] and 0x11 on p[2]; bits above 24 are dropped. Both steps
// count bytes here, so pixels side by side need an x step of 3.
void Logic_24(VU_UINT8* pDest, int nWidth, int nHeight, int nXStep, int nYStep, VU_UINT32 uValue, VU_UINT8 uOperation)
{
    if (nWidth <= 0 || nHeight <= 0 || uOperation > 2)
        return;
    const VU_UINT8 v0 = static_cast<VU_UINT8>(uValue);
    const VU_UINT8 v1 = static_cast<VU_UINT8>(uValue >> 8);
    const VU_UINT8 v2 = static_cast<VU_UINT8>(uValue >> 16);
    for (; nHeight > 0; --nHeight, pDest += nYStep)
    {
        VU_UINT8* p = pDest;
        for (int n = nWidth; n > 0; --n, p += nXStep)
        {
            switch (uOperation)
            {
            case 0:
                p[0] |= v0, p[1] |= v1, p[2] |= v2;
                break;
            case 1:
                p[0] &= v0, p[1] &= v1, p[2] &= v2;
                break;
            default:
                p[0] ^= v0, p[1] ^= v1, p[2] ^= v2;
                break;
            }
        }
    }
}

// Prepares one edge of a textured quad: the start position and texture coordinates, and how much
// they change from one line to the next. The shift by 16 turns the fixed-point height into whole
// lines. An edge falling 4 lines while x grows by 2.0 (0x20000) gets dx 0x8000, half a pixel a
// line.
void calcEdgeDeltas(__VU_2D_TRANSFORM_EDGE& edge, __VU_2D_TRANSFORM_VERTEX* pFrom, __VU_2D_TRANSFORM_VERTEX* pTo)
{
    // Differences are formed in 64 bits so that far-apart corners cannot overflow.
    const VU_INT64 nLines = (static_cast<VU_INT64>(pTo->y) - pFrom->y) >> 16;
    const VU_INT64 du = static_cast<VU_INT64>(pTo->u) - pFrom->u;
    const VU_INT64 dv = static_cast<VU_INT64>(pTo->v) - pFrom->v;
    const VU_INT64 dx = static_cast<VU_INT64>(pTo->x) - pFrom->x;
    if (nLines == 0)
    {
        // An edge spanning no full line has nothing to divide by. It keeps the whole difference as
        // its step, which also avoids a division by zero.
        edge.du = static_cast<VU_INT32>(du);
        edge.dv = static_cast<VU_INT32>(dv);
        edge.dx = static_cast<VU_INT32>(dx);
    }
    else
    {
        edge.du = static_cast<VU_INT32>(du / nLines);
        edge.dv = static_cast<VU_INT32>(dv / nLines);
        edge.dx = static_cast<VU_INT32>(dx / nLines);
    }
    edge.u = pFrom->u;
    edge.v = pFrom->v;
    edge.x = pFrom->x;
}

// ===================================================================================
// Pair rules: the pixel arithmetic of each format pair
// ===================================================================================

namespace
{
using namespace VuBlit;

// ===================================================================================
// Row routines
// ===================================================================================

// Every unscaled row routine has this shape, so that the pair tables can hold them:
// (destination start, source start, width, height, destination x and y step,
// source x and y step, colour key, global alpha); steps count the formats' elements.
typedef void (*VU_ROW_FN)(VU_UINT8* pDest, const VU_UINT8* pSrc, int nWidth, int nHeight, int nDestXStep,
                          int nDestYStep, int nSrcXStep, int nSrcYStep, VU_UINT32 uKey, VU_UINT8 uGlobalAlpha);

// The one body behind the named row routines. P supplies the two pixel formats, the key test and
// the arithmetic; W says where the weight comes from; TRANS adds the colour key and BLEND the half
// blend. As these are template arguments, if constexpr removes the branches a routine does not
// use, and a new mode needs a new instantiation and not a new loop.
template <class P, int W, bool TRANS, bool BLEND>
void RowBlit(VU_UINT8* pDest, const VU_UINT8* pSrc, int nWidth, int nHeight, int nDestXStep, int nDestYStep,
             int nSrcXStep, int nSrcYStep, VU_UINT32 uKey, VU_UINT8 uGlobalAlpha)
{
    typedef typename P::Dst D;
    typedef typename P::Src S;
    // The callers pass byte pointers so that the routines share one signature; the steps, however,
    // count elements of these types, which can differ between the two sides.
    typename D::Elem* pd = reinterpret_cast<typename D::Elem*>(pDest);
    const typename S::Elem* ps = reinterpret_cast<const typename S::Elem*>(pSrc);
    const VU_UINT32 g = uGlobalAlpha;
    // One pixel: the key test where the routine has one, then the pair's operation.
    auto pixel = [uKey, g](typename D::Elem* d, const typename S::Elem* s) {
        const VU_UINT32 sv = S::Load(s);
        if constexpr (TRANS)
        {
            // A source pixel that matches the key leaves the destination pixel as it was. The test
            // uses the loaded source value, before any weighting.
            if (P::KeyMatch(sv, uKey))
                return;
        }
        // These two kinds get 0 in place of the destination value, which spares a read of the
        // destination. The others mix with what is already there and must load it first.
        if constexpr ((W == W_NONE && !BLEND) || W == W_GLOBAL_REPLACE)
            D::Store(d, P::template Pixel<W, TRANS, BLEND>(sv, 0, g));
        else
            D::Store(d, P::template Pixel<W, TRANS, BLEND>(sv, D::Load(d), g));
    };
    // Adjacent pixels on both sides (the usual case for one-element pixels) run whole
    // vectors through the pair's vector rules where it has them, and the rest in a
    // unit-stride loop.
    const bool bUnitStride = nDestXStep == 1 && nSrcXStep == 1;
    // Each row starts from the start of the previous one, not from where the pixel loop ended, so
    // the y step is the full distance between rows.
    for (; nHeight > 0; --nHeight, pd += nDestYStep, ps += nSrcYStep)
    {
        if (bUnitStride)
        {
            int i = 0;
#if VU_BLIT_SIMD
            // The vector routine returns how many pixels it has done and the loop below finishes
            // from there. It is used when both sides have the same element type; 16A onto 16 reads
            // and writes different types and has a version of its own. For the remaining mixed
            // pairs i stays 0 and the loop below does the whole row.
            if constexpr (std::is_same<typename D::Elem, typename S::Elem>::value)
                i = VectorRow<P, W, TRANS, BLEND>(pd, ps, nWidth, uKey, g);
            else if constexpr (std::is_same<P, Pair16A16>::value)
                i = VectorRow16A16<W, TRANS, BLEND>(pd, ps, nWidth, uKey, g);
#endif
            for (; i < nWidth; ++i)
                pixel(pd + i, ps + i);
        }
        else
        {
            // Pixels that are not one element apart, such as three-byte ones with step 3, are
            // handled one at a time.
            typename D::Elem* d = pd;
            const typename S::Elem* s = ps;
            for (int n = nWidth; n > 0; --n, d += nDestXStep, s += nSrcXStep)
                pixel(d, s);
        }
    }
}

// The plain copy of pairs that store the same bits on both sides.
template <VU_UINT8 SIZE>
void RowBlitCopy(VU_UINT8* pDest, const VU_UINT8* pSrc, int nWidth, int nHeight, int nDestXStep, int nDestYStep,
                 int nSrcXStep, int nSrcYStep, VU_UINT32, VU_UINT8)
{
    // The key and the alpha are in the signature only so that the function fits VU_ROW_FN; a plain
    // copy uses neither.
    BlitCopy(pDest, pSrc, nWidth, nHeight, nDestXStep, nDestYStep, nSrcXStep, nSrcYStep, SIZE);
}

// ---- the named routines ------------------------------------------------------------

const VU_ROW_FN BlitCopy_4 = &RowBlitCopy<4>;
const VU_ROW_FN BlitCopy_2 = &RowBlitCopy<2>;
// Size 1 is how BlitCopy recognises three-byte pixels, so this is the plain copy for 24 onto 24.
const VU_ROW_FN BlitCopy_1 = &RowBlitCopy<1>;

// 32 onto 32
const VU_ROW_FN AlphaCopy_32_32 = &RowBlit<Pair3232, W_ALPHA, false, false>;
// W_GLOBAL_REPLACE writes a result that does not depend on the destination, whereas W_GLOBAL in
// the next routine mixes with it. TABLE_3232 uses this one when only the global alpha bit is set,
// and the mixing one when the source alpha bit is set too and the alpha is neither 0, 128 nor 255.
const VU_ROW_FN GlobalAlphaCopy_32_32 = &RowBlit<Pair3232, W_GLOBAL_REPLACE, false, false>;
const VU_ROW_FN GlobalAlphaBlendCopy_32_32 = &RowBlit<Pair3232, W_GLOBAL, false, false>;
const VU_ROW_FN TransCopy_32_32 = &RowBlit<Pair3232, W_NONE, true, false>;
const VU_ROW_FN TransAlphaCopy_32_32 = &RowBlit<Pair3232, W_ALPHA, true, false>;
const VU_ROW_FN TransGlobalAlphaCopy_32_32 = &RowBlit<Pair3232, W_GLOBAL, true, false>;
const VU_ROW_FN BlendCopy_32_32 = &RowBlit<Pair3232, W_NONE, false, true>;
const VU_ROW_FN BlendAlphaCopy_32_32 = &RowBlit<Pair3232, W_ALPHA, false, true>;
const VU_ROW_FN BlendGlobalAlphaCopy_32_32 = &RowBlit<Pair3232, W_GLOBAL, false, true>;
const VU_ROW_FN TransBlendCopy_32_32 = &RowBlit<Pair3232, W_NONE, true, true>;
const VU_ROW_FN TransBlendAlphaCopy_32_32 = &RowBlit<Pair3232, W_ALPHA, true, true>;
const VU_ROW_FN TransBlendGlobalAlphaCopy_32_32 = &RowBlit<Pair3232, W_GLOBAL, true, true>;

// 16A onto 16A (its keyed copy is TransCopy_32_32)
const VU_ROW_FN AlphaCopy_16A_16A = &RowBlit<Pair16A16A, W_ALPHA, false, false>;
// Unlike its 32-bit namesake, this one uses W_GLOBAL and so reads the destination.
const VU_ROW_FN GlobalAlphaCopy_16A_16A = &RowBlit<Pair16A16A, W_GLOBAL, false, false>;
const VU_ROW_FN TransAlphaCopy_16A_16A = &RowBlit<Pair16A16A, W_ALPHA, true, false>;
const VU_ROW_FN TransGlobalAlphaCopy_16A_16A = &RowBlit<Pair16A16A, W_GLOBAL, true, false>;
const VU_ROW_FN BlendCopy_16A_16A = &RowBlit<Pair16A16A, W_NONE, false, true>;
const VU_ROW_FN BlendAlphaCopy_16A_16A = &RowBlit<Pair16A16A, W_ALPHA, false, true>;
const VU_ROW_FN BlendGlobalAlphaCopy_16A_16A = &RowBlit<Pair16A16A, W_GLOBAL, false, true>;
const VU_ROW_FN TransBlendCopy_16A_16A = &RowBlit<Pair16A16A, W_NONE, true, true>;
const VU_ROW_FN TransBlendAlphaCopy_16A_16A = &RowBlit<Pair16A16A, W_ALPHA, true, true>;
const VU_ROW_FN TransBlendGlobalAlphaCopy_16A_16A = &RowBlit<Pair16A16A, W_GLOBAL, true, true>;

// 16 onto 16
const VU_ROW_FN BlendCopy_16_16 = &RowBlit<Pair1616, W_NONE, false, true>;
// This pair has no source alpha routines. TABLE_1616 repeats the routine without alpha in the
// slots where the source alpha bit is set.
const VU_ROW_FN GlobalAlphaCopy_16_16 = &RowBlit<Pair1616, W_GLOBAL, false, false>;
const VU_ROW_FN TransCopy_16_16 = &RowBlit<Pair1616, W_NONE, true, false>;
const VU_ROW_FN TransBlendCopy_16_16 = &RowBlit<Pair1616, W_NONE, true, true>;
const VU_ROW_FN TransGlobalAlphaCopy_16_16 = &RowBlit<Pair1616, W_GLOBAL, true, false>;
const VU_ROW_FN BlendGlobalAlphaCopy_16_16 = &RowBlit<Pair1616, W_GLOBAL, false, true>;
const VU_ROW_FN TransBlendGlobalAlphaCopy_16_16 = &RowBlit<Pair1616, W_GLOBAL, true, true>;

// 16A onto 16
const VU_ROW_FN Copy_16A_16 = &RowBlit<Pair16A16, W_NONE, false, false>;
// Source elements are 32 bits and destination elements 16 here, so even the copy without options
// converts and cannot go through BlitCopy.
const VU_ROW_FN AlphaCopy_16A_16 = &RowBlit<Pair16A16, W_ALPHA, false, false>;
const VU_ROW_FN GlobalAlphaCopy_16A_16 = &RowBlit<Pair16A16, W_GLOBAL, false, false>;
const VU_ROW_FN TransCopy_16A_16 = &RowBlit<Pair16A16, W_NONE, true, false>;
const VU_ROW_FN TransAlphaCopy_16A_16 = &RowBlit<Pair16A16, W_ALPHA, true, false>;
const VU_ROW_FN TransGlobalAlphaCopy_16A_16 = &RowBlit<Pair16A16, W_GLOBAL, true, false>;
const VU_ROW_FN BlendCopy_16A_16 = &RowBlit<Pair16A16, W_NONE, false, true>;
const VU_ROW_FN BlendAlphaCopy_16A_16 = &RowBlit<Pair16A16, W_ALPHA, false, true>;
const VU_ROW_FN BlendGlobalAlphaCopy_16A_16 = &RowBlit<Pair16A16, W_GLOBAL, false, true>;
const VU_ROW_FN TransBlendCopy_16A_16 = &RowBlit<Pair16A16, W_NONE, true, true>;
const VU_ROW_FN TransBlendAlphaCopy_16A_16 = &RowBlit<Pair16A16, W_ALPHA, true, true>;
const VU_ROW_FN TransBlendGlobalAlphaCopy_16A_16 = &RowBlit<Pair16A16, W_GLOBAL, true, true>;

// 16 onto 16A
const VU_ROW_FN Copy_16_16A = &RowBlit<Pair1616A, W_NONE, false, false>;
// The source of this pair carries no alpha, so there are again no W_ALPHA routines; the
// destination elements are the wider ones.
const VU_ROW_FN TransCopy_16_16A = &RowBlit<Pair1616A, W_NONE, true, false>;
const VU_ROW_FN GlobalAlphaCopy_16_16A = &RowBlit<Pair1616A, W_GLOBAL, false, false>;
const VU_ROW_FN TransGlobalAlphaCopy_16_16A = &RowBlit<Pair1616A, W_GLOBAL, true, false>;
const VU_ROW_FN BlendCopy_16_16A = &RowBlit<Pair1616A, W_NONE, false, true>;
const VU_ROW_FN TransBlendCopy_16_16A = &RowBlit<Pair1616A, W_NONE, true, true>;
const VU_ROW_FN BlendGlobalAlphaCopy_16_16A = &RowBlit<Pair1616A, W_GLOBAL, false, true>;
const VU_ROW_FN TransBlendGlobalAlphaCopy_16_16A = &RowBlit<Pair1616A, W_GLOBAL, true, true>;

// 24 onto 24
const VU_ROW_FN GlobalAlphaCopy_24_24 = &RowBlit<Pair2424, W_GLOBAL, false, false>;
const VU_ROW_FN TransCopy_24_24 = &RowBlit<Pair2424, W_NONE, true, false>;
const VU_ROW_FN TransGlobalAlphaCopy_24_24 = &RowBlit<Pair2424, W_GLOBAL, true, false>;
const VU_ROW_FN BlendCopy_24_24 = &RowBlit<Pair2424, W_NONE, false, true>;
const VU_ROW_FN BlendGlobalAlphaCopy_24_24 = &RowBlit<Pair2424, W_GLOBAL, false, true>;
const VU_ROW_FN TransBlendCopy_24_24 = &RowBlit<Pair2424, W_NONE, true, true>;
const VU_ROW_FN TransBlendGlobalAlphaCopy_24_24 = &RowBlit<Pair2424, W_GLOBAL, true, true>;

// 24A onto 24
const VU_ROW_FN Copy_24A_24 = &RowBlit<Pair24A24, W_NONE, false, false>;
// Source pixels are 32-bit elements and destination pixels three bytes, so these routines run with
// different element types on the two sides.
const VU_ROW_FN AlphaCopy_24A_24 = &RowBlit<Pair24A24, W_ALPHA, false, false>;
const VU_ROW_FN GlobalAlphaCopy_24A_24 = &RowBlit<Pair24A24, W_GLOBAL, false, false>;
const VU_ROW_FN TransCopy_24A_24 = &RowBlit<Pair24A24, W_NONE, true, false>;
const VU_ROW_FN TransAlphaCopy_24A_24 = &RowBlit<Pair24A24, W_ALPHA, true, false>;
const VU_ROW_FN TransGlobalAlphaCopy_24A_24 = &RowBlit<Pair24A24, W_GLOBAL, true, false>;
const VU_ROW_FN BlendCopy_24A_24 = &RowBlit<Pair24A24, W_NONE, false, true>;
const VU_ROW_FN BlendAlphaCopy_24A_24 = &RowBlit<Pair24A24, W_ALPHA, false, true>;
const VU_ROW_FN BlendGlobalAlphaCopy_24A_24 = &RowBlit<Pair24A24, W_GLOBAL, false, true>;
const VU_ROW_FN TransBlendCopy_24A_24 = &RowBlit<Pair24A24, W_NONE, true, true>;
const VU_ROW_FN TransBlendAlphaCopy_24A_24 = &RowBlit<Pair24A24, W_ALPHA, true, true>;
const VU_ROW_FN TransBlendGlobalAlphaCopy_24A_24 = &RowBlit<Pair24A24, W_GLOBAL, true, true>;

// 24 onto 24A
const VU_ROW_FN Copy_24_24A = &RowBlit<Pair2424A, W_NONE, false, false>;
const VU_ROW_FN TransCopy_24_24A = &RowBlit<Pair2424A, W_NONE, true, false>;
const VU_ROW_FN BlendCopy_24_24A = &RowBlit<Pair2424A, W_NONE, false, true>;
const VU_ROW_FN TransBlendCopy_24_24A = &RowBlit<Pair2424A, W_NONE, true, true>;
const VU_ROW_FN GlobalAlphaCopy_24_24A = &RowBlit<Pair2424A, W_GLOBAL, false, false>;
const VU_ROW_FN TransGlobalAlphaCopy_24_24A = &RowBlit<Pair2424A, W_GLOBAL, true, false>;
const VU_ROW_FN BlendGlobalAlphaCopy_24_24A = &RowBlit<Pair2424A, W_GLOBAL, false, true>;
const VU_ROW_FN TransBlendGlobalAlphaCopy_24_24A = &RowBlit<Pair2424A, W_GLOBAL, true, true>;

// ===================================================================================
// Pair tables
// ===================================================================================

// Logic groups a global-alpha refinement applies in.
enum
{
    // These are bits, so that one rule can apply in both groups by OR-ing them. A logic mode other
    // than the exact OR belongs to neither group.
    GROUP_NONE = 1, // no logic bit
    GROUP_OR = 2    // exactly VU_BLIT_MODE_LOGIC_OR
};

// Some pairs look at the global alpha's value before they choose: 255 runs the
// routine without global alpha, 128 a half blend, 0 no copy step at all.
struct VU_GLOBAL_ALPHA_RULE
{
    VU_UINT8 uGroups;             // 0: no refinement for these low bits
    VU_ROW_FN pfn255;             // g = 255
    VU_ROW_FN pfn255SourceAlpha;  // g = 255 when the source bitmap has its alpha flag
    VU_ROW_FN pfn128;             // g = 128; null runs the table's routine
    VU_ROW_FN pfnOther;           // any other g but 0; null runs the table's routine
};

// Everything that sets one format pair apart in RunUnscaledPair. The four low mode bits are the
// index: 1 is source alpha, 2 global alpha, 4 the colour key and 8 the half blend. Mode 5 is thus
// keyed with source alpha, and mode 14 is keyed, blended and globally weighted. Where bits 1 and 2
// are both set, the rows hold the global alpha routine. The order of the entries must not change.
struct VU_PAIR_TABLE
{
    const char* szUnknownMode;
    VU_ROW_FN rows[16];                  // by the four low mode bits
    VU_GLOBAL_ALPHA_RULE rules[16];      // by the four low mode bits
    // Names the element type of the destination, since the logic step runs on pixels already
    // written.
    VU_LOGIC_KIND eLogic;
    bool bComplementBelow255;            // complemented logic steps run only for values below 255
};

// With no group bit set, the rule cannot match, and the routine from rows is used whatever the
// global alpha is.
const VU_GLOBAL_ALPHA_RULE NO_RULE = {0, nullptr, nullptr, nullptr, nullptr};

// Only modes 2 and 3 are refined. At alpha 255 they become a block copy, or a source alpha copy if
// the source bitmap has its alpha flag. At 128 mode 2 runs the half blend and mode 3 the half
// blend with source alpha. At alpha 200, say, mode 2 keeps GlobalAlphaCopy_32_32 while mode 3
// changes to GlobalAlphaBlendCopy_32_32.
const VU_PAIR_TABLE TABLE_3232 = {
    "unknown blit mode.",
    {BlitCopy_4, AlphaCopy_32_32, GlobalAlphaCopy_32_32, GlobalAlphaCopy_32_32, TransCopy_32_32,
     TransAlphaCopy_32_32, TransGlobalAlphaCopy_32_32, TransGlobalAlphaCopy_32_32, BlendCopy_32_32,
     BlendAlphaCopy_32_32, BlendGlobalAlphaCopy_32_32, BlendGlobalAlphaCopy_32_32, TransBlendCopy_32_32,
     TransBlendAlphaCopy_32_32, TransBlendGlobalAlphaCopy_32_32, TransBlendGlobalAlphaCopy_32_32},
    {NO_RULE, NO_RULE,
     {GROUP_NONE, BlitCopy_4, AlphaCopy_32_32, BlendCopy_32_32, nullptr},
     {GROUP_NONE, BlitCopy_4, AlphaCopy_32_32, BlendAlphaCopy_32_32, GlobalAlphaBlendCopy_32_32},
     NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE},
    LOGIC_32,
    false};

// No rules here: a global alpha of 0, 128 or 255 goes through the same routine as the other
// values. The keyed copy can be borrowed from the 32-bit pair because both move four-byte
// elements.
const VU_PAIR_TABLE TABLE_16A16A = {
    "Unknown blit mode.",
    {BlitCopy_4, AlphaCopy_16A_16A, GlobalAlphaCopy_16A_16A, GlobalAlphaCopy_16A_16A, TransCopy_32_32,
     TransAlphaCopy_16A_16A, TransGlobalAlphaCopy_16A_16A, TransGlobalAlphaCopy_16A_16A, BlendCopy_16A_16A,
     BlendAlphaCopy_16A_16A, BlendGlobalAlphaCopy_16A_16A, BlendGlobalAlphaCopy_16A_16A, TransBlendCopy_16A_16A,
     TransBlendAlphaCopy_16A_16A, TransBlendGlobalAlphaCopy_16A_16A, TransBlendGlobalAlphaCopy_16A_16A},
    {NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE,
     NO_RULE, NO_RULE, NO_RULE, NO_RULE},
    LOGIC_32,
    false};

// The source alpha bit changes nothing in this table: each odd slot holds the same routine as the
// even slot before it. The refinement covers the keyed modes as well, so mode 6 at alpha 255 is a
// keyed copy and at 128 a keyed half blend. Of the eight tables this is the only one that sets the
// complement flag.
const VU_PAIR_TABLE TABLE_1616 = {
    "Unknown blit mode.",
    {BlitCopy_2, BlitCopy_2, GlobalAlphaCopy_16_16, GlobalAlphaCopy_16_16, TransCopy_16_16, TransCopy_16_16,
     TransGlobalAlphaCopy_16_16, TransGlobalAlphaCopy_16_16, BlendCopy_16_16, BlendCopy_16_16,
     BlendGlobalAlphaCopy_16_16, BlendGlobalAlphaCopy_16_16, TransBlendCopy_16_16, TransBlendCopy_16_16,
     TransBlendGlobalAlphaCopy_16_16, TransBlendGlobalAlphaCopy_16_16},
    {NO_RULE, NO_RULE,
     {GROUP_NONE, BlitCopy_2, BlitCopy_2, BlendCopy_16_16, nullptr},
     {GROUP_NONE, BlitCopy_2, BlitCopy_2, BlendCopy_16_16, nullptr},
     NO_RULE, NO_RULE,
     {GROUP_NONE, TransCopy_16_16, TransCopy_16_16, TransBlendCopy_16_16, nullptr},
     {GROUP_NONE, TransCopy_16_16, TransCopy_16_16, TransBlendCopy_16_16, nullptr},
     NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE},
    LOGIC_16,
    true};

// The logic kind follows the destination's 16-bit elements although the source has 32-bit ones.
const VU_PAIR_TABLE TABLE_16A16 = {
    "Unknown blit mode.",
    {Copy_16A_16, AlphaCopy_16A_16, GlobalAlphaCopy_16A_16, GlobalAlphaCopy_16A_16, TransCopy_16A_16,
     TransAlphaCopy_16A_16, TransGlobalAlphaCopy_16A_16, TransGlobalAlphaCopy_16A_16, BlendCopy_16A_16,
     BlendAlphaCopy_16A_16, BlendGlobalAlphaCopy_16A_16, BlendGlobalAlphaCopy_16A_16, TransBlendCopy_16A_16,
     TransBlendAlphaCopy_16A_16, TransBlendGlobalAlphaCopy_16A_16, TransBlendGlobalAlphaCopy_16A_16},
    {NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE,
     NO_RULE, NO_RULE, NO_RULE, NO_RULE},
    LOGIC_16,
    false};

// The mirror case: 16-bit source elements are widened, so the logic step works on 32-bit
// destination elements. Odd and even slots match because the source has no alpha to use.
const VU_PAIR_TABLE TABLE_1616A = {
    "Unknown blit mode.",
    {Copy_16_16A, Copy_16_16A, GlobalAlphaCopy_16_16A, GlobalAlphaCopy_16_16A, TransCopy_16_16A, TransCopy_16_16A,
     TransGlobalAlphaCopy_16_16A, TransGlobalAlphaCopy_16_16A, BlendCopy_16_16A, BlendCopy_16_16A,
     BlendGlobalAlphaCopy_16_16A, BlendGlobalAlphaCopy_16_16A, TransBlendCopy_16_16A, TransBlendCopy_16_16A,
     TransBlendGlobalAlphaCopy_16_16A, TransBlendGlobalAlphaCopy_16_16A},
    {NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE,
     NO_RULE, NO_RULE, NO_RULE, NO_RULE},
    LOGIC_32,
    false};

// A 24-bit source has no alpha either, so the source alpha bit again selects the same routine as
// without it.
const VU_PAIR_TABLE TABLE_2424 = {
    "Unknown blit mode.",
    {BlitCopy_1, BlitCopy_1, GlobalAlphaCopy_24_24, GlobalAlphaCopy_24_24, TransCopy_24_24, TransCopy_24_24,
     TransGlobalAlphaCopy_24_24, TransGlobalAlphaCopy_24_24, BlendCopy_24_24, BlendCopy_24_24,
     BlendGlobalAlphaCopy_24_24, BlendGlobalAlphaCopy_24_24, TransBlendCopy_24_24, TransBlendCopy_24_24,
     TransBlendGlobalAlphaCopy_24_24, TransBlendGlobalAlphaCopy_24_24},
    {NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE,
     NO_RULE, NO_RULE, NO_RULE, NO_RULE},
    LOGIC_24,
    false};

const VU_PAIR_TABLE TABLE_24A24 = {
    "Unknown blit mode.",
    {Copy_24A_24, AlphaCopy_24A_24, GlobalAlphaCopy_24A_24, GlobalAlphaCopy_24A_24, TransCopy_24A_24,
     TransAlphaCopy_24A_24, TransGlobalAlphaCopy_24A_24, TransGlobalAlphaCopy_24A_24, BlendCopy_24A_24,
     BlendAlphaCopy_24A_24, BlendGlobalAlphaCopy_24A_24, BlendGlobalAlphaCopy_24A_24, TransBlendCopy_24A_24,
     TransBlendAlphaCopy_24A_24, TransBlendGlobalAlphaCopy_24A_24, TransBlendGlobalAlphaCopy_24A_24},
    {NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE, NO_RULE,
     NO_RULE, NO_RULE, NO_RULE, NO_RULE},
    LOGIC_24,
    false};

// The rules here hold with a plain OR step too, except for modes 14 and 15, which are refined
// without a logic bit only. Modes 10, 11, 14 and 15 already include the half blend, so they have
// no routine for alpha 128 and keep the one from rows.
const VU_PAIR_TABLE TABLE_2424A = {
    "unknown blit mode.",
    {Copy_24_24A, Copy_24_24A, GlobalAlphaCopy_24_24A, GlobalAlphaCopy_24_24A, TransCopy_24_24A, TransCopy_24_24A,
     TransGlobalAlphaCopy_24_24A, TransGlobalAlphaCopy_24_24A, BlendCopy_24_24A, BlendCopy_24_24A,
     BlendGlobalAlphaCopy_24_24A, BlendGlobalAlphaCopy_24_24A, TransBlendCopy_24_24A, TransBlendCopy_24_24A,
     TransBlendGlobalAlphaCopy_24_24A, TransBlendGlobalAlphaCopy_24_24A},
    {NO_RULE, NO_RULE,
     {GROUP_NONE | GROUP_OR, Copy_24_24A, Copy_24_24A, BlendCopy_24_24A, nullptr},
     {GROUP_NONE | GROUP_OR, Copy_24_24A, Copy_24_24A, BlendCopy_24_24A, nullptr},
     NO_RULE, NO_RULE,
     {GROUP_NONE | GROUP_OR, TransCopy_24_24A, TransCopy_24_24A, TransBlendCopy_24_24A, nullptr},
     {GROUP_NONE | GROUP_OR, TransCopy_24_24A, TransCopy_24_24A, TransBlendCopy_24_24A, nullptr},
     NO_RULE, NO_RULE,
     {GROUP_NONE | GROUP_OR, BlendCopy_24_24A, BlendCopy_24_24A, nullptr, nullptr},
     {GROUP_NONE | GROUP_OR, BlendCopy_24_24A, BlendCopy_24_24A, nullptr, nullptr},
     NO_RULE, NO_RULE,
     {GROUP_NONE, TransBlendCopy_24_24A, TransBlendCopy_24_24A, nullptr, nullptr},
     {GROUP_NONE, TransBlendCopy_24_24A, TransBlendCopy_24_24A, nullptr, nullptr}},
    LOGIC_32,
    false};

// The dispatcher every unscaled pair shares. Returns false for an unknown mode, with
// nothing drawn.
bool RunUnscaledPair(const VU_PAIR_TABLE& table, CVUBitmapPriv& dest, CVUBitmapPriv& src, VU_UINT32 uBlitMode,
                     const VU_RECT_REL& destRect, const VU_RECT_REL& srcRect)
{
    // Filtering has no effect on an unscaled blit, so its bit is removed first; a mode with it
    // runs exactly like the same mode without it.
    const VU_UINT32 uMode = uBlitMode & ~static_cast<VU_UINT32>(VU_BLIT_MODE_FILTER);
    if (!IsValidMode(uMode))
        return false;

    // Pitches are in bytes, for x and y alike: with an x pitch of 4 and a y pitch of 400, position
    // (10, 2) lies 840 bytes into the buffer. The casts form the products in pointer width. The
    // rectangles must already lie inside both bitmaps, as nothing is clipped here.
    VU_UINT8* pDest = dest.GetBuffer() + static_cast<ptrdiff_t>(destRect.x) * dest.GetXPitch() +
                      static_cast<ptrdiff_t>(destRect.y) * dest.GetYPitch();
    const VU_UINT8* pSrc = src.GetBuffer() + static_cast<ptrdiff_t>(srcRect.x) * src.GetXPitch() +
                           static_cast<ptrdiff_t>(srcRect.y) * src.GetYPitch();
    // The destination rectangle alone gives the size; the source rectangle contributes just its
    // corner.
    const int nWidth = destRect.width;
    const int nHeight = destRect.height;
    // Colour key, global alpha and logic value are settings of the destination bitmap, not of the
    // source.
    const VU_BLIT_PARAMS params = dest.GetBlitParams();

    const VU_UINT32 uLow = uMode & 0x0F;
    const VU_UINT32 uLogic = uMode & 0xF0;
    VU_ROW_FN pfnRow = table.rows[uLow];
    const VU_GLOBAL_ALPHA_RULE& rule = table.rules[uLow];
    // A rule applies without logic bits or with exactly the OR bit. Other logic modes give 0,
    // which matches no rule, so the routine from rows runs even at alpha 0 or 255.
    const VU_UINT8 uGroup = uLogic == 0 ? GROUP_NONE : (uLogic == VU_BLIT_MODE_LOGIC_OR ? GROUP_OR : 0);
    if (rule.uGroups & uGroup)
    {
        // Shortcuts for particular alpha values. For TABLE_1616 in mode 2, 255 runs BlitCopy_2,
        // 128 runs BlendCopy_16_16, 0 skips the copy, and 100 stays with GlobalAlphaCopy_16_16
        // because pfnOther is null.
        switch (params.uGlobalAlpha)
        {
        case 255:
            pfnRow = src.GetAlpha() ? rule.pfn255SourceAlpha : rule.pfn255;
            break;
        case 128:
            if (rule.pfn128)
                pfnRow = rule.pfn128;
            break;
        case 0:
            pfnRow = nullptr; // draws nothing; a logic step still follows
            break;
        default:
            if (rule.pfnOther)
                pfnRow = rule.pfnOther;
            break;
        }
    }

    if (pfnRow)
        pfnRow(pDest, pSrc, nWidth, nHeight, dest.GetXMov(), dest.GetYMov(), src.GetXMov(), src.GetYMov(),
               params.uColorKey, params.uGlobalAlpha);

    // Comes after the copy because it combines with the pixels just written. It covers the full
    // rectangle, including pixels that the colour key left out.
    RunLogicStep(table.eLogic, table.bComplementBelow255, uMode, params.uLogicValue, pDest, nWidth, nHeight,
                 dest.GetXMov(), dest.GetYMov());
    return true;
}

// ===================================================================================
// Format pairs
// ===================================================================================

enum VU_PAIR
{
    // Formats that no pair covers; the blit dispatchers log this and draw nothing.
    PAIR_NONE,
    PAIR_1616,
    // The names give the source first and the destination second: this is 16 with alpha onto 16
    // without.
    PAIR_16A16,
    PAIR_1616A,
    PAIR_16A16A,
    PAIR_2424,
    PAIR_24A24,
    PAIR_2424A,
    PAIR_3232
};

// The pair of a destination and a source, by their depths and alpha flags.
inline VU_PAIR ChoosePair(const CVUBitmapPriv& dest, const CVUBitmapPriv& src)
{
    const VU_INT32 nDestDepth = dest.GetDepth();
    const VU_INT32 nSrcDepth = src.GetDepth();
    const bool bDestAlpha = dest.GetAlpha();
    const bool bSrcAlpha = src.GetAlpha();
    // At 32 bits on both sides the alpha flags do not matter for the choice of pair.
    if (nDestDepth == 32 && nSrcDepth == 32)
        return PAIR_3232;
    if (nDestDepth == 16 && nSrcDepth == 16)
    {
        if (bDestAlpha && bSrcAlpha)
            return PAIR_16A16A;
        if (bSrcAlpha)
            return PAIR_16A16;
        if (bDestAlpha)
            return PAIR_1616A;
        return PAIR_1616;
    }
    // A source with alpha and a depth of 17 to 32 is read as 32-bit elements. Onto a 24-bit
    // destination that has alpha too, both sides are such elements and the 32-bit pair serves;
    // without alpha the destination is three bytes a pixel.
    if (nDestDepth == 24 && bSrcAlpha && nSrcDepth > 16 && nSrcDepth <= 32)
        return bDestAlpha ? PAIR_3232 : PAIR_24A24;
    if (nDestDepth == 24 && nSrcDepth == 24 && !bSrcAlpha)
        return bDestAlpha ? PAIR_2424A : PAIR_2424;
    // Reached for mixed depths such as 32 onto 16, or 24 without alpha onto 32.
    return PAIR_NONE;
}

// The element size of a pair whose plain copy moves the source's bytes as they are
// (its table's copy routine is BlitCopy, with no refinement and no logic step), or 0
// for the pairs that convert.
VU_UINT8 PlainCopyElementSize(VU_PAIR ePair)
{
    // A pair may be listed here only while the first routine of its table is a BlitCopy of the
    // same size, because InternalBitBltScale and InternalCopyInside use the answer to bypass the
    // table.
    switch (ePair)
    {
    case PAIR_3232:
    case PAIR_16A16A:
        return 4;
    case PAIR_1616:
        return 2;
    case PAIR_2424:
        // Not one byte a pixel: this is the size by which BlitCopy knows three-byte pixels.
        return 1;
    default:
        return 0;
    }
}

// Rectangle arithmetic in 64 bits, so that no extreme coordinate can overflow.
struct VU_RECT64
{
    VU_INT64 x, y, width, height;
    explicit VU_RECT64(const VU_RECT_REL& r) : x(r.x), y(r.y), width(r.width), height(r.height) {}
    // Narrows back to 32 bits, so it is meant for values that fit again, such as a rectangle after
    // clipping or one not changed since it was read.
    void Store(VU_RECT_REL& r) const
    {
        r.x = static_cast<VU_INT32>(x);
        r.y = static_cast<VU_INT32>(y);
        r.width = static_cast<VU_INT32>(width);
        r.height = static_cast<VU_INT32>(height);
    }
};

// A 16.16 source position that the scaled kernels' 32-bit accumulators can hold.
const VU_INT64 SCALED_MAX_SOURCE = 32767;

} // namespace

// Casts the destination to the element type of the kind and hands over to the matching kernel. The
// steps must count elements of that same type; for LOGIC_24 these are bytes. The 16-bit kernel
// gets the low half of the value.
void VuBlit::ApplyLogic(VU_LOGIC_KIND eKind, VU_UINT8 uOperation, VU_UINT32 uValue, VU_UINT8* pDest, int nWidth,
                        int nHeight, int nXStep, int nYStep)
{
    switch (eKind)
    {
    case LOGIC_16:
        Logic_16(reinterpret_cast<VU_UINT16*>(pDest), nWidth, nHeight, nXStep, nYStep,
                 static_cast<VU_UINT16>(uValue), uOperation);
        break;
    case LOGIC_24:
        Logic_24(pDest, nWidth, nHeight, nXStep, nYStep, uValue, uOperation);
        break;
    case LOGIC_32:
        Logic_32(reinterpret_cast<VU_UINT32*>(pDest), nWidth, nHeight, nXStep, nYStep, uValue, uOperation);
        break;
    }
}

void VuBlit::RunLogicStep(VU_LOGIC_KIND eKind, bool bComplementBelow255, VU_UINT32 uMode, VU_UINT32 uLogicValue,
                          VU_UINT8* pDest, int nWidth, int nHeight, int nXStep, int nYStep)
{
    // A negative result means that the mode asks for no logic step.
    const int nOperation = LogicOperation(uMode);
    if (nOperation < 0)
        return;
    const bool bComplement = (uMode & VU_BLIT_MODE_LOGIC_NOT) != 0;
    // The test is made on the stored value, also when its complement is applied.
    if (bComplement && bComplementBelow255)
    {
        // With the complement flag a stored 10 is applied as ~10, which is 0xFFF5 in 16 bits, and
        // a stored 0 as all ones, while 255 and above skip the step. In the other cases a stored 0
        // skips it, whichever operation is asked for.
        if (uLogicValue >= 255)
            return;
    }
    else if (uLogicValue == 0)
        return;
    ApplyLogic(eKind, static_cast<VU_UINT8>(nOperation), bComplement ? ~uLogicValue : uLogicValue, pDest, nWidth,
               nHeight, nXStep, nYStep);
}

// ===================================================================================
// The blit frame
// ===================================================================================

void CVUBitmapPriv::InternalBitBltScale(CVUBitmapPriv* pSrcImage, VU_RECT_REL* pDestRect, VU_RECT_REL* pSrcRect)
{
    // Missing arguments or a bitmap without pixels draw nothing, and the caller is not told.
    if (!pSrcImage || !pDestRect || !pSrcRect || !m_pLogicalBuffer || !pSrcImage->GetBuffer())
        return;
    // Work is done on 64-bit copies, so the caller's rectangles keep their values and negating an
    // extreme width below cannot overflow.
    VU_RECT64 d(*pDestRect);
    VU_RECT64 s(*pSrcRect);

    // Leaves early when the destination lies wholly left of or above the bitmap, or the source
    // starts past its own right or bottom edge. The remaining cases that draw nothing fall out of
    // the clipping below.
    if (d.x <= -d.width || d.y <= -d.height || s.x >= pSrcImage->GetWidth() || s.y >= pSrcImage->GetHeight())
        return;

    // Must be decided before clipping, which shrinks the destination size without touching the
    // source size; afterwards every clipped copy would look like a scaled one. The scaled blit
    // does its own clipping, because its steps depend on the full sizes.
    if (d.width != s.width || d.height != s.height)
    {
        VU_RECT_REL dr, sr;
        d.Store(dr);
        s.Store(sr);
        InternalScaledBlit(pSrcImage, VU_BLIT_MODE_COPY, &dr, &sr);
        return;
    }

    const VU_RECT clip = EffectiveClip();
    if (d.x < clip.left)
    {
        // k is negative here, so adding it shortens the width and subtracting it moves the source
        // start. With the clip's left edge at 0, a destination at -10 with width 50 becomes x 0
        // and width 40, read from source x 10. The top edge works the same way.
        const VU_INT64 k = d.x - clip.left;
        d.width += k;
        s.x -= k;
        d.x = clip.left;
    }
    if (d.y < clip.top)
    {
        const VU_INT64 k = d.y - clip.top;
        d.height += k;
        s.y -= k;
        d.y = clip.top;
    }
    // The clip's right edge is the first column not drawn: with right 100 and x 80, at most 20
    // columns remain.
    if (d.width > clip.right - d.x)
        d.width = clip.right - d.x;
    if (d.width < 1)
        return;
    if (d.height > clip.bottom - d.y)
        d.height = clip.bottom - d.y;
    if (d.height < 1)
        return;

    // Never read outside the source: a source rectangle that starts left of or above
    // it, or reaches past its edge, is cut together with the destination.
    if (s.x < 0)
    {
        // s.x is negative: at -5 the destination moves 5 to the right and loses 5 in width. Its
        // right edge stays where it was, so the clipping done above still holds.
        d.x -= s.x;
        d.width += s.x;
        s.x = 0;
    }
    if (s.y < 0)
    {
        d.y -= s.y;
        d.height += s.y;
        s.y = 0;
    }
    // The destination size now serves for both rectangles, so limiting it to what is left of the
    // source also bounds the reads.
    if (d.width > pSrcImage->GetWidth() - s.x)
        d.width = pSrcImage->GetWidth() - s.x;
    if (d.height > pSrcImage->GetHeight() - s.y)
        d.height = pSrcImage->GetHeight() - s.y;
    if (d.width < 1 || d.height < 1)
        return;

    // The plain copy between bitmaps of one layout is a block copy: it goes there at once,
    // without the mode's decoding and the pair's dispatch, whose fixed cost counts on the
    // small bitmaps (icons, glyphs, tiles) that are copied most often.
    const VU_UINT8 uElementSize = PlainCopyElementSize(ChoosePair(*this, *pSrcImage));
    // Zero means that the pair has to convert or that there is no pair; both go on to
    // InternalBitBlit, which also does the logging.
    if (uElementSize)
    {
        // Pitches are byte distances used to find the first pixel, while the XMov and YMov values
        // passed along count elements, as BlitCopy expects.
        BlitCopy(m_pLogicalBuffer + static_cast<ptrdiff_t>(d.x) * m_nXPitch + static_cast<ptrdiff_t>(d.y) * m_nYPitch,
                 pSrcImage->GetBuffer() + static_cast<ptrdiff_t>(s.x) * pSrcImage->GetXPitch() +
                     static_cast<ptrdiff_t>(s.y) * pSrcImage->GetYPitch(),
                 static_cast<int>(d.width), static_cast<int>(d.height), m_nXMov, m_nYMov, pSrcImage->GetXMov(),
                 pSrcImage->GetYMov(), uElementSize);
        return;
    }

    VU_RECT_REL dr, sr;
    d.Store(dr);
    s.Store(sr);
    InternalBitBlit(pSrcImage, VU_BLIT_MODE_COPY, &dr, &sr);
}

// A shortcut for drawing a whole source bitmap at (nX, nY) that needs neither clipping nor
// conversion. False means that nothing was drawn and the caller has to use the general blit. The
// source must not be null, since it is used without a test.
bool CVUBitmapPriv::InternalCopyInside(CVUBitmapPriv* pSrcImage, VU_INT32 nX, VU_INT32 nY)
{
    const CVUBitmapPriv& src = *pSrcImage;
    // The clip rectangle as EffectiveClip gives it, and the source's far corner in 64 bits.
    const VU_INT64 nRight = static_cast<VU_INT64>(nX) + src.m_nWidth;
    const VU_INT64 nBottom = static_cast<VU_INT64>(nY) + src.m_nHeight;
    // The source has to fit inside both the clip rectangle and the bitmap. Right and bottom are
    // exclusive, so a 32-wide source at x 68 still fits a width of 100. Formed in 64 bits, the far
    // corner cannot wrap round and pass the test.
    if (nX < m_ClipRect.left || nY < m_ClipRect.top || nX < 0 || nY < 0 || nRight > m_ClipRect.right ||
        nBottom > m_ClipRect.bottom || nRight > m_nWidth || nBottom > m_nHeight)
        return false;
    const VU_UINT8 uElementSize = PlainCopyElementSize(ChoosePair(*this, src));
    // A size of 0 covers both a pair that converts and a pair that does not exist; the general
    // blit sorts these out.
    if (!uElementSize || !m_pLogicalBuffer || !src.m_pLogicalBuffer)
        return false;
    VU_UINT8* pDest = m_pLogicalBuffer + static_cast<ptrdiff_t>(nX) * m_nXPitch + static_cast<ptrdiff_t>(nY) * m_nYPitch;
    const VU_UINT8* pSrc = src.m_pLogicalBuffer;
    // Pixels side by side on both sides: each row is one block of bytes, and the whole
    // source one block when both bitmaps' rows follow each other without a gap.
    const VU_INT32 nPixelBytes = uElementSize == 1 ? 3 : uElementSize;
    // With both x pitches equal to the pixel size, pixels touch and a row is a plain run of bytes.
    if (m_nXPitch == nPixelBytes && src.m_nXPitch == nPixelBytes)
    {
        const ptrdiff_t nRowBytes = static_cast<ptrdiff_t>(src.m_nWidth) * nPixelBytes;
        // Both row pitches equal to the source's row length mean that neither side has a gap. Two
        // 32 by 32 bitmaps of 4-byte pixels have rows of 128 bytes and are copied as one block of
        // 4096.
        if (m_nYPitch == nRowBytes && src.m_nYPitch == nRowBytes)
        {
            VuBlit::CopyBlock(pDest, pSrc, static_cast<size_t>(nRowBytes) * static_cast<size_t>(src.m_nHeight));
            return true;
        }
        for (VU_INT32 y = 0; y < src.m_nHeight; ++y, pDest += m_nYPitch, pSrc += src.m_nYPitch)
            memmove(pDest, pSrc, static_cast<size_t>(nRowBytes));
        return true;
    }
    // Pixels that do not touch on one of the sides need the stepping loops of BlitCopy, which
    // takes its steps in elements.
    BlitCopy(pDest, pSrc, src.m_nWidth, src.m_nHeight, m_nXMov, m_nYMov, src.m_nXMov, src.m_nYMov, uElementSize);
    return true;
}

void CVUBitmapPriv::InternalBitBltTrans(CVUBitmapPriv* pSrcImage, VU_POINT* pP1, VU_POINT* pP2, VU_POINT* pP3,
                                       VU_POINT* pP4, VU_RECT_REL* pSrcRect)
{
    InternalTransformBlit(pSrcImage, VU_BLIT_MODE_COPY, pSrcRect, pP1, pP2, pP3, pP4);
}

void CVUBitmapPriv::InternalBitBlit(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pDestRect,
                                    VU_RECT_REL* pSrcRect)
{
    // Chooses the unscaled dispatcher for the two formats and does no clipping: both rectangles
    // have to lie inside their bitmaps already, as InternalBitBltScale arranges before it calls
    // this.
    if (!pSrcImage || !pDestRect || !pSrcRect || !m_pLogicalBuffer || !pSrcImage->GetBuffer())
        return;
    switch (ChoosePair(*this, *pSrcImage))
    {
    case PAIR_3232:
        InternalBitBlit3232(pSrcImage, uBlitMode, pDestRect, pSrcRect);
        break;
    case PAIR_16A16A:
        InternalBitBlit16A16A(pSrcImage, uBlitMode, pDestRect, pSrcRect);
        break;
    case PAIR_16A16:
        InternalBitBlit16A16(pSrcImage, uBlitMode, pDestRect, pSrcRect);
        break;
    case PAIR_1616A:
        InternalBitBlit1616A(pSrcImage, uBlitMode, pDestRect, pSrcRect);
        break;
    case PAIR_1616:
        InternalBitBlit1616(pSrcImage, uBlitMode, pDestRect, pSrcRect);
        break;
    case PAIR_24A24:
        InternalBitBlit24A24(pSrcImage, uBlitMode, pDestRect, pSrcRect);
        break;
    case PAIR_2424A:
        InternalBitBlit2424A(pSrcImage, uBlitMode, pDestRect, pSrcRect);
        break;
    case PAIR_2424:
        InternalBitBlit2424(pSrcImage, uBlitMode, pDestRect, pSrcRect);
        break;
    case PAIR_NONE:
        VU_BITMAP_LOG(LOG_TAG_BITBLIT, VU_BITMAP_ERROR, "%s", LOG_MSG_DEPTHDIFF.GetData());
        break;
    }
}

void CVUBitmapPriv::InternalScaledBlit(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pDestRect,
                                       VU_RECT_REL* pSrcRect)
{
    if (!pSrcImage || !pDestRect || !pSrcRect || !m_pLogicalBuffer || !pSrcImage->GetBuffer())
        return;
    // These are references, so the clipped values end up in the caller's rectangles.
    // InternalBitBltScale passes local copies for this reason.
    VU_RECT_REL& d = *pDestRect;
    VU_RECT_REL& s = *pSrcRect;
    // Tested early, because both sizes are divisors when the steps are computed.
    if (d.width <= 0 || d.height <= 0)
        return;

    // The source must be in the format of the pair that the destination asks for;
    // read with another pixel size it would be garbage or read past its buffer.
    const VU_PAIR ePair = ChoosePair(*this, *pSrcImage);
    if (ePair == PAIR_NONE)
    {
        VU_BITMAP_LOG(LOG_TAG_SCALED, VU_BITMAP_ERROR, "%s", LOG_MSG_DEPTHDIFF.GetData());
        return;
    }

    // Keep the source rectangle inside the source; what is left of it is stretched over
    // the whole destination rectangle.
    {
        // Only the source is cut here and the destination keeps its size, so the scale changes: a
        // source at -10 with width 50 becomes x 0 and width 40, stretched over the same
        // destination width.
        VU_RECT64 s64(s);
        if (s64.x < 0)
        {
            s64.width += s64.x;
            s64.x = 0;
        }
        if (s64.y < 0)
        {
            s64.height += s64.y;
            s64.y = 0;
        }
        if (s64.width > pSrcImage->GetWidth() - s64.x)
            s64.width = pSrcImage->GetWidth() - s64.x;
        if (s64.height > pSrcImage->GetHeight() - s64.y)
            s64.height = pSrcImage->GetHeight() - s64.y;
        if (s64.width < 1 || s64.height < 1)
            return;
        // Positions are held as 16.16 in 32 bits: 32767 shifted left by 16 still fits a signed
        // number, 32768 does not.
        if (s64.width > SCALED_MAX_SOURCE || s64.height > SCALED_MAX_SOURCE)
        {
            VU_BITMAP_LOG(LOG_TAG_SCALED, VU_BITMAP_ERROR, "Source rectangle too large to scale.");
            return;
        }
        s64.Store(s);
    }

    // Steps from the unclipped sizes, 16.16.
    const VU_INT32 nStepX = static_cast<VU_INT32>((static_cast<VU_INT64>(s.width) << 16) / d.width);
    const VU_INT32 nStepY = static_cast<VU_INT32>((static_cast<VU_INT64>(s.height) << 16) / d.height);

    const VU_RECT clip = EffectiveClip();
    VU_RECT64 d64(d);
    VU_RECT64 s64(s);
    if (d64.x < clip.left)
    {
        // Columns cut from the destination are converted into source pixels by the step. With 10
        // columns cut and a step of 0x8000, k is -10 and j is -5, so the source starts 5 pixels
        // further right and is 5 narrower.
        const VU_INT64 k = d64.x - clip.left;
        d64.width += k;
        const VU_INT64 j = (k * nStepX + 0x8000) >> 16; // the source offset, rounded to nearest
        s64.x -= j;
        s64.width += j;
        d64.x = clip.left;
    }
    if (d64.y < clip.top)
    {
        const VU_INT64 k = d64.y - clip.top;
        d64.height += k;
        const VU_INT64 j = (k * nStepY + 0x8000) >> 16;
        s64.y -= j;
        s64.height += j;
        d64.y = clip.top;
    }
    if (d64.width > clip.right - d64.x)
        d64.width = clip.right - d64.x;
    if (d64.height > clip.bottom - d64.y)
        d64.height = clip.bottom - d64.y;
    // Nothing is left to draw, but the clipped values are still written back, as on the path that
    // draws.
    if (d64.width < 1 || d64.height < 1)
    {
        d64.Store(d);
        s64.Store(s);
        return;
    }

    // The rounded offset can push the last sample one pixel past the source's edge;
    // pull the start back so that every sample stays inside.
    const VU_INT64 nLastX = s64.x + (((d64.width - 1) * nStepX) >> 16);
    if (nLastX >= pSrcImage->GetWidth())
        s64.x -= nLastX - (pSrcImage->GetWidth() - 1);
    const VU_INT64 nLastY = s64.y + (((d64.height - 1) * nStepY) >> 16);
    if (nLastY >= pSrcImage->GetHeight())
        s64.y -= nLastY - (pSrcImage->GetHeight() - 1);
    // Pulling the start back must not move it before the first column or row.
    if (s64.x < 0)
        s64.x = 0;
    if (s64.y < 0)
        s64.y = 0;
    // Has to precede the address computation and the calls below, which read the clipped
    // rectangles.
    d64.Store(d);
    s64.Store(s);

    VU_UINT8* pDest = m_pLogicalBuffer + static_cast<ptrdiff_t>(d.x) * m_nXPitch + static_cast<ptrdiff_t>(d.y) * m_nYPitch;
    VU_UINT8* pSrc = pSrcImage->GetBuffer() + static_cast<ptrdiff_t>(s.x) * pSrcImage->GetXPitch() +
                     static_cast<ptrdiff_t>(s.y) * pSrcImage->GetYPitch();
    const VU_INT32 sxs = pSrcImage->GetXMov();
    const VU_INT32 sys = pSrcImage->GetYMov();

    // The casts state each pair's element types, and the x and y steps given along count elements
    // of those types. The source pointer already points at the first sample, and the sizes are
    // those of the clipped destination.
    switch (ePair)
    {
    case PAIR_3232:
        InternalScaledBlit3232(reinterpret_cast<VU_UINT32*>(pDest), reinterpret_cast<VU_UINT32*>(pSrc), uBlitMode, &s,
                               sxs, sys, m_nXMov, m_nYMov, d.width, d.height, nStepX, nStepY);
        break;
    case PAIR_16A16A:
        InternalScaledBlit16A16A(reinterpret_cast<VU_UINT32*>(pDest), reinterpret_cast<VU_UINT32*>(pSrc), uBlitMode,
                                 &s, sxs, sys, m_nXMov, m_nYMov, d.width, d.height, nStepX, nStepY);
        break;
    case PAIR_16A16:
        InternalScaledBlit16A16(reinterpret_cast<VU_UINT16*>(pDest), reinterpret_cast<VU_UINT32*>(pSrc), uBlitMode, &s,
                                sxs, sys, m_nXMov, m_nYMov, d.width, d.height, nStepX, nStepY);
        break;
    case PAIR_1616A:
        InternalScaledBlit1616A(reinterpret_cast<VU_UINT32*>(pDest), reinterpret_cast<VU_UINT16*>(pSrc), uBlitMode, &s,
                                sxs, sys, m_nXMov, m_nYMov, d.width, d.height, nStepX, nStepY);
        break;
    case PAIR_1616:
        InternalScaledBlit1616(reinterpret_cast<VU_UINT16*>(pDest), reinterpret_cast<VU_UINT16*>(pSrc), uBlitMode, &s,
                               sxs, sys, m_nXMov, m_nYMov, d.width, d.height, nStepX, nStepY);
        break;
    case PAIR_24A24:
        InternalScaledBlit24A24(pDest, reinterpret_cast<VU_UINT32*>(pSrc), uBlitMode, &s, sxs, sys, m_nXMov, m_nYMov,
                                d.width, d.height, nStepX, nStepY);
        break;
    case PAIR_2424A:
        InternalScaledBlit2424A(reinterpret_cast<VU_UINT32*>(pDest), pSrc, uBlitMode, &s, sxs, sys, m_nXMov, m_nYMov,
                                d.width, d.height, nStepX, nStepY);
        break;
    case PAIR_2424:
        InternalScaledBlit2424(pDest, pSrc, uBlitMode, &s, sxs, sys, m_nXMov, m_nYMov, d.width, d.height, nStepX,
                               nStepY);
        break;
    // Cannot occur at this point, since the missing pair returned earlier; it is listed so that
    // the switch names each enumerator.
    case PAIR_NONE:
        break;
    }
}

void CVUBitmapPriv::InternalTransformBlit(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect,
                                          VU_POINT* pP1, VU_POINT* pP2, VU_POINT* pP3, VU_POINT* pP4)
{
    // ChoosePair needs the source, so it is the one argument tested here. The rectangle and the
    // four corners are passed on as they came, and the clip rectangle is added by the pair's
    // dispatcher.
    if (!pSrcImage)
        return;
    switch (ChoosePair(*this, *pSrcImage))
    {
    case PAIR_3232:
        InternalTransformBlit3232(pSrcImage, uBlitMode, pSrcRect, pP1, pP2, pP3, pP4);
        break;
    case PAIR_16A16A:
        InternalTransformBlit16A16A(pSrcImage, uBlitMode, pSrcRect, pP1, pP2, pP3, pP4);
        break;
    case PAIR_16A16:
        InternalTransformBlit16A16(pSrcImage, uBlitMode, pSrcRect, pP1, pP2, pP3, pP4);
        break;
    case PAIR_1616A:
        InternalTransformBlit1616A(pSrcImage, uBlitMode, pSrcRect, pP1, pP2, pP3, pP4);
        break;
    case PAIR_1616:
        InternalTransformBlit1616(pSrcImage, uBlitMode, pSrcRect, pP1, pP2, pP3, pP4);
        break;
    case PAIR_24A24:
        InternalTransformBlit24A24(pSrcImage, uBlitMode, pSrcRect, pP1, pP2, pP3, pP4);
        break;
    case PAIR_2424A:
        InternalTransformBlit2424A(pSrcImage, uBlitMode, pSrcRect, pP1, pP2, pP3, pP4);
        break;
    case PAIR_2424:
        InternalTransformBlit2424(pSrcImage, uBlitMode, pSrcRect, pP1, pP2, pP3, pP4);
        break;
    case PAIR_NONE:
        VU_BITMAP_LOG(LOG_TAG_TRANSFORM, VU_BITMAP_ERROR, "%s", LOG_MSG_DEPTHDIFF.GetData());
        break;
    }
}

// ===================================================================================
// Unscaled pair dispatchers
// ===================================================================================

#define VU_DEFINE_UNSCALED_PAIR(PAIR, TABLE)                                                                     \
    void CVUBitmapPriv::InternalBitBlit##PAIR(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pDestRect, \
                                              VU_RECT_REL* pSrcRect)                                            \
    {                                                                                                           \
        if (!RunUnscaledPair(TABLE, *this, *pSrcImage, uBlitMode, *pDestRect, *pSrcRect))                       \
            VU_BITMAP_LOG(LOG_TAG_PAIR, VU_BITMAP_ERROR, "%s", TABLE.szUnknownMode);                            \
    }

// Each line defines one InternalBitBlit member that runs the shared dispatcher with its own table.
// Name and table have to match, because the table's routines cast the buffers to their own element
// types. If the mode is refused, the table's own message is logged and nothing has been drawn.
VU_DEFINE_UNSCALED_PAIR(1616, TABLE_1616)
VU_DEFINE_UNSCALED_PAIR(16A16, TABLE_16A16)
VU_DEFINE_UNSCALED_PAIR(1616A, TABLE_1616A)
VU_DEFINE_UNSCALED_PAIR(16A16A, TABLE_16A16A)
VU_DEFINE_UNSCALED_PAIR(2424, TABLE_2424)
VU_DEFINE_UNSCALED_PAIR(24A24, TABLE_24A24)
VU_DEFINE_UNSCALED_PAIR(2424A, TABLE_2424A)
VU_DEFINE_UNSCALED_PAIR(3232, TABLE_3232)

// ===================================================================================
// Scaled pair dispatchers
// ===================================================================================

#define VU_DEFINE_SCALED_PAIR(PAIR, DTYPE, STYPE)                                                                 \
    void CVUBitmapPriv::InternalScaledBlit##PAIR(DTYPE* pDest, STYPE* pSrc, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect, \
                                                 VU_INT32 nSrcXStep, VU_INT32 nSrcYStep, VU_INT32 nDestXStep,      \
                                                 VU_INT32 nDestYStep, VU_INT32 nWidth, VU_INT32 nHeight,           \
                                                 VU_INT32 nStepX, VU_INT32 nStepY)                                 \
    {                                                                                                             \
        if (!RunScaledPair(SCALED_PAIR_##PAIR, GetBlitParams(), reinterpret_cast<VU_UINT8*>(pDest),                 \
                           reinterpret_cast<const VU_UINT8*>(pSrc), uBlitMode, pSrcRect, nSrcXStep, nSrcYStep,      \
                           nDestXStep, nDestYStep, nWidth, nHeight, nStepX, nStepY))                                \
            VU_BITMAP_LOG(LOG_TAG_SCALED, VU_BITMAP_ERROR, "Unknown blit mode.");                                   \
    }

VU_DEFINE_SCALED_PAIR(1616, VU_UINT16, VU_UINT16)
VU_DEFINE_SCALED_PAIR(16A16, VU_UINT16, VU_UINT32)
VU_DEFINE_SCALED_PAIR(1616A, VU_UINT32, VU_UINT16)
VU_DEFINE_SCALED_PAIR(16A16A, VU_UINT32, VU_UINT32)
VU_DEFINE_SCALED_PAIR(2424, VU_UINT8, VU_UINT8)
VU_DEFINE_SCALED_PAIR(24A24, VU_UINT8, VU_UINT32)
VU_DEFINE_SCALED_PAIR(2424A, VU_UINT32, VU_UINT8)
VU_DEFINE_SCALED_PAIR(3232, VU_UINT32, VU_UINT32)

// ===================================================================================
// Transform (textured-quad) pair dispatchers
// ===================================================================================

// Each dispatcher logs under its own name.
#define VU_DEFINE_TRANSFORM_PAIR(PAIR)                                                                              \
    void CVUBitmapPriv::InternalTransformBlit##PAIR(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode,                 \
                                                    VU_RECT_REL* pSrcRect, VU_POINT* pP1, VU_POINT* pP2,           \
                                                    VU_POINT* pP3, VU_POINT* pP4)                                  \
    {                                                                                                              \
        RunTransformPair(TRANSFORM_PAIR_##PAIR, "CVUBitmapPriv::InternalTransformBlit" #PAIR, *this,              \
                         EffectiveClip(), pSrcImage, uBlitMode, pSrcRect, pP1, pP2, pP3, pP4);                     \
    }

VU_DEFINE_TRANSFORM_PAIR(1616)
VU_DEFINE_TRANSFORM_PAIR(16A16)
VU_DEFINE_TRANSFORM_PAIR(1616A)
VU_DEFINE_TRANSFORM_PAIR(16A16A)
VU_DEFINE_TRANSFORM_PAIR(2424)
VU_DEFINE_TRANSFORM_PAIR(24A24)
VU_DEFINE_TRANSFORM_PAIR(2424A)
VU_DEFINE_TRANSFORM_PAIR(3232)
