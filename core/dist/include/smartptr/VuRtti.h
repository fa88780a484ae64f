#ifndef VURTTI_H
#define VURTTI_H

// The engine's own run-time type system: one descriptor per registered class,
// a process-wide registry of descriptors by class name, down-casts checked
// against the registered class tree (VuDynamicCast) and creation by class name
// (VuRTTINew). The language's run-time type information is never used.
//
// A class takes part with one macro in its body and one in its source file:
//
//     class CVUMyView : public CVUSceneView
//     {
//         VU_DECLARE_RTTI(CVUMyView, CVUSceneView, VU_RTTI_INSTANTIABLE)
//     public:
//         ...
//     };
//
//     VU_DEFINE_RTTI(CVUMyView)      // in VuMyView.cpp
//
// A root class passes void as its base. The source-file macro registers the
// class under its own name during static initialisation, before main.

#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "smartptr/VuTypeTraits.h"
#include "utility/VuString.h"

class CVURuntimeTypeInfo;

// Marker types: may a class be created through its descriptor?
struct VU_RTTI_INSTANTIABLE
{
};

struct VU_RTTI_NON_INSTANTIABLE
{
};

// Empty marker called on every class handed to the cast and creation
// templates; a class without the declarations has no RTTI_not_defined_for_class
// member, and the compiler's message names that member.
template <class X>
inline void RTTI_not_defined_for_class_s()
{
}

// True when T declares its own descriptor (not merely inherits one).
template <class T, class = void>
struct VuHasOwnRuntimeType : std::false_type
{
};

template <class T>
struct VuHasOwnRuntimeType<T, std::void_t<typename T::VuRttiClass>>
    : std::is_same<typename std::remove_cv<T>::type, typename T::VuRttiClass>
{
};

// A cast or a creation for a class that only inherits its base's declarations
// would answer for the base: it could hand out an object of the base as the
// derived class. Such a target is refused when the program is built.
template <class T>
inline void VuRttiCheckOwnType()
{
    static_assert(VuHasOwnRuntimeType<T>::value,
                  "this class inherits its registered type from a base: declare it with VU_DECLARE_RTTI "
                  "before casting to it or creating it by name");
}

template <class T, class B>
inline void VuCheckRTTIBaseType()
{
    static_assert(std::is_void<B>::value || std::is_base_of<B, T>::value,
                  "a registered base must be a base class of the registered class");
    static_assert(std::is_void<B>::value || VuHasOwnRuntimeType<B>::value,
                  "a registered base must declare its own registered type");
}

// Build-time checks of a descriptor's template arguments.
template <class T, class B1, class B2, class B3>
inline void VuCheckRTTIInfoTypes()
{
    static_assert(VuHasOwnRuntimeType<T>::value, "the registered class must name itself in VU_DECLARE_RTTI");
    static_assert(std::is_void<B2>::value || !std::is_void<B1>::value,
                  "registered bases are listed first to last without gaps");
    static_assert(std::is_void<B3>::value || !std::is_void<B2>::value,
                  "registered bases are listed first to last without gaps");
    VuCheckRTTIBaseType<T, B1>();
    VuCheckRTTIBaseType<T, B2>();
    VuCheckRTTIBaseType<T, B3>();
}

// Abstract descriptor of one registered class. Descriptors are compared by
// identity, never by name, and live until the process ends.
class CVURuntimeTypeInfo
{
public:
    explicit CVURuntimeTypeInfo(const CVUString& name);
    virtual ~CVURuntimeTypeInfo();

    // Whether an object of this class can be used as an object of other's
    // class: true for the class itself and for its registered ancestors.
    virtual bool CanCastTo(const CVURuntimeTypeInfo& other) const = 0;
    // The registered direct bases, in declaration order.
    virtual const std::vector<const CVURuntimeTypeInfo*>& GetBasesTypeInfos() const = 0;
    virtual bool IsInstantiable() const = 0;
    // A new object (seen as this class) owned by the caller, or null.
    virtual void* CreateVoidInstance() const = 0;
    // Converts the address of an object of this class to the address of its
    // target part, or null when target is neither this class nor an ancestor.
    virtual const void* CastVoidToVoid(const CVURuntimeTypeInfo& target, const void* object) const = 0;

    const CVUString& GetName() const
    {
        return m_name;
    }

    bool operator==(const CVURuntimeTypeInfo& other) const
    {
        return this == &other;
    }

    bool operator!=(const CVURuntimeTypeInfo& other) const
    {
        return this != &other;
    }

    // Orders by name (for sorted listings).
    bool operator<(const CVURuntimeTypeInfo& other) const;

    // Does nothing at run time. Naming a class's descriptor from code that runs
    // keeps that class's source file, and with it its registration, linked in.
    void RegisterWithLinker() const
    {
    }

