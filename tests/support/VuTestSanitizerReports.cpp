// Linked into every test program: the program's sanitizer reports reach the
// standard error it started with (VuTestSanitizerReports.h).
//
// Before anything else of the process starts, a copy of file descriptor 2 is
// kept. Every sanitizer runtime (AddressSanitizer, UndefinedBehaviorSanitizer,
// LeakSanitizer, ThreadSanitizer) hands each piece of text that it prints to
// __sanitizer_on_print, which this file defines: while a case has put a file
// of its own in place of descriptor 2, to read what the code under test writes
// there (CVUTestStderrCapture, GoogleTest's capture), the piece is written to
// the kept copy as well. Before, a report made inside such a capture went into
// the capture's file only, and when the sanitizer ended the process there
// (ThreadSanitizer's halt_on_error, any AddressSanitizer error) the run showed
// an exit status and no report.
//
// The runtimes' own setting of where reports go (__sanitizer_set_report_fd)
// would not do: GCC links UndefinedBehaviorSanitizer's runtime as a library
// of its own, which reads its options at its first report and then puts its
// reports back on descriptor 2, closing the one it was given.
//
// A program started again for a death test or a row of its own
// (VuTestOwnProcess.h) keeps its own copy: its standard error is the one that
// GoogleTest shows when that test fails. A developer who asked the sanitizer
// for log files (log_path) gets them alone.

#include "support/VuTestSanitizerReports.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VU_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VU_TEST_SANITIZED 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
#define VU_TEST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VU_TEST_LEAK_CHECK 1
#endif
#endif

#ifdef VU_TEST_LEAK_CHECK
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
// Above the descriptors that tests and the programs they start set up by
// number (a child's output on 3).
constexpr int kLowestReportFd = 100;
int g_reportFd = -1;

#ifdef VU_TEST_SANITIZED
// False when the developer asked for log files.
bool g_passReports = true;
// True while a leak check's report is to be thrown away.
bool g_quiet = false;

bool LogFilesAsked()
{
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
    {
        const char* options = std::getenv(name);
        if (options != nullptr && std::strstr(options, "log_path=") != nullptr)
            return true;
    }
    return false;
}

bool SameFile(int a, int b)
{
    struct stat first;
    struct stat second;
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}
#endif

__attribute__((constructor(101))) void KeepStandardError()
{
    g_reportFd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, kLowestReportFd);
#ifdef VU_TEST_SANITIZED
    g_passReports = !LogFilesAsked();
#endif
}
}  // namespace

#ifdef VU_TEST_SANITIZED
// Called by the sanitizer runtimes with each piece of a report, after they
// wrote it to their own place (descriptor 2). Only what is safe inside a
// report, in any thread, at any moment: no allocation, no lock.
extern "C" void __sanitizer_on_print(const char* text)
{
    if (g_reportFd < 0 || !g_passReports || g_quiet || SameFile(STDERR_FILENO, g_reportFd))
        return;
    size_t left = std::strlen(text);
    while (left > 0)
    {
        const ssize_t written = write(g_reportFd, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}
#endif

int VuTestReportFd()
{
    return g_reportFd;
}

void VuTestReportToStandardError()
{
    const int fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, kLowestReportFd);
    if (fd < 0)
        return;
    const int before = g_reportFd;
    g_reportFd = fd;
    if (before >= 0)
        close(before);
}

bool VuTestFindLeaks()
{
#ifdef VU_TEST_LEAK_CHECK
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

bool VuTestFindLeaksQuietly()
{
#ifdef VU_TEST_LEAK_CHECK
    if (!g_passReports)
        return VuTestFindLeaks();  // into the developer's log files
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0)
        return VuTestFindLeaks();
    g_quiet = true;
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(nowhere)));
    const bool found = VuTestFindLeaks();
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(STDERR_FILENO)));
    g_quiet = false;
    close(nowhere);
    return found;
#else
    return false;
#endif
}
