/*
 * Lets threads sleep until another thread wakes them or a timeout passes, through a POSIX
 * condition variable. The caller locks the mutex before either Wait(); the wait releases it while
 * sleeping and holds it again on return. Wakes can be spurious, so callers have to test their own
 * condition in a loop. If creation failed, m_pPriv is null and every wait and wake returns false.
 */
#include "thread/VuWaitCondition.h"

#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <string.h>
#include <time.h>

#include "thread/VuMutex.h"
#include "thread/VuMutexPriv.h"

// The POSIX condition variable behind a CVUWaitCondition, on the monotonic clock.
class CVUWaitConditionPriv
{
public:
    virtual ~CVUWaitConditionPriv()
    {
        // New() also deletes an object whose condition was never created, and such a condition
        // must not be destroyed.
        if (m_bInitialised)
            pthread_cond_destroy(&m_condition);
        memset(&m_condition, 0, sizeof(m_condition));
    }

    // Null when the condition cannot be created.
    static CVUWaitConditionPriv* New()
    {
        pthread_condattr_t attr;
        if (pthread_condattr_init(&attr) != 0)
            return nullptr;
        CVUWaitConditionPriv* priv = new CVUWaitConditionPriv();
        // The clock set here has to match the one read for the deadline in the timed Wait().
        const bool ok = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC) == 0 &&
                        pthread_cond_init(&priv->m_condition, &attr) == 0;
        pthread_condattr_destroy(&attr);
        if (!ok)
        {
            delete priv;
            return nullptr;
        }
        priv->m_bInitialised = true;
        return priv;
    }

    pthread_cond_t m_condition;
    bool m_bInitialised = false;

private:
    CVUWaitConditionPriv()
    {
        memset(&m_condition, 0, sizeof(m_condition));
    }
};

CVUWaitCondition::CVUWaitCondition() : m_pPriv(CVUWaitConditionPriv::New())
{
}

CVUWaitCondition::~CVUWaitCondition()
{
    delete m_pPriv;
    m_pPriv = nullptr;
}

bool CVUWaitCondition::Wait(CVUMutex& mutex)
{
    if (m_pPriv == nullptr || mutex.m_pPriv == nullptr)
        return false;
    return pthread_cond_wait(&m_pPriv->m_condition, &mutex.m_pPriv->m_mutex) == 0;
}

bool CVUWaitCondition::Wait(CVUMutex& mutex, VU_UINT64 timeoutMs)
{
    if (timeoutMs == WAIT_FOREVER)
        return Wait(mutex);
    if (m_pPriv == nullptr || mutex.m_pPriv == nullptr)
        return false;

    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return false;

    // Absolute deadline on the monotonic clock, saturating instead of overflowing.
    const VU_UINT64 maxSeconds = static_cast<VU_UINT64>(LONG_MAX) - 1;
    VU_UINT64 seconds = static_cast<VU_UINT64>(now.tv_sec) + timeoutMs / 1000;
    VU_UINT64 nanoseconds = static_cast<VU_UINT64>(now.tv_nsec) + (timeoutMs % 1000) * 1000000ull;
    // Both parts are below one second, so one carry is enough: 1500 ms from 10.7 s gives 11 s and
    // 1200000000 ns, which becomes 12 s and 200000000 ns.
    if (nanoseconds >= 1000000000ull)
    {
        nanoseconds -= 1000000000ull;
        ++seconds;
    }
    if (seconds > maxSeconds || seconds < static_cast<VU_UINT64>(now.tv_sec))
        seconds = maxSeconds;

    timespec deadline;
    deadline.tv_sec = static_cast<time_t>(seconds);
    deadline.tv_nsec = static_cast<long>(nanoseconds);
    // A timeout and an error both give false.
    return pthread_cond_timedwait(&m_pPriv->m_condition, &mutex.m_pPriv->m_mutex, &deadline) == 0;
}

bool CVUWaitCondition::WakeOne()
{
    // With no thread waiting, the signal is not remembered for a later wait.
    return m_pPriv != nullptr && pthread_cond_signal(&m_pPriv->m_condition) == 0;
}

bool CVUWaitCondition::WakeAll()
{
    return m_pPriv != nullptr && pthread_cond_broadcast(&m_pPriv->m_condition) == 0;
}
