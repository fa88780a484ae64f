#include "event/VuEventDispatcherThread.h"

#include <unistd.h>

CVUEventDispatcherThread::CVUEventDispatcherThread(const CVUString& name, VU_PRIORITY priority,
                                                   unsigned int stackSize)
    : CVUThread(name, priority, stackSize), m_dispatcher(new CVUEventDispatcher()), m_bExitRequested(false)
{
    AddThreadListener(this);
}

CVUEventDispatcherThread::~CVUEventDispatcherThread()
{
    RemoveThreadListener(this);
    // A loop that has not started yet cannot be told to end, and Exit returns at
    // once: keep asking until the thread has left its body.
    m_bExitRequested.store(true);
    Exit(true);
    while (IsRunning())
    {
        Exit(true);
        usleep(1000);
    }
    Join();
    m_dispatcher.Reset();
}

bool CVUEventDispatcherThread::Exit(bool wait)
{
    return m_dispatcher->Exit(wait, false);
}

void CVUEventDispatcherThread::Run()
{
    if (!m_bExitRequested.load())
    {
        m_dispatcher->Start();
    }
    CVUEventDispatcher::RemoveDispatcher(GetThreadId());
}

void CVUEventDispatcherThread::OnThreadStarted(CVUThread* thread)
{
    if (thread == this)
    {
        // Posts through the registry for this thread queue from now on, before the
        // loop runs.
        CVUEventDispatcher::SetDispatcher(GetThreadId(), m_dispatcher);
    }
}

void CVUEventDispatcherThread::OnThreadTerminated(CVUThread* thread)
{
    if (thread != nullptr)
    {
        CVUEventDispatcher::RemoveDispatcher(GetThreadId());
    }
}
