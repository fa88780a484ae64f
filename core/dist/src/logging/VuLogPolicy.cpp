/*
 * Decides whether a log message is written, formats it, and writes it either on the calling thread
 * or through a queue served by one logging thread. PostWrite is the main path: threshold, message,
 * prefix, output, then the optional lines cache. Settings live in a shared snapshot that setters
 * replace as a whole, so a message is handled under one consistent configuration. Subclasses
 * supply the output through _Write and _WriteDirect, and must call FinishQueuedWrites before they
 * are destroyed if queued records are to reach it.
 */
#include "logging/VuLogPolicy.h"

#include <stdio.h>
#include <string.h>

#include "logging/VuLogLinesCache.h"
#include "logging/VuLoggingThread.h"
#include "logging/VuPreferences.h"
#include "logging/VuStatementBuilder.h"

// The REPORT_ names are keys of the attribute map and, unchanged, the names looked up in the
// preferences.
const char* const CVULogPolicy::PROP_REPORT_TIME_STAMP = "REPORT_TIME_STAMP";
const char* const CVULogPolicy::PROP_REPORT_CLASS_NAME = "REPORT_CLASS_NAME";
const char* const CVULogPolicy::PROP_REPORT_FUNCTION_NAME = "REPORT_FUNCTION_NAME";
const char* const CVULogPolicy::PROP_REPORT_LINE_NUMBER = "REPORT_LINE_NUMBER";
const char* const CVULogPolicy::PROP_REPORT_SEVERITY = "REPORT_SEVERITY";
const char* const CVULogPolicy::PROP_REPORT_TAGNAME = "REPORT_TAGNAME";
// Stands in front of a tag in the severity map: tag "Net" is found under "TAG_Net", and
// "TAG_GENERAL" is the fallback entry.
const char* const CVULogPolicy::PROP_TAG_PREFIX = "TAG_";
const char* const CVULogPolicy::PROP_TAG_GENERAL = "GENERAL";
const char* const CVULogPolicy::ATTR_VALUE_ENABLED = "ON";
const char* const CVULogPolicy::PROP_VALUE_FATAL = "FATAL";
const char* const CVULogPolicy::PROP_VALUE_ERROR = "ERROR";
const char* const CVULogPolicy::PROP_VALUE_WARNING = "WARNING";
const char* const CVULogPolicy::PROP_VALUE_INFO = "INFO";
const char* const CVULogPolicy::PROP_VALUE_DEBUG = "DEBUG";

namespace
{
// Indexes both the key table and Configuration::parts, so a new part needs a key at the same
// position and an initial value in parts.
enum LinePart
{
    PART_TIME,
    PART_CLASS,
    PART_FUNCTION,
    PART_LINE,
    PART_SEVERITY,
    PART_TAG,
    PART_COUNT
};

const char* const* PartKeys()
{
    static const char* const keys[PART_COUNT] = {
        CVULogPolicy::PROP_REPORT_TIME_STAMP, CVULogPolicy::PROP_REPORT_CLASS_NAME,
        CVULogPolicy::PROP_REPORT_FUNCTION_NAME, CVULogPolicy::PROP_REPORT_LINE_NUMBER,
        CVULogPolicy::PROP_REPORT_SEVERITY, CVULogPolicy::PROP_REPORT_TAGNAME};
    return keys;
}

// The length of text that keeps whole UTF-8 sequences: a sequence whose lead byte
// promises more bytes than remain is dropped.
size_t CutAtCodePoint(const char* text, size_t length)
{
    // Steps back over at most three continuation bytes, since a UTF-8 sequence has no more than
    // four bytes, to find the lead byte of the last sequence.
    size_t start = length;
    size_t continuation = 0;
    while (start > 0 && continuation < 3 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
    {
        --start;
        ++continuation;
    }
    // Only continuation bytes were found, so there is no sequence start to cut at.
    if (start == 0)
        return length;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    size_t expected = 1;
    if ((lead & 0xE0) == 0xC0)
        expected = 2;
    else if ((lead & 0xF0) == 0xE0)
        expected = 3;
    else if ((lead & 0xF8) == 0xF0)
        expected = 4;
    else
        return length;  // ASCII or an invalid lead byte: nothing to protect
    // The lead byte counts as one. A three-byte character cut after its second byte has 1 + 1 < 3,
    // so both bytes are dropped; with all three present, 2 + 1 < 3 is false and the full length
    // stays.
    return continuation + 1 < expected ? start - 1 : length;
}

// Gives vsnprintf a valid, empty argument list, so "%%" still comes out as a single "%". The
// format must not contain conversions that expect an argument.
int FormatWithoutArguments(char* buffer, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int n = vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return n;
}
} // namespace

// One immutable configuration; writers share it, setters replace it.
struct CVULogPolicy::Configuration
{
    // Both maps are keyed by full names, including the "TAG_" prefix for tags.
    AttributeMap attributes;
    SeverityMap severityTags;
    VU_LOG_SEVERITY generalThreshold = VU_LOG_SEVERITY_DEBUG;
    bool parts[PART_COUNT] = {false, false, false, false, false, false};

