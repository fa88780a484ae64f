#ifndef VULOGGERPRIV_H
#define VULOGGERPRIV_H

#include "logging/VuLogPolicy.h"
#include "smartptr/VuSharedPtr.h"

// Start-up, shut-down and flush of the logger, and the lock that guards the current
// policy (not recursive: nothing may log through VuLog while holding it).
class CVULoggerPriv
{
public:
    typedef CVUSharedPtr<CVULogPolicy> PolicyPtr;

    // Enables logging (and creates the default policy when none is current).
    static void Startup();
    // Disables logging and lets the current policy go.
    static void Shutdown();
    // Makes the current policy write what it has queued.
    static void Flush();
    // Lets the current policy check its configuration (once per update).
    static void UpdateConfigurationMonitor();

    // Whether logging is enabled; creates the default policy when enabled and none is
    // current.
    static bool ValidateLogging();
    // The same, handing out a reference to the current policy taken under the lock, so
    // that a write keeps its policy alive while another thread replaces it.
    static bool ValidateLogging(PolicyPtr& policy);

    // Opens the current policy when it is not open.
    static void OpenCurrentPolicy();
    // The default-format policy that writes the lines of code running under the
    // policy lock.
    static PolicyPtr GetFallbackPolicy();

    static PolicyPtr GetPolicy();
    static void SetPolicy(const PolicyPtr& policy);
    static PolicyPtr CreateDefaultPolicy();

    // True on a thread that holds the policy lock: a VuLog call there is written
    // straight to standard error instead of waiting for the lock it already holds.
    static bool IsPolicyLockHeldByCurrentThread();

    static bool IsEnabled();
    static void SetEnabled(bool enabled);

    // Writes one line straight to standard error ("system log"), with a newline.
    static void WriteToSystemLog(const char* text, size_t bytes);
};

#endif
