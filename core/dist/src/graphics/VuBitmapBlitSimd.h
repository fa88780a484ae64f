#ifndef VUBITMAPBLITSIMD_H
#define VUBITMAPBLITSIMD_H

// The vector forms of the pair rules the hot rows use, four 32-bit or eight 16-bit
// pixels per SSE2 register. Each form computes exactly the bits of its scalar rule in
// VuBitmapBlitInternal.h (the scalar rule is the reference, named beside each form);
// a row runs whole vectors through it and its tail, and any row the vector form cannot
// take, through the scalar rule.
//
// The choice is made at compile time: VU_BLIT_SIMD is 1 where the compiler targets SSE2
// (every x86-64 processor) and VU_BLIT_NO_SIMD is not defined, and 0 elsewhere, where
// every row runs the scalar rules alone.

#if defined(__SSE2__) && !defined(VU_BLIT_NO_SIMD)
#define VU_BLIT_SIMD 1
#include <emmintrin.h>
#else
#define VU_BLIT_SIMD 0
#endif

// Included by VuBitmapBlitInternal.h once the pair rules are declared.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace VuBlit
{

// The vector rules of a pair; a pair without them runs its rows on the scalar rules.
template <class P>
struct VectorRules
{
    static constexpr bool AVAILABLE = false;
};

// True when writing nDest elements at pDest, one after another, cannot change any of
// the nSrc bytes at pSrc read after it: the ranges are apart, or the destination starts
// at or before the source (each write then lands on what has been read already).
inline bool VectorSafe(const void* pDest, size_t nDestBytes, const void* pSrc, size_t nSrcBytes)
{
    const uintptr_t d = reinterpret_cast<uintptr_t>(pDest);
    const uintptr_t s = reinterpret_cast<uintptr_t>(pSrc);
    return d <= s || d >= s + nSrcBytes || d + nDestBytes <= s;
}

// True when the two byte ranges share nothing (a scaled row may read behind what it has
// written, so only apart ranges are safe there).
inline bool RangesApart(const void* pDest, size_t nDestBytes, const void* pSrc, size_t nSrcBytes)
{
    const uintptr_t d = reinterpret_cast<uintptr_t>(pDest);
    const uintptr_t s = reinterpret_cast<uintptr_t>(pSrc);
    return d >= s + nSrcBytes || d + nDestBytes <= s;
}

#if VU_BLIT_SIMD

typedef __m128i V128;

// Unaligned loads and stores: rows start anywhere in a bitmap.
inline V128 LoadV(const void* p)
{
    return _mm_loadu_si128(static_cast<const V128*>(p));
}
inline void StoreV(void* p, V128 v)
{
    _mm_storeu_si128(static_cast<V128*>(p), v);
}

// Where mask is set, a; elsewhere b.
inline V128 SelectV(V128 mask, V128 a, V128 b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Over32 (RED255 false) and Over32Red255 (true) on four pixels with weights w (32-bit
// lanes, 0-255). Both scalar rules are, byte by byte with k = 256 - w:
//     out = ((d * k + S * m) >> 8) mod 256
// where S is the source with its alpha byte replaced by w, and m is 256 for every byte
// but byte 0 of Over32Red255, where it is 255. Each term is below 2^16; their sum is
// formed modulo 2^16, which keeps bits 8-15, the only ones the result takes.
template <bool RED255>
inline V128 OverV(V128 s, V128 d, V128 w)
{
    const V128 zero = _mm_setzero_si128();
    V128 k = _mm_sub_epi32(_mm_set1_epi32(256), w);
    k = _mm_or_si128(k, _mm_slli_epi32(k, 16));
    const V128 kLo = _mm_unpacklo_epi32(k, k);
    const V128 kHi = _mm_unpackhi_epi32(k, k);
    const V128 S = _mm_or_si128(_mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF)), _mm_slli_epi32(w, 24));
    // S * 256 is S in the high byte of each 16-bit lane.
    V128 sLo = _mm_unpacklo_epi8(zero, S);
    V128 sHi = _mm_unpackhi_epi8(zero, S);
    if constexpr (RED255)
    {
        // Byte 0 weighted by 255: S * 256 - S.
        const V128 m0 = _mm_set_epi16(0, 0, 0, 0xFF, 0, 0, 0, 0xFF);
        sLo = _mm_sub_epi16(sLo, _mm_and_si128(_mm_srli_epi16(sLo, 8), m0));
        sHi = _mm_sub_epi16(sHi, _mm_and_si128(_mm_srli_epi16(sHi, 8), m0));
    }
    const V128 lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), kLo), sLo), 8);
    const V128 hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), kHi), sHi), 8);
    return _mm_packus_epi16(lo, hi);
}

