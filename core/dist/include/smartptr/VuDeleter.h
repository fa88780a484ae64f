#ifndef VUDELETER_H
#define VUDELETER_H

#include "smartptr/VuReferenceCounter.h"

// Holds the object a shared pointer first took; destroys nothing itself.
template <class T>
class CVUAbstractDeleter : public IVUDeleter
{
public:
    explicit CVUAbstractDeleter(T* pObject) : m_pObject(pObject)
    {
    }

    virtual ~CVUAbstractDeleter()
    {
        m_pObject = nullptr;
    }

protected:
    T* m_pObject;
};

// The one deleter of the engine: deletes the object as the type it was first
// owned as, whatever pointer type later drops the last owner.
template <class T>
class CVUDefaultPtrDeleter : public CVUAbstractDeleter<T>
{
public:
    explicit CVUDefaultPtrDeleter(T* pObject) : CVUAbstractDeleter<T>(pObject)
    {
    }

    virtual ~CVUDefaultPtrDeleter()
    {
        if (this->m_pObject != nullptr)
        {
            delete this->m_pObject;
        }
    }
};

#endif
