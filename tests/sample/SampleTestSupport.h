#ifndef SAMPLETESTSUPPORT_H
#define SAMPLETESTSUPPORT_H

#include <errno.h>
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
#include <vector>

#include "support/VuTestProgramWait.h"

// How long the sample may take to answer SIGTERM or SIGINT with the start of
// its teardown: the host sees the signal on its poll loop within a frame
// (1/60 s), leaves its loop and says "Application will terminate", the last
// line of the application's lifecycle; well under a second in the sanitizer
// build, a few times that on two cores busy with other test programs. 10 s
// leaves a margin for that and still fails a program that does not answer.
// The rest of the exit is waited for as a child's end (a start-up's
// deadline, which only bounds a hang): the teardown (the screens, the
// automation server's sockets, the thread pools, the GL surface), whose
// time in the same host is bounded by the host's own exit tests, and the
// LeakSanitizer check of the heap at exit, seconds on a loaded machine,
// which the exit status and the log still report.
constexpr int kSampleSignalExitMs = 10000;

// The sample's last lifecycle line, written as its teardown begins.
const char* const kSampleTerminating = "Application will terminate";

// How long a change that a test brought about may take to show: a screen
// change after a click (a few frames and the screens' 250 ms fades), a
// label's new text, the developer panel opening or closing. Each takes under
// a second in the sanitizer build, a few times that on two loaded cores. A
// change that has not shown within 10 s was lost (a click that went nowhere):
// the wait fails then, with the sample's log, instead of waiting out a
// start-up's deadline. Only waits on a start-up (the server's port, the first
// screen) take that deadline.
constexpr int kSampleChangeBoundMs = 10000;

// The line that ends a change of screen (a debug line: the sample runs with
// --verbose to show it). A push while a change runs is dropped; after this
// line a push starts the next change.
const char* const kSampleChangeEnded = "Proceeding with Load.";

// The sample program run in a fresh data folder, its standard error written
// to a file of that folder: headless, or on the X display given.
class SampleProcess
{
public:
    explicit SampleProcess(const std::vector<std::string>& options = {"--headless"},
                           const std::string& display = std::string())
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
            if (display.empty())
                unsetenv("DISPLAY");
            else
                setenv("DISPLAY", display.c_str(), 1);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(VU_TEST_SAMPLE_APP));
            for (const std::string& option : options)
                argv.push_back(const_cast<char*>(option.c_str()));
            argv.push_back(nullptr);
            execv(VU_TEST_SAMPLE_APP, argv.data());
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

    // Polls standard error until the text appears the given number of times
    // (true), the program has ended or the time is up (false): by default
    // the bound of a change, kVuTestProgramDeadlineMs for a wait on the
    // start-up.
    bool WaitFor(const std::string& text, int times = 1, int boundMs = kSampleChangeBoundMs) const
    {
        bool ended = false;
        WaitUntil(
            [&] {
                ended = ended || Exited();
                return ended || Count(text) >= times;
            },
            boundMs, 20);
        return Count(text) >= times;
    }

    // How often the text occurs in standard error so far.
    int Count(const std::string& text) const
    {
        const std::string error = Error();
        int count = 0;
        for (size_t at = error.find(text); at != std::string::npos; at = error.find(text, at + text.size()))
            ++count;
        return count;
    }

    // Sends the signal: false when there is no child to send it to.
    bool Signal(int number)
    {
        // Never kill(-1) or kill(0) (every process, the whole group), nor an
        // id already reaped and maybe given to another process.
        if (m_pid <= 0 || m_bWaited)
            return false;
        return kill(m_pid, number) == 0;
    }

    // Sends a termination signal and waits for the exit: its status, or -1
    // after a signal, when the teardown has not begun within the time (by
    // default the bound of an answer to a termination signal), when the
    // program does not end within a start-up's deadline after that, or when
    // there is no child.
    int Stop(int number, int timeoutMs = kSampleSignalExitMs)
    {
        if (!Signal(number))
            return -1;
        if (!WaitFor(kSampleTerminating, 1, timeoutMs))
        {
            Wait(0);
            return -1;
        }
        return Wait();
    }

    // Waits for the exit without a signal: its status, or -1 after a signal,
    // when it does not end within the time or when there is no child to wait
    // for (none started, already reaped). By default the time is that of a
    // start-up: a program that fails its start ends after it.
    int Wait(int timeoutMs = kVuTestProgramDeadlineMs)
    {
        if (m_pid <= 0 || m_bWaited)
            return -1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        for (;;)
        {
            const pid_t got = waitpid(m_pid, &status, WNOHANG);
            if (got == m_pid)
                break;
            if (got < 0 && errno != EINTR)
            {
                // Not this process's child: nothing to wait for, nor to kill.
                m_bWaited = true;
                return -1;
            }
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

// A copy of the sample's assets without their fonts (its layouts only), in a
// fresh folder that goes with the object; the folder is empty when it could
// not be made.
class SampleFontlessAssets
{
public:
    SampleFontlessAssets()
    {
        char pattern[] = "/tmp/vuronofontXXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        m_folder = pattern;
        std::filesystem::copy(std::string(VU_TEST_SAMPLE_ASSETS) + "/layout", m_folder + "/layout",
                              std::filesystem::copy_options::recursive);
    }
    ~SampleFontlessAssets()
    {
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }
    SampleFontlessAssets(const SampleFontlessAssets&) = delete;
    SampleFontlessAssets& operator=(const SampleFontlessAssets&) = delete;

    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
};

#endif
