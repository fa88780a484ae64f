#include "logging/VuLoggerPriv.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "logging/VuAppleLogPolicy.h"
#include "thread/VuAtomic.h"
#include "thread/VuMutex.h"


namespace
{
// The logger's state. It is created on first use (VuLog may run from other files'
// static initialisers) and never destroyed, so that VuLog stays safe in static
// destructors too; the current policy itself is let go at exit (see LoggerReaper).
struct LoggerState
{
    CVUMutex policyMutex;  // the policy lock, not recursive
    CVUAtomic<bool> enabled{true};
    CVULoggerPriv::PolicyPtr policy;
};

struct LoggerReaper
{
    ~LoggerReaper();
};

LoggerState& State()
{
    static LoggerState* const s_state = new LoggerState();
    static LoggerReaper s_reaper;
    return *s_state;
}

// Holds the policy lock for a scope and marks the thread as its holder.
class PolicyLock
{
public:
    PolicyLock() : m_bLocked(State().policyMutex.Lock())
    {
        g_bVuLogUnderPolicyLock = m_bLocked;
    }
    ~PolicyLock()
    {
        if (m_bLocked)
        {
            g_bVuLogUnderPolicyLock = false;
            State().policyMutex.Unlock();
        }
    }

private:
    bool m_bLocked;
};

// Lets a policy go: what it still has queued is written first.
void Retire(CVULoggerPriv::PolicyPtr& policy)
{
    if (policy)
    {
        policy->FinishQueuedWrites();
        policy.Reset();
    }
}

LoggerReaper::~LoggerReaper()
{
    // At exit the current policy is released like any static; logging stays enabled
    // and a later message (from another static destructor) gets a fresh default policy.
    CVULoggerPriv::PolicyPtr old;
    {
        PolicyLock lock;
        old = State().policy;
        State().policy.Reset();
    }
    VuLogConfigurationChanged();
    Retire(old);
}
} // namespace

void CVULoggerPriv::Startup()
{
    SetEnabled(true);
    ValidateLogging();
}

void CVULoggerPriv::Shutdown()
{
    PolicyPtr old;
    {
        PolicyLock lock;
        State().enabled = false;
        old = State().policy;
        State().policy.Reset();
    }
    VuLogConfigurationChanged();
    // Released outside the lock: its destruction may take time (a logging thread).
    Retire(old);
}

void CVULoggerPriv::Flush()
{
    if (!ValidateLogging())
        return;
    PolicyLock lock;
    if (State().policy)
        State().policy->FlushLogQueue();
}

bool CVULoggerPriv::ValidateLogging()
{
    PolicyPtr ignored;
    return ValidateLogging(ignored);
}

bool CVULoggerPriv::ValidateLogging(PolicyPtr& policy)
{
    LoggerState& state = State();
    if (!state.enabled)
        return false;
    if (g_bVuLogUnderPolicyLock)
        return true;
    PolicyLock lock;
    if (!state.policy)
    {
        state.policy = CreateDefaultPolicy();
        VuLogConfigurationChanged();
    }
    policy = state.policy;
    return true;
}

void CVULoggerPriv::OpenCurrentPolicy()
{
    PolicyLock lock;
    if (State().policy && !State().policy->IsOpen())
        State().policy->Open();
}

CVULoggerPriv::PolicyPtr CVULoggerPriv::GetFallbackPolicy()
{
    static const PolicyPtr* const s_fallback = new PolicyPtr(CreateDefaultPolicy());
    return *s_fallback;
}

CVULoggerPriv::PolicyPtr CVULoggerPriv::GetPolicy()
{
    if (g_bVuLogUnderPolicyLock)
        return State().policy;
    PolicyLock lock;
    return State().policy;
}

void CVULoggerPriv::SetPolicy(const PolicyPtr& policy)
{
    if (!policy)
    {
        VU_LOG("CVULogger::SetLogPolicy", VU_LOG_SEVERITY_FATAL,
               "Assertion failed: Attempting to set a null log policy. If attempting to disable the logger use "
              "CVULogger::SetLoggingEnabled instead.");
        abort();
    }
    PolicyPtr old;
    {
        PolicyLock lock;
        old = State().policy;
        if (old == policy)
        {
            // Setting the current policy again closes and reopens it.
            old->Close();
            old.Reset();
        }
        else if (old)
        {
            old->FinishQueuedWrites();
            old->Close();
        }
        policy->Revive();
        State().policy = policy;
        policy->Open();
    }
    VuLogConfigurationChanged();
    old.Reset();
}

CVULoggerPriv::PolicyPtr CVULoggerPriv::CreateDefaultPolicy()
{
    return PolicyPtr(new CVUAppleLogPolicy());
}

bool CVULoggerPriv::IsPolicyLockHeldByCurrentThread()
{
    return g_bVuLogUnderPolicyLock;
}

bool CVULoggerPriv::IsEnabled()
{
    return State().enabled;
}

void CVULoggerPriv::SetEnabled(bool enabled)
{
    State().enabled = enabled;
    VuLogConfigurationChanged();
}

void CVULoggerPriv::WriteToSystemLog(const char* text, size_t bytes)
{
    // One write per line, so that lines of concurrent writers do not interleave.
    char stackBuffer[1024];
    char* buffer = bytes + 1 <= sizeof(stackBuffer) ? stackBuffer : static_cast<char*>(malloc(bytes + 1));
    if (buffer == nullptr)
        return;
    memcpy(buffer, text, bytes);
    buffer[bytes] = '\n';
    size_t written = 0;
    const size_t total = bytes + 1;
    while (written < total)
    {
        const ssize_t n = ::write(STDERR_FILENO, buffer + written, total - written);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (buffer != stackBuffer)
        free(buffer);
}

void CVULoggerPriv::UpdateConfigurationMonitor()
{
    // The policy is used outside the policy lock: a watching back end may
    // reload the preferences here, and their reader logs.
    PolicyPtr policy;
    if (ValidateLogging(policy) && policy)
        policy->UpdateConfigMonitor();
}
