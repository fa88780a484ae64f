#ifndef VULOADTHREADMANAGER_H
#define VULOADTHREADMANAGER_H

#include "thread/VuLoadThread.h"
#include "thread/VuMutex.h"
#include "thread/VuThread.h"
#include "thread/VuThreadManager.h"
#include "thread/VuWaitCondition.h"

#include <deque>
#include <set>
#include <utility>
#include <vector>

// Runs work items on a bounded number of short-lived load threads. It is itself a
// thread ("LoadThreadMgr"): Load and Unload (from any thread) queue requests, and its
// loop starts one "LoadThread" at the lowest priority for each load request and deletes
// the items handed back for unloading, after their load threads ended.
//
// Ownership: an item passed to Load stays the caller's; an item passed to Unload
// belongs to the manager, which deletes it in every case (also when it was still
// queued for loading, or still queued when the manager is destroyed). Items are
// deleted, and finished load threads joined, without the manager's lock held, so
// that an item's destructor or work may call back into the manager.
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

private:
    typedef std::pair<IVURunOnThread*, CVULoadThread*> InProgress;

    // With the manager lock held: takes the unload requests for items still queued
    // for loading out of both queues and adds the items to the given list.
    void RemoveUnprocessed(std::vector<IVURunOnThread*>* doomed);

    std::deque<IVURunOnThread*> m_loadQueue;
    std::deque<IVURunOnThread*> m_unloadQueue;
    std::deque<InProgress> m_inProgress;
    CVUMutex m_mutex;
    CVUWaitCondition m_condition;
    bool m_bStop;
    VU_UINT32 m_slotSetId;
    CVUThreadManager* m_pSlotManager;
    // The load threads the manager owns and has not deleted yet.
    std::set<CVULoadThread*> m_loadThreads;
};

#endif
