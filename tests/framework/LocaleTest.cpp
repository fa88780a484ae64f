/*
 * Checks the text form of a locale, the current locale of the process with its refusal of
 * malformed codes, and the conversion of three-letter country codes to two letters. Refusals and
 * failed lookups are checked by their log line on standard error as well as by their result. The
 * last test compares the whole country table with a JSON list read from disk. Tests that set the
 * current locale set an empty one at the end, because one test expects to start without any.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <map>
#include <string>

#include "FrameworkTestSupport.h"
#include "framework/VuLocale.h"

TEST(Locale, TextFormNeedsBothCodes)
{
    EXPECT_EQ(CVUString(), CVULocale().ToString());
    EXPECT_EQ(CVUString(), CVULocale("fr", "").ToString());
    EXPECT_EQ(CVUString(), CVULocale("", "CA").ToString());
    EXPECT_EQ(CVUString("fr_CA"), CVULocale("fr", "CA").ToString());
    CVULocale copy;
    copy = CVULocale("pt", "BR");
    EXPECT_EQ(CVUString("pt"), copy.GetLanguageCode());
    EXPECT_EQ(CVUString("BR"), copy.GetCountryCode());
}

TEST(Locale, CurrentLocaleStartsEmptyAndIsSet)
{
    // Relies on earlier tests having put the empty locale back.
    EXPECT_EQ(CVUString(), CVULocale::GetLocale().ToString());
    CVULocale::SetLocale(CVULocale("de", "DE"));
    EXPECT_EQ(CVUString("de_DE"), CVULocale::GetLocale().ToString());
    // A region of three digits is accepted as a country code, while "12" is refused in the next
    // test.
    CVULocale::SetLocale(CVULocale("es", "419"));
    EXPECT_EQ(CVUString("es_419"), CVULocale::GetLocale().ToString());
    CVULocale::SetLocale(CVULocale());
}

TEST(Locale, CodesThatCouldLeaveTheFolderAreRefused)
{
    // A valid locale comes first, so that each refused call can be shown to leave it in place.
    CVULocale::SetLocale(CVULocale("de", "DE"));
    // The rows cover path characters, codes that are too short or too long, two digits, and "é",
    // which is two bytes in UTF-8 but not two letters. After the first row only one code of each
    // pair is bad, so each code is shown to be checked by itself.
    const char* const bad[][2] = {{"../..", "x"}, {"de", "../x"}, {"d", "DE"}, {"deut", "DE"}, {"de", "D/"},
                                  {"de", "12"},   {"é", "DE"},    {"de", "DEU"}};
    for (const auto& codes : bad)
    {
        StderrCapture capture;
        CVULocale::SetLocale(CVULocale(codes[0], codes[1]));
        EXPECT_NE(std::string::npos, capture.Finish().find("W/CVULocale: Invalid locale refused")) << codes[0];
        EXPECT_EQ(CVUString("de_DE"), CVULocale::GetLocale().ToString());
    }
    CVULocale::SetLocale(CVULocale());
}

TEST(CountryCodes, ConvertsThreeLetterCodes)
{
    // SCG gives CS, which cutting the code to its first two letters would not.
    const char* const rows[][2] = {{"USA", "US"}, {"GBR", "GB"}, {"SCG", "CS"}, {"ANT", "AN"}, {"FRA", "FR"}};
    for (const auto& row : rows)
    {
        StderrCapture capture;
        EXPECT_EQ(CVUString(row[1]), CVULocale::CountryCodeAlpha3ToAlpha2(row[0]));
        // A successful lookup must log nothing.
        EXPECT_EQ("", capture.Finish());
    }
    // The reference lives as long as the process.
    EXPECT_EQ(&CVULocale::CountryCodeAlpha3ToAlpha2("USA"), &CVULocale::CountryCodeAlpha3ToAlpha2("USA"));
}

TEST(CountryCodes, FailuresLogTheirReason)
{
    struct Row
    {
        const char* code;
        const char* line;
    };
    // The length is checked before the lookup, so "US" and "USAA" get the length message. "usa"
    // has the right length but is not found, since the lookup is case-sensitive.
    const Row rows[] = {
        {"SRB", " E/CVULocale: Country code not found.\n"},
        {"usa", " E/CVULocale: Country code not found.\n"},
        // Three code points, more than three bytes: passes the length test.
        {"ÜSA", " E/CVULocale: Country code not found.\n"},
        {"US", " E/CVULocale: Invalid country code length.\n"},
        {"", " E/CVULocale: Invalid country code length.\n"},
        {"USAA", " E/CVULocale: Invalid country code length.\n"},
    };
    for (const Row& row : rows)
    {
        StderrCapture capture;
        const CVUString& result = CVULocale::CountryCodeAlpha3ToAlpha2(row.code);
        // A failure still returns a valid reference, to an empty string.
        EXPECT_TRUE(result.IsEmpty()) << row.code;
        EXPECT_EQ(row.line, capture.Finish()) << row.code;
    }
}

// The table is the standard's list (iso-codes) without the eleven codes it
// never took in, plus the two withdrawn ones it kept.
TEST(CountryCodes, TableMatchesIsoCodes)
{
    const std::string json = ReadFile(VU_TEST_ISO_3166_JSON);
    rapidjson::Document document;
    document.Parse(json.c_str());
    // ReadFile gives an empty string for an unreadable file. Parsing that yields no object, so the
    // test stops here before it looks up members.
    ASSERT_TRUE(document.IsObject());
    ASSERT_TRUE(document.HasMember("3166-1"));
    const rapidjson::Value& list = document["3166-1"];
    ASSERT_TRUE(list.IsArray());

    std::map<CVUString, CVUString> expected;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
        expected[list[i]["alpha_3"].GetString()] = list[i]["alpha_2"].GetString();
    // Each erase must remove exactly one entry, so a code that the list does not hold fails the
    // test here.
    for (const char* absent : {"BES", "BLM", "CUW", "GGY", "IMN", "JEY", "MAF", "MNE", "SRB", "SSD", "SXM"})
        ASSERT_EQ(1u, expected.erase(absent)) << absent;
    expected["ANT"] = "AN";
    expected["SCG"] = "CS";

    // The list's 249 entries less eleven, plus two, make 240. The size is checked on the map from
    // GetMap and the content on the one from CreateMap.
    EXPECT_EQ(240u, VU_COUNTRY_CODES::GetMap().size());
    EXPECT_EQ(expected, VU_COUNTRY_CODES::CreateMap());
}
