/*
 * Writes a log policy's queued records on a thread of its own: Run pops one record at a time and
 * hands it to the policy's _Write. The loop ends only after StopLogging, so that call has to
 * precede the destructor, which waits until a thread listener callback sets m_bEnded under
 * m_endMutex.
 */
#include "logging/VuLoggingThread.h"

#include <stdlib.h>

#include "logging/VuLogPolicy.h"

CVULoggingThread::CVULoggingThread(CVULogPolicy* policy)
    : CVUThread("Logger", VU_PRIORITY_INHERIT, 131072), m_bStop(false), m_pPolicy(policy), m_bEnded(false)
{
    if (policy == nullptr)
    {
        VU_LOG("CVULoggingThread", VU_LOG_SEVERITY_FATAL, "Assertion failed: Policy is null!");
        abort();
    }
    AddThreadListener(this);
}

CVULoggingThread::~CVULoggingThread()
{
    WaitUntilEnded();
    Join();
    // The base tells its listeners of the destruction after this part is gone.
    RemoveThreadListener(this);
}

void CVULoggingThread::Run()
{
    if (m_pPolicy == nullptr)
        return;
    while (!m_bStop)
    {
        VU_LOGGING_PARAMS record;
        if (m_pPolicy->m_queue.WaitAndPop(record) && record.m_statement.IsNotEmpty())
            m_pPolicy->_Write(record);
    }
}

void CVULoggingThread::StopLogging()
{
    // The flag is set before the wake-up, so a thread roused from WaitAndPop finds it and leaves
    // the loop.
    m_bStop = true;
    m_pPolicy->m_queue.StopWaiting();
}

void CVULoggingThread::WaitUntilEnded()
{
    if (!IsRunning())
        return;
    CVUAutoMutex lock(m_endMutex);
    while (!m_bEnded)
        m_endCondition.Wait(m_endMutex);
}

void CVULoggingThread::OnThreadTerminated(CVUThread*)
{
    MarkEnded();
}

void CVULoggingThread::OnThreadFinished(CVUThread*)
{
    MarkEnded();
}

void CVULoggingThread::MarkEnded()
{
    CVUAutoMutex lock(m_endMutex);
    m_bEnded = true;
    m_endCondition.WakeAll();
}
