/*
 * Passes finished log statements to the system log, in direct mode from the start and with
 * severity and tag name switched on.
 */
#include "logging/VuAppleLogPolicy.h"

#include "logging/VuLoggerPriv.h"

CVUAppleLogPolicy::CVUAppleLogPolicy()
{
    SetWriteDirectEnabled(true);
    EnableSeverity();
    EnableTagName();
}

CVUAppleLogPolicy::~CVUAppleLogPolicy()
{
    // Must happen here: the base destructor can no longer reach this class's _Write.
    FinishQueuedWrites();
}

bool CVUAppleLogPolicy::Open()
{
    return true;
}

bool CVUAppleLogPolicy::Close()
{
    return true;
}

bool CVUAppleLogPolicy::IsOpen() const
{
    return true;
}

void CVUAppleLogPolicy::_Write(const VU_LOGGING_PARAMS& record)
{
    CVULoggerPriv::WriteToSystemLog(record.m_statement.GetData(), record.m_statement.GetSizeInBytes());
}

void CVUAppleLogPolicy::_WriteDirect(const VU_LOGGING_PARAMS& record)
{
    _Write(record);
}
