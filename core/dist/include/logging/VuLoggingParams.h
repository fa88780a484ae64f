#ifndef VULOGGINGPARAMS_H
#define VULOGGINGPARAMS_H

#include <cstdarg>

#include "logging/VuLog.h"

// One log record.
struct VU_LOGGING_PARAMS
{
    CVUString m_file;       // the file argument of VuLog, unchanged
    CVUString m_function;   // the function argument (a full signature)
    unsigned int m_line = 0;
    CVUString m_tag;
    CVUString m_format;     // the printf format of the message
    CVUString m_statement;  // the finished line; empty until the policy builds it
    VU_LOG_SEVERITY m_severity = VU_LOG_SEVERITY_NONE;
    CVUString m_time;       // local time of the call, HH:MM:SS
    // The caller's argument list; valid only while the VuLog call runs (a queued
    // record carries its finished statement instead).
    va_list* m_pArguments = nullptr;
};

#endif
