#ifndef VUSHAREDPTR_H
#define VUSHAREDPTR_H

// CVUSharedPtr, the engine's reference-counted owning pointer, and CVUWeakPtr,
// its observing pointer. Pointers to one object share one CVUReferenceCounter
// and one deleter, made when the object is first owned; the object is always
// destroyed as the type it was first owned as.
//
// Different pointer objects that share one counter may be copied, assigned,
// promoted and released on different threads at once. One pointer object is
// plain memory: it must not be written on one thread while another uses it.

#include <type_traits>
#include <utility>

#include "smartptr/VuDeleter.h"
#include "smartptr/VuReferenceCounter.h"
#include "smartptr/VuRtti.h"

template <class T>
class CVUSharedPtr;
template <class T>
class CVUWeakPtr;
template <class T>
class CVUEnableSharedFromThis;

// Test and debugging hook: reaches the counter of a pointer.
struct CVUSmartPtrInspector;

// True when T has the registered-type declarations (its own or inherited).
template <class T, class = void>
struct VuHasRuntimeType : std::false_type
{
};

template <class T>
struct VuHasRuntimeType<T, std::void_t<typename T::VuRttiClass>> : std::true_type
{
};

// The object pointer of a converting shared-pointer assignment. Towards a base
// class (or towards const) it is the plain conversion. Towards a derived class
// it is a down-cast by registered type when both classes are registered (null
// when the object is not of the target class) and a plain static conversion
// otherwise, where the caller vouches for the object's class.
template <class T, class U>
inline T* VuSharedPtrDownConvert(U* p, std::true_type)
{
    return VuDynamicCast<T>(p);
}

template <class T, class U>
inline T* VuSharedPtrDownConvert(U* p, std::false_type)
{
    return static_cast<T*>(p);
}

template <class T, class U>
inline T* VuSharedPtrConvert(U* p, std::true_type)
{
    return p;
}

template <class T, class U>
inline T* VuSharedPtrConvert(U* p, std::false_type)
{
    typedef typename std::remove_cv<T>::type Target;
    typedef typename std::remove_cv<U>::type Source;
    typedef std::integral_constant<bool, VuHasOwnRuntimeType<Target>::value && VuHasRuntimeType<Source>::value>
        Registered;
    return VuSharedPtrDownConvert<T>(p, Registered());
}

template <class T>
class CVUSharedPtr
{
    typedef T* CVUSharedPtr::*SafeBool;

public:
    typedef typename std::add_lvalue_reference<T>::type Reference;

    // Parameter of the construction hook that does nothing: accepts any pointer.
    class AnyPointer
    {
    public:
        template <class U>
        AnyPointer(U*)
        {
        }
    };

    CVUSharedPtr() : m_pDeleter(nullptr), m_pReferenceCounter(nullptr), m_pObject(nullptr)
    {
    }

    // Takes ownership of a newly created object; null gives a null pointer.
    // An object is given to this constructor once: every further owner copies,
    // assigns, casts or promotes an existing pointer.
    CVUSharedPtr(T* pObject) : m_pDeleter(nullptr), m_pReferenceCounter(nullptr), m_pObject(pObject)
    {
        if (pObject == nullptr)
        {
            return;
        }
        m_pDeleter = new CVUDefaultPtrDeleter<T>(pObject);
        m_pReferenceCounter = new CVUReferenceCounter();
        EnableSharedFromThis(pObject);
    }

    CVUSharedPtr(const CVUSharedPtr& other)
        : m_pDeleter(other.m_pDeleter), m_pReferenceCounter(other.m_pReferenceCounter), m_pObject(other.m_pObject)
    {
        Ref();
    }

    // From a pointer to a derived class, or to the non-const form of T.
    template <class U, class = typename VuEnableIf<std::is_convertible<U*, T*>::value>::type>
    CVUSharedPtr(const CVUSharedPtr<U>& other)
        : m_pDeleter(other.m_pDeleter), m_pReferenceCounter(other.m_pReferenceCounter), m_pObject(other.m_pObject)
    {
        Ref();
    }