    template <class T>
    bool CanCastTo() const;

    template <class T>
    const T* CastVoidPointer(const void* object) const;

    template <class T>
    T* CreateInstance() const;

private:
    CVURuntimeTypeInfo(const CVURuntimeTypeInfo&) = delete;
    CVURuntimeTypeInfo& operator=(const CVURuntimeTypeInfo&) = delete;

    // The creation messages, written to the standard error stream.
    void ReportNotCastable(const CVURuntimeTypeInfo& target) const;
    void ReportNotInstantiable() const;

    CVUString m_name;
};

// The walk from a class to one of its registered bases. The call on the base's
// descriptor is bound at build time, and the object address is converted with
// a static up-cast at each step, so a registered base need not start the
// derived object.
template <class T, class B>
struct VuRttiBaseStep
{
    typedef typename B::VuRttiTypeInfo BaseInfo;

    static const BaseInfo& Info()
    {
        return static_cast<const BaseInfo&>(B::GetClassTypeInfo());
    }

    static bool CanCastTo(const CVURuntimeTypeInfo& target)
    {
        return Info().CanCastToNonVirtual(target);
    }

    static const void* Cast(const CVURuntimeTypeInfo& target, const void* object)
    {
        const B* base = static_cast<const B*>(static_cast<const T*>(object));
        return Info().CastVoidToVoidNonVirtual(target, base);
    }

    static void AddTo(std::vector<const CVURuntimeTypeInfo*>& bases)
    {
        bases.push_back(&B::GetClassTypeInfo());
    }
};

template <class T>
struct VuRttiBaseStep<T, void>
{
    static bool CanCastTo(const CVURuntimeTypeInfo&)
    {
        return false;
    }

    static const void* Cast(const CVURuntimeTypeInfo&, const void*)
    {
        return nullptr;
    }

    static void AddTo(std::vector<const CVURuntimeTypeInfo*>&)
    {
    }
};

template <class B>
inline void VuRttiMarkBase(std::true_type)
{
}

template <class B>
inline void VuRttiMarkBase(std::false_type)
{
    B::template RTTI_not_defined_for_class<B>();
}

// The descriptor of class T with its registered bases B1, B2, B3 (void where
// there is none; the engine's classes have at most one).
template <class T, class B1, class B2, class B3>
class CVURuntimeTypeInfoTyped : public CVURuntimeTypeInfo
{
public:
    explicit CVURuntimeTypeInfoTyped(const CVUString& name) : CVURuntimeTypeInfo(name)
    {
        VuCheckRTTIInfoTypes<T, B1, B2, B3>();
        VuRttiMarkBase<B1>(typename std::is_void<B1>::type());
    }

    virtual ~CVURuntimeTypeInfoTyped()
    {
    }

    virtual bool CanCastTo(const CVURuntimeTypeInfo& target) const
    {
        return CanCastToNonVirtual(target);
    }

    virtual const std::vector<const CVURuntimeTypeInfo*>& GetBasesTypeInfos() const
    {
        static const std::vector<const CVURuntimeTypeInfo*> bases = MakeBases();
        return bases;
    }

    virtual const void* CastVoidToVoid(const CVURuntimeTypeInfo& target, const void* object) const
    {
        return CastVoidToVoidNonVirtual(target, object);
    }

    bool CanCastToNonVirtual(const CVURuntimeTypeInfo& target) const
    {
        if (*this == target)
        {
            return true;
        }
        return VuRttiBaseStep<T, B1>::CanCastTo(target) || VuRttiBaseStep<T, B2>::CanCastTo(target) ||
               VuRttiBaseStep<T, B3>::CanCastTo(target);
    }

    const void* CastVoidToVoidNonVirtual(const CVURuntimeTypeInfo& target, const void* object) const
    {
        if (*this == target)
        {
            return object;
        }
        if (object == nullptr)
        {
            return nullptr;
        }
        const void* result = VuRttiBaseStep<T, B1>::Cast(target, object);
        if (result == nullptr)
        {
            result = VuRttiBaseStep<T, B2>::Cast(target, object);
        }
        if (result == nullptr)
        {
            result = VuRttiBaseStep<T, B3>::Cast(target, object);
        }
        return result;
    }

private:
    static std::vector<const CVURuntimeTypeInfo*> MakeBases()
    {
        std::vector<const CVURuntimeTypeInfo*> bases;
        VuRttiBaseStep<T, B1>::AddTo(bases);
        VuRttiBaseStep<T, B2>::AddTo(bases);
        VuRttiBaseStep<T, B3>::AddTo(bases);
        return bases;
    }
};

template <class T, class I>
struct VuRttiCreate
{
    // VU_RTTI_INSTANTIABLE: a value-initialised new object.
    static T* Create()
    {
        return new T();
    }
};

