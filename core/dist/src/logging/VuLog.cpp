/*
 * Entry points for logging: the variadic call wraps its arguments and builds a CVULogger from
 * them, while call sites can ask for a tag's current threshold beforehand. A shared generation
 * counter, raised at each configuration change, tells them when a threshold they hold is out of
 * date.
 */
#include "logging/VuLog.h"

#include "logging/VuLoggerPriv.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"

std::atomic<unsigned int> g_uVuLogConfigurationGeneration(1);
thread_local bool g_bVuLogUnderPolicyLock = false;

void VuLogConfigurationChanged()
{
    // Generation 0 is the call sites' "never read": skip it on wrap-around.
    unsigned int next = g_uVuLogConfigurationGeneration.fetch_add(1, std::memory_order_acq_rel) + 1;
    // At 4294967295 the first add wraps to 0, and the second moves on to 1.
    if (next == 0)
    {
        g_uVuLogConfigurationGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
}

VU_LOG_SEVERITY VuLogCurrentThreshold(const char* tag)
{
    // As the full path does: a current policy is made (and opened) when there is none.
    CVULoggerPriv::PolicyPtr policy;
    if (!CVULoggerPriv::ValidateLogging(policy) || !policy)
    {
        // Without a usable policy, NONE is the answer, the same value that makes a policy drop a
        // message.
        return VU_LOG_SEVERITY_NONE;
    }
    if (!policy->IsOpen())
    {
        CVULoggerPriv::OpenCurrentPolicy();
    }
    return policy->GetThreshold(CVUString(tag != nullptr ? tag : ""));
}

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
    CVULogger logger(file, function, line, tag, format, severity, arguments);
}
