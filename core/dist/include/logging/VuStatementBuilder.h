#ifndef VUSTATEMENTBUILDER_H
#define VUSTATEMENTBUILDER_H

#include "logging/VuLoggingParams.h"

// Builds the parts of one log line, in the order they are appended.
class CVUStatementBuilder
{
public:
    explicit CVUStatementBuilder(const VU_LOGGING_PARAMS& record);
    virtual ~CVUStatementBuilder();

    virtual void AppendTime();   // "[" time "] "
    void AppendClassName();      // " " source file "::"
    void AppendFunctionName();   // function "::"
    void AppendLineNumber();     // line ":"
    void AppendSeverity();       // " " and "F/", "E/", "W/", "I/" or "D/"
    void AppendTagName();        // tag ": "

    const CVUString& GetStatement() const;

    // prefix, field and suffix joined (an empty field keeps its prefix and suffix).
    static CVUString DelimitField(const CVUString& field, const char* prefix, const char* suffix);

private:
    void Append(const char* prefix, const char* field, unsigned int fieldBytes, const char* suffix);

    CVUString m_statement;
    const VU_LOGGING_PARAMS& m_rRecord;
};

#endif
