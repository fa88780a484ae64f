#ifndef VUCONCURRENTQUEUE_H
#define VUCONCURRENTQUEUE_H

#include <cstddef>
#include <deque>

#include "thread/VuMutex.h"
#include "thread/VuWaitCondition.h"

// A locked first-in first-out queue between producer and consumer threads.
template <typename T>
class CVUConcurrentQueue
{
public:
    CVUConcurrentQueue() : m_bStopWaiting(false) {}

    // Appends a copy and wakes one waiting taker.
    void Push(const T& value)
    {
        CVUAutoMutex lock(m_mutex);
        m_queue.push_back(value);
        m_condition.WakeOne();
    }

    // Never waits, not even for the lock: false when the lock is busy or the queue empty.
    bool TryPop(T& value)
    {
        if (!m_mutex.TryLock())
            return false;
        bool result = false;
        if (!m_queue.empty())
        {
            value = m_queue.front();
            m_queue.pop_front();
            result = true;
        }
        m_mutex.Unlock();
        return result;
    }

    // Waits for the lock but not for an element: false when the queue is empty.
    bool Pop(T& value)
    {
        CVUAutoMutex lock(m_mutex);
        if (m_queue.empty())
            return false;
        value = m_queue.front();
        m_queue.pop_front();
        return true;
    }

    // Waits until an element is queued or waiting is stopped; false when released
    // without an element.
    bool WaitAndPop(T& value)
    {
        CVUAutoMutex lock(m_mutex);
        while (m_queue.empty() && !m_bStopWaiting)
        {
            if (!m_condition.Wait(m_mutex))
                break;
        }
        m_bStopWaiting = false;
        if (m_queue.empty())
            return false;
        value = m_queue.front();
        m_queue.pop_front();
        return true;
    }

    // Releases one current or future WaitAndPop: the request stays until one consumes it.
    void StopWaiting()
    {
        CVUAutoMutex lock(m_mutex);
        m_bStopWaiting = true;
        m_condition.WakeOne();
    }

    bool IsEmpty()
    {
        CVUAutoMutex lock(m_mutex);
        return m_queue.empty();
    }

    std::size_t GetSize()
    {
        CVUAutoMutex lock(m_mutex);
        return m_queue.size();
    }

private:
    CVUConcurrentQueue(const CVUConcurrentQueue&) = delete;
    CVUConcurrentQueue& operator=(const CVUConcurrentQueue&) = delete;

    std::deque<T> m_queue;
    CVUMutex m_mutex;
    bool m_bStopWaiting;
    CVUWaitCondition m_condition;
};

#endif
