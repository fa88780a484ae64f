/*
 * Checks the process-wide logger: what reaches standard error with the default policy, how one
 * policy replaces another, and what disabling and shutdown do. Most tests wrap VuLog calls in a
 * StderrCapture and compare the text from Finish; others install a CLogTestPolicy and read its
 * lines and counters. The installed policy and the enabled state are shared by the tests, so a
 * test that changes them leaves a working default policy behind.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "LogTestPolicy.h"
#include "logging/VuLog.h"
#include "logging/VuLogger.h"
#include "logging/VuLoggerPriv.h"

namespace
{
// Logged from this file's static initialisation, before main.
std::string g_staticInitOutput;
// Must stay below g_staticInitOutput: objects in one file are constructed in order of definition,
// and this constructor assigns to that string.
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
    // Only the fatal line carries the file and line number; the others have just severity and tag.
    EXPECT_EQ(" E/Foo: x\n /src/foo::42: F/Foo: x\n W/Macro: 50%\n", capture.Finish());
}

TEST(Logger, DisabledLoggingWritesNothingAndEnablingGivesAFreshDefaultPolicy)
{
    CVUSharedPtr<CLogTestPolicy> custom(new CLogTestPolicy());
    CVULogger::SetLogPolicy(custom);
    CVULogger::SetLoggingEnabled(false);
    EXPECT_FALSE(CVULogger::IsLoggingEnabled());
    EXPECT_FALSE(CVULogger::GetLogPolicy());
    // The message below passes address 16 as a string, so formatting it would most likely crash
    // the test instead of going unnoticed.
    StderrCapture capture;
    // A disabled logger reads no argument.
    VuLog("/src/foo", "f", 1, "Foo", "%s", VU_LOG_SEVERITY_ERROR, reinterpret_cast<const char*>(16));
    EXPECT_EQ("", capture.Finish());

    CVULogger::SetLoggingEnabled(true);
    CVUSharedPtr<CVULogPolicy> policy = CVULogger::GetLogPolicy();
    ASSERT_TRUE(policy);
    EXPECT_TRUE(policy != custom);
    EXPECT_EQ(1u, custom.GetUseCount());  // the logger let it go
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
        // In a time such as 09:05:07 the colons stand at index 2 and 5 and digits everywhere else.
        if (i == 2 || i == 5)
            EXPECT_EQ(':', time[i]) << time;
        else
            EXPECT_TRUE(isdigit(static_cast<unsigned char>(time[i]))) << time;
    }
    EXPECT_LE(std::stoi(time.substr(0, 2)), 23);
}

namespace
{
// A policy whose Open and Close log: they run under the policy lock.
class CChattyPolicy : public CLogTestPolicy
{
public:
    bool Open() override
    {
        // Sent while SetLogPolicy is still opening this policy, so it cannot be written through
        // the policy itself.
        VuLog("/src/chatty", "Open", 1, "Chatty", "opening", VU_LOG_SEVERITY_INFO);
        return CLogTestPolicy::Open();
    }
    bool Close() override
    {
        VuLog("/src/chatty", "Close", 2, "Chatty", "closing", VU_LOG_SEVERITY_INFO);
        return CLogTestPolicy::Close();
    }
};
} // namespace

TEST(Logger, SetLogPolicyClosesTheOldPolicyAndOpensTheNewOne)
{
    CVUSharedPtr<CLogTestPolicy> first(new CLogTestPolicy());
    CVUSharedPtr<CLogTestPolicy> second(new CLogTestPolicy());
    CVULogger::SetLogPolicy(first);
    EXPECT_EQ(1, first->Opens());
    EXPECT_TRUE(CVULogger::GetLogPolicy() == first);
    CVULogger::SetLogPolicy(second);
    EXPECT_EQ(1, first->Closes());
    EXPECT_EQ(1, second->Opens());

    // A policy found closed is opened again by the next message.
    second->Close();
    VuLog("/src/foo", "f", 1, "Foo", "reopen", VU_LOG_SEVERITY_ERROR);
    // One opening came from SetLogPolicy, the second from the message that found the policy
    // closed.
    EXPECT_EQ(2, second->Opens());
    // The line is the bare message because this policy has neither severity nor tag name switched
    // on.
    EXPECT_EQ(std::vector<std::string>({"reopen"}), second->Lines());
    EXPECT_TRUE(first->Lines().empty());

    CVULogger::SetLogPolicy(CVULogger::CreateDefaultLogPolicy());
}

TEST(Logger, MessagesLoggedUnderThePolicyLockGoStraightToStandardError)
{
    StderrCapture capture;
    CVUSharedPtr<CChattyPolicy> chatty(new CChattyPolicy());
    CVULogger::SetLogPolicy(chatty);  // Open logs while the policy lock is held
    CVULogger::SetLogPolicy(CVULogger::CreateDefaultLogPolicy());  // so does Close
    EXPECT_EQ(" I/Chatty: opening\n I/Chatty: closing\n", capture.Finish());
    EXPECT_TRUE(chatty->Lines().empty());
}

TEST(Logger, ReplacedQueuedPolicyWritesWhatItHadQueued)
{
    // False switches direct writing off, so messages are queued for a logger thread.
    CVUSharedPtr<CLogTestPolicy> queued(new CLogTestPolicy(false));
    CVULogger::SetLogPolicy(queued);
    for (int i = 0; i < 50; ++i)
        VuLog("/src/foo", "f", 1, "Foo", "%d", VU_LOG_SEVERITY_ERROR, i);
    // Replacing the policy has to drain its queue and end its thread before returning, because the
    // checks below follow without any wait and expect all 50 lines, 0 to 49.
    CVULogger::SetLogPolicy(CVULogger::CreateDefaultLogPolicy());
    EXPECT_FALSE(queued->HasLoggingThread());
    const std::vector<std::string> lines = queued->Lines();
    ASSERT_EQ(50u, lines.size());
    EXPECT_EQ("49", lines.back());
}
