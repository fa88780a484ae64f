// The out-of-line failure path of the reference counter.

#include "smartptr/VuReferenceCounter.h"

#include <cstdlib>

#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUReferenceCounter";
}

// Both counts go into the message, so s=0, w=2 tells that weak references were left. The casts
// match the %d format, and abort means the caller never resumes.
void VuReferenceCounterFatal(const char* file, const char* function, unsigned int line, unsigned int strongCount,
                             unsigned int weakCount)
{
    VuLog(file, function, line, LOG_TAG,
          "Assertion failed: Smart pointer deleted reference counter while reference count is not zero (s=%d, w=%d)",
          VU_LOG_SEVERITY_FATAL, static_cast<int>(strongCount), static_cast<int>(weakCount));
    abort();
}
