/*
 * Collects log records in memory by putting its own policy in place of the logger's for the life
 * of the capture object. The logger hands records to Policy, which stores them under a mutex and
 * passes each on to an optional listener; the query methods work on copies of the stored lines.
 * The destructor restores the earlier policy and enabled state, so nested captures must end in
 * reverse order.
 */
#include "support/VuTestLogCapture.h"

#include <mutex>

#include "logging/VuLoggerPriv.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLoggingParams.h"

class CVUTestLogCapture::Policy : public CVULogPolicy
{
public:
    Policy()
    {
        SetWriteDirectEnabled(true);
        DisableTimeStamp();
        DisableClassName();
        DisableLineNumber();
        DisableSeverity();
        DisableTagName();
        SetAttribute(CVULogPolicy::PROP_REPORT_FUNCTION_NAME, false);
        SetGeneralThreshold(VU_LOG_SEVERITY_DEBUG);
    }
    // Queued writes end in the virtual _Write, which uses the members of this class, so they must
    // finish before those are destroyed.
    ~Policy() override { FinishQueuedWrites(); }

    bool Open() override { return m_bOpen = true; }
    bool Close() override
    {
        m_bOpen = false;
        return true;
    }
    bool IsOpen() const override { return m_bOpen; }

    std::vector<Line> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }
    void SetListener(const std::function<void(const Line &)> &listener)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_listener = listener;
    }

protected:
    void _Write(const VU_LOGGING_PARAMS &record) override
    {
        const Line line{record.m_tag.GetData(), record.m_severity, record.m_statement.GetData()};
        std::function<void(const Line &)> listener;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
            // The listener is copied under the lock but called after it is released, so it may
            // itself call Lines or Clear, which take the same non-recursive mutex.
            listener = m_listener;
        }
        if (listener)
            listener(line);
    }
    // Direct and queued writes take the same path, so a record is stored alike either way.
    void _WriteDirect(const VU_LOGGING_PARAMS &record) override { _Write(record); }

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
    std::function<void(const Line &)> m_listener;
    bool m_bOpen = false;
};

CVUTestLogCapture::CVUTestLogCapture()
    : m_pPolicy(new Policy())
    , m_pPrevious(CVULoggerPriv::GetPolicy())
    , m_bWasEnabled(CVULoggerPriv::IsEnabled())
{
    CVULoggerPriv::SetPolicy(m_pPolicy);
    // An application destroyed earlier in the process leaves logging switched
    // off; the capture switches it on for its own life.
    if (!m_bWasEnabled)
        CVULoggerPriv::SetEnabled(true);
}

CVUTestLogCapture::~CVUTestLogCapture()
{
    if (!m_bWasEnabled && !m_pPrevious)
    {
        // Back to what an ended application leaves: off, without a policy.
        CVULoggerPriv::Shutdown();
        return;
    }
    // When logging was on without a policy, a default one is made so that the logger is not left
    // with this capture's.
    CVULoggerPriv::SetPolicy(m_pPrevious ? m_pPrevious : CVULoggerPriv::CreateDefaultPolicy());
    if (!m_bWasEnabled)
        CVULoggerPriv::SetEnabled(false);
}

std::vector<CVUTestLogCapture::Line> CVUTestLogCapture::Lines() const
{
    // The cast holds because m_pPolicy is set to a new Policy in the constructor and not changed
    // afterwards.
    return static_cast<Policy *>(m_pPolicy.Get())->Lines();
}

std::vector<std::string> CVUTestLogCapture::Texts(VU_LOG_SEVERITY severity) const
{
    std::vector<std::string> texts;
    for (const Line &line : static_cast<Policy *>(m_pPolicy.Get())->Lines())
    {
        // Matches this one severity exactly; graver lines are not included.
        if (line.severity == severity)
            texts.push_back(line.text);
    }
    return texts;
}

int CVUTestLogCapture::Count(const std::string &text) const
{
    int count = 0;
    for (const Line &line : static_cast<Policy *>(m_pPolicy.Get())->Lines())
    {
        // The whole text must be equal: "load" does not count a line "load failed".
        if (line.text == text)
            ++count;
    }
    return count;
}

void CVUTestLogCapture::Clear()
{
    static_cast<Policy *>(m_pPolicy.Get())->Clear();
}

void CVUTestLogCapture::SetListener(const std::function<void(const Line &)> &listener)
{
    static_cast<Policy *>(m_pPolicy.Get())->SetListener(listener);
}
