/*
 * Passes log calls on to a CVULogger: VuLog packs its variable arguments into a va_list and VuVLog
 * hands them over.
 */
#include "logging/VuLog.h"

#include "logging/VuLogger.h"

void VuLog(const CVUString& file, const CVUString& function, unsigned int line, const CVUString& tag,
           const CVUString& format, VU_LOG_SEVERITY severity, ...)
{
    va_list arguments;
    va_start(arguments, severity);
    VuVLog(file, function, line, tag, format, severity, arguments);
    va_end(arguments);
}

void VuVLog(const CVUString& file, const CVUString& function, unsigned int line, const CVUString& tag,
            const CVUString& format, VU_LOG_SEVERITY severity, va_list arguments)
{
    // The constructor receives the whole message; the logger lives only until this function
    // returns.
    CVULogger logger(file, function, line, tag, format, severity, arguments);
}
