#ifndef VUANY_H
#define VUANY_H

#include <cstring>
#include <new>
#include <type_traits>

// Holds one value of any copyable type, or nothing, and gives it back only as
// the type it was stored as. The held type is known by the address of a
// per-type table of three functions; small trivially copyable values (int,
// float) live inside the holder, anything else in a heap copy of its own.
// A holder is a plain value: it is not shared between threads.
class CVUAny
{
public:
    // One pointer-wide, pointer-aligned slot: the value itself or the address
    // of its heap copy.
    class Storage
    {
    public:
        void* GetVoid() const
        {
            return const_cast<unsigned char*>(m_slot);
        }

        template <class T>
        T* GetCast() const
        {
            return static_cast<T*>(GetVoid());
        }

        template <class T>
        void Destroy()
        {
            GetCast<T>()->~T();
        }

    private:
        alignas(void*) unsigned char m_slot[sizeof(void*)];
    };

    struct TypeTable
    {
        // Copies the value into the holder's storage (the table is untouched).
        void (*Create)(CVUAny* pHolder, const void* pValue);
        // The address of the held value.
        void* (*GetValue)(CVUAny* pHolder);
        // Destroys the held value and frees its heap copy, if any.
        void (*Destroy)(CVUAny* pHolder);
    };

    // Whether T is kept in a heap copy rather than in the slot. The slot holds
    // only values that fit it and may be moved by copying their bytes.
    template <class T>
    struct IsHeldOnHeap
        : std::integral_constant<bool, !(sizeof(T) <= sizeof(Storage) && alignof(T) <= alignof(Storage) &&
                                         std::is_trivially_copyable<T>::value)>
    {
    };

    template <class T, bool HEAP>
    struct TypeTableFunctions;

    // The one table of T for the whole program.
    template <class T>
    static const TypeTable* GetTypeTable()
    {
        typedef TypeTableFunctions<T, IsHeldOnHeap<T>::value> Functions;
        static const TypeTable s_table = {&Functions::Create, &Functions::GetValue, &Functions::Destroy};
        return &s_table;
    }

    CVUAny() : m_pTypeTable(nullptr)
    {
    }

    template <class T>
    CVUAny(const T& value) : m_pTypeTable(GetTypeTable<T>())
    {
        m_pTypeTable->Create(this, &value);
    }

    CVUAny(const CVUAny& other);
    ~CVUAny();

    // Both assignments copy the new value before they destroy the old one, so
    // a value that lives inside the old one (any = any.Get<T>()) stays valid.
    CVUAny& operator=(const CVUAny& other);

    template <class T>
    CVUAny& operator=(const T& value)
    {
        CVUAny copy(value);
        TakeFrom(copy);
        return *this;
    }

    // Exchanges the two values; each is copied, never exchanged by address.
    CVUAny& Swap(CVUAny& other);

    bool Empty() const
    {
        return m_pTypeTable == nullptr;
    }

    void Clear();

    bool MatchesType(const CVUAny& other) const
    {
        return m_pTypeTable == other.m_pTypeTable;
    }

    template <class T>
    bool ContainsType() const
    {
        return m_pTypeTable == GetTypeTable<T>();
    }

    // The held value; the holder must hold a T (a fatal assertion otherwise).
    template <class T>
    T& Get()
    {
        CheckGet(GetTypeTable<T>(), __FILE__, __PRETTY_FUNCTION__, __LINE__);
        return *static_cast<T*>(m_pTypeTable->GetValue(this));
    }

    template <class T>
    const T& Get() const
    {
        CheckGet(GetTypeTable<T>(), __FILE__, __PRETTY_FUNCTION__, __LINE__);
        return *static_cast<const T*>(m_pTypeTable->GetValue(const_cast<CVUAny*>(this)));
    }

private:
    // Logs the empty or wrong-type assertion and stops the process.
    void CheckGet(const TypeTable* pExpected, const char* file, const char* function, unsigned int line) const;

    // Destroys the held value and takes other's value over; other ends empty.
    // Moving the slot's bytes is sound: it holds a trivially copyable value or
    // the address of a heap copy.
    void TakeFrom(CVUAny& other);

    const TypeTable* m_pTypeTable;
    Storage m_storage;
};

// In place: the value lives in the slot.
template <class T>
struct CVUAny::TypeTableFunctions<T, false>
{
    static void Create(CVUAny* pHolder, const void* pValue)
    {
        new (pHolder->m_storage.GetVoid()) T(*static_cast<const T*>(pValue));
    }

    static void* GetValue(CVUAny* pHolder)
    {
        return pHolder->m_storage.GetCast<T>();
    }

    static void Destroy(CVUAny* pHolder)
    {
        pHolder->m_storage.Destroy<T>();
    }
};

// On the heap: the slot holds the address of a copy of the value.
template <class T>
struct CVUAny::TypeTableFunctions<T, true>
{
    static void Create(CVUAny* pHolder, const void* pValue)
    {
        T* pCopy = new T(*static_cast<const T*>(pValue));
        new (pHolder->m_storage.GetVoid()) T*(pCopy);
    }

    static void* GetValue(CVUAny* pHolder)
    {
        return *pHolder->m_storage.GetCast<T*>();
    }

    static void Destroy(CVUAny* pHolder)
    {
        T* pCopy = *pHolder->m_storage.GetCast<T*>();
        if (pCopy != nullptr)
        {
            delete pCopy;
        }
        pHolder->m_storage.Destroy<T*>();
    }
};

#endif
