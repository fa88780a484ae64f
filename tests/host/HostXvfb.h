#ifndef HOSTXVFB_H
#define HOSTXVFB_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/VuTestProgramWait.h"

// A private X server for one test: Xvfb started with -displayfd, so that test
// processes running side by side never share a display. Stopped (SIGTERM, then
// waited for) when the object goes.
class CVUHostTestXvfb
{
public:
    CVUHostTestXvfb()
    {
#ifdef VU_TEST_XVFB
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            dup2(fds[1], 3);
            const int devNull = open("/dev/null", O_WRONLY);
            if (devNull >= 0)
            {
                dup2(devNull, 1);
                dup2(devNull, 2);
            }
            execl(VU_TEST_XVFB, "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1400x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[32] = {};
        size_t length = 0;
        // The display number, or nothing when the server writes none in the
        // time of a wait on a started program.
        const auto end = VuTestProgramDeadline();
        while (length < sizeof(buffer) - 1)
        {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            pollfd ready = {fds[0], POLLIN, 0};
            if (left <= 0 || poll(&ready, 1, left) <= 0)
                break;
            const ssize_t got = read(fds[0], buffer + length, sizeof(buffer) - 1 - length);
            if (got <= 0)
                break;
            length += static_cast<size_t>(got);
            if (buffer[length - 1] == '\n')
                break;
        }
        close(fds[0]);
        if (length > 1 && buffer[length - 1] == '\n')
            m_display = ":" + std::string(buffer, length - 1);
#endif
    }

    ~CVUHostTestXvfb()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }

    // ":N", or empty when no server could be started.
    const std::string& GetDisplay() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

#endif