// Over32 on four pixels in its shorter form: byte by byte (S + floor(d * k / 256)) mod 256,
// which is the scalar rule's ((d * k + S * 256) >> 8) mod 256 (S * 256 only adds whole
// multiples of 256). d in the high byte of a 16-bit lane times k, high half, is
// floor(d * k / 256), at most 255, so the saturating pack keeps it; the bytes of S are
// then added with wrap-around. S is the source with its alpha byte already w.
inline V128 Over32V(V128 S, V128 d, V128 w)
{
    const V128 zero = _mm_setzero_si128();
    V128 k = _mm_sub_epi32(_mm_set1_epi32(256), w);
    k = _mm_or_si128(k, _mm_slli_epi32(k, 16));
    const V128 lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, d), _mm_unpacklo_epi32(k, k));
    const V128 hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, d), _mm_unpackhi_epi32(k, k));
    return _mm_add_epi8(_mm_packus_epi16(lo, hi), S);
}

// Over32 weighed by the source's own alpha: S is the source itself.
inline V128 OverAlpha32V(V128 s, V128 d)
{
    return Over32V(s, d, _mm_srli_epi32(s, 24));
}

// Half32: every byte floor((a + b) / 2).
inline V128 Half32V(V128 a, V128 b)
{
    return _mm_add_epi32(_mm_srli_epi32(_mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi32(static_cast<int>(0xFEFEFEFE))), 1),
                         _mm_and_si128(a, b));
}

// Mix565 on 16-bit lanes with the weights w (k = 256 - w) lane by lane: each field becomes
// (sf * w + df * k) >> 8, which never exceeds the larger field, so the scalar rule's
// masks change nothing. Every product stays below 2^16. Lanes where s and d are 0 stay 0.
inline V128 Mix565V(V128 s, V128 d, V128 w, V128 k)
{
    const V128 m6 = _mm_set1_epi16(0x3F);
    const V128 m5 = _mm_set1_epi16(0x1F);
    auto field = [w, k](V128 sf, V128 df) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sf, w), _mm_mullo_epi16(df, k)), 8);
    };
    const V128 r = field(_mm_srli_epi16(s, 11), _mm_srli_epi16(d, 11));
    const V128 g = field(_mm_and_si128(_mm_srli_epi16(s, 5), m6), _mm_and_si128(_mm_srli_epi16(d, 5), m6));
    const V128 b = field(_mm_and_si128(s, m5), _mm_and_si128(d, m5));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
}

// Half565: the mask keeps every field's low bit from crossing into its neighbour.
inline V128 Half565V(V128 a, V128 b)
{
    return _mm_add_epi16(_mm_srli_epi16(_mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi16(static_cast<short>(0xF7DE))), 1),
                         _mm_and_si128(a, b));
}

// Over16A on four 16A words with weights w (32-bit lanes): the alpha byte
// w + ((256 - w) * dA >> 8), the colour Mix565 of the low halves, bits 16-23 cleared.
inline V128 Over16AV(V128 s, V128 d, V128 w)
{
    const V128 k = _mm_sub_epi32(_mm_set1_epi32(256), w);
    const V128 low = _mm_set1_epi32(0xFFFF);
    const V128 a = _mm_add_epi32(w, _mm_srli_epi32(_mm_mullo_epi16(k, _mm_srli_epi32(d, 24)), 8));
    return _mm_or_si128(_mm_slli_epi32(a, 24), Mix565V(_mm_and_si128(s, low), _mm_and_si128(d, low), w, k));
}

// Half16A: colour fields and bits 16-23 averaged, the alpha byte the AND of the two.
inline V128 Half16AV(V128 a, V128 b)
{
    return _mm_add_epi32(_mm_srli_epi32(_mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi32(0x00FEF7DE)), 1),
                         _mm_and_si128(a, b));
}

// The rules of the pairs of 32-bit words with the alpha in the top byte, composed as
// PairRules composes the scalar ones: weigh by the source alpha or by the global alpha
// times it, mix with M::Mix, half-blend with M::Half; then the colour key, which keeps
// the destination where the source word equals the key. M::REPLACE marks the pair whose
// plain global-alpha copy writes the weighted alpha without compositing (Pair3232).
template <class M>
struct VectorWordRules
{
    static constexpr bool AVAILABLE = true;
    static constexpr int LANES = 4;
    static inline V128 Key(VU_UINT32 uKey) { return _mm_set1_epi32(static_cast<int>(uKey)); }
    static inline V128 Global(VU_UINT32 g) { return _mm_set1_epi32(static_cast<int>(g)); }
    static inline V128 SourceAlpha(V128 s) { return _mm_srli_epi32(s, 24); }
    // (g * alpha) >> 8: the product fits the low 16-bit half of each lane.
    static inline V128 GlobalWeight(V128 s, V128 g) { return _mm_srli_epi32(_mm_mullo_epi16(SourceAlpha(s), g), 8); }

