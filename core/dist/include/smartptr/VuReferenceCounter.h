#ifndef VUREFERENCECOUNTER_H
#define VUREFERENCECOUNTER_H

#include "thread/VuAtomic.h"

// Reports a counter destroyed while holders remain, then stops the process.
// Kept out of line so that this header does not pull in the logger (the
// logger itself holds shared pointers).
[[noreturn]] void VuReferenceCounterFatal(const char* file, const char* function, unsigned int line,
                                          unsigned int strongCount, unsigned int weakCount);

// The shared counts of one object owned through CVUSharedPtr and observed
// through CVUWeakPtr. Every shared pointer holds one strong and one weak count,
// every non-empty weak pointer one weak count. The object dies when the strong
// count reaches 0, the counter when the weak count does.
class CVUReferenceCounter
{
public:
    // The creating shared pointer holds the first strong and weak count. The
    // counter is not visible to other threads yet, so plain stores suffice.
    CVUReferenceCounter() : m_strongCount(1), m_weakCount(1)
    {
    }

    ~CVUReferenceCounter()
    {
        if (m_strongCount.Load() != 0 || m_weakCount.Load() != 0)
        {
            VuReferenceCounterFatal(__FILE__, __PRETTY_FUNCTION__, __LINE__, m_strongCount.Load(),
                                    m_weakCount.Load());
        }
    }

    // Each returns the count after the change.
    unsigned int StrongRef()
    {
        return ++m_strongCount;
    }

    unsigned int WeakRef()
    {
        return ++m_weakCount;
    }

    unsigned int StrongDeref()
    {
        return --m_strongCount;
    }

    unsigned int WeakDeref()
    {
        return --m_weakCount;
    }

    // Takes a strong count only while the object is alive: the count goes up
    // from a value above 0 in one compare-and-swap, so a promotion racing with
    // the release of the last owner either wins before the release or sees 0.
    // Returns whether the count was taken.
    bool StrongRefIfAlive()
    {
        unsigned int current = m_strongCount.Load();
        while (current != 0)
        {
            const unsigned int seen = m_strongCount.CompareAndSwap(current, current + 1);
            if (seen == current)
            {
                return true;
            }
            current = seen;
        }
        return false;
    }

    unsigned int GetStrongRefCount() const
    {
        return m_strongCount.Load();
    }

    // Diagnostic read of the weak count (tests and debugging tools).
    unsigned int GetWeakRefCount() const
    {
        return m_weakCount.Load();
    }

private:
    CVUReferenceCounter(const CVUReferenceCounter&) = delete;
    CVUReferenceCounter& operator=(const CVUReferenceCounter&) = delete;

    CVUAtomic<unsigned int> m_strongCount;
    CVUAtomic<unsigned int> m_weakCount;
};

// The deleter interface of the shared pointer: destroying a deleter through
// this interface destroys the object it holds.
class IVUDeleter
{
public:
    IVUDeleter()
    {
    }

    virtual ~IVUDeleter()
    {
    }

private:
    IVUDeleter(const IVUDeleter&) = delete;
    IVUDeleter& operator=(const IVUDeleter&) = delete;
};

#endif
