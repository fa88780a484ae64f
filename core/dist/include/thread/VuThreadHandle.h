#ifndef VUTHREADHANDLE_H
#define VUTHREADHANDLE_H

#include <cstddef>

class CVUThreadHandlePriv;

// The comparable identity of a thread. Every handle owns its own copy of the
// identity; a default handle names no thread.
class CVUThreadHandle
{
public:
    CVUThreadHandle();
    // Copies the identity (the given object stays the caller's).
    explicit CVUThreadHandle(const CVUThreadHandlePriv* priv);
    CVUThreadHandle(const CVUThreadHandle& other);
    CVUThreadHandle& operator=(const CVUThreadHandle& other);
    ~CVUThreadHandle();

    bool operator==(const CVUThreadHandle& other) const;
    bool operator!=(const CVUThreadHandle& other) const;
    // A strict order, so that handles can key ordered maps.
    bool operator<(const CVUThreadHandle& other) const;

    // True when the handle names a thread.
    bool IsValid() const;
    size_t GetHash() const;

    const CVUThreadHandlePriv* GetPriv() const { return m_pPriv; }

private:
    CVUThreadHandlePriv* m_pPriv;
};

#endif
