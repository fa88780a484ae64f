/*
 * Implements a string that stores UTF-8 bytes in m_string and presents them as code points.
 * Positions in the editing, slicing and search calls are code point numbers, which the helpers in
 * vuro_private turn into byte addresses by walking the text. m_length caches the code point count,
 * with 0 meaning not counted yet, so code that changes m_string must correct it or reset it to 0.
 * Case mapping goes through ICU's UTF-16 strings, and the other conversions use utf8cpp's
 * unchecked functions, which expect well-formed input.
 */
#include "utility/VuString.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iostream>
#include <iterator>
#include <vector>

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>
#include <utf8cpp/utf8/unchecked.h>

#include "utility/VuCheckedIterator.h"
#include "utility/VuStdStringByteSink.h"
#include "utility/VuStringInternal.h"

// The wchar_t conversions read and write wide text as UTF-32 units; where wchar_t has 2 bytes the
// build stops here rather than misreading buffers.
static_assert(sizeof(wchar_t) == 4, "wide characters are taken as UTF-32 units");
static_assert(sizeof(unsigned short) == 2, "UTF-16 units are 16 bits");

using vuro_private::CheckedIterator;


// Built before any other static object of the engine: registrations and tables
// built during static initialisation copy it and point iterators into it.
#if defined(__GNUC__)
const CVUString CVUString::EMPTY_STRING __attribute__((init_priority(101)));
#else
const CVUString CVUString::EMPTY_STRING;
#endif

// ---------------------------------------------------------------------------
// Private helpers
// ---------------------------------------------------------------------------
namespace vuro_private
{

// Gives the code point that starts at position, or 0 at or past end. U+0000 also decodes to 0, so
// a caller that must tell the two apart has to compare positions.
VU_UINT32 Decode(const char* begin, const char* end, const char* position)
{
    if (position >= end)
    {
        return 0;
    }
    CheckedIterator<char> it(begin, end, position);
    return utf8::unchecked::next(it);
}

// Encodes one code point in one to four bytes, for example U+00E9 as C3 A9. The unchecked append
// does no validation, so the caller supplies a valid code point.
std::string CreateUTF8String(VU_UINT32 codePoint)
{
    std::string bytes;
    utf8::unchecked::append(codePoint, std::back_inserter(bytes));
    return bytes;
}

// UTF-8 of `count` UTF-16 or UTF-32 units, written by `transcode` (first, last, out).
template <typename Unit, typename Transcode>
static std::string TranscodeToUTF8(const Unit* text, VU_UINT32 count, Transcode transcode)
{
    std::string bytes;
    if (!text || count == 0)
    {
        return bytes;
    }
    // count units give at least count bytes, so this is a lower bound that is exact for ASCII;
    // longer sequences let the string grow.
    bytes.reserve(count);
    CheckedIterator<Unit> first(text, text + count, text);
    CheckedIterator<Unit> last(first, text + count);
    transcode(first, last, std::back_inserter(bytes));
    return bytes;
}

std::string CreateUTF8String(const unsigned short* text, VU_UINT32 count)
{
    return TranscodeToUTF8(text, count,
                           [](auto first, auto last, auto out) { utf8::unchecked::utf16to8(first, last, out); });
}

std::string CreateUTF8String(const unsigned int* text, VU_UINT32 count)
{
    return TranscodeToUTF8(text, count,
                           [](auto first, auto last, auto out) { utf8::unchecked::utf32to8(first, last, out); });
}

// The size assertion at the top is what allows wide text to be read as UTF-32 units by the
// overload for unsigned int.
std::string CreateUTF8String(const wchar_t* text, VU_UINT32 count)
{
    return CreateUTF8String(reinterpret_cast<const unsigned int*>(text), count);
}

// Counts the code points in [first, last) by stepping over one sequence at a time: the bytes 61 C3
// A9 62 give 3. An empty or reversed range gives 0.
VU_UINT32 GetDistance(const char* first, const char* last)
{
    VU_UINT32 count = 0;
    while (first < last)
    {
        // Plain ASCII runs step one byte at a time without a table look-up.
        if (static_cast<unsigned char>(*first) < 0x80)
        {
            ++first;
        }
        else
        {
            first = StepForward(first, last);
        }
        ++count;
    }
    return count;
}

VU_UINT32 GetDistance(const std::string& bytes)
{
    return GetDistance(bytes.data(), bytes.data() + bytes.size());
}

// Turns a code point offset into an address by stepping forward from start, and stops at end when
// the text runs out. A result equal to end can therefore mean exactly the end or beyond it, and
// callers compare with end before they decode.
const char* GetBaseAddress(const char* begin, const char* end, const char* start, VU_UINT32 count)
{
    (void)begin;
    const char* position = start;
    for (VU_UINT32 i = 0; i < count && position < end; ++i)
    {
        position = StepForward(position, end);
    }
    return position;
}

// Mirror of GetBaseAddress that stops at begin. Right starts it at the end of the text, so its
// cost depends on the length of the tail and not on that of the string.
const char* GetBaseAddressReverse(const char* begin, const char* end, const char* start, VU_UINT32 count)
{
    (void)end;
    const char* position = start;
    for (VU_UINT32 i = 0; i < count && position > begin; ++i)
    {
        position = StepBack(begin, position);
    }
    return position;
}

// White space of the trims: tab, line feed, vertical tab, form feed, carriage
// return and space. The byte is taken as a signed char, so bytes of multi-byte
// sequences (0x80 and above) never count.
static bool IsSpace(char byte)
{
    const signed char value = static_cast<signed char>(byte);
    return (value >= 0x09 && value <= 0x0D) || value == 0x20;
}

// Removes at most maxCount leading blanks and returns how many went, which lets the caller correct
// its cached length. Counting first and erasing once moves the remaining bytes a single time.
VU_UINT32 TrimLeft(std::string& bytes, VU_UINT32 maxCount)
{
    size_t count = 0;
    const size_t size = bytes.size();
    while (count < size && count < maxCount && IsSpace(bytes[count]))
    {
        ++count;
    }
    if (count)
    {
        bytes.erase(0, count);
    }
    return static_cast<VU_UINT32>(count);
}

// The index size - 1 - count walks back from the last byte. The test count < size stands first, so
// an empty or all-blank string never indexes below 0.
VU_UINT32 TrimRight(std::string& bytes, VU_UINT32 maxCount)
{
    size_t count = 0;
    const size_t size = bytes.size();
    while (count < size && count < maxCount && IsSpace(bytes[size - 1 - count]))
    {
        ++count;
    }
    if (count)
    {
        bytes.erase(size - count);
    }
    return static_cast<VU_UINT32>(count);
}

static bool IsAsciiDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

// Reads the placeholder that starts at offset (a '%'); false when the '%' is
// ordinary text. A placeholder is '%', a digit 1 to 9 and at most one more digit.
static bool ReadPlaceholder(const std::string& bytes, size_t offset, VU_UINT32& number, VU_UINT32& length)
{
    const size_t size = bytes.size();
    // A '%' in the last byte has no digit after it and is ordinary text, as is the '%' of "%0".
    if (offset + 1 >= size)
    {
        return false;
    }
    const char first = bytes[offset + 1];
    if (first < '1' || first > '9')
    {
        return false;
    }
    number = static_cast<VU_UINT32>(first - '0');
    length = 2;
    // At most two digits are taken: "%123" is placeholder 12 with length 3, followed by the text
    // "3".
    if (offset + 2 < size && IsAsciiDigit(bytes[offset + 2]))
    {
        number = number * 10 + static_cast<VU_UINT32>(bytes[offset + 2] - '0');
        length = 3;
    }
    return true;
}

// Scans the text once and keeps the placeholder with the lowest number: how often it occurs, its
// length, and the byte offset of its first occurrence. "%3 %1 %2 %1" gives number 1, occurrences
// 2, length 2 and offset 3. Without a placeholder occurrences stays 0, which Arg tests.
ArgEscape FindArgEscape(const std::string& bytes)
{
    ArgEscape result = {0xFFFFFFFFu, 0, 0, 0};
    size_t from = 0;
    for (;;)
    {
        const size_t percent = bytes.find('%', from);
        if (percent == std::string::npos || percent + 1 >= bytes.size())
        {
            break;
        }
        VU_UINT32 number = 0;
        VU_UINT32 length = 0;
        if (!ReadPlaceholder(bytes, percent, number, length))
        {
            from = percent + 1;
            continue;
        }
        // The starting number 0xFFFFFFFF lies above the possible 1 to 99, so the first placeholder
        // found is always taken; a lower one later starts the count afresh.
        if (number < result.number)
        {
            result.number = number;
            result.occurrences = 1;
            result.length = length;
            result.offset = static_cast<VU_UINT32>(percent);
        }
        else if (number == result.number)
        {
            ++result.occurrences;
        }
        from = percent + length;
    }
    return result;
}

// Formats through a stream, then tidies the fraction. In fixed notation precision counts the
// digits after the point, in general notation the significant digits. With default precision in
// fixed notation, 2.5f prints as "2.500000" and becomes "2.5", while 3.0f becomes "3.0".
template <typename T>
std::string FromFloatingPoint(T value, VU_UINT32 precision, bool keepTrailingZeros, bool generalNotation)
{
    std::ostringstream out;
    // The classic locale writes '.' as the decimal point and no digit grouping, whatever the
    // global locale is; the search for '.' below relies on that.
    out.imbue(std::locale::classic());
    if (!generalNotation)
    {
        out << std::fixed;
    }
    std::streamsize digits = static_cast<std::streamsize>(precision);
    if (precision == CVUString::NPOS)
    {
        // NPOS selects 6 digits for float and 15 for double, and one more in general notation,
        // where the digits before the point count too.
        digits = (std::is_same<T, float>::value ? 6 : 15) + (generalNotation ? 1 : 0);
    }
    out.precision(digits);
    out << value;
    std::string text = out.str();

    if (!keepTrailingZeros && text.find('.') != std::string::npos)
    {
        // The digits of an exponent are never removed: only the mantissa's
        // fraction loses its trailing zeros.
        size_t mantissaEnd = text.find_first_of("eE");
        const std::string exponent = mantissaEnd == std::string::npos ? std::string() : text.substr(mantissaEnd);
        std::string mantissa = mantissaEnd == std::string::npos ? text : text.substr(0, mantissaEnd);
        if (mantissa.find('.') != std::string::npos)
        {
            // The search stops at the point at the latest, so zeros of the integer part are out of
            // reach: "100.00" is cut to "100." and then becomes "100.0".
            const size_t lastKept = mantissa.find_last_not_of('0');
            mantissa.erase(lastKept + 1);
            if (!mantissa.empty() && mantissa.back() == '.')
            {
                mantissa.pop_back();
                // A value whose fraction was all zeros keeps one zero after the point.
                if (precision != 0)
                {
                    mantissa += ".0";
                }
            }
        }
        text = mantissa + exponent;
    }
    return text;
}

// The template's body stands in this source file, so these two instantiations are what other
// translation units can link against.
template std::string FromFloatingPoint<float>(float, VU_UINT32, bool, bool);
template std::string FromFloatingPoint<double>(double, VU_UINT32, bool, bool);

}

