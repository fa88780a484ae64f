#ifndef VUCHECKEDDELETE_H
#define VUCHECKEDDELETE_H

// Deletion helpers that refuse, at build time, a type whose definition is not
// visible where the delete happens: deleting an incomplete type would skip its
// destructor silently.

template <class T>
inline void VU_CHECKED_DELETE(T* p)
{
    static_assert(sizeof(T) > 0, "VU_CHECKED_DELETE needs a complete type");
    if (p != nullptr)
    {
        delete p;
    }
}

template <class T>
inline void VU_CHECKED_ARRAY_DELETE(T* p)
{
    static_assert(sizeof(T) > 0, "VU_CHECKED_ARRAY_DELETE needs a complete type");
    if (p != nullptr)
    {
        delete[] p;
    }
}

// Stateless delete policies of CVUScopedPtr and CVUScopedArray.
template <class T>
class CVUCheckedDeleteFunctor
{
public:
    void operator()(T* p) const
    {
        VU_CHECKED_DELETE(p);
    }
};

template <class T>
class CVUCheckedArrayDeleteFunctor
{
public:
    void operator()(T* p) const
    {
        VU_CHECKED_ARRAY_DELETE(p);
    }
};

#endif
