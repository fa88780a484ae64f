#ifndef VUSTRING_H
#define VUSTRING_H

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <unicode/uversion.h>

#include "utility/VuTypes.h"

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

// The engine's text string.
//
// The text is kept as UTF-8 bytes in a std::string, together with a lazily
// counted number of code points (0 = not counted yet). Unless an operation
// speaks of bytes, every length and position counts code points. Bytes are
// never validated: invalid UTF-8 is walked by fixed rules (a byte that cannot
// start a sequence is a code point of its own), so nothing ever reads outside
// the text.
//
// Counts and positions are 32-bit; 0xFFFFFFFF (CVUString::NPOS) means "to the
// end", "no limit" or "up to the terminating NUL", as each operation says.
class CVUString
{
public:
    // Any value other than 0 compares insensitively.
    enum CASE_MODE : VU_INT32
    {
        CASE_SENSITIVE = 0,
        CASE_INSENSITIVE = 1
    };

    // "All", "to the end", "no limit".
    static constexpr VU_UINT32 NPOS = 0xFFFFFFFFu;

    // The shared empty string.
    static const CVUString EMPTY_STRING;

    class ConstIterator;

    // Private state of an iterator: the byte range of the string and the
    // current byte. Kept inline in the iterator, so making, copying and
    // returning iterators never allocates.
    class ConstIteratorPriv
    {
    public:
        ConstIteratorPriv();
        ConstIteratorPriv(const CVUString& string, const char* position)
            : m_begin(string.m_string.data()), m_end(m_begin + string.m_string.size()), m_position(position)
        {
        }
        ConstIteratorPriv(const CVUString& string, VU_UINT32 index);

        const char* GetData() const { return m_position; }
        VU_UINT32 operator*() const
        {
            if (m_position >= m_end)
            {
                return 0;
            }
            const unsigned char byte = static_cast<unsigned char>(*m_position);
            return byte < 0x80 ? byte : DecodeMultiByte();
        }
        ConstIteratorPriv& operator++()
        {
            if (m_position < m_end)
            {
                if (static_cast<unsigned char>(*m_position) < 0x80)
                {
                    ++m_position;
                }
                else
                {
                    StepMultiByte();
                }
            }
            return *this;
        }
        ConstIteratorPriv& operator--();
        bool operator==(const ConstIteratorPriv& other) const { return m_position == other.m_position; }
        bool operator!=(const ConstIteratorPriv& other) const { return m_position != other.m_position; }

    private:
        friend class ConstIterator;
        VU_UINT32 DecodeMultiByte() const;
        void StepMultiByte();

        const char* m_begin;
        const char* m_end;
        const char* m_position;
    };

    // Bidirectional read-only iterator over the code points of a string.
    // It stays valid while the string's bytes are neither changed nor freed.
    class ConstIterator
    {
    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef VU_UINT32 value_type;
        typedef std::ptrdiff_t difference_type;
        typedef const VU_UINT32* pointer;
        typedef VU_UINT32 reference;

        // At the start (which is also the end) of EMPTY_STRING.
        ConstIterator() {}
        // At the code point with that index; an index at or past the length gives end().
        ConstIterator(const CVUString& string, VU_UINT32 index) : m_priv(string, index) {}
        // Any other integer type (so that a literal 0 or a size_t index is no
        // ambiguous call); a negative index counts as beyond the end.
        template <typename Integer, typename = typename std::enable_if<std::is_integral<Integer>::value>::type>
        ConstIterator(const CVUString& string, Integer index)
            : m_priv(string, index < 0 || static_cast<unsigned long long>(index) > 0xFFFFFFFFull
                                 ? 0xFFFFFFFFu
                                 : static_cast<VU_UINT32>(index))
        {
        }
        // At that byte of the string (a pointer within its bytes or just past them).
        ConstIterator(const CVUString& string, const char* position) : m_priv(string, position) {}
        ConstIterator(const ConstIterator& other) : m_priv(other.m_priv) {}
        ~ConstIterator() {}
        ConstIterator& operator=(const ConstIterator& other)
        {
            m_priv = other.m_priv;
            return *this;
        }

        // The code point at the position, 0 at the end.
        VU_UINT32 operator*() const { return *m_priv; }
        ConstIterator& operator++()
        {
            ++m_priv;
            return *this;
        }
        ConstIterator operator++(int)
        {
            ConstIterator copy(*this);
            ++m_priv;
            return copy;
        }
        ConstIterator& operator--()
        {
            --m_priv;
            return *this;
        }
        ConstIterator operator--(int)
        {
            ConstIterator copy(*this);
            --m_priv;
            return copy;
        }
        bool operator==(const ConstIterator& other) const { return m_priv == other.m_priv; }
        bool operator!=(const ConstIterator& other) const { return m_priv != other.m_priv; }
        // Orders by byte position (for iterators of the same string).
        bool operator<(const ConstIterator& other) const { return m_priv.m_position < other.m_priv.m_position; }

