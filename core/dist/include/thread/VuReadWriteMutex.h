#ifndef VUREADWRITEMUTEX_H
#define VUREADWRITEMUTEX_H

class CVUReadWriteMutexPriv;

// A read-write lock over a POSIX read-write lock: many readers or one writer.
class CVUReadWriteMutex
{
public:
    CVUReadWriteMutex();
    ~CVUReadWriteMutex();

    bool LockRead();
    bool LockWrite();
    bool TryLockRead();
    bool TryLockWrite();
    // Releases the caller's hold of either kind.
    bool Unlock();

private:
    CVUReadWriteMutex(const CVUReadWriteMutex&) = delete;
    CVUReadWriteMutex& operator=(const CVUReadWriteMutex&) = delete;

    CVUReadWriteMutexPriv* m_pPriv;
};

// Holds a read lock for its scope.
class CVUAutoReadMutex
{
public:
    explicit CVUAutoReadMutex(CVUReadWriteMutex& mutex);
    ~CVUAutoReadMutex();

private:
    CVUAutoReadMutex(const CVUAutoReadMutex&) = delete;
    CVUAutoReadMutex& operator=(const CVUAutoReadMutex&) = delete;

    CVUReadWriteMutex& m_rMutex;
};

// Holds a write lock for its scope.
class CVUAutoWriteMutex
{
public:
    explicit CVUAutoWriteMutex(CVUReadWriteMutex& mutex);
    ~CVUAutoWriteMutex();

private:
    CVUAutoWriteMutex(const CVUAutoWriteMutex&) = delete;
    CVUAutoWriteMutex& operator=(const CVUAutoWriteMutex&) = delete;

    CVUReadWriteMutex& m_rMutex;
};

#endif
