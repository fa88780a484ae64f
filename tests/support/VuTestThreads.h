#ifndef VUTESTTHREADS_H
#define VUTESTTHREADS_H

#include <dirent.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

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

// Polls a condition every pollMs milliseconds (every millisecond unless
// asking costs more) for at most the time-out, and asks it a last time then.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000, int pollMs = 1)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}

// ThreadsNamed once the threads that were joined have left the system's list:
// a thread is listed a moment longer than its join takes, so a count that is
// to come down to `expected` is read again until it has (for at most 10 s).
inline int ThreadsNamedOnceJoined(const std::string& name, int expected)
{
    int count = ThreadsNamed(name);
    WaitUntil([&] { return (count = ThreadsNamed(name)) <= expected; }, 10000);
    return count;
}

// A second thread of the process that waits until the object goes.
class WaitingThread
{
public:
    WaitingThread()
        : m_thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_done.wait(lock, [this] { return m_leave; });
        })
    {
    }
    ~WaitingThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_leave = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    WaitingThread(const WaitingThread&) = delete;
    WaitingThread& operator=(const WaitingThread&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_leave = false;
    std::thread m_thread;
};

#endif