    CVUSharedPtr(CVUSharedPtr&& other)
        : m_pDeleter(other.m_pDeleter), m_pReferenceCounter(other.m_pReferenceCounter), m_pObject(other.m_pObject)
    {
        other.m_pDeleter = nullptr;
        other.m_pReferenceCounter = nullptr;
        other.m_pObject = nullptr;
    }

    template <class U, class = typename VuEnableIf<std::is_convertible<U*, T*>::value>::type>
    CVUSharedPtr(CVUSharedPtr<U>&& other)
        : m_pDeleter(other.m_pDeleter), m_pReferenceCounter(other.m_pReferenceCounter), m_pObject(other.m_pObject)
    {
        other.m_pDeleter = nullptr;
        other.m_pReferenceCounter = nullptr;
        other.m_pObject = nullptr;
    }

    // Promotion: shares the observed object, or is null when it is gone. The
    // strong count is taken only while it is above 0, in one atomic step, so a
    // promotion racing with the release of the last owner never revives a
    // dying object.
    CVUSharedPtr(const CVUWeakPtr<T>& weak) : m_pDeleter(nullptr), m_pReferenceCounter(nullptr), m_pObject(nullptr)
    {
        CVUReferenceCounter* pCounter = weak.m_pReferenceCounter;
        if (pCounter != nullptr && pCounter->StrongRefIfAlive())
        {
            pCounter->WeakRef();
            m_pDeleter = weak.m_pDeleter;
            m_pReferenceCounter = pCounter;
            m_pObject = weak.m_pObject;
        }
    }

    virtual ~CVUSharedPtr()
    {
        Deref();
    }

    // Assignments take the source's counts before they release the old object,
    // so a source that lives inside the released object stays valid
    // (p = p->m_pNext). Assigning a pointer to the same object changes nothing.
    CVUSharedPtr& operator=(const CVUSharedPtr& other)
    {
        if (m_pObject != other.m_pObject)
        {
            CVUSharedPtr copy(other);
            Swap(copy);
        }
        return *this;
    }

    template <class U>
    CVUSharedPtr& operator=(const CVUSharedPtr<U>& other)
    {
        T* pObject = VuSharedPtrConvert<T>(other.m_pObject, typename std::is_convertible<U*, T*>::type());
        if (m_pObject != pObject)
        {
            CVUSharedPtr copy;
            if (pObject != nullptr)
            {
                copy.m_pDeleter = other.m_pDeleter;
                copy.m_pReferenceCounter = other.m_pReferenceCounter;
                copy.m_pObject = pObject;
                copy.Ref();
            }
            Swap(copy);
        }
        return *this;
    }

    CVUSharedPtr& operator=(CVUSharedPtr&& other)
    {
        if (this != &other)
        {
            CVUSharedPtr moved(std::move(other));
            Swap(moved);
        }
        return *this;
    }

    // Promotes the weak pointer into this one; null when its object is gone.
    CVUSharedPtr& operator=(const CVUWeakPtr<T>& weak)
    {
        // The counter identifies the object: an observer of a dead object whose
        // address was reused by this pointer's object must still read as null.
        if (m_pReferenceCounter != weak.m_pReferenceCounter)
        {
            CVUSharedPtr promoted(weak);
            Swap(promoted);
        }
        return *this;
    }

    // Releases the object and leaves this pointer null.
    void Reset()
    {
        CVUSharedPtr empty;
        Swap(empty);
    }

    // Access; none of these tests for null.
    T* Get() const
    {
        return m_pObject;
    }

    T* operator->() const
    {
        return m_pObject;
    }

    Reference operator*() const
    {
        return *m_pObject;
    }

    bool IsNull() const
    {
        return m_pReferenceCounter == nullptr || m_pReferenceCounter->GetStrongRefCount() == 0;
    }

    bool operator!() const
    {
        return IsNull();
    }

    // True in conditions exactly when the pointer is not null; converts to no number.
    operator SafeBool() const
    {
        return IsNull() ? nullptr : &CVUSharedPtr::m_pObject;
    }

    unsigned int GetUseCount() const
    {
        return m_pReferenceCounter == nullptr ? 0 : m_pReferenceCounter->GetStrongRefCount();
    }

    CVUWeakPtr<T> ToWeakPtr() const
    {
        return CVUWeakPtr<T>(*this);
    }

