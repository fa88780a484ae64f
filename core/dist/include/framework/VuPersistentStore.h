#ifndef VUPERSISTENTSTORE_H
#define VUPERSISTENTSTORE_H

#include <map>

#include "signal/VuSignal.h"
#include "thread/VuRecursiveMutex.h"
#include "utility/VuString.h"

class CVUPersistentStorePriv;

// A thread-safe map of string keys to string values, saved to and loaded from
// a file holding one JSON object of string members (pretty-printed, four-space
// indent, keys in ascending byte order; an empty store is "{}"). Booleans are
// kept as "1" and "0". Screens keep their saved state in one.
//
// Values are never written to the log: a store may hold anything a screen
// keeps, passwords included.
class CVUPersistentStore
{
public:
    typedef std::map<CVUString, CVUString> EntryMap;

    CVUSignal<bool> SaveCompleted;
    CVUSignal<bool> LoadCompleted;

    explicit CVUPersistentStore(unsigned long long identifier = 0);
    // Copies entries, identifier and error code; fresh signals and back end.
    CVUPersistentStore(const CVUPersistentStore& other);
    CVUPersistentStore& operator=(const CVUPersistentStore& other);
    virtual ~CVUPersistentStore();

    // Entry operations; each holds the store's lock.
    void AddString(const CVUString& key, const CVUString& value);
    void AddBoolean(const CVUString& key, bool value);
    // False, with value untouched, when the key is absent.
    bool FindString(const CVUString& key, CVUString& value) const;
    // True when the key's text reads as an integer (any non-zero is true);
    // false, with value untouched, when it is absent or not an integer.
    bool FindBoolean(const CVUString& key, bool& value) const;
    void Remove(const CVUString& key);
    void Clear();

    // File operations. The file is replaced atomically: a failed save leaves
    // the old file intact and returns false. Load empties the store first,
    // then takes the string members of the file's object (the first of a
    // repeated key wins; other members are skipped with a warning).
    bool Save(const CVUString& path);
    bool Load(const CVUString& path);
    // Writes "{}" to the file; the entries in memory stay.
    bool Clear(const CVUString& path);
    // Save or Load at once, then SaveCompleted or LoadCompleted with the result.
    void RequestSave(const CVUString& path);
    void RequestLoad(const CVUString& path);

    int GetLastErrorCode() const { return m_lastErrorCode; }
    unsigned long long GetIdentifier() const { return m_identifier; }
    // A copy of the entries (under the lock).
    EntryMap GetEntries() const;

private:
    friend class CVUPersistentStorePriv;

    EntryMap m_entries;
    unsigned long long m_identifier;
    int m_lastErrorCode;
    mutable CVURecursiveMutex m_mutex;
    CVUPersistentStorePriv* m_pPriv;
};

#endif
