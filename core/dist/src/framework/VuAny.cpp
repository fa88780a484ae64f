// The type-independent part of the any-value holder.

#include "framework/VuAny.h"

#include <cstdlib>

#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUAny";
}

// Both holders share the type table, but Create builds a separate value from the other's. An empty
// source gives an empty copy.
CVUAny::CVUAny(const CVUAny& other) : m_pTypeTable(other.m_pTypeTable)
{
    if (m_pTypeTable != nullptr)
    {
        m_pTypeTable->Create(this, m_pTypeTable->GetValue(const_cast<CVUAny*>(&other)));
    }
}

CVUAny::~CVUAny()
{
    if (m_pTypeTable != nullptr)
    {
        m_pTypeTable->Destroy(this);
    }
}

CVUAny& CVUAny::operator=(const CVUAny& other)
{
    if (&other != this)
    {
        // Copying first keeps the source readable even if it lives inside the value that TakeFrom
        // is about to destroy.
        CVUAny copy(other);
        TakeFrom(copy);
    }
    return *this;
}

CVUAny& CVUAny::Swap(CVUAny& other)
{
    if (&other != this)
    {
        // Swaps by copying: with A here and B in other, temporary holds A, this becomes B, then
        // other becomes A.
        CVUAny temporary(*this);
        *this = other;
        other = temporary;
    }
    return *this;
}

void CVUAny::Clear()
{
    if (m_pTypeTable != nullptr)
    {
        m_pTypeTable->Destroy(this);
        m_pTypeTable = nullptr;
    }
}

void CVUAny::TakeFrom(CVUAny& other)
{
    if (m_pTypeTable != nullptr)
    {
        m_pTypeTable->Destroy(this);
    }
    // The value changes hands with the storage, without Create. Other is then marked empty, or its
    // destructor would destroy the same value again.
    m_pTypeTable = other.m_pTypeTable;
    m_storage = other.m_storage;
    other.m_pTypeTable = nullptr;
}

void CVUAny::CheckGet(const TypeTable* pExpected, const char* file, const char* function, unsigned int line) const
{
    if (m_pTypeTable == nullptr)
    {
        VuLog(file, function, line, LOG_TAG, "Assertion failed: CVUAny is empty!", VU_LOG_SEVERITY_FATAL);
        abort();
    }
    // Types are compared by table address. The caller's file, function and line are logged, so the
    // entry points at the failed access.
    if (m_pTypeTable != pExpected)
    {
        VuLog(file, function, line, LOG_TAG, "Assertion failed: Get requested for the wrong type!",
              VU_LOG_SEVERITY_FATAL);
        abort();
    }
}
