// The scaled blitters: a rectangle of one bitmap stretched over a rectangle of another
// size, nearest-sample (Copy) or bilinear (Filter), in every blit mode of every format
// pair.
//
// Every kernel is one instantiation of ScaledWalk over a pair's rules, a sampler, the
// form of its colour-key test, the weight of the source and the 50 % blend; the mode
// is decoded once per blit through the pair's table, so the per-pixel loops test
// nothing but the colour key and, in the Filter kernels, the edge band.

#include "graphics/VuBitmapBlitInternal.h"

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>
#include <atomic>
#include <vector>

#if VU_BLIT_SIMD && (defined(__x86_64__) || defined(__i386__))
#define VU_SCALED_AVX2_ROWS 1
#include <immintrin.h>
#else
#define VU_SCALED_AVX2_ROWS 0
#endif

// The 32-bit pixel words are taken apart as little-endian bytes.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the blitters assume a little-endian machine");

namespace
{
using namespace VuBlit;

// How a kernel compares the colour key with the sample it has read (for the Filter
// kernels the pixel at the integer position, before any mixing).
enum
{
    KEY_NONE,   // no colour key
    KEY_WORD,   // the sample as loaded: the whole word, or a 16- or 24-bit pixel zero-extended
    KEY_OPAQUE, // the sample with bits 24-31 set
    KEY_RGB     // bits 0-23 of the key against the 24-bit sample
};

template <int KEY>
inline bool KeyMatches(VU_UINT32 s, VU_UINT32 uKey)
{
    if constexpr (KEY == KEY_OPAQUE)
        return (s | 0xFF000000) == uKey;
    else if constexpr (KEY == KEY_RGB)
        return s == (uKey & 0xFFFFFF);
    else
        return s == uKey;
}

#if VU_BLIT_SIMD
// Over32Red255 by the source's own alpha on four pixels: with w the source alpha and
// k = 256 - w, byte by byte
//     out = ((d * k + s * m) >> 8) mod 256
// where m is 255 for byte 0 and 256 for the others (the alpha byte is w + (k * dA >> 8),
// as s holds w there). OverV forms the same sums; here the source is the weight's own
// word, so it goes in as it is, and byte 0's weight is one multiplier.
inline V128 OverRed255BySourceAlphaV(V128 s, V128 d)
{
    const V128 zero = _mm_setzero_si128();
    const V128 m = _mm_set_epi16(256, 256, 256, 255, 256, 256, 256, 255);
    V128 k = _mm_sub_epi32(_mm_set1_epi32(256), _mm_srli_epi32(s, 24));
    k = _mm_or_si128(k, _mm_slli_epi32(k, 16));
    const V128 lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(k, k)),
                                  _mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), m));
    const V128 hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(k, k)),
                                  _mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), m));
    return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}

// The pair's vector rule for four samples without a colour key.
template <class R, int W, bool BLEND, class G>
inline V128 ScaledVectorPixel(V128 s, V128 d, G gv, V128 key)
{
    if constexpr (std::is_same<R, ScaledPair3232>::value && W == W_ALPHA && !BLEND)
        return OverRed255BySourceAlphaV(s, d);
    else
        return VectorRules<R>::template Pixel<W, false, BLEND>(s, d, gv, key);
}

// Four 32-bit texels of pRow at the offsets x[0] to x[3].
inline V128 GatherColumns(const VU_UINT32* pRow, const VU_INT32* x)
{
    return _mm_set_epi32(static_cast<int>(pRow[x[3]]), static_cast<int>(pRow[x[2]]), static_cast<int>(pRow[x[1]]),
                         static_cast<int>(pRow[x[0]]));
}

#if VU_SCALED_AVX2_ROWS
// Whether the AVX2 rows may run; the processor is asked once.
std::atomic<bool> g_bAvx2RowsAllowed{true};

bool ProcessorHasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// A nearest row of 32-bit pixels, four samples a step from one 32-byte load at the
// first sample's texel, each sample moved into place by a lane permute: for steps whose
// four samples span at most eight texels. nCount (a multiple of 4) samples at the texel
// offsets pColumns; each load stays inside the texels the row reads. The samples then go
// through the same vector rules as the SSE2 row, so both write the same bits.
template <class R, int W, bool BLEND, class G>
__attribute__((target("avx2"))) void NearestRowAvx2(VU_UINT32* d, const VU_UINT32* pTexels, const VU_INT32* pColumns,
                                                    int nCount, G gv, V128 key, const char* pAhead)
{
    for (int i = 0; i < nCount; i += 4)
    {
        const VU_INT32 x0 = pColumns[i];
        if (pAhead)
            _mm_prefetch(pAhead + static_cast<ptrdiff_t>(x0) * 4, _MM_HINT_T0);
        const __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pTexels + x0));
        const V128 lanes = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const V128*>(pColumns + i)),
                                         _mm_set1_epi32(x0));
        const V128 sv =
            _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(texels, _mm256_castsi128_si256(lanes)));
        const V128 dv = (W == W_NONE && !BLEND) ? sv : LoadV(d + i);
        StoreV(d + i, ScaledVectorPixel<R, W, BLEND>(sv, dv, gv, key));
    }
}

// The bilinear row mixes eight samples at a time: the same arithmetic as the SSE2
// mixes (MixGroupHorizontally, RowWeights) on both halves of a 256-bit register, so
// that both forms write the same bits. MixColumns8 holds two groups of MixColumns side
// by side: the lower half of each register the first group's, the upper the second's.
// The horizontal mixes of eight samples are kept as the lower channels of all eight
// (pixels 0-1 and 4-5), then the upper ones (2-3 and 6-7): 32 16-bit values, the room
// two SSE2 groups take. A row whose sample count is not a multiple of 8 mixes its last
// four on the SSE2 form, in its layout.
struct alignas(32) MixColumns8
{
    V128 fxLo[2];
    V128 fxHi[2];
    V128 highLo[2];
    V128 highHi[2];
    VU_INT32 x[8];
};

// cols8[0, nGroups / 2) from the SSE2 columns cols[0, nGroups).
inline void PairMixColumns(const MixColumns* cols, int nGroups, MixColumns8* cols8)
{
    for (int g = 0; g + 1 < nGroups; g += 2, ++cols8)
    {
        for (int h = 0; h < 2; ++h)
        {
            const MixColumns& c = cols[g + h];
            cols8->fxLo[h] = c.fxLo;
            cols8->fxHi[h] = c.fxHi;
            cols8->highLo[h] = c.highLo;
            cols8->highHi[h] = c.highHi;
            memcpy(cols8->x + 4 * h, c.x, sizeof(c.x));
        }
    }
}

// c0 + floor((c1 - c0) * fx / 2^16) per channel, as in MixGroupHorizontally.
__attribute__((target("avx2"), always_inline)) inline __m256i LerpEight(__m256i p0, __m256i p1, __m256i f,
                                                                        __m256i high)
{
    const __m256i diff = _mm256_sub_epi16(p1, p0);
    return _mm256_add_epi16(p0, _mm256_add_epi16(_mm256_mulhi_epi16(diff, f), _mm256_and_si256(diff, high)));
}

__attribute__((target("avx2"), always_inline)) inline void MixEightHorizontally(const VU_UINT32* pRow,
                                                                                const MixColumns8& c, __m256i& lo,
                                                                                __m256i& hi)
{
    const __m256i zero = _mm256_setzero_si256();
    V128 q[8];
    for (int k = 0; k < 8; ++k)
        q[k] = _mm_loadl_epi64(reinterpret_cast<const V128*>(pRow + c.x[k]));
    // Each register: texels and right neighbours of samples 0, 1 (2, 3) below, 4, 5
    // (6, 7) above.
    const __m256i q0145 = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(q[0], q[1])),
                                                  _mm_unpacklo_epi32(q[4], q[5]), 1);
    const __m256i q2367 = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(q[2], q[3])),
                                                  _mm_unpacklo_epi32(q[6], q[7]), 1);
    const __m256i a = _mm256_unpacklo_epi64(q0145, q2367);
    const __m256i b = _mm256_unpackhi_epi64(q0145, q2367);
    lo = LerpEight(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero),
              _mm256_load_si256(reinterpret_cast<const __m256i*>(c.fxLo)),
              _mm256_load_si256(reinterpret_cast<const __m256i*>(c.highLo)));
    hi = LerpEight(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero),
              _mm256_load_si256(reinterpret_cast<const __m256i*>(c.fxHi)),
              _mm256_load_si256(reinterpret_cast<const __m256i*>(c.highHi)));
}

