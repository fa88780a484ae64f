/*
 * Runs the keychain wrapper against a real secret store and checks what it leaves there. Changes
 * go in through the wrapper and are read back around it with libsecret, or through a second
 * wrapper for the same identifier, so a value held only in the first wrapper's memory cannot pass
 * for a stored one. The bus session and keyring are started on first use and shared by the tests
 * of the process. The fixture does not wipe items between tests, so each test works with
 * identifiers of its own.
 */
#include <gtest/gtest.h>

#include <libsecret/secret.h>

#include <string>

#include "platform/VuKeychainItemWrapper.h"
#include "support/VuTestLogCapture.h"
#include "support/VuTestServices.h"

namespace
{
// With SECRET_SCHEMA_NONE libsecret also matches the schema name, so it has to be the wrapper's
// own name or lookups find nothing. The entry with the null name ends the attribute list.
const SecretSchema kSchema = {CVUKeychainItemWrapper::SCHEMA_NAME,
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

// The secret stored for an identifier, read from the store directly ("<none>"
// when there is no item).
std::string StoredSecret(const char* identifier)
{
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(&kSchema, nullptr, &error, "generic", identifier, nullptr);
    g_clear_error(&error);
    if (secret == nullptr)
        return "<none>";
    // Copied first, because the buffer belongs to libsecret and is released on the next line.
    std::string text(secret);
    secret_password_free(secret);
    return text;
}

// True only if something was removed, so asserting on it also proves that the item existed.
bool DeleteStored(const char* identifier)
{
    return secret_password_clear_sync(&kSchema, nullptr, nullptr, "generic", identifier, nullptr) == TRUE;
}
}  // namespace

// The tests run on a private session bus with an unlocked test keyring, started
// by the first test of the process and stopped when the process ends (the bus
// connection of the process outlives a single test).
class KeychainItemWrapper : public ::testing::Test
{
protected:
    // The keyring is built on the session, so the session must be declared first; destruction runs
    // in reverse and takes the keyring down before its bus.
    struct Services
    {
        CVUTestDBusSession session;
        CVUTestKeyring keyring{session};
        std::string error;
        bool missing = false;
        bool started = false;
    };

    static Services& GetServices()
    {
        static Services services;
        // A start is tried once: success sets the flag and failure leaves an error text, and
        // either one stops later calls from trying again. The keyring is started only after the
        // session is up.
        if (!services.started && services.error.empty())
        {
            if (!services.session.Start())
            {
                services.error = services.session.GetError();
                services.missing = services.session.IsMissing();
            }
            else if (!services.keyring.Start())
            {
                services.error = services.keyring.GetError();
                services.missing = services.keyring.IsMissing();
            }
            else
                services.started = true;
        }
        return services;
    }

    void SetUp() override
    {
        Services& services = GetServices();
        // Tested before the flag below, which is false in this case too. Missing services skip the
        // test, while any other start failure fails it.
        if (services.missing)
            GTEST_SKIP() << services.error;
        ASSERT_TRUE(services.started) << services.error;
    }

