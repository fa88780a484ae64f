#ifndef VUBITMAPLOG_H
#define VUBITMAPLOG_H

// Logging helpers of the bitmap sources: every message goes through VuLog with the
// file, the function signature and the line of the call.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "utility/VuString.h"

// Severities the bitmap code uses.
#define VU_BITMAP_FATAL 2
#define VU_BITMAP_ERROR 3
#define VU_BITMAP_WARNING 4

// TEMPORARY until the logger lands: lines go to standard error.
inline void VuBitmapLogWrite(const char* szTag, int nSeverity, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));
inline void VuBitmapLogWrite(const char* szTag, int nSeverity, const char* szFormat, ...)
{
    static const char LETTERS[] = "??FEWID";
    char buffer[1024];
    va_list args;
    va_start(args, szFormat);
    vsnprintf(buffer, sizeof(buffer), szFormat, args);
    va_end(args);
    fprintf(stderr, "%c/%s: %s\n", LETTERS[nSeverity], szTag, buffer);
}

#define VU_BITMAP_LOG(tag, severity, ...) VuBitmapLogWrite(tag, severity, __VA_ARGS__)

// A broken precondition: logged at fatal severity, then the process stops.
#define VU_BITMAP_ASSERT(condition, tag, message)                                        \
    do                                                                                   \
    {                                                                                    \
        if (!(condition))                                                                \
        {                                                                                \
            VU_BITMAP_LOG(tag, VU_BITMAP_FATAL, "Assertion failed: %s", message);        \
            abort();                                                                     \
        }                                                                                \
    } while (0)

#endif
