#ifndef VULOADTHREAD_H
#define VULOADTHREAD_H

#include "thread/VuThread.h"

// A work item for the load threads.
class IVURunOnThread
{
public:
    virtual ~IVURunOnThread() {}
    // The item's work, on a load thread.
    virtual void DoInWorkerThread() = 0;
    // Clean-up hook of the item; nothing in the engine calls it.
    virtual void CleanUp() = 0;
};

// A short-lived thread named "LoadThread" that runs one work item (not owned).
class CVULoadThread : public CVUThread
{
public:
    CVULoadThread();
    virtual ~CVULoadThread();

    virtual void Run() override;

    // A null item leaves the stored one unchanged.
    void ConfigureData(IVURunOnThread* item);

private:
    IVURunOnThread* m_pItem;
};

#endif
