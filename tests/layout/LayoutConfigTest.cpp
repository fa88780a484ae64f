/*
 * Checks how text becomes layout settings: times, lengths, booleans, gravity vectors, size
 * constraints, margins and padding. Parsing functions get strings directly, while settings of a
 * node are put on a small helper as properties and read from there. Bad text gives a fallback
 * value instead of a failure, and where a warning is expected too, a log capture is opened before
 * the call. The value -1 marks a limit, size or gravity axis that is not set.
 */
#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <string>
#include <vector>

#include "layout/VuLayoutConfig.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestLogCapture.h"

namespace
{
const char* const TAG = "CVULayoutConfig";

// Keeps only lines with the configuration's own tag, in log order, so that messages from elsewhere
// do not upset an exact comparison.
std::vector<std::string> Warnings(const CVUTestLogCapture& log)
{
    std::vector<std::string> texts;
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        if (line.tag == TAG)
        {
            texts.push_back(line.text);
        }
    }
    return texts;
}

struct TimeCase
{
    const char* text;
    VU_UINT32 expected;
    const char* warning;  // empty: none
};

TEST(LayoutTimeValue, ParsesUnitsTruncatesAndWarnsOnBadText)
{
    const TimeCase cases[] = {
        {"300ms", 300, ""},
        {"2 s", 2000, ""},
        {"1.5h", 5400000, ""},
        {"0.25 min", 15000, ""},
        {"1.5s", 1500, ""},
        {"2.9", 2, ""},
        {"3sec", 3000, ""},
        {"1minute", 60000, ""},
        {"5 seconds", 0, "Unrecognised time suffix [seconds] in provided time value [5 seconds]"},
        {"10MS", 0, "Unrecognised time suffix [MS] in provided time value [10MS]"},
        {" 5ms", 0, "Unrecognised time suffix [ 5ms] in provided time value [ 5ms]"},
        {"ms", 0, "Could not parse provided time value: ms"},
        {"-5s", 0, "Negative time values are not supported -- will assume a time of 0."},
    };
    // Results are milliseconds with the fraction dropped: 1.5h is 1.5 * 3600000 = 5400000, and 2.9
    // without a unit is 2. Units are case-sensitive and must be known words, so sec and minute
    // pass but seconds and MS do not. A leading blank makes the whole text count as the suffix.
    // Each rejected text gives 0.
    for (const TimeCase& c : cases)
    {
        CVUTestLogCapture log;
        EXPECT_EQ(c.expected, CVULayoutConfig::ParseTimeValue(c.text)) << c.text;
        const std::vector<std::string> warnings = Warnings(log);
        if (c.warning[0] == '\0')
        {
            EXPECT_TRUE(warnings.empty()) << c.text;
        }
        else
        {
            // Comparing whole lists also proves that no second warning was logged.
            EXPECT_EQ(std::vector<std::string>{c.warning}, warnings) << c.text;
        }
    }
}

TEST(LayoutTimeValue, SuffixSplitStopsAtTheFirstNonNumberCharacter)
{
    // Exponents are not part of a number here, so the split comes at the e. The call writes to
    // both arguments.
    CVUString number("1e3");
    CVUString suffix;
    CVULayoutConfig::RemoveSuffixFromNumber(number, suffix);
    EXPECT_EQ(CVUString("1"), number);
    EXPECT_EQ(CVUString("e3"), suffix);

    // Trailing blanks stay with the number and do not count as a suffix.
    CVUString trailing("12  ");
    CVUString none;
    CVULayoutConfig::RemoveSuffixFromNumber(trailing, none);
    EXPECT_EQ(CVUString("12  "), trailing);
    EXPECT_TRUE(none.IsEmpty());
}

// A node whose properties are set in code.
struct PropertyNode
{
    explicit PropertyNode(std::initializer_list<std::pair<const char*, const char*>> properties)
    {
        for (const auto& p : properties)
        {
            node.SetProperty(p.first, p.second);
        }
    }
    CVUSceneNode node;
};

struct GravityCase
{
    const char* text;
    glm::vec3 expected;
    bool invalid;
};

