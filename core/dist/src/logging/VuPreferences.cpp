/*
 * Keeps named text values in a map and moves them to and from a file that holds one "name = value"
 * line for each. Load empties the map and ParseText refills it, logging and skipping lines that do
 * not split into two parts; Save writes the text made by ToText through a safe file writer. Set
 * takes just what ParseText could read back, so an entry stored through it survives a save and a
 * load. The file-change handlers pass listeners a copy of the object.
 */
#include "logging/VuPreferences.h"

#include <string.h>

#include "framework/VuFileWatcher.h"
#include "logging/VuLog.h"
#include "utility/VuSafeFileWriter.h"
#include "utility/VuStdLib.h"

namespace
{
const char* const LOG_TAG = "CVUPreferences";

inline bool IsTrimmed(char c)
{
    // The range 0x09 to 0x0D takes in the carriage return, so lines that end in CR LF lose their
    // CR when they are trimmed. Unlike isspace, the test does not depend on the locale.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20;
}

// [begin, end) without the trimmed bytes at both ends.
void Trim(const char*& begin, const char*& end)
{
    // The bound is tested before the byte is read. A range of blanks ends with begin equal to end,
    // which ParseText takes as an empty line or part.
    while (begin < end && IsTrimmed(*begin))
        ++begin;
    while (end > begin && IsTrimmed(end[-1]))
        --end;
}

bool HasOuterSpace(const CVUString& text)
{
    const std::string& bytes = text.ToStdString();
    // Calling front() or back() on an empty string is undefined, so emptiness is tested first.
    return !bytes.empty() && (IsTrimmed(bytes.front()) || IsTrimmed(bytes.back()));
}

bool HasAny(const CVUString& text, const char* bytes)
{
    return text.ToStdString().find_first_of(bytes) != std::string::npos;
}
} // namespace

CVUPreferences::CVUPreferences() : m_bWatch(false), m_watchId(-1), m_pFileWatcher(nullptr) {}

CVUPreferences::CVUPreferences(const CVUString& filePath, bool watch)
    : m_filePath(filePath), m_bWatch(watch), m_watchId(-1), m_pFileWatcher(nullptr)
{
    if (m_filePath.IsNotEmpty())
        CVUPreferences::Load();
}

// A copy starts with signals of its own, without the listeners of the source, and with no watcher.
// The handlers below can therefore hand out copies freely without passing those connections on.
CVUPreferences::CVUPreferences(const CVUPreferences& other)
    : CVUSignalHandler(other),
      PreferencesModified(),
      PreferencesCreated(),
      PreferencesDeleted(),
      m_filePath(other.m_filePath),
      m_bWatch(other.m_bWatch),
      m_entries(other.m_entries),
      m_watchId(-1),
      m_pFileWatcher(nullptr)
{
}

CVUPreferences& CVUPreferences::operator=(const CVUPreferences& other)
{
    m_filePath = other.m_filePath;
    // On self-assignment the clear would empty the very map that is about to be copied.
    if (this != &other)
    {
        m_entries.clear();
        m_entries = other.m_entries;
    }
    // The watcher is not ours to delete.
    m_pFileWatcher = nullptr;
    return *this;
}

CVUPreferences::~CVUPreferences()
{
    CleanUpFileWatcher();
}

bool CVUPreferences::Load()
{
    // False means just that there is no path. A file that cannot be opened still gives true and
    // leaves the map empty, because the old entries are dropped before the file is tried.
    if (m_filePath.IsEmpty())
        return false;
    m_entries.clear();
    if (m_watchId != -1)
        CleanUpFileWatcher();
    FILE* file = VU_FOPEN(nullptr, m_filePath.GetData(), "rb");
    if (file == nullptr)
        return true;
    unsigned int size = 0;
    char* text = VuReadFile(file, &size, 0);
    VU_FCLOSE(file);
    if (text != nullptr)
    {
        ParseText(text, size);
        VU_FREE(text);
    }
    return true;
}

// Works by length, so the text needs no terminating zero, and a last line without a line feed is
// read too.
void CVUPreferences::ParseText(const char* text, size_t bytes)
{
    const char* const end = text + bytes;
    const char* line = text;
    while (line < end)
    {
        const char* lineEnd = static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
        if (lineEnd == nullptr)
            lineEnd = end;
        const char* next = lineEnd < end ? lineEnd + 1 : end;
        const char* begin = line;
        const char* finish = lineEnd;
        line = next;
        Trim(begin, finish);
        if (begin == finish)
            continue;  // empty or blank: skipped silently

        // Cut at every "=" and drop the empty parts.
        const char* parts[2][2];
        int count = 0;
        const char* part = begin;
        // The loop runs up to and including finish, so the end of the line closes the last part as
        // "=" would; p == finish is tested first, so the byte there is not read. "a==b" gives the
        // parts a and b and is accepted, "a=" gives one part and is refused.
        for (const char* p = begin; p <= finish; ++p)
        {
            if (p == finish || *p == '=')
            {
                if (p > part)
                {
                    // Parts beyond the second are counted but not stored: "a=b=c" reaches 3 and is
                    // refused without writing past the array.
                    if (count < 2)
                    {
                        parts[count][0] = part;
                        parts[count][1] = p;
                    }
                    ++count;
                }
                part = p + 1;
            }
        }
        bool entry = count == 2;
        if (entry)
        {
            Trim(parts[0][0], parts[0][1]);
            Trim(parts[1][0], parts[1][1]);
            // A part of blanks only ('= =x') would give an empty name or value.
            entry = parts[0][0] < parts[0][1] && parts[1][0] < parts[1][1];
        }
        if (!entry)
        {
            const CVUString trimmed(begin, static_cast<VU_UINT32>(finish - begin));
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Bad preferences line: %s\nFor file: %s", trimmed.GetData(),
                   m_filePath.GetData());
            continue;
        }
        CVUString name(parts[0][0], static_cast<VU_UINT32>(parts[0][1] - parts[0][0]));
        CVUString value(parts[1][0], static_cast<VU_UINT32>(parts[1][1] - parts[1][0]));
        // A name that occurs twice in the file keeps its last value.
        m_entries[name].Swap(value);
    }
}

