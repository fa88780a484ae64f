#ifndef VUSTRINGINTERNAL_H
#define VUSTRINGINTERNAL_H

#include <string>

#include "utility/VuTypes.h"

// Helpers of CVUString shared by its sources and tests. Not part of the
// public interface.
namespace vuro_private
{

// Length of the code point that begins with this byte: 1 to 4 for a valid
// lead byte, and 1 for any byte that cannot begin a sequence (continuation
// bytes 10xxxxxx and 0xF8 to 0xFF), so every step moves at least one byte.
inline VU_UINT32 LeadLength(unsigned char lead)
{
    if (lead < 0x80)
    {
        return 1;
    }
    if ((lead >> 5) == 0x6)
    {
        return 2;
    }
    if ((lead >> 4) == 0xE)
    {
        return 3;
    }
    if ((lead >> 3) == 0x1E)
    {
        return 4;
    }
    return 1;
}

inline bool IsContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// One code point forward, never past the end (a sequence cut off by the end
// of the text ends at the end).
inline const char* StepForward(const char* position, const char* end)
{
    if (position >= end)
    {
        return end;
    }
    const VU_UINT32 length = LeadLength(static_cast<unsigned char>(*position));
    if (static_cast<size_t>(end - position) <= length)
    {
        return end;
    }
    return position + length;
}

// One code point back: one byte back, then on over continuation bytes, never
// before the first byte (which is where it stops even when the first byte is
// itself a continuation byte).
inline const char* StepBack(const char* begin, const char* position)
{
    if (position <= begin)
    {
        return begin;
    }
    --position;
    while (position > begin && IsContinuationByte(static_cast<unsigned char>(*position)))
    {
        --position;
    }
    return position;
}

// The code point at a position (0 at the end); missing bytes of a truncated
// sequence read as 0.
VU_UINT32 Decode(const char* begin, const char* end, const char* position);

std::string CreateUTF8String(VU_UINT32 codePoint);
std::string CreateUTF8String(const unsigned short* text, VU_UINT32 count);
std::string CreateUTF8String(const unsigned int* text, VU_UINT32 count);
std::string CreateUTF8String(const wchar_t* text, VU_UINT32 count);

VU_UINT32 GetDistance(const char* first, const char* last);
VU_UINT32 GetDistance(const std::string& bytes);

// Walks count code points forward (or back) from start, within begin..end.
const char* GetBaseAddress(const char* begin, const char* end, const char* start, VU_UINT32 count);
const char* GetBaseAddressReverse(const char* begin, const char* end, const char* start, VU_UINT32 count);

// Remove white-space bytes from the start or the end, at most maxCount of
// them; return how many were removed.
VU_UINT32 TrimLeft(std::string& bytes, VU_UINT32 maxCount);
VU_UINT32 TrimRight(std::string& bytes, VU_UINT32 maxCount);

// The lowest placeholder (%1 to %99) of a text.
struct ArgEscape
{
    VU_UINT32 number;     // 0xFFFFFFFF when there is none
    VU_UINT32 occurrences;
    VU_UINT32 length;     // bytes of "%" and its digits
    VU_UINT32 offset;     // byte offset of the first occurrence
};

ArgEscape FindArgEscape(const std::string& bytes);

template <typename T>
std::string FromFloatingPoint(T value, VU_UINT32 precision, bool keepTrailingZeros, bool generalNotation);

}

#endif
