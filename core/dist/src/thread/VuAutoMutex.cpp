/*
 * Holds a mutex for a scope; pair Unlock with Relock before it ends.
 */
#include "thread/VuMutex.h"

CVUAutoMutex::CVUAutoMutex(CVUMutex& mutex) : m_rMutex(mutex)
{
    m_rMutex.Lock();
}

CVUAutoMutex::~CVUAutoMutex()
{
    m_rMutex.Unlock();
}

bool CVUAutoMutex::Unlock()
{
    return m_rMutex.Unlock();
}

bool CVUAutoMutex::Relock()
{
    return m_rMutex.Lock();
}