TEST(LayoutGravity, WordsAndPartsGiveTheirVectors)
{
    // No gravity word gives these numbers, so the fallback cannot be mistaken for a parsed result.
    const glm::vec3 fallback(7.0f, 8.0f, 9.0f);
    const GravityCase cases[] = {
        {"top-left", glm::vec3(0, 0, 0), false},
        {"bottom-right-back", glm::vec3(1, 1, 1), false},
        {"front", glm::vec3(0.5f, 0.5f, 0), false},
        {"nonex-top", glm::vec3(-1, 0, 0), false},
        {"left-right", glm::vec3(1, 0.5f, 0), false},
        {"bottom", glm::vec3(0.5f, 1, 0), false},
        {"centre", glm::vec3(0.5f, 0.5f, 0), false},
        {"parent", glm::vec3(-1, -1, -1), false},
        {"nonex-bottom", glm::vec3(-1, 1, 0), false},
        {"top-center", fallback, true},
        {"-", fallback, true},
    };
    // Each hyphen-separated part sets one axis; an axis without a part gets 0.5 in x and y, and 0
    // in z. In left-right the later part wins, so x is 1, and nonex sets x to -1. The word center
    // is valid alone but not as a part, so top-center is rejected as a whole.
    for (const GravityCase& c : cases)
    {
        PropertyNode n{{"gravity", c.text}};
        CVUTestLogCapture log;
        EXPECT_EQ(c.expected, CVULayoutConfig::ReadGravityFrom("gravity", &n.node, fallback)) << c.text;
        EXPECT_EQ(c.invalid ? 1 : 0,
                  log.Count(std::string("Invalid gravity value [") + c.text + "] -- using default value."))
            << c.text;
    }
    // Empty braces pass an empty list, so the node has no gravity property and the fallback comes
    // back.
    PropertyNode absent{};
    EXPECT_EQ(fallback, CVULayoutConfig::ReadGravityFrom("gravity", &absent.node, fallback));
}

TEST(LayoutGravity, PresetsAndOutOfRangeValues)
{
    // A value outside the presets gives a vector with no gravity on any axis.
    EXPECT_EQ(glm::vec3(-1.0f), CVULayoutConfig::GetGravityVectorFor(static_cast<CVULayoutConfig::GRAVITY>(12)));
    EXPECT_EQ(CVULayoutConfig::GetGravityVectorFor(CVULayoutConfig::GRAVITY_CENTER),
              CVULayoutConfig::GetGravityVectorFor(CVULayoutConfig::GRAVITY_FRONT));
    EXPECT_EQ(glm::vec3(0.5f, 0.5f, 1.0f), CVULayoutConfig::GetGravityVectorFor(CVULayoutConfig::GRAVITY_BACK));
    EXPECT_EQ(glm::vec3(1.0f, 1.0f, 0.0f),
              CVULayoutConfig::GetGravityVectorFor(CVULayoutConfig::GRAVITY_BOTTOM_RIGHT));
}

TEST(LayoutValues, BooleansAndFloatsFallBackWithWarnings)
{
    CVUTestLogCapture log;
    EXPECT_FALSE(CVULayoutConfig::ParseBooleanValue("maybe"));
    EXPECT_TRUE(log.Contains("Could not parse provided boolean value [maybe] -- a value of 'false' will be assumed."));
    EXPECT_TRUE(CVULayoutConfig::ParseBooleanValue("true"));
    // A length may carry a unit such as px, and a float may start with blanks, which a time value
    // may not.
    EXPECT_FLOAT_EQ(12.0f, CVULayoutConfig::ParseLengthValue("12px"));
    EXPECT_FLOAT_EQ(3.5f, CVULayoutConfig::ParseFloatValue("  3.5"));

    PropertyNode n{{"max-height", "tall"}};
    CVULayoutConfig config;
    config.ConfigureFrom(&n.node);
    // An unreadable maximum reads as 0, which is not the same as the -1 of a maximum left out.
    EXPECT_EQ(0.0f, config.GetSizeConstraints().height.maximum);
    EXPECT_TRUE(log.Contains("Could not parse provided float value: tall"));
}

