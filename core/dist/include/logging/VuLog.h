#ifndef VULOG_H
#define VULOG_H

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

// Logs with the caller's source file, function signature and line:
//   VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Cannot open %s", path.GetData());
#define VU_LOG(tag, severity, format, ...) \
    VuLog(__FILE__, __PRETTY_FUNCTION__, __LINE__, (tag), (format), (severity), ##__VA_ARGS__)

#endif
