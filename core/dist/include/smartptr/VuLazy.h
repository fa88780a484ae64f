#ifndef VULAZY_H
#define VULAZY_H

#include "thread/VuAtomic.h"
#include "thread/VuMutex.h"

// One instance of T, created on the first Get and published atomically, so
// that concurrent first uses leave exactly one instance. Objects that never
// need their lock never create one. The holder owns the instance; it cannot be
// copied (an owner that is copied gives its copy a new, empty holder).
template <class T>
class CVULazy
{
public:
    CVULazy() : m_instance(nullptr)
    {
    }

    // Must not run while another thread may still call Get or TryGet.
    virtual ~CVULazy()
    {
        T* pInstance = m_instance.Load();
        if (pInstance == nullptr)
        {
            return;
        }
        delete pInstance;
        m_instance.Store(nullptr);
    }

    // The instance, created and published on first use. Racing first calls may
    // each create a candidate; one is published, every call returns that one,
    // and each losing thread deletes its own candidate.
    T* Get() const
    {
        T* pInstance = m_instance.Load();
        if (pInstance != nullptr)
        {
            return pInstance;
        }
        T* pCandidate = CreateInstance();
        if (pCandidate == nullptr)
        {
            return nullptr;
        }
        T* pFound = m_instance.CompareAndSwap(nullptr, pCandidate);
        if (pFound == nullptr)
        {
            return pCandidate;
        }
        delete pCandidate;
        return pFound;
    }

    // The instance, or null before the first Get; never creates.
    T* TryGet() const
    {
        return m_instance.Load();
    }

protected:
    // A new T made by its default constructor.
    virtual T* CreateInstance() const
    {
        return new T();
    }

private:
    CVULazy(const CVULazy&) = delete;
    CVULazy& operator=(const CVULazy&) = delete;

    mutable CVUAtomic<T*> m_instance;
};

// A lazily created plain mutex is a normal (mode 0, not recursive) one.
template <>
inline CVUMutex* CVULazy<CVUMutex>::CreateInstance() const
{
    return new CVUMutex(CVUMutex::VU_MUTEX_MODE_NORMAL);
}

#endif
