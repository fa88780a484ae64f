/*
 * Gives pthread identities value semantics, so that handles can be copied, compared, ordered and
 * hashed. Each handle owns its own private record, made in the constructors and freed in the
 * destructor, so copies never share state. An invalid handle carries no meaningful thread value,
 * and the operators test validity before they look at it.
 */
#include "thread/VuThreadHandle.h"

#include <functional>

#include "thread/VuThreadHandlePriv.h"

CVUThreadHandle::CVUThreadHandle() : m_pPriv(new CVUThreadHandlePriv())
{
}

CVUThreadHandle::CVUThreadHandle(const CVUThreadHandlePriv* priv)
    : m_pPriv(priv != nullptr ? new CVUThreadHandlePriv(*priv) : new CVUThreadHandlePriv())
{
}

CVUThreadHandle::CVUThreadHandle(const CVUThreadHandle& other) : m_pPriv(new CVUThreadHandlePriv(*other.m_pPriv))
{
}

CVUThreadHandle& CVUThreadHandle::operator=(const CVUThreadHandle& other)
{
    if (this != &other)
        *m_pPriv = *other.m_pPriv;
    return *this;
}

CVUThreadHandle::~CVUThreadHandle()
{
    delete m_pPriv;
}

bool CVUThreadHandle::operator==(const CVUThreadHandle& other) const
{
    // Two invalid handles are equal; an invalid and a valid one are not.
    if (!m_pPriv->m_bValid || !other.m_pPriv->m_bValid)
        return m_pPriv->m_bValid == other.m_pPriv->m_bValid;
    return pthread_equal(m_pPriv->m_thread, other.m_pPriv->m_thread) != 0;
}

bool CVUThreadHandle::operator!=(const CVUThreadHandle& other) const
{
    return !(*this == other);
}

bool CVUThreadHandle::operator<(const CVUThreadHandle& other) const
{
    // Invalid handles sort before valid ones and tie with each other, which keeps the order strict
    // and in step with operator==.
    if (m_pPriv->m_bValid != other.m_pPriv->m_bValid)
        return !m_pPriv->m_bValid;
    if (!m_pPriv->m_bValid)
        return false;
    // pthread_t is an integer on this platform.
    return m_pPriv->m_thread < other.m_pPriv->m_thread;
}

bool CVUThreadHandle::IsValid() const
{
    return m_pPriv->m_bValid;
}

size_t CVUThreadHandle::GetHash() const
{
    return m_pPriv->m_bValid ? std::hash<unsigned long>()(static_cast<unsigned long>(m_pPriv->m_thread)) : 0;
}
