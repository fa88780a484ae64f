#ifndef VUNETWORKREQUIRE_H
#define VUNETWORKREQUIRE_H

#include "logging/VuLog.h"

#include <stdlib.h>

// A broken precondition of the socket layer: logged at fatal severity as
// "Assertion failed: ..." under the caller's tag, then the process stops.
inline void VuNetworkRequire(bool condition, const char* file, const char* function, unsigned int line,
                             const char* tag, const char* message)
{
    if (condition)
        return;
    VuLog(file, function, line, tag, "Assertion failed: %s", VU_LOG_SEVERITY_FATAL, message);
    abort();
}

#define VU_REQUIRE(condition, message) \
    VuNetworkRequire((condition), __FILE__, __PRETTY_FUNCTION__, __LINE__, LOG_TAG, (message))

#endif
