/*
 * Checks how a preferences file turns into log thresholds and switches. A test writes text to a
 * temporary file, loads it as preferences and gives it to a policy, then posts messages or queries
 * the policy to see what took effect. Later preferences are laid over earlier settings, so several
 * tests apply two sets in a row. The last two tests go through the static logger instead, whose
 * state outlives a test and has to be put back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "LogTestPolicy.h"
#include "logging/VuLoggerPriv.h"
#include "logging/VuLogger.h"
#include "logging/VuPreferences.h"

namespace
{
// Owns one temporary file for the length of a test. Each Write replaces the whole content and
// returns newly loaded preferences; the destructor removes the file.
class ConfigFile
{
public:
    ConfigFile()
    {
        char pattern[] = "/tmp/vulogconfigXXXXXX";
        // mkstemp fills in the X characters in place and creates the file. Only the name is needed
        // afterwards, so the descriptor is closed at once.
        const int fd = mkstemp(pattern);
        close(fd);
        m_path = pattern;
    }
    ~ConfigFile() { unlink(m_path.c_str()); }
    CVUSharedPtr<CVUPreferences> Write(const std::string& text) const
    {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the next line reads it.
        std::ofstream(m_path, std::ios::binary) << text;
        return CVUSharedPtr<CVUPreferences>(new CVUPreferences(m_path.c_str(), false));
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Which of the severities 2 to 6 pass for the tag, as "FEWID" letters.
std::string Passing(CLogTestPolicy& policy, const char* tag)
{
    // The policy keeps the lines of earlier calls, so only growth from this point counts.
    const size_t before = policy.Lines().size();
    std::string passed;
    const char letters[] = "FEWID";
    for (int severity = 2; severity <= 6; ++severity)
    {
        policy.Post(static_cast<VU_LOG_SEVERITY>(severity), tag, "x");
        // before + passed.size() is the line count so far, so a higher count means that this post
        // was written. With a warning threshold, severities 2, 3 and 4 each add a line and 5 and 6
        // do not, giving "FEW".
        if (policy.Lines().size() > before + passed.size())
            passed += letters[severity - 2];
    }
    return passed;
}
} // namespace

TEST(LogConfiguration, ThresholdsFromPreferences)
{
    ConfigFile file;
    CLogTestPolicy policy;
    EXPECT_EQ("FEWID", Passing(policy, "Foo"));  // debug until preferences are given
    policy.SetPreferences(file.Write("TAG_GENERAL = warning\nTAG_Foo = OFF\nTAG_Bar = debug\nTAG_Baz =\n"));
    EXPECT_EQ(VU_LOG_SEVERITY_WARNING, policy.GetGeneralThreshold());
    EXPECT_EQ("FEW", Passing(policy, "Other"));
    EXPECT_EQ("", Passing(policy, "Foo"));        // silenced even when fatal
    EXPECT_EQ("FEWID", Passing(policy, "Bar"));
    EXPECT_EQ("FEW", Passing(policy, "Baz"));     // a bad line names nothing

    // A second set without TAG_Foo keeps Foo's threshold.
    policy.SetPreferences(file.Write("TAG_GENERAL = ERROR\n"));
    EXPECT_EQ("", Passing(policy, "Foo"));
    EXPECT_EQ("FE", Passing(policy, "Other"));
    EXPECT_EQ(policy.GetPreferences()->GetFilePath(), CVUString(file.Path().c_str()));
}

TEST(LogConfiguration, WithoutGeneralEntryOnlyNamedTagsSpeak)
{
    ConfigFile file;
    CLogTestPolicy policy;
    policy.SetPreferences(file.Write("TAG_Foo = INFO\n"));
    // Once preferences are given without TAG_GENERAL, the general threshold drops from its debug
    // default to none, which silences every tag that has no entry of its own.
    EXPECT_EQ(VU_LOG_SEVERITY_NONE, policy.GetGeneralThreshold());
    EXPECT_EQ("", Passing(policy, "Other"));
    EXPECT_EQ("FEWI", Passing(policy, "Foo"));
}

TEST(LogConfiguration, SwitchesFromPreferences)
{
    ConfigFile file;
    CLogTestPolicy policy;
    // Only the word "on", in any letter case, switches a part on here; "yes" and "1" leave it off.
    // The line below therefore carries the time but neither tag nor severity.
    policy.SetPreferences(file.Write("REPORT_TIME_STAMP = on\nREPORT_TAGNAME = yes\nREPORT_SEVERITY = 1\n"
                                     "TAG_GENERAL = DEBUG\n"));
    EXPECT_TRUE(policy.AttributeEnabled(CVULogPolicy::PROP_REPORT_TIME_STAMP));
    EXPECT_FALSE(policy.AttributeEnabled(CVULogPolicy::PROP_REPORT_TAGNAME));
    EXPECT_FALSE(policy.AttributeEnabled(CVULogPolicy::PROP_REPORT_SEVERITY));
    policy.Post(VU_LOG_SEVERITY_INFO, "Foo", "x");
    ASSERT_EQ(1u, policy.Lines().size());
    EXPECT_EQ("[09:05:07] x", policy.Lines()[0]);

    // Switches set in code stay until preferences name the key.
    policy.EnableTagName();
    policy.SetPreferences(file.Write("REPORT_TIME_STAMP = OFF\n"));
    EXPECT_FALSE(policy.AttributeEnabled(CVULogPolicy::PROP_REPORT_TIME_STAMP));
    EXPECT_TRUE(policy.AttributeEnabled(CVULogPolicy::PROP_REPORT_TAGNAME));
}

TEST(LogConfiguration, ValueParsing)
{
    ConfigFile file;
    CLogTestPolicy policy;
    EXPECT_EQ(VU_LOG_SEVERITY_NONE, policy.ParseSeverityType("TAG_GENERAL"));  // no preferences
    // Severity words match in any letter case. An unknown word gives the same result as a missing
    // source, VU_LOG_SEVERITY_NONE, so the caller cannot tell the two apart.
    policy.SetPreferences(file.Write("a = fatal\nb = Error\nc = WARNING\nd = iNfO\ne = debug\nf = verbose\ng = ON\n"));
    const VU_LOG_SEVERITY expected[] = {VU_LOG_SEVERITY_FATAL, VU_LOG_SEVERITY_ERROR, VU_LOG_SEVERITY_WARNING,
                                        VU_LOG_SEVERITY_INFO,  VU_LOG_SEVERITY_DEBUG, VU_LOG_SEVERITY_NONE,
                                        VU_LOG_SEVERITY_NONE};
    const char* const names[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], policy.ParseSeverityType(names[i])) << names[i];
    EXPECT_TRUE(policy.ParseAttribute("g"));
    EXPECT_FALSE(policy.ParseAttribute("a"));
    EXPECT_FALSE(policy.ParseAttribute("missing"));

    EXPECT_EQ(CVUString("Foo"), CVULogPolicy::ParsePropertyName("TAG_Foo", "TAG_"));
    // The prefix need not stand at the start: what follows it is returned, and the leading x is
    // dropped with it.
    EXPECT_EQ(CVUString("Foo"), CVULogPolicy::ParsePropertyName("xTAG_Foo", "TAG_"));  // cut at the end
    EXPECT_EQ(CVUString(), CVULogPolicy::ParsePropertyName("TAG_", "TAG_"));
    EXPECT_EQ(CVUString(), CVULogPolicy::ParsePropertyName("Foo", "TAG_"));
}

// A bad line in the configuration file is logged while the logger configures
// its policy: it must return, and the good lines still apply.
TEST(LogConfiguration, LoggerWithBadLineDoesNotDeadlock)
{
    ConfigFile file;
    CLogTestPolicy* policy = new CLogTestPolicy();
    CVULoggerPriv::PolicyPtr previous = CVULoggerPriv::GetPolicy();
    // The shared pointer takes over the policy. The raw pointer stays usable only while the policy
    // is installed, so all checks on it come before the old one is restored.
    CVULoggerPriv::SetPolicy(CVULoggerPriv::PolicyPtr(policy));
    // With the tag shown, the line searched for below begins with "CVUPreferences: ".
    policy->SetAttribute(CVULogPolicy::PROP_REPORT_TAGNAME, true);

    CVUSharedPtr<CVUPreferences> preferences(new CVUPreferences());
    std::ofstream(file.Path(), std::ios::binary) << "TAG_GENERAL = INFO\nthis line is bad\n";
    *preferences = CVUPreferences(file.Path().c_str(), false);
    CVULogger::SetPreferences(preferences);  // reloads the file, logs the bad line
    EXPECT_TRUE(CVULogger::GetPreferences() == preferences);
    EXPECT_EQ(VU_LOG_SEVERITY_INFO, policy->GetGeneralThreshold());
    bool logged = false;
    for (const std::string& line : policy->Lines())
        logged = logged || line.find("CVUPreferences: Bad preferences line: this line is bad") != std::string::npos;
    EXPECT_TRUE(logged);
    CVULoggerPriv::UpdateConfigurationMonitor();

    // The policy belongs to the static logger, so later tests would otherwise go on writing to
    // this one. If there was none before, a default is created.
    CVULoggerPriv::SetPolicy(previous ? previous : CVULoggerPriv::CreateDefaultPolicy());
}

TEST(LogConfiguration, LoggerWithoutPolicy)
{
    CVULogger::SetLoggingEnabled(false);
    EXPECT_TRUE(CVULogger::GetPreferences().IsNull());
    CVUSharedPtr<CVUPreferences> preferences(new CVUPreferences());
    CVULogger::SetPreferences(preferences);  // nothing happens
    // Preferences given while logging is off are not kept for later: the result is still null
    // after it is switched on again.
    EXPECT_TRUE(CVULogger::GetPreferences().IsNull());
    CVULogger::SetLoggingEnabled(true);
    EXPECT_TRUE(CVULogger::GetPreferences().IsNull());
}