    template <int W, bool TRANS, bool BLEND>
    static inline V128 Pixel(V128 s, V128 d, V128 g, V128 key)
    {
        V128 x;
        if constexpr (W == W_GLOBAL_REPLACE && M::REPLACE)
            x = _mm_or_si128(_mm_slli_epi32(GlobalWeight(s, g), 24), _mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF)));
        else
        {
            if constexpr (W == W_NONE)
                x = s;
            else if constexpr (W == W_ALPHA)
                x = M::Mix(s, d, SourceAlpha(s));
            else
                x = M::Mix(s, d, GlobalWeight(s, g));
            if constexpr (BLEND)
                x = M::Half(x, d);
        }
        if constexpr (TRANS)
            x = SelectV(_mm_cmpeq_epi32(s, key), d, x);
        return x;
    }
};

struct VectorMix3232 // Pair3232: Over32, Half32
{
    static constexpr bool REPLACE = true;
    static inline V128 Mix(V128 s, V128 d, V128 w)
    {
        return Over32V(_mm_or_si128(_mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF)), _mm_slli_epi32(w, 24)), d, w);
    }
    static inline V128 Half(V128 a, V128 b) { return Half32V(a, b); }
};
struct VectorMixScaled3232 // ScaledPair3232: Over32Red255, Half32
{
    static constexpr bool REPLACE = false;
    static inline V128 Mix(V128 s, V128 d, V128 w) { return OverV<true>(s, d, w); }
    static inline V128 Half(V128 a, V128 b) { return Half32V(a, b); }
};
struct VectorMix16A16A // Pair16A16A: Over16A, Half16A
{
    static constexpr bool REPLACE = false;
    static inline V128 Mix(V128 s, V128 d, V128 w) { return Over16AV(s, d, w); }
    static inline V128 Half(V128 a, V128 b) { return Half16AV(a, b); }
};

template <>
struct VectorRules<Pair3232> : VectorWordRules<VectorMix3232>
{
};
template <>
struct VectorRules<ScaledPair3232> : VectorWordRules<VectorMixScaled3232>
{
};
template <>
struct VectorRules<Pair16A16A> : VectorWordRules<VectorMix16A16A>
{
};

// The rules of 16 onto 16 (Pair1616): the global alpha is one weight for the whole row.
template <>
struct VectorRules<Pair1616>
{
    static constexpr bool AVAILABLE = true;
    static constexpr int LANES = 8;
    // A key beyond 16 bits never matches a 16-bit pixel: the row then runs on the scalar rules.
    static inline bool KeyUsable(VU_UINT32 uKey) { return uKey <= 0xFFFF; }
    static inline V128 Key(VU_UINT32 uKey) { return _mm_set1_epi16(static_cast<short>(uKey)); }
    static inline VU_UINT32 Global(VU_UINT32 g) { return g; }

    template <int W, bool TRANS, bool BLEND>
    static inline V128 Pixel(V128 s, V128 d, VU_UINT32 g, V128 key)
    {
        static_assert(W == W_NONE || W == W_GLOBAL, "16 onto 16 is weighed by the global alpha alone");
        V128 x = s;
        if constexpr (W == W_GLOBAL)
            x = Mix565V(s, d, _mm_set1_epi16(static_cast<short>(g)), _mm_set1_epi16(static_cast<short>(256 - g)));
        if constexpr (BLEND)
            x = Half565V(x, d);
        if constexpr (TRANS)
            x = SelectV(_mm_cmpeq_epi16(s, key), d, x);
        return x;
    }
};

template <class V>
inline bool KeyUsableFor(VU_UINT32 uKey)
{
    if constexpr (V::LANES == 8)
        return V::KeyUsable(uKey);
    else
        return true;
}

