#ifndef VULOGGER_H
#define VULOGGER_H

#include <cstdarg>

#include "logging/VuLog.h"
#include "smartptr/VuSharedPtr.h"

class CVULogPolicy;

// The process-wide logger front end. Constructing one with the log arguments writes
// one message through the current log policy; all its state is static and lives in
// function-local statics, so that it works from other files' static initialisers.
class CVULogger
{
public:
    CVULogger();
    CVULogger(const CVUString& file, const CVUString& function, unsigned int line, const CVUString& tag,
              const CVUString& format, VU_LOG_SEVERITY severity, ...);
    CVULogger(const CVUString& file, const CVUString& function, unsigned int line, const CVUString& tag,
              const CVUString& format, VU_LOG_SEVERITY severity, va_list arguments);
    ~CVULogger();

    // The current local time as HH:MM:SS.
    CVUString GetTime() const;

    // A new default policy (writes each line at once to the system log).
    static CVUSharedPtr<CVULogPolicy> CreateDefaultLogPolicy();
    // Replaces the current policy: the old one writes what it has queued and is
    // closed, the new one is opened. A null policy is a broken precondition (fatal):
    // to silence logging use SetLoggingEnabled(false).
    static void SetLogPolicy(const CVUSharedPtr<CVULogPolicy>& policy);
    // The current policy; null while logging is shut down. It stays alive as long as
    // the caller holds it, even when another thread replaces it meanwhile.
    static CVUSharedPtr<CVULogPolicy> GetLogPolicy();

    // Enabling creates a default policy when none is current; disabling releases it.
    static void SetLoggingEnabled(bool enabled);
    static bool IsLoggingEnabled();

private:
    CVULogger(const CVULogger&) = delete;
    CVULogger& operator=(const CVULogger&) = delete;

    void Init(const CVUString& file, const CVUString& function, unsigned int line, const CVUString& tag,
              const CVUString& format, VU_LOG_SEVERITY severity, va_list arguments);
};

#endif
