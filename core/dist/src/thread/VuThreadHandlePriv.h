/*
 * Pairs a pthread_t with a validity flag, because no pthread_t value is reserved to mean no
 * thread.
 */
#ifndef VUTHREADHANDLEPRIV_H
#define VUTHREADHANDLEPRIV_H

#include <pthread.h>

// The POSIX identity behind a CVUThreadHandle.
class CVUThreadHandlePriv
{
public:
    CVUThreadHandlePriv() : m_thread(), m_bValid(false) {}
    explicit CVUThreadHandlePriv(pthread_t thread) : m_thread(thread), m_bValid(true) {}

    pthread_t m_thread;
    bool m_bValid;
};

#endif