// Runs the whole vectors of one row of adjacent pixels (source and destination of the
// same element) through the pair's vector rules and returns how many pixels it drew;
// the caller draws the rest with the scalar rules. Draws nothing where the destination
// could change source pixels still to be read.
template <class P, int W, bool TRANS, bool BLEND, class E>
inline int VectorRow(E* pd, const E* ps, int nWidth, VU_UINT32 uKey, VU_UINT32 g)
{
    typedef VectorRules<P> V;
    if constexpr (!V::AVAILABLE)
        return 0;
    else
    {
        static_assert(sizeof(E) * V::LANES == 16, "one register holds one vector of pixels");
        const size_t nBytes = static_cast<size_t>(nWidth) * sizeof(E);
        if (nWidth < V::LANES || !VectorSafe(pd, nBytes, ps, nBytes))
            return 0;
        if constexpr (TRANS)
        {
            if (!KeyUsableFor<V>(uKey))
                return 0;
        }
        const V128 key = V::Key(uKey);
        const auto gv = V::Global(g);
        int i = 0;
        if constexpr (std::is_same<P, Pair3232>::value && W == W_ALPHA && !TRANS && !BLEND)
        {
            // Source over by the source alpha (Over32): a source word of 0 leaves the
            // destination word as it is, and one with alpha 255 replaces it, bit for bit.
            // Sprites are mostly such runs: eight pixels at a time are tested once (one
            // mask holds both answers) and skipped or copied whole; any other eight are
            // mixed with no further test, so that mixed alphas pay one test per eight.
            const V128 zero = _mm_setzero_si128();
            const V128 opaque = _mm_set1_epi32(static_cast<int>(0xFF000000));
            for (; i + 8 <= nWidth; i += 8)
            {
                const V128 s0 = LoadV(ps + i);
                const V128 s1 = LoadV(ps + i + 4);
                const int m = _mm_movemask_epi8(
                    _mm_packs_epi32(_mm_cmpeq_epi32(_mm_and_si128(_mm_and_si128(s0, s1), opaque), opaque),
                                    _mm_cmpeq_epi32(_mm_or_si128(s0, s1), zero)));
                if ((m & 0xFF) != 0xFF && (m & 0xFF00) != 0xFF00)
                {
                    const V128 x0 = OverAlpha32V(s0, LoadV(pd + i));
                    const V128 x1 = OverAlpha32V(s1, LoadV(pd + i + 4));
                    StoreV(pd + i, x0);
                    StoreV(pd + i + 4, x1);
                }
                else if ((m & 0xFF) == 0xFF)
                {
                    StoreV(pd + i, s0);
                    StoreV(pd + i + 4, s1);
                }
            }
            for (; i + 4 <= nWidth; i += 4)
                StoreV(pd + i, OverAlpha32V(LoadV(ps + i), LoadV(pd + i)));
            return i;
        }
        for (; i + V::LANES <= nWidth; i += V::LANES)
        {
            const V128 s = LoadV(ps + i);
            const V128 d = (W == W_NONE && !BLEND && !TRANS) ? s : LoadV(pd + i);
            StoreV(pd + i, V::template Pixel<W, TRANS, BLEND>(s, d, gv, key));
        }
        return i;
    }
}

// The row of 16A onto 16 (Pair16A16), eight pixels per step: the eight source words of
// two registers give one register of their 5-6-5 colours (the low halves) and one of
// their weights, which Mix565V mixes with the eight destination pixels as Mix565 does;
// the key is compared with the whole source words. Returns how many pixels it drew, as
// VectorRow does; the two formats never share bytes, and a row whose ranges meet anyway
// is left to the scalar rules.
template <int W, bool TRANS, bool BLEND>
inline int VectorRow16A16(VU_UINT16* pd, const VU_UINT32* ps, int nWidth, VU_UINT32 uKey, VU_UINT32 g)
{
    static_assert(W == W_NONE || W == W_ALPHA || W == W_GLOBAL, "16A onto 16 has no replacing copy");
    if (nWidth < 8 || !RangesApart(pd, static_cast<size_t>(nWidth) * 2, ps, static_cast<size_t>(nWidth) * 4))
        return 0;
    const V128 key = _mm_set1_epi32(static_cast<int>(uKey));
    const V128 gv = _mm_set1_epi16(static_cast<short>(g));
    const V128 k256 = _mm_set1_epi16(256);
    int i = 0;
    for (; i + 8 <= nWidth; i += 8)
    {
        const V128 s0 = LoadV(ps + i);
        const V128 s1 = LoadV(ps + i + 4);
        // The low halves sign-extended, so that the signed pack keeps them as they are.
        const V128 c = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(s0, 16), 16),
                                       _mm_srai_epi32(_mm_slli_epi32(s1, 16), 16));
        const V128 d = LoadV(pd + i);
        V128 x = c;
        if constexpr (W != W_NONE)
        {
            V128 w = _mm_packs_epi32(_mm_srli_epi32(s0, 24), _mm_srli_epi32(s1, 24));
            if constexpr (W == W_GLOBAL)
                w = _mm_srli_epi16(_mm_mullo_epi16(w, gv), 8); // g * alpha < 2^16
            x = Mix565V(c, d, w, _mm_sub_epi16(k256, w));
        }
        if constexpr (BLEND)
            x = Half565V(x, d);
        if constexpr (TRANS)
            x = SelectV(_mm_packs_epi32(_mm_cmpeq_epi32(s0, key), _mm_cmpeq_epi32(s1, key)), d, x);
        StoreV(pd + i, x);
    }
    return i;
}

