#ifndef VUWAITCONDITION_H
#define VUWAITCONDITION_H

#include "utility/VuTypes.h"

class CVUMutex;
class CVUWaitConditionPriv;

// A condition variable. Waits may wake without a matching wake call: waiters test
// their predicate in a loop. Timed waits run on the monotonic clock, so changing the
// system time never moves a deadline.
class CVUWaitCondition
{
public:
    // The time-out that waits without limit.
    static constexpr VU_UINT64 WAIT_FOREVER = 0xFFFFFFFFull;

    CVUWaitCondition();
    virtual ~CVUWaitCondition();

    // The caller holds the mutex; the wait releases it and holds it again on return.
    bool Wait(CVUMutex& mutex);
    // As above with a time-out in milliseconds (WAIT_FOREVER: no limit). False when
    // the time-out passed or the wait failed.
    bool Wait(CVUMutex& mutex, VU_UINT64 timeoutMs);

    bool WakeOne();
    bool WakeAll();

private:
    CVUWaitCondition(const CVUWaitCondition&) = delete;
    CVUWaitCondition& operator=(const CVUWaitCondition&) = delete;

    CVUWaitConditionPriv* m_pPriv;
};

#endif
