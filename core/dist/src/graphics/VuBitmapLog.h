#ifndef VUBITMAPLOG_H
#define VUBITMAPLOG_H

// Logging helpers of the bitmap sources: every message goes through VuLog with the
// file, the function signature and the line of the call.

#include <cstdlib>

#include "logging/VuLog.h"

#define VU_BITMAP_FATAL VU_LOG_SEVERITY_FATAL
#define VU_BITMAP_ERROR VU_LOG_SEVERITY_ERROR
#define VU_BITMAP_WARNING VU_LOG_SEVERITY_WARNING

#define VU_BITMAP_LOG(tag, severity, ...) VU_LOG(tag, severity, __VA_ARGS__)

// A broken precondition: logged at fatal severity, then the process stops.
#define VU_BITMAP_ASSERT(condition, tag, message)                                        \
    do                                                                                   \
    {                                                                                    \
        if (!(condition))                                                                \
        {                                                                                \
            VU_LOG(tag, VU_LOG_SEVERITY_FATAL, "Assertion failed: %s", message);         \
            abort();                                                                     \
        }                                                                                \
    } while (0)

#endif