// Gathers four 32-bit source pixels of a scaled row starting at the 16.16 position
// nAccX, stepping nStepX; nAccX moves past them. nReadable is the number of pixels
// that may be read from pRow on. Always inlined: nAccX stays in a register.
__attribute__((always_inline)) inline V128 GatherScaled4(const VU_UINT32* pRow, VU_INT32& nAccX, VU_INT32 nStepX,
                                                         VU_INT32 nReadable)
{
    if (nStepX == 0x20000 && (nAccX & 0xFFFF) == 0 && (nAccX >> 16) + 8 <= nReadable)
    {
        // Every second pixel: two loads, the even words kept.
        const VU_UINT32* p = pRow + (nAccX >> 16);
        nAccX += 4 * nStepX;
        const __m128 a = _mm_castsi128_ps(LoadV(p));
        const __m128 b = _mm_castsi128_ps(LoadV(p + 4));
        return _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    }
    const VU_INT32 x0 = nAccX >> 16;
    const VU_INT32 x1 = (nAccX + nStepX) >> 16;
    const VU_INT32 x2 = (nAccX + 2 * nStepX) >> 16;
    const VU_INT32 x3 = (nAccX + 3 * nStepX) >> 16;
    nAccX += 4 * nStepX;
    return _mm_set_epi32(static_cast<int>(pRow[x3]), static_cast<int>(pRow[x2]), static_cast<int>(pRow[x1]),
                         static_cast<int>(pRow[x0]));
}

// Gathers eight 16-bit source pixels of a scaled row the same way.
__attribute__((always_inline)) inline V128 GatherScaled8(const VU_UINT16* pRow, VU_INT32& nAccX, VU_INT32 nStepX,
                                                         VU_INT32 nReadable)
{
    if (nStepX == 0x20000 && (nAccX & 0xFFFF) == 0 && (nAccX >> 16) + 16 <= nReadable)
    {
        // Every second pixel: two loads, the even halves kept (sign-extended so that the
        // saturating pack keeps them as they are).
        const VU_UINT16* p = pRow + (nAccX >> 16);
        nAccX += 8 * nStepX;
        const V128 a = _mm_srai_epi32(_mm_slli_epi32(LoadV(p), 16), 16);
        const V128 b = _mm_srai_epi32(_mm_slli_epi32(LoadV(p + 8), 16), 16);
        return _mm_packs_epi32(a, b);
    }
    V128 v = _mm_setzero_si128();
    v = _mm_insert_epi16(v, pRow[nAccX >> 16], 0);
    v = _mm_insert_epi16(v, pRow[(nAccX + nStepX) >> 16], 1);
    v = _mm_insert_epi16(v, pRow[(nAccX + 2 * nStepX) >> 16], 2);
    v = _mm_insert_epi16(v, pRow[(nAccX + 3 * nStepX) >> 16], 3);
    v = _mm_insert_epi16(v, pRow[(nAccX + 4 * nStepX) >> 16], 4);
    v = _mm_insert_epi16(v, pRow[(nAccX + 5 * nStepX) >> 16], 5);
    v = _mm_insert_epi16(v, pRow[(nAccX + 6 * nStepX) >> 16], 6);
    v = _mm_insert_epi16(v, pRow[(nAccX + 7 * nStepX) >> 16], 7);
    nAccX += 8 * nStepX;
    return v;
}

__attribute__((always_inline)) inline V128 GatherScaled(const VU_UINT32* pRow, VU_INT32& nAccX, VU_INT32 nStepX,
                                                        VU_INT32 nReadable)
{
    return GatherScaled4(pRow, nAccX, nStepX, nReadable);
}
__attribute__((always_inline)) inline V128 GatherScaled(const VU_UINT16* pRow, VU_INT32& nAccX, VU_INT32 nStepX,
                                                        VU_INT32 nReadable)
{
    return GatherScaled8(pRow, nAccX, nStepX, nReadable);
}

