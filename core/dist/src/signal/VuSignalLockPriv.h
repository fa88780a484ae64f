#ifndef VUSIGNALLOCKPRIV_H
#define VUSIGNALLOCKPRIV_H

#include "thread/VuMutex.h"

#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <sched.h>
#include <unistd.h>

// Lock ordering helpers shared by signals and signal handlers. Each side owns one
// recursive mutex and must also hold the other side's; to avoid lock-order
// deadlocks the second mutex is only ever tried, and on failure everything is
// released and retried after a short randomised back-off.
namespace VuSignalLock
{
// A per-thread random source for the back-off sleeps (rand itself shares one
// hidden state between all threads).
inline unsigned int BackOffRandom()
{
    static thread_local unsigned int seed = (unsigned int)time(nullptr) ^ (unsigned int)(size_t)&seed;
    return (unsigned int)rand_r(&seed);
}

// Sleeps 1 to 5 ms per unit of n (one unit per connection); with n = 0 it only
// yields, so that a retry does not spin while another thread holds a lock
// through a long emission.
inline void BackOff(unsigned int n)
{
    if (n == 0)
    {
        sched_yield();
        return;
    }
    usleep((BackOffRandom() % 5 + 1) * n * 1000);
}

// Takes `own`, then tries `other`; when `other` is busy, drops `own` and backs
// off for `count()` units (read while `own` is held) before trying again.
template <typename CountFn>
void LockPair(CVURecursiveMutex* own, CVURecursiveMutex* other, CountFn count)
{
    for (;;)
    {
        own->Lock();
        if (other->TryLock())
        {
            return;
        }
        unsigned int n = count();
        own->Unlock();
        BackOff(n);
    }
}

// Undoes LockPair.
inline void UnlockPair(CVURecursiveMutex* own, CVURecursiveMutex* other)
{
    other->Unlock();
    own->Unlock();
}
}  // namespace VuSignalLock

#endif
