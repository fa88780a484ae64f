// The block copy of the plain same-format blits (a whole bitmap's pixels, or a row).
//
// The C library moves copies of a few KiB as one string instruction, whose start-up
// and sensitivity to the two buffers' offsets cost a third of the time of a small
// bitmap's copy on processors without a fast one: copies from 4 to 16 KiB between
// ranges apart (source and destination then stay in the first-level cache) run a
// 32-byte AVX2 loop instead where the processor has it. Everything else, overlapping
// ranges included, goes to memmove.

#include "graphics/VuBitmapBlitInternal.h"

#include <cstring>

#if VU_BLIT_SIMD && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

namespace
{
const size_t LOOP_MIN_BYTES = 4096;
const size_t LOOP_MAX_BYTES = 16384;

__attribute__((target("avx2"))) inline void Copy128(unsigned char* to, const unsigned char* from)
{
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 64));
    const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 96));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 64), c);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 96), e);
}

// 128 bytes a step; the last step ends at the last byte (n is at least 128, the ranges
// apart, so the bytes it copies twice are the same).
__attribute__((target("avx2"))) void CopyAvx2(unsigned char* d, const unsigned char* s, size_t n)
{
    size_t i = 0;
    for (; i + 128 <= n; i += 128)
        Copy128(d + i, s + i);
    if (i < n)
        Copy128(d + n - 128, s + n - 128);
}
} // namespace

void VuBlit::CopyBlock(void* pDest, const void* pSrc, size_t nBytes)
{
    if (nBytes >= LOOP_MIN_BYTES && nBytes <= LOOP_MAX_BYTES && RangesApart(pDest, nBytes, pSrc, nBytes) &&
        Avx2BlitRowsRun())
    {
        CopyAvx2(static_cast<unsigned char*>(pDest), static_cast<const unsigned char*>(pSrc), nBytes);
        return;
    }
    memmove(pDest, pSrc, nBytes);
}

#else

void VuBlit::CopyBlock(void* pDest, const void* pSrc, size_t nBytes)
{
    memmove(pDest, pSrc, nBytes);
}

#endif
