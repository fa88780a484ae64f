/*
 * Lets a thread block in Wait until another calls Complete; the flag under m_mutex makes a
 * completion that arrives before the wait count as well.
 */
#include "signal/VuSignalEmitEvent.h"

CVUSignalBlockingCompletion::CVUSignalBlockingCompletion()
    : m_bComplete(false)
{
}

CVUSignalBlockingCompletion::~CVUSignalBlockingCompletion()
{
}

void CVUSignalBlockingCompletion::Complete()
{
    CVUAutoMutex guard(m_mutex);
    m_bComplete = true;
    m_condition.WakeAll();
}

bool CVUSignalBlockingCompletion::IsComplete() const
{
    CVUAutoMutex guard(m_mutex);
    return m_bComplete;
}

void CVUSignalBlockingCompletion::Wait()
{
    CVUAutoMutex guard(m_mutex);
    // Rechecks the flag because a condition wait may return without a wake.
    while (!m_bComplete)
    {
        m_condition.Wait(m_mutex);
    }
}