// ---------------------------------------------------------------------------
// Iterators
// ---------------------------------------------------------------------------
CVUString::ConstIteratorPriv::ConstIteratorPriv()
    : m_begin(EMPTY_STRING.GetData()), m_end(m_begin), m_position(m_begin)
{
}

// Walks from the first byte, so an iterator at a high index costs a pass over the text before it.
// An index past the end gives the end position.
CVUString::ConstIteratorPriv::ConstIteratorPriv(const CVUString& string, VU_UINT32 index)
    : m_begin(string.GetData()), m_end(m_begin + string.GetSizeInBytes()), m_position(m_begin)
{
    // The byte count bounds the number of steps: it is never below the length.
    const VU_UINT32 steps = std::min(index, string.GetSizeInBytes());
    m_position = vuro_private::GetBaseAddress(m_begin, m_end, m_begin, steps);
}

VU_UINT32 CVUString::ConstIteratorPriv::DecodeMultiByte() const
{
    return vuro_private::Decode(m_begin, m_end, m_position);
}

void CVUString::ConstIteratorPriv::StepMultiByte()
{
    m_position = vuro_private::StepForward(m_position, m_end);
}

CVUString::ConstIteratorPriv& CVUString::ConstIteratorPriv::operator--()
{
    m_position = vuro_private::StepBack(m_begin, m_position);
    return *this;
}

