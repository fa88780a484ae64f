/*
 * Supplies a log policy that keeps its lines in memory, so that tests can inspect them. Post fills
 * a record with a fixed file, function, line and time and hands it to PostWrite; the built
 * statement comes back through _Write or _WriteDirect and is stored. One mutex guards the lists,
 * the open flag and the counters, and the getters return copies, so a test can read while other
 * threads write.
 */
#ifndef LOGTESTPOLICY_H
#define LOGTESTPOLICY_H

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "logging/VuLogPolicy.h"
#include "thread/VuMutex.h"
#include "support/VuTestStderrCapture.h"
#include "support/VuTestThreads.h"

// A policy that keeps the lines it writes, for tests.
class CLogTestPolicy : public CVULogPolicy
{
public:
    explicit CLogTestPolicy(bool writeDirect = true)
    {
        SetWriteDirectEnabled(writeDirect);
    }
    ~CLogTestPolicy() override
    {
        // Has to run here: after this body the members and the _Write override are gone, and a
        // logger thread could no longer use them.
        FinishQueuedWrites();
    }

    bool Open() override
    {
        CVUAutoMutex lock(m_mutex);
        ++m_opens;
        m_bOpen = true;
        return true;
    }
    bool Close() override
    {
        CVUAutoMutex lock(m_mutex);
        ++m_closes;
        m_bOpen = false;
        return true;
    }
    bool IsOpen() const override
    {
        CVUAutoMutex lock(m_mutex);
        return m_bOpen;
    }

    std::vector<std::string> Lines() const
    {
        CVUAutoMutex lock(m_mutex);
        return m_lines;
    }
    std::vector<std::string> DirectLines() const
    {
        CVUAutoMutex lock(m_mutex);
        return m_directLines;
    }
    int Opens() const
    {
        CVUAutoMutex lock(m_mutex);
        return m_opens;
    }
    int Closes() const
    {
        CVUAutoMutex lock(m_mutex);
        return m_closes;
    }
    void Post(VU_LOG_SEVERITY severity, const char* tag, const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        VU_LOGGING_PARAMS record;
        record.m_file = "/src/foo";
        record.m_function = "void Foo::Bar()";
        record.m_line = 42;
        record.m_tag = tag;
        record.m_format = format;
        record.m_severity = severity;
        record.m_time = "09:05:07";
        // The record only points to the argument list, so the message must be formatted before
        // va_end below.
        record.m_pArguments = &arguments;
        PostWrite(record);
        va_end(arguments);
    }

protected:
    void _Write(const VU_LOGGING_PARAMS& record) override
    {
        CVUAutoMutex lock(m_mutex);
        m_lines.push_back(record.m_statement.GetData());
    }
    void _WriteDirect(const VU_LOGGING_PARAMS& record) override
    {
        {
            // The inner block frees the mutex before _Write takes it again. A direct line ends up
            // in both lists.
            CVUAutoMutex lock(m_mutex);
            m_directLines.push_back(record.m_statement.GetData());
        }
        _Write(record);
    }

private:
    mutable CVUMutex m_mutex;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_directLines;
    bool m_bOpen = false;
    int m_opens = 0;
    int m_closes = 0;
};

// Captures what is written to file descriptor 2 meanwhile (usable during static
// initialisation too).
using StderrCapture = CVUTestStderrCapture;

#endif
