#ifndef TRANSFORMREFERENCE_H
#define TRANSFORMREFERENCE_H

// A plain reference of the transform (textured-quad) blitters, written from the walk's
// rules and the per-pixel formulas and never linked into the engine. The walk enumerates
// every (x, y, u, v) of a quad in 64-bit integers and fails the test when a value leaves
// the signed 32-bit range the engine works in; the variant table, the pixel operations
// and the logic pass are its own. Samplers and pixel formulas come from BlitReference.h.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "BlitReference.h"

namespace BlitRef
{

// ---- the variant table ---------------------------------------------------------------------

// The variant a transform dispatcher runs: "?" for an unknown mode, "" when nothing is drawn.
inline std::string TransformVariantName(Pair ePair, uint32_t uMode, uint32_t uGlobalAlpha)
{
    if (!KnownMode(uMode))
        return "?";
    const std::string tags = Info(ePair).szTags;
    const bool bFilter = (uMode & 0x200) != 0;
    const uint32_t n = uMode & 0x0F;
    bool bTrans = (n & 4) != 0;
    bool bBlend = (n & 8) != 0;
    bool bGlobal = (n & 2) != 0;
    const bool bAlpha = !bGlobal && (n & 1) && Info(ePair).bSrcAlpha;

    // 16 onto 16 looks at the global alpha in modes 2, 3, 6, 7 (and their Filter forms)
    // without a logic field: 255 plain, 128 half blend, 0 nothing.
    if (ePair == P1616 && bGlobal && !bBlend && (uMode & 0xF0) == 0)
    {
        if (uGlobalAlpha == 0)
            return "";
        if (uGlobalAlpha == 255)
            bGlobal = false;
        else if (uGlobalAlpha == 128)
            bGlobal = false, bBlend = true;
    }
    // 32 onto 32 looks at it in modes 2 and 3 (and their Filter forms) only: 255 the alpha
    // variant, 128 its half blend, 0 nothing.
    if (ePair == P3232 && bGlobal && !bTrans && !bBlend && (uMode & 0xF0) == 0)
    {
        const std::string form = bFilter ? "Filter" : "Copy";
        if (uGlobalAlpha == 0)
            return "";
        if (uGlobalAlpha == 255)
            return "TransformAlpha" + form + tags;
        if (uGlobalAlpha == 128)
            return "TransformBlendAlpha" + form + tags;
    }
    std::string name = "Transform" + KindName(bTrans, bBlend, bGlobal, bAlpha) + (bFilter ? "Filter" : "Copy");
    if (ePair == P16A16A && (name == "TransformCopy" || name == "TransformTransCopy"))
        return name + "_32_32";
    return name + tags;
}

// The logic pass of a mode: the operation (0 OR, 1 AND, 2 XOR, -1 none) and the value.
struct TransformLogic
{
    int nOperation = -1;
    uint32_t uValue = 0;
};

inline TransformLogic TransformLogicOf(Pair ePair, uint32_t uMode, uint32_t v)
{
    TransformLogic r;
    const uint32_t uGroup = uMode & 0xF0;
    if (!KnownMode(uMode) || uGroup == 0)
        return r;
    const bool bNot = (uGroup & 0x80) != 0;
    // 16 onto 16 runs its complemented passes only for values below 255.
    const bool bRuns = (bNot && ePair == P1616) ? v < 255 : v != 0;
    if (!bRuns)
        return r;
    r.nOperation = (uGroup & 0x10) ? 0 : (uGroup & 0x20) ? 1 : 2;
    r.uValue = bNot ? ~v : v;
    return r;
}

// ---- variant kinds ---------------------------------------------------------------------------

struct TransformKind
{
    bool bTrans = false;
    bool bBlend = false;
    bool bAlpha = false;
    bool bGlobal = false;
    bool bFilter = false;
    bool bKeyOnT00 = false; // the key is compared with the top-left texel before filtering
    bool bSkipZero = false; // a weight of 0 leaves the pixel unwritten
    bool bThreeByteKey = false; // bytes 0-2 of the key against the three bytes of a 24-bit pixel
};

inline bool TransformKeyed(const TransformKind& kind, uint32_t p, uint32_t uKey)
{
    if (kind.bThreeByteKey)
        return ByteOf(p, 0) == ByteOf(uKey, 0) && ByteOf(p, 1) == ByteOf(uKey, 1) && ByteOf(p, 2) == ByteOf(uKey, 2);
    return p == uKey;
}

inline TransformKind ParseTransformVariant(Pair ePair, const std::string& name)
{
    TransformKind k;
    k.bTrans = name.compare(0, 14, "TransformTrans") == 0;
    k.bBlend = name.find("Blend") != std::string::npos;
    k.bGlobal = name.find("GlobalAlpha") != std::string::npos;
    k.bAlpha = !k.bGlobal && name.find("Alpha") != std::string::npos;
    k.bFilter = name.find("Filter") != std::string::npos;
    const bool b16 = ePair == P1616 || ePair == P16A16 || ePair == P1616A || ePair == P16A16A;
    if (b16)
        k.bKeyOnT00 = k.bTrans && k.bFilter && (k.bBlend || k.bAlpha);
    else if (ePair == P2424)
        k.bKeyOnT00 = k.bTrans && k.bFilter;
    else
        k.bKeyOnT00 = k.bTrans && k.bFilter && name.compare(0, 21, "TransformTransFilter_") != 0;
    k.bThreeByteKey = ePair == P2424 && name != "TransformTransBlendGlobalAlphaFilter_24_24";
    if (ePair == P16A16)
        k.bSkipZero = k.bAlpha || k.bGlobal;
    else if (ePair == P16A16A)
        k.bSkipZero = k.bAlpha || (k.bGlobal && (k.bTrans || k.bBlend));
    else
        k.bSkipZero = k.bAlpha;
    return k;
}

// ---- pixel operations -------------------------------------------------------------------------

// The weight of a weighted variant: the sample's alpha, or the global alpha times it.
inline uint32_t TransformWeight(Pair ePair, const TransformKind& kind, uint32_t s, uint32_t g)
{
    if (ePair == P1616 || ePair == P1616A)
        return g;
    return kind.bGlobal ? g * ByteOf(s, 3) / 256 : ByteOf(s, 3);
}

// What a variant writes for the sample s over the destination element d.
inline uint32_t TransformOperate(Pair ePair, const TransformKind& kind, uint32_t s, uint32_t d, uint32_t g)
{
    const bool bWeighted = kind.bAlpha || kind.bGlobal;
    const uint32_t w = TransformWeight(ePair, kind, s, g);
    switch (ePair)
    {
    case P1616:
    case P16A16:
    {
        uint32_t x = bWeighted ? Mix565(s & 0xFFFF, d, w) : (s & 0xFFFF);
        return kind.bBlend ? Avg565(x, d) : x;
    }
    case P1616A:
    {
        if (!bWeighted)
        {
            // The texel opaque; the half blend averages colour and bits 16-23 and ANDs the alphas.
            const uint32_t x = Make16A(s & 0xFFFF, 0, 255);
            return kind.bBlend ? Avg16A(x, d) : x;
        }
        const uint32_t x = Mix16A(s, d, g);
        if (!kind.bBlend)
            return x;
        // After the global-alpha mix the half blend leaves bits 16-23 zero.
        return Make16A(Avg565(x & 0xFFFF, d & 0xFFFF), 0, ByteOf(x, 3) & ByteOf(d, 3));
    }
    case P16A16A:
    {
        const uint32_t x = bWeighted ? Mix16A(s, d, w) : s;
        return kind.bBlend ? Avg16A(x, d) : x;
    }
    default:
    {
        // The 24- and 32-bit pairs compute as the scaled blitters do.
        Kind k;
        k.bBlend = kind.bBlend;
        k.bAlpha = kind.bAlpha;
        k.bGlobal = kind.bGlobal;
        return Operate(ePair, k, s, d, g);
    }
    }
}

// ---- the walk ---------------------------------------------------------------------------------

struct Vertex
{
    int64_t u, v, x, y; // 16.16
};

struct Clip
{
    int64_t left, top, right, bottom;
};

inline void ExpectInt32(int64_t n, const char* what)
{
    EXPECT_TRUE(n >= INT32_MIN && n <= INT32_MAX) << what << " leaves the 32-bit range: " << n;
}

// Every pixel the walk draws, in order: destination column and row, source position
// (16.16). vertices[0..3] in array order; top is the index of the top vertex.
inline void TransformWalkPixels(const Vertex vertices[4], int top, const Clip& clip,
                                const std::function<void(int64_t, int64_t, int64_t, int64_t)>& pixel)
{
    struct Edge
    {
        int64_t u = 0, du = 0, v = 0, dv = 0, x = 0, dx = 0, lines = 0;
    };
    Edge left, right;
    int leftAt = top, rightAt = top;
    int64_t y = vertices[top].y >> 16;
    // Loads a segment from vertex a to vertex b; false when it rises.
    auto load = [&](Edge& e, int a, int b) {
        const int64_t lines = (vertices[b].y - vertices[a].y) >> 16;
        if (lines < 0)
            return false;
        e.lines = lines;
        const int64_t du = vertices[b].u - vertices[a].u, dv = vertices[b].v - vertices[a].v,
                      dx = vertices[b].x - vertices[a].x;
        // Division truncating toward zero, as in C.
        e.du = lines ? du / lines : du;
        e.dv = lines ? dv / lines : dv;
        e.dx = lines ? dx / lines : dx;
        e.u = vertices[a].u;
        e.v = vertices[a].v;
        e.x = vertices[a].x;
        return true;
    };
    for (int guard = 0; guard < 64; ++guard)
    {
        if (left.lines == 0)
        {
            const int to = leftAt == 0 ? 3 : leftAt - 1;
            if (!load(left, leftAt, to))
                return;
            leftAt = to;
        }
        if (right.lines == 0)
        {
            const int to = rightAt == 3 ? 0 : rightAt + 1;
            if (!load(right, rightAt, to))
                return;
            rightAt = to;
        }
        if (left.lines == 0 && right.lines == 0)
            return;
        const int64_t n = std::min(left.lines, right.lines);
        left.lines -= n;
        right.lines -= n;
        for (int64_t i = 0; i < n; ++i)
        {
            if (y >= clip.top && y < clip.bottom)
            {
                const int64_t w = (right.x - left.x) >> 16;
                ExpectInt32(right.x - left.x, "span width");
                if (w != 0)
                {
                    const int64_t su = (right.u - left.u) / w;
                    const int64_t sv = (right.v - left.v) / w;
                    int64_t xs = left.x >> 16;
                    int64_t xe = std::min<int64_t>(right.x >> 16, clip.right);
                    int64_t u = left.u, v = left.v;
                    if (xs < clip.left && xe > clip.left)
                    {
                        u += su * (clip.left - xs);
                        v += sv * (clip.left - xs);
                        xs = clip.left;
                    }
                    for (; xs < xe && xs >= clip.left; ++xs, u += su, v += sv)
                    {
                        ExpectInt32(u, "u");
                        ExpectInt32(v, "v");
                        pixel(xs, y, u, v);
                    }
                }
            }
            left.u += left.du, left.v += left.dv, left.x += left.dx;
            right.u += right.du, right.v += right.dv, right.x += right.dx;
            ExpectInt32(left.x, "left x");
            ExpectInt32(right.x, "right x");
            ++y;
        }
    }
    ADD_FAILURE() << "the walk did not end";
}

// One transform blit as a dispatcher receives it, on packed bitmaps (steps in bytes).
struct TransformCall
{
    uint8_t* pDest;
    int nDestWidth, nDestHeight, nDestXStep, nDestYStep;
    const uint8_t* pSrc;
    int nSrcXStep, nSrcYStep;
    int sx, sy, sw, sh;   // the source rectangle
    int px[4], py[4];     // the destination points: top-left, top-right, bottom-right, bottom-left
    Clip clip;            // already cut to the destination
    uint32_t uKey, uLogicValue, uGlobalAlpha;
};

// The vertices of a call and the index of its top vertex.
inline int TransformVertices(const TransformCall& c, Vertex vertices[4])
{
    const int64_t u[4] = {c.sx, c.sx + c.sw - 1, c.sx + c.sw - 1, c.sx};
    const int64_t v[4] = {c.sy, c.sy, c.sy + c.sh - 1, c.sy + c.sh - 1};
    int top = 0;
    for (int i = 0; i < 4; ++i)
    {
        vertices[i] = {u[i] * 65536, v[i] * 65536, int64_t(c.px[i]) * 65536, int64_t(c.py[i]) * 65536};
        if (vertices[i].y < vertices[top].y)
            top = i;
    }
    return top;
}

// Runs the named variant.
inline void TransformVariant(Pair ePair, const std::string& name, const TransformCall& c)
{
    const PairInfo& info = Info(ePair);
    const TransformKind kind = ParseTransformVariant(ePair, name);
    Vertex vertices[4];
    const int top = TransformVertices(c, vertices);
    auto src = [&](int64_t X, int64_t Y) {
        EXPECT_TRUE(X >= c.sx && X < c.sx + c.sw && Y >= c.sy && Y < c.sy + c.sh)
            << "texel " << X << ", " << Y << " outside the source rectangle";
        return ReadPixel(c.pSrc + X * c.nSrcXStep + Y * c.nSrcYStep, info.nSrcBytes);
    };
    TransformWalkPixels(vertices, top, c.clip, [&](int64_t x, int64_t y, int64_t u, int64_t v) {
        const int64_t X = u >> 16, Y = v >> 16;
        const uint32_t t00 = src(X, Y);
        if (kind.bTrans && kind.bKeyOnT00 && TransformKeyed(kind, t00, c.uKey))
            return;
        uint32_t s = t00;
        if (kind.bFilter && X - c.sx < c.sw - 2 && Y - c.sy < c.sh - 2)
        {
            s = Sample(ePair, t00, src(X + 1, Y), src(X, Y + 1), src(X + 1, Y + 1), uint32_t(u & 0xFFFF),
                       uint32_t(v & 0xFFFF));
            if (ePair == P2424A)
                s |= 0xFF000000u; // a mixed sample of a source without alpha is opaque
        }
        if (kind.bTrans && !kind.bKeyOnT00 && TransformKeyed(kind, s, c.uKey))
            return;
        if (kind.bSkipZero && TransformWeight(ePair, kind, s, c.uGlobalAlpha) == 0)
            return;
        uint8_t* pd = c.pDest + x * c.nDestXStep + y * c.nDestYStep;
        const uint32_t d = ReadPixel(pd, info.nDestBytes);
        WritePixel(pd, info.nDestBytes, TransformOperate(ePair, kind, s, d, c.uGlobalAlpha));
    });
}

// A whole transform blit through the pair's dispatcher: the variant, then the logic pass
// over the top-left block of the source rectangle's size, cut to the destination. False
// for an unknown mode, with nothing drawn.
inline bool TransformBlit(Pair ePair, uint32_t uMode, const TransformCall& c)
{
    const std::string name = TransformVariantName(ePair, uMode, c.uGlobalAlpha);
    if (name == "?")
        return false;
    if (!name.empty())
        TransformVariant(ePair, name, c);
    const TransformLogic logic = TransformLogicOf(ePair, uMode, c.uLogicValue);
    if (logic.nOperation < 0)
        return true;
    const int nBytes = Info(ePair).nDestBytes;
    for (int j = 0; j < std::min(c.sh, c.nDestHeight); ++j)
        for (int i = 0; i < std::min(c.sw, c.nDestWidth); ++i)
        {
            uint8_t* pd = c.pDest + i * c.nDestXStep + j * c.nDestYStep;
            const uint32_t p = ReadPixel(pd, nBytes);
            const uint32_t r = logic.nOperation == 0 ? (p | logic.uValue)
                               : logic.nOperation == 1 ? (p & logic.uValue)
                                                       : (p ^ logic.uValue);
            WritePixel(pd, nBytes, r);
        }
    return true;
}

} // namespace BlitRef

#endif
