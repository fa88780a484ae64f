#ifndef VULOGPOLICY_H
#define VULOGPOLICY_H

#include <map>
#include <memory>
#include <vector>

#include "logging/VuLog.h"
#include "logging/VuLoggingParams.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuAtomic.h"
#include "thread/VuConcurrentQueue.h"
#include "thread/VuMutex.h"

class CVULogLinesCache;
class CVUPreferences;
class CVULoggingThread;

// Base of log sinks. A policy filters each message by its tag's threshold, formats it,
// builds the line from the switched-on parts and then writes it at once on the calling
// thread (write-direct) or queues it for its "Logger" thread. A subclass supplies the
// output (_Write, _WriteDirect).
//
// Configuration (switches and thresholds) is an immutable snapshot that writers share
// and setters replace, so that it may change while other threads log.
class CVULogPolicy
{
public:
    // Configuration keys and values.
    static const char* const PROP_REPORT_TIME_STAMP;     // "REPORT_TIME_STAMP"
    static const char* const PROP_REPORT_CLASS_NAME;     // "REPORT_CLASS_NAME"
    static const char* const PROP_REPORT_FUNCTION_NAME;  // "REPORT_FUNCTION_NAME"
    static const char* const PROP_REPORT_LINE_NUMBER;    // "REPORT_LINE_NUMBER"
    static const char* const PROP_REPORT_SEVERITY;       // "REPORT_SEVERITY"
    static const char* const PROP_REPORT_TAGNAME;        // "REPORT_TAGNAME"
    static const char* const PROP_TAG_PREFIX;            // "TAG_"
    static const char* const PROP_TAG_GENERAL;           // "GENERAL"
    static const char* const ATTR_VALUE_ENABLED;         // "ON"
    static const char* const PROP_VALUE_FATAL;           // "FATAL"
    static const char* const PROP_VALUE_ERROR;           // "ERROR"
    static const char* const PROP_VALUE_WARNING;         // "WARNING"
    static const char* const PROP_VALUE_INFO;            // "INFO"
    static const char* const PROP_VALUE_DEBUG;           // "DEBUG"

    // The longest formatted message, in bytes; longer ones are cut (never inside a
    // UTF-8 sequence).
    static constexpr unsigned int MAX_MESSAGE_BYTES = 8191;
    // Limits of the recent-lines cache.
    static constexpr unsigned int LINES_CACHE_MAX_LINES = 500;
    static constexpr unsigned int LINES_CACHE_MAX_BYTES = 131072;

    typedef std::map<CVUString, bool> AttributeMap;
    typedef std::map<CVUString, VU_LOG_SEVERITY> SeverityMap;

    CVULogPolicy();
    virtual ~CVULogPolicy();

    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual bool IsOpen() const = 0;

    // Writes the queued records on the calling thread, in queue order, until the queue
    // is empty or its lock is busy at that moment.
    virtual void FlushLogQueue();

    // Filters, formats, builds and writes or queues one message.
    void PostWrite(const VU_LOGGING_PARAMS& record);

    void SetWriteDirectEnabled(bool enabled);
    bool IsWriteDirectEnabled() const;

    void EnableTimeStamp();
    void EnableClassName();
    void EnableLineNumber();
    void EnableSeverity();
    void EnableTagName();
    void DisableTimeStamp();
    void DisableClassName();
    void DisableLineNumber();
    void DisableSeverity();
    void DisableTagName();

    // The line for a formatted message: the switched-on parts, then the message.
    CVUString BuildLogStatement(const CVUString& message, const VU_LOGGING_PARAMS& record) const;
    // The switch of a configuration key; false when it was never set.
    bool AttributeEnabled(const CVUString& key) const;

    // Configuration. Keys of thresholds are "TAG_" followed by the tag, or "TAG_GENERAL".
    void SetAttribute(const CVUString& key, bool enabled);
    void SetSeverityThreshold(const CVUString& key, VU_LOG_SEVERITY threshold);
    void SetGeneralThreshold(VU_LOG_SEVERITY threshold);
    VU_LOG_SEVERITY GetGeneralThreshold() const;
    // Replaces both caches in one step.
    void SetConfiguration(const AttributeMap& attributes, const SeverityMap& severityTags);
    AttributeMap GetAttributeCache() const;
    SeverityMap GetSeverityTagCache() const;
    // The threshold that applies to a tag.
    VU_LOG_SEVERITY GetThreshold(const CVUString& tag) const;

