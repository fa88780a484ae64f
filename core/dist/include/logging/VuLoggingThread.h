#ifndef VULOGGINGTHREAD_H
#define VULOGGINGTHREAD_H

#include "thread/VuAtomic.h"
#include "thread/VuMutex.h"
#include "thread/VuThread.h"
#include "thread/VuWaitCondition.h"

class CVULogPolicy;

// The "Logger" thread of a log policy in queued mode: takes the queued records in
// order and writes them with the policy's output.
class CVULoggingThread : public CVUThread, private CVUThread::Listener
{
public:
    // A null policy is a broken precondition: fatal.
    explicit CVULoggingThread(CVULogPolicy* policy);
    ~CVULoggingThread() override;

    void Run() override;

    // Ends the thread after the record it is writing, or at once when it waits.
    void StopLogging();
    // Waits until Run has returned, quietly (the logger's own plumbing logs nothing).
    void WaitUntilEnded();

private:
    void OnThreadTerminated(CVUThread*) override;
    void OnThreadFinished(CVUThread*) override;
    void MarkEnded();

    CVUAtomic<bool> m_bStop;
    CVULogPolicy* m_pPolicy;
    CVUMutex m_endMutex;
    CVUWaitCondition m_endCondition;
    bool m_bEnded;
};

#endif
