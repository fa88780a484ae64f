/*
 * Holds the write lock from construction until the scope ends.
 */
#include "thread/VuReadWriteMutex.h"

CVUAutoWriteMutex::CVUAutoWriteMutex(CVUReadWriteMutex& mutex) : m_rMutex(mutex)
{
    m_rMutex.LockWrite();
}

CVUAutoWriteMutex::~CVUAutoWriteMutex()
{
    m_rMutex.Unlock();
}
