#ifndef VUTESTLOGCAPTURE_H
#define VUTESTLOGCAPTURE_H

#include <functional>
#include <string>
#include <vector>

#include "logging/VuLog.h"
#include "smartptr/VuSharedPtr.h"

class CVULogPolicy;

// Collects every log line (all severities, message text only) while it lives,
// in place of the current log policy, which it puts back when destroyed.
// Logging is on while it lives, and back to what it was afterwards.
class CVUTestLogCapture
{
public:
    struct Line
    {
        std::string tag;
        VU_LOG_SEVERITY severity;
        std::string text;
    };

    CVUTestLogCapture();
    ~CVUTestLogCapture();

    std::vector<Line> Lines() const;
    // Texts of the lines of one severity, in order.
    std::vector<std::string> Texts(VU_LOG_SEVERITY severity) const;
    // Number of lines whose text is exactly `text`.
    int Count(const std::string &text) const;
    bool Contains(const std::string &text) const { return Count(text) > 0; }
    void Clear();
    // Called with each line once it is kept, on the thread that logged it,
    // with no lock held: it may log and call anything the code under test
    // allows from there (a reaction to a report that is only a log line).
    void SetListener(const std::function<void(const Line &)> &listener);

private:
    CVUTestLogCapture(const CVUTestLogCapture &) = delete;
    CVUTestLogCapture &operator=(const CVUTestLogCapture &) = delete;

    class Policy;
    CVUSharedPtr<Policy> m_pPolicy;
    CVUSharedPtr<CVULogPolicy> m_pPrevious;
    bool m_bWasEnabled;
};

#endif
