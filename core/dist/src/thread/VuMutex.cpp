/*
 * Wraps a POSIX mutex so that a failure shows as a false return. The factory gives back either an
 * initialised mutex or null, and the lock calls test for null first, so after a failed creation
 * they return false and nothing is locked.
 */
#include "thread/VuMutex.h"

#include <pthread.h>
#include <string.h>

#include "thread/VuMutexPriv.h"

CVUMutexPriv::CVUMutexPriv()
{
    memset(&m_mutex, 0, sizeof(m_mutex));
}

CVUMutexPriv::~CVUMutexPriv()
{
    if (m_bInitialised)
        pthread_mutex_destroy(&m_mutex);
    memset(&m_mutex, 0, sizeof(m_mutex));
}

CVUMutexPriv* CVUMutexPriv::New(bool recursive)
{
    CVUMutexPriv* priv = new CVUMutexPriv();
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0)
    {
        // Nothing was initialised: skip the destroy of the destructor.
        priv->m_bInitialised = false;
        delete priv;
        return nullptr;
    }
    // The || skips pthread_mutex_init when the type is refused, so on either failure only the
    // attribute object needs destroying.
    if (pthread_mutexattr_settype(&attr, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL) != 0 ||
        pthread_mutex_init(&priv->m_mutex, &attr) != 0)
    {
        pthread_mutexattr_destroy(&attr);
        priv->m_bInitialised = false;
        delete priv;
        return nullptr;
    }
    pthread_mutexattr_destroy(&attr);
    priv->m_bInitialised = true;
    return priv;
}

CVUMutex::CVUMutex(VU_MUTEX_MODE mode) : m_pPriv(CVUMutexPriv::New(mode == VU_MUTEX_MODE_RECURSIVE))
{
}

CVUMutex::~CVUMutex()
{
    delete m_pPriv;
    m_pPriv = nullptr;
}

bool CVUMutex::Lock()
{
    return m_pPriv != nullptr && pthread_mutex_lock(&m_pPriv->m_mutex) == 0;
}

bool CVUMutex::TryLock()
{
    // False also when the mutex is already held, as trylock does not wait.
    return m_pPriv != nullptr && pthread_mutex_trylock(&m_pPriv->m_mutex) == 0;
}

bool CVUMutex::Unlock()
{
    return m_pPriv != nullptr && pthread_mutex_unlock(&m_pPriv->m_mutex) == 0;
}