// The vertical weights of RowWeights on both halves.
struct RowWeights8
{
    __m256i alphaLanes;
    __m256i wTop;
    __m256i wBottom;
    __attribute__((target("avx2"))) explicit RowWeights8(VU_UINT32 fy)
        : alphaLanes(_mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0)),
          wTop(_mm256_andnot_si256(alphaLanes, _mm256_set1_epi16(static_cast<short>(0x10000 - fy)))),
          wBottom(_mm256_andnot_si256(alphaLanes, _mm256_set1_epi16(static_cast<short>(fy))))
    {
    }
    __attribute__((target("avx2"), always_inline)) inline __m256i Mix(__m256i t, __m256i b) const
    {
        return _mm256_add_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(t, wTop), _mm256_mulhi_epu16(b, wBottom)),
                                _mm256_and_si256(t, alphaLanes));
    }
};

// Eight mixed pixels (packed from the lower and upper channels) to the row, four at a time.
template <class EMIT>
__attribute__((target("avx2"), always_inline)) inline void EmitEight(int i, __m256i lo, __m256i hi, EMIT& emit)
{
    const __m256i pixels = _mm256_packus_epi16(lo, hi);
    emit(i, _mm256_castsi256_si128(pixels));
    emit(i + 4, _mm256_extracti128_si256(pixels, 1));
}

// MixRowHorizontally on the AVX2 form: out[0, 4 * nCount) for nCount samples (a
// multiple of 4).
__attribute__((target("avx2"))) void MixRowHorizontallyAvx2(const VU_UINT32* pRow, const MixColumns8* cols8,
                                                           const MixColumns* cols, int nCount, VU_UINT16* out)
{
    int i = 0;
    for (; i + 8 <= nCount; i += 8, out += 32, ++cols8)
    {
        __m256i lo, hi;
        MixEightHorizontally(pRow, *cols8, lo, hi);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), lo);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16), hi);
    }
    if (i < nCount)
        MixRowHorizontally(pRow, cols + i / 4, 1, out);
}

// MixRowsVertically on the AVX2 form, from rows mixed by MixRowHorizontallyAvx2.
template <class EMIT>
__attribute__((target("avx2"))) void MixRowsVerticallyAvx2(const VU_UINT16* top, const VU_UINT16* bottom, int nCount,
                                                          VU_UINT32 fy, EMIT emit)
{
    int i = 0;
    if (fy == 0)
    {
        for (; i + 8 <= nCount; i += 8, top += 32)
            EmitEight(i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top)),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + 16)), emit);
    }
    else
    {
        const RowWeights8 w(fy);
        for (; i + 8 <= nCount; i += 8, top += 32, bottom += 32)
            EmitEight(i,
                      w.Mix(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top)),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom))),
                      w.Mix(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + 16)),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + 16))),
                      emit);
    }
    if (i < nCount)
    {
        auto last = [&emit, i](int j, V128 v) { emit(i + j, v); };
        MixRowsVertically(top, bottom, 4, fy, last);
    }
}

// MixRowsDirectly on the AVX2 form.
template <class EMIT>
__attribute__((target("avx2"))) void MixRowsDirectlyAvx2(const VU_UINT32* pTop, const VU_UINT32* pBottom,
                                                         const MixColumns8* cols8, const MixColumns* cols, int nCount,
                                                         VU_UINT32 fy, const VU_UINT32* pAhead,
                                                         const VU_UINT32* pAhead2, EMIT emit)
{
    auto fetch = [pAhead, pAhead2](const MixColumns8& c) {
        for (int h = 0; h < 8; h += 4)
        {
            if (pAhead)
                _mm_prefetch(reinterpret_cast<const char*>(pAhead + c.x[h]), _MM_HINT_T0);
            if (pAhead2)
                _mm_prefetch(reinterpret_cast<const char*>(pAhead2 + c.x[h]), _MM_HINT_T0);
        }
    };
    int i = 0;
    if (fy == 0)
    {
        for (; i + 8 <= nCount; i += 8, ++cols8)
        {
            fetch(*cols8);
            __m256i lo, hi;
            MixEightHorizontally(pTop, *cols8, lo, hi);
            EmitEight(i, lo, hi, emit);
        }
    }
    else
    {
        const RowWeights8 w(fy);
        for (; i + 8 <= nCount; i += 8, ++cols8)
        {
            fetch(*cols8);
            __m256i tLo, tHi, bLo, bHi;
            MixEightHorizontally(pTop, *cols8, tLo, tHi);
            MixEightHorizontally(pBottom, *cols8, bLo, bHi);
            EmitEight(i, w.Mix(tLo, bLo), w.Mix(tHi, bHi), emit);
        }
    }
    if (i < nCount)
    {
        auto last = [&emit, i](int j, V128 v) { emit(i + j, v); };
        MixRowsDirectly(pTop, pBottom, cols + i / 4, 1, fy, pAhead, pAhead2, last);
    }
}
#endif

// The working memory of the nearest-sample rows of 32-bit pixels, kept per thread like
// that of the bilinear rows: the texel offsets of a row's samples, and the samples of
// one source row where several destination rows read it.
struct NearestRowBuffers
{
    std::vector<VU_INT32> columns;
    std::vector<VU_UINT32> samples;
};

// The working memory of the bilinear row mixes, kept per thread from blit to blit so
// that a blit allocates nothing once its thread has drawn one as wide: the columns of
// a row, then the two mixed rows.
struct RowMixBuffers
{
    std::vector<MixColumns> columns;
#if VU_SCALED_AVX2_ROWS
    std::vector<MixColumns8> columns8;
#endif
    std::vector<VU_UINT16> mixed;
    // The step and sample count the columns were last worked out for: a blit of the
    // same width and scale as the previous one on its thread (the common case of a
    // drawing repeated frame after frame) reuses them.
    VU_INT32 nStepX = 0;
    int nCount = 0;
};

// The working memory of the calling thread, of either kind.
template <typename Buffers>
Buffers& KeptPerThread()
{
    thread_local Buffers buffers;
    return buffers;
}
#endif