// Bilinear888 on four 32-bit pixels: a holds the four p00, b the p10, c the p01 and e
// the p11; fx and fy the four 16-bit fractions (32-bit lanes). Per channel the scalar
// rule is
//     top    = (c00 * (0x10000 - fx) + c10 * fx) >> 16 = c00 + floor((c10 - c00) * fx / 2^16)
//     bottom = the same on the lower row
//     out    = ((top * (0x10000 - fy)) >> 16) + ((bottom * fy) >> 16)
//            = top - ceil(top * fy / 2^16) + floor(bottom * fy / 2^16)
// with the alpha byte of p00. The signed product's high half is exact where fx is read as
// a signed 16-bit value; where fx is 0x8000 or more that reads fx - 2^16, and adding the
// difference back restores the product. The ceiling is the high half plus one where the
// low half is not zero. With ROWS false every fy is 0: the sample is top itself, and c
// and e are not read.
template <bool ROWS>
inline V128 Bilinear888V(V128 a, V128 b, V128 c, V128 e, V128 fx, V128 fy)
{
    const V128 zero = _mm_setzero_si128();
    auto spread = [](V128 f, V128& lo, V128& hi) {
        f = _mm_or_si128(f, _mm_slli_epi32(f, 16));
        lo = _mm_unpacklo_epi32(f, f);
        hi = _mm_unpackhi_epi32(f, f);
    };
    V128 fxLo, fxHi, fyLo, fyHi;
    spread(fx, fxLo, fxHi);
    if constexpr (ROWS)
        spread(fy, fyLo, fyHi);
    const V128 highLo = _mm_srai_epi16(fxLo, 15);
    const V128 highHi = _mm_srai_epi16(fxHi, 15);
    auto lerp = [](V128 p0, V128 p1, V128 f, V128 high) {
        const V128 diff = _mm_sub_epi16(p1, p0);
        return _mm_add_epi16(p0, _mm_add_epi16(_mm_mulhi_epi16(diff, f), _mm_and_si128(diff, high)));
    };
    auto down = [zero](V128 top, V128 bottom, V128 f) {
        const V128 up = _mm_add_epi16(_mm_mulhi_epu16(top, f),
                                      _mm_andnot_si128(_mm_cmpeq_epi16(_mm_mullo_epi16(top, f), zero),
                                                       _mm_set1_epi16(1)));
        return _mm_add_epi16(_mm_sub_epi16(top, up), _mm_mulhi_epu16(bottom, f));
    };
    V128 lo = lerp(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), fxLo, highLo);
    V128 hi = lerp(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), fxHi, highHi);
    if constexpr (ROWS)
    {
        lo = down(lo, lerp(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(e, zero), fxLo, highLo), fyLo);
        hi = down(hi, lerp(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(e, zero), fxHi, highHi), fyHi);
    }
    return SelectV(_mm_set1_epi32(static_cast<int>(0xFF000000)), a, _mm_packus_epi16(lo, hi));
}

// Four texels whose addresses are p[0] to p[3], each with its right neighbour: the
// texels in a, the neighbours in b.
inline void GatherPairs(const VU_UINT32* const p[4], ptrdiff_t nOffset, V128& a, V128& b)
{
    V128 q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = _mm_loadl_epi64(reinterpret_cast<const V128*>(p[i] + nOffset));
    const V128 q01 = _mm_unpacklo_epi32(q[0], q[1]), q23 = _mm_unpacklo_epi32(q[2], q[3]);
    a = _mm_unpacklo_epi64(q01, q23);
    b = _mm_unpackhi_epi64(q01, q23);
}

// The neighbourhoods of four bilinear samples whose top-left texels are p[0] to p[3]:
// each texel with its right neighbour (a, b) and the two below them (c, e), nBelow
// elements further on.
inline void GatherNeighbourhoods(const VU_UINT32* const p[4], ptrdiff_t nBelow, V128& a, V128& b, V128& c, V128& e)
{
    GatherPairs(p, 0, a, b);
    GatherPairs(p, nBelow, c, e);
}

