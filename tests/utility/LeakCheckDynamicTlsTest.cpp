// The leak check at exit under the test run's AddressSanitizer options, in a
// process whose block of dynamic TLS (a module loaded with dlopen, as Mesa's
// LLVM is) starts 16 bytes past a page boundary: the check runs to its end
// (its tracer does not die scanning a range near address 0), reports the one
// block leaked on purpose, and keeps the block reachable only from the TLS.

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace
{
#ifdef VU_TEST_DYNAMIC_TLS_PROGRAM
// Runs the program with the module and the sanitizer options given; its
// standard error, and its exit status (-1 after a signal).
int RunDynamicTlsProgram(const char* asanOptions, std::string& output)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        setenv("ASAN_OPTIONS", asanOptions, 1);
        unsetenv("LSAN_OPTIONS");
        execl(VU_TEST_DYNAMIC_TLS_PROGRAM, VU_TEST_DYNAMIC_TLS_PROGRAM, VU_TEST_DYNAMIC_TLS_MODULE,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof(buffer))) > 0 || (got < 0 && errno == EINTR))
    {
        if (got > 0)
            output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif
}  // namespace

TEST(LeakCheckDynamicTls, BlockAtAPageStartLeavesTheCheckWhole)
{
#ifndef VU_TEST_DYNAMIC_TLS_PROGRAM
    GTEST_SKIP() << "only the AddressSanitizer build checks leaks";
#else
    std::string output;
    const int status = RunDynamicTlsProgram(VU_TEST_ASAN_OPTIONS, output);
    ASSERT_NE(std::string::npos, output.find("dynamic TLS block at page offset 16")) << output;
    EXPECT_EQ(std::string::npos, output.find("Tracer caught signal")) << output;
    EXPECT_EQ(std::string::npos, output.find("LeakSanitizer has encountered a fatal error")) << output;
    // The leak check ran to its end: AddressSanitizer's exit status after a
    // leak (a dying tracer ends the process with 2 before any report), and
    // only the block leaked on purpose (the one held in the TLS is reachable).
    EXPECT_EQ(1, status) << output;
    EXPECT_NE(std::string::npos, output.find("Direct leak of 77 byte(s) in 1 object(s)")) << output;
    EXPECT_NE(std::string::npos, output.find("SUMMARY: AddressSanitizer: 77 byte(s) leaked in 1 allocation(s).")) << output;
#endif
}
