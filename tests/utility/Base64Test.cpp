/*
 * Checks Base64 encoding and decoding against fixed texts and by round trip, through wrappers that
 * turn the library's character vectors into strings. Log captures verify which characters the
 * decoder complains about.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ValuesLogCapture.h"
#include "utility/VuStdLib.h"

namespace
{
std::string Encode(const std::string &bytes)
{
    const std::vector<VU_CHAR> text = VuBase64Encode(bytes.data(), static_cast<VU_UINT32>(bytes.size()));
    return std::string(text.begin(), text.end());
}

std::string Decode(const std::string &text)
{
    const std::vector<VU_CHAR> bytes = VuBase64Decode(text.data(), static_cast<VU_UINT32>(text.size()));
    return std::string(bytes.begin(), bytes.end());
}
} // namespace

TEST(Base64, EncodesWithPadding)
{
    EXPECT_EQ("", Encode(""));
    EXPECT_EQ("YQ==", Encode("a"));
    EXPECT_EQ("YWI=", Encode("ab"));
    EXPECT_EQ("YWJj", Encode("abc"));
    EXPECT_EQ("Zm9vYmFy", Encode("foobar"));
    // The length is explicit because the bytes end in a zero; the sextets 63, 62, 60, 0 give
    // "/+8A".
    EXPECT_EQ("/+8A", Encode(std::string("\xff\xef\x00", 3)));
}

TEST(Base64, RoundTripsAnyBytes)
{
    // The fixed seed repeats the same bytes each run; lengths 0 to 69 cover every padding case.
    std::mt19937 random(7);
    for (size_t length = 0; length < 70; ++length)
    {
        std::string bytes(length, '\0');
        for (char &c : bytes)
        {
            c = static_cast<char>(random());
        }
        ValuesLogCapture log;
        EXPECT_EQ(bytes, Decode(Encode(bytes))) << length;
        EXPECT_EQ("", log.Finish());
    }
}

TEST(Base64, DecodingGoesOnAfterPadding)
{
    // Padding is skipped without ending a group: the sextets 24, 16, 24, 16 join into 0x61 0x06
    // 0x10.
    EXPECT_EQ(std::string("\x61\x06\x10", 3), Decode("YQ==YQ=="));
    EXPECT_EQ("", Decode(""));
    EXPECT_EQ("", Decode("===="));
}

TEST(Base64, InvalidCharactersAreLoggedAndSkipped)
{
    ValuesLogCapture log;
    EXPECT_EQ("abcabc", Decode("YWJj\nYWJj"));
    EXPECT_EQ(" E/VuBase64Decode: Non-Base64 character '\n' (0xa) detected.\n", log.Finish());

    ValuesLogCapture high;
    EXPECT_EQ("abc", Decode("YW\xe9Jj"));
    // A signed char 0xe9 is negative, so widening to int fills the upper bits with ones.
    EXPECT_EQ(" E/VuBase64Decode: Non-Base64 character '\xe9' (0xffffffe9) detected.\n", high.Finish());
}
