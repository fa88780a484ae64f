#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/VuHostSettings.h"
#include "platform/VuSystemLog.h"
#include "support/VuTestStderrCapture.h"
#include "support/VuTestSystemLog.h"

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

// What the command-line options set: a port outside 0 to 65535 and a density
// that is not positive are refused and leave the setting as it was.
TEST(HostSettings, OptionSettersRefuseOutOfRangeValues)
{
    CVUHostSettings& settings = CVUHostSettings::GetInstance();
    settings.Reset();
    EXPECT_EQ(326, settings.GetScreenDensity());
    EXPECT_FALSE(settings.IsAutomationBindAll());
    EXPECT_FALSE(settings.SetAutomationPort(70000));
    EXPECT_FALSE(settings.SetAutomationPort(-1));
    EXPECT_EQ(12345, settings.GetAutomationPort());
    EXPECT_TRUE(settings.SetAutomationPort(65535));
    EXPECT_EQ(65535, settings.GetAutomationPort());
    EXPECT_FALSE(settings.SetScreenDensity(0));
    EXPECT_FALSE(settings.SetScreenDensity(-1));
    EXPECT_EQ(326, settings.GetScreenDensity());
    EXPECT_TRUE(settings.SetScreenDensity(160));
    EXPECT_EQ(160, settings.GetScreenDensity());
    settings.Reset();
}

// One line per call, with the date, time, program name and process id before the
// message, also for a message longer than any fixed buffer.
TEST(SystemLog, LinesHaveTheHeaderAndAreWrittenWhole)
{
    const std::string longText(5000, 'x');
    CVUTestStderrCapture capture;
    VuSystemLog("did start on port %u", 4242u);
    VuSystemLog("%s", longText.c_str());
    EXPECT_EQ((std::vector<std::string>{"did start on port 4242", longText}),
              VuTestSystemLogMessages(capture.Finish()));
}
