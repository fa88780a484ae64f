/*
 * Holds a read lock from construction until the scope ends.
 */
#include "thread/VuReadWriteMutex.h"

CVUAutoReadMutex::CVUAutoReadMutex(CVUReadWriteMutex& mutex) : m_rMutex(mutex)
{
    m_rMutex.LockRead();
}

CVUAutoReadMutex::~CVUAutoReadMutex()
{
    m_rMutex.Unlock();
}