// The walk every scaled kernel shares. Destination pixel (i, j) samples the source at
// x = i * stepX and y = j * stepY (16.16, accumulated by addition, no half-pixel
// offset). A Filter kernel mixes the pixel at (x >> 16, y >> 16) with its right, lower
// and lower-right neighbours where the integer position lies below srcW - 2 and
// srcH - 2; in that two-column, two-row edge band it draws the pixel itself, colour-
// keyed or not. The colour key is tested on that pixel before any mixing.
template <class R, class SAMPLER, int KEY, int W, bool BLEND>
void ScaledWalk(VU_UINT8* pDest, const VU_UINT8* pSrc, int nWidth, int nHeight, int nDestXStep, int nDestYStep,
                int nStepX, int nStepY, int nSrcXStep, int nSrcYStep, int nSrcWidth, int nSrcHeight, VU_UINT32 uKey,
                VU_UINT8 uGlobalAlpha)
{
    typedef typename R::Dst D;
    typedef typename R::Src S;
    typename D::Elem* pd = reinterpret_cast<typename D::Elem*>(pDest);
    const typename S::Elem* ps = reinterpret_cast<const typename S::Elem*>(pSrc);
    if constexpr (!SAMPLER::FILTER && KEY == KEY_NONE && W == W_NONE && !BLEND &&
                  std::is_same<typename R::Src, typename R::Dst>::value)
    {
        // A plain copy between equal formats at unit horizontal scale moves whole rows.
        const int nPixel = sizeof(typename S::Elem) == 1 ? 3 : 1;
        if (nStepX == 0x10000 && nSrcXStep == nPixel && nDestXStep == nPixel && nWidth > 0)
        {
            const size_t nRowBytes = static_cast<size_t>(nWidth) * nPixel * sizeof(typename S::Elem);
            VU_INT32 nAccY = 0;
            for (; nHeight > 0; --nHeight, pd += nDestYStep, nAccY += nStepY)
                memmove(pd, ps + static_cast<ptrdiff_t>(nAccY >> 16) * nSrcYStep, nRowBytes);
            return;
        }
    }
    const VU_UINT32 g = uGlobalAlpha;
    const VU_INT32 nFilterX = nSrcWidth - 2;
    const VU_INT32 nFilterY = nSrcHeight - 2;
    const ptrdiff_t nRight = nSrcXStep;
    const ptrdiff_t nBelow = nSrcYStep;
#if VU_BLIT_SIMD
    // Bilinear rows of 32-bit pixels mix each source row horizontally once for every
    // destination row that reads it (RowMixes), where no destination row can write
    // what a later one reads: nCached samples of each row, those left of the right
    // edge band, a multiple of 4.
    constexpr bool bRowMixes = std::is_same<SAMPLER, Bilinear888>::value && KEY == KEY_NONE &&
                               VectorRules<R>::AVAILABLE && std::is_same<typename S::Elem, VU_UINT32>::value &&
                               std::is_same<typename D::Elem, VU_UINT32>::value;
    int nCached = 0;
    const MixColumns* pColumns = nullptr;
#if VU_SCALED_AVX2_ROWS
    const MixColumns8* pColumns8 = nullptr; // where the rows mix on the AVX2 form
#endif
    VU_UINT16* pMixTop = nullptr;
    VU_UINT16* pMixBottom = nullptr;
    VU_INT32 nMixTopRow = -1, nMixBottomRow = -1;
    if constexpr (bRowMixes)
    {
        if (nDestXStep == 1 && nSrcXStep == 1 && nBelow > 0 && nDestYStep > 0 && nStepX > 0 && nStepY >= 0 &&
            nWidth >= 4 && nFilterX > 0 && nFilterY > 0 && nHeight > 0)
        {
            // Samples left of the band: positions i * nStepX below nFilterX * 2^16.
            const VU_INT64 nLimit = static_cast<VU_INT64>(nFilterX) << 16;
            const VU_INT64 nInside = (nLimit + nStepX - 1) / nStepX;
            const int nFiltered = static_cast<int>(nInside < nWidth ? nInside : nWidth);
            // What the mixed rows read: the rows above the band and the row below each,
            // up to the last destination row's, and in each the texels up to the band.
            const VU_INT64 nLastY = (static_cast<VU_INT64>(nHeight - 1) * nStepY) >> 16;
            const VU_INT64 nLastTopRow = nLastY < nFilterY - 1 ? nLastY : nFilterY - 1;
            const size_t nSrcBytes = static_cast<size_t>((nLastTopRow + 1) * nBelow + nFilterX + 1) * 4;
            const size_t nDestBytes = static_cast<size_t>(static_cast<VU_INT64>(nHeight - 1) * nDestYStep + nWidth) * 4;
            if (nFiltered >= 4 && RangesApart(pd, nDestBytes, ps, nSrcBytes))
            {
                RowMixBuffers& kept = KeptPerThread<RowMixBuffers>();
                std::vector<MixColumns>& columns = kept.columns;
                std::vector<VU_UINT16>& mixed = kept.mixed;
                nCached = nFiltered & ~3;
                if (kept.nCount != nCached || kept.nStepX != nStepX)
                {
                    kept.nCount = 0; // stays so should the work below be cut short
                    columns.resize(static_cast<size_t>(nCached) / 4);
                    PrepareMixColumns(nCached, nStepX, columns.data());
#if VU_SCALED_AVX2_ROWS
                    kept.columns8.resize(static_cast<size_t>(nCached) / 8);
                    PairMixColumns(columns.data(), nCached / 4, kept.columns8.data());
#endif
                    kept.nCount = nCached;
                    kept.nStepX = nStepX;
                }
                if (mixed.size() < static_cast<size_t>(nCached) * 8)
                    mixed.resize(static_cast<size_t>(nCached) * 8);
                pColumns = columns.data();
#if VU_SCALED_AVX2_ROWS
                if (nCached >= 8 && Avx2BlitRowsRun())
                    pColumns8 = kept.columns8.data();
#endif
                pMixTop = mixed.data();
                pMixBottom = mixed.data() + static_cast<size_t>(nCached) * 4;
            }
        }
    }
    // Nearest rows of 32-bit pixels read their samples at offsets worked out once per
    // blit (nGathered samples of each row, a multiple of 4); where the destination rows
    // repeat source rows (an enlargement), each source row is gathered once into
    // pSampleRow. Only where the destination writes nothing the blit reads.
    constexpr bool bNearestWords = !SAMPLER::FILTER && KEY == KEY_NONE && VectorRules<R>::AVAILABLE &&
                                   std::is_same<typename S::Elem, VU_UINT32>::value &&
                                   std::is_same<typename D::Elem, VU_UINT32>::value;
    int nGathered = 0;
    int nPermuted = 0; // the first samples of each row the AVX2 row takes
    const VU_INT32* pGatherColumns = nullptr;
    VU_UINT32* pSampleRow = nullptr;
    VU_INT32 nSampleRow = -1;
    if constexpr (bNearestWords)
    {
        // A step of two texels has its own gather below.
        if (nDestXStep == 1 && nSrcXStep == 1 && nBelow > 0 && nDestYStep > 0 && nStepX > 0 &&
            nStepX != 0x20000 && nStepY >= 0 && nWidth >= 4 && nHeight > 0)
        {
            const VU_INT64 nLastX = (static_cast<VU_INT64>(nWidth - 1) * nStepX) >> 16;
            const VU_INT64 nLastY = (static_cast<VU_INT64>(nHeight - 1) * nStepY) >> 16;
            const size_t nSrcBytes = static_cast<size_t>(nLastY * nBelow + nLastX + 1) * 4;
            const size_t nDestBytes = static_cast<size_t>(static_cast<VU_INT64>(nHeight - 1) * nDestYStep + nWidth) * 4;
            if (RangesApart(pd, nDestBytes, ps, nSrcBytes))
            {
                NearestRowBuffers& kept = KeptPerThread<NearestRowBuffers>();
                nGathered = nWidth & ~3;
                kept.columns.resize(static_cast<size_t>(nGathered));
                VU_INT32 nAccX = 0;
                for (int i = 0; i < nGathered; ++i)
                {
                    kept.columns[static_cast<size_t>(i)] = nAccX >> 16;
                    nAccX = static_cast<VU_INT32>(static_cast<VU_UINT32>(nAccX) + nStepX);
                }
                pGatherColumns = kept.columns.data();
                if (nStepY < 0x10000)
                {
                    kept.samples.resize(static_cast<size_t>(nGathered));
                    pSampleRow = kept.samples.data();
                }
#if VU_SCALED_AVX2_ROWS
                // Four samples within eight texels (3 steps below 7 texels), and each
                // group's eight texels no further than the last one the row reads.
                else if (static_cast<VU_INT64>(nStepX) * 3 < (static_cast<VU_INT64>(7) << 16) && Avx2BlitRowsRun())
                {
                    nPermuted = nGathered;
                    while (nPermuted > 0 && pGatherColumns[nPermuted - 4] + 7 > nLastX)
                        nPermuted -= 4;
                }
#endif
            }
        }
    }
#endif
    VU_INT32 nAccY = 0;
    for (; nHeight > 0; --nHeight, pd += nDestYStep, nAccY += nStepY)
    {
        const VU_INT32 nY = nAccY >> 16;
        const typename S::Elem* pRow = ps + static_cast<ptrdiff_t>(nY) * nSrcYStep;
        const VU_UINT32 fy = static_cast<VU_UINT32>(nAccY) & 0xFFFF;
        const bool bRowFiltered = nY < nFilterY;
        typename D::Elem* d = pd;
        VU_INT32 nAccX = 0;
        int n = nWidth;
#if VU_BLIT_SIMD
        if constexpr (bRowMixes)
        {
            // A row whose samples fall on whole texels goes to the gathers below.
            if (nCached > 0 && bRowFiltered && (fy != 0 || (nStepX & 0xFFFF) != 0))
            {
                typedef VectorRules<R> V;
                const auto gv = V::Global(g);
                const V128 key = V::Key(uKey);
                typename D::Elem* row = d;
                auto emit = [row, gv, key](int i, V128 s) {
                    const V128 dv = (W == W_NONE && !BLEND) ? s : LoadV(row + i);
                    StoreV(row + i, ScaledVectorPixel<R, W, BLEND>(s, dv, gv, key));
                };
                // The source rows the next destination row mixes too.
                const VU_INT64 nNextAccY = static_cast<VU_INT64>(nAccY) + nStepY;
                const VU_INT64 nNextY = nNextAccY >> 16;
                const bool bNextMixes = nHeight > 1 && nNextY < nFilterY;
                const bool bNextTwoRows = (nNextAccY & 0xFFFF) != 0;
                auto readAgain = [&](VU_INT64 nRow) {
                    return bNextMixes && (nRow == nNextY || (bNextTwoRows && nRow == nNextY + 1));
                };
                const bool bTopKept = nMixTopRow == nY || nMixBottomRow == nY;
                const bool bBottomKept = nMixBottomRow == nY + 1;
                if (!bTopKept && !readAgain(nY) && (fy == 0 || (!bBottomKept && !readAgain(nY + 1))))
                {
                    // No other row reads these source rows (a reduction): both passes at
                    // once, nothing kept.
                    const VU_UINT32* pAhead = nullptr;
                    const VU_UINT32* pAhead2 = nullptr;
                    if (bNextMixes)
                    {
                        pAhead = reinterpret_cast<const VU_UINT32*>(pRow + (nNextY - nY) * nBelow);
                        if (bNextTwoRows)
                            pAhead2 = pAhead + nBelow;
                    }
#if VU_SCALED_AVX2_ROWS
                    if (pColumns8)
                        MixRowsDirectlyAvx2(reinterpret_cast<const VU_UINT32*>(pRow),
                                            reinterpret_cast<const VU_UINT32*>(pRow + nBelow), pColumns8, pColumns,
                                            nCached, fy, pAhead, pAhead2, emit);
                    else
#endif
                        MixRowsDirectly(reinterpret_cast<const VU_UINT32*>(pRow),
                                        reinterpret_cast<const VU_UINT32*>(pRow + nBelow), pColumns, nCached / 4, fy,
                                        pAhead, pAhead2, emit);
                }
                else
                {
                    // The upper row, then the lower one where the sample has a y fraction,
                    // each mixed horizontally unless an earlier row already did.
                    auto mixRow = [&](const VU_UINT32* pTexels, VU_UINT16* out) {
#if VU_SCALED_AVX2_ROWS
                        if (pColumns8)
                        {
                            MixRowHorizontallyAvx2(pTexels, pColumns8, pColumns, nCached, out);
                            return;
                        }
#endif
                        MixRowHorizontally(pTexels, pColumns, nCached / 4, out);
                    };
                    if (nMixTopRow != nY)
                    {
                        if (nMixBottomRow == nY)
                        {
                            std::swap(pMixTop, pMixBottom);
                            nMixBottomRow = -1;
                        }
                        else
                            mixRow(reinterpret_cast<const VU_UINT32*>(pRow), pMixTop);
                        nMixTopRow = nY;
                    }
                    if (fy != 0 && nMixBottomRow != nY + 1)
                    {
                        mixRow(reinterpret_cast<const VU_UINT32*>(pRow + nBelow), pMixBottom);
                        nMixBottomRow = nY + 1;
                    }
#if VU_SCALED_AVX2_ROWS
                    if (pColumns8)
                        MixRowsVerticallyAvx2(pMixTop, pMixBottom, nCached, fy, emit);
                    else
#endif
                        MixRowsVertically(pMixTop, pMixBottom, nCached, fy, emit);
                }
                n -= nCached;
                d += nCached;
                nAccX = static_cast<VU_INT32>(static_cast<VU_UINT32>(nCached) * static_cast<VU_UINT32>(nStepX));
            }
        }
        if constexpr (bNearestWords)
        {
            if (nGathered > 0)
            {
                typedef VectorRules<R> V;
                const auto gv = V::Global(g);
                const V128 key = V::Key(uKey);
                const VU_UINT32* pTexels = reinterpret_cast<const VU_UINT32*>(pRow);
                if (pSampleRow)
                {
                    if (nSampleRow != nY)
                    {
                        for (int i = 0; i < nGathered; i += 4)
                            StoreV(pSampleRow + i, GatherColumns(pTexels, pGatherColumns + i));
                        nSampleRow = nY;
                    }
                    for (int i = 0; i < nGathered; i += 4)
                    {
                        const V128 sv = LoadV(pSampleRow + i);
                        const V128 dv = (W == W_NONE && !BLEND) ? sv : LoadV(d + i);
                        StoreV(d + i, ScaledVectorPixel<R, W, BLEND>(sv, dv, gv, key));
                    }
                }
                else
                {
                    // The next destination row's source row is fetched ahead while this
                    // one is drawn.
                    const VU_INT64 nNextY = (static_cast<VU_INT64>(nAccY) + nStepY) >> 16;
                    const char* pAhead =
                        nHeight > 1 ? reinterpret_cast<const char*>(pTexels + (nNextY - nY) * nBelow) : nullptr;
                    int i = 0;
#if VU_SCALED_AVX2_ROWS
                    if (nPermuted > 0)
                    {
                        NearestRowAvx2<R, W, BLEND>(reinterpret_cast<VU_UINT32*>(d), pTexels, pGatherColumns,
                                                    nPermuted, gv, key, pAhead);
                        i = nPermuted;
                    }
#endif
                    for (; i < nGathered; i += 4)
                    {
                        if (pAhead)
                            _mm_prefetch(pAhead + static_cast<ptrdiff_t>(pGatherColumns[i]) * 4, _MM_HINT_T0);
                        const V128 sv = GatherColumns(pTexels, pGatherColumns + i);
                        const V128 dv = (W == W_NONE && !BLEND) ? sv : LoadV(d + i);
                        StoreV(d + i, ScaledVectorPixel<R, W, BLEND>(sv, dv, gv, key));
                    }
                }
                n -= nGathered;
                d += nGathered;
                nAccX = static_cast<VU_INT32>(static_cast<VU_UINT32>(nGathered) * static_cast<VU_UINT32>(nStepX));
            }
        }
        // A Filter row whose samples all fall on whole texels (no y fraction, a whole x
        // step) mixes nothing: Bilinear888 of fractions 0 is p00 itself, as in the edge
        // band. Nor does a row of the edge band itself, whose samples are all their pixels.
        constexpr bool bWholeTexelFilter = std::is_same<SAMPLER, Bilinear888>::value;
        if constexpr ((!SAMPLER::FILTER || bWholeTexelFilter) && KEY == KEY_NONE && VectorRules<R>::AVAILABLE &&
                      std::is_same<typename S::Elem, typename D::Elem>::value)
        {
            // Nearest samples of adjacent pixels: a vector's worth gathered at a time
            // through the pair's vector rules, where the row cannot read what it writes.
            const bool bWholeTexels = !SAMPLER::FILTER || (fy == 0 && (nStepX & 0xFFFF) == 0) || !bRowFiltered;
            typedef VectorRules<R> V;
            const size_t nElem = sizeof(typename S::Elem);
            const VU_INT64 nLastX = (static_cast<VU_INT64>(nWidth - 1) * nStepX) >> 16;
            if (bWholeTexels && nDestXStep == 1 && nSrcXStep == 1 && nStepX > 0 && nWidth >= V::LANES &&
                RangesApart(pd, static_cast<size_t>(nWidth) * nElem, pRow, static_cast<size_t>(nLastX + 1) * nElem))
            {
                const auto gv = V::Global(g);
                const V128 key = V::Key(uKey);
                for (; n >= V::LANES; n -= V::LANES, d += V::LANES)
                {
                    const V128 s = GatherScaled(pRow, nAccX, nStepX, nSrcWidth);
                    const V128 dv = (W == W_NONE && !BLEND) ? s : LoadV(d);
                    StoreV(d, ScaledVectorPixel<R, W, BLEND>(s, dv, gv, key));
                }
            }
        }
        if constexpr (std::is_same<SAMPLER, Bilinear888>::value && KEY == KEY_NONE && VectorRules<R>::AVAILABLE &&
                      std::is_same<typename S::Elem, VU_UINT32>::value &&
                      std::is_same<typename D::Elem, VU_UINT32>::value)
        {
            // Bilinear samples of adjacent pixels inside the filtered band: four at a time
            // through the vector sampler and the pair's vector rules.
            const VU_INT64 nLastX = (static_cast<VU_INT64>(nWidth - 1) * nStepX) >> 16;
            if (bRowFiltered && nDestXStep == 1 && nSrcXStep == 1 && nBelow > 0 && nStepX > 0 && nWidth >= 4 &&
                RangesApart(pd, static_cast<size_t>(nWidth) * 4, pRow, static_cast<size_t>(nBelow + nLastX + 2) * 4))
            {
                typedef VectorRules<R> V;
                const auto gv = V::Global(g);
                const V128 key = V::Key(uKey);
                for (; n >= 4 && ((nAccX + 3 * static_cast<VU_INT64>(nStepX)) >> 16) < nFilterX; n -= 4, d += 4)
                {
                    const V128 s = ScaledBilinear4(pRow, nBelow, nAccX, nStepX, fy);
                    const V128 dv = (W == W_NONE && !BLEND) ? s : LoadV(d);
                    StoreV(d, ScaledVectorPixel<R, W, BLEND>(s, dv, gv, key));
                }
            }
        }
#endif
        for (; n > 0; --n, d += nDestXStep, nAccX += nStepX)
        {
            const VU_INT32 nX = nAccX >> 16;
            const typename S::Elem* p = pRow + static_cast<ptrdiff_t>(nX) * nSrcXStep;
            VU_UINT32 sv = S::Load(p);
            if constexpr (KEY != KEY_NONE)
            {
                if (KeyMatches<KEY>(sv, uKey))
                    continue;
            }
            if constexpr (SAMPLER::FILTER)
            {
                if (bRowFiltered && nX < nFilterX)
                    sv = SAMPLER::Mix(sv, S::Load(p + nRight), S::Load(p + nBelow), S::Load(p + nRight + nBelow),
                                      static_cast<VU_UINT32>(nAccX) & 0xFFFF, fy);
            }
            if constexpr (W == W_NONE && !BLEND)
                D::Store(d, R::template Pixel<W, KEY != KEY_NONE, BLEND>(sv, 0, g));
            else
                D::Store(d, R::template Pixel<W, KEY != KEY_NONE, BLEND>(sv, D::Load(d), g));
        }
    }
}

