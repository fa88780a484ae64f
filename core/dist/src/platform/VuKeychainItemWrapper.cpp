/*
 * Keeps one item of the desktop's secret store as four fields in memory: three searchable
 * attributes and the secret. Construction looks the item up by its identifier and loads it, or
 * prepares an empty one without touching the store. After that, a changed field is written through
 * at once together with all the others, and a reset deletes the stored item before clearing the
 * fields. Store calls are synchronous and block the calling thread, possibly while the user is
 * asked to unlock the keyring.
 */
#include "platform/VuKeychainItemWrapper.h"

#include <libsecret/secret.h>

#include "logging/VuLog.h"

const char* const CVUKeychainItemWrapper::LOG_TAG = "CVUKeychainItemWrapper";
const char* const CVUKeychainItemWrapper::SCHEMA_NAME = "org.vuro.engine.GenericPassword";

namespace
{
// Indexed by KEY from KEY_GENERIC to KEY_SERVICE, so the order must match that enumeration and the
// names must match the schema.
const char* const kAttributeNames[3] = {"generic", "account", "service"};

const SecretSchema* Schema()
{
    // With SECRET_SCHEMA_NONE the schema name takes part in matching, so items stored under
    // another name are not found. The null name ends the attribute list.
    static const SecretSchema schema = {CVUKeychainItemWrapper::SCHEMA_NAME,
                                        SECRET_SCHEMA_NONE,
                                        {{"generic", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// A string to string table over the given texts (not copied: they must outlive it).
GHashTable* NewAttributes()
{
    return g_hash_table_new(g_str_hash, g_str_equal);
}

// The reason of a failure, for the log: the store's own message (never the secret).
const char* Reason(const GError* error)
{
    return error != nullptr && error->message != nullptr ? error->message : "no reason given";
}

// The first item matching the attributes (a new reference), or null; error set
// when the store could not be searched.
SecretItem* SearchOne(GHashTable* attributes, bool loadSecret, GError** error)
{
    // Without SECRET_SEARCH_ALL the search gives at most one item. Locked items are unlocked, and
    // the secret is fetched only on request.
    const int flags = SECRET_SEARCH_UNLOCK | (loadSecret ? SECRET_SEARCH_LOAD_SECRETS : 0);
    GList* items = secret_service_search_sync(nullptr, Schema(), attributes, static_cast<SecretSearchFlags>(flags),
                                              nullptr, error);
    SecretItem* item = nullptr;
    // The extra reference must be taken before the list is freed, since that drops the list's own
    // reference. The caller releases the item.
    if (items != nullptr)
        item = SECRET_ITEM(g_object_ref(items->data));
    g_list_free_full(items, g_object_unref);
    return item;
}
}  // namespace

// The search uses the identifier alone, because account and service are not known yet. The access
// group is ignored.
CVUKeychainItemWrapper::CVUKeychainItemWrapper(const CVUString& identifier, const CVUString& accessGroup)
    : m_identifier(identifier), m_bHasData(false), m_bFound(false)
{
    (void)accessGroup;
    GHashTable* query = NewAttributes();
    g_hash_table_insert(query, const_cast<char*>("generic"), const_cast<char*>(m_identifier.GetData()));
    GError* error = nullptr;
    SecretItem* item = SearchOne(query, false, &error);
    g_hash_table_unref(query);
    // A failed search is logged and then treated like a missing item, so the object is still
    // usable.
    if (error != nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Keychain search failed: %s", Reason(error));
        g_error_free(error);
    }
    if (item == nullptr)
    {
        // A new item: prepared here, written when a value changes.
        ResetKeychainItem();
        m_fields[KEY_GENERIC] = m_identifier;
        // A fresh item uses its identifier as the account too; service and secret stay empty.
        m_fields[KEY_ACCOUNT] = m_identifier;
        return;
    }

    // The stored item: its attributes, then its secret looked up with them.
    m_bFound = true;
    // Makes a later reset delete from the store instead of only clearing the fields.
    m_bHasData = true;
    GHashTable* attributes = secret_item_get_attributes(item);
    g_object_unref(item);
    for (int key = KEY_GENERIC; key <= KEY_SERVICE; ++key)
    {
        const char* value = static_cast<const char*>(g_hash_table_lookup(attributes, kAttributeNames[key]));
        m_fields[key] = CVUString(value != nullptr ? value : "");
    }
    g_hash_table_unref(attributes);
    GHashTable* stored = NewAttributes();
    // The table borrows pointers into m_fields, so the fields must not change until the search is
    // done.
    for (int key = KEY_GENERIC; key <= KEY_SERVICE; ++key)
        g_hash_table_insert(stored, const_cast<char*>(kAttributeNames[key]),
                            const_cast<char*>(m_fields[key].GetData()));
    SecretItem* withSecret = SearchOne(stored, true, &error);
    g_hash_table_unref(stored);
    SecretValue* secret = withSecret != nullptr ? secret_item_get_secret(withSecret) : nullptr;
    if (secret == nullptr)
    {
        // The attributes stay loaded without a secret, and m_bFound stays true.
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Serious error, no matching item found in the keychain.\n");
        if (error != nullptr)
            g_error_free(error);
    }
    else
    {
        // The text belongs to the secret value, so it is used before the unref below. It is null
        // when the content is not plain text.
        const gchar* text = secret_value_get_text(secret);
        m_fields[KEY_VALUE_DATA] = CVUString(text != nullptr ? text : "");
        secret_value_unref(secret);
    }
    if (withSecret != nullptr)
        g_object_unref(withSecret);
}

CVUKeychainItemWrapper::~CVUKeychainItemWrapper()
{
}

void CVUKeychainItemWrapper::ClearFields()
{
    for (CVUString& field : m_fields)
        field = CVUString("");
    // The identity stays: a value written after a reset is found again by it.
    m_fields[KEY_GENERIC] = m_identifier;
}

// A null object, an unknown key or an unchanged value returns true without touching the store, so
// true does not prove a write. The result of a real change is that of WriteToKeychain.
bool CVUKeychainItemWrapper::SetObject(const CVUString* object, KEY key)
{
    if (object == nullptr || key < KEY_GENERIC || key > KEY_VALUE_DATA)
        return true;
    if (m_fields[key] == *object)
        return true;
    m_fields[key] = *object;
    return WriteToKeychain();
}

const CVUString& CVUKeychainItemWrapper::ObjectForKey(KEY key) const
{
    // Static, so the reference returned for an unknown key stays valid. For a known key the
    // reference is to the live field and follows later changes.
    static const CVUString empty;
    if (key < KEY_GENERIC || key > KEY_VALUE_DATA)
        return empty;
    return m_fields[key];
}

// The first call on an item that was not found, made by the constructor, only prepares empty
// fields. Later calls delete what matches the current generic, account and service values, and
// keep the fields if the store reports an error.
bool CVUKeychainItemWrapper::ResetKeychainItem()
{
    if (!m_bHasData)
    {
        m_bHasData = true;
        ClearFields();
        return true;
    }
    GHashTable* attributes = NewAttributes();
    for (int key = KEY_GENERIC; key <= KEY_SERVICE; ++key)
        g_hash_table_insert(attributes, const_cast<char*>(kAttributeNames[key]),
                            const_cast<char*>(m_fields[key].GetData()));
    GError* error = nullptr;
    // False without an error is "nothing matched", which is fine.
    secret_password_clearv_sync(Schema(), attributes, nullptr, &error);
    g_hash_table_unref(attributes);
    if (error != nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Problem deleting current dictionary. (%s)", Reason(error));
        g_error_free(error);
        return false;
    }
    ClearFields();
    return true;
}

// Updates the stored item or adds one. The store is searched again on each write, as the item may
// have been added or deleted since the last access.
bool CVUKeychainItemWrapper::WriteToKeychain()
{
    GHashTable* query = NewAttributes();
    // Only the identifier is searched for, so an item whose account or service has just changed in
    // memory is still found and updated rather than added twice.
    g_hash_table_insert(query, const_cast<char*>("generic"), const_cast<char*>(m_identifier.GetData()));
    GError* error = nullptr;
    SecretItem* item = SearchOne(query, false, &error);
    g_hash_table_unref(query);
    if (error != nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Couldn't search the Keychain Item. (%s)", Reason(error));
        g_error_free(error);
        return false;
    }

    GHashTable* attributes = NewAttributes();
    for (int key = KEY_GENERIC; key <= KEY_SERVICE; ++key)
        g_hash_table_insert(attributes, const_cast<char*>(kAttributeNames[key]),
                            const_cast<char*>(m_fields[key].GetData()));
    // Borrowed from the field, like the attribute values above.
    const char* secret = m_fields[KEY_VALUE_DATA].GetData();
    bool written = false;
    if (item != nullptr)
    {
        SecretValue* value = secret_value_new(secret, -1, "text/plain");
        // The secret is set only if the attributes went through; this also keeps the second call
        // from receiving an error that is already set, which GLib forbids. The length of -1 above
        // means the text is null-terminated.
        written = secret_item_set_attributes_sync(item, Schema(), attributes, nullptr, &error) &&
                  secret_item_set_secret_sync(item, value, nullptr, &error);
        secret_value_unref(value);
        g_object_unref(item);
        if (!written)
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Couldn't update the Keychain Item. (%s)", Reason(error));
    }
    else
    {
        // The identifier doubles as the label shown in keyring tools.
        written = secret_password_storev_sync(Schema(), attributes, SECRET_COLLECTION_DEFAULT,
                                              m_identifier.GetData(), secret, nullptr, &error);
        if (!written)
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Couldn't add the Keychain Item. (%s)", Reason(error));
    }
    g_hash_table_unref(attributes);
    // Freed only here, after either branch has logged its message.
    if (error != nullptr)
        g_error_free(error);
    if (written)
        m_bFound = true;
    return written;
}
