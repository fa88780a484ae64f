#ifndef VUEVENTDISPATCHERTHREAD_H
#define VUEVENTDISPATCHERTHREAD_H

#include "event/VuEventDispatcher.h"
#include "thread/VuThread.h"

#include <atomic>

// A thread whose body is the blocking loop of a dispatcher of its own. The
// dispatcher is registered for the thread while it runs, so queued emissions and
// deferred deletions made for objects living on the thread are served there.
class CVUEventDispatcherThread : public CVUThread, public CVUThread::Listener
{
public:
    CVUEventDispatcherThread(const CVUString& name, VU_PRIORITY priority, unsigned int stackSize);
    // Ends the loop, waits for it, joins the thread. Never call it on the thread itself.
    virtual ~CVUEventDispatcherThread();

    // Ends the loop without emptying the queue; wait: until it has ended.
    bool Exit(bool wait);

    // Usable before the thread starts.
    const CVUSharedPtr<CVUEventDispatcher>& GetEventDispatcher() const { return m_dispatcher; }

    virtual void Run() override;
    virtual void OnThreadStarted(CVUThread* thread) override;
    virtual void OnThreadTerminated(CVUThread* thread) override;

private:
    CVUSharedPtr<CVUEventDispatcher> m_dispatcher;
    std::atomic<bool> m_bExitRequested;
};

#endif