        // Byte pointer of the position.
        const char* GetData() const { return m_priv.m_position; }
        std::reverse_iterator<ConstIterator> Reverse() const;

    private:
        ConstIteratorPriv m_priv;
    };

    typedef std::reverse_iterator<ConstIterator> ConstReverseIterator;

    // --- Construction -----------------------------------------------------
    CVUString();
    CVUString(const char* text);
    CVUString(const char* data, VU_UINT32 byteCount);
    CVUString(const CVUString& other);
    CVUString(CVUString&& other) noexcept;
    CVUString(const std::string& text);
    CVUString(std::string&& text) noexcept;
    // One code point, UTF-8 encoded (code point 0 gives one NUL byte).
    explicit CVUString(VU_UINT32 codePoint);
    CVUString(const ConstIterator& first, const ConstIterator& last);
    CVUString(const std::wstring& text);
    CVUString(const wchar_t* text, VU_UINT32 count);
    // UTF-16 units; count NPOS: up to the first 0 unit.
    CVUString(const unsigned short* text, VU_UINT32 count);
    // UTF-32 units; count NPOS: up to the first 0 unit.
    CVUString(const unsigned int* text, VU_UINT32 count);
    // reserveBytes 0: reserve as many bytes as the text has UTF-16 units.
    CVUString(const icu::UnicodeString& text, VU_UINT32 reserveBytes = 0);
    ~CVUString();

    // --- Size and length --------------------------------------------------
    VU_UINT32 GetSizeInBytes() const { return static_cast<VU_UINT32>(m_string.size()); }
    VU_UINT32 GetLength() const;
    bool IsEmpty() const { return m_string.empty(); }
    bool IsNotEmpty() const { return !m_string.empty(); }
    bool ContainsNonASCII() const;

    // --- Conversions out --------------------------------------------------
    const char* GetData() const { return m_string.c_str(); }
    operator char const*() const { return m_string.c_str(); }
    const char* AsUTF8(VU_UINT32* byteCount = nullptr) const;
    const std::string& ToStdString() const { return m_string; }
    // New 0-terminated arrays; the caller frees them with delete[].
    unsigned short* ToUTF16(VU_UINT32* count = nullptr) const;
    unsigned int* ToUTF32(VU_UINT32* count = nullptr) const;
    wchar_t* ToWideChars(VU_UINT32* count = nullptr) const;
    std::wstring ToStdWString() const;
    icu::UnicodeString ToUnicodeString() const;

    // --- Iteration and indexing -------------------------------------------
    ConstIterator begin() const { return ConstIterator(*this, m_string.data()); }
    ConstIterator end() const { return ConstIterator(*this, m_string.data() + m_string.size()); }
    ConstReverseIterator rbegin() const;
    ConstReverseIterator rend() const;
    // Code point at a code-point index, 0 when out of range. Walks from the start.
    VU_UINT32 At(VU_UINT32 index) const;
    VU_UINT32 operator[](VU_INT32 index) const;
    // Byte at a byte index, 0 when out of range.
    char ByteAt(VU_UINT32 byteIndex) const;

    // --- Editing ----------------------------------------------------------
    CVUString& Append(const char* data, VU_UINT32 byteCount = NPOS);
    CVUString& Append(const CVUString& other);
    ConstIterator Append(const ConstIterator& first, const ConstIterator& last);
    CVUString& Prepend(const char* data, VU_UINT32 byteCount = NPOS);
    CVUString& Prepend(const CVUString& other);
    ConstIterator Prepend(const ConstIterator& first, const ConstIterator& last);
    CVUString& operator+=(const char* text);
    CVUString& operator+=(const CVUString& other);

    CVUString& Insert(const CVUString& text, VU_UINT32 position, VU_UINT32 count = NPOS);
    ConstIterator Insert(const CVUString& text, const ConstIterator& position);
    ConstIterator Insert(const ConstIterator& first, const ConstIterator& last, const ConstIterator& position);

    CVUString& Erase(VU_UINT32 position, VU_UINT32 count = NPOS);
    ConstIterator Erase(const ConstIterator& first, const ConstIterator& last);
    void Remove(const CVUString& text);

    CVUString& Replace(const CVUString& text, VU_UINT32 position, VU_UINT32 count);
    ConstIterator Replace(const CVUString& text, const ConstIterator& first, const ConstIterator& last);
    CVUString& Replace(const CVUString& oldText, const CVUString& newText, VU_UINT32 maxCount = NPOS);

    CVUString SubStr(VU_UINT32 position, VU_UINT32 count = NPOS) const;
    CVUString SubStr(const ConstIterator& first, const ConstIterator& last) const;
    CVUString Left(VU_UINT32 count) const;
    CVUString Right(VU_UINT32 count) const;

    void TrimLeft(VU_UINT32 maxCount = NPOS);
    void TrimRight(VU_UINT32 maxCount = NPOS);
    void Trim();
    void Clear();
    void Swap(CVUString& other);
    CVUString& operator=(const CVUString& other);
    CVUString& operator=(CVUString&& other) noexcept;
    CVUString& operator=(const char* text);

