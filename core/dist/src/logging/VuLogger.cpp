#include "logging/VuLogger.h"

#include <string.h>
#include <time.h>

#include "logging/VuLogPolicy.h"
#include "logging/VuLoggingParams.h"
#include "logging/VuLoggerPriv.h"
#include "utility/VuDateTimePriv.h"

CVULogger::CVULogger()
{
}

CVULogger::CVULogger(const CVUString& file, const CVUString& function, unsigned int line, const CVUString& tag,
                     const CVUString& format, VU_LOG_SEVERITY severity, ...)
{
    va_list arguments;
    va_start(arguments, severity);
    Init(file, function, line, tag, format, severity, arguments);
    va_end(arguments);
}

CVULogger::CVULogger(const CVUString& file, const CVUString& function, unsigned int line, const CVUString& tag,
                     const CVUString& format, VU_LOG_SEVERITY severity, va_list arguments)
{
    Init(file, function, line, tag, format, severity, arguments);
}

CVULogger::~CVULogger()
{
}

void CVULogger::Init(const CVUString& file, const CVUString& function, unsigned int line, const CVUString& tag,
                     const CVUString& format, VU_LOG_SEVERITY severity, va_list arguments)
{
    // A disabled logger costs one flag test.
    if (!CVULoggerPriv::IsEnabled())
        return;

    CVULoggerPriv::PolicyPtr policy;
    const bool holdingPolicyLock = CVULoggerPriv::IsPolicyLockHeldByCurrentThread();
    if (holdingPolicyLock)
    {
        // Code that runs under the policy lock logged: waiting for the lock would
        // deadlock, so the line goes straight to the system log in the default format.
        policy = CVULoggerPriv::GetFallbackPolicy();
    }
    else
    {
        if (!CVULoggerPriv::ValidateLogging(policy))
            return;
        if (policy && !policy->IsOpen())
            CVULoggerPriv::OpenCurrentPolicy();
    }
    if (!policy)
        return;

    va_list copy;
    va_copy(copy, arguments);
    VU_LOGGING_PARAMS record;
    record.m_file = file;
    record.m_function = function;
    record.m_line = line;
    record.m_tag = tag;
    record.m_format = format;
    record.m_severity = severity;
    record.m_time = GetTime();
    record.m_pArguments = &copy;
    policy->PostWrite(record);
    va_end(copy);
}

CVUString CVULogger::GetTime() const
{
    // The text changes once a second: each thread keeps the last one it made.
    static thread_local time_t t_lastTime = static_cast<time_t>(-1);
    static thread_local char t_lastText[9] = {0};

    const time_t now = time(nullptr);
    if (now != t_lastTime)
    {
        const long seconds = static_cast<long>(now);
        struct tm local;
        memset(&local, 0, sizeof(local));
        char buffer[9] = {0};
        if (CVUDateTimePriv::LocalTime(&seconds, local) && strftime(buffer, sizeof(buffer), "%H:%M:%S", &local) == 8)
        {
            memcpy(t_lastText, buffer, sizeof(buffer));
            t_lastTime = now;
        }
        else
        {
            t_lastText[0] = '\0';
            t_lastTime = static_cast<time_t>(-1);
        }
    }
    return CVUString(t_lastText);
}

CVUSharedPtr<CVULogPolicy> CVULogger::CreateDefaultLogPolicy()
{
    return CVULoggerPriv::CreateDefaultPolicy();
}

void CVULogger::SetLogPolicy(const CVUSharedPtr<CVULogPolicy>& policy)
{
    CVULoggerPriv::SetPolicy(policy);
}

CVUSharedPtr<CVULogPolicy> CVULogger::GetLogPolicy()
{
    // Like a message, asking for the policy creates the default one when logging is
    // enabled and none is current.
    if (CVULoggerPriv::IsEnabled() && !CVULoggerPriv::IsPolicyLockHeldByCurrentThread())
        CVULoggerPriv::ValidateLogging();
    return CVULoggerPriv::GetPolicy();
}

void CVULogger::SetLoggingEnabled(bool enabled)
{
    CVULoggerPriv::SetEnabled(enabled);
    if (!CVULoggerPriv::ValidateLogging())
        CVULoggerPriv::Shutdown();
}

bool CVULogger::IsLoggingEnabled()
{
    return CVULoggerPriv::IsEnabled();
}

CVUSharedPtr<CVUPreferences> CVULogger::GetPreferences()
{
    CVULoggerPriv::PolicyPtr policy;
    CVULoggerPriv::ValidateLogging(policy);
    if (!policy)
        policy = CVULoggerPriv::GetPolicy();
    if (!policy)
        return CVUSharedPtr<CVUPreferences>();
    return policy->GetPreferences();
}

void CVULogger::SetPreferences(const CVUSharedPtr<CVUPreferences>& preferences)
{
    // The policy is kept alive by this reference while it reloads the file;
    // the policy lock is not held meanwhile, so a bad line that the preferences
    // reader logs cannot deadlock.
    CVULoggerPriv::PolicyPtr policy;
    CVULoggerPriv::ValidateLogging(policy);
    if (!policy)
        policy = CVULoggerPriv::GetPolicy();
    if (policy)
        policy->SetPreferences(preferences);
}
