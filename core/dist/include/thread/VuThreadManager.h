#ifndef VUTHREADMANAGER_H
#define VUTHREADMANAGER_H

#include "smartptr/VuSharedPtr.h"
#include "thread/VuMutex.h"
#include "thread/VuWaitCondition.h"
#include "utility/VuTypes.h"

#include <list>

// Counted sets of thread slots: a caller takes a slot before it puts work on a thread
// of a set and returns it when that thread has ended, so that at most the set's
// maximum of threads runs at once. Every operation may be called from any thread.
class CVUThreadManager
{
public:
    // One set of slots.
    class ManagerInfo
    {
    public:
        ManagerInfo(VU_UINT32 id, VU_UINT32 maximum)
            : m_id(id), m_available(maximum), m_maximum(maximum), m_bDeleted(false)
        {
        }
        bool IsThreadAvailable() const { return m_available != 0; }

        VU_UINT32 m_id;
        VU_UINT32 m_available;
        VU_UINT32 m_maximum;
        bool m_bDeleted;
        CVUWaitCondition m_condition;
    };

    CVUThreadManager();
    ~CVUThreadManager();

    // The new set's id (ids start at 1 and are never reused); 0 slots are accepted.
    VU_UINT32 CreateManager(VU_UINT32 maximum);
    // Removes an idle set at once; a set with slots taken is marked deleted and removed
    // when its last slot comes back. Callers waiting for it wake with false.
    void DeleteManager(VU_UINT32 id);
    // Takes one slot. wait 0: only when one is free; otherwise waits without limit.
    bool GetThread(VU_UINT32 id, VU_UINT32 wait);
    bool ReleaseThread(VU_UINT32 id);

    bool IsManagerExist(VU_UINT32 id);
    bool IsManagerActive(VU_UINT32 id);
    VU_UINT32 GetAvailableThreadCount(VU_UINT32 id);
    VU_UINT32 GetCreatedManagerCount();
    VU_UINT32 GetActiveManagerCount();

private:
    CVUThreadManager(const CVUThreadManager&) = delete;
    CVUThreadManager& operator=(const CVUThreadManager&) = delete;

    typedef std::list<CVUSharedPtr<ManagerInfo> > Sets;
    Sets::iterator Find(VU_UINT32 id);

    VU_UINT32 m_nextId;
    Sets m_sets;
    CVUMutex m_mutex;
};

#endif
