/*
 * Assembles a log line in m_statement, field by field. Each append method adds one field of the
 * record between fixed delimiters, so the caller's order of calls decides the layout: time,
 * severity and tag give "[12:00:00]  I/Net: " for an info record tagged Net.
 */
#include "logging/VuStatementBuilder.h"

#include <stdio.h>
#include <string.h>

CVUStatementBuilder::CVUStatementBuilder(const VU_LOGGING_PARAMS& record) : m_rRecord(record)
{
}

CVUStatementBuilder::~CVUStatementBuilder()
{
}

void CVUStatementBuilder::Append(const char* prefix, const char* field, unsigned int fieldBytes, const char* suffix)
{
    m_statement.Append(prefix, static_cast<VU_UINT32>(strlen(prefix)));
    m_statement.Append(field, fieldBytes);
    m_statement.Append(suffix, static_cast<VU_UINT32>(strlen(suffix)));
}

void CVUStatementBuilder::AppendTime()
{
    Append("[", m_rRecord.m_time.GetData(), m_rRecord.m_time.GetSizeInBytes(), "] ");
}

void CVUStatementBuilder::AppendClassName()
{
    Append(" ", m_rRecord.m_file.GetData(), m_rRecord.m_file.GetSizeInBytes(), "::");
}

void CVUStatementBuilder::AppendFunctionName()
{
    Append("", m_rRecord.m_function.GetData(), m_rRecord.m_function.GetSizeInBytes(), "::");
}

void CVUStatementBuilder::AppendLineNumber()
{
    // A 32-bit line number has at most 10 digits, so 16 bytes hold it with its terminator. Should
    // snprintf fail, just the colon is added.
    char number[16];
    const int n = snprintf(number, sizeof(number), "%u", m_rRecord.m_line);
    Append("", number, n > 0 ? static_cast<unsigned int>(n) : 0u, ":");
}

void CVUStatementBuilder::AppendSeverity()
{
    // A severity outside the five cases keeps the empty text, and the line gets a single space in
    // its place.
    const char* letter = "";
    switch (m_rRecord.m_severity)
    {
    case VU_LOG_SEVERITY_FATAL: letter = "F/"; break;
    case VU_LOG_SEVERITY_ERROR: letter = "E/"; break;
    case VU_LOG_SEVERITY_WARNING: letter = "W/"; break;
    case VU_LOG_SEVERITY_INFO: letter = "I/"; break;
    case VU_LOG_SEVERITY_DEBUG: letter = "D/"; break;
    default: break;
    }
    Append(" ", letter, static_cast<unsigned int>(strlen(letter)), "");
}

void CVUStatementBuilder::AppendTagName()
{
    Append("", m_rRecord.m_tag.GetData(), m_rRecord.m_tag.GetSizeInBytes(), ": ");
}

const CVUString& CVUStatementBuilder::GetStatement() const
{
    return m_statement;
}

// Builds its result in a separate string and leaves m_statement alone.
CVUString CVUStatementBuilder::DelimitField(const CVUString& field, const char* prefix, const char* suffix)
{
    CVUString result(prefix);
    result.Append(field);
    result.Append(suffix, static_cast<VU_UINT32>(strlen(suffix)));
    return result;
}
