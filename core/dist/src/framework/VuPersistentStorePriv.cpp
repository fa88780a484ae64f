/*
 * Turns the owning store's entries into one pretty-printed JSON object and back. Saving builds the
 * whole text in memory and then opens, writes and commits; loading empties the store, reads and
 * parses the whole file, and inserts the string members. The owner's mutex is held while the map
 * is walked or filled, not during file access or parsing. SetPub must have been called first,
 * because the owner is used without a null test.
 */
#include "framework/VuPersistentStorePriv.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "utility/VuSafeFileWriter.h"
#include "framework/VuPersistentStore.h"
#include "logging/VuLog.h"
#include "utility/VuStdLib.h"

namespace
{
const char* const LOG_TAG = "CVUPersistentStorePriv";
}

CVUPersistentStorePriv::CVUPersistentStorePriv() : m_pPub(nullptr) {}

CVUPersistentStorePriv::~CVUPersistentStorePriv() {}

CVUString CVUPersistentStorePriv::ToJson() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    // Held until the return, because a change from another thread during the walk could invalidate
    // the iterator.
    CVUAutoMutex lock(m_pPub->m_mutex);
    const CVUPersistentStore::EntryMap& entries = m_pPub->m_entries;
    for (CVUPersistentStore::EntryMap::const_iterator it = entries.begin(); it != entries.end(); ++it)
    {
        // Keys only: values never reach the log.
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Saving <%s>", it->first.GetData());
        // Each text up to its first zero byte.
        writer.Key(it->first.GetData());
        writer.String(it->second.GetData());
    }
    writer.EndObject();
    return CVUString(buffer.GetString(), static_cast<VU_UINT32>(buffer.GetSize()));
}

bool CVUPersistentStorePriv::Save(const CVUString& path)
{
    CVUSafeFileWriter writer;
    if (!writer.Open(path))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Attempting to save to %s failed", path.GetData());
        return false;
    }
    // Commit runs only after a complete write; a failure of either one is reported as a failed
    // save.
    if (!writer.Write(ToJson()) || !writer.Commit())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Attempting to save to %s failed", path.GetData());
        return false;
    }
    return true;
}

bool CVUPersistentStorePriv::Load(const CVUString& path)
{
    // Emptied before the file is even opened, so a load that fails leaves an empty store and not
    // the old entries. Clear takes and releases the mutex itself.
    m_pPub->Clear();
    FILE* file = VU_FOPEN(nullptr, path.GetData(), "rb");
    if (file == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Attempting to load from %s failed", path.GetData());
        return false;
    }
    unsigned int size = 0;
    char* text = VuReadFile(file, &size, 0);
    // Closed before the result is tested, so that the failure path below has only to return.
    VU_FCLOSE(file);
    if (text == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Attempting to load from %s failed", path.GetData());
        return false;
    }
    rapidjson::Document document;
    document.Parse(text, size);
    // Parse copies the strings into the document, so the file text can go before the members are
    // read.
    VU_FREE(text);
    if (document.HasParseError())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Parsing error while loading the persistent store: %s",
               rapidjson::GetParseError_En(document.GetParseError()));
        return false;
    }
    // The file must hold one object; anything else is refused like a syntax
    // error (an object accessor on another value would abort).
    if (!document.IsObject())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Parsing error while loading the persistent store: %s",
               "The root is not an object.");
        return false;
    }
    // Taken only after parsing. An entry that another thread added since the Clear above stays,
    // because keys already present are not overwritten.
    CVUAutoMutex lock(m_pPub->m_mutex);
    CVUPersistentStore::EntryMap& entries = m_pPub->m_entries;
    for (rapidjson::Value::ConstMemberIterator it = document.MemberBegin(); it != document.MemberEnd(); ++it)
    {
        const CVUString key(it->name.GetString(), it->name.GetStringLength());
        // Other value types are passed over without failing the load: {"a":1,"b":"x"} loads b
        // alone and still returns true.
        if (!it->value.IsString())
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Skipping <%s>: its value is not a string", key.GetData());
            continue;
        }
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_INFO, "Loading <%s>", key.GetData());
        // The first of a repeated key wins.
        if (entries.find(key) == entries.end())
            entries.insert(std::make_pair(key, CVUString(it->value.GetString(), it->value.GetStringLength())));
    }
    return true;
}

// Writes an empty object and not an empty file, since a file without any JSON value is a parse
// error for Load. The entries in memory are not touched.
bool CVUPersistentStorePriv::Clear(const CVUString& path)
{
    CVUSafeFileWriter writer;
    if (!writer.Open(path) || !writer.Write("{}", 2) || !writer.Commit())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Attempting to clear file %s failed", path.GetData());
        return false;
    }
    return true;
}

// Runs on the calling thread: the completion is raised before this returns, and after ToJson has
// released the mutex.
void CVUPersistentStorePriv::RequestSave(const CVUString& path)
{
    const bool result = Save(path);
    m_pPub->SaveCompleted(result);
}

void CVUPersistentStorePriv::RequestLoad(const CVUString& path)
{
    const bool result = Load(path);
    m_pPub->LoadCompleted(result);
}
