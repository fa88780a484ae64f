#ifndef VUSCOPEDARRAY_H
#define VUSCOPEDARRAY_H

#include "smartptr/VuScopedPtr.h"

// Sole owner of an array made with new[], deleted with delete[].
template <class T, class D = CVUCheckedArrayDeleteFunctor<T>>
class CVUScopedArray : public CVUScopedPtr<T, D>
{
public:
    explicit CVUScopedArray(T* pArray = nullptr) : CVUScopedPtr<T, D>(pArray)
    {
    }

    // The base destructor deletes the array through D.
    virtual ~CVUScopedArray()
    {
    }

    void operator=(T* pArray)
    {
        CVUScopedPtr<T, D>::operator=(pArray);
    }

    // No bounds test and no null test.
    T& operator[](int index) const
    {
        return this->m_p[index];
    }

    CVUScopedArray(const CVUScopedArray&) = delete;
    CVUScopedArray& operator=(const CVUScopedArray&) = delete;
};

#endif
