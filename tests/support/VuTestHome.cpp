// Linked into every test program: the program runs in a home of its own.
//
// Before anything else of the process starts, a folder is made and HOME,
// XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME, XDG_STATE_HOME,
// XDG_RUNTIME_DIR and TMPDIR point into it, so that nothing a test starts (the
// sound server's client writing its cookie, GLib's settings back end, a web
// view, the host's data folder) reads or writes the user's own files, and the
// process removes the folder with everything in it at exit. The folder is made
// under VU_TEST_HOME_ROOT when that is set (CTest sets it to a folder of the
// build that a clean-up test removes after the run, whatever the outcome), else
// under the system's temporary folder.
//
// A process started from a test (a death test's child, a program under test)
// inherits the folder through VU_TEST_HOME and leaves it alone: what such a
// child makes in the temporary folder is removed with it by the test program.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/VuFramework.h"

namespace
{
pid_t g_owner = -1;
char g_home[4096];

void RemoveHome()
{
    if (g_owner != getpid() || g_home[0] == '\0')
        return;
    std::error_code error;
    std::filesystem::remove_all(g_home, error);
}

__attribute__((constructor(101))) void MakeHome()
{
    if (std::getenv("VU_TEST_HOME") != nullptr)
        return;
    const char* root = std::getenv("VU_TEST_HOME_ROOT");
    if (root == nullptr || root[0] == '\0')
        root = std::getenv("TMPDIR");
    if (root == nullptr || root[0] == '\0')
        root = "/tmp";
    mkdir(root, 0700);
    std::string pattern = std::string(root) + "/vutest-home-XXXXXX";
    if (pattern.size() >= sizeof(g_home) || mkdtemp(pattern.data()) == nullptr)
        return;  // the tests run in the environment they were given
    pattern.copy(g_home, pattern.size());
    g_home[pattern.size()] = '\0';
    const std::string home = g_home;
    const struct
    {
        const char* name;
        const char* folder;
    } folders[] = {{"XDG_CONFIG_HOME", "/config"}, {"XDG_CACHE_HOME", "/cache"}, {"XDG_DATA_HOME", "/data"},
                   {"XDG_STATE_HOME", "/state"},   {"XDG_RUNTIME_DIR", "/run"},  {"TMPDIR", "/tmp"}};
    for (const auto& folder : folders)
    {
        const std::string path = home + folder.folder;
        mkdir(path.c_str(), 0700);
        setenv(folder.name, path.c_str(), 1);
    }
    setenv("HOME", home.c_str(), 1);
    setenv("VU_TEST_HOME", home.c_str(), 1);
    g_owner = getpid();
    std::atexit(RemoveHome);
}

// Names the case that leaves a framework behind (the next case that starts an
// engine fails on it, see CVUTestEngine): a case leaves the process as it found it.
class CVUFrameworkLeakListener : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { m_bHadFramework = CVUFramework::PeekInstance() != nullptr; }
    void OnTestEnd(const testing::TestInfo& info) override
    {
        if (!m_bHadFramework && CVUFramework::PeekInstance() != nullptr)
            std::fprintf(stderr, "[ LEAKED   ] %s.%s left a framework behind\n", info.test_suite_name(), info.name());
    }
    bool m_bHadFramework = false;
};

__attribute__((constructor(102))) void WatchFrameworks()
{
    testing::UnitTest::GetInstance()->listeners().Append(new CVUFrameworkLeakListener());
}
} // namespace
