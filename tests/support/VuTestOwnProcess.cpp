#include "support/VuTestOwnProcess.h"

#include <pthread.h>
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <cerrno>
#include <cstring>

namespace
{
// What the watch of a row writes once the row's limit has passed, and when.
char g_overLimitMessage[1024];
timespec g_rowEnd;

struct RowOutcome
{
    bool forked = false;
    int status = 0;
    bool leakWasEarlier = false;
};
RowOutcome g_lastRow;

void* WatchTheRow(void*)
{
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &g_rowEnd, nullptr) == EINTR)
    {
    }
    const int fd = VuTestReportFd() >= 0 ? VuTestReportFd() : STDERR_FILENO;
    const ssize_t written = write(fd, g_overLimitMessage, std::strlen(g_overLimitMessage));
    (void)written;
    _exit(kVuRowOverLimitExit);
}
}  // namespace

int& VuRowTimeLimitSeconds()
{
    static int seconds = kVuRowTimeLimitSeconds;
    return seconds;
}

std::string VuTestRowName(const char* file, int line)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("a row");
    return name + " (" + file + ":" + std::to_string(line) + ")";
}

bool VuTestSoundServerLibraryServesACopy()
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        // libpulse makes no context at all in a copy of a process that used it.
        pa_mainloop* loop = pa_mainloop_new();
        pa_context* context =
            loop != nullptr ? pa_context_new(pa_mainloop_get_api(loop), "Vuro Engine tests") : nullptr;
        const bool serves = context != nullptr;
        if (context != nullptr)
            pa_context_unref(context);
        if (loop != nullptr)
            pa_mainloop_free(loop);
        _exit(serves ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool VuTestForkForRow()
{
    // In the program started again for a row, the row runs in that program:
    // GoogleTest's fast style would fork once more there. A copy of a process
    // that spoke to the sound server (the volume observer, the player's audio
    // output) has no sound server: libpulse refuses every call in a forked
    // process once the process it was forked from used it.
    return VuTestThreadCount() == 1 && GTEST_FLAG_GET(internal_run_death_test).empty() &&
           VuTestSoundServerLibraryServesACopy();
}

bool VuTestWatchRow(const std::string& row, int seconds)
{
    std::snprintf(g_overLimitMessage, sizeof(g_overLimitMessage),
                  "%s ran past its limit of %d s in its own process and was stopped\n", row.c_str(), seconds);
    clock_gettime(CLOCK_MONOTONIC, &g_rowEnd);
    g_rowEnd.tv_sec += seconds;
    // The watch takes no signal meant for the row.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pthread_t watch;
    const int error = pthread_create(&watch, nullptr, WatchTheRow, nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (error != 0)
    {
        std::fprintf(stderr, "no thread to watch the time of %s: %s\n", row.c_str(), std::strerror(error));
        return false;
    }
    pthread_setname_np(watch, "vu-row-limit");
    pthread_detach(watch);
    return true;
}

void VuTestStartRow(bool forked)
{
    g_lastRow = RowOutcome();
    g_lastRow.forked = forked;
}

bool VuTestRowPassed(int status)
{
    g_lastRow.status = status;
    if (!WIFEXITED(status))
        return false;
    if (WEXITSTATUS(status) == kVuRowLeakedExit && g_lastRow.forked)
        g_lastRow.leakWasEarlier = VuTestFindLeaksQuietly();
    return WEXITSTATUS(status) == 0 || g_lastRow.leakWasEarlier;
}

int VuTestLastRowStatus()
{
    return g_lastRow.status;
}

bool VuTestLastRowLeakWasEarlier()
{
    return g_lastRow.leakWasEarlier;
}
