#include "thread/VuLoadThreadManager.h"

#include "logging/VuLog.h"
#include "utility/VuBufferPool.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <pthread.h>
#include <sched.h>

namespace
{
// How long the load threads have had nothing to do before the shared buffer pool
// is emptied.
const VU_UINT64 IDLE_TRIM_MS = 2000;
// The items a load thread runs before it steps aside for the threads waiting for
// their results.
const int ITEMS_PER_TURN = 4;
}  // namespace

// A persistent load thread: runs the manager's worker loop.
class CVULoadThreadManager::Worker : public CVUThread
{
public:
    explicit Worker(CVULoadThreadManager& manager) : CVUThread("LoadThread", VU_PRIORITY_INHERIT, 0x20000), m_manager(manager)
    {
    }
    ~Worker() override { Join(); }
    void Run() override
    {
#ifdef SCHED_BATCH
        // Background work: a load thread woken for a new item does not take the
        // processor from the thread that queued it (which may have more to queue)
        // but waits for its turn.
        sched_param param;
        memset(&param, 0, sizeof(param));
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
#endif
        m_manager.WorkerLoop();
    }

private:
    CVULoadThreadManager& m_manager;
};

CVULoadThreadManager::CVULoadThreadManager(int maxThreads)
    : CVUThread("LoadThreadMgr", VU_PRIORITY_INHERIT, 0x20000),
      m_mutex(CVUMutex::VU_MUTEX_MODE_NORMAL),
      m_bStop(false),
      m_maxThreads(maxThreads < 1 ? 1 : maxThreads),
      m_idleWorkers(0),
      m_pendingWakes(0),
      m_bPoolTrimmed(true)
{
}

CVULoadThreadManager::~CVULoadThreadManager()
{
    StopManager();
    Join();
    // The load threads end after the work they are doing; queued items stay queued.
    // (Nothing starts a load thread once the manager's loop has ended.)
    for (size_t i = 0; i < m_loadThreads.size(); ++i)
    {
        delete m_loadThreads[i];  // joins it
    }
    m_loadThreads.clear();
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
    bool wakeWorker = false;
    bool wakeManager = false;
    {
        CVUAutoMutex lock(m_mutex);
        m_loadQueue.push_back(item);
        // A load thread is woken only when one is waiting and not already woken:
        // busy ones take the item from the queue when their work ends, and a woken
        // one takes every item queued before it runs (a burst of loads from a
        // thread that keeps the processor would otherwise signal once per item).
        // The manager thread is woken only when the load threads running cannot
        // take the item.
        wakeWorker = m_idleWorkers > m_pendingWakes;
        if (wakeWorker)
        {
            ++m_pendingWakes;
        }
        wakeManager = NeedsWorker();
    }
    // Woken after the lock is let go: a woken thread that ran at once would
    // otherwise only block on the lock still held here.
    if (wakeWorker)
    {
        m_workCondition.WakeOne();
    }
    if (wakeManager)
    {
        m_condition.WakeOne();
    }
}

void CVULoadThreadManager::Unload(IVURunOnThread* item)
{
    if (item == nullptr)
    {
        VU_LOG("CVULoadThreadManager::Unload", VU_LOG_SEVERITY_ERROR, "Invalid input data.");
        return;
    }
    {
        CVUAutoMutex lock(m_mutex);
        // The manager deletes what it is given: a second request for the same item would
        // delete it twice.
        if (std::find(m_unloadQueue.begin(), m_unloadQueue.end(), item) != m_unloadQueue.end())
        {
            return;
        }
        // An item still waiting to load is taken out of the load queue now, so that no
        // load thread that becomes free starts it.
        std::deque<IVURunOnThread*>::iterator queued = std::find(m_loadQueue.begin(), m_loadQueue.end(), item);
        if (queued != m_loadQueue.end())
        {
            m_loadQueue.erase(queued);
        }
        // One whose work is still running is deleted by its load thread once the
        // work has ended (no other thread is woken for it).
        if (std::find(m_inProgress.begin(), m_inProgress.end(), item) != m_inProgress.end())
        {
            m_unloadQueue.push_back(item);
            return;
        }
    }
    // Done or never run: nothing else refers to it any more, so it goes at once, on
    // the calling thread and without the lock held, rather than waking the manager
    // thread for every finished item.
    delete item;
}

void CVULoadThreadManager::StopManager()
{
    CVUAutoMutex lock(m_mutex);
    m_bStop = true;
    m_condition.WakeAll();
    m_workCondition.WakeAll();
}

int CVULoadThreadManager::GetLoadThreadCount()
{
    CVUAutoMutex lock(m_mutex);
    return static_cast<int>(m_loadThreads.size());
}

