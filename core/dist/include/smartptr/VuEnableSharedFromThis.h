#ifndef VUENABLESHAREDFROMTHIS_H
#define VUENABLESHAREDFROMTHIS_H

#include "smartptr/VuSharedPtr.h"

// Reports SharedFromThis on an object without a live owner, then stops the process.
[[noreturn]] void VuEnableSharedFromThisFatal(const char* file, const char* function, unsigned int line);

// Base of objects that are always owned through CVUSharedPtr and hand out
// further shared pointers to themselves. VU_PTR_TYPE names the deriving class.
// The base need not be the first part of the object.
template <class VU_PTR_TYPE>
class CVUEnableSharedFromThis
{
public:
    CVUEnableSharedFromThis()
    {
    }

    // A copy is a new object without an owner: it never shares the original's
    // self-reference. Assignment keeps the target's own self-reference.
    CVUEnableSharedFromThis(const CVUEnableSharedFromThis&) : m_pWeakThis()
    {
    }

    CVUEnableSharedFromThis& operator=(const CVUEnableSharedFromThis&)
    {
        return *this;
    }

    // Releases the self-reference's weak count (the member's destructor).
    ~CVUEnableSharedFromThis()
    {
    }

    // Another owner of this object. Calling it on an object that no shared
    // pointer owns (inside its constructor, or while its last owner destroys
    // it) is a fatal assertion.
    CVUSharedPtr<VU_PTR_TYPE> SharedFromThis()
    {
        CVUSharedPtr<VU_PTR_TYPE> result(m_pWeakThis);
        const CVUEnableSharedFromThis* pBase = result.Get();
        if (pBase != this)
        {
            VuEnableSharedFromThisFatal(__FILE__, __PRETTY_FUNCTION__, __LINE__);
        }
        return result;
    }

private:
    // The owning constructor of CVUSharedPtr sets the self-reference.
    template <class T>
    friend class CVUSharedPtr;

    CVUWeakPtr<VU_PTR_TYPE> m_pWeakThis;
};

#endif