    // Turns the string lookups into flags once per change, so that building a line needs no map
    // search. A key that is absent counts as off. Must run after each edit of attributes, which
    // ChangeConfiguration sees to.
    void Refresh()
    {
        for (int i = 0; i < PART_COUNT; ++i)
        {
            AttributeMap::const_iterator it = attributes.find(CVUString(PartKeys()[i]));
            parts[i] = it != attributes.end() && it->second;
        }
    }

    // The most specific entry wins: the tag's own, then "TAG_GENERAL", then generalThreshold. With
    // TAG_GENERAL=ERROR and TAG_Net=INFO, tag "Net" gets INFO and tag "Ui" gets ERROR, whatever
    // generalThreshold is.
    VU_LOG_SEVERITY Threshold(const CVUString& tag) const
    {
        if (severityTags.empty())
            return generalThreshold;
        VU_LOG_SEVERITY threshold = generalThreshold;
        std::string key(PROP_TAG_PREFIX);
        key += PROP_TAG_GENERAL;
        SeverityMap::const_iterator it = severityTags.find(CVUString(key));
        if (it != severityTags.end())
            threshold = it->second;
        key.assign(PROP_TAG_PREFIX);
        key.append(tag.GetData(), tag.GetSizeInBytes());
        it = severityTags.find(CVUString(key));
        if (it != severityTags.end())
            threshold = it->second;
        return threshold;
    }
};

// A new policy is in queued mode with no thread yet, lets messages up to DEBUG through and has all
// prefix parts off.
CVULogPolicy::CVULogPolicy()
    : m_bWriteDirect(false),
      m_pConfiguration(std::make_shared<Configuration>()),
      m_pLoggingThread(nullptr),
      m_bHasLinesCache(false),
      m_bRetired(false)
{
}

CVULogPolicy::~CVULogPolicy()
{
    {
        CVUAutoMutex lock(m_linesCacheMutex);
        m_pLinesCache.reset();
        m_bHasLinesCache = false;
    }
    // The subclass is gone: records still queued are discarded with the queue.
    StopLoggingThread(true);
}

// The lock covers only the copy of the pointer. The caller's reference keeps that snapshot alive
// even if a setter replaces it meanwhile.
CVULogPolicy::ConfigurationPtr CVULogPolicy::GetConfiguration() const
{
    CVUAutoMutex lock(m_configurationMutex);
    return m_pConfiguration;
}

template <typename F>
void CVULogPolicy::ChangeConfiguration(F change)
{
    // Held from the copy to the publication; otherwise two setters could start from the same
    // snapshot and one change would be lost.
    CVUAutoMutex lock(m_configurationMutex);
    std::shared_ptr<Configuration> next = std::make_shared<Configuration>(*m_pConfiguration);
    change(*next);
    next->Refresh();
    // Published before the generation is raised. In the other order a call site could note the new
    // generation, read the old threshold and keep it.
    m_pConfiguration = next;
    // Call sites re-read their tags' thresholds.
    VuLogConfigurationChanged();
}

void CVULogPolicy::PostWrite(const VU_LOGGING_PARAMS& record)
{
    // In queued mode the first message, written or not, starts the logging thread.
    if (!m_bWriteDirect)
        EnsureLoggingThread();

    // Taken once and used for both the threshold and the prefix, so a concurrent setter cannot mix
    // two configurations in one line.
    const ConfigurationPtr configuration = GetConfiguration();
    const VU_LOG_SEVERITY threshold = configuration->Threshold(record.m_tag);
    // Severities grow from FATAL to DEBUG, so a larger number is less important: under a WARNING
    // threshold ERROR passes and INFO is dropped. NONE is tested by itself because it drops
    // everything, FATAL included.
    if (threshold == VU_LOG_SEVERITY_NONE || static_cast<int>(record.m_severity) > static_cast<int>(threshold))
        return;

    // Formatted on the calling thread even in queued mode, as the arguments are valid only during
    // this call.
    const CVUString message = FormatMessage(record);
    VU_LOGGING_PARAMS copy(record);
    copy.m_statement = BuildLogStatement(message, record, *configuration);

    if (m_bWriteDirect)
    {
        _WriteDirect(copy);
    }
    else
    {
        // A queued record outlives the caller's argument list.
        copy.m_pArguments = nullptr;
        m_queue.Push(copy);
        if (copy.m_severity == VU_LOG_SEVERITY_FATAL)
        {
            // A fatal line usually precedes an abort: write it, and what was queued
            // before it, in order, before returning, so that it is never lost with the
            // process. The logging thread finishes its record and ends first; the next
            // queued message starts a new one.
            StopLoggingThread(true);
            DrainQueue();
        }
        else if (m_bRetired)
        {
            // A policy the logger has let go has no logging thread any more: its
            // writers write their own records (tested after the push, so that none is
            // left behind by the final drain).
            DrainQueue();
        }
    }

    // The flag spares writers the cache mutex when no cache is in use. The pointer is tested again
    // because the cache can be switched off between the two steps.
    if (m_bHasLinesCache)
    {
        std::shared_ptr<CVULogLinesCache> cache = GetLinesCache();
        if (cache)
            cache->PushLine(copy.m_statement);
    }
}

CVUString CVULogPolicy::FormatMessage(const VU_LOGGING_PARAMS& record) const
{
    // One buffer per thread: formatting never waits for another thread.
    static thread_local char t_buffer[MAX_MESSAGE_BYTES + 1];
    int n;
    if (record.m_pArguments != nullptr)
    {
        va_list arguments;
        // vsnprintf consumes the list it is given, so it works on a copy and the record's own list
        // stays usable.
        va_copy(arguments, *record.m_pArguments);
        n = vsnprintf(t_buffer, sizeof(t_buffer), record.m_format.GetData(), arguments);
        va_end(arguments);
    }
    else
    {
        n = FormatWithoutArguments(t_buffer, sizeof(t_buffer), record.m_format.GetData());
    }
    // Negative means a formatting error, zero an empty result; both give an empty message, and
    // PostWrite still writes the prefix.
    if (n <= 0)
        return CVUString();
    size_t length = static_cast<size_t>(n);
    // vsnprintf returns the length the full text would have had, not what it stored. On truncation
    // the buffer holds MAX_MESSAGE_BYTES bytes plus the terminator, and the end may split a
    // character.
    if (length > MAX_MESSAGE_BYTES)
        length = CutAtCodePoint(t_buffer, MAX_MESSAGE_BYTES);
    return CVUString(t_buffer, static_cast<VU_UINT32>(length));
}

CVUString CVULogPolicy::BuildLogStatement(const CVUString& message, const VU_LOGGING_PARAMS& record) const
{
    // Uses whatever configuration is current now; PostWrite calls the other overload to stay with
    // the snapshot it filtered by.
    return BuildLogStatement(message, record, *GetConfiguration());
}

CVUString CVULogPolicy::BuildLogStatement(const CVUString& message, const VU_LOGGING_PARAMS& record,
                                          const Configuration& configuration) const
{
    const bool fatal = record.m_severity == VU_LOG_SEVERITY_FATAL;
    // The order of the calls below is the order of the parts in the line. With only severity and
    // tag enabled, as in CVUAppleLogPolicy, an INFO line shows those two, while a FATAL line shows
    // class, line number, severity and tag.
    CVUStatementBuilder builder(record);
    if (configuration.parts[PART_TIME])
        builder.AppendTime();
    // A fatal line always shows where it came from.
    if (configuration.parts[PART_CLASS] || fatal)
        builder.AppendClassName();
    if (configuration.parts[PART_FUNCTION])
        builder.AppendFunctionName();
    if (configuration.parts[PART_LINE] || fatal)
        builder.AppendLineNumber();
    if (configuration.parts[PART_SEVERITY])
        builder.AppendSeverity();
    if (configuration.parts[PART_TAG])
        builder.AppendTagName();
    CVUString statement(builder.GetStatement());
    statement.Append(message);
    return statement;
}

bool CVULogPolicy::AttributeEnabled(const CVUString& key) const
{
    // Held in a local so that the iterator stays valid if a setter replaces the configuration
    // during the lookup.
    const ConfigurationPtr configuration = GetConfiguration();
    AttributeMap::const_iterator it = configuration->attributes.find(key);
    return it != configuration->attributes.end() && it->second;
}

void CVULogPolicy::SetAttribute(const CVUString& key, bool enabled)
{
    ChangeConfiguration([&](Configuration& c) { c.attributes[key] = enabled; });
}

// The key needs its "TAG_" prefix: an entry stored as plain "Net" is not found when a message with
// tag "Net" is checked.
void CVULogPolicy::SetSeverityThreshold(const CVUString& key, VU_LOG_SEVERITY threshold)
{
    ChangeConfiguration([&](Configuration& c) { c.severityTags[key] = threshold; });
}

void CVULogPolicy::SetGeneralThreshold(VU_LOG_SEVERITY threshold)
{
    ChangeConfiguration([&](Configuration& c) { c.generalThreshold = threshold; });
}

VU_LOG_SEVERITY CVULogPolicy::GetGeneralThreshold() const
{
    return GetConfiguration()->generalThreshold;
}

// Replaces both maps in one step, dropping earlier entries, unlike SetPreferences, which merges.
// generalThreshold is left as it was.
void CVULogPolicy::SetConfiguration(const AttributeMap& attributes, const SeverityMap& severityTags)
{
    ChangeConfiguration([&](Configuration& c) {
        c.attributes = attributes;
        c.severityTags = severityTags;
    });
}

CVULogPolicy::AttributeMap CVULogPolicy::GetAttributeCache() const
{
    return GetConfiguration()->attributes;
}

CVULogPolicy::SeverityMap CVULogPolicy::GetSeverityTagCache() const
{
    return GetConfiguration()->severityTags;
}

VU_LOG_SEVERITY CVULogPolicy::GetThreshold(const CVUString& tag) const
{
    return GetConfiguration()->Threshold(tag);
}

// Each of these switches publishes a snapshot of its own and raises the generation;
// SetConfiguration changes several attributes with a single publication.
void CVULogPolicy::EnableTimeStamp() { SetAttribute(PROP_REPORT_TIME_STAMP, true); }
void CVULogPolicy::EnableClassName() { SetAttribute(PROP_REPORT_CLASS_NAME, true); }
void CVULogPolicy::EnableLineNumber() { SetAttribute(PROP_REPORT_LINE_NUMBER, true); }
void CVULogPolicy::EnableSeverity() { SetAttribute(PROP_REPORT_SEVERITY, true); }
void CVULogPolicy::EnableTagName() { SetAttribute(PROP_REPORT_TAGNAME, true); }
void CVULogPolicy::DisableTimeStamp() { SetAttribute(PROP_REPORT_TIME_STAMP, false); }
void CVULogPolicy::DisableClassName() { SetAttribute(PROP_REPORT_CLASS_NAME, false); }
void CVULogPolicy::DisableLineNumber() { SetAttribute(PROP_REPORT_LINE_NUMBER, false); }
void CVULogPolicy::DisableSeverity() { SetAttribute(PROP_REPORT_SEVERITY, false); }
void CVULogPolicy::DisableTagName() { SetAttribute(PROP_REPORT_TAGNAME, false); }

void CVULogPolicy::SetWriteDirectEnabled(bool enabled)
{
    // Set before the thread is stopped, so that messages arriving from now on do not start another
    // one.
    m_bWriteDirect = enabled;
    if (enabled && m_pLoggingThread.Load() != nullptr)
    {
        // The logging thread is stopped, joined and deleted, so that turning
        // write-direct off again starts a new one; what it left queued is written
        // now, ahead of the direct lines.
        StopLoggingThread(true);
        DrainQueue();
    }
}

bool CVULogPolicy::IsWriteDirectEnabled() const
{
    return m_bWriteDirect;
}

void CVULogPolicy::FlushLogQueue()
{
    VU_LOGGING_PARAMS record;
    while (m_queue.TryPop(record))
        _Write(record);
}

// Writes on the calling thread through the virtual _Write, so the subclass must still exist.
// Records pushed while the loop runs are written too, as it ends only when Pop returns false.
void CVULogPolicy::DrainQueue()
{
    VU_LOGGING_PARAMS record;
    while (m_queue.Pop(record))
        _Write(record);
}

// The order matters: retiring first keeps EnsureLoggingThread from starting a new thread after the
// stop, and joining before the drain lets the thread finish the record it holds before later ones
// are written here.
void CVULogPolicy::FinishQueuedWrites()
{
    m_bRetired = true;
    StopLoggingThread(true);
    DrainQueue();
}

// Starts nothing itself; the next message in queued mode creates the logging thread.
void CVULogPolicy::Revive()
{
    m_bRetired = false;
}

void CVULogPolicy::SetUseLinesCache(bool use)
{
    CVUAutoMutex lock(m_linesCacheMutex);
    if (use)
    {
        // Switching on twice keeps the existing cache and its lines.
        if (!m_pLinesCache)
            m_pLinesCache = std::make_shared<CVULogLinesCache>(LINES_CACHE_MAX_LINES, LINES_CACHE_MAX_BYTES);
    }
    else
    {
        // Writers and readers that hold the old cache finish with it.
        m_pLinesCache.reset();
    }
    // Follows the pointer and changes under the same lock, so the two agree whenever the mutex is
    // free.
    m_bHasLinesCache = static_cast<bool>(m_pLinesCache);
}

bool CVULogPolicy::IsUsingLinesCache() const
{
    return m_bHasLinesCache;
}

std::shared_ptr<CVULogLinesCache> CVULogPolicy::GetLinesCache() const
{
    CVUAutoMutex lock(m_linesCacheMutex);
    return m_pLinesCache;
}

std::vector<CVUString> CVULogPolicy::GetLastLoggedLines(unsigned int count) const
{
    std::shared_ptr<CVULogLinesCache> cache = GetLinesCache();
    // No cache and an empty cache look the same to the caller: an empty list.
    if (!cache)
        return std::vector<CVUString>();
    return cache->GetLines(count);
}

// The base versions discard the record. A queue drained from the base destructor would end up
// here, which is why subclasses finish their writes first.
void CVULogPolicy::_Write(const VU_LOGGING_PARAMS&)
{
}

void CVULogPolicy::_WriteDirect(const VU_LOGGING_PARAMS&)
{
}

bool CVULogPolicy::HasLoggingThread() const
{
    return m_pLoggingThread.Load() != nullptr;
}

void CVULogPolicy::EnsureLoggingThread()
{
    // Each queued message passes here, so the usual case, a running thread, is settled without the
    // mutex.
    if (m_pLoggingThread.Load() != nullptr || m_bRetired)
        return;
    // Checked again under the lock: a policy has at most one logging thread.
    if (!m_threadMutex.Lock())
        return;
    // m_bRetired is tested again too: FinishQueuedWrites sets it before taking this mutex to stop
    // the thread, so no thread can appear after that stop.
    if (m_pLoggingThread.Load() == nullptr && !m_bRetired)
    {
        CVULoggingThread* thread = new CVULoggingThread(this);
        // If the start fails the pointer stays null: the record remains in the queue and the next
        // message tries again.
        if (thread->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING))
            m_pLoggingThread = thread;
        else
            delete thread;
    }
    m_threadMutex.Unlock();
}