void CVULoadThreadManager::TakeUnloadable(std::vector<IVURunOnThread*>* doomed)
{
    for (std::deque<IVURunOnThread*>::iterator it = m_unloadQueue.begin(); it != m_unloadQueue.end();)
    {
        IVURunOnThread* item = *it;
        if (std::find(m_inProgress.begin(), m_inProgress.end(), item) != m_inProgress.end())
        {
            ++it;  // deleted once its work has ended
            continue;
        }
        // Never run (then dropped from the load queue) or done: ours to delete.
        std::deque<IVURunOnThread*>::iterator queued = std::find(m_loadQueue.begin(), m_loadQueue.end(), item);
        if (queued != m_loadQueue.end())
        {
            m_loadQueue.erase(queued);
        }
        doomed->push_back(item);
        it = m_unloadQueue.erase(it);
    }
}

bool CVULoadThreadManager::NeedsWorker() const
{
    const size_t idle = m_loadThreads.size() - m_inProgress.size();
    return m_loadQueue.size() > idle && static_cast<int>(m_loadThreads.size()) < m_maxThreads;
}

void CVULoadThreadManager::WorkerLoop()
{
    int ranThisTurn = 0;
    m_mutex.Lock();
    for (;;)
    {
        while (m_loadQueue.empty() && !m_bStop)
        {
            // Waiting leaves the processor anyway: a new turn begins on waking.
            ranThisTurn = 0;
            ++m_idleWorkers;
            // The last load thread to go idle watches for a pause in the loading:
            // once they have all had nothing to do for a while, the buffers kept
            // for the next container reads are freed.
            const bool watch = !m_bPoolTrimmed && m_inProgress.empty() &&
                               m_idleWorkers == static_cast<int>(m_loadThreads.size());
            bool woken = true;
            if (watch)
            {
                woken = m_workCondition.Wait(m_mutex, IDLE_TRIM_MS);
            }
            else
            {
                m_workCondition.Wait(m_mutex);
            }
            --m_idleWorkers;
            // Woken by a load or not (a spurious wake-up only makes the next load
            // signal once more).
            if (m_pendingWakes > 0)
            {
                --m_pendingWakes;
            }
            if (!woken && !m_bPoolTrimmed && m_loadQueue.empty() && m_inProgress.empty() && !m_bStop)
            {
                m_bPoolTrimmed = true;
                m_mutex.Unlock();
                CVUBufferPool::Shared().Trim();
                m_mutex.Lock();
            }
        }
        if (m_bStop)
        {
            break;
        }
        IVURunOnThread* item = m_loadQueue.front();
        m_loadQueue.pop_front();
        m_inProgress.push_back(item);
        m_bPoolTrimmed = false;
        m_mutex.Unlock();

        item->DoInWorkerThread();

        // The item is marked done before this thread steps aside, so that the
        // thread taking its result can unload (delete) it at once. One unloaded
        // while it ran is deleted here, without the lock held.
        IVURunOnThread* unloaded = nullptr;
        m_mutex.Lock();
        m_inProgress.erase(std::find(m_inProgress.begin(), m_inProgress.end(), item));
        std::deque<IVURunOnThread*>::iterator request = std::find(m_unloadQueue.begin(), m_unloadQueue.end(), item);
        if (request != m_unloadQueue.end())
        {
            m_unloadQueue.erase(request);
            unloaded = item;
        }
        m_mutex.Unlock();
        delete unloaded;

        // Background work steps aside after every few items (Linux gives ordinary
        // threads no lower priority to start them at): a thread waiting for their
        // completions, such as the loader's, takes them together before more are
        // decoded. Taken soon, results are freed while their memory is still fresh
        // and their buffers go round again; left until every queued item is done,
        // all results are alive at once. Stepping aside after each item instead
        // switches threads twice per item where they share one processor.
        if (++ranThisTurn >= ITEMS_PER_TURN)
        {
            ranThisTurn = 0;
            CVUThread::YieldCurrentThread();
        }

        m_mutex.Lock();
    }
    m_mutex.Unlock();
}

void CVULoadThreadManager::Run()
{
    std::vector<IVURunOnThread*> doomed;
    m_mutex.Lock();
    while (!m_bStop)
    {
        TakeUnloadable(&doomed);
        const bool startWorker = NeedsWorker();
        if (doomed.empty() && !startWorker)
        {
            m_condition.Wait(m_mutex);
            continue;
        }
        Worker* worker = nullptr;
        if (startWorker)
        {
            worker = new Worker(*this);
            m_loadThreads.push_back(worker);
        }
        m_mutex.Unlock();

        if (worker != nullptr)
        {
            worker->SetPriority(VU_PRIORITY_LOWEST);
            worker->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
        }
        // Deleted without the lock held: an item's destructor may call back.
        for (size_t i = 0; i < doomed.size(); ++i)
        {
            delete doomed[i];
        }
        doomed.clear();
        m_mutex.Lock();
    }
    m_mutex.Unlock();
}