template <class T>
struct VuRttiCreate<T, VU_RTTI_NON_INSTANTIABLE>
{
    static T* Create()
    {
        return nullptr;
    }
};

// The concrete descriptor type: adds whether T can be created by name.
template <class T, class B1, class B2, class B3, class I>
class CVURuntimeTypeInfoTypedSub : public CVURuntimeTypeInfoTyped<T, B1, B2, B3>
{
    static_assert(std::is_same<I, VU_RTTI_INSTANTIABLE>::value || std::is_same<I, VU_RTTI_NON_INSTANTIABLE>::value,
                  "the instantiation tag is VU_RTTI_INSTANTIABLE or VU_RTTI_NON_INSTANTIABLE");

public:
    // The one descriptor of T, made on the first call from the given name;
    // later calls ignore the name. It registers nothing.
    static const CVURuntimeTypeInfoTypedSub& GetInstance(const char* name)
    {
        static const CVURuntimeTypeInfoTypedSub instance((CVUString(name)));
        return instance;
    }

    explicit CVURuntimeTypeInfoTypedSub(const CVUString& name) : CVURuntimeTypeInfoTyped<T, B1, B2, B3>(name)
    {
    }

    virtual ~CVURuntimeTypeInfoTypedSub()
    {
    }

    virtual bool IsInstantiable() const
    {
        return std::is_same<I, VU_RTTI_INSTANTIABLE>::value;
    }

    virtual void* CreateVoidInstance() const
    {
        return static_cast<void*>(CreateInstance());
    }

    static T* CreateInstance()
    {
        return VuRttiCreate<T, I>::Create();
    }
};

// The process-wide map from class names to descriptors, filled by the
// registration initialisers before main and only read afterwards.
class CVURTTIRegistry
{
public:
    // Registry order: the name with fewer UTF-8 bytes first, then byte order.
    struct StringComparator
    {
        bool operator()(const CVUString& a, const CVUString& b) const;
    };

    typedef std::map<CVUString, const CVURuntimeTypeInfo*, StringComparator> TypeMap;
    typedef std::vector<const CVURuntimeTypeInfo*> TypeInfoList;

    // The engine's registry. Other instances serve only tools and tests.
    static CVURTTIRegistry& GetInstance();

    CVURTTIRegistry();
    ~CVURTTIRegistry();

    // Registers info under its own name and returns it.
    const CVURuntimeTypeInfo& RegisterTypeHelper(const CVURuntimeTypeInfo& info);
    void RegisterType(const CVURuntimeTypeInfo& info, const CVUString& name);
    void UnregisterType(const CVUString& name);

    const CVURuntimeTypeInfo* GetTypeForName(const CVUString& name) const;
    // Every entry, in plain name order.
    std::map<CVUString, const CVURuntimeTypeInfo*> GetRegisteredTypes() const;

    TypeInfoList GetSuperclassesTypeInfos(const CVURuntimeTypeInfo& type, bool directOnly) const;
    TypeInfoList GetSubclassesTypeInfos(const CVURuntimeTypeInfo& type, bool directOnly) const;
    TypeInfoList GetRootTypeInfos() const;

    // The class and its registered descendants as an indented tree, with the
    // engine's colour markup or plain, drawn with ASCII or box-drawing
    // characters. The text never ends with a newline.
    CVUString GenerateInheritanceTreeString(const CVURuntimeTypeInfo& type, bool colourMarkup, bool ascii) const;

private:
    CVURTTIRegistry(const CVURTTIRegistry&) = delete;
    CVURTTIRegistry& operator=(const CVURTTIRegistry&) = delete;

    TypeMap m_types;
};

const CVURuntimeTypeInfo* VuGetTypeInfo(const CVUString& name);
const CVURuntimeTypeInfo* VuGetTypeInfo(const char* name);

// Writes the not-found line of creation by name to the standard error stream.
void VuRttiReportClassNotFound(const CVUString& name);

template <class T>
bool CVURuntimeTypeInfo::CanCastTo() const
{
    return CanCastTo(T::GetClassTypeInfo());
}

template <class T>
const T* CVURuntimeTypeInfo::CastVoidPointer(const void* object) const
{
    typedef typename std::remove_cv<T>::type Target;
    VuRttiCheckOwnType<Target>();
    const CVURuntimeTypeInfo& target = Target::GetClassTypeInfo();
    if (this == &target)
    {
        return static_cast<const T*>(object);
    }
    return static_cast<const T*>(CastVoidToVoid(target, object));
}

