#ifndef VUPRIORITYQUEUE_H
#define VUPRIORITYQUEUE_H

#include "utility/VuTypes.h"

#include <list>
#include <utility>

typedef VU_INT32 VU_PRIORITY_QUEUE_PRIORITY;

// A list of (priority, item) pairs kept in descending priority; entries of equal
// priority leave first in, first out unless pushed to the front of their priority.
template <typename T>
class CVUPriorityQueue
{
public:
    typedef std::pair<VU_PRIORITY_QUEUE_PRIORITY, T> Entry;
    typedef std::list<Entry> List;
    typedef typename List::iterator Iterator;
    typedef typename List::const_iterator ConstIterator;

    CVUPriorityQueue() {}
    virtual ~CVUPriorityQueue() {}

    // Behind every entry of the same or a higher priority. The search runs from the
    // back, so appending behind equals (the common case) costs constant time.
    void Enqueue(const T& item, VU_PRIORITY_QUEUE_PRIORITY priority)
    {
        typename List::iterator it = m_list.end();
        while (it != m_list.begin())
        {
            typename List::iterator prev = it;
            --prev;
            if (prev->first >= priority)
            {
                break;
            }
            it = prev;
        }
        m_list.insert(it, Entry(priority, item));
    }

    // Ahead of every entry of its priority.
    void Push(const T& item, VU_PRIORITY_QUEUE_PRIORITY priority)
    {
        typename List::iterator it = m_list.begin();
        while (it != m_list.end() && it->first > priority)
        {
            ++it;
        }
        m_list.insert(it, Entry(priority, item));
    }

    // Removes and returns the front item; the queue must not be empty.
    T Dequeue()
    {
        T item = m_list.front().second;
        m_list.pop_front();
        return item;
    }

    const Entry& Front() const { return m_list.front(); }
    int Count() const { return (int)m_list.size(); }
    bool IsEmpty() const { return m_list.empty(); }
    void Clear() { m_list.clear(); }

    Iterator Begin() { return m_list.begin(); }
    Iterator End() { return m_list.end(); }
    ConstIterator Begin() const { return m_list.begin(); }
    ConstIterator End() const { return m_list.end(); }
    Iterator Remove(Iterator it) { return m_list.erase(it); }

    void Swap(CVUPriorityQueue& other) { m_list.swap(other.m_list); }

    // Moves every entry of the other queue in, by priority; between equal
    // priorities the entries already here stay ahead. The other queue ends empty.
    void Merge(CVUPriorityQueue& other) { m_list.merge(other.m_list, &CVUPriorityQueue::IsLessThan); }

    template <typename Predicate>
    Iterator Find(Predicate predicate)
    {
        for (Iterator it = m_list.begin(); it != m_list.end(); ++it)
        {
            if (predicate(it->second, it->first))
            {
                return it;
            }
        }
        return m_list.end();
    }

    template <typename Predicate>
    bool Contains(Predicate predicate)
    {
        return Find(predicate) != m_list.end();
    }

    static bool IsLessThan(const Entry& a, const Entry& b) { return a.first > b.first; }

private:
    List m_list;
};

#endif