// ---- the named kernels -------------------------------------------------------------------
// The pair 16A onto 16A copies and colour-keys whole words with the 32-bit kernels.

// 16 onto 16
const VU_SCALED_FN ScaledBlitCopy_16_16 = &ScaledWalk<Pair1616, Nearest, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransCopy_16_16 = &ScaledWalk<Pair1616, Nearest, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendCopy_16_16 = &ScaledWalk<Pair1616, Nearest, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendCopy_16_16 = &ScaledWalk<Pair1616, Nearest, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaCopy_16_16 = &ScaledWalk<Pair1616, Nearest, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaCopy_16_16 = &ScaledWalk<Pair1616, Nearest, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaCopy_16_16 = &ScaledWalk<Pair1616, Nearest, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaCopy_16_16 = &ScaledWalk<Pair1616, Nearest, KEY_WORD, W_GLOBAL, true>;
const VU_SCALED_FN ScaledBlitFilter_16_16 = &ScaledWalk<Pair1616, Bilinear565, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransFilter_16_16 = &ScaledWalk<Pair1616, Bilinear565, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendFilter_16_16 = &ScaledWalk<Pair1616, Bilinear565, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendFilter_16_16 = &ScaledWalk<Pair1616, Bilinear565, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaFilter_16_16 = &ScaledWalk<Pair1616, Bilinear565, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaFilter_16_16 = &ScaledWalk<Pair1616, Bilinear565, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaFilter_16_16 = &ScaledWalk<Pair1616, Bilinear565, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaFilter_16_16 =
    &ScaledWalk<Pair1616, Bilinear565, KEY_WORD, W_GLOBAL, true>;