    // Drops the service proxy that libsecret shares across the process. Without this, a test
    // running after the keyring was restarted could go on using a session opened with the previous
    // one. It runs after a skipped set-up as well.
    void TearDown() override
    {
        // The next test finds the service anew.
        secret_service_disconnect();
    }
};

TEST_F(KeychainItemWrapper, NewItemIsPreparedAndAddedOnTheFirstChange)
{
    CVUKeychainItemWrapper wrapper(CVUString("vu.test.login"), CVUString("ignored.group"));
    EXPECT_FALSE(wrapper.IsFound());
    // A new wrapper fills both the generic and the account field with the identifier, and leaves
    // service and value empty.
    EXPECT_STREQ("vu.test.login", wrapper.ObjectForKey(CVUKeychainItemWrapper::KEY_GENERIC).GetData());
    EXPECT_STREQ("vu.test.login", wrapper.ObjectForKey(CVUKeychainItemWrapper::KEY_ACCOUNT).GetData());
    EXPECT_STREQ("", wrapper.ObjectForKey(CVUKeychainItemWrapper::KEY_SERVICE).GetData());
    EXPECT_STREQ("", wrapper.GetObjectValue().GetData());
    // Nothing is written until a value changes: an empty value is no change, nor is null.
    EXPECT_TRUE(wrapper.SetObjectValue(CVUString("")));
    EXPECT_TRUE(wrapper.SetObject(nullptr, CVUKeychainItemWrapper::KEY_VALUE_DATA));
    EXPECT_EQ("<none>", StoredSecret("vu.test.login"));

    EXPECT_TRUE(wrapper.SetObjectValue(CVUString("s3cret-word")));
    EXPECT_EQ("s3cret-word", StoredSecret("vu.test.login"));

    // A second wrapper for the identifier finds the item, attributes and secret.
    CVUKeychainItemWrapper again(CVUString("vu.test.login"));
    // This is the check that tells a stored item from a new one, since the account would equal the
    // identifier in both cases. The wrapper is made without the second argument, which therefore
    // plays no part in finding the item.
    EXPECT_TRUE(again.IsFound());
    EXPECT_STREQ("s3cret-word", again.GetObjectValue().GetData());
    EXPECT_STREQ("vu.test.login", again.ObjectForKey(CVUKeychainItemWrapper::KEY_ACCOUNT).GetData());
}

TEST_F(KeychainItemWrapper, EqualAndNullValuesWriteNothingAndChangesUpdate)
{
    CVUKeychainItemWrapper wrapper(CVUString("vu.test.mail"));
    ASSERT_TRUE(wrapper.SetObjectValue(CVUString("first")));
    ASSERT_TRUE(wrapper.SetObject(CVUString("mail.example"), CVUKeychainItemWrapper::KEY_SERVICE));
    // Removed behind the wrapper's back: an equal or null value must not bring it back.
    ASSERT_TRUE(DeleteStored("vu.test.mail"));
    // The comparison is with the value the wrapper holds, not with the store, so the call succeeds
    // although the item is gone.
    EXPECT_TRUE(wrapper.SetObjectValue(CVUString("first")));
    EXPECT_TRUE(wrapper.SetObject(nullptr, CVUKeychainItemWrapper::KEY_ACCOUNT));
    EXPECT_EQ("<none>", StoredSecret("vu.test.mail"));

    // A change adds it again, a further change updates the one item.
    EXPECT_TRUE(wrapper.SetObjectValue(CVUString("second")));
    EXPECT_TRUE(wrapper.SetObject(CVUString("someone"), CVUKeychainItemWrapper::KEY_ACCOUNT));
    EXPECT_TRUE(wrapper.SetObjectValue(CVUString("third")));
    EXPECT_EQ("third", StoredSecret("vu.test.mail"));
    CVUKeychainItemWrapper again(CVUString("vu.test.mail"));
    EXPECT_STREQ("someone", again.ObjectForKey(CVUKeychainItemWrapper::KEY_ACCOUNT).GetData());
    // The service was set before the item was deleted and not since, so finding it shows that
    // adding the item again writes all fields from memory, not just the changed one.
    EXPECT_STREQ("mail.example", again.ObjectForKey(CVUKeychainItemWrapper::KEY_SERVICE).GetData());
    EXPECT_STREQ("third", again.GetObjectValue().GetData());
    GError* error = nullptr;
    // The table has no destroy functions and only borrows the string literals, so the casts lead
    // to no write or free.
    GHashTable* query = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(query, const_cast<char*>("generic"), const_cast<char*>("vu.test.mail"));
    // Without SECRET_SEARCH_ALL the search returns at most one match, and a duplicate item would
    // go unnoticed.
    GList* items = secret_service_search_sync(nullptr, &kSchema, query, SECRET_SEARCH_ALL, nullptr, &error);
    g_hash_table_unref(query);
    g_clear_error(&error);
    // A failed search gives a null list of length 0, which fails here too.
    EXPECT_EQ(1u, g_list_length(items));
    g_list_free_full(items, g_object_unref);
}

TEST_F(KeychainItemWrapper, ResetDeletesTheItemAndAcceptsOneNeverStored)
{
    CVUKeychainItemWrapper never(CVUString("vu.test.never"));
    // Deleting nothing counts as success, also when repeated.
    EXPECT_TRUE(never.ResetKeychainItem());
    EXPECT_TRUE(never.ResetKeychainItem());
    EXPECT_STREQ("vu.test.never", never.ObjectForKey(CVUKeychainItemWrapper::KEY_GENERIC).GetData());

    CVUKeychainItemWrapper wrapper(CVUString("vu.test.reset"));
    ASSERT_TRUE(wrapper.SetObjectValue(CVUString("gone soon")));
    ASSERT_EQ("gone soon", StoredSecret("vu.test.reset"));
    EXPECT_TRUE(wrapper.ResetKeychainItem());
    EXPECT_EQ("<none>", StoredSecret("vu.test.reset"));
    // Every field is emptied but the item's identity.
    EXPECT_STREQ("vu.test.reset", wrapper.ObjectForKey(CVUKeychainItemWrapper::KEY_GENERIC).GetData());
    // The range starts at the account, so the identifier a new wrapper puts there is gone after a
    // reset. A key added outside these two ends would not be covered.
    for (int key = CVUKeychainItemWrapper::KEY_ACCOUNT; key <= CVUKeychainItemWrapper::KEY_VALUE_DATA; ++key)
        EXPECT_STREQ("", wrapper.ObjectForKey(static_cast<CVUKeychainItemWrapper::KEY>(key)).GetData());
}

TEST_F(KeychainItemWrapper, AValueWrittenAfterAResetIsFoundByTheIdentifier)
{
    CVUKeychainItemWrapper wrapper(CVUString("vu.test.relogin"));
    ASSERT_TRUE(wrapper.SetObjectValue(CVUString("old-word")));
    ASSERT_TRUE(wrapper.ResetKeychainItem());
    // The reset keeps the generic field, and this write depends on it: stored without it, the new
    // item could not be found by its identifier.
    ASSERT_TRUE(wrapper.SetObjectValue(CVUString("new-word")));
    ASSERT_TRUE(wrapper.SetObject(CVUString("someone"), CVUKeychainItemWrapper::KEY_ACCOUNT));
    EXPECT_EQ("new-word", StoredSecret("vu.test.relogin"));

    CVUKeychainItemWrapper again(CVUString("vu.test.relogin"));
    EXPECT_TRUE(again.IsFound());
    EXPECT_STREQ("new-word", again.GetObjectValue().GetData());
    EXPECT_STREQ("someone", again.ObjectForKey(CVUKeychainItemWrapper::KEY_ACCOUNT).GetData());
    // One item, not one per write.
    GError* error = nullptr;
    // An empty table sets no condition on the attributes, so an item saved under an empty
    // identifier is returned as well. Items of earlier tests come back too, hence the filter in
    // the loop.
    GHashTable* any = g_hash_table_new(g_str_hash, g_str_equal);
    GList* items = secret_service_search_sync(nullptr, &kSchema, any, SECRET_SEARCH_ALL, nullptr, &error);
    g_hash_table_unref(any);
    g_clear_error(&error);
    int named = 0;
    for (GList* entry = items; entry != nullptr; entry = entry->next)
    {
        GHashTable* attributes = secret_item_get_attributes(SECRET_ITEM(entry->data));
        // The string belongs to the attribute table, so it must be used before the table is
        // released.
        const char* generic = static_cast<const char*>(g_hash_table_lookup(attributes, "generic"));
        // Counts items with a missing or empty identifier beside the right one: a stray item
        // without a name plus the proper one would give 2 instead of 1.
        if (generic == nullptr || std::string(generic).empty() || std::string(generic) == "vu.test.relogin")
            ++named;
        g_hash_table_unref(attributes);
    }
    g_list_free_full(items, g_object_unref);
    EXPECT_EQ(1, named);
}

// With the store gone, writing fails: false to the caller, the value kept, one
// error line naming the failure and never the secret.
TEST_F(KeychainItemWrapper, StoreFailureIsReturnedAndLoggedWithoutTheSecret)
{
    // Installed before the wrapper exists, so lines logged by the successful write are searched
    // for the secret too.
    CVUTestLogCapture capture;
    CVUKeychainItemWrapper wrapper(CVUString("vu.test.fail"));
    // Proves that the store works at first, so the later failure comes from stopping it.
    ASSERT_TRUE(wrapper.SetObjectValue(CVUString("hunter2-first")));
    // Only the keyring stops; the bus stays up. The started flag remains true, so the fixture will
    // not start the keyring again and this test has to do it at its end.
    GetServices().keyring.Stop();
    EXPECT_FALSE(wrapper.SetObjectValue(CVUString("hunter2-second")));
    EXPECT_STREQ("hunter2-second", wrapper.GetObjectValue().GetData());
    bool failureLogged = false;
    for (const CVUTestLogCapture::Line& line : capture.Lines())
    {
        // Both secrets begin with "hunter2", so one search covers them, in lines of every tag and
        // severity captured.
        EXPECT_EQ(std::string::npos, line.text.find("hunter2")) << line.text;
        if (line.tag == CVUKeychainItemWrapper::LOG_TAG && line.severity == VU_LOG_SEVERITY_ERROR)
            failureLogged = true;
    }
    EXPECT_TRUE(failureLogged);
    // The store again for the tests that follow.
    ASSERT_TRUE(GetServices().keyring.Start()) << GetServices().keyring.GetError();
}
