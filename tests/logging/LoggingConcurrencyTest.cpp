/*
 * Runs eight writer threads against calls that change the logging state at the same time. The
 * first test swaps two policies and flips their switches, then checks that all messages arrived in
 * one or the other. The second lets the writers race for the first queued message of a fresh
 * policy, and the third turns logging off and on under them. Writers are joined before the results
 * are read, so the final checks see a settled state.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "LogTestPolicy.h"
#include "logging/VuLog.h"
#include "logging/VuLogger.h"
#include "logging/VuLoggerPriv.h"

namespace
{
const int kWriters = 8;
const int kMessagesPerWriter = 300;

bool WellFormed(const std::string& line)
{
    // Whatever the switches were, a line ends with the message "m <writer> <index>".
    const size_t at = line.rfind("m ");
    // The shortest message, "m 0 0", has five characters, so a line cut off before its index fails
    // here.
    return at != std::string::npos && line.size() > at + 4;
}
} // namespace

TEST(LoggingConcurrency, WritersWhilePoliciesSwitchesAndCacheChange)
{
    CVUSharedPtr<CLogTestPolicy> direct(new CLogTestPolicy(true));
    CVUSharedPtr<CLogTestPolicy> queued(new CLogTestPolicy(false));
    CVUSharedPtr<CVULogPolicy> previous = CVULogger::GetLogPolicy();
    CVULogger::SetLogPolicy(direct);

    std::atomic<int> running(kWriters);
    std::vector<std::thread> writers;
    // The writer number w is captured by value because the loop changes it while the threads run.
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < kMessagesPerWriter; ++i)
                VuLog("/src/stress", "void Stress()", static_cast<unsigned int>(i), "Stress", "m %d %d",
                      VU_LOG_SEVERITY_INFO, w, i);
            --running;
        });

    int round = 0;
    while (running.load() > 0 && round < 100000)
    {
        // This is the policy being replaced: direct on even rounds, queued on odd ones. Its
        // switches are changed after the swap, not while it is installed.
        CLogTestPolicy* current = (round % 2 == 0) ? direct.Get() : queued.Get();
        CVULogger::SetLogPolicy((round % 2 == 0) ? CVUSharedPtr<CVULogPolicy>(queued) : CVUSharedPtr<CVULogPolicy>(direct));
        // The divisors 3, 4, 5 and 7 mix the switches differently from round to round. Round 12
        // has the cache off and the time stamp on; round 15 has both off and the function name on.
        current->SetUseLinesCache(round % 3 != 0);
        (void)current->GetLastLoggedLines(10);
        if (round % 4 == 0)
            current->EnableTimeStamp();
        else
            current->DisableTimeStamp();
        current->SetAttribute(CVULogPolicy::PROP_REPORT_FUNCTION_NAME, round % 5 == 0);
        if (round % 7 == 0)
            CVULoggerPriv::Flush();
        ++round;
        std::this_thread::yield();
    }
    for (auto& t : writers)
        t.join();

    // A null policy is fatal to install, hence the fallback to a new default one.
    CVULogger::SetLogPolicy(previous ? previous : CVULogger::CreateDefaultLogPolicy());
    // A queued line is not in Lines() until it is written, so both policies are finished before
    // they are read.
    direct->FinishQueuedWrites();
    queued->FinishQueuedWrites();

    const std::vector<std::string> a = direct->Lines();
    const std::vector<std::string> b = queued->Lines();
    // The writers sent 8 * 300 = 2400 messages, and Lines() holds direct lines as well as queued
    // ones.
    EXPECT_EQ(static_cast<size_t>(kWriters * kMessagesPerWriter), a.size() + b.size());
    for (const std::string& line : a)
        EXPECT_TRUE(WellFormed(line)) << line;
    for (const std::string& line : b)
        EXPECT_TRUE(WellFormed(line)) << line;
}

TEST(LoggingConcurrency, WritersRacingForTheFirstQueuedMessageStartOneLoggerThread)
{
    for (int round = 0; round < 5; ++round)
    {
        // Other threads of this name may already exist, so only the difference is checked.
        const int before = ThreadsNamed("Logger");
        CLogTestPolicy policy(false);
        std::atomic<int> ready(0);
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.emplace_back([&] {
                ++ready;
                // Spins until all eight writers are here, so that their first posts come close
                // enough together to race.
                while (ready.load() < kWriters)
                {
                }
                policy.Post(VU_LOG_SEVERITY_ERROR, "T", "first");
            });
        for (auto& t : writers)
            t.join();
        EXPECT_TRUE(policy.HasLoggingThread());
        EXPECT_EQ(before + 1, ThreadsNamed("Logger"));
        policy.FinishQueuedWrites();
        EXPECT_EQ(static_cast<size_t>(kWriters), policy.Lines().size());
    }
}

TEST(LoggingConcurrency, EnablingAndDisablingWhileOthersLog)
{
    // Between enabling and installing the test policy, lines go to standard error.
    StderrCapture capture;
    std::atomic<bool> stop(false);
    std::vector<std::thread> writers;
    CVUSharedPtr<CLogTestPolicy> policy(new CLogTestPolicy(true));
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&] {
            int i = 0;
            // The cap bounds the output if the toggling below takes long.
            while (!stop.load() && i < 20000)
                VuLog("/src/stress", "f", 1, "Toggle", "n %d", VU_LOG_SEVERITY_DEBUG, i++);
        });
    for (int round = 0; round < 200; ++round)
    {
        CVULogger::SetLoggingEnabled(false);
        CVULogger::SetLoggingEnabled(true);
        // Keep the default policy from writing to the test's standard error.
        CVULogger::SetLogPolicy(policy);
        if (round % 10 == 0)
        {
            CVULoggerPriv::Shutdown();
            CVULoggerPriv::Startup();
            CVULogger::SetLogPolicy(policy);
        }
    }
    stop = true;
    for (auto& t : writers)
        t.join();
    CVULogger::SetLogPolicy(CVULogger::CreateDefaultLogPolicy());
    const std::string written = capture.Finish();
    size_t start = 0;
    while (start < written.size())
    {
        const size_t end = written.find('\n', start);
        ASSERT_NE(std::string::npos, end);
        // The expected start, " D/Toggle: n ", is 13 characters long. Lines written into one
        // another would break it.
        EXPECT_EQ(0u, written.compare(start, 13, " D/Toggle: n ")) << written.substr(start, end - start);
        start = end + 1;
    }
    for (const std::string& line : policy->Lines())
        EXPECT_EQ(0u, line.find("n ")) << line;
}
