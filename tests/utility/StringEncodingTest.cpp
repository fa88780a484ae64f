/*
 * Checks how CVUString turns bytes, UTF-16, UTF-32, wide and ICU text into its stored UTF-8 bytes
 * and back, malformed input included. Two helpers run a conversion, copy the returned array
 * together with its terminator into a vector and free it, so a test can compare whole results. The
 * tests then cover null input, code point counting, copying and moving, both directions of each
 * conversion, and the accessors that expose the stored buffer. Malformed bytes have fixed expected
 * results here, so a change to the decoding rules shows up as a changed count or unit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unicode/unistr.h>

#include "utility/VuString.h"

namespace
{
// Goes through std::string so that the length travels with the bytes and a zero byte would not end
// the text early.
CVUString Bytes(std::initializer_list<unsigned char> bytes)
{
    std::string text(bytes.begin(), bytes.end());
    return CVUString(text);
}

// Copies count + 1 units, because the count leaves out the terminating zero and the expected
// vectors end with it.
std::vector<unsigned short> Utf16(const CVUString& text)
{
    // Starts at an unlikely value, so a conversion that never writes the count cannot pass for an
    // empty result.
    VU_UINT32 count = 0xDEAD;
    unsigned short* units = text.ToUTF16(&count);
    std::vector<unsigned short> result(units, units + count + 1);
    // The caller owns the returned array, which must be released with delete[].
    delete[] units;
    return result;
}

std::vector<unsigned int> Utf32(const CVUString& text)
{
    VU_UINT32 count = 0xDEAD;
    unsigned int* units = text.ToUTF32(&count);
    std::vector<unsigned int> result(units, units + count + 1);
    delete[] units;
    return result;
}
}

TEST(StringEncoding, NullInputsGiveTheEmptyString)
{
    EXPECT_EQ(0u, CVUString(static_cast<const char*>(nullptr)).GetLength());
    // A count given along with a null pointer must be ignored; nothing may be read from the
    // pointer.
    EXPECT_EQ(0u, CVUString(static_cast<const char*>(nullptr), 5).GetSizeInBytes());
    EXPECT_EQ(0u, CVUString(static_cast<const unsigned short*>(nullptr), 3).GetLength());
    EXPECT_EQ(0u, CVUString(static_cast<const unsigned int*>(nullptr), 3).GetLength());
    EXPECT_EQ(0u, CVUString(static_cast<const wchar_t*>(nullptr), CVUString::NPOS).GetLength());
    EXPECT_TRUE(CVUString().IsEmpty());
    EXPECT_FALSE(CVUString().IsNotEmpty());
    EXPECT_STREQ("", CVUString().GetData());
}

struct LengthRow
{
    const char* name;
    // A std::string rather than a C string, since one row holds a NUL in the middle.
    std::string bytes;
    VU_UINT32 sizeInBytes;
    VU_UINT32 length;
    // True in exactly those rows where length is smaller than sizeInBytes. Two lone 0x80 bytes
    // give size 2 and length 2, so the expected answer is false although both bytes lie above
    // 0x7F.
    bool nonAscii;
};

class StringLength : public ::testing::TestWithParam<LengthRow>
{
};

TEST_P(StringLength, CountsCodePointsByTheDecodingRules)
{
    const LengthRow& row = GetParam();
    const CVUString text(row.bytes);
    EXPECT_EQ(row.sizeInBytes, text.GetSizeInBytes());
    EXPECT_EQ(row.length, text.GetLength());
    EXPECT_EQ(row.nonAscii, text.ContainsNonASCII());
    // A second call answers from the cache with the same count.
    EXPECT_EQ(row.length, text.GetLength());
}

// The mixedScripts row adds 1 + 2 + 3 + 4 = 10 bytes for four code points. In invalidLeads the
// literal is split before the a, because a hex escape would otherwise take that letter as one more
// digit. The row name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Rows, StringLength,
    ::testing::Values(LengthRow{"empty", "", 0, 0, false}, LengthRow{"ascii", "abc", 3, 3, false},
                      LengthRow{"eAcute", "\xC3\xA9", 2, 1, true},
                      // Continuation bytes without a lead are code points of one byte each.
                      LengthRow{"loneContinuations", "\x80\x80", 2, 2, false},
                      // A sequence cut off by the end is one code point.
                      LengthRow{"truncatedAtEnd", "a\xE2\x82", 3, 2, true},
                      LengthRow{"invalidLeads", "\xF8\xFF" "a", 3, 3, false},
                      LengthRow{"fourByte", "\xF0\x9D\x84\x9E", 4, 1, true},
                      LengthRow{"embeddedNul", std::string("a\0b", 3), 3, 3, false},
                      LengthRow{"mixedScripts", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", 10, 4, true}),
    [](const ::testing::TestParamInfo<LengthRow>& info) { return std::string(info.param.name); });

TEST(StringEncoding, OneCodePointConstructorKnowsItsLength)
{
    // Code point 0 is stored as one zero byte, so this string has size 1 and is not empty, unlike
    // a default constructed one.
    const CVUString nul(0u);
    EXPECT_EQ(1u, nul.GetSizeInBytes());
    EXPECT_EQ(1u, nul.GetLength());
    EXPECT_FALSE(nul.IsEmpty());

    // The expected bytes follow the UTF-8 bit layout. For 0x20AC the bits split into 0x2, 0x02 and
    // 0x2C, which give 0xE0 + 0x2 = 0xE2, 0x80 + 0x02 = 0x82 and 0x80 + 0x2C = 0xAC.
    struct Row
    {
        VU_UINT32 codePoint;
        std::string bytes;
    } rows[] = {{0x41, "A"},
                {0xE9, "\xC3\xA9"},
                {0x20AC, "\xE2\x82\xAC"},
                {0x1D11E, "\xF0\x9D\x84\x9E"},
                // Surrogate values are encoded like any other value.
                {0xD800, "\xED\xA0\x80"}};
    for (const Row& row : rows)
    {
        const CVUString text(row.codePoint);
        EXPECT_EQ(row.bytes, text.ToStdString()) << std::hex << row.codePoint;
        EXPECT_EQ(1u, text.GetLength());
        EXPECT_EQ(row.codePoint, *text.begin());
    }
}

TEST(StringEncoding, ByteCountConstructorKeepsEmbeddedNuls)
{
    // The literal is five bytes long with its implicit terminator; a count of 4 takes in both
    // written NULs and leaves that terminator out.
    const CVUString text("a\0b\0", 4);
    EXPECT_EQ(4u, text.GetSizeInBytes());
    EXPECT_EQ(4u, text.GetLength());
    // The C-string constructor stops at the first NUL.
    EXPECT_EQ(CVUString("a"), CVUString("a\0b"));
}

TEST(StringEncoding, CopiesCarryTheCountOnlyFromStrings)
{
    CVUString counted("\xC3\xA9t\xC3\xA9");
    // Asking for the length first fills the cached count, so the copy, the assignment and the move
    // below all start from a string that has already been counted.
    EXPECT_EQ(3u, counted.GetLength());
    const CVUString copy(counted);
    EXPECT_EQ(3u, copy.GetLength());
    CVUString assigned;
    assigned = counted;
    EXPECT_EQ(counted, assigned);
    EXPECT_EQ(3u, assigned.GetLength());
    CVUString moved(std::move(counted));
    EXPECT_EQ(3u, moved.GetLength());
    // Reading the moved-from string is deliberate: the move must empty it and also reset its
    // cached count, or the next check would still see 3.
    EXPECT_TRUE(counted.IsEmpty());
    EXPECT_EQ(0u, counted.GetLength());
}

TEST(StringEncoding, ToUTF16SplitsSupplementaryCodePoints)
{
    // 0x1D11E minus 0x10000 is 0xD11E. Its upper bits, 0x34, are added to 0xD800 and its low ten
    // bits, 0x11E, to 0xDC00, giving 0xD834 and 0xDD1E.
    EXPECT_EQ((std::vector<unsigned short>{0xD834, 0xDD1E, 0}), Utf16(CVUString("\xF0\x9D\x84\x9E")));
    EXPECT_EQ((std::vector<unsigned short>{0x61, 0xE9, 0x20AC, 0}), Utf16(CVUString("a\xC3\xA9\xE2\x82\xAC")));
    // Invalid bytes become units of their own value.
    EXPECT_EQ((std::vector<unsigned short>{0x80, 0x80, 0}), Utf16(Bytes({0x80, 0x80})));
    // An empty string still yields an allocated array holding the terminator, with a count of 0.
    EXPECT_EQ((std::vector<unsigned short>{0}), Utf16(CVUString()));
}

TEST(StringEncoding, ToUTF32GivesOneUnitPerCodePoint)
{
    EXPECT_EQ((std::vector<unsigned int>{0x61, 0x1D11E, 0}), Utf32(CVUString("a\xF0\x9D\x84\x9E")));
    // The missing third byte counts as 0, so 0xE2 0x82 decodes to (0x2 << 12) + (0x02 << 6) =
    // 0x2080.
    EXPECT_EQ((std::vector<unsigned int>{0x61, 0x2080, 0}), Utf32(Bytes({0x61, 0xE2, 0x82})));
    EXPECT_EQ((std::vector<unsigned int>{0}), Utf32(CVUString()));

    VU_UINT32 count = 0;
    wchar_t* wide = CVUString("\xC3\xA9x").ToWideChars(&count);
    // An ASSERT, because the lines below index the array on the strength of this count.
    ASSERT_EQ(2u, count);
    EXPECT_EQ(L'\xE9', wide[0]);
    EXPECT_EQ(L'x', wide[1]);
    EXPECT_EQ(L'\0', wide[2]);
    delete[] wide;
    EXPECT_EQ(std::wstring(L"\xE9x"), CVUString("\xC3\xA9x").ToStdWString());

    // The count pointer is optional.
    unsigned int* units = CVUString("ab").ToUTF32();
    // Without a count, the terminator is what marks the end of the array.
    EXPECT_EQ(0u, units[2]);
    delete[] units;
}

TEST(StringEncoding, Utf16AndUtf32RoundTrip)
{
    const std::string samples[] = {"", "plain", "\xC3\xA9\xC3\xA8", "\xE4\xB8\xAD\xE6\x96\x87",
                                   "\xF0\x9F\x98\x80 and \xF0\x9D\x84\x9E", "mixed \xD0\xB6 \xD7\x90 \xF0\x90\x8D\x88"};
    for (const std::string& sample : samples)
    {
        const CVUString text(sample);
        VU_UINT32 count16 = 0;
        unsigned short* units16 = text.ToUTF16(&count16);
        // The same array is read back by count and then by NPOS, which makes the constructor look
        // for the terminating zero. Both paths must rebuild the same bytes.
        EXPECT_EQ(text, CVUString(units16, count16));
        EXPECT_EQ(text, CVUString(units16, CVUString::NPOS));
        delete[] units16;

        VU_UINT32 count32 = 0;
        unsigned int* units32 = text.ToUTF32(&count32);
        // This holds for UTF-32 and not for UTF-16: the sample with two supplementary characters
        // has 7 code points but 9 UTF-16 units.
        EXPECT_EQ(text.GetLength(), count32);
        EXPECT_EQ(text, CVUString(units32, count32));
        EXPECT_EQ(text, CVUString(units32, CVUString::NPOS));
        delete[] units32;

        // The width of wchar_t depends on the platform, so the wide round trip has to hold for
        // 16-bit and 32-bit units alike.
        EXPECT_EQ(text, CVUString(text.ToStdWString()));
        const std::wstring wide = text.ToStdWString();
        EXPECT_EQ(text, CVUString(wide.c_str(), CVUString::NPOS));
    }
}

TEST(StringEncoding, Utf16InputRules)
{
    // A lead surrogate that is the last unit combines with 0 and ends the walk.
    const unsigned short loneLeadLast[] = {0x61, 0xD834};
    const CVUString fromLoneLead(loneLeadLast, 2);
    EXPECT_EQ(2u, fromLoneLead.GetLength());
    EXPECT_EQ(0x61u, fromLoneLead.At(0));

    // A lead surrogate combines with whatever unit follows it.
    const unsigned short pair[] = {0xD834, 0xDD1E, 0x62};
    const CVUString fromPair(pair, 3);
    EXPECT_EQ(2u, fromPair.GetLength());
    EXPECT_EQ(0x1D11Eu, fromPair.At(0));

    // A lone trail surrogate is a code point of its own value.
    const unsigned short trail[] = {0xDD1E, 0};
    // NPOS is usable here because the array ends with a zero unit; the arrays above have none and
    // need an explicit count.
    EXPECT_EQ(0xDD1Eu, CVUString(trail, CVUString::NPOS).At(0));

    // UTF-32 units are encoded one by one.
    const unsigned int units[] = {0x41, 0x10FFFF, 0};
    const CVUString fromUnits(units, CVUString::NPOS);
    EXPECT_EQ(2u, fromUnits.GetLength());
    EXPECT_EQ(0x10FFFFu, fromUnits.At(1));
}

TEST(StringEncoding, UnicodeStringConversionBothWays)
{
    const CVUString text("caf\xC3\xA9 \xF0\x9F\x98\x80");
    const icu::UnicodeString unicode = text.ToUnicodeString();
    EXPECT_EQ(7, unicode.length());  // the emoji takes two UTF-16 units
    EXPECT_EQ(text, CVUString(unicode));
    EXPECT_EQ(text, CVUString(unicode, 64));
    EXPECT_TRUE(CVUString(icu::UnicodeString()).IsEmpty());
}

TEST(StringEncoding, DataAccessors)
{
    const CVUString text("abc");
    VU_UINT32 size = 0;
    // Compares addresses, not text: AsUTF8 must hand out the stored buffer itself, with or without
    // a size pointer.
    EXPECT_EQ(text.GetData(), text.AsUTF8(&size));
    EXPECT_EQ(3u, size);
    EXPECT_EQ(text.GetData(), text.AsUTF8());
    const char* asC = text;
    EXPECT_STREQ("abc", asC);
    // Equal addresses show that ToStdString returns a reference to one lasting object instead of a
    // fresh copy.
    EXPECT_EQ(&text.ToStdString(), &text.ToStdString());
    EXPECT_TRUE(CVUString::EMPTY_STRING.IsEmpty());
}