// std::reverse_iterator reads the element before its base, so reversing an iterator at code point
// 3 yields code point 2 first. For the same reason rbegin is built from end() and rend from
// begin().
std::reverse_iterator<CVUString::ConstIterator> CVUString::ConstIterator::Reverse() const
{
    return std::reverse_iterator<ConstIterator>(*this);
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------
CVUString::CVUString() : m_length(0)
{
}

// Null gives the empty string, since std::string must not be assigned a null pointer. The length
// is left at 0, to be counted on first request.
CVUString::CVUString(const char* text) : m_length(0)
{
    if (text)
    {
        m_string = text;
    }
}

// Takes exactly byteCount bytes, embedded NUL bytes included, so data needs no terminator.
CVUString::CVUString(const char* data, VU_UINT32 byteCount) : m_length(0)
{
    if (data)
    {
        m_string.assign(data, byteCount);
    }
}

CVUString::CVUString(const CVUString& other) : m_string(other.m_string), m_length(other.m_length)
{
}

// A moved-from std::string has unspecified contents, so the source is cleared together with its
// length; otherwise its cache could describe text that is gone.
CVUString::CVUString(CVUString&& other) noexcept : m_string(std::move(other.m_string)), m_length(other.m_length)
{
    other.m_string.clear();
    other.m_length = 0;
}

CVUString::CVUString(const std::string& text) : m_string(text), m_length(0)
{
}

CVUString::CVUString(std::string&& text) noexcept : m_string(std::move(text)), m_length(0)
{
}

// One code point by construction, so the length is known without counting. This holds for code
// point 0 too, which is stored as a single NUL byte.
CVUString::CVUString(VU_UINT32 codePoint) : m_string(vuro_private::CreateUTF8String(codePoint)), m_length(1)
{
}

// Copies the bytes between two positions of the same string. If first is at or after last, the
// result is empty.
CVUString::CVUString(const ConstIterator& first, const ConstIterator& last) : m_length(0)
{
    if (first.GetData() < last.GetData())
    {
        m_string.assign(first.GetData(), static_cast<size_t>(last.GetData() - first.GetData()));
    }
}

// The count comes from the wstring, so embedded 0 characters are carried over, unlike with the
// NPOS form of the pointer constructors.
CVUString::CVUString(const std::wstring& text)
    : m_string(vuro_private::CreateUTF8String(text.data(), static_cast<VU_UINT32>(text.size()))), m_length(0)
{
}

// UTF-8 of `count` units of UTF-16 or UTF-32 text; count NPOS takes the units
// up to the first 0 unit. A null text gives an empty string.
template <typename Unit>
static std::string UTF8FromUnits(const Unit* text, VU_UINT32 count)
{
    if (!text)
    {
        return std::string();
    }
    if (count == CVUString::NPOS)
    {
        count = 0;
        while (text[count] != 0)
        {
            ++count;
        }
    }
    return vuro_private::CreateUTF8String(text, count);
}

CVUString::CVUString(const wchar_t* text, VU_UINT32 count) : m_string(UTF8FromUnits(text, count)), m_length(0)
{
}

CVUString::CVUString(const unsigned short* text, VU_UINT32 count) : m_string(UTF8FromUnits(text, count)), m_length(0)
{
}

CVUString::CVUString(const unsigned int* text, VU_UINT32 count) : m_string(UTF8FromUnits(text, count)), m_length(0)
{
}

// Reserves reserveBytes, or one byte per UTF-16 unit when that is 0, before ICU writes through the
// sink. The figure saves reallocations and does not limit the result.
CVUString::CVUString(const icu::UnicodeString& text, VU_UINT32 reserveBytes) : m_length(0)
{
    m_string.reserve(reserveBytes ? reserveBytes : static_cast<VU_UINT32>(text.length()));
    vuro_private::StdStringByteSink sink(m_string);
    text.toUTF8(sink);
}

CVUString::~CVUString()
{
}

// ---------------------------------------------------------------------------
// Size, length and conversions
// ---------------------------------------------------------------------------
VU_UINT32 CVUString::GetLength() const
{
    // A 0 here means not counted yet. An empty string also has 0, but the empty test answers it
    // without a walk; other text is counted once and the result is kept until an edit corrects or
    // resets it.
    if (m_length != 0)
    {
        return m_length;
    }
    if (m_string.empty())
    {
        return 0;
    }
    m_length = vuro_private::GetDistance(m_string);
    return m_length;
}

// Only ASCII takes one byte per code point, so the two numbers differ as soon as one multi-byte
// sequence occurs: U+00E9 alone has length 1 and 2 bytes.
bool CVUString::ContainsNonASCII() const
{
    return GetLength() != GetSizeInBytes();
}

// The pointer leads into m_string itself: this object keeps ownership, and a change to the string
// or its destruction invalidates the pointer.
const char* CVUString::AsUTF8(VU_UINT32* byteCount) const
{
    if (byteCount)
    {
        *byteCount = GetSizeInBytes();
    }
    return m_string.c_str();
}

// Decodes into a vector first because the number of units is known only afterwards, then copies
// into a new[] array with a closing 0. The caller owns the array and frees it with delete[], as
// ToStdWString does. The reported count leaves out the closing 0, and an empty string gives an
// array that holds just that 0.
template <typename Unit, typename Transcode>
static Unit* ToNewArray(const std::string& bytes, VU_UINT32* count, Transcode transcode)
{
    std::vector<Unit> units;
    // No UTF-8 sequence gives more units than it has bytes, so this capacity is enough: 4 bytes
    // become 2 UTF-16 units or 1 UTF-32 unit.
    units.reserve(bytes.size());
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    CheckedIterator<char> first(begin, end, begin);
    CheckedIterator<char> last(first, end);
    transcode(first, last, std::back_inserter(units));
    Unit* result = new Unit[units.size() + 1];
    std::copy(units.begin(), units.end(), result);
    result[units.size()] = 0;
    if (count)
    {
        *count = static_cast<VU_UINT32>(units.size());
    }
    return result;
}

unsigned short* CVUString::ToUTF16(VU_UINT32* count) const
{
    return ToNewArray<unsigned short>(m_string, count, [](CheckedIterator<char> first, CheckedIterator<char> last,
                                                          std::back_insert_iterator<std::vector<unsigned short>> out) {
        utf8::unchecked::utf8to16(first, last, out);
    });
}

unsigned int* CVUString::ToUTF32(VU_UINT32* count) const
{
    return ToNewArray<unsigned int>(m_string, count, [](CheckedIterator<char> first, CheckedIterator<char> last,
                                                        std::back_insert_iterator<std::vector<unsigned int>> out) {
        utf8::unchecked::utf8to32(first, last, out);
    });
}

wchar_t* CVUString::ToWideChars(VU_UINT32* count) const
{
    return ToNewArray<wchar_t>(m_string, count, [](CheckedIterator<char> first, CheckedIterator<char> last,
                                                   std::back_insert_iterator<std::vector<wchar_t>> out) {
        utf8::unchecked::utf8to32(first, last, out);
    });
}

std::wstring CVUString::ToStdWString() const
{
    VU_UINT32 count = 0;
    unsigned int* units = ToUTF32(&count);
    std::wstring result(units, units + count);
    delete[] units;
    return result;
}

// ICU turns ill-formed sequences into U+FFFD here, so ToLower and ToUpper, which pass through this
// conversion, can change such bytes.
icu::UnicodeString CVUString::ToUnicodeString() const
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(m_string.data(), static_cast<int32_t>(m_string.size())));
}

// ---------------------------------------------------------------------------
// Iteration and indexing
// ---------------------------------------------------------------------------
CVUString::ConstReverseIterator CVUString::rbegin() const
{
    return ConstReverseIterator(end());
}

CVUString::ConstReverseIterator CVUString::rend() const
{
    return ConstReverseIterator(begin());
}

// Returns the code point at a code point index, or 0 past the end. Each call walks from the first
// byte, so visiting a long text is cheaper with an iterator than with a loop over At.
VU_UINT32 CVUString::At(VU_UINT32 index) const
{
    // Two cheap rejections before the walk: a string never has more code points than bytes, and a
    // cached length is exact. For U+00E9 alone with an uncounted length, index 1 passes both, and
    // the walk then stops at end.
    if (index >= GetSizeInBytes())
    {
        return 0;
    }
    if (m_length != 0 && index >= m_length)
    {
        return 0;
    }
    const char* begin = m_string.data();
    const char* end = begin + m_string.size();
    const char* position = vuro_private::GetBaseAddress(begin, end, begin, index);
    if (position >= end)
    {
        return 0;
    }
    return vuro_private::Decode(begin, end, position);
}

