#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "LogTestPolicy.h"
#include "logging/VuPreferences.h"

// Preferences replace the configuration while other threads log through the
// same policy: every write sees one whole configuration.
TEST(LogConfigurationConcurrency, SetPreferencesWhileThreadsLog)
{
    char pattern[] = "/tmp/vulogconfigccXXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    const std::string path = pattern;
    std::ofstream(path) << "TAG_GENERAL = INFO\nTAG_Foo = OFF\nREPORT_TAGNAME = ON\n";

    CLogTestPolicy policy;
    policy.SetPreferences(CVUSharedPtr<CVUPreferences>(new CVUPreferences(path.c_str(), false)));
    std::atomic<bool> stop(false);
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t)
    {
        writers.emplace_back([&policy, &stop, t] {
            for (int i = 0; i < 2000 && !stop; ++i)
                policy.Post(VU_LOG_SEVERITY_WARNING, (i + t) % 2 ? "Foo" : "Bar", "line %d", i);
        });
    }
    for (int round = 0; round < 50; ++round)
    {
        policy.SetPreferences(CVUSharedPtr<CVUPreferences>(new CVUPreferences(path.c_str(), false)));
        policy.UpdateConfigMonitor();
    }
    stop = true;
    for (std::thread& writer : writers)
        writer.join();
    // Foo was silenced before any writer started; only Bar lines were written.
    for (const std::string& line : policy.Lines())
        EXPECT_EQ(0u, line.find("Bar: line ")) << line;
    unlink(path.c_str());
}