template <class T>
T* CVURuntimeTypeInfo::CreateInstance() const
{
    typedef typename std::remove_cv<T>::type Target;
    VuRttiCheckOwnType<Target>();
    const CVURuntimeTypeInfo& target = Target::GetClassTypeInfo();
    if (!CanCastTo(target))
    {
        ReportNotCastable(target);
        return nullptr;
    }
    void* object = CreateVoidInstance();
    if (object == nullptr)
    {
        ReportNotInstantiable();
        return nullptr;
    }
    return const_cast<Target*>(CastVoidPointer<Target>(object));
}

// Up-cast form: T is U or a base of U; a plain conversion that consults no
// descriptor and never calls the object.
template <class T, class U>
inline typename VuEnableIf<VuIsBaseOf<T, U>::value, typename VuCopyConst<U, T>::type*>::type VuDynamicCast(U* p)
{
    return p;
}

// Registered-type form: the object's most derived registered descriptor decides.
// Null when p is null or the object's class is neither T nor derived from T.
// Touches no reference count, allocates nothing and writes nothing.
template <class T, class U>
inline typename VuEnableIf<!VuIsBaseOf<T, U>::value, typename VuCopyConst<U, T>::type*>::type VuDynamicCast(U* p)
{
    typedef typename std::remove_cv<T>::type Target;
    typedef typename VuCopyConst<U, T>::type Result;
    typedef typename std::remove_cv<U>::type Source;
    Target::template RTTI_not_defined_for_class<T>();
    Source::template RTTI_not_defined_for_class<U>();
    VuRttiCheckOwnType<Target>();
    if (p == nullptr)
    {
        return nullptr;
    }
    const std::pair<const CVURuntimeTypeInfo*, const void*> info = p->GetRuntimeTypeInfoWithObject();
    return const_cast<Result*>(info.first->template CastVoidPointer<Target>(info.second));
}

// A new object of the class registered under name, as a T, or null with one
// line on the standard error stream. The caller owns the object.
template <class T>
inline T* VuRTTINew(const CVUString& name)
{
    T::template RTTI_not_defined_for_class<T>();
    VuRttiCheckOwnType<T>();
    const CVURuntimeTypeInfo* info = VuGetTypeInfo(name);
    if (info == nullptr)
    {
        VuRttiReportClassNotFound(name);
        return nullptr;
    }
    return info->template CreateInstance<T>();
}

// The per-class declarations, placed in the class body (it leaves the access
// private, as at the start of a class). BASE is the registered base, or void.
#define VU_DECLARE_RTTI(CLASS, BASE, TAG) VU_DECLARE_RTTI_BASES(CLASS, TAG, BASE, void, void)

// The same for a class with up to three registered bases, in declaration order.
#define VU_DECLARE_RTTI_BASES(CLASS, TAG, B1, B2, B3)                                                             \
public:                                                                                                        \
    typedef CLASS VuRttiClass;                                                                                 \
    typedef ::CVURuntimeTypeInfoTypedSub<CLASS, B1, B2, B3, TAG> VuRttiTypeInfo;                               \
    static const ::CVURuntimeTypeInfo& GetClassTypeInfo();                                                     \
    virtual ::std::pair<const ::CVURuntimeTypeInfo*, const void*> GetRuntimeTypeInfoWithObject() const;        \
    const ::CVURuntimeTypeInfo& GetRuntimeTypeInfo() const                                                     \
    {                                                                                                          \
        return *GetRuntimeTypeInfoWithObject().first;                                                          \
    }                                                                                                          \
    template <class VU_RTTI_X>                                                                                 \
    static void RTTI_not_defined_for_class()                                                                   \
    {                                                                                                          \
        ::RTTI_not_defined_for_class_s<VU_RTTI_X>();                                                           \
    }                                                                                                          \
    static const ::CVURuntimeTypeInfo& m_rRTTIRegistryInitializer;                                             \
                                                                                                               \
private:

// The per-class definitions, placed in the class's source file: the descriptor
// named after the class, and its registration before main.
#define VU_DEFINE_RTTI(CLASS)                                                                                  \
    const ::CVURuntimeTypeInfo& CLASS::GetClassTypeInfo()                                                      \
    {                                                                                                          \
        return CLASS::VuRttiTypeInfo::GetInstance(#CLASS);                                                     \
    }                                                                                                          \
    ::std::pair<const ::CVURuntimeTypeInfo*, const void*> CLASS::GetRuntimeTypeInfoWithObject() const          \
    {                                                                                                          \
        return ::std::pair<const ::CVURuntimeTypeInfo*, const void*>(&CLASS::GetClassTypeInfo(),               \
                                                                     static_cast<const void*>(this));          \
    }                                                                                                          \
    const ::CVURuntimeTypeInfo& CLASS::m_rRTTIRegistryInitializer =                                            \
        ::CVURTTIRegistry::GetInstance().RegisterTypeHelper(CLASS::GetClassTypeInfo())

#endif
