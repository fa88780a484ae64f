/*
 * Checks queued writing, where posted messages are written by a separate logger thread. The tests
 * post to a CLogTestPolicy with direct writing off, wait with WaitForLines because the lines
 * arrive later, and then compare content and order. They also follow the life of the thread: a
 * queued post starts it, finishing or switching to direct writing ends it. The death tests run
 * code that must abort and match what it left on standard error.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "LogTestPolicy.h"
#include "logging/VuLoggingThread.h"
#include "thread/VuThread.h"
#include "logging/VuLoggerPriv.h"
#include "logging/VuLogger.h"

namespace
{
// Waits (bounded) until the policy has written count lines.
bool WaitForLines(const CLogTestPolicy& policy, size_t count)
{
    // Polls with a short sleep, so a thread that writes nothing makes the test fail instead of
    // hang.
    for (int i = 0; i < 30000; ++i)
    {
        if (policy.Lines().size() >= count)
            return true;
        CVUThread::Sleep(1);
    }
    return false;
}

// A queued policy that writes to standard error, slowly.
class CSlowStderrPolicy : public CVULogPolicy
{
public:
    CSlowStderrPolicy()
    {
        EnableSeverity();
        EnableTagName();
    }
    // Drains the queue while the _Write override still exists; in the base destructor it could no
    // longer be called.
    ~CSlowStderrPolicy() override { FinishQueuedWrites(); }
    bool Open() override { return true; }
    bool Close() override { return true; }
    bool IsOpen() const override { return true; }

protected:
    void _Write(const VU_LOGGING_PARAMS& record) override
    {
        // The delay lets lines pile up in the queue, so an abort that did not wait for them would
        // lose some.
        CVUThread::Sleep(20);
        CVULoggerPriv::WriteToSystemLog(record.m_statement.GetData(), record.m_statement.GetSizeInBytes());
    }
};
} // namespace

TEST(LoggingThread, FirstQueuedMessageStartsTheLoggerThreadAndLinesKeepTheirOrder)
{
    const int before = ThreadsNamed("Logger");
    CLogTestPolicy policy(false);
    EXPECT_FALSE(policy.HasLoggingThread());
    policy.SetGeneralThreshold(VU_LOG_SEVERITY_ERROR);
    // Filtered out, yet it starts the thread.
    policy.Post(VU_LOG_SEVERITY_DEBUG, "T", "filtered");
    EXPECT_TRUE(policy.HasLoggingThread());
    EXPECT_EQ(before + 1, ThreadsNamed("Logger"));

    for (int i = 0; i < 200; ++i)
        policy.Post(VU_LOG_SEVERITY_ERROR, "T", "%d", i);
    ASSERT_TRUE(WaitForLines(policy, 200));
    const std::vector<std::string> lines = policy.Lines();
    ASSERT_EQ(200u, lines.size());
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(std::to_string(i), lines[static_cast<size_t>(i)]);
    // Queued lines go through _Write alone; _WriteDirect would have left a copy here.
    EXPECT_TRUE(policy.DirectLines().empty());
}

TEST(LoggingThread, LoggerThreadSkipsEmptyStatements)
{
    CLogTestPolicy policy(false);
    policy.Post(VU_LOG_SEVERITY_ERROR, "T", "");
    policy.Post(VU_LOG_SEVERITY_ERROR, "T", "x");
    ASSERT_TRUE(WaitForLines(policy, 1));
    // Had the empty statement been written, it would be the line waited for above. The pause gives
    // a later line time to arrive before the comparison.
    CVUThread::Sleep(10);
    EXPECT_EQ(std::vector<std::string>({"x"}), policy.Lines());
}

TEST(LoggingThread, FlushWritesWhatIsQueuedAndSwitchingWriteDirectOffAgainStartsANewThread)
{
    CLogTestPolicy policy(false);
    policy.Post(VU_LOG_SEVERITY_ERROR, "T", "queued");
    ASSERT_TRUE(policy.HasLoggingThread());
    ASSERT_TRUE(WaitForLines(policy, 1));

    // Has to end the logger thread, so that the next post is written by the caller and can be
    // checked without waiting.
    policy.SetWriteDirectEnabled(true);
    EXPECT_FALSE(policy.HasLoggingThread());
    policy.Post(VU_LOG_SEVERITY_ERROR, "T", "direct");
    EXPECT_EQ(std::vector<std::string>({"direct"}), policy.DirectLines());

    policy.SetWriteDirectEnabled(false);
    policy.Post(VU_LOG_SEVERITY_ERROR, "T", "queued again");
    EXPECT_TRUE(policy.HasLoggingThread());
    ASSERT_TRUE(WaitForLines(policy, 3));
    // The direct line is here too because _WriteDirect passes it on to _Write.
    EXPECT_EQ(std::vector<std::string>({"queued", "direct", "queued again"}), policy.Lines());
    policy.FlushLogQueue();  // nothing left: no effect
    EXPECT_EQ(3u, policy.Lines().size());
}

TEST(LoggingThread, StopLoggingEndsAWaitingThreadWithoutAWrite)
{
    CLogTestPolicy policy(false);
    policy.Post(VU_LOG_SEVERITY_ERROR, "T", "one");
    ASSERT_TRUE(WaitForLines(policy, 1));
    // The only line is already written, so the thread is idle and must end without adding another.
    policy.FinishQueuedWrites();
    EXPECT_FALSE(policy.HasLoggingThread());
    EXPECT_EQ(1u, policy.Lines().size());
}

TEST(LoggingThreadDeathTest, FatalLineInQueuedModeIsWrittenBeforeTheAbort)
{
    // The statement runs in a child process, so the policy installed there does not affect later
    // tests. The pattern starts with the last info line, so a match shows that the queue was
    // written before the fatal line.
    EXPECT_DEATH(
        {
            CVULogger::SetLogPolicy(CVUSharedPtr<CVULogPolicy>(new CSlowStderrPolicy()));
            for (int i = 0; i < 5; ++i)
                VuLog("/src/foo", "f", 1, "Foo", "info %d", VU_LOG_SEVERITY_INFO, i);
            VuLog("/src/foo", "f", 7, "Foo", "Assertion failed: %s", VU_LOG_SEVERITY_FATAL, "boom");
            abort();
        },
        "I/Foo: info 4\n /src/foo::7: F/Foo: Assertion failed: boom\n");
}

TEST(LoggingThreadDeathTest, LoggingThreadWithoutPolicyIsFatal)
{
    EXPECT_DEATH({ CVULoggingThread thread(nullptr); }, "F/CVULoggingThread: Assertion failed: Policy is null!");
}

TEST(LoggerDeathTest, SettingANullPolicyIsFatal)
{
    // The pattern is a regular expression, so the full stops are escaped to match literally.
    EXPECT_DEATH(CVULogger::SetLogPolicy(CVUSharedPtr<CVULogPolicy>()),
                 "F/CVULogger::SetLogPolicy: Assertion failed: Attempting to set a null log policy\\. If attempting to "
                 "disable the logger use CVULogger::SetLoggingEnabled instead\\.");
}
