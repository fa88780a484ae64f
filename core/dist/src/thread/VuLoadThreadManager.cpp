#include "thread/VuLoadThreadManager.h"

#include "logging/VuLog.h"

#include <algorithm>

CVULoadThreadManager::CVULoadThreadManager(int maxThreads)
    : CVUThread("LoadThreadMgr", VU_PRIORITY_INHERIT, 0x20000),
      m_mutex(CVUMutex::VU_MUTEX_MODE_NORMAL),
      m_bStop(false),
      m_slotSetId(0),
      m_pSlotManager(new CVUThreadManager())
{
    if (maxThreads < 1)
    {
        maxThreads = 1;
    }
    m_slotSetId = m_pSlotManager->CreateManager(static_cast<VU_UINT32>(maxThreads));
}

CVULoadThreadManager::~CVULoadThreadManager()
{
    StopManager();
    Join();
    for (std::set<CVULoadThread*>::iterator it = m_loadThreads.begin(); it != m_loadThreads.end(); ++it)
    {
        delete *it;  // joins it
    }
    m_loadThreads.clear();
    if (m_slotSetId != 0)
    {
        m_pSlotManager->DeleteManager(m_slotSetId);
    }
    delete m_pSlotManager;
    m_pSlotManager = nullptr;
    // Unload requests are owned: delete each item once. Items only queued for loading
    // stay their owners'.
    std::set<IVURunOnThread*> unloaded(m_unloadQueue.begin(), m_unloadQueue.end());
    for (std::set<IVURunOnThread*>::iterator it = unloaded.begin(); it != unloaded.end(); ++it)
    {
        delete *it;
    }
    m_unloadQueue.clear();
    m_loadQueue.clear();
}

void CVULoadThreadManager::Load(IVURunOnThread* item)
{
    if (item == nullptr)
    {
        VU_LOG("CVULoadThreadManager::Load", VU_LOG_SEVERITY_ERROR, "Invalid input data.");
        return;
    }
    CVUAutoMutex lock(m_mutex);
    m_loadQueue.push_back(item);
    m_condition.WakeOne();
}

void CVULoadThreadManager::Unload(IVURunOnThread* item)
{
    if (item == nullptr)
    {
        VU_LOG("CVULoadThreadManager::Unload", VU_LOG_SEVERITY_ERROR, "Invalid input data.");
        return;
    }
    CVUAutoMutex lock(m_mutex);
    // The manager deletes what it is given: a second request for the same item would
    // delete it twice.
    if (std::find(m_unloadQueue.begin(), m_unloadQueue.end(), item) != m_unloadQueue.end())
    {
        return;
    }
    m_unloadQueue.push_back(item);
    m_condition.WakeOne();
}

void CVULoadThreadManager::StopManager()
{
    CVUAutoMutex lock(m_mutex);
    m_bStop = true;
    m_condition.WakeAll();
}

void CVULoadThreadManager::RemoveUnprocessed(std::vector<IVURunOnThread*>* doomed)
{
    for (std::deque<IVURunOnThread*>::iterator it = m_unloadQueue.begin(); it != m_unloadQueue.end();)
    {
        std::deque<IVURunOnThread*>::iterator queued = std::find(m_loadQueue.begin(), m_loadQueue.end(), *it);
        if (queued == m_loadQueue.end())
        {
            ++it;
            continue;
        }
        // Never run, but handed over for unloading: it is ours to delete.
        doomed->push_back(*it);
        m_loadQueue.erase(queued);
        it = m_unloadQueue.erase(it);
    }
}

void CVULoadThreadManager::Run()
{
    std::vector<IVURunOnThread*> doomed;
    m_mutex.Lock();
    while (!m_bStop)
    {
        while (m_loadQueue.empty() && m_unloadQueue.empty() && !m_bStop)
        {
            m_condition.Wait(m_mutex);
        }
        RemoveUnprocessed(&doomed);

        if (!m_loadQueue.empty() && m_pSlotManager->GetThread(m_slotSetId, 0))
        {
            CVULoadThread* thread = new CVULoadThread();
            m_loadThreads.insert(thread);
            thread->SetPriority(VU_PRIORITY_LOWEST);
            IVURunOnThread* item = m_loadQueue.front();
            m_loadQueue.pop_front();
            thread->ConfigureData(item);
            m_inProgress.push_back(InProgress(item, thread));
            thread->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
        }

        // The load thread of an unloaded item, joined once the lock is released.
        CVULoadThread* finished = nullptr;
        if (!m_unloadQueue.empty())
        {
            IVURunOnThread* item = m_unloadQueue.front();
            m_unloadQueue.pop_front();
            std::deque<InProgress>::iterator it = m_inProgress.begin();
            while (it != m_inProgress.end() && it->first != item)
            {
                ++it;
            }
            if (it != m_inProgress.end())
            {
                finished = it->second;
                m_inProgress.erase(it);
                m_loadThreads.erase(finished);
            }
            doomed.push_back(item);
        }

        CVULoadThread* oldest = nullptr;
        bool releaseOldest = false;
        if (m_pSlotManager->GetAvailableThreadCount(m_slotSetId) == 0 && finished == nullptr)
        {
            if (!m_inProgress.empty())
            {
                oldest = m_inProgress.front().second;
                m_inProgress.pop_front();
                m_loadThreads.erase(oldest);
            }
            else
            {
                VU_LOG("CVULoadThreadManager::Run", VU_LOG_SEVERITY_ERROR, "Inconsistent state in LoadThreadManager");
            }
            releaseOldest = true;
        }
        m_mutex.Unlock();

        if (finished != nullptr)
        {
            delete finished;  // joins it: the item's work has ended
            m_pSlotManager->ReleaseThread(m_slotSetId);
        }
        if (oldest != nullptr)
        {
            oldest->Join();
            delete oldest;
        }
        if (releaseOldest)
        {
            m_pSlotManager->ReleaseThread(m_slotSetId);
        }
        for (size_t i = 0; i < doomed.size(); ++i)
        {
            delete doomed[i];
        }
        doomed.clear();
        m_mutex.Lock();
    }
    m_mutex.Unlock();
}