// 16A onto 16
const VU_SCALED_FN ScaledBlitCopy_16A_16 = &ScaledWalk<Pair16A16, Nearest, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransCopy_16A_16 = &ScaledWalk<Pair16A16, Nearest, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendCopy_16A_16 = &ScaledWalk<Pair16A16, Nearest, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendCopy_16A_16 = &ScaledWalk<Pair16A16, Nearest, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaCopy_16A_16 = &ScaledWalk<Pair16A16, Nearest, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaCopy_16A_16 = &ScaledWalk<Pair16A16, Nearest, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaCopy_16A_16 = &ScaledWalk<Pair16A16, Nearest, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaCopy_16A_16 = &ScaledWalk<Pair16A16, Nearest, KEY_WORD, W_GLOBAL, true>;
const VU_SCALED_FN ScaledAlphaCopy_16A_16 = &ScaledWalk<Pair16A16, Nearest, KEY_NONE, W_ALPHA, false>;
const VU_SCALED_FN ScaledTransAlphaCopy_16A_16 = &ScaledWalk<Pair16A16, Nearest, KEY_WORD, W_ALPHA, false>;
const VU_SCALED_FN ScaledBlendAlphaCopy_16A_16 = &ScaledWalk<Pair16A16, Nearest, KEY_NONE, W_ALPHA, true>;
const VU_SCALED_FN ScaledTransBlendAlphaCopy_16A_16 = &ScaledWalk<Pair16A16, Nearest, KEY_WORD, W_ALPHA, true>;
const VU_SCALED_FN ScaledBlitFilter_16A_16 = &ScaledWalk<Pair16A16, Bilinear565, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransFilter_16A_16 = &ScaledWalk<Pair16A16, Bilinear565, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendFilter_16A_16 = &ScaledWalk<Pair16A16, Bilinear565, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendFilter_16A_16 = &ScaledWalk<Pair16A16, Bilinear565, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaFilter_16A_16 = &ScaledWalk<Pair16A16, Bilinear565, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaFilter_16A_16 = &ScaledWalk<Pair16A16, Bilinear565, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaFilter_16A_16 = &ScaledWalk<Pair16A16, Bilinear565, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaFilter_16A_16 =
    &ScaledWalk<Pair16A16, Bilinear565, KEY_WORD, W_GLOBAL, true>;
const VU_SCALED_FN ScaledAlphaFilter_16A_16 = &ScaledWalk<Pair16A16, Bilinear565, KEY_NONE, W_ALPHA, false>;

// 16 onto 16A
const VU_SCALED_FN ScaledBlitCopy_16_16A = &ScaledWalk<ScaledPair1616A, Nearest, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransCopy_16_16A = &ScaledWalk<ScaledPair1616A, Nearest, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendCopy_16_16A = &ScaledWalk<ScaledPair1616A, Nearest, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendCopy_16_16A = &ScaledWalk<ScaledPair1616A, Nearest, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaCopy_16_16A = &ScaledWalk<ScaledPair1616A, Nearest, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaCopy_16_16A = &ScaledWalk<ScaledPair1616A, Nearest, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaCopy_16_16A = &ScaledWalk<ScaledPair1616A, Nearest, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaCopy_16_16A =
    &ScaledWalk<ScaledPair1616A, Nearest, KEY_WORD, W_GLOBAL, true>;
const VU_SCALED_FN ScaledBlitFilter_16_16A = &ScaledWalk<ScaledPair1616A, Bilinear565, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransFilter_16_16A = &ScaledWalk<ScaledPair1616A, Bilinear565, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendFilter_16_16A = &ScaledWalk<ScaledPair1616A, Bilinear565, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendFilter_16_16A = &ScaledWalk<ScaledPair1616A, Bilinear565, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaFilter_16_16A =
    &ScaledWalk<ScaledPair1616A, Bilinear565, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaFilter_16_16A =
    &ScaledWalk<ScaledPair1616A, Bilinear565, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaFilter_16_16A =
    &ScaledWalk<ScaledPair1616A, Bilinear565, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaFilter_16_16A =
    &ScaledWalk<ScaledPair1616A, Bilinear565, KEY_WORD, W_GLOBAL, true>;