    // The recent-lines cache (at most 500 lines and 131072 bytes).
    void SetUseLinesCache(bool use);
    bool IsUsingLinesCache() const;
    // Up to count of the most recent lines, oldest first; empty without a cache.
    std::vector<CVUString> GetLastLoggedLines(unsigned int count) const;

    // Stops and joins the logging thread, then writes every record still queued. A
    // subclass with queued output calls it at the top of its destructor (the base
    // destructor can no longer reach the subclass's output); the logger calls it when
    // it lets a policy go.
    void FinishQueuedWrites();

    // Whether this policy runs a logging thread at the moment.
    bool HasLoggingThread() const;

    // Configuration from preferences. SetPreferences stores them (they must not
    // be null), reloads their file, then takes the general threshold from
    // "TAG_GENERAL" and merges every name into both caches: names that the new
    // preferences no longer hold keep their earlier entries.
    void SetPreferences(const CVUSharedPtr<CVUPreferences>& preferences);
    // The stored preferences (a copy of the pointer, taken under the lock).
    CVUSharedPtr<CVUPreferences> GetPreferences() const;
    // Lets the preferences check their file (per frame).
    void UpdateConfigMonitor() const;
    // Whether the stored preferences' value of the name is "ON" (any case).
    bool ParseAttribute(const CVUString& name) const;
    // The stored preferences' value of the name as a threshold: "FATAL" to
    // "DEBUG" in any case give 2 to 6, anything else 1 (silent).
    VU_LOG_SEVERITY ParseSeverityType(const CVUString& name) const;
    // Every name of the preferences with its threshold or switch, read from
    // the stored preferences.
    SeverityMap BuildSeverityTagCache(const CVUPreferences& preferences) const;
    AttributeMap BuildAttributeCache(const CVUPreferences& preferences) const;
    // The part of the name after the first occurrence of the prefix, as many
    // code points long as the name is longer than the prefix; empty when the
    // prefix does not occur or both are equally long.
    static CVUString ParsePropertyName(const CVUString& name, const CVUString& prefix);

protected:
    // Writes one record's statement (queued mode). The base writes nothing.
    virtual void _Write(const VU_LOGGING_PARAMS& record);
    // Writes one record's statement in write-direct mode. The base writes nothing.
    virtual void _WriteDirect(const VU_LOGGING_PARAMS& record);

private:
    friend class CVULoggingThread;
    friend class CVULoggerPriv;

    struct Configuration;
    typedef std::shared_ptr<const Configuration> ConfigurationPtr;

    CVULogPolicy(const CVULogPolicy&) = delete;
    CVULogPolicy& operator=(const CVULogPolicy&) = delete;

    ConfigurationPtr GetConfiguration() const;
    template <typename F>
    void ChangeConfiguration(F change);
    CVUString BuildLogStatement(const CVUString& message, const VU_LOGGING_PARAMS& record,
                                const Configuration& configuration) const;
    std::shared_ptr<CVULogLinesCache> GetLinesCache() const;
    void EnsureLoggingThread();
    void StopLoggingThread(bool join);
    void DrainQueue();
    // Makes a policy that was let go usable again (it is being installed anew).
    void Revive();
    CVUString FormatMessage(const VU_LOGGING_PARAMS& record) const;

    CVUConcurrentQueue<VU_LOGGING_PARAMS> m_queue;
    CVUAtomic<bool> m_bWriteDirect;
    CVUMutex m_threadMutex;                      // guards the logging thread's creation and stop
    mutable CVUMutex m_configurationMutex;       // guards the snapshot pointer (not the snapshot)
    ConfigurationPtr m_pConfiguration;
    CVUAtomic<CVULoggingThread*> m_pLoggingThread;
    mutable CVUMutex m_linesCacheMutex;          // guards the cache pointer
    std::shared_ptr<CVULogLinesCache> m_pLinesCache;
    CVUAtomic<bool> m_bHasLinesCache;
    CVUAtomic<bool> m_bRetired;                  // let go by the logger: no new logging thread
    mutable CVUMutex m_preferencesMutex;         // guards the preferences and their reloading
    CVUSharedPtr<CVUPreferences> m_pPreferences;
};

#endif
