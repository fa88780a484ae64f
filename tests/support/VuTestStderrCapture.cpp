/*
 * Points descriptor 2 at a temporary file while the object lives; Finish() puts the saved
 * descriptor back and reads the file from its start.
 */
#include "support/VuTestStderrCapture.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

CVUTestStderrCapture::CVUTestStderrCapture()
{
    char path[] = "/tmp/vustderrcaptureXXXXXX";
    m_fd = mkstemp(path);
    if (m_fd < 0)
        return;  // Nothing is captured; Finish() returns "".
    // The open descriptor keeps the data, so the name can go at once and nothing stays in /tmp.
    unlink(path);
    fflush(stderr);
    m_saved = dup(STDERR_FILENO);
    dup2(m_fd, STDERR_FILENO);
}

CVUTestStderrCapture::~CVUTestStderrCapture()
{
    Finish();
}

std::string CVUTestStderrCapture::Finish()
{
    if (m_bFinished)
        return m_text;
    m_bFinished = true;
    if (m_fd < 0)
        return m_text;

    // Text still buffered must reach the file before descriptor 2 is switched back.
    fflush(stderr);
    if (m_saved >= 0)
    {
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    char buffer[4096];
    lseek(m_fd, 0, SEEK_SET);
    ssize_t n;
    while ((n = read(m_fd, buffer, sizeof(buffer))) > 0)
        m_text.append(buffer, static_cast<size_t>(n));
    close(m_fd);
    m_fd = -1;
    return m_text;
}