// 16A onto 16A
const VU_SCALED_FN ScaledBlendCopy_16A_16A = &ScaledWalk<Pair16A16A, Nearest, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendCopy_16A_16A = &ScaledWalk<Pair16A16A, Nearest, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaCopy_16A_16A = &ScaledWalk<Pair16A16A, Nearest, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaCopy_16A_16A = &ScaledWalk<Pair16A16A, Nearest, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaCopy_16A_16A = &ScaledWalk<Pair16A16A, Nearest, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaCopy_16A_16A = &ScaledWalk<Pair16A16A, Nearest, KEY_WORD, W_GLOBAL, true>;
const VU_SCALED_FN ScaledAlphaCopy_16A_16A = &ScaledWalk<Pair16A16A, Nearest, KEY_NONE, W_ALPHA, false>;
const VU_SCALED_FN ScaledTransAlphaCopy_16A_16A = &ScaledWalk<Pair16A16A, Nearest, KEY_WORD, W_ALPHA, false>;
const VU_SCALED_FN ScaledBlendAlphaCopy_16A_16A = &ScaledWalk<Pair16A16A, Nearest, KEY_NONE, W_ALPHA, true>;
const VU_SCALED_FN ScaledTransBlendAlphaCopy_16A_16A = &ScaledWalk<Pair16A16A, Nearest, KEY_WORD, W_ALPHA, true>;
const VU_SCALED_FN ScaledBlitFilter_16A_16A = &ScaledWalk<Pair16A16A, Bilinear565, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransFilter_16A_16A = &ScaledWalk<Pair16A16A, Bilinear565, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendFilter_16A_16A = &ScaledWalk<Pair16A16A, Bilinear565, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendFilter_16A_16A = &ScaledWalk<Pair16A16A, Bilinear565, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaFilter_16A_16A = &ScaledWalk<Pair16A16A, Bilinear565, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaFilter_16A_16A =
    &ScaledWalk<Pair16A16A, Bilinear565, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaFilter_16A_16A =
    &ScaledWalk<Pair16A16A, Bilinear565, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaFilter_16A_16A =
    &ScaledWalk<Pair16A16A, Bilinear565, KEY_WORD, W_GLOBAL, true>;

// 24 onto 24
const VU_SCALED_FN ScaledBlitCopy_24_24 = &ScaledWalk<Pair2424, Nearest, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransCopy_24_24 = &ScaledWalk<Pair2424, Nearest, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendCopy_24_24 = &ScaledWalk<Pair2424, Nearest, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendCopy_24_24 = &ScaledWalk<Pair2424, Nearest, KEY_RGB, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaCopy_24_24 = &ScaledWalk<Pair2424, Nearest, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaCopy_24_24 = &ScaledWalk<Pair2424, Nearest, KEY_OPAQUE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaCopy_24_24 = &ScaledWalk<Pair2424, Nearest, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaCopy_24_24 = &ScaledWalk<Pair2424, Nearest, KEY_OPAQUE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledBlitFilter_24_24 = &ScaledWalk<Pair2424, Bilinear888, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransFilter_24_24 = &ScaledWalk<Pair2424, Bilinear888, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendFilter_24_24 = &ScaledWalk<Pair2424, Bilinear888, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendFilter_24_24 = &ScaledWalk<Pair2424, Bilinear888, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaFilter_24_24 = &ScaledWalk<Pair2424, Bilinear888, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaFilter_24_24 = &ScaledWalk<Pair2424, Bilinear888, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaFilter_24_24 = &ScaledWalk<Pair2424, Bilinear888, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaFilter_24_24 =
    &ScaledWalk<Pair2424, Bilinear888, KEY_WORD, W_GLOBAL, true>;

// 24A onto 24
const VU_SCALED_FN ScaledBlitCopy_24A_24 = &ScaledWalk<Pair24A24, Nearest, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransCopy_24A_24 = &ScaledWalk<Pair24A24, Nearest, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendCopy_24A_24 = &ScaledWalk<Pair24A24, Nearest, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendCopy_24A_24 = &ScaledWalk<Pair24A24, Nearest, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaCopy_24A_24 = &ScaledWalk<Pair24A24, Nearest, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaCopy_24A_24 = &ScaledWalk<Pair24A24, Nearest, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaCopy_24A_24 = &ScaledWalk<Pair24A24, Nearest, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaCopy_24A_24 = &ScaledWalk<Pair24A24, Nearest, KEY_WORD, W_GLOBAL, true>;
const VU_SCALED_FN ScaledAlphaCopy_24A_24 = &ScaledWalk<Pair24A24, Nearest, KEY_NONE, W_ALPHA, false>;
const VU_SCALED_FN ScaledTransAlphaCopy_24A_24 = &ScaledWalk<Pair24A24, Nearest, KEY_WORD, W_ALPHA, false>;
const VU_SCALED_FN ScaledBlendAlphaCopy_24A_24 = &ScaledWalk<Pair24A24, Nearest, KEY_NONE, W_ALPHA, true>;
const VU_SCALED_FN ScaledTransBlendAlphaCopy_24A_24 = &ScaledWalk<Pair24A24, Nearest, KEY_WORD, W_ALPHA, true>;
const VU_SCALED_FN ScaledBlitFilter_24A_24 = &ScaledWalk<Pair24A24, Bilinear888, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransFilter_24A_24 = &ScaledWalk<Pair24A24, Bilinear888, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendFilter_24A_24 = &ScaledWalk<Pair24A24, Bilinear888, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendFilter_24A_24 = &ScaledWalk<Pair24A24, Bilinear888, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaFilter_24A_24 = &ScaledWalk<Pair24A24, Bilinear888, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaFilter_24A_24 = &ScaledWalk<Pair24A24, Bilinear888, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaFilter_24A_24 = &ScaledWalk<Pair24A24, Bilinear888, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaFilter_24A_24 =
    &ScaledWalk<Pair24A24, Bilinear888, KEY_WORD, W_GLOBAL, true>;
const VU_SCALED_FN ScaledAlphaFilter_24A_24 = &ScaledWalk<Pair24A24, Bilinear888, KEY_NONE, W_ALPHA, false>;

// 24 onto 24A
const VU_SCALED_FN ScaledBlitCopy_24_24A = &ScaledWalk<ScaledPair2424A, Nearest, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransCopy_24_24A = &ScaledWalk<ScaledPair2424A, Nearest, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendCopy_24_24A = &ScaledWalk<ScaledPair2424A, Nearest, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendCopy_24_24A = &ScaledWalk<ScaledPair2424A, Nearest, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaCopy_24_24A = &ScaledWalk<ScaledPair2424A, Nearest, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaCopy_24_24A = &ScaledWalk<ScaledPair2424A, Nearest, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaCopy_24_24A = &ScaledWalk<ScaledPair2424A, Nearest, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaCopy_24_24A =
    &ScaledWalk<ScaledPair2424A, Nearest, KEY_OPAQUE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledBlitFilter_24_24A = &ScaledWalk<ScaledPair2424A, Bilinear888, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransFilter_24_24A = &ScaledWalk<ScaledPair2424A, Bilinear888, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendFilter_24_24A = &ScaledWalk<ScaledPair2424A, Bilinear888, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendFilter_24_24A = &ScaledWalk<ScaledPair2424A, Bilinear888, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaFilter_24_24A =
    &ScaledWalk<ScaledPair2424A, Bilinear888, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaFilter_24_24A =
    &ScaledWalk<ScaledPair2424A, Bilinear888, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaFilter_24_24A =
    &ScaledWalk<ScaledPair2424A, Bilinear888, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaFilter_24_24A =
    &ScaledWalk<ScaledPair2424A, Bilinear888, KEY_WORD, W_GLOBAL, true>;

// 32 onto 32
const VU_SCALED_FN ScaledBlitCopy_32_32 = &ScaledWalk<ScaledPair3232, Nearest, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransCopy_32_32 = &ScaledWalk<ScaledPair3232, Nearest, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendCopy_32_32 = &ScaledWalk<ScaledPair3232, Nearest, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendCopy_32_32 = &ScaledWalk<ScaledPair3232, Nearest, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaCopy_32_32 = &ScaledWalk<ScaledPair3232, Nearest, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaCopy_32_32 = &ScaledWalk<ScaledPair3232, Nearest, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaCopy_32_32 = &ScaledWalk<ScaledPair3232, Nearest, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaCopy_32_32 =
    &ScaledWalk<ScaledPair3232, Nearest, KEY_WORD, W_GLOBAL, true>;
