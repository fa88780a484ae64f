#ifndef TASKTESTSUPPORT_H
#define TASKTESTSUPPORT_H

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "signal/VuSignalHandler.h"
#include "thread/VuTask.h"

// Collects what the default log policy writes to standard error meanwhile.
class TaskLogCapture
{
public:
    TaskLogCapture()
    {
        char path[] = "/tmp/vutasklogXXXXXX";
        m_fd = mkstemp(path);
        unlink(path);
        fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_fd, STDERR_FILENO);
    }
    ~TaskLogCapture() { Finish(); }

    std::string Finish()
    {
        if (m_fd < 0)
            return m_text;
        fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        char buffer[4096];
        lseek(m_fd, 0, SEEK_SET);
        ssize_t n;
        while ((n = read(m_fd, buffer, sizeof(buffer))) > 0)
            m_text.append(buffer, static_cast<size_t>(n));
        close(m_fd);
        m_fd = -1;
        return m_text;
    }

private:
    int m_fd = -1;
    int m_saved = -1;
    std::string m_text;
};

// Number of occurrences of a text.
inline int Occurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The number of this process's threads that the system knows by the given name.
inline int ThreadsNamed(const std::string& name)
{
    int count = 0;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr)
        return -1;
    while (dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string comm;
        std::getline(in, comm);
        if (comm == name)
            ++count;
    }
    closedir(dir);
    return count;
}

// Polls a condition every millisecond for at most the time-out.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A gate that a task waits at until the test opens it.
struct Gate
{
    std::atomic<bool> open{false};
    std::atomic<bool> reached{false};
    void Pass()
    {
        reached = true;
        while (!open)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
};

// A void task whose body is a function; counts its clean-ups.
class FunctionTask : public CVUTask<void>
{
public:
    explicit FunctionTask(std::function<void(FunctionTask&)> body = {}) : m_body(std::move(body)) {}
    FunctionTask(CVUFuture<void>& future, std::function<void(FunctionTask&)> body = {})
        : CVUTask<void>(future), m_body(std::move(body))
    {
    }
    ~FunctionTask() override
    {
        if (m_pDestroyed)
            *m_pDestroyed = true;
    }
    void Run() override
    {
        if (m_body)
            m_body(*this);
    }
    void CleanUpAfterCancellation() override { ++cleanUps; }

    std::atomic<int> cleanUps{0};
    std::atomic<bool>* m_pDestroyed = nullptr;

private:
    std::function<void(FunctionTask&)> m_body;
};

// Counts the signals of a future.
class FutureRecorder : public CVUSignalHandler
{
public:
    void OnStarted() { ++started; }
    void OnCancelled() { ++cancelled; }
    void OnCompleted() { ++completed; }
    void OnCompletedWith(const bool& value)
    {
        ++completed;
        lastValue = value;
    }

    template <typename F>
    void Watch(F& future)
    {
        future.Started.Connect(*this, &FutureRecorder::OnStarted, VU_CONNECTION_DIRECT);
        future.Cancelled.Connect(*this, &FutureRecorder::OnCancelled, VU_CONNECTION_DIRECT);
    }

    std::atomic<int> started{0};
    std::atomic<int> cancelled{0};
    std::atomic<int> completed{0};
    std::atomic<bool> lastValue{false};
};

#endif