    // A pointer of type U sharing this object when its registered type
    // converts to U; else null, with the counts unchanged.
    template <class U>
    CVUSharedPtr<U> DynamicCast() const
    {
        U* pObject = VuDynamicCast<U>(m_pObject);
        if (pObject == nullptr)
        {
            return CVUSharedPtr<U>();
        }
        return CVUSharedPtr<U>(pObject, m_pDeleter, m_pReferenceCounter);
    }

    // A pointer of type U sharing this object, converted without a type test.
    template <class U>
    CVUSharedPtr<U> StaticCast() const
    {
        if (m_pObject == nullptr)
        {
            return CVUSharedPtr<U>();
        }
        return CVUSharedPtr<U>(static_cast<U*>(m_pObject), m_pDeleter, m_pReferenceCounter);
    }

private:
    template <class U>
    friend class CVUSharedPtr;
    template <class U>
    friend class CVUWeakPtr;
    friend struct CVUSmartPtrInspector;

    // Adopts a deleter and counter already in use and takes one count.
    CVUSharedPtr(T* pObject, IVUDeleter* pDeleter, CVUReferenceCounter* pCounter)
        : m_pDeleter(pDeleter), m_pReferenceCounter(pCounter), m_pObject(pObject)
    {
        Ref();
    }

    void Swap(CVUSharedPtr& other)
    {
        std::swap(m_pDeleter, other.m_pDeleter);
        std::swap(m_pReferenceCounter, other.m_pReferenceCounter);
        std::swap(m_pObject, other.m_pObject);
    }

    void Ref()
    {
        if (m_pReferenceCounter != nullptr)
        {
            m_pReferenceCounter->StrongRef();
            m_pReferenceCounter->WeakRef();
        }
    }

    void Deref()
    {
        if (m_pReferenceCounter == nullptr)
        {
            return;
        }
        if (m_pReferenceCounter->StrongDeref() == 0 && m_pObject != nullptr)
        {
            // The object's destructor runs here, while this pointer's weak
            // count still keeps the counter alive.
            if (m_pDeleter != nullptr)
            {
                delete m_pDeleter;
            }
            m_pObject = nullptr;
            m_pDeleter = nullptr;
        }
        if (m_pReferenceCounter->WeakDeref() == 0)
        {
            delete m_pReferenceCounter;
            m_pReferenceCounter = nullptr;
        }
    }

    // Construction hook: an object with the shared-from-this base learns its
    // first owner; any other object is left alone.
    template <class U>
    void EnableSharedFromThis(const CVUEnableSharedFromThis<U>* pBase)
    {
        if (pBase != nullptr)
        {
            CVUWeakPtr<U> self(const_cast<U*>(static_cast<const U*>(m_pObject)), m_pDeleter, m_pReferenceCounter);
            const_cast<CVUEnableSharedFromThis<U>*>(pBase)->m_pWeakThis = self;
        }
    }

    void EnableSharedFromThis(AnyPointer)
    {
    }

    IVUDeleter* m_pDeleter;
    CVUReferenceCounter* m_pReferenceCounter;
    T* m_pObject;
};

template <class T, class U>
inline bool operator==(const CVUSharedPtr<T>& a, const CVUSharedPtr<U>& b)
{
    return a.Get() == b.Get();
}

template <class T, class U>
inline bool operator!=(const CVUSharedPtr<T>& a, const CVUSharedPtr<U>& b)
{
    return a.Get() != b.Get();
}

template <class T>
class CVUWeakPtr
{
public:
    CVUWeakPtr() : m_pDeleter(nullptr), m_pReferenceCounter(nullptr), m_pObject(nullptr)
    {
    }

    CVUWeakPtr(const CVUSharedPtr<T>& shared)
        : m_pDeleter(shared.m_pDeleter), m_pReferenceCounter(shared.m_pReferenceCounter), m_pObject(shared.m_pObject)
    {
        Ref();
    }

    template <class U, class = typename VuEnableIf<std::is_convertible<U*, T*>::value>::type>
    CVUWeakPtr(const CVUSharedPtr<U>& shared)
        : m_pDeleter(shared.m_pDeleter), m_pReferenceCounter(shared.m_pReferenceCounter), m_pObject(shared.m_pObject)
    {
        Ref();
    }

