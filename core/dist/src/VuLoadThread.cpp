/*
 * Runs one work item on its own thread; ConfigureData has to supply the item before Run starts.
 */
#include "thread/VuLoadThread.h"

#include "logging/VuLog.h"

CVULoadThread::CVULoadThread() : CVUThread("LoadThread", VU_PRIORITY_INHERIT, 0x20000), m_pItem(nullptr)
{
}

CVULoadThread::~CVULoadThread()
{
    // Run uses m_pItem, so the thread must finish before the pointer is cleared.
    Join();
    m_pItem = nullptr;
}

void CVULoadThread::ConfigureData(IVURunOnThread* item)
{
    // A null item is ignored and an earlier one stays.
    if (item != nullptr)
    {
        m_pItem = item;
    }
}

void CVULoadThread::Run()
{
    if (m_pItem == nullptr)
    {
        VuLog(__FILE__, __PRETTY_FUNCTION__, __LINE__, "CVULoadThread::Run", "Cannot run LoadThread due to invalid data",
              VU_LOG_SEVERITY_ERROR);
        return;
    }
    m_pItem->DoInWorkerThread();
}