void CVULogPolicy::StopLoggingThread(bool join)
{
    CVUAutoMutex lock(m_threadMutex);
    CVULoggingThread* thread = m_pLoggingThread.Load();
    if (thread == nullptr)
        return;
    thread->StopLogging();
    // A thread cannot wait for its own end. Called from the logging thread, this only requests the
    // stop and leaves the pointer set.
    if (!join || thread->GetThreadId() == CVUThread::GetCurrentThreadId())
        return;
    thread->WaitUntilEnded();
    // Cleared only once the thread has ended. Until then, a message logged from that thread passes
    // the first test in EnsureLoggingThread and does not wait there for the mutex held here.
    m_pLoggingThread = nullptr;
    delete thread;
}

// ---------------------------------------------------------------------------
// Configuration from preferences.
// ---------------------------------------------------------------------------

void CVULogPolicy::SetPreferences(const CVUSharedPtr<CVUPreferences>& preferences)
{
    if (preferences.IsNull())
    {
        VU_LOG("CVULogPolicy", VU_LOG_SEVERITY_ERROR, "Null preferences refused.");
        return;
    }
    // The file is reloaded under the preferences lock only; its reader may log
    // (a bad line), which takes the logger's policy lock briefly and this
    // policy's configuration lock, never the preferences lock.
    if (m_preferencesMutex.Lock())
    {
        // Stored before anything is parsed, because ParseSeverityType and ParseAttribute read
        // through GetPreferences, not through the argument.
        m_pPreferences = preferences;
        preferences->Load();
        m_preferencesMutex.Unlock();
    }
    // Without the lock the new preferences are not stored, and the thresholds
    // and switches come from the ones stored before.
    const VU_LOG_SEVERITY general = ParseSeverityType("TAG_GENERAL");
    SeverityMap severityTags = BuildSeverityTagCache(*preferences);
    AttributeMap attributes = BuildAttributeCache(*preferences);
    // One new snapshot: names the preferences no longer hold keep their
    // earlier entries (std::map::insert never replaces).
    ChangeConfiguration([&](Configuration& c) {
        // Becomes NONE when TAG_GENERAL holds no known severity name.
        c.generalThreshold = general;
        // New values win over old ones: with TAG_Net=ERROR in the preferences and TAG_Net=DEBUG,
        // TAG_Ui=INFO from before, the result is TAG_Net=ERROR, TAG_Ui=INFO.
        severityTags.insert(c.severityTags.begin(), c.severityTags.end());
        attributes.insert(c.attributes.begin(), c.attributes.end());
        c.severityTags.swap(severityTags);
        c.attributes.swap(attributes);
    });
}

