#ifndef CONSOLETESTSUPPORT_H
#define CONSOLETESTSUPPORT_H

// The log policy as the console tests want it while a CVUTestLogCapture
// lives: its line cache on, and each line starting with its severity letter
// (no time stamp, no tag), so that the line's first letter picks its colour.

#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "smartptr/VuSharedPtr.h"

namespace consoletest
{
inline CVUSharedPtr<CVULogPolicy> CacheSeverityLines()
{
    CVUSharedPtr<CVULogPolicy> policy = CVULogger::GetLogPolicy();
    if (policy)
    {
        policy->SetUseLinesCache(true);
        policy->EnableSeverity();
        policy->DisableTimeStamp();
        policy->DisableTagName();
    }
    return policy;
}
}  // namespace consoletest

#endif