VU_UINT32 CVUString::operator[](VU_INT32 index) const
{
    if (index < 0)
    {
        return 0;
    }
    return At(static_cast<VU_UINT32>(index));
}

// The index counts bytes, not code points, and may land inside a multi-byte sequence. Past the end
// the result is 0.
char CVUString::ByteAt(VU_UINT32 byteIndex) const
{
    if (byteIndex >= GetSizeInBytes())
    {
        return 0;
    }
    return m_string[byteIndex];
}

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------
namespace
{
// A position p is past the end when it is not below the byte count or, the
// length being known, not below the length (the byte count is never smaller
// than the length, so it needs no counting).
inline bool IsPastEnd(VU_UINT64 position, VU_UINT32 byteCount, VU_UINT32 cachedLength)
{
    return position >= byteCount || (cachedLength != 0 && position >= cachedLength);
}
}

// Adds raw bytes; NPOS takes data up to its NUL byte. Null or empty input returns early and keeps
// the cached length, while a real change resets it.
CVUString& CVUString::Append(const char* data, VU_UINT32 byteCount)
{
    if (!data || byteCount == 0)
    {
        return *this;
    }
    const size_t count = byteCount == NPOS ? std::strlen(data) : byteCount;
    if (count == 0)
    {
        return *this;
    }
    m_string.append(data, count);
    m_length = 0;
    return *this;
}

// Passing the byte count rather than NPOS carries embedded NUL bytes over.
CVUString& CVUString::Append(const CVUString& other)
{
    return Append(other.m_string.data(), other.GetSizeInBytes());
}

CVUString::ConstIterator CVUString::Append(const ConstIterator& first, const ConstIterator& last)
{
    if (first.GetData() < last.GetData())
    {
        Append(first.GetData(), static_cast<VU_UINT32>(last.GetData() - first.GetData()));
    }
    return end();
}

CVUString& CVUString::Prepend(const char* data, VU_UINT32 byteCount)
{
    if (!data || byteCount == 0)
    {
        return *this;
    }
    const size_t count = byteCount == NPOS ? std::strlen(data) : byteCount;
    if (count == 0)
    {
        return *this;
    }
    m_string.insert(0, data, count);
    m_length = 0;
    return *this;
}

CVUString& CVUString::Prepend(const CVUString& other)
{
    return Prepend(other.m_string.data(), other.GetSizeInBytes());
}

// Returns the position just after the inserted bytes, where the former text now starts; for an
// empty range that is the beginning.
CVUString::ConstIterator CVUString::Prepend(const ConstIterator& first, const ConstIterator& last)
{
    size_t count = 0;
    if (first.GetData() < last.GetData())
    {
        // Computed before the insertion, which may move the buffer that first and last point into.
        count = static_cast<size_t>(last.GetData() - first.GetData());
        Prepend(first.GetData(), static_cast<VU_UINT32>(count));
    }
    return ConstIterator(*this, m_string.data() + count);
}

CVUString& CVUString::operator+=(const char* text)
{
    return Append(text, NPOS);
}

CVUString& CVUString::operator+=(const CVUString& other)
{
    return Append(other);
}

// Inserts the first count code points of text before code point position; a position past the end
// appends. The first 2 of "xyz" inserted at 1 into "abc" give "axybc".
CVUString& CVUString::Insert(const CVUString& text, VU_UINT32 position, VU_UINT32 count)
{
    if (text.IsEmpty() || count == 0)
    {
        return *this;
    }
    // The portion is a separate copy, so text may be this very string.
    std::string portion;
    if (count >= text.GetSizeInBytes() || (text.m_length != 0 && count >= text.m_length))
    {
        portion = text.m_string;
    }
    else
    {
        const char* begin = text.m_string.data();
        const char* end = begin + text.m_string.size();
        portion.assign(begin, vuro_private::GetBaseAddress(begin, end, begin, count));
    }

    if (position == 0 || IsEmpty())
    {
        m_string.insert(0, portion);
    }
    else if (IsPastEnd(position, GetSizeInBytes(), m_length))
    {
        m_string.append(portion);
    }
    else
    {
        const char* begin = m_string.data();
        const char* end = begin + m_string.size();
        const char* at = vuro_private::GetBaseAddress(begin, end, begin, position);
        // With an uncounted length IsPastEnd compares with the byte count alone, so a position
        // between the length and the byte count shows up only here, after the walk.
        if (at >= end)
        {
            m_string.append(portion);
        }
        else
        {
            m_string.insert(static_cast<size_t>(at - begin), portion);
        }
    }
    m_length = 0;
    return *this;
}

// Returns the position after the inserted text, or end() when text is empty. The offset is taken
// before the insertion, because that may move the buffer and invalidate the iterator.
CVUString::ConstIterator CVUString::Insert(const CVUString& text, const ConstIterator& position)
{
    if (text.IsEmpty())
    {
        return end();
    }
    const size_t offset = static_cast<size_t>(position.GetData() - m_string.data());
    const size_t insertedBytes = text.m_string.size();
    // When both lengths are known their sum is the new length and no recount is needed. If either
    // is unknown, 0 marks the result as uncounted.
    const VU_UINT32 newLength = (m_length != 0 && text.m_length != 0) ? m_length + text.m_length : 0;
    if (&text == this)
    {
        const std::string copy(text.m_string);
        m_string.insert(offset, copy);
    }
    else
    {
        m_string.insert(offset, text.m_string);
    }
    m_length = newLength;
    return ConstIterator(*this, m_string.data() + offset + insertedBytes);
}

CVUString::ConstIterator CVUString::Insert(const ConstIterator& first, const ConstIterator& last,
                                           const ConstIterator& position)
{
    const size_t offset = static_cast<size_t>(position.GetData() - m_string.data());
    // The range is copied before the insertion, since first and last may point into this string.
    std::string bytes;
    if (first.GetData() < last.GetData())
    {
        bytes.assign(first.GetData(), last.GetData());
    }
    m_string.insert(offset, bytes);
    if (!bytes.empty())
    {
        m_length = 0;
    }
    return ConstIterator(*this, m_string.data() + offset + bytes.size());
}