CVUSharedPtr<CVUPreferences> CVULogPolicy::GetPreferences() const
{
    CVUAutoMutex lock(m_preferencesMutex);
    return m_pPreferences;
}

void CVULogPolicy::UpdateConfigMonitor() const
{
    // Stays locked during the update, so SetPreferences cannot replace or reload the preferences
    // at the same time.
    CVUAutoMutex lock(m_preferencesMutex);
    if (!m_pPreferences.IsNull())
        m_pPreferences->UpdateFileMonitor();
}

bool CVULogPolicy::ParseAttribute(const CVUString& name) const
{
    const CVUSharedPtr<CVUPreferences> preferences = GetPreferences();
    if (preferences.IsNull())
        return false;
    // Only the word "ON", in any letter case, enables an attribute; values such as "1" or "TRUE"
    // leave it off.
    return preferences->Get(name).Compare(ATTR_VALUE_ENABLED, CVUString::CASE_INSENSITIVE) == 0;
}

VU_LOG_SEVERITY CVULogPolicy::ParseSeverityType(const CVUString& name) const
{
    const CVUSharedPtr<CVUPreferences> preferences = GetPreferences();
    if (preferences.IsNull())
        return VU_LOG_SEVERITY_NONE;
    const CVUString value = preferences->Get(name).ToUpper();
    // The order must follow the enum, whose values run on without gaps from FATAL: "warning"
    // becomes "WARNING", matches index 2 and yields FATAL + 2.
    static const char* const names[] = {PROP_VALUE_FATAL, PROP_VALUE_ERROR, PROP_VALUE_WARNING, PROP_VALUE_INFO,
                                        PROP_VALUE_DEBUG};
    for (int i = 0; i < 5; ++i)
        if (value == names[i])
            return static_cast<VU_LOG_SEVERITY>(VU_LOG_SEVERITY_FATAL + i);
    // An unrecognised value silences rather than falls back: a tag entry with such a value makes
    // PostWrite drop that tag's messages.
    return VU_LOG_SEVERITY_NONE;
}

