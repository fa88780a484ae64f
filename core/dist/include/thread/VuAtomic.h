#ifndef VUATOMIC_H
#define VUATOMIC_H

#include <atomic>
#include <cstddef>
#include <type_traits>

// Storage word of an atomic value. A bool is kept as a 32-bit word holding 0 or 1
// (and reads true for any non-zero word); every other type is kept as itself.
template <typename T>
struct VU_ATOMIC_WORD
{
    typedef T Type;
    static Type ToWord(T value) { return value; }
    static T FromWord(Type word) { return word; }
};

template <>
struct VU_ATOMIC_WORD<bool>
{
    typedef unsigned int Type;
    static Type ToWord(bool value) { return value ? 1u : 0u; }
    static bool FromWord(Type word) { return word != 0u; }
};

// An atomic value. Every operation is a sequentially consistent read-modify-write
// (a full barrier), so an atomic also orders the plain memory accesses around it.
// The constructor is a plain write: construct the atomic before sharing it.
template <typename T>
class CVUAtomic
{
    typedef VU_ATOMIC_WORD<T> Word;
    typedef typename Word::Type WordType;

public:
    CVUAtomic() : m_value(Word::ToWord(T())) {}
    CVUAtomic(T value) : m_value(Word::ToWord(value)) {}
    CVUAtomic(const CVUAtomic& other) : m_value(other.m_value.load(std::memory_order_seq_cst)) {}

    CVUAtomic& operator=(const CVUAtomic& other)
    {
        Store(other.Load());
        return *this;
    }

    CVUAtomic& operator=(T value)
    {
        Store(value);
        return *this;
    }

    T Load() const { return Word::FromWord(m_value.load(std::memory_order_seq_cst)); }
    operator T() const { return Load(); }

    void Store(T value) { m_value.store(Word::ToWord(value), std::memory_order_seq_cst); }

    // Replaces the stored value by newValue when it equals expected. Returns the value
    // that the atomic operation itself observed: expected when the swap happened, the
    // differing stored value otherwise. (The value is never re-read after a failed
    // attempt, so a failed swap can never look like a successful one.)
    T CompareAndSwap(T expected, T newValue)
    {
        WordType observed = Word::ToWord(expected);
        m_value.compare_exchange_strong(observed, Word::ToWord(newValue), std::memory_order_seq_cst);
        return Word::FromWord(observed);
    }

    // For pointer instances n counts elements, as pointer arithmetic does.
    template <typename N>
    T AddAndFetch(N n)
    {
        return Add(static_cast<Delta>(n));
    }
    template <typename N>
    T SubAndFetch(N n)
    {
        return Add(Negate(static_cast<Delta>(n)));
    }
    template <typename N>
    T FetchAndAdd(N n)
    {
        const Delta d = static_cast<Delta>(n);
        return Step(Add(d), Negate(d));
    }
    template <typename N>
    T FetchAndSub(N n)
    {
        const Delta d = static_cast<Delta>(n);
        return Step(Add(Negate(d)), d);
    }

    T operator++() { return AddAndFetch(1); }
    T operator--() { return SubAndFetch(1); }
    T operator++(int) { return FetchAndAdd(1); }
    T operator--(int) { return FetchAndSub(1); }
    template <typename N>
    T operator+=(N n)
    {
        return AddAndFetch(n);
    }
    template <typename N>
    T operator-=(N n)
    {
        return SubAndFetch(n);
    }

    bool operator==(T value) const { return Load() == value; }
    bool operator!=(T value) const { return Load() != value; }

    typename std::add_lvalue_reference<typename std::remove_pointer<T>::type>::type operator*() const
    {
        return *Load();
    }
    T operator->() const { return Load(); }

private:
    typedef typename std::conditional<std::is_pointer<T>::value, std::ptrdiff_t, WordType>::type Delta;

    // Integer arithmetic wraps like the platform's atomic adds (two's complement).
    static Delta Negate(Delta n)
    {
        typedef typename std::make_unsigned<Delta>::type U;
        return static_cast<Delta>(U(0) - static_cast<U>(n));
    }

    T Add(Delta delta)
    {
        static_assert(!std::is_same<T, bool>::value, "a CVUAtomic<bool> has no arithmetic");
        return Step(m_value.fetch_add(delta, std::memory_order_seq_cst), delta);
    }

    static T Step(T value, Delta delta)
    {
        typedef typename std::conditional<std::is_pointer<T>::value, std::ptrdiff_t,
                                          typename std::make_unsigned<Delta>::type>::type U;
        if constexpr (std::is_pointer<T>::value)
            return value + delta;
        else
            return static_cast<T>(static_cast<U>(value) + static_cast<U>(delta));
    }

    mutable std::atomic<WordType> m_value;
};

#endif