const VU_SCALED_FN ScaledAlphaCopy_32_32 = &ScaledWalk<ScaledPair3232, Nearest, KEY_NONE, W_ALPHA, false>;
const VU_SCALED_FN ScaledTransAlphaCopy_32_32 = &ScaledWalk<ScaledPair3232, Nearest, KEY_WORD, W_ALPHA, false>;
const VU_SCALED_FN ScaledBlendAlphaCopy_32_32 = &ScaledWalk<ScaledPair3232, Nearest, KEY_NONE, W_ALPHA, true>;
const VU_SCALED_FN ScaledTransBlendAlphaCopy_32_32 = &ScaledWalk<ScaledPair3232, Nearest, KEY_WORD, W_ALPHA, true>;
const VU_SCALED_FN ScaledBlitFilter_32_32 = &ScaledWalk<ScaledPair3232, Bilinear888, KEY_NONE, W_NONE, false>;
const VU_SCALED_FN ScaledTransFilter_32_32 = &ScaledWalk<ScaledPair3232, Bilinear888, KEY_WORD, W_NONE, false>;
const VU_SCALED_FN ScaledBlendFilter_32_32 = &ScaledWalk<ScaledPair3232, Bilinear888, KEY_NONE, W_NONE, true>;
const VU_SCALED_FN ScaledTransBlendFilter_32_32 = &ScaledWalk<ScaledPair3232, Bilinear888, KEY_WORD, W_NONE, true>;
const VU_SCALED_FN ScaledGlobalAlphaFilter_32_32 = &ScaledWalk<ScaledPair3232, Bilinear888, KEY_NONE, W_GLOBAL, false>;
const VU_SCALED_FN ScaledTransGlobalAlphaFilter_32_32 =
    &ScaledWalk<ScaledPair3232, Bilinear888, KEY_WORD, W_GLOBAL, false>;
const VU_SCALED_FN ScaledBlendGlobalAlphaFilter_32_32 =
    &ScaledWalk<ScaledPair3232, Bilinear888, KEY_NONE, W_GLOBAL, true>;
const VU_SCALED_FN ScaledTransBlendGlobalAlphaFilter_32_32 =
    &ScaledWalk<ScaledPair3232, Bilinear888, KEY_WORD, W_GLOBAL, true>;
const VU_SCALED_FN ScaledAlphaFilter_32_32 = &ScaledWalk<ScaledPair3232, Bilinear888, KEY_NONE, W_ALPHA, false>;
// ---- pair tables -------------------------------------------------------------------------

struct VU_SCALED_ENTRY
{
    VU_SCALED_FN pfn;
    const char* szName;
};

#define VU_SK(NAME) {NAME, #NAME}

const VU_SCALED_ENTRY NOTHING = {nullptr, nullptr};

// A group of global-alpha modes that looks at the value before it chooses, in the order
// 255, 128, then any other value above 0; 0 draws nothing.
struct VU_SCALED_GA_RULE
{
    bool bTested;
    VU_SCALED_ENTRY e255;
    VU_SCALED_ENTRY e128;
    VU_SCALED_ENTRY eOther;
};

const VU_SCALED_GA_RULE NO_GA_RULE = {false, NOTHING, NOTHING, NOTHING};

// The rules' slots: the Copy modes 2-3 and 6-7 and the Filter modes 514-515 and 518-519,
// each without a logic field.
enum
{
    RULE_COPY_GLOBAL,
    RULE_COPY_TRANS_GLOBAL,
    RULE_FILTER_GLOBAL,
    RULE_FILTER_TRANS_GLOBAL,
    RULE_COUNT
};

// The kernels of one pair: by the four low mode bits for the nearest-sample and the
// bilinear modes, the bilinear kernel of mode 513, and the global-alpha rules.
struct VU_SCALED_TABLE
{
    VU_SCALED_ENTRY copy[16];
    VU_SCALED_ENTRY filter[16];
    VU_SCALED_ENTRY alphaFilter;
    VU_SCALED_GA_RULE rules[RULE_COUNT];
    VU_LOGIC_KIND eLogic;
};