CVULogPolicy::SeverityMap CVULogPolicy::BuildSeverityTagCache(const CVUPreferences& preferences) const
{
    // Takes in all names, not only tags. An entry such as REPORT_SEVERITY=ON is stored as NONE,
    // without effect, since thresholds are looked up only under the "TAG_" prefix.
    SeverityMap cache;
    const std::vector<CVUString> names = preferences.GetNames();
    for (const CVUString& name : names)
        cache.insert(std::make_pair(name, ParseSeverityType(name)));
    return cache;
}

CVULogPolicy::AttributeMap CVULogPolicy::BuildAttributeCache(const CVUPreferences& preferences) const
{
    // Also holds all names; tag entries with a severity as value simply become false.
    AttributeMap cache;
    const std::vector<CVUString> names = preferences.GetNames();
    for (const CVUString& name : names)
        cache.insert(std::make_pair(name, ParseAttribute(name)));
    return cache;
}

CVUString CVULogPolicy::ParsePropertyName(const CVUString& name, const CVUString& prefix)
{
    const VU_INT32 index = name.IndexOf(prefix);
    const VU_UINT32 nameLength = name.GetLength();
    const VU_UINT32 prefixLength = prefix.GetLength();
    // For "TAG_Net" and "TAG_", the index is 0 and the result is the 3 characters from position 4,
    // "Net". A name without the prefix, or equal to it, gives an empty string.
    if (index < 0 || nameLength == prefixLength)
        return CVUString();
    // A prefix longer than the name cannot occur in it.
    return name.SubStr(static_cast<VU_UINT32>(index) + prefixLength, nameLength - prefixLength);
}
