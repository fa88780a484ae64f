#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace
{
// The sample program run headless in a fresh data folder, its standard error
// written to a file of that folder.
class SampleProcess
{
public:
    SampleProcess()
    {
        char pattern[] = "/tmp/vu_sample_XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (dir == nullptr)
            return;
        m_dir = dir;
        m_log = m_dir + "/stderr.txt";
        m_pid = fork();
        if (m_pid == 0)
        {
            if (freopen(m_log.c_str(), "w", stderr) == nullptr)
                _exit(126);
            setenv("XDG_DATA_HOME", m_dir.c_str(), 1);
            unsetenv("DISPLAY");
            execl(VU_TEST_SAMPLE_APP, VU_TEST_SAMPLE_APP, "--headless", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~SampleProcess()
    {
        if (m_pid > 0 && !m_bWaited)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir);
    }

    std::string Error() const
    {
        std::ifstream in(m_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Polls standard error until the text appears (true) or the time is up.
    bool WaitFor(const std::string& text, int timeoutMs = 20000) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Error().find(text) == std::string::npos)
        {
            if (std::chrono::steady_clock::now() > end || Exited())
                return Error().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Sends the signal and waits for the exit: its status, or -1 after a
    // signal or when it does not end within the time.
    int Stop(int number, int timeoutMs = 10000)
    {
        kill(m_pid, number);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() > end)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_bWaited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    bool Exited() const
    {
        siginfo_t info = {};
        return waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
    }

    std::string m_dir;
    std::string m_log;
    pid_t m_pid = -1;
    bool m_bWaited = false;
};
}  // namespace

// The real sample, headless, with its packed layouts and fonts beside it:
// it becomes active, loads the main screen with its two page buttons and
// draws, logs no error, and ends with status 0 on SIGTERM after a clean
// teardown (the sanitizers report nothing).
TEST(SampleExecutable, StartsOnTheMainScreenAndEndsCleanlyOnSigterm)
{
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(VU_TEST_SAMPLE_APP).parent_path() /
                                        "assets/layout/default/MainScreen_PageButton.layout"));
    SampleProcess sample;
    ASSERT_TRUE(sample.WaitFor("Application did become active")) << sample.Error();
    // The main screen's first change has run its in animation and loaded.
    ASSERT_TRUE(sample.WaitFor("Proceeding with Load.")) << sample.Error();
    EXPECT_EQ(0, sample.Stop(SIGTERM)) << sample.Error();
    const std::string text = sample.Error();
    for (const char* bad : {"Assertion failed", "scene has failed", "could not create the view", "could not be initialized", "Missing placeholder", "Sanitizer",
                            " E/", " F/"})
        EXPECT_EQ(std::string::npos, text.find(bad)) << bad << "\n" << text;
}
