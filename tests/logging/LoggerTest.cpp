#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "LogTestPolicy.h"
#include "logging/VuLog.h"
#include "logging/VuLogger.h"
#include "VuLoggerPriv.h"

namespace
{
// Logged from this file's static initialisation, before main.
std::string g_staticInitOutput;
struct StaticInitLogger
{
    StaticInitLogger()
    {
        StderrCapture capture;
        VuLog("/src/static", "void Static()", 1, "StaticInit", "before %s", VU_LOG_SEVERITY_INFO, "main");
        g_staticInitOutput = capture.Finish();
    }
} g_staticInitLogger;
} // namespace

TEST(Logger, WritesDuringStaticInitialisation)
{
    EXPECT_EQ(" I/StaticInit: before main\n", g_staticInitOutput);
}

TEST(Logger, DefaultPolicyWritesOneLinePerMessageToStandardError)
{
    StderrCapture capture;
    VuLog("/src/foo", "void Foo::Bar()", 42, "Foo", "x", VU_LOG_SEVERITY_ERROR);
    VuLog("/src/foo", "void Foo::Bar()", 42, "Foo", "x", VU_LOG_SEVERITY_FATAL);
    VU_LOG("Macro", VU_LOG_SEVERITY_WARNING, "%d%%", 50);
    EXPECT_EQ(" E/Foo: x\n /src/foo::42: F/Foo: x\n W/Macro: 50%\n", capture.Finish());
}

TEST(Logger, DisabledLoggingWritesNothingAndEnablingGivesAFreshDefaultPolicy)
{
    CVULogger::SetLoggingEnabled(false);
    EXPECT_FALSE(CVULogger::IsLoggingEnabled());
    EXPECT_FALSE(CVULoggerPriv::GetPolicy());
    StderrCapture capture;
    // A disabled logger reads no argument.
    VuLog("/src/foo", "f", 1, "Foo", "%s", VU_LOG_SEVERITY_ERROR, reinterpret_cast<const char*>(16));
    EXPECT_EQ("", capture.Finish());

    CVULogger::SetLoggingEnabled(true);
    CVULoggerPriv::PolicyPtr policy = CVULoggerPriv::GetPolicy();
    ASSERT_TRUE(policy);
    EXPECT_TRUE(policy->IsWriteDirectEnabled());
    StderrCapture capture2;
    VuLog("/src/foo", "f", 1, "Foo", "y", VU_LOG_SEVERITY_INFO);
    EXPECT_EQ(" I/Foo: y\n", capture2.Finish());
}

TEST(Logger, ShutdownSilencesUntilStartup)
{
    CVULoggerPriv::Shutdown();
    StderrCapture capture;
    VuLog("/src/foo", "f", 1, "Foo", "lost", VU_LOG_SEVERITY_ERROR);
    EXPECT_EQ("", capture.Finish());
    CVULoggerPriv::Startup();
    StderrCapture capture2;
    VuLog("/src/foo", "f", 1, "Foo", "back", VU_LOG_SEVERITY_ERROR);
    EXPECT_EQ(" E/Foo: back\n", capture2.Finish());
}

TEST(Logger, TimeStampIsEightCharactersOfLocalTime)
{
    CVULogger logger;
    const std::string time = logger.GetTime().GetData();
    ASSERT_EQ(8u, time.size()) << time;
    for (size_t i = 0; i < time.size(); ++i)
    {
        if (i == 2 || i == 5)
            EXPECT_EQ(':', time[i]) << time;
        else
            EXPECT_TRUE(isdigit(static_cast<unsigned char>(time[i]))) << time;
    }
    EXPECT_LE(std::stoi(time.substr(0, 2)), 23);
}
