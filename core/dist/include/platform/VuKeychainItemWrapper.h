#ifndef VUKEYCHAINITEMWRAPPER_H
#define VUKEYCHAINITEMWRAPPER_H

#include <map>

#include "utility/VuString.h"

// One generic-password item of the desktop's secret store (the Secret Service),
// mirrored in memory: the application reads and writes the item's generic,
// account and service attributes and its secret value through the wrapper, and
// every change is written to the store at once. The item is found by its generic
// attribute, the identifier given at creation.
//
// The store's failures are returned to the caller as false and logged (tag
// "CVUKeychainItemWrapper") without the secret; the wrapper keeps the value that
// was being written. The secret is never logged. Main thread only.
class CVUKeychainItemWrapper
{
public:
    static const char* const LOG_TAG;  // "CVUKeychainItemWrapper"
    // The schema of the items in the store, with the attributes "generic",
    // "account" and "service".
    static const char* const SCHEMA_NAME;  // "org.vuro.engine.GenericPassword"

    enum KEY
    {
        KEY_GENERIC = 0,
        KEY_ACCOUNT = 1,
        KEY_SERVICE = 2,
        KEY_VALUE_DATA = 3  // the secret
    };

    // Looks the item up; without one, prepares a new item with the identifier as
    // generic attribute and account, written nowhere until a value changes. The
    // access group is accepted and not used. IsFound() tells whether the lookup
    // found a stored item.
    CVUKeychainItemWrapper(const CVUString& identifier, const CVUString& accessGroup = CVUString());
    ~CVUKeychainItemWrapper();

    // A null object is ignored (true); an object equal to the stored value writes
    // nothing (true); any other is stored and the item written (false when the
    // store refused it).
    bool SetObject(const CVUString* object, KEY key);
    bool SetObject(const CVUString& object, KEY key) { return SetObject(&object, key); }
    const CVUString& ObjectForKey(KEY key) const;
    bool SetObjectValue(const CVUString& value) { return SetObject(&value, KEY_VALUE_DATA); }
    const CVUString& GetObjectValue() const { return ObjectForKey(KEY_VALUE_DATA); }

    // Deletes the stored item (none stored is fine) and empties every field but
    // the generic attribute, which goes back to the identifier (so that a value
    // written afterwards is found by it again). False when the store failed to
    // delete.
    bool ResetKeychainItem();
    // Adds the item, or updates the one the identifier finds. False on failure.
    bool WriteToKeychain();

    bool IsFound() const { return m_bFound; }
    const CVUString& GetIdentifier() const { return m_identifier; }

private:
    CVUKeychainItemWrapper(const CVUKeychainItemWrapper&) = delete;
    CVUKeychainItemWrapper& operator=(const CVUKeychainItemWrapper&) = delete;

    void ClearFields();

    CVUString m_identifier;
    CVUString m_fields[4];
    bool m_bHasData;
    bool m_bFound;
};

#endif