CVUString CVUPreferences::ToText() const
{
    std::string text;
    for (EntryMap::const_iterator it = m_entries.begin(); it != m_entries.end(); ++it)
    {
        text.append(it->first.ToStdString());
        text.append(" = ");
        text.append(it->second.ToStdString());
        text.push_back('\n');
    }
    return CVUString(std::move(text));
}

bool CVUPreferences::Save(const CVUString& path) const
{
    // A path given here is used for this call only; m_filePath stays as it was.
    const CVUString& target = path.IsNotEmpty() ? path : m_filePath;
    if (target.IsEmpty())
        return false;
    CVUSafeFileWriter writer;
    if (!writer.Open(target))
        return false;
    // A failed write skips the commit.
    return writer.Write(ToText()) && writer.Commit();
}

CVUString CVUPreferences::Get(const CVUString& name, bool* found) const
{
    EntryMap::const_iterator it = m_entries.find(name);
    if (it == m_entries.end())
        return CVUString();
    // The flag is set on a hit and left untouched on a miss, so the caller has to start it at
    // false.
    if (found != nullptr)
        *found = true;
    return it->second;
}

bool CVUPreferences::IsValidName(const CVUString& name)
{
    // ParseText cuts at "=", ends a line at a line feed and trims outer blanks, so a name with
    // these would come back changed or not at all.
    return name.IsNotEmpty() && !HasAny(name, "=\r\n") && !HasOuterSpace(name);
}

bool CVUPreferences::IsValidValue(const CVUString& value)
{
    return value.IsNotEmpty() && !HasAny(value, "=\r\n") && !HasOuterSpace(value);
}

bool CVUPreferences::Set(const CVUString& name, const CVUString& value)
{
    if (name.IsEmpty())
        return false;
    // An entry the file could not give back (or, with a line break, one that
    // would write further entries) is refused. The value is not logged.
    if (!IsValidName(name) || !IsValidValue(value))
    {
        // An invalid name may hold line breaks that would split the log line, so a fixed text
        // stands in for it.
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Refused preferences entry [%s]: names and values must be non-empty, hold no \"=\" or line break "
               "and have no white space at either end.",
               IsValidName(name) ? name.GetData() : "(invalid name)");
        return false;
    }
    m_entries[name] = value;
    return true;
}

std::vector<CVUString> CVUPreferences::GetNames() const
{
    std::vector<CVUString> names;
    names.reserve(m_entries.size());
    for (EntryMap::const_iterator it = m_entries.begin(); it != m_entries.end(); ++it)
        names.push_back(it->first);
    return names;
}

void CVUPreferences::Clear()
{
    m_entries.clear();
}

CVUFileWatcher* CVUPreferences::CreateFileWatcher()
{
    CVUFileWatcher* watcher = new CVUFileWatcher();
    watcher->FileModified.Connect(*this, &CVUPreferences::OnFileModified, VU_CONNECTION_QUEUED);
    watcher->FileDeleted.Connect(*this, &CVUPreferences::OnFileDeleted, VU_CONNECTION_QUEUED);
    watcher->FileCreated.Connect(*this, &CVUPreferences::OnFileCreated, VU_CONNECTION_QUEUED);
    return watcher;
}

void CVUPreferences::OnFileModified(const CVUString& path)
{
    // The reported path matches when it occurs within m_filePath; a bare file name is enough.
    if (!m_filePath.Contains(path))
        return;
    // The reload comes before the signal, so the copy that listeners get holds the new entries.
    Load();
    PreferencesModified(CVUPreferences(*this));
}

void CVUPreferences::OnFileDeleted(const CVUString& path)
{
    if (!m_filePath.Contains(path))
        return;
    // Nothing is reloaded here: listeners get the entries last held in memory.
    PreferencesDeleted(CVUPreferences(*this));
}

void CVUPreferences::OnFileCreated(const CVUString& path)
{
    if (!m_filePath.Contains(path))
        return;
    Load();
    PreferencesCreated(CVUPreferences(*this));
}

void CVUPreferences::UpdateFileMonitor() {}

void CVUPreferences::CleanUpFileWatcher() {}

std::ostream& operator<<(std::ostream& out, const CVUPreferences& preferences)
{
    return out << preferences.ToText();
}
