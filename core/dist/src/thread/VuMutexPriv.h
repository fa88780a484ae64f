#ifndef VUMUTEXPRIV_H
#define VUMUTEXPRIV_H

#include <pthread.h>

// The POSIX mutex behind a CVUMutex.
class CVUMutexPriv
{
public:
    virtual ~CVUMutexPriv();

    // Null when the mutex cannot be created.
    static CVUMutexPriv* New(bool recursive);

    pthread_mutex_t m_mutex;
    bool m_bInitialised = false;

private:
    CVUMutexPriv();
};

#endif
