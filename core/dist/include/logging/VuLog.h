#ifndef VULOG_H
#define VULOG_H

#include <atomic>
#include <cstdarg>

#include "utility/VuString.h"

// Severity of a log message; a smaller value is more severe. As a threshold,
// VU_LOG_SEVERITY_NONE silences a tag.
enum VU_LOG_SEVERITY
{
    VU_LOG_SEVERITY_NONE = 1,
    VU_LOG_SEVERITY_FATAL = 2,
    VU_LOG_SEVERITY_ERROR = 3,
    VU_LOG_SEVERITY_WARNING = 4,
    VU_LOG_SEVERITY_INFO = 5,
    VU_LOG_SEVERITY_DEBUG = 6
};

// The engine's one logging entry point. The format is a printf format (a literal
// percent sign is "%%"); its arguments are read only during the call, and only when
// the tag's threshold lets the message through. Returns at every severity: a caller
// that logs a broken precondition at VU_LOG_SEVERITY_FATAL ("Assertion failed: ...")
// aborts by itself afterwards. Safe from any thread and from static initialisers.
void VuLog(const CVUString& file, const CVUString& function, unsigned int line, const CVUString& tag,
           const CVUString& format, VU_LOG_SEVERITY severity, ...);

// VuLog with an argument list.
void VuVLog(const CVUString& file, const CVUString& function, unsigned int line, const CVUString& tag,
            const CVUString& format, VU_LOG_SEVERITY severity, va_list arguments);

// ---- The call-site check -------------------------------------------------------
// A message that its tag's threshold drops costs a few nanoseconds: each VU_LOG call
// site keeps, per thread, the threshold of the tag it last logged under together with
// the configuration generation it was read in. The logger bumps the generation
// whenever the policy, a threshold or the enabled flag changes, so the next call reads
// the threshold again. Only what the full path would drop is dropped early; lines
// logged while the thread holds the policy lock, and tags that are not constant C
// strings, always take the full path.

// Bumped (release) after every configuration change.
extern std::atomic<unsigned int> g_uVuLogConfigurationGeneration;
// Set while the thread holds the logger's policy lock.
extern thread_local bool g_bVuLogUnderPolicyLock;

void VuLogConfigurationChanged();
// The threshold that applies to the tag now (VU_LOG_SEVERITY_NONE while logging is off).
VU_LOG_SEVERITY VuLogCurrentThreshold(const char* tag);

struct VU_LOG_SITE_CACHE
{
    const char* tag;
    unsigned int generation;  // 0: nothing read yet
    VU_LOG_SEVERITY threshold;
};

inline bool VuLogSiteAllows(VU_LOG_SITE_CACHE& site, const char* tag, VU_LOG_SEVERITY severity)
{
    if (g_bVuLogUnderPolicyLock)
    {
        return true;  // the fallback policy decides
    }
    const unsigned int generation = g_uVuLogConfigurationGeneration.load(std::memory_order_acquire);
    if (site.generation != generation || site.tag != tag)
    {
        site.threshold = VuLogCurrentThreshold(tag);
        site.tag = tag;
        site.generation = generation;
    }
    return site.threshold != VU_LOG_SEVERITY_NONE && static_cast<int>(severity) <= static_cast<int>(site.threshold);
}

// A tag held in a string object or a writable buffer may change in place: no caching.
inline bool VuLogSiteAllows(VU_LOG_SITE_CACHE&, const CVUString&, VU_LOG_SEVERITY)
{
    return true;
}
inline bool VuLogSiteAllows(VU_LOG_SITE_CACHE&, char*, VU_LOG_SEVERITY)
{
    return true;
}

// Logs with the caller's source file, function signature and line:
//   VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Cannot open %s", path.GetData());
// Nothing is built or called when the tag's threshold drops the severity.
#define VU_LOG(tag, severity, format, ...)                                                          \
    do                                                                                             \
    {                                                                                              \
        static thread_local VU_LOG_SITE_CACHE vuLogSiteCache_ = {nullptr, 0, VU_LOG_SEVERITY_NONE}; \
        if (VuLogSiteAllows(vuLogSiteCache_, (tag), (severity)))                                   \
        {                                                                                          \
            VuLog(__FILE__, __PRETTY_FUNCTION__, __LINE__, (tag), (format), (severity), ##__VA_ARGS__); \
        }                                                                                          \
    } while (false)

#endif
