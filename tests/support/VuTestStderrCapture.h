#ifndef VUTESTSTDERRCAPTURE_H
#define VUTESTSTDERRCAPTURE_H

#include <string>

// Captures what is written to file descriptor 2 (standard error, where the default
// log policy writes) while it lives, so that tests can look at the exact lines.
// It uses nothing from gtest, so it also works during static initialisation.
class CVUTestStderrCapture
{
public:
    CVUTestStderrCapture();
    // Puts standard error back if Finish() was not called.
    ~CVUTestStderrCapture();

    // Stops capturing, puts standard error back and returns what was written
    // meanwhile. Later calls return the same text.
    std::string Finish();

private:
    CVUTestStderrCapture(const CVUTestStderrCapture &) = delete;
    CVUTestStderrCapture &operator=(const CVUTestStderrCapture &) = delete;

    int m_fd = -1;
    int m_saved = -1;
    bool m_bFinished = false;
    std::string m_text;
};

#endif