    // --- Search and comparison --------------------------------------------
    VU_INT32 IndexOf(const CVUString& text, VU_UINT32 start = 0) const;
    VU_INT32 LastIndexOf(const CVUString& text, VU_UINT32 last = NPOS) const;
    ConstIterator Find(const CVUString& text, const ConstIterator& from) const;
    ConstReverseIterator ReverseFind(const CVUString& text, const ConstReverseIterator& from) const;
    bool Contains(const CVUString& text, CASE_MODE mode = CASE_SENSITIVE) const;
    bool StartsWith(const CVUString& text, CASE_MODE mode = CASE_SENSITIVE) const;
    bool EndsWith(const CVUString& text, CASE_MODE mode = CASE_SENSITIVE) const;
    VU_INT32 Compare(const CVUString& other, CASE_MODE mode = CASE_SENSITIVE) const;
    bool operator==(const CVUString& other) const { return m_string == other.m_string; }
    bool operator!=(const CVUString& other) const { return m_string != other.m_string; }
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    // Byte order (unsigned bytes, the shorter first on a tie): the key order of maps.
    bool operator<(const CVUString& other) const { return m_string < other.m_string; }

    // Case mapping through ICU under ICU's default locale.
    CVUString ToLower() const;
    CVUString ToUpper() const;
    // Lower-casing under ICU's root locale, whatever the default locale: the
    // folding for keywords and command names (ASCII letters fold as in the C
    // locale, so "I" always becomes "i").
    CVUString ToLowerInvariant() const;

    std::vector<CVUString> Split(const CVUString& separator, bool skipEmpty = true, VU_UINT32 maxParts = NPOS) const;

    // Fills the lowest-numbered placeholder (%1 to %99) with the argument.
    CVUString Arg(const CVUString& argument) const;

    // printf-style formatting (the process's C locale stays "C", so numbers
    // use '.'); a null or failing format gives the empty string.
    static CVUString Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    static CVUString FormatV(const char* format, va_list arguments);

    // --- Numbers and booleans ---------------------------------------------
    // The value written by a default output string stream (classic locale).
    template <typename T>
    static CVUString FromValue(const T& value, bool* error = nullptr)
    {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << value;
        if (error)
        {
            *error = out.fail() || out.bad();
        }
        return CVUString(out.str());
    }

    // precision NPOS: 6 (float) or 15 (double) digits in fixed notation, one
    // more in general notation.
    static CVUString FromFloat(float value, VU_UINT32 precision = NPOS, bool keepTrailingZeros = false,
                               bool generalNotation = false);
    static CVUString FromDouble(double value, VU_UINT32 precision = NPOS, bool keepTrailingZeros = false,
                                bool generalNotation = false);
    static const CVUString& FromBool(bool value);

    // Reads a number from the start of the text with a default input string
    // stream (classic locale). On failure the result is 0 and *error is set;
    // *error is always written when given. What follows the number is ignored.
    // An unsigned type refuses text whose first non-blank byte is '-' (the
    // standard extraction would wrap it to a huge value without failing).
    template <typename T>
    T To(bool* error = nullptr) const
    {
        T result = T();
        bool failed = false;
        if (std::is_unsigned<T>::value && StartsWithMinusSign())
        {
            failed = true;
        }
        else
        {
            std::istringstream in(m_string);
            in.imbue(std::locale::classic());
            in >> result;
            failed = in.fail() || in.bad();
        }
        if (failed)
        {
            result = T();
        }
        if (error)
        {
            *error = failed;
        }
        return result;
    }

    template <typename T>
    T ToValue(bool* error = nullptr) const
    {
        return To<T>(error);
    }

    float ToFloat(bool* error = nullptr) const;
    double ToDouble(bool* error = nullptr) const;
    bool ToBool(bool* error = nullptr) const;
    // Not empty and only the ASCII digits 0 to 9.
    bool IsNumeric() const;

    // A copy with the value's text appended (as a default output string
    // stream writes it, up to its first NUL byte).
    template <typename T>
    CVUString operator+(T value) const
    {
        CVUString result(*this);
        std::stringstream out;
        out.imbue(std::locale::classic());
        out << value;
        result.Append(out.str().c_str(), NPOS);
        return result;
    }

private:
    bool StartsWithMinusSign() const;

    std::string m_string;
    mutable VU_UINT32 m_length;
};

CVUString operator+(const CVUString& left, const CVUString& right);
inline bool operator==(const char* left, const CVUString& right) { return right == left; }
inline bool operator!=(const char* left, const CVUString& right) { return right != left; }

std::ostream& operator<<(std::ostream& out, const CVUString& text);
std::istream& operator>>(std::istream& in, CVUString& text);

namespace std
{
template <>
struct hash<CVUString>
{
    size_t operator()(const CVUString& text) const noexcept { return hash<string>()(text.ToStdString()); }
};
}

#endif
