/*
 * Checks the text of a log line and the decision whether it is written at all. Most tests post
 * through a test policy that collects its lines, so the exact result can be compared; two tables
 * of cases drive the line format and the thresholds. A message first has to pass the threshold, is
 * then formatted and cut to length, and gets its prefix from the parts that are switched on.
 */
#include <gtest/gtest.h>

#include <string>

#include "LogTestPolicy.h"
#include "logging/VuAppleLogPolicy.h"
#include "logging/VuStatementBuilder.h"

namespace
{
void EnableEverySwitch(CVULogPolicy& policy)
{
    policy.EnableTimeStamp();
    policy.EnableClassName();
    policy.SetAttribute(CVULogPolicy::PROP_REPORT_FUNCTION_NAME, true);
    policy.EnableLineNumber();
    policy.EnableSeverity();
    policy.EnableTagName();
}

// Returns the single line written, or a text such as "<2 lines>", so that a wrong count shows up
// in the failed comparison instead of reading past the end.
std::string Only(const CLogTestPolicy& policy)
{
    const std::vector<std::string> lines = policy.Lines();
    return lines.size() == 1 ? lines[0] : "<" + std::to_string(lines.size()) + " lines>";
}
} // namespace

struct LineCase
{
    const char* name;
    bool allSwitches;
    bool tagAndSeverity;
    VU_LOG_SEVERITY severity;
    const char* tag;
    const char* expected;
};

class LogLineFormat : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(LogLineFormat, BuildsTheSwitchedOnParts)
{
    const LineCase& c = GetParam();
    CLogTestPolicy policy;
    // The test policy starts with every part off, so a case that sets neither flag expects the
    // bare message.
    if (c.allSwitches)
        EnableEverySwitch(policy);
    if (c.tagAndSeverity)
    {
        policy.EnableSeverity();
        policy.EnableTagName();
    }
    policy.Post(c.severity, c.tag, "x");
    EXPECT_EQ(c.expected, Only(policy));
}

