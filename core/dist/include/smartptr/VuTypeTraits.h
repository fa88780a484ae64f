#ifndef VUTYPETRAITS_H
#define VUTYPETRAITS_H

#include <type_traits>

// The engine's own small type functions, used to pick template overloads at
// compile time (casts by registered type, shared-pointer conversions).

// VuEnableIf<condition, T>::type is T when the condition holds; otherwise the
// member does not exist and the overload that names it drops out.
template <bool VU_CONDITION, class T = void>
struct VuEnableIf
{
};

template <class T>
struct VuEnableIf<true, T>
{
    typedef T type;
};

// VuIsBaseOf<B, D>::value is true when B is D or a base class of D
// (const and volatile are ignored).
template <class B, class D>
struct VuIsBaseOf
{
    typedef typename std::remove_cv<B>::type BaseType;
    typedef typename std::remove_cv<D>::type DerivedType;
    static constexpr bool value = std::is_same<BaseType, DerivedType>::value ||
                              std::is_base_of<BaseType, DerivedType>::value;
};

// VuCopyConst<FROM, T>::type is T, made const when FROM is const.
template <class FROM, class T>
struct VuCopyConst
{
    typedef typename std::conditional<std::is_const<FROM>::value, const T, T>::type type;
};

#endif
