#ifndef VALUESLOGCAPTURE_H
#define VALUESLOGCAPTURE_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

// Collects what the default log policy writes to standard error meanwhile
// (one line per message, " W/Tag: text").
class ValuesLogCapture
{
public:
    ValuesLogCapture()
    {
        char path[] = "/tmp/vuvalueslogXXXXXX";
        m_fd = mkstemp(path);
        unlink(path);
        fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_fd, STDERR_FILENO);
    }
    ~ValuesLogCapture() { Finish(); }

    std::string Finish()
    {
        if (m_fd < 0)
        {
            return m_text;
        }
        fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        char buffer[4096];
        lseek(m_fd, 0, SEEK_SET);
        ssize_t n;
        while ((n = read(m_fd, buffer, sizeof(buffer))) > 0)
        {
            m_text.append(buffer, static_cast<size_t>(n));
        }
        close(m_fd);
        m_fd = -1;
        return m_text;
    }

private:
    int m_fd = -1;
    int m_saved = -1;
    std::string m_text;
};

#endif
