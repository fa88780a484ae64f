#ifndef PLANTEDFAULTS_H
#define PLANTEDFAULTS_H

// Runs one case of the program of planted faults
// (tests/data/sanitizer/VuPlantedFaults.cpp) by itself, as the test run would
// run a program: its standard output and error into one pipe, the run's
// sanitizer options, no GoogleTest shard of the calling program. It is
// stopped, with every process of its rows, after kVuTestProgramDeadline.

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "support/VuTestProgramWait.h"

extern char** environ;

struct PlantedRun
{
    bool ended = false;  // within kVuTestProgramDeadline (else it was killed)
    int status = -1;     // its exit status, or -1 when a signal ended it
    std::string output;
    double seconds = 0;
};

#ifdef VU_TEST_PLANTED_FAULTS
inline PlantedRun RunPlantedCase(const std::string& testCase)
{
    PlantedRun run;
    std::vector<std::string> settings;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string setting = *entry;
        if (setting.rfind("GTEST_", 0) != 0 && setting.rfind("ASAN_OPTIONS=", 0) != 0 &&
            setting.rfind("TSAN_OPTIONS=", 0) != 0)
            settings.push_back(setting);
    }
#ifdef VU_TEST_ASAN_OPTIONS
    settings.push_back(std::string("ASAN_OPTIONS=") + VU_TEST_ASAN_OPTIONS);
#endif
    // As scripts/test.sh runs the ThreadSanitizer half: the first race ends the process.
    settings.push_back("TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1");
    std::vector<char*> envp;
    for (std::string& setting : settings)
        envp.push_back(setting.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=" + testCase;
    char* argv[] = {const_cast<char*>(VU_TEST_PLANTED_FAULTS), filter.data(), nullptr};

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    // A process group of its own, with the processes of its rows.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (error != 0)
    {
        run.output = std::string("cannot start ") + argv[0] + ": " + std::strerror(error);
        close(fds[0]);
        return run;
    }
    const auto deadline = VuTestProgramDeadline();
    run.ended = true;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            run.ended = false;
            break;
        }
        pollfd wait = {fds[0], POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(fds[0], buffer, sizeof(buffer));
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            break;
        if (got > 0)
            run.output.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    // Whatever of it is left, before its group's number can be another's.
    kill(-pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
#endif

// The output of a planted case for a failure message, each line indented:
// none of its GoogleTest lines is read as a case of the calling program by the
// test run's count of cases (scripts/count-cases.awk).
inline std::string PlantedOutput(const PlantedRun& run)
{
    std::istringstream lines(run.output);
    std::string shown = "the planted case's output:\n";
    for (std::string line; std::getline(lines, line);)
        shown += "  | " + line + "\n";
    return shown;
}

#endif
