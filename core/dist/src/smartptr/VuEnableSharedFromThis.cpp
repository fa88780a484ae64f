// The out-of-line failure path of the shared-from-this base.

#include "smartptr/VuEnableSharedFromThis.h"

#include <cstdlib>

#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUEnableSharedFromThis::SharedFromThis";
}

// Logs before aborting, since abort ends the process without running destructors or exit handlers;
// control never returns to the caller.
void VuEnableSharedFromThisFatal(const char* file, const char* function, unsigned int line)
{
    VuLog(file, function, line, LOG_TAG, "Assertion failed: Pointer is not managed by any CVUSharedPtr",
          VU_LOG_SEVERITY_FATAL);
    abort();
}