TEST(LayoutConfig, SizeConstraintsFromProperties)
{
    struct Case
    {
        // Valid as long as the table, because the rows are written in place.
        std::initializer_list<std::pair<const char*, const char*>> properties;
        float minimum, value, maximum;
        bool fill, fit;
    };
    const Case cases[] = {
        {{{"width", "FILL"}}, -1, -1, -1, true, false},
        {{{"width", "200"}}, -1, 200, -1, false, false},
        {{{"width", "fit-content"}, {"min-width", "10"}, {"max-width", "50"}}, 10, -1, 50, false, true},
        {{{"width", "actual"}, {"min-width", "none"}, {"max-width", "NONE"}}, -1, -1, -1, false, false},
        {{{"width", "fill"}, {"fill-parent", "false"}}, -1, -1, -1, true, false},
        {{{"fit-content", "true"}}, -1, -1, -1, false, true},
    };
    for (const Case& c : cases)
    {
        PropertyNode n(c.properties);
        CVULayoutConfig config;
        config.ConfigureFrom(&n.node);
        // Words match in any letter case. The word actual sets neither a value nor a flag, and
        // none equals leaving the limit out. A width of fill beats fill-parent set to false, while
        // fit-content set to true reaches a width that has no word of its own.
        const CVULayoutConfig::SizeConstraint& width = config.GetSizeConstraints().width;
        EXPECT_EQ(c.minimum, width.minimum);
        EXPECT_EQ(c.value, width.value);
        EXPECT_EQ(c.maximum, width.maximum);
        EXPECT_EQ(c.fill, width.fill);
        EXPECT_EQ(c.fit, width.fit);
    }
}

TEST(LayoutConfig, MarginGravityAndFlags)
{
    PropertyNode n{{"margin", "5"},        {"item-gravity", "bottom"}, {"background", "true"},
                   {"layoutable", "false"}, {"fill-parent", "true"}};
    CVULayoutConfig config;
    config.ConfigureFrom(&n.node);
    // A common margin covers both sides in x and y but leaves depth at 0.
    EXPECT_EQ(glm::vec3(5, 5, 0), config.GetMargin().GetNear());
    EXPECT_EQ(glm::vec3(5, 5, 0), config.GetMargin().GetFar());
    EXPECT_EQ(glm::vec3(0.5f, 1, 0), config.GetItemGravity());
    EXPECT_TRUE(config.IsBackground());
    EXPECT_FALSE(config.IsLayoutable());
    EXPECT_TRUE(config.GetSizeConstraints().depth.fill);

    PropertyNode bad{{"item-gravity", "sideways"}};
    CVULayoutConfig plain;
    plain.ConfigureFrom(&bad.node);
    // An unknown item gravity ends up as not set on each axis.
    EXPECT_EQ(glm::vec3(-1.0f), plain.GetItemGravity());
}

TEST(LayoutConfig, PaddingSidesOverrideTheCommonValue)
{
    PropertyNode n{{"padding", "10"}, {"padding-left", "4"}, {"padding-back", "2"}};
    const CVULayoutConfig::CubeOffset offset =
        CVULayoutConfig::CubeOffset::CreateFromPropertiesOf(&n.node, "padding", CVULayoutConfig::CubeOffset());
    EXPECT_EQ(4.0f, offset.GetLeft());
    EXPECT_EQ(10.0f, offset.GetTop());
    EXPECT_EQ(10.0f, offset.GetRight());
    EXPECT_EQ(10.0f, offset.GetBottom());
    // The common 10 does not reach the depth axis; back is 2 only through its own property.
    EXPECT_EQ(0.0f, offset.GetFront());
    EXPECT_EQ(2.0f, offset.GetBack());
    // Near plus far on each axis: 4 + 10, 10 + 10 and 0 + 2.
    EXPECT_EQ(glm::vec3(14, 20, 2), offset.GetTotal());
}

// Under a Turkish default locale "I" folds to a dotless i; keywords must not.
TEST(LayoutKeywords, FoldTheSameUnderATurkishDefaultLocale)
{
    // Saved because the default locale applies to the whole process and must be put back for later
    // tests.
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    // Shows that the Turkish rules are in force; without that, the checks below would prove
    // nothing.
    EXPECT_NE(CVUString("fill"), CVUString("FILL").ToLower());

    PropertyNode n{{"width", "FILL"}, {"min-width", "NONE"}, {"item-gravity", "TOP-LEFT"}};
    CVULayoutConfig config;
    config.ConfigureFrom(&n.node);
    EXPECT_TRUE(config.GetSizeConstraints().width.fill);
    EXPECT_EQ(-1.0f, config.GetSizeConstraints().width.minimum);
    EXPECT_EQ(glm::vec3(0.0f), config.GetItemGravity());
    // ToLowerInvariant gives the same result under any default locale, unlike ToLower above.
    EXPECT_EQ(CVUString("vertical"), CVUString("VERTICAL").ToLowerInvariant());

    icu::Locale::setDefault(previous, status);
}
}  // namespace
