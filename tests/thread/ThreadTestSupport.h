/*
 * Runs a callable as a thread's body and logs thread hooks as strings for tests to compare. Hooks
 * may arrive on one thread while a test reads on another, so the listener's state is touched only
 * under its mutex.
 */
#ifndef THREADTESTSUPPORT_H
#define THREADTESTSUPPORT_H

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "thread/VuMutex.h"
#include "thread/VuThread.h"
#include "support/VuTestStderrCapture.h"

// A thread whose body is a function.
class CFunctionThread : public CVUThread
{
public:
    CFunctionThread(const char* name, std::function<void(CFunctionThread&)> body)
        : CVUThread(name), m_body(std::move(body))
    {
    }
    ~CFunctionThread() override
    {
        // Joined here because m_body and this Run override are gone once the destructor body
        // returns.
        Join();
    }
    void Run() override
    {
        // An empty body, such as nullptr, gives a thread with nothing to do; calling it would
        // throw std::bad_function_call.
        if (m_body)
            m_body(*this);
    }

private:
    std::function<void(CFunctionThread&)> m_body;
};

// Records the hooks it receives.
class CRecordingListener : public CVUThread::Listener
{
public:
    void OnThreadStarted(CVUThread* t) override { Add("started", t); }
    void OnThreadTerminated(CVUThread* t) override { Add("terminated", t); }
    void OnThreadFinished(CVUThread* t) override { Add("finished", t); }
    void OnThreadDestroyed(CVUThread* t) override { Add("destroyed", t); }

    std::vector<std::string> Events() const
    {
        // The returned copy is made before the lock is released.
        CVUAutoMutex lock(m_mutex);
        return m_events;
    }
    CVUThread* LastThread() const
    {
        CVUAutoMutex lock(m_mutex);
        return m_pLast;
    }

private:
    void Add(const char* event, CVUThread* t)
    {
        CVUAutoMutex lock(m_mutex);
        m_events.push_back(event);
        m_pLast = t;
    }

    mutable CVUMutex m_mutex;
    std::vector<std::string> m_events;
    CVUThread* m_pLast = nullptr;
};

// Captures what is written to file descriptor 2 meanwhile.
using CStderrCapture = CVUTestStderrCapture;

#endif
