/*
 * Keeps string entries in a map and moves them to and from files through one owned
 * CVUPersistentStorePriv. The accessors here lock m_mutex around the map, while the file calls go
 * straight to the private object, which reaches the same map and mutex through the back pointer
 * given by SetPub. That pointer starts as null, so the constructors and the assignment set it
 * before a file call can run. Booleans share the map as number text.
 */
#include "framework/VuPersistentStore.h"

#include "framework/VuPersistentStorePriv.h"
#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUPersistentStore";
}

CVUPersistentStore::CVUPersistentStore(unsigned long long identifier)
    : m_identifier(identifier), m_lastErrorCode(0), m_pPriv(new CVUPersistentStorePriv())
{
    m_pPriv->SetPub(this);
}

// The copy gets its own private object, since a shared one would be deleted twice and would load
// into the other store. The completion members start fresh instead of being copied.
CVUPersistentStore::CVUPersistentStore(const CVUPersistentStore& other)
    : SaveCompleted(),
      LoadCompleted(),
      m_entries(other.m_entries),
      m_identifier(other.m_identifier),
      m_lastErrorCode(other.m_lastErrorCode),
      m_pPriv(new CVUPersistentStorePriv())
{
    m_pPriv->SetPub(this);
}

CVUPersistentStore& CVUPersistentStore::operator=(const CVUPersistentStore& other)
{
    if (this != &other)
    {
        // Without the self test above, clearing first would empty the very map that is about to be
        // copied.
        m_entries.clear();
        m_entries = other.m_entries;
    }
    m_identifier = other.m_identifier;
    m_lastErrorCode = other.m_lastErrorCode;
    delete m_pPriv;
    m_pPriv = new CVUPersistentStorePriv();
    m_pPriv->SetPub(this);
    return *this;
}

CVUPersistentStore::~CVUPersistentStore()
{
    delete m_pPriv;
    m_pPriv = nullptr;
}

void CVUPersistentStore::AddString(const CVUString& key, const CVUString& value)
{
    CVUAutoMutex lock(m_mutex);
    m_entries[key] = value;
}

void CVUPersistentStore::AddBoolean(const CVUString& key, bool value)
{
    const int number = value ? 1 : 0;
    bool error = false;
    const CVUString text = CVUString::FromValue(number, &error);
    if (error)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Adding failed for key/value pair (%s:%d)", key.GetData(), number);
        return;
    }
    AddString(key, text);
}

bool CVUPersistentStore::FindString(const CVUString& key, CVUString& value) const
{
    CVUAutoMutex lock(m_mutex);
    EntryMap::const_iterator it = m_entries.find(key);
    if (it == m_entries.end())
        return false;
    value = it->second;
    return true;
}

// False means a missing key or text that does not convert to a number, and value then keeps what
// it held. Any nonzero number counts as true, so a stored 7 reads as true.
bool CVUPersistentStore::FindBoolean(const CVUString& key, bool& value) const
{
    CVUAutoMutex lock(m_mutex);
    EntryMap::const_iterator it = m_entries.find(key);
    if (it == m_entries.end())
        return false;
    bool error = false;
    const long long number = it->second.To<long long>(&error);
    if (error)
        return false;
    value = number != 0;
    return true;
}

void CVUPersistentStore::Remove(const CVUString& key)
{
    CVUAutoMutex lock(m_mutex);
    m_entries.erase(key);
}

void CVUPersistentStore::Clear()
{
    CVUAutoMutex lock(m_mutex);
    m_entries.clear();
}

bool CVUPersistentStore::Save(const CVUString& path)
{
    return m_pPriv->Save(path);
}

bool CVUPersistentStore::Load(const CVUString& path)
{
    return m_pPriv->Load(path);
}

// Empties the file at path; the entries in memory stay as they are.
bool CVUPersistentStore::Clear(const CVUString& path)
{
    return m_pPriv->Clear(path);
}

void CVUPersistentStore::RequestSave(const CVUString& path)
{
    m_pPriv->RequestSave(path);
}

void CVUPersistentStore::RequestLoad(const CVUString& path)
{
    m_pPriv->RequestLoad(path);
}

CVUPersistentStore::EntryMap CVUPersistentStore::GetEntries() const
{
    // The copy is made under the lock, so the caller can walk it without holding the mutex.
    CVUAutoMutex lock(m_mutex);
    return m_entries;
}
