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
        Join();
    }
    void Run() override
    {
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
class CStderrCapture
{
public:
    CStderrCapture()
    {
        char path[] = "/tmp/vuthreadcaptureXXXXXX";
        m_fd = mkstemp(path);
        unlink(path);
        fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_fd, STDERR_FILENO);
    }
    std::string Finish()
    {
        fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        std::string text;
        char buffer[4096];
        lseek(m_fd, 0, SEEK_SET);
        ssize_t n;
        while ((n = read(m_fd, buffer, sizeof(buffer))) > 0)
            text.append(buffer, static_cast<size_t>(n));
        close(m_fd);
        return text;
    }

private:
    int m_fd = -1;
    int m_saved = -1;
};

#endif
