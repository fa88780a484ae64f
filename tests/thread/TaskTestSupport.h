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
#include "support/VuTestStderrCapture.h"
#include "support/VuTestThreads.h"
#include "thread/VuTask.h"

// Collects what the default log policy writes to standard error meanwhile.
using TaskLogCapture = CVUTestStderrCapture;

// Number of occurrences of a text.
inline int Occurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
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
