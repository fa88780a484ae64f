/*
 * Runs one configured item's work on its own thread, without deleting the item.
 */
#include "thread/VuLoadThread.h"

#include "logging/VuLog.h"

CVULoadThread::CVULoadThread() : CVUThread("LoadThread", VU_PRIORITY_INHERIT, 0x20000), m_pItem(nullptr)
{
}

CVULoadThread::~CVULoadThread()
{
    // Run reads m_pItem, so the thread must end before it is cleared.
    Join();
    m_pItem = nullptr;
}

void CVULoadThread::ConfigureData(IVURunOnThread* item)
{
    if (item != nullptr)
    {
        m_pItem = item;
    }
}

void CVULoadThread::Run()
{
    if (m_pItem == nullptr)
    {
        VU_LOG("CVULoadThread::Run", VU_LOG_SEVERITY_ERROR, "Cannot run LoadThread due to invalid data");
        return;
    }
    m_pItem->DoInWorkerThread();
}