    // A copy takes its own weak count.
    CVUWeakPtr(const CVUWeakPtr& other)
        : m_pDeleter(other.m_pDeleter), m_pReferenceCounter(other.m_pReferenceCounter), m_pObject(other.m_pObject)
    {
        Ref();
    }

    template <class U, class = typename VuEnableIf<std::is_convertible<U*, T*>::value>::type>
    CVUWeakPtr(const CVUWeakPtr<U>& other)
        : m_pDeleter(other.m_pDeleter), m_pReferenceCounter(other.m_pReferenceCounter), m_pObject(other.m_pObject)
    {
        Ref();
    }

    CVUWeakPtr(CVUWeakPtr&& other)
        : m_pDeleter(other.m_pDeleter), m_pReferenceCounter(other.m_pReferenceCounter), m_pObject(other.m_pObject)
    {
        other.m_pDeleter = nullptr;
        other.m_pReferenceCounter = nullptr;
        other.m_pObject = nullptr;
    }

    virtual ~CVUWeakPtr()
    {
        Deref();
    }

    // Observes what other observes; an observer of a dead object leaves this
    // pointer null. The new weak count is taken before the old one is released.
    CVUWeakPtr& operator=(const CVUWeakPtr& other)
    {
        return AssignFrom(other);
    }

    template <class U, class = typename VuEnableIf<std::is_convertible<U*, T*>::value>::type>
    CVUWeakPtr& operator=(const CVUWeakPtr<U>& other)
    {
        return AssignFrom(other);
    }

    CVUWeakPtr& operator=(CVUWeakPtr&& other)
    {
        if (this != &other)
        {
            CVUWeakPtr moved(std::move(other));
            Swap(moved);
        }
        return *this;
    }

    CVUWeakPtr& operator=(const CVUSharedPtr<T>& shared)
    {
        CVUWeakPtr copy(shared);
        Swap(copy);
        return *this;
    }

    // True when nothing is observed or the observed object is gone.
    bool IsNull() const
    {
        return m_pReferenceCounter == nullptr || m_pReferenceCounter->GetStrongRefCount() == 0;
    }

    CVUSharedPtr<T> ToStrongPtr() const
    {
        return CVUSharedPtr<T>(*this);
    }

private:
    template <class U>
    friend class CVUSharedPtr;
    template <class U>
    friend class CVUWeakPtr;
    friend struct CVUSmartPtrInspector;

    // Observes an object through a deleter and counter already in use.
    CVUWeakPtr(T* pObject, IVUDeleter* pDeleter, CVUReferenceCounter* pCounter)
        : m_pDeleter(pDeleter), m_pReferenceCounter(pCounter), m_pObject(pObject)
    {
        Ref();
    }

    template <class U>
    CVUWeakPtr& AssignFrom(const CVUWeakPtr<U>& other)
    {
        CVUWeakPtr copy;
        if (!other.IsNull())
        {
            copy.m_pDeleter = other.m_pDeleter;
            copy.m_pReferenceCounter = other.m_pReferenceCounter;
            copy.m_pObject = other.m_pObject;
            copy.Ref();
        }
        Swap(copy);
        return *this;
    }

    void Swap(CVUWeakPtr& other)
    {
        std::swap(m_pDeleter, other.m_pDeleter);
        std::swap(m_pReferenceCounter, other.m_pReferenceCounter);
        std::swap(m_pObject, other.m_pObject);
    }

    void Ref()
    {
        if (m_pReferenceCounter != nullptr)
        {
            m_pReferenceCounter->WeakRef();
        }
    }

    // The object and the deleter are never touched.
    void Deref()
    {
        if (m_pReferenceCounter == nullptr)
        {
            return;
        }
        if (m_pReferenceCounter->WeakDeref() == 0)
        {
            delete m_pReferenceCounter;
            m_pReferenceCounter = nullptr;
        }
    }

    IVUDeleter* m_pDeleter;
    CVUReferenceCounter* m_pReferenceCounter;
    T* m_pObject;
};

#endif