// Removes count code points from position on; a count that reaches beyond the end removes the
// rest, and a position past the end changes nothing. Erase(1, 2) on "abcd" removes "bc" and leaves
// "ad".
CVUString& CVUString::Erase(VU_UINT32 position, VU_UINT32 count)
{
    if (IsEmpty() || count == 0)
    {
        return *this;
    }
    if (position == 0 && count == NPOS)
    {
        Clear();
        return *this;
    }
    const VU_UINT32 byteCount = GetSizeInBytes();
    if (IsPastEnd(position, byteCount, m_length))
    {
        return *this;
    }
    const char* begin = m_string.data();
    const char* end = begin + m_string.size();
    const char* start = vuro_private::GetBaseAddress(begin, end, begin, position);
    if (start >= end)
    {
        return *this;
    }
    const size_t startOffset = static_cast<size_t>(start - begin);
    // Formed in 64 bits: position 2 with count NPOS would wrap to 1 in 32 bits and look like a
    // short range.
    const VU_UINT64 stop = static_cast<VU_UINT64>(position) + count;
    if (count >= byteCount || stop >= byteCount || (m_length != 0 && stop >= m_length))
    {
        m_string.erase(startOffset);
    }
    else
    {
        const char* last = vuro_private::GetBaseAddress(begin, end, start, count);
        if (last > start)
        {
            m_string.erase(startOffset, static_cast<size_t>(last - start));
        }
    }
    m_length = 0;
    return *this;
}

// Returns the position where the erased range began. If first lies after last nothing is erased,
// and only a real erasure resets the cached length.
CVUString::ConstIterator CVUString::Erase(const ConstIterator& first, const ConstIterator& last)
{
    if (IsEmpty())
    {
        return begin();
    }
    if (first.GetData() == last.GetData())
    {
        return first;
    }
    const size_t offset = static_cast<size_t>(first.GetData() - m_string.data());
    if (first.GetData() < last.GetData())
    {
        m_string.erase(offset, static_cast<size_t>(last.GetData() - first.GetData()));
        m_length = 0;
    }
    return ConstIterator(*this, m_string.data() + offset);
}

void CVUString::Remove(const CVUString& text)
{
    if (text.IsEmpty())
    {
        return;
    }
    // A copy, because text may be this string, and erasing from it would alter the needle during
    // the search. Its length is read beforehand for the same reason.
    const std::string needle(text.m_string);
    const VU_UINT32 needleLength = text.m_length;
    VU_UINT32 removed = 0;
    size_t found = m_string.find(needle);
    while (found != std::string::npos)
    {
        m_string.erase(found, needle.size());
        ++removed;
        // The search resumes where the removed occurrence began, so an
        // occurrence that the removal joins across its start is not seen
        // ("aabb" keeps one "ab"). Callers rely on this single pass.
        found = m_string.find(needle, found);
    }
    if (removed == 0)
    {
        return;
    }
    // Each removal took needleLength code points: "a-b-c" with length 5 loses "-" twice and gets
    // 3. If everything is removed, the resulting 0 is right for an empty string too.
    if (m_length != 0 && needleLength != 0)
    {
        m_length -= removed * needleLength;
    }
    else
    {
        m_length = 0;
    }
}

CVUString& CVUString::Replace(const CVUString& text, VU_UINT32 position, VU_UINT32 count)
{
    // With nothing to cut, text becomes the whole string, whatever position and count say.
    if (IsEmpty())
    {
        *this = text;
        return *this;
    }
    const std::string replacement(text.m_string);
    const char* begin = m_string.data();
    const char* end = begin + m_string.size();
    const VU_UINT32 byteCount = GetSizeInBytes();
    // A position past the end puts start at end, so the replacement is appended. The 64-bit sum
    // below then decides whether the range reaches the end. Position 1 and count 2 on "abcd" with
    // "X" give "aXd".
    const char* start = IsPastEnd(position, byteCount, m_length)
                            ? end
                            : vuro_private::GetBaseAddress(begin, end, begin, position);
    const VU_UINT64 sum = static_cast<VU_UINT64>(position) + count;
    const char* stop = nullptr;
    if (sum > byteCount || (m_length != 0 && sum >= m_length) || sum > 0xFFFFFFFFull)
    {
        stop = end;
    }
    else
    {
        stop = vuro_private::GetBaseAddress(begin, end, start, count);
    }
    m_string.replace(static_cast<size_t>(start - begin), static_cast<size_t>(stop - start), replacement);
    m_length = 0;
    return *this;
}

// Exchanges the bytes between first and last for text and returns the position after it. An empty
// text is handed to Erase, and a reversed range counts as 0 bytes, so text is inserted at first.
// An empty string simply becomes text and the iterators are ignored.
CVUString::ConstIterator CVUString::Replace(const CVUString& text, const ConstIterator& first,
                                            const ConstIterator& last)
{
    if (IsEmpty())
    {
        *this = text;
        return end();
    }
    if (text.IsEmpty())
    {
        return Erase(first, last);
    }
    const std::string replacement(text.m_string);
    const size_t offset = static_cast<size_t>(first.GetData() - m_string.data());
    const size_t count =
        first.GetData() < last.GetData() ? static_cast<size_t>(last.GetData() - first.GetData()) : 0;
    m_string.replace(offset, count, replacement);
    m_length = 0;
    return ConstIterator(*this, m_string.data() + offset + replacement.size());
}

// Replaces up to maxCount occurrences from left to right. Because the search resumes after each
// insertion, it ends even when newText contains oldText: "a" to "aa" turns "aba" into "aabaa".
CVUString& CVUString::Replace(const CVUString& oldText, const CVUString& newText, VU_UINT32 maxCount)
{
    if (IsEmpty() || oldText.IsEmpty() || maxCount == 0)
    {
        return *this;
    }
    // Both are copied, as either argument may be this string, whose bytes change in the loop.
    const std::string needle(oldText.m_string);
    const std::string replacement(newText.m_string);
    size_t found = m_string.find(needle);
    while (found != std::string::npos && maxCount != 0)
    {
        m_string.replace(found, needle.size(), replacement);
        // The inserted text is never searched again.
        found = m_string.find(needle, found + replacement.size());
        --maxCount;
    }
    m_length = 0;
    return *this;
}

// Takes count code points from position on, cut at the end of the text; a position out of range
// gives an empty string. For position 1 and count 2 on "abcd" the sum is 3, below the 4 bytes, so
// the walk stops at byte 3 and the result is "bc".
CVUString CVUString::SubStr(VU_UINT32 position, VU_UINT32 count) const
{
    const VU_UINT32 byteCount = GetSizeInBytes();
    if (IsEmpty() || count == 0 || IsPastEnd(position, byteCount, m_length))
    {
        return EMPTY_STRING;
    }
    // Left can return the whole string together with its cached length, which the path below would
    // lose.
    if (position == 0)
    {
        return Left(count);
    }
    const char* begin = m_string.data();
    const char* end = begin + m_string.size();
    const char* start = vuro_private::GetBaseAddress(begin, end, begin, position);
    if (start >= end)
    {
        return EMPTY_STRING;
    }
    const VU_UINT64 sum = static_cast<VU_UINT64>(position) + count;
    if (count == NPOS || sum > 0xFFFFFFFFull || sum >= byteCount || (m_length != 0 && sum >= m_length))
    {
        return CVUString(std::string(start, end));
    }
    const char* stop = vuro_private::GetBaseAddress(begin, end, start, count);
    return CVUString(std::string(start, stop));
}

CVUString CVUString::SubStr(const ConstIterator& first, const ConstIterator& last) const
{
    return CVUString(first, last);
}

