#ifndef VUPRIORITYQUEUE_H
#define VUPRIORITYQUEUE_H

#include "utility/VuTypes.h"

#include <list>
#include <map>
#include <utility>

typedef VU_INT32 VU_PRIORITY_QUEUE_PRIORITY;

// A list of (priority, item) pairs kept in descending priority; entries of equal
// priority leave first in, first out unless pushed to the front of their priority.
// The last entry of each priority present is indexed, so that enqueueing costs
// the logarithm of the number of priorities, however many entries of lower
// priorities wait behind (texture uploads queued behind a frame's buffers).
template <typename T>
class CVUPriorityQueue
{
public:
    typedef std::pair<VU_PRIORITY_QUEUE_PRIORITY, T> Entry;
    typedef std::list<Entry> List;
    typedef typename List::iterator Iterator;
    typedef typename List::const_iterator ConstIterator;

    CVUPriorityQueue() {}
    CVUPriorityQueue(const CVUPriorityQueue& other) : m_list(other.m_list) { Reindex(); }
    CVUPriorityQueue& operator=(const CVUPriorityQueue& other)
    {
        if (this != &other)
        {
            m_list = other.m_list;
            Reindex();
        }
        return *this;
    }
    virtual ~CVUPriorityQueue() {}

    // Behind every entry of the same or a higher priority.
    void Enqueue(const T& item, VU_PRIORITY_QUEUE_PRIORITY priority)
    {
        // The lowest priority present at or above this one: the entry goes
        // right behind its last entry (at the front when there is none).
        typename Tails::iterator group = m_tails.lower_bound(priority);
        Iterator position = m_list.begin();
        if (group != m_tails.end())
        {
            position = group->second;
            ++position;
        }
        m_tails[priority] = m_list.insert(position, Entry(priority, item));
    }

    // Ahead of every entry of its priority.
    void Push(const T& item, VU_PRIORITY_QUEUE_PRIORITY priority)
    {
        typename Tails::iterator group = m_tails.upper_bound(priority);
        Iterator position = m_list.begin();
        if (group != m_tails.end())
        {
            position = group->second;
            ++position;
        }
        Iterator inserted = m_list.insert(position, Entry(priority, item));
        if (m_tails.find(priority) == m_tails.end())
        {
            m_tails[priority] = inserted;
        }
    }

    // Removes and returns the front item; the queue must not be empty.
    T Dequeue()
    {
        T item = m_list.front().second;
        Remove(m_list.begin());
        return item;
    }

    const Entry& Front() const { return m_list.front(); }
    int Count() const { return (int)m_list.size(); }
    bool IsEmpty() const { return m_list.empty(); }
    void Clear()
    {
        m_list.clear();
        m_tails.clear();
    }

    Iterator Begin() { return m_list.begin(); }
    Iterator End() { return m_list.end(); }
    ConstIterator Begin() const { return m_list.begin(); }
    ConstIterator End() const { return m_list.end(); }
    Iterator Remove(Iterator it)
    {
        typename Tails::iterator group = m_tails.find(it->first);
        if (group != m_tails.end() && group->second == it)
        {
            Iterator previous = it;
            if (it != m_list.begin() && (--previous)->first == it->first)
            {
                group->second = previous;
            }
            else
            {
                m_tails.erase(group);
            }
        }
        return m_list.erase(it);
    }

    void Swap(CVUPriorityQueue& other)
    {
        m_list.swap(other.m_list);
        m_tails.swap(other.m_tails);
    }

    // Moves every entry of the other queue in, by priority; between equal
    // priorities the entries already here stay ahead. The other queue ends empty.
    void Merge(CVUPriorityQueue& other)
    {
        m_list.merge(other.m_list, &CVUPriorityQueue::IsLessThan);
        // The list nodes moved over as they were: the other queue's last entry
        // of a priority is now the last of that priority here.
        for (typename Tails::const_iterator it = other.m_tails.begin(); it != other.m_tails.end(); ++it)
        {
            m_tails[it->first] = it->second;
        }
        other.m_tails.clear();
    }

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
    // Last entry of each priority present.
    typedef std::map<VU_PRIORITY_QUEUE_PRIORITY, Iterator> Tails;

    void Reindex()
    {
        m_tails.clear();
        for (Iterator it = m_list.begin(); it != m_list.end(); ++it)
        {
            m_tails[it->first] = it;
        }
    }

    List m_list;
    Tails m_tails;
};

#endif
