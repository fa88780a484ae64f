/*
 * Wraps a POSIX read-write lock, which many readers or one writer can hold, and reports failure by
 * returning false. If the lock could not be created the private pointer stays null, and the lock
 * and unlock calls then return false.
 */
#include "thread/VuReadWriteMutex.h"

#include <pthread.h>
#include <string.h>

// The POSIX read-write lock behind a CVUReadWriteMutex.
class CVUReadWriteMutexPriv
{
public:
    ~CVUReadWriteMutexPriv()
    {
        if (m_bInitialised)
            pthread_rwlock_destroy(&m_lock);
    }

    // Null when the lock cannot be created.
    static CVUReadWriteMutexPriv* New()
    {
        CVUReadWriteMutexPriv* priv = new CVUReadWriteMutexPriv();
        memset(&priv->m_lock, 0, sizeof(priv->m_lock));
        if (pthread_rwlock_init(&priv->m_lock, nullptr) != 0)
        {
            // The flag is still false here, so the destructor does not destroy a lock that was
            // never initialised.
            delete priv;
            return nullptr;
        }
        priv->m_bInitialised = true;
        return priv;
    }

    pthread_rwlock_t m_lock;
    bool m_bInitialised = false;
};

CVUReadWriteMutex::CVUReadWriteMutex() : m_pPriv(CVUReadWriteMutexPriv::New())
{
}

CVUReadWriteMutex::~CVUReadWriteMutex()
{
    delete m_pPriv;
}

bool CVUReadWriteMutex::LockRead()
{
    return m_pPriv != nullptr && pthread_rwlock_rdlock(&m_pPriv->m_lock) == 0;
}

bool CVUReadWriteMutex::LockWrite()
{
    return m_pPriv != nullptr && pthread_rwlock_wrlock(&m_pPriv->m_lock) == 0;
}

bool CVUReadWriteMutex::TryLockRead()
{
    return m_pPriv != nullptr && pthread_rwlock_tryrdlock(&m_pPriv->m_lock) == 0;
}

bool CVUReadWriteMutex::TryLockWrite()
{
    return m_pPriv != nullptr && pthread_rwlock_trywrlock(&m_pPriv->m_lock) == 0;
}

bool CVUReadWriteMutex::Unlock()
{
    // One call ends either kind of hold, as POSIX uses the same unlock for readers and writers.
    return m_pPriv != nullptr && pthread_rwlock_unlock(&m_pPriv->m_lock) == 0;
}