// A count that covers the text returns a full copy that keeps the cached length. The comparison
// with the byte count settles this without counting code points.
CVUString CVUString::Left(VU_UINT32 count) const
{
    if (count >= GetSizeInBytes() || (m_length != 0 && count >= m_length))
    {
        return *this;
    }
    const char* begin = m_string.data();
    const char* end = begin + m_string.size();
    return CVUString(std::string(begin, vuro_private::GetBaseAddress(begin, end, begin, count)));
}

CVUString CVUString::Right(VU_UINT32 count) const
{
    if (count >= GetSizeInBytes() || (m_length != 0 && count >= m_length))
    {
        return *this;
    }
    const char* begin = m_string.data();
    const char* end = begin + m_string.size();
    return CVUString(std::string(vuro_private::GetBaseAddressReverse(begin, end, end, count), end));
}

void CVUString::TrimLeft(VU_UINT32 maxCount)
{
    // White space is single-byte ASCII: bytes removed are code points removed.
    const VU_UINT32 removed = vuro_private::TrimLeft(m_string, maxCount);
    // Only a known length is corrected: 0 means uncounted, and subtracting from it would wrap. A
    // string trimmed to nothing arrives at 0, which is right for it.
    if (m_length != 0)
    {
        m_length -= removed;
    }
}

void CVUString::TrimRight(VU_UINT32 maxCount)
{
    const VU_UINT32 removed = vuro_private::TrimRight(m_string, maxCount);
    if (m_length != 0)
    {
        m_length -= removed;
    }
}

// With the right end trimmed first, the erase at the front has fewer bytes to move.
void CVUString::Trim()
{
    TrimRight(NPOS);
    TrimLeft(NPOS);
}

void CVUString::Clear()
{
    m_string.clear();
    m_length = 0;
}

void CVUString::Swap(CVUString& other)
{
    m_string.swap(other.m_string);
    std::swap(m_length, other.m_length);
}

CVUString& CVUString::operator=(const CVUString& other)
{
    if (this != &other)
    {
        m_string = other.m_string;
        m_length = other.m_length;
    }
    return *this;
}

// Takes over the buffer by swapping and leaves the source empty. The self test keeps a string that
// is moved onto itself from being cleared.
CVUString& CVUString::operator=(CVUString&& other) noexcept
{
    if (this != &other)
    {
        m_string.swap(other.m_string);
        m_length = other.m_length;
        other.m_string.clear();
        other.m_length = 0;
    }
    return *this;
}

CVUString& CVUString::operator=(const char* text)
{
    if (!text)
    {
        m_string.clear();
    }
    else
    {
        m_string.assign(text);
    }
    m_length = 0;
    return *this;
}

// ---------------------------------------------------------------------------
// Search and comparison
// ---------------------------------------------------------------------------
VU_INT32 CVUString::IndexOf(const CVUString& text, VU_UINT32 start) const
{
    // The result is a code point index, or -1; an empty string gives -1 for each search. The byte
    // offset found is converted by counting onward from start: in the bytes 61 C3 A9 62, "b"
    // sought from 1 is found at byte 3, one code point after byte 1, so the result is 1 + 1 = 2.
    if (IsEmpty())
    {
        return -1;
    }
    if (IsPastEnd(start, GetSizeInBytes(), m_length))
    {
        return -1;
    }
    const char* begin = m_string.data();
    const char* end = begin + m_string.size();
    const char* from = vuro_private::GetBaseAddress(begin, end, begin, start);
    if (from >= end)
    {
        return -1;
    }
    // The text is searched as a C string: up to its first NUL byte.
    const size_t found = m_string.find(text.GetData(), static_cast<size_t>(from - begin));
    if (found == std::string::npos)
    {
        return -1;
    }
    return static_cast<VU_INT32>(start + vuro_private::GetDistance(from, begin + found));
}

// Returns the code point index of the last match that begins at or before code point last; NPOS
// searches the whole text. In "abcabc", "bc" is found at 4 with NPOS and at 1 with last 3.
VU_INT32 CVUString::LastIndexOf(const CVUString& text, VU_UINT32 last) const
{
    if (IsEmpty())
    {
        return -1;
    }
    const char* begin = m_string.data();
    const char* end = begin + m_string.size();
    size_t limit = std::string::npos;
    if (last == 0)
    {
        limit = 0;
    }
    else if (last != NPOS)
    {
        limit = static_cast<size_t>(vuro_private::GetBaseAddress(begin, end, begin, last) - begin);
    }
    const size_t found = m_string.rfind(text.m_string, limit);
    if (found == std::string::npos)
    {
        return -1;
    }
    return static_cast<VU_INT32>(vuro_private::GetDistance(begin, begin + found));
}

// An empty text matches at from itself and a miss gives end(). An empty string answers end()
// first, whatever text is.
CVUString::ConstIterator CVUString::Find(const CVUString& text, const ConstIterator& from) const
{
    if (IsEmpty())
    {
        return end();
    }
    if (text.IsEmpty())
    {
        return from;
    }
    const size_t offset = static_cast<size_t>(from.GetData() - m_string.data());
    const size_t found = m_string.find(text.m_string, offset);
    if (found == std::string::npos)
    {
        return end();
    }
    return ConstIterator(*this, m_string.data() + found);
}

// Finds the last match that begins at or before the base of from. In the iterator returned, base()
// is the first byte of the match, while dereferencing reads the code point before it.
CVUString::ConstReverseIterator CVUString::ReverseFind(const CVUString& text, const ConstReverseIterator& from) const
{
    if (IsEmpty())
    {
        return rend();
    }
    if (text.IsEmpty())
    {
        return from;
    }
    const size_t offset = static_cast<size_t>(from.base().GetData() - m_string.data());
    const size_t found = m_string.rfind(text.m_string, offset);
    if (found == std::string::npos)
    {
        return rend();
    }
    return ConstReverseIterator(ConstIterator(*this, m_string.data() + found));
}