// Each part brings its own punctuation. Severity gives " E/" with a leading blank and the tag
// "Foo: ", together " E/Foo: x". Fatal adds file and line although their switches are off. A
// severity without a letter leaves only the blank, and an empty tag still leaves its colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogLineFormat,
    ::testing::Values(LineCase{"DefaultError", false, true, VU_LOG_SEVERITY_ERROR, "Foo", " E/Foo: x"},
                      LineCase{"DefaultFatalShowsFileAndLine", false, true, VU_LOG_SEVERITY_FATAL, "Foo",
                               " /src/foo::42: F/Foo: x"},
                      LineCase{"EverySwitchWarning", true, false, VU_LOG_SEVERITY_WARNING, "Foo",
                               "[09:05:07]  /src/foo::void Foo::Bar()::42: W/Foo: x"},
                      LineCase{"EverySwitchOff", false, false, VU_LOG_SEVERITY_ERROR, "Foo", "x"},
                      LineCase{"EmptyTag", false, true, VU_LOG_SEVERITY_INFO, "", " I/: x"},
                      LineCase{"Debug", false, true, VU_LOG_SEVERITY_DEBUG, "T", " D/T: x"},
                      LineCase{"SeverityOneHasNoLetter", false, true, VU_LOG_SEVERITY_NONE, "T", " T: x"},
                      LineCase{"SeverityOutOfRangeHasNoLetter", false, true, VU_LOG_SEVERITY(0), "T", " T: x"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(LogLineFormatRules, EmptyTagWithOnlyTheTagPartGivesColonBlank)
{
    CLogTestPolicy policy;
    policy.EnableTagName();
    policy.Post(VU_LOG_SEVERITY_ERROR, "", "x");
    // No leading blank here, because that blank belongs to the severity part, which is off.
    EXPECT_EQ(": x", Only(policy));
}

TEST(LogLineFormatRules, DefaultPolicyShowsSeverityAndTagAndWritesDirect)
{
    CVUAppleLogPolicy policy;
    EXPECT_TRUE(policy.IsWriteDirectEnabled());
    EXPECT_TRUE(policy.IsOpen());
    EXPECT_TRUE(policy.AttributeEnabled(CVULogPolicy::PROP_REPORT_SEVERITY));
    EXPECT_TRUE(policy.AttributeEnabled(CVULogPolicy::PROP_REPORT_TAGNAME));
    EXPECT_FALSE(policy.AttributeEnabled(CVULogPolicy::PROP_REPORT_TIME_STAMP));
    EXPECT_FALSE(policy.AttributeEnabled("NO_SUCH_KEY"));
    EXPECT_EQ(VU_LOG_SEVERITY_DEBUG, policy.GetGeneralThreshold());
}

// The limit counts bytes, not characters. A cut that would fall inside a UTF-8 sequence moves back
// to the start of that sequence, so the result can be up to three bytes shorter than 8191.
TEST(LogLineFormatRules, MessageIsCutAt8191BytesWithoutSplittingACodePoint)
{
    CLogTestPolicy policy;
    const std::string exact(8191, 'a');
    policy.Post(VU_LOG_SEVERITY_ERROR, "T", "%s", exact.c_str());
    const std::string longer(8192, 'b');
    policy.Post(VU_LOG_SEVERITY_ERROR, "T", "%s", longer.c_str());
    // 8190 ASCII bytes and a two-byte sequence: the sequence would be split at 8191.
    const std::string twoByte = std::string(8190, 'c') + "\xC3\xA9";
    policy.Post(VU_LOG_SEVERITY_ERROR, "T", "%s", twoByte.c_str());
    // 8189 bytes and a four-byte sequence: cut before it.
    const std::string fourByte = std::string(8189, 'd') + "\xF0\x9F\x98\x80" + "tail";
    policy.Post(VU_LOG_SEVERITY_ERROR, "T", "%s", fourByte.c_str());
    // 8188 bytes and a three-byte sequence that ends exactly at 8191: whole.
    const std::string threeByte = std::string(8188, 'e') + "\xE2\x82\xAC" + "more";
    policy.Post(VU_LOG_SEVERITY_ERROR, "T", "%s", threeByte.c_str());

    const std::vector<std::string> lines = policy.Lines();
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ(exact, lines[0]);
    EXPECT_EQ(std::string(8191, 'b'), lines[1]);
    EXPECT_EQ(std::string(8190, 'c'), lines[2]);
    EXPECT_EQ(std::string(8189, 'd'), lines[3]);
    EXPECT_EQ(std::string(8188, 'e') + "\xE2\x82\xAC", lines[4]);
}

TEST(LogLineFormatRules, PercentSignsAndArgumentsGoThroughTheFormatter)
{
    CLogTestPolicy policy;
    policy.Post(VU_LOG_SEVERITY_ERROR, "T", "100%% of %d (%s)", 7, "seven");
    // The text must be formatted exactly once. A second pass would take "% o" as a conversion and
    // spoil the line.
    EXPECT_EQ("100% of 7 (seven)", Only(policy));
}

TEST(LogLineFormatRules, StatementBuilderPartsAndDelimitField)
{
    VU_LOGGING_PARAMS record;
    record.m_file = "f";
    record.m_function = "";
    record.m_line = 0;
    record.m_tag = "t";
    record.m_time = "00:00:00";
    record.m_severity = VU_LOG_SEVERITY_INFO;
    CVUStatementBuilder builder(record);
    builder.AppendTime();
    builder.AppendClassName();
    builder.AppendFunctionName();
    builder.AppendLineNumber();
    builder.AppendSeverity();
    builder.AppendTagName();
    EXPECT_STREQ("[00:00:00]  f::::0: I/t: ", builder.GetStatement().GetData());
    // The delimiters are kept even around an empty field.
    EXPECT_STREQ("<>", CVUStatementBuilder::DelimitField(CVUString(), "<", ">").GetData());
}

// Thresholds are held as plain numbers so that 0 can mean that the setter is not called. They run
// from 1 for none through 2 fatal, 3 error, 4 warning and 5 info to 6 debug; a message passes when
// its number is not above the threshold.
struct ThresholdCase
{
    const char* name;
    int general;           // 0: not set
    int tagGeneral;        // 0: no "TAG_GENERAL"
    int tagFoo;            // 0: no "TAG_Foo"
    VU_LOG_SEVERITY severity;
    bool written;
};

class LogThreshold : public ::testing::TestWithParam<ThresholdCase>
{
};

TEST_P(LogThreshold, DecidesWhetherAMessageIsWritten)
{
    const ThresholdCase& c = GetParam();
    CLogTestPolicy policy;
    if (c.general != 0)
        policy.SetGeneralThreshold(VU_LOG_SEVERITY(c.general));
    if (c.tagGeneral != 0)
        policy.SetSeverityThreshold("TAG_GENERAL", VU_LOG_SEVERITY(c.tagGeneral));
    if (c.tagFoo != 0)
        policy.SetSeverityThreshold("TAG_Foo", VU_LOG_SEVERITY(c.tagFoo));
    policy.Post(c.severity, "Foo", "x");
    EXPECT_EQ(c.written ? 1u : 0u, policy.Lines().size());
}

// The most specific threshold wins: the tag's own key, then TAG_GENERAL, then the general field.
// With 6 in the field and 3 in TAG_GENERAL, a warning (4) is dropped. Adding 5 for TAG_Foo lets
// info (5) through. A threshold of 1 drops even fatal (2).
INSTANTIATE_TEST_SUITE_P(
    Cases, LogThreshold,
    ::testing::Values(ThresholdCase{"DefaultWritesDebug", 0, 0, 0, VU_LOG_SEVERITY_DEBUG, true},
                      ThresholdCase{"GeneralWarningDropsInfo", 4, 0, 0, VU_LOG_SEVERITY_INFO, false},
                      ThresholdCase{"GeneralWarningKeepsWarning", 4, 0, 0, VU_LOG_SEVERITY_WARNING, true},
                      ThresholdCase{"TagGeneralOverridesField", 6, 3, 0, VU_LOG_SEVERITY_WARNING, false},
                      ThresholdCase{"TagKeyOverridesTagGeneral", 6, 3, 5, VU_LOG_SEVERITY_INFO, true},
                      ThresholdCase{"NoneSilencesEvenFatal", 0, 0, 1, VU_LOG_SEVERITY_FATAL, false},
                      ThresholdCase{"SeverityOneWrittenUnlessSilenced", 0, 0, 0, VU_LOG_SEVERITY_NONE, true},
                      ThresholdCase{"OtherTagKeyDoesNotApply", 0, 0, 0, VU_LOG_SEVERITY_DEBUG, true}),
    [](const ::testing::TestParamInfo<ThresholdCase>& info) { return std::string(info.param.name); });

TEST(LogLineFormatRules, TagsMatchExactlyWithLetterCase)
{
    CLogTestPolicy policy;
    // The setter takes the full key with its "TAG_" prefix, whereas GetThreshold below takes the
    // bare tag. Foo finds no key of its own and falls back to the debug default.
    policy.SetSeverityThreshold("TAG_foo", VU_LOG_SEVERITY_NONE);
    policy.Post(VU_LOG_SEVERITY_ERROR, "Foo", "x");
    policy.Post(VU_LOG_SEVERITY_ERROR, "foo", "y");
    EXPECT_EQ("x", Only(policy));
    EXPECT_EQ(VU_LOG_SEVERITY_NONE, policy.GetThreshold("foo"));
    EXPECT_EQ(VU_LOG_SEVERITY_DEBUG, policy.GetThreshold("Foo"));
}

TEST(LogLineFormatRules, FilteredMessageIsNeverFormatted)
{
    CLogTestPolicy policy;
    // Debug (6) lies above error (3), so the message is rejected before its format string or
    // arguments are read.
    policy.SetGeneralThreshold(VU_LOG_SEVERITY_ERROR);
    // Formatting would read this bogus pointer as a string.
    policy.Post(VU_LOG_SEVERITY_DEBUG, "Foo", "%s", reinterpret_cast<const char*>(16));
    EXPECT_TRUE(policy.Lines().empty());
}

TEST(LogLineFormatRules, ConfigurationReplacedInOneStep)
{
    CLogTestPolicy policy;
    CVULogPolicy::AttributeMap attributes;
    attributes[CVULogPolicy::PROP_REPORT_TAGNAME] = true;
    CVULogPolicy::SeverityMap tags;
    tags["TAG_Quiet"] = VU_LOG_SEVERITY_NONE;
    // Neither map names a general threshold, and unlike loading preferences without TAG_GENERAL,
    // this leaves the general one at debug. So Loud still gets through while Quiet is silenced.
    policy.SetConfiguration(attributes, tags);
    policy.Post(VU_LOG_SEVERITY_ERROR, "Quiet", "x");
    policy.Post(VU_LOG_SEVERITY_ERROR, "Loud", "y");
    EXPECT_EQ("Loud: y", Only(policy));
    // One entry in each map shows that the policy holds just what was passed in, with no defaults
    // added.
    EXPECT_EQ(1u, policy.GetAttributeCache().size());
    EXPECT_EQ(1u, policy.GetSeverityTagCache().size());
}
