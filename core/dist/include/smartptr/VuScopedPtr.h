#ifndef VUSCOPEDPTR_H
#define VUSCOPEDPTR_H

#include "smartptr/VuCheckedDelete.h"

// Sole owner of one heap object, deleted through D when the holder dies or is
// given another object. Holders are never copied: ownership enters through the
// constructor and assignment from a raw pointer only.
template <class T, class D = CVUCheckedDeleteFunctor<T>>
class CVUScopedPtr
{
    typedef T* CVUScopedPtr::*SafeBool;

public:
    explicit CVUScopedPtr(T* p = nullptr) : m_p(p)
    {
    }

    virtual ~CVUScopedPtr()
    {
        if (m_p != nullptr)
        {
            D()(m_p);
            m_p = nullptr;
        }
    }

    // Owning the pointer already owned changes nothing; otherwise the owned
    // object, if any, is deleted first.
    void operator=(T* p)
    {
        if (p == m_p)
        {
            return;
        }
        T* pOld = m_p;
        m_p = p;
        if (pOld != nullptr)
        {
            D()(pOld);
        }
    }

    // Access; none of these tests for null.
    T* Get() const
    {
        return m_p;
    }

    T* operator->() const
    {
        return m_p;
    }

    T& operator*() const
    {
        return *m_p;
    }

    // True in conditions exactly when an object is owned.
    operator SafeBool() const
    {
        return m_p == nullptr ? nullptr : &CVUScopedPtr::m_p;
    }

    CVUScopedPtr(const CVUScopedPtr&) = delete;
    CVUScopedPtr& operator=(const CVUScopedPtr&) = delete;

protected:
    T* m_p;
};

#endif
