#ifndef BITMAPTESTSUPPORT_H
#define BITMAPTESTSUPPORT_H

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/VuBitmapPriv.h"
#include "support/VuTestStderrCapture.h"

// Captures what is written to standard error meanwhile (the default log policy writes
// there), so that tests can look for a log line.
using StderrCapture = CVUTestStderrCapture;

inline size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A small deterministic generator (xorshift), so that failures repeat.
struct TestRandom
{
    uint32_t state = 0x9E3779B9u;
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

// The bytes of the whole buffer of a packed bitmap.
inline std::vector<uint8_t> BufferBytes(const CVUBitmapPriv& bitmap)
{
    const uint8_t* p = bitmap.GetBuffer();
    return std::vector<uint8_t>(p, p + bitmap.GetSize());
}

// Fills every byte of a bitmap's buffer with pseudo-random values.
inline void FillRandom(CVUBitmapPriv& bitmap, TestRandom& random)
{
    uint8_t* p = bitmap.GetBuffer();
    for (int i = 0; i < bitmap.GetSize(); ++i)
        p[i] = static_cast<uint8_t>(random.Next() >> 24);
}

// Reads pixel (x, y) straight from the buffer, by the format's bytes per pixel.
inline uint32_t RawPixel(const CVUBitmapPriv& bitmap, int x, int y)
{
    const uint8_t* p = bitmap.GetBuffer() + x * bitmap.GetXPitch() + y * bitmap.GetYPitch();
    uint32_t v = 0;
    memcpy(&v, p, static_cast<size_t>(bitmap.GetXPitch() < 4 ? bitmap.GetXPitch() : 4));
    return v;
}

inline void SetRawPixel(CVUBitmapPriv& bitmap, int x, int y, uint32_t v)
{
    uint8_t* p = bitmap.GetBuffer() + x * bitmap.GetXPitch() + y * bitmap.GetYPitch();
    memcpy(p, &v, static_cast<size_t>(bitmap.GetXPitch() < 4 ? bitmap.GetXPitch() : 4));
}

inline VU_RECT Rect(int left, int top, int right, int bottom)
{
    VU_RECT r;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    return r;
}

#endif