// The row of a source without alpha, where mode bit 0x1 changes nothing; Copy or Filter.
#define VU_SCALED_ROW(FORM, SUF)                                                                                    \
    {                                                                                                               \
        VU_SK(ScaledBlit##FORM##SUF), VU_SK(ScaledBlit##FORM##SUF), VU_SK(ScaledGlobalAlpha##FORM##SUF),            \
            VU_SK(ScaledGlobalAlpha##FORM##SUF), VU_SK(ScaledTrans##FORM##SUF), VU_SK(ScaledTrans##FORM##SUF),      \
            VU_SK(ScaledTransGlobalAlpha##FORM##SUF), VU_SK(ScaledTransGlobalAlpha##FORM##SUF),                     \
            VU_SK(ScaledBlend##FORM##SUF), VU_SK(ScaledBlend##FORM##SUF), VU_SK(ScaledBlendGlobalAlpha##FORM##SUF), \
            VU_SK(ScaledBlendGlobalAlpha##FORM##SUF), VU_SK(ScaledTransBlend##FORM##SUF),                           \
            VU_SK(ScaledTransBlend##FORM##SUF), VU_SK(ScaledTransBlendGlobalAlpha##FORM##SUF),                      \
            VU_SK(ScaledTransBlendGlobalAlpha##FORM##SUF)                                                           \
    }

// The Copy row of a source with alpha, where mode bit 0x1 picks the Alpha kinds.
#define VU_SCALED_ALPHA_COPY_ROW(SUF, BLIT, TRANS)                                                                \
    {                                                                                                             \
        BLIT, VU_SK(ScaledAlphaCopy##SUF), VU_SK(ScaledGlobalAlphaCopy##SUF), VU_SK(ScaledGlobalAlphaCopy##SUF),  \
            TRANS, VU_SK(ScaledTransAlphaCopy##SUF), VU_SK(ScaledTransGlobalAlphaCopy##SUF),                      \
            VU_SK(ScaledTransGlobalAlphaCopy##SUF), VU_SK(ScaledBlendCopy##SUF), VU_SK(ScaledBlendAlphaCopy##SUF), \
            VU_SK(ScaledBlendGlobalAlphaCopy##SUF), VU_SK(ScaledBlendGlobalAlphaCopy##SUF),                       \
            VU_SK(ScaledTransBlendCopy##SUF), VU_SK(ScaledTransBlendAlphaCopy##SUF),                              \
            VU_SK(ScaledTransBlendGlobalAlphaCopy##SUF), VU_SK(ScaledTransBlendGlobalAlphaCopy##SUF)              \
    }

// The bilinear global-alpha rules every pair has: 255 runs E255 (the plain filter, or
// the source-alpha filter), 128 the blend, anything else above 0 the global alpha.
#define VU_SCALED_FILTER_RULES(SUF, E255)                                                                        \
    {true, E255, VU_SK(ScaledBlendFilter##SUF), VU_SK(ScaledGlobalAlphaFilter##SUF)},                            \
    {                                                                                                            \
        true, VU_SK(ScaledTransFilter##SUF), VU_SK(ScaledTransBlendFilter##SUF),                                 \
            VU_SK(ScaledTransGlobalAlphaFilter##SUF)                                                             \
    }

const VU_SCALED_TABLE SCALED_1616 = {
    VU_SCALED_ROW(Copy, _16_16),
    VU_SCALED_ROW(Filter, _16_16),
    VU_SK(ScaledBlitFilter_16_16),
    {{true, VU_SK(ScaledBlitCopy_16_16), VU_SK(ScaledBlendCopy_16_16), VU_SK(ScaledGlobalAlphaCopy_16_16)},
     {true, VU_SK(ScaledTransCopy_16_16), VU_SK(ScaledTransBlendCopy_16_16), VU_SK(ScaledTransGlobalAlphaCopy_16_16)},
     VU_SCALED_FILTER_RULES(_16_16, VU_SK(ScaledBlitFilter_16_16))},
    LOGIC_16};

const VU_SCALED_TABLE SCALED_16A16 = {
    VU_SCALED_ALPHA_COPY_ROW(_16A_16, VU_SK(ScaledBlitCopy_16A_16), VU_SK(ScaledTransCopy_16A_16)),
    VU_SCALED_ROW(Filter, _16A_16),
    VU_SK(ScaledAlphaFilter_16A_16),
    {NO_GA_RULE, NO_GA_RULE, VU_SCALED_FILTER_RULES(_16A_16, VU_SK(ScaledAlphaFilter_16A_16))},
    LOGIC_16};

const VU_SCALED_TABLE SCALED_1616A = {
    VU_SCALED_ROW(Copy, _16_16A),
    VU_SCALED_ROW(Filter, _16_16A),
    VU_SK(ScaledBlitFilter_16_16A),
    {NO_GA_RULE, NO_GA_RULE, VU_SCALED_FILTER_RULES(_16_16A, VU_SK(ScaledBlitFilter_16_16A))},
    LOGIC_32};

const VU_SCALED_TABLE SCALED_16A16A = {
    VU_SCALED_ALPHA_COPY_ROW(_16A_16A, VU_SK(ScaledBlitCopy_32_32), VU_SK(ScaledTransCopy_32_32)),
    VU_SCALED_ROW(Filter, _16A_16A),
    VU_SK(ScaledBlitFilter_16A_16A),
    {NO_GA_RULE, NO_GA_RULE, VU_SCALED_FILTER_RULES(_16A_16A, VU_SK(ScaledBlitFilter_16A_16A))},
    LOGIC_32};

const VU_SCALED_TABLE SCALED_2424 = {
    VU_SCALED_ROW(Copy, _24_24),
    VU_SCALED_ROW(Filter, _24_24),
    VU_SK(ScaledBlitFilter_24_24),
    {NO_GA_RULE, NO_GA_RULE, VU_SCALED_FILTER_RULES(_24_24, VU_SK(ScaledBlitFilter_24_24))},
    LOGIC_24};

const VU_SCALED_TABLE SCALED_24A24 = {
    VU_SCALED_ALPHA_COPY_ROW(_24A_24, VU_SK(ScaledBlitCopy_24A_24), VU_SK(ScaledTransCopy_24A_24)),
    VU_SCALED_ROW(Filter, _24A_24),
    VU_SK(ScaledAlphaFilter_24A_24),
    {NO_GA_RULE, NO_GA_RULE, VU_SCALED_FILTER_RULES(_24A_24, VU_SK(ScaledAlphaFilter_24A_24))},
    LOGIC_24};

const VU_SCALED_TABLE SCALED_2424A = {
    VU_SCALED_ROW(Copy, _24_24A),
    VU_SCALED_ROW(Filter, _24_24A),
    VU_SK(ScaledBlitFilter_24_24A),
    {NO_GA_RULE, NO_GA_RULE, VU_SCALED_FILTER_RULES(_24_24A, VU_SK(ScaledBlitFilter_24_24A))},
    LOGIC_32};

const VU_SCALED_TABLE SCALED_3232 = {
    VU_SCALED_ALPHA_COPY_ROW(_32_32, VU_SK(ScaledBlitCopy_32_32), VU_SK(ScaledTransCopy_32_32)),
    VU_SCALED_ROW(Filter, _32_32),
    VU_SK(ScaledAlphaFilter_32_32),
    {{true, VU_SK(ScaledAlphaCopy_32_32), VU_SK(ScaledBlendAlphaCopy_32_32), VU_SK(ScaledGlobalAlphaCopy_32_32)},
     NO_GA_RULE,
     VU_SCALED_FILTER_RULES(_32_32, VU_SK(ScaledBlitFilter_32_32))},
    LOGIC_32};

// By VU_SCALED_PAIR.
const VU_SCALED_TABLE* const SCALED_TABLES[SCALED_PAIR_COUNT] = {
    &SCALED_1616, &SCALED_16A16, &SCALED_1616A, &SCALED_16A16A,
    &SCALED_2424, &SCALED_24A24, &SCALED_2424A, &SCALED_3232};

} // namespace

VU_SCALED_DECISION VuBlit::DecodeScaledMode(VU_SCALED_PAIR ePair, VU_UINT32 uMode, VU_UINT8 uGlobalAlpha,
                                            VU_UINT32 uLogicValue)
{
    VU_SCALED_DECISION r = {false, nullptr, nullptr, false, false, -1, false, 0};
    const VU_UINT32 uFiltered = uMode & VU_BLIT_MODE_FILTER;
    const VU_UINT32 uRest = uMode & ~static_cast<VU_UINT32>(VU_BLIT_MODE_FILTER);
    if (static_cast<unsigned>(ePair) >= SCALED_PAIR_COUNT || !IsValidMode(uRest))
        return r;
    r.bKnown = true;

    const VU_SCALED_TABLE& table = *SCALED_TABLES[ePair];
    const VU_UINT32 uLow = uRest & 0x0F;
    VU_SCALED_ENTRY entry = uFiltered ? table.filter[uLow] : table.copy[uLow];
    if (uMode == (VU_BLIT_MODE_FILTER | VU_BLIT_MODE_ALPHA))
        entry = table.alphaFilter;

    // Global alpha alone or with the colour key, and no logic field: some pairs look at
    // the value first.
    if ((uRest & 0xF0) == 0 && (uLow & (VU_BLIT_MODE_GLOBAL_ALPHA | VU_BLIT_MODE_BLEND)) == VU_BLIT_MODE_GLOBAL_ALPHA)
    {
        const VU_SCALED_GA_RULE& rule =
            table.rules[(uFiltered ? RULE_FILTER_GLOBAL : RULE_COPY_GLOBAL) + ((uLow & VU_BLIT_MODE_TRANS) ? 1 : 0)];
        if (rule.bTested)
        {
            switch (uGlobalAlpha)
            {
            case 255:
                entry = rule.e255;
                break;
            case 128:
                entry = rule.e128;
                break;
            case 0:
                entry = NOTHING;
                break;
            default:
                entry = rule.eOther;
                break;
            }
        }
    }

    r.pfnKernel = entry.pfn;
    r.szKernel = entry.szName;
    if (entry.szName)
    {
        r.bKey = strstr(entry.szName, "Trans") != nullptr;
        r.bGlobalAlpha = strstr(entry.szName, "GlobalAlpha") != nullptr;
    }
    const int nOperation = LogicOperation(uRest);
    if (nOperation >= 0 && uLogicValue != 0)
    {
        r.nLogicOperation = nOperation;
        r.bLogicComplement = (uRest & VU_BLIT_MODE_LOGIC_NOT) != 0;
        r.uLogicValue = r.bLogicComplement ? ~uLogicValue : uLogicValue;
    }
    return r;
}

bool VuBlit::AllowAvx2BlitRows(bool bAllowed)
{
#if VU_SCALED_AVX2_ROWS
    return g_bAvx2RowsAllowed.exchange(bAllowed);
#else
    (void)bAllowed;
    return false;
#endif
}

bool VuBlit::Avx2BlitRowsRun()
{
#if VU_SCALED_AVX2_ROWS
    return g_bAvx2RowsAllowed.load(std::memory_order_relaxed) && ProcessorHasAvx2();
#else
    return false;
#endif
}

VU_SCALED_FN VuBlit::FindScaledKernel(const char* szName)
{
    if (!szName)
        return nullptr;
    for (const VU_SCALED_TABLE* pTable : SCALED_TABLES)
    {
        for (int i = 0; i < 16; ++i)
        {
            if (strcmp(pTable->copy[i].szName, szName) == 0)
                return pTable->copy[i].pfn;
            if (strcmp(pTable->filter[i].szName, szName) == 0)
                return pTable->filter[i].pfn;
        }
        if (strcmp(pTable->alphaFilter.szName, szName) == 0)
            return pTable->alphaFilter.pfn;
    }
    return nullptr;
}

bool VuBlit::RunScaledPair(VU_SCALED_PAIR ePair, const VU_BLIT_PARAMS& params, VU_UINT8* pDest, const VU_UINT8* pSrc,
                           VU_UINT32 uBlitMode, const VU_RECT_REL* pSrcRect, VU_INT32 nSrcXStep, VU_INT32 nSrcYStep,
                           VU_INT32 nDestXStep, VU_INT32 nDestYStep, VU_INT32 nWidth, VU_INT32 nHeight,
                           VU_INT32 nStepX, VU_INT32 nStepY)
{
    const VU_SCALED_DECISION decision = DecodeScaledMode(ePair, uBlitMode, params.uGlobalAlpha, params.uLogicValue);
    if (!decision.bKnown)
        return false;
    if (decision.pfnKernel)
        decision.pfnKernel(pDest, pSrc, nWidth, nHeight, nDestXStep, nDestYStep, nStepX, nStepY, nSrcXStep,
                           nSrcYStep, pSrcRect ? pSrcRect->width : 0, pSrcRect ? pSrcRect->height : 0,
                           params.uColorKey, params.uGlobalAlpha);
    if (decision.nLogicOperation >= 0)
        ApplyLogic(SCALED_TABLES[ePair]->eLogic, static_cast<VU_UINT8>(decision.nLogicOperation), decision.uLogicValue,
                   pDest, nWidth, nHeight, nDestXStep, nDestYStep);
    return true;
}
