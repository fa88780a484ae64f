#ifndef VUMUTEX_H
#define VUMUTEX_H

class CVUMutexPriv;
class CVUWaitCondition;

// A mutex over a POSIX mutex, normal or recursive. Every operation reports success
// as its bool result (true exactly when the POSIX call returned 0); nothing logs.
class CVUMutex
{
public:
    // Creation mode: 1 makes a recursive mutex, every other value a normal one.
    enum VU_MUTEX_MODE
    {
        VU_MUTEX_MODE_NORMAL = 0,
        VU_MUTEX_MODE_RECURSIVE = 1
    };

    explicit CVUMutex(VU_MUTEX_MODE mode = VU_MUTEX_MODE_NORMAL);
    virtual ~CVUMutex();

    bool Lock();
    // Takes the mutex when it is free; a normal mutex held by the caller counts as busy.
    bool TryLock();
    bool Unlock();

private:
    CVUMutex(const CVUMutex&) = delete;
    CVUMutex& operator=(const CVUMutex&) = delete;

    friend class CVUWaitCondition;
    CVUMutexPriv* m_pPriv;
};

// A mutex that its owner may lock again (and must unlock as often).
class CVURecursiveMutex : public CVUMutex
{
public:
    CVURecursiveMutex();
};

// Holds a mutex for its scope. It does not record whether it holds the mutex: a scope
// that calls Unlock calls Relock before the holder ends.
class CVUAutoMutex
{
public:
    explicit CVUAutoMutex(CVUMutex& mutex);
    ~CVUAutoMutex();

    bool Unlock();
    bool Relock();

private:
    CVUAutoMutex(const CVUAutoMutex&) = delete;
    CVUAutoMutex& operator=(const CVUAutoMutex&) = delete;

    CVUMutex& m_rMutex;
};

#endif