// Four bilinear samples of a scaled row at the 16.16 position nAccX, stepping nStepX,
// on the row whose y fraction is fy; nAccX moves past them. A row with no y fraction
// reads no lower row.
inline V128 ScaledBilinear4(const VU_UINT32* pRow, ptrdiff_t nBelow, VU_INT32& nAccX, VU_INT32 nStepX, VU_UINT32 fy)
{
    const VU_UINT32* p[4];
    VU_INT32 f[4];
    for (int i = 0; i < 4; ++i, nAccX += nStepX)
    {
        p[i] = pRow + (nAccX >> 16);
        f[i] = nAccX & 0xFFFF;
    }
    const V128 fx = _mm_set_epi32(f[3], f[2], f[1], f[0]);
    V128 a, b;
    GatherPairs(p, 0, a, b);
    if (fy == 0)
        return Bilinear888V<false>(a, b, a, b, fx, fx);
    V128 c, e;
    GatherPairs(p, nBelow, c, e);
    return Bilinear888V<true>(a, b, c, e, fx, _mm_set1_epi32(static_cast<int>(fy)));
}

// The bilinear rule split in its two passes (Bilinear888 mixes horizontally first and
// truncates, then vertically): the horizontal pass of one source row, for the samples
// of a destination row, kept as 16-bit channels, four per pixel, so that the rows of
// a scaled blit that read the same source rows (an enlargement reads each twice or
// more) mix them once. Channel 3 of each pixel holds the texel's own alpha byte, which
// the sample takes unmixed from its top-left texel.
//
// The columns of a scaled row are the same for every row of a blit: MixColumns holds,
// for a group of four samples, their texels' offsets and their x fractions spread over
// the 16-bit channel lanes of the two halves of an unpacked pair of pixels, zero on the
// alpha lanes (a zero fraction keeps the texel's own byte).
// highLo and highHi mark the lanes whose fraction is 0x8000 or more.
struct alignas(16) MixColumns
{
    V128 fxLo;
    V128 fxHi;
    V128 highLo;
    V128 highHi;
    VU_INT32 x[4];
};

// Fills cols[0, nCount / 4) for the samples at 16.16 positions 0, nStepX, 2 * nStepX,
// ... (accumulated modulo 2^32, as the scalar walk does); nCount is a multiple of 4.
inline void PrepareMixColumns(int nCount, VU_INT32 nStepX, MixColumns* cols)
{
    const V128 colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    VU_INT32 nAccX = 0;
    for (int i = 0; i < nCount; i += 4, ++cols)
    {
        VU_INT32 f[4];
        for (int k = 0; k < 4; ++k, nAccX = static_cast<VU_INT32>(static_cast<VU_UINT32>(nAccX) + nStepX))
        {
            cols->x[k] = nAccX >> 16;
            f[k] = nAccX & 0xFFFF;
        }
        V128 fx = _mm_set_epi32(f[3], f[2], f[1], f[0]);
        fx = _mm_or_si128(fx, _mm_slli_epi32(fx, 16));
        cols->fxLo = _mm_and_si128(_mm_unpacklo_epi32(fx, fx), colourLanes);
        cols->fxHi = _mm_and_si128(_mm_unpackhi_epi32(fx, fx), colourLanes);
        cols->highLo = _mm_srai_epi16(cols->fxLo, 15);
        cols->highHi = _mm_srai_epi16(cols->fxHi, 15);
    }
}

// The horizontal mixes of one group of four samples of pRow at the columns c (each
// texel and its right neighbour are read), pixels 0-1 in lo and 2-3 in hi. Always
// inlined: the loops that call it keep lo and hi in registers.
__attribute__((always_inline)) inline void MixGroupHorizontally(const VU_UINT32* pRow, const MixColumns& c, V128& lo,
                                                                V128& hi)
{
    const V128 zero = _mm_setzero_si128();
    // c0 + floor((c1 - c0) * fx / 2^16), as in Bilinear888V: the signed high half reads
    // a fraction of 0x8000 or more as fx - 2^16; adding the difference back restores it.
    auto lerp = [](V128 p0, V128 p1, V128 f, V128 high) {
        const V128 diff = _mm_sub_epi16(p1, p0);
        return _mm_add_epi16(p0, _mm_add_epi16(_mm_mulhi_epi16(diff, f), _mm_and_si128(diff, high)));
    };
    const V128 q0 = _mm_loadl_epi64(reinterpret_cast<const V128*>(pRow + c.x[0]));
    const V128 q1 = _mm_loadl_epi64(reinterpret_cast<const V128*>(pRow + c.x[1]));
    const V128 q2 = _mm_loadl_epi64(reinterpret_cast<const V128*>(pRow + c.x[2]));
    const V128 q3 = _mm_loadl_epi64(reinterpret_cast<const V128*>(pRow + c.x[3]));
    // The texels in a, their right neighbours in b.
    const V128 q01 = _mm_unpacklo_epi32(q0, q1), q23 = _mm_unpacklo_epi32(q2, q3);
    const V128 a = _mm_unpacklo_epi64(q01, q23), b = _mm_unpackhi_epi64(q01, q23);
    lo = lerp(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), c.fxLo, c.highLo);
    hi = lerp(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), c.fxHi, c.highHi);
}