namespace
{
// Case-insensitive operations compare lower-cased copies made by ICU. For
// ASCII text ICU's lower-case mapping is the plain A-Z to a-z mapping under
// every default locale except Turkish and Azeri (where I lower-cases to a
// dotless i), so ASCII text skips the round trip through UTF-16 there; the
// results are the same.
bool AsciiLowerCaseIsExact()
{
    const char* language = icu::Locale::getDefault().getLanguage();
    return std::strcmp(language, "tr") != 0 && std::strcmp(language, "az") != 0;
}

bool IsAscii(const std::string& bytes)
{
    for (char byte : bytes)
    {
        if (static_cast<unsigned char>(byte) >= 0x80)
        {
            return false;
        }
    }
    return true;
}

inline unsigned char AsciiLower(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// asciiExact is passed in so that one comparison asks ICU for the default locale once and treats
// both sides alike. Text with a non-ASCII byte takes the ICU path in any case.
std::string LowerForComparison(const CVUString& text, bool asciiExact)
{
    if (asciiExact && IsAscii(text.ToStdString()))
    {
        std::string lower(text.ToStdString());
        for (char& byte : lower)
        {
            byte = static_cast<char>(AsciiLower(static_cast<unsigned char>(byte)));
        }
        return lower;
    }
    return text.ToLower().ToStdString();
}
}

// An empty text is contained in every string, the empty one included. Without regard to case the
// sizes are compared after lower-casing, because the mapping can change the number of bytes.
bool CVUString::Contains(const CVUString& text, CASE_MODE mode) const
{
    if (text.IsEmpty())
    {
        return true;
    }
    if (mode != CASE_SENSITIVE)
    {
        const bool asciiExact = AsciiLowerCaseIsExact();
        const std::string lowerThis = LowerForComparison(*this, asciiExact);
        const std::string lowerText = LowerForComparison(text, asciiExact);
        return lowerText.size() <= lowerThis.size() && lowerThis.find(lowerText) != std::string::npos;
    }
    if (text.m_string.size() > m_string.size())
    {
        return false;
    }
    return m_string.find(text.m_string) != std::string::npos;
}

static bool BytesStartWith(const std::string& bytes, const std::string& prefix)
{
    return prefix.size() <= bytes.size() && bytes.compare(0, prefix.size(), prefix) == 0;
}

// The size test must stand first: with a longer suffix the subtraction would wrap around and
// compare would throw out_of_range.
static bool BytesEndWith(const std::string& bytes, const std::string& suffix)
{
    return suffix.size() <= bytes.size() &&
           bytes.compare(bytes.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool CVUString::StartsWith(const CVUString& text, CASE_MODE mode) const
{
    if (mode != CASE_SENSITIVE)
    {
        const bool asciiExact = AsciiLowerCaseIsExact();
        return BytesStartWith(LowerForComparison(*this, asciiExact), LowerForComparison(text, asciiExact));
    }
    return BytesStartWith(m_string, text.m_string);
}

bool CVUString::EndsWith(const CVUString& text, CASE_MODE mode) const
{
    if (mode != CASE_SENSITIVE)
    {
        const bool asciiExact = AsciiLowerCaseIsExact();
        return BytesEndWith(LowerForComparison(*this, asciiExact), LowerForComparison(text, asciiExact));
    }
    return BytesEndWith(m_string, text.m_string);
}

// Compares unsigned bytes, which for well-formed UTF-8 is code point order; signed ones would sort
// multi-byte text before ASCII. If one string begins with the other, the shorter comes first.
// "abc" against "abd" gives 99 - 100 = -1.
static VU_INT32 CompareBytes(const std::string& left, const std::string& right)
{
    const size_t common = std::min(left.size(), right.size());
    const unsigned char* a = reinterpret_cast<const unsigned char*>(left.data());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(right.data());
    for (size_t i = 0; i < common; ++i)
    {
        if (a[i] != b[i])
        {
            return static_cast<VU_INT32>(a[i]) - static_cast<VU_INT32>(b[i]);
        }
    }
    if (left.size() < right.size())
    {
        return -1;
    }
    if (left.size() > right.size())
    {
        return 1;
    }
    return 0;
}

VU_INT32 CVUString::Compare(const CVUString& other, CASE_MODE mode) const
{
    if (&other == this)
    {
        return 0;
    }
    if (mode != CASE_SENSITIVE)
    {
        // Comparison of lower-cased copies: Unicode lower-case mapping, not
        // case folding (so sharp s and "SS" differ).
        const bool asciiExact = AsciiLowerCaseIsExact();
        // ASCII on both sides is compared in place, without making lower-cased copies, and gives
        // what CompareBytes would give on them. "a" against "B" is 97 - 98 = -1 here, but 97 - 66
        // = 31 when case counts.
        if (asciiExact && IsAscii(m_string) && IsAscii(other.m_string))
        {
            const size_t common = std::min(m_string.size(), other.m_string.size());
            for (size_t i = 0; i < common; ++i)
            {
                const unsigned char a = AsciiLower(static_cast<unsigned char>(m_string[i]));
                const unsigned char b = AsciiLower(static_cast<unsigned char>(other.m_string[i]));
                if (a != b)
                {
                    return static_cast<VU_INT32>(a) - static_cast<VU_INT32>(b);
                }
            }
            return m_string.size() < other.m_string.size() ? -1 : (m_string.size() > other.m_string.size() ? 1 : 0);
        }
        return CompareBytes(LowerForComparison(*this, asciiExact), LowerForComparison(other, asciiExact));
    }
    return CompareBytes(m_string, other.m_string);
}

// Null counts as equal to the empty string. Other text is taken up to its NUL byte and compared
// with the whole of m_string.
bool CVUString::operator==(const char* text) const
{
    if (!text)
    {
        return m_string.empty();
    }
    return m_string == text;
}

// Follows the default locale's rules, so the result can differ between systems: under Turkish, "I"
// becomes a dotless i. ToLowerInvariant uses the root locale and does not depend on that setting.
CVUString CVUString::ToLower() const
{
    if (IsEmpty())
    {
        return EMPTY_STRING;
    }
    icu::UnicodeString text = ToUnicodeString();
    text.toLower();
    return CVUString(text, GetSizeInBytes());
}

CVUString CVUString::ToLowerInvariant() const
{
    if (IsEmpty())
    {
        return EMPTY_STRING;
    }
    icu::UnicodeString text = ToUnicodeString();
    text.toLower(icu::Locale::getRoot());
    return CVUString(text, GetSizeInBytes());
}

CVUString CVUString::ToUpper() const
{
    if (IsEmpty())
    {
        return EMPTY_STRING;
    }
    icu::UnicodeString text = ToUnicodeString();
    text.toUpper();
    return CVUString(text, GetSizeInBytes());
}

// Cuts at separators from left to right, and the last allowed part takes the rest uncut. "a,,b" at
// "," gives "a", "", "b"; with skipEmpty it gives "a", "b"; with maxParts 2 and empty parts kept
// it gives "a", ",b".
std::vector<CVUString> CVUString::Split(const CVUString& separator, bool skipEmpty, VU_UINT32 maxParts) const
{
    std::vector<CVUString> parts;
    if (IsEmpty() || maxParts == 0)
    {
        return parts;
    }
    // An empty separator would match at partStart without ever moving it forward, so the string is
    // returned whole.
    if (separator.IsEmpty() || maxParts == 1)
    {
        parts.push_back(*this);
        return parts;
    }
    const std::string& needle = separator.m_string;
    size_t partStart = 0;
    VU_UINT32 partCount = 0;
    size_t found = m_string.find(needle, 0);
    while (found != std::string::npos)
    {
        if (found != partStart || !skipEmpty)
        {
            // One slot is kept for the remainder, which is added after the loop with its
            // separators still in it.
            if (partCount == maxParts - 1)
            {
                break;
            }
            parts.push_back(CVUString(m_string.substr(partStart, found - partStart)));
            // Moving to the separator lets the common step below pass over it, whether a part was
            // added or an empty one dropped.
            partStart = found;
            ++partCount;
        }
        partStart += needle.size();
        found = m_string.find(needle, partStart);
    }
    // A remainder of no bytes is never a part, whatever skipEmpty says.
    if (partStart < m_string.size())
    {
        parts.push_back(CVUString(m_string.substr(partStart)));
    }
    return parts;
}

// Replaces every occurrence of the lowest-numbered placeholder, so chained calls fill the numbers
// in rising order: "%2 of %1" with "9" gives "%2 of 9", and then with "3" gives "3 of 9". A
// placeholder inside an inserted value is left alone by this call but seen by the next one.
CVUString CVUString::Arg(const CVUString& argument) const
{
    const vuro_private::ArgEscape escape = vuro_private::FindArgEscape(m_string);
    if (escape.occurrences == 0)
    {
        return *this;
    }
    const std::string& source = m_string;
    const std::string& value = argument.m_string;
    // The exact size, as equal numbers have equally long placeholders: "%1-%1" with "abc" gives 5
    // + (3 - 2) * 2 = 7. Signed arithmetic is needed because a value shorter than its placeholder
    // makes the difference negative.
    const long long resultSize =
        static_cast<long long>(source.size()) +
        (static_cast<long long>(value.size()) - static_cast<long long>(escape.length)) * escape.occurrences;
    std::string result;
    result.reserve(static_cast<size_t>(resultSize));

    // The scan has already located the first occurrence, so the loop looks only for the others.
    // copiedUpTo marks the source bytes already written and from the next byte to search; they
    // part when a plain '%' or another number is passed over, and those bytes are copied with the
    // next piece.
    result.append(source, 0, escape.offset);
    result.append(value);
    size_t copiedUpTo = escape.offset + escape.length;
    size_t from = copiedUpTo;
    VU_UINT32 remaining = escape.occurrences - 1;
    while (remaining != 0)
    {
        const size_t percent = source.find('%', from);
        if (percent == std::string::npos)
        {
            break;
        }
        VU_UINT32 number = 0;
        VU_UINT32 length = 0;
        if (!vuro_private::ReadPlaceholder(source, percent, number, length))
        {
            from = percent + 1;
            continue;
        }
        if (number == escape.number)
        {
            result.append(source, copiedUpTo, percent - copiedUpTo);
            result.append(value);
            copiedUpTo = percent + length;
            --remaining;
        }
        from = percent + length;
    }
    result.append(source, copiedUpTo, std::string::npos);
    return CVUString(std::move(result));
}

CVUString CVUString::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CVUString result = FormatV(format, arguments);
    va_end(arguments);
    return result;
}

CVUString CVUString::FormatV(const char* format, va_list arguments)
{
    if (!format)
    {
        return EMPTY_STRING;
    }
    // vsnprintf uses up the list it is given, so the measuring pass works on a copy and the
    // writing pass on the original.
    va_list measure;
    va_copy(measure, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A negative size reports a formatting error; it gives an empty string, just as an empty
    // result does.
    if (size <= 0)
    {
        return EMPTY_STRING;
    }
    std::string text(static_cast<size_t>(size), '\0');
    // The extra byte is for the closing NUL, which lands on the string's own terminator.
    std::vsnprintf(&text[0], static_cast<size_t>(size) + 1, format, arguments);
    return CVUString(std::move(text));
}

std::ostream& operator<<(std::ostream& out, const CVUString& text)
{
    return out << text.ToStdString();
}

std::istream& operator>>(std::istream& in, CVUString& text)
{
    // Extraction stops at white space, so one word is read. If none is left, text becomes empty
    // and the stream's fail state tells the caller.
    std::string word;
    in >> word;
    text = CVUString(std::move(word));
    return in;
}

// ---------------------------------------------------------------------------
// Numbers, booleans and concatenation
// ---------------------------------------------------------------------------
CVUString CVUString::FromFloat(float value, VU_UINT32 precision, bool keepTrailingZeros, bool generalNotation)
{
    return CVUString(vuro_private::FromFloatingPoint<float>(value, precision, keepTrailingZeros, generalNotation));
}

CVUString CVUString::FromDouble(double value, VU_UINT32 precision, bool keepTrailingZeros, bool generalNotation)
{
    return CVUString(vuro_private::FromFloatingPoint<double>(value, precision, keepTrailingZeros, generalNotation));
}

const CVUString& CVUString::FromBool(bool value)
{
    // Built on the first call and kept as statics, which is what allows a reference to be
    // returned.
    static const CVUString trueText("true");
    static const CVUString falseText("false");
    return value ? trueText : falseText;
}

float CVUString::ToFloat(bool* error) const
{
    return ToValue<float>(error);
}

double CVUString::ToDouble(bool* error) const
{
    return ToValue<double>(error);
}

bool CVUString::ToBool(bool* error) const
{
    // Exactly "true" and "false" are settled without a copy; other text is trimmed, lower-cased
    // and looked up, so " Yes " gives true. Empty or unknown text gives false and reports failure
    // through error, which may be null.
    bool failed = false;
    bool result = false;
    if (IsEmpty())
    {
        failed = true;
    }
    else if (m_string == "true")
    {
        result = true;
    }
    else if (m_string == "false")
    {
        result = false;
    }
    else
    {
        CVUString word(*this);
        word.Trim();
        const std::string lower = word.ToLower().m_string;
        static const char* const trueWords[] = {"1", "yes", "true", "on", "enabled", "enable", "active"};
        static const char* const falseWords[] = {"0", "no", "false", "off", "disabled", "disable", "inactive"};
        failed = true;
        for (const char* candidate : trueWords)
        {
            if (lower == candidate)
            {
                result = true;
                failed = false;
                break;
            }
        }
        for (const char* candidate : falseWords)
        {
            // failed is still true here only if no true word matched, which keeps this loop from
            // overruling the first.
            if (failed && lower == candidate)
            {
                result = false;
                failed = false;
                break;
            }
        }
    }
    if (error)
    {
        *error = failed;
    }
    return result;
}

// Accepts ASCII digits alone: a sign, a point, a blank or an empty string gives false. The number
// of digits is not limited, so true does not mean that the value fits an integer type.
bool CVUString::IsNumeric() const
{
    if (IsEmpty())
    {
        return false;
    }
    for (char byte : m_string)
    {
        if (byte < '0' || byte > '9')
        {
            return false;
        }
    }
    return true;
}

// Judges the first byte that is not white space, skipping the same characters as the trims. "  -5"
// gives true; "5-" and a blank string give false.
bool CVUString::StartsWithMinusSign() const
{
    for (char byte : m_string)
    {
        if (byte == ' ' || (byte >= '\t' && byte <= '\r'))
        {
            continue;
        }
        return byte == '-';
    }
    return false;
}

// Appends to a copy, so neither operand changes. The copied length survives only when right is
// empty; otherwise Append resets it.
CVUString operator+(const CVUString& left, const CVUString& right)
{
    CVUString result(left);
    result.Append(right);
    return result;
}
