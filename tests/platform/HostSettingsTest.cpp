#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <errno.h>
#include <unistd.h>

#include "platform/VuHostSettings.h"
#include "platform/VuSystemLog.h"
#include "support/VuTestStderrCapture.h"

TEST(HostSettings, DefaultsAndReset)
{
    CVUHostSettings& settings = CVUHostSettings::GetInstance();
    settings.Reset();
    EXPECT_EQ(12345, settings.GetAutomationPort());
    EXPECT_FALSE(settings.GetAutomationBindAll());
    EXPECT_FLOAT_EQ(326.0f, settings.GetDensity());

    settings.SetAutomationPort(0);
    settings.SetAutomationBindAll(true);
    settings.SetDensity(160.0f);
    EXPECT_EQ(0, settings.GetAutomationPort());
    EXPECT_TRUE(settings.GetAutomationBindAll());
    EXPECT_FLOAT_EQ(160.0f, settings.GetDensity());
    settings.Reset();
    EXPECT_EQ(12345, CVUHostSettings::GetInstance().GetAutomationPort());
    EXPECT_FALSE(CVUHostSettings::GetInstance().GetAutomationBindAll());
}

// One line per call, with the date, time, program name and process id before the
// message, also for a message longer than any fixed buffer.
TEST(SystemLog, LinesHaveTheHeaderAndAreWrittenWhole)
{
    const std::string longText(5000, 'x');
    CVUTestStderrCapture capture;
    VuSystemLog("did start on port %u", 4242u);
    VuSystemLog("%s", longText.c_str());
    const std::string text = capture.Finish();

    const std::string header = "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} " +
                               std::string(program_invocation_short_name) + "\\[" +
                               std::to_string(getpid()) + "\\] ";
    const size_t end = text.find('\n');
    ASSERT_NE(std::string::npos, end);
    EXPECT_TRUE(std::regex_match(text.substr(0, end), std::regex(header + "did start on port 4242"))) << text;
    const std::string second = text.substr(end + 1);
    ASSERT_GT(second.size(), longText.size() + 1);
    EXPECT_EQ(longText + "\n", second.substr(second.size() - longText.size() - 1));
    EXPECT_TRUE(std::regex_match(second.substr(0, second.size() - longText.size() - 1), std::regex(header)));
}