// Fills out[0, 16 * nGroups) with the horizontal mixes of pRow at the columns cols.
inline void MixRowHorizontally(const VU_UINT32* pRow, const MixColumns* cols, int nGroups, VU_UINT16* out)
{
    for (int g = 0; g < nGroups; ++g, out += 16)
    {
        V128 lo, hi;
        MixGroupHorizontally(pRow, cols[g], lo, hi);
        StoreV(out, lo);
        StoreV(out + 8, hi);
    }
}

// The vertical weights of the y fraction fy (not 0): where fy is not 0 both fit 16 bits,
// and each truncated product of the scalar rule is one unsigned high half:
//     ((top * (0x10000 - fy)) >> 16) + ((bottom * fy) >> 16)
// The weights are 0 on the alpha lanes, where the upper row's byte is added back.
struct RowWeights
{
    V128 alphaLanes;
    V128 wTop;
    V128 wBottom;
    explicit RowWeights(VU_UINT32 fy)
        : alphaLanes(_mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0)),
          wTop(_mm_andnot_si128(alphaLanes, _mm_set1_epi16(static_cast<short>(0x10000 - fy)))),
          wBottom(_mm_andnot_si128(alphaLanes, _mm_set1_epi16(static_cast<short>(fy))))
    {
    }
    inline V128 Mix(V128 t, V128 b) const
    {
        return _mm_add_epi16(_mm_add_epi16(_mm_mulhi_epu16(t, wTop), _mm_mulhi_epu16(b, wBottom)),
                             _mm_and_si128(t, alphaLanes));
    }
};

// Both passes at once for a destination row whose source rows no other row reads:
// pTop and, where fy is not 0, pBottom mixed at the columns cols, without keeping the
// horizontal mixes. emit(i, pixels) as for MixRowsVertically. pAhead, where not null,
// is the next row's upper source row (and pAhead2 its lower one, where not null),
// fetched into the cache at the same columns meanwhile.
template <class EMIT>
inline void MixRowsDirectly(const VU_UINT32* pTop, const VU_UINT32* pBottom, const MixColumns* cols, int nGroups,
                            VU_UINT32 fy, const VU_UINT32* pAhead, const VU_UINT32* pAhead2, EMIT emit)
{
    auto fetch = [pAhead, pAhead2](const MixColumns& c) {
        if (pAhead)
            _mm_prefetch(reinterpret_cast<const char*>(pAhead + c.x[0]), _MM_HINT_T0);
        if (pAhead2)
            _mm_prefetch(reinterpret_cast<const char*>(pAhead2 + c.x[0]), _MM_HINT_T0);
    };
    if (fy == 0)
    {
        for (int g = 0; g < nGroups; ++g)
        {
            fetch(cols[g]);
            V128 lo, hi;
            MixGroupHorizontally(pTop, cols[g], lo, hi);
            emit(4 * g, _mm_packus_epi16(lo, hi));
        }
        return;
    }
    const RowWeights w(fy);
    for (int g = 0; g < nGroups; ++g)
    {
        fetch(cols[g]);
        V128 tLo, tHi, bLo, bHi;
        MixGroupHorizontally(pTop, cols[g], tLo, tHi);
        MixGroupHorizontally(pBottom, cols[g], bLo, bHi);
        emit(4 * g, _mm_packus_epi16(w.Mix(tLo, bLo), w.Mix(tHi, bHi)));
    }
}

// The vertical pass: nCount pixels (a multiple of 4) from the horizontal passes of the
// upper and lower source rows, with the y fraction fy; the alpha byte that of the upper
// row's texel. With fy 0 the lower row is not read.
template <class EMIT>
inline void MixRowsVertically(const VU_UINT16* top, const VU_UINT16* bottom, int nCount, VU_UINT32 fy, EMIT emit)
{
    if (fy == 0)
    {
        for (int i = 0; i < nCount; i += 4, top += 16)
            emit(i, _mm_packus_epi16(LoadV(top), LoadV(top + 8)));
        return;
    }
    const RowWeights w(fy);
    for (int i = 0; i < nCount; i += 4, top += 16, bottom += 16)
        emit(i, _mm_packus_epi16(w.Mix(LoadV(top), LoadV(bottom)), w.Mix(LoadV(top + 8), LoadV(bottom + 8))));
}

#endif // VU_BLIT_SIMD

} // namespace VuBlit

#endif
