#ifndef VULOADTHREADMANAGER_H
#define VULOADTHREADMANAGER_H

#include "thread/VuLoadThread.h"
#include "thread/VuMutex.h"
#include "thread/VuThread.h"
#include "thread/VuThreadManager.h"
#include "thread/VuWaitCondition.h"

#include <deque>
#include <utility>
#include <vector>

// Runs work items on a bounded number of persistent load threads. It is itself a
// thread ("LoadThreadMgr"): Load and Unload (from any thread) queue requests. Its loop
// starts "LoadThread" workers at the lowest priority (scheduled as background work:
// a woken load thread waits for its turn rather than taking the processor from the
// thread that queued its item) as the queue needs them, up to
// the maximum, which then stay and take queued items in order, one at a time each (stepping
// aside after every fourth, so that a thread waiting for the results takes them), until
// the manager goes; and it deletes the items handed back for unloading once their work
// has ended. (A thread per item cost more than the work of a small asset.) Once every
// load thread has had nothing to do for two seconds, the shared buffer pool
// (CVUBufferPool::Shared) is emptied.
//
// Ownership: an item passed to Load stays the caller's; an item passed to Unload
// belongs to the manager, which deletes it in every case: at once on the calling
// thread when its work has ended or never started (it is then taken out of the load
// queue), else on the load thread that runs it once its work has ended.
// Items are deleted, and finished load threads joined, without the manager's lock
// held, so that an item's destructor or work may call back into the manager.
class CVULoadThreadManager : public CVUThread
{
public:
    // A count below 1 becomes 1. The owner starts the thread (StartThread).
    explicit CVULoadThreadManager(int maxThreads);
    virtual ~CVULoadThreadManager();

    void Load(IVURunOnThread* item);
    void Unload(IVURunOnThread* item);
    void StopManager();

    virtual void Run() override;

    // The number of load threads started so far (they stay until the manager goes).
    int GetLoadThreadCount();

private:
    class Worker;

    // The loop of a load thread: takes queued items until the manager stops.
    void WorkerLoop();
    // With the manager lock held: takes the unload requests whose items are not
    // running out of the queues and adds the items to the given list.
    void TakeUnloadable(std::vector<IVURunOnThread*>* doomed);
    // With the manager lock held: whether one more load thread would have work.
    bool NeedsWorker() const;

    std::deque<IVURunOnThread*> m_loadQueue;
    std::deque<IVURunOnThread*> m_unloadQueue;
    std::deque<IVURunOnThread*> m_inProgress;  // items whose work is running
    CVUMutex m_mutex;
    CVUWaitCondition m_condition;      // the manager's: requests and ended work
    CVUWaitCondition m_workCondition;  // the load threads': queued items
    bool m_bStop;
    int m_maxThreads;
    int m_idleWorkers;  // load threads waiting for an item
    int m_pendingWakes;  // of those, the ones signalled that have not run yet
    bool m_bPoolTrimmed;  // the shared buffer pool emptied since the last item
    // The load threads the manager owns.
    std::vector<CVUThread*> m_loadThreads;
};

#endif
