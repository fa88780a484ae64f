/*
 * Keeps numbered sets of thread permits; it only counts and starts no threads itself. GetThread
 * takes a unit from a set, waiting if asked to, and ReleaseThread puts it back and wakes a waiter.
 * A set deleted while units are out stays listed, flagged as deleted, until the last unit returns.
 * One mutex guards the list and the counters of all sets.
 */
#include "thread/VuThreadManager.h"

#include "logging/VuLog.h"

CVUThreadManager::CVUThreadManager() : m_nextId(1), m_mutex(CVUMutex::VU_MUTEX_MODE_NORMAL)
{
}

CVUThreadManager::~CVUThreadManager()
{
    // The sets' records go when their last shared pointer goes.
    CVUAutoMutex lock(m_mutex);
    m_sets.clear();
}

CVUThreadManager::Sets::iterator CVUThreadManager::Find(VU_UINT32 id)
{
    for (Sets::iterator it = m_sets.begin(); it != m_sets.end(); ++it)
    {
        if ((*it)->m_id == id)
        {
            return it;
        }
    }
    return m_sets.end();
}

VU_UINT32 CVUThreadManager::CreateManager(VU_UINT32 maximum)
{
    CVUAutoMutex lock(m_mutex);
    const VU_UINT32 id = m_nextId++;
    m_sets.push_back(CVUSharedPtr<ManagerInfo>(new ManagerInfo(id, maximum)));
    return id;
}

void CVUThreadManager::DeleteManager(VU_UINT32 id)
{
    CVUAutoMutex lock(m_mutex);
    Sets::iterator it = Find(id);
    if (it == m_sets.end())
    {
        return;
    }
    // This reference keeps the record alive after the erase below drops the list's own.
    CVUSharedPtr<ManagerInfo> set = *it;
    set->m_bDeleted = true;
    // Waiters hold the record themselves; they wake, see the flag and give up.
    set->m_condition.WakeAll();
    // With a maximum of 3 and 1 unit out, 2 are available, so the set stays listed for
    // ReleaseThread to find; that release brings it to 3 and erases it.
    if (set->m_available == set->m_maximum)
    {
        m_sets.erase(it);
    }
}

bool CVUThreadManager::GetThread(VU_UINT32 id, VU_UINT32 wait)
{
    CVUAutoMutex lock(m_mutex);
    Sets::iterator it = Find(id);
    if (it == m_sets.end())
    {
        return false;
    }
    CVUSharedPtr<ManagerInfo> set = *it;
    if (set->m_bDeleted)
    {
        return false;
    }
    // The value acts as a yes or no: any non-zero wait has no time limit.
    if (wait == 0)
    {
        if (!set->IsThreadAvailable())
        {
            return false;
        }
    }
    else
    {
        // Another caller may take the unit before this one wakes, so the test is repeated. The
        // wait gives up the mutex and the list may change meanwhile, so only the record is used
        // afterwards, not the iterator.
        while (!set->IsThreadAvailable() && !set->m_bDeleted)
        {
            set->m_condition.Wait(m_mutex);
        }
        // Deletion wins even when a unit is free.
        if (set->m_bDeleted)
        {
            return false;
        }
    }
    --set->m_available;
    return true;
}

bool CVUThreadManager::ReleaseThread(VU_UINT32 id)
{
    CVUAutoMutex lock(m_mutex);
    Sets::iterator it = Find(id);
    if (it == m_sets.end())
    {
        return false;
    }
    CVUSharedPtr<ManagerInfo> set = *it;
    if (set->m_available == set->m_maximum)
    {
        VU_LOG("CVUThreadManager::ReleaseThread", VU_LOG_SEVERITY_ERROR, "Too many releaseThread calls");
        return false;
    }
    ++set->m_available;
    if (set->m_bDeleted)
    {
        if (set->m_available == set->m_maximum)
        {
            m_sets.erase(it);
        }
    }
    else
    {
        // One unit came back, so one waiter is enough.
        set->m_condition.WakeOne();
    }
    return true;
}

bool CVUThreadManager::IsManagerExist(VU_UINT32 id)
{
    CVUAutoMutex lock(m_mutex);
    return Find(id) != m_sets.end();
}

bool CVUThreadManager::IsManagerActive(VU_UINT32 id)
{
    CVUAutoMutex lock(m_mutex);
    Sets::iterator it = Find(id);
    return it != m_sets.end() && !(*it)->m_bDeleted;
}

VU_UINT32 CVUThreadManager::GetAvailableThreadCount(VU_UINT32 id)
{
    CVUAutoMutex lock(m_mutex);
    Sets::iterator it = Find(id);
    return it != m_sets.end() ? (*it)->m_available : 0;
}

VU_UINT32 CVUThreadManager::GetCreatedManagerCount()
{
    CVUAutoMutex lock(m_mutex);
    return static_cast<VU_UINT32>(m_sets.size());
}

VU_UINT32 CVUThreadManager::GetActiveManagerCount()
{
    CVUAutoMutex lock(m_mutex);
    VU_UINT32 count = 0;
    for (Sets::iterator it = m_sets.begin(); it != m_sets.end(); ++it)
    {
        if (!(*it)->m_bDeleted)
        {
            ++count;
        }
    }
    return count;
}
