/*
 * Formats a printf-style message behind a header of local time, program name and process id, and
 * hands the finished line to the logger's system log writer. The variadic form only wraps the
 * va_list form. A null format or a failed formatting of the message writes nothing.
 */
#include "platform/VuSystemLog.h"

#include "logging/VuLoggerPriv.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>

void VuSystemLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    VuSystemLogV(format, arguments);
    va_end(arguments);
}

void VuSystemLogV(const char* format, va_list arguments)
{
    if (format == nullptr)
        return;

    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    char stamp[32];
    strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);

    char header[320];
    const int headerBytes = snprintf(header, sizeof(header), "%s.%03ld %s[%ld] ", stamp, now.tv_nsec / 1000000L,
                                     program_invocation_short_name, static_cast<long>(getpid()));
    std::string line(header, headerBytes > 0 ? std::min<size_t>(headerBytes, sizeof(header) - 1) : 0);

    va_list copy;
    // The first vsnprintf uses up the list it is given, so it gets a copy and the original stays
    // usable for a second pass.
    va_copy(copy, arguments);
    char body[512];
    const int bodyBytes = vsnprintf(body, sizeof(body), format, copy);
    va_end(copy);
    if (bodyBytes < 0)
        return;
    // 511 bytes still fit beside the terminator; from 512 on the text is formatted again, straight
    // into the line.
    if (static_cast<size_t>(bodyBytes) < sizeof(body))
    {
        line.append(body, bodyBytes);
    }
    else
    {
        const size_t start = line.size();
        line.resize(start + bodyBytes + 1);
        vsnprintf(&line[start], bodyBytes + 1, format, arguments);
        line.resize(start + bodyBytes);
    }
    // One write per line, so that lines of other writers never interleave with it.
    CVULoggerPriv::WriteToSystemLog(line.data(), line.size());
}
