// Timing probe.

#include "utility/VuProfileData.h"

#include <cmath>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

#include <glm/gtc/constants.hpp>

#include "logging/VuLog.h"
#include "utility/VuStdLib.h"

// ---------------------------------------------------------------------------
// Average
// ---------------------------------------------------------------------------

CVUProfileData::Average::Average()
    : m_ullSum(0), m_uiWindow(0), m_pSlots(nullptr), m_uiCount(0), m_uiNext(0), m_bPrimed(false)
{
    // The window starts as 0, so this differs from it and one slot is allocated.
    Init(1);
}

CVUProfileData::Average::Average(unsigned int window)
    : m_ullSum(0), m_uiWindow(0), m_pSlots(nullptr), m_uiCount(0), m_uiNext(0), m_bPrimed(false)
{
    Init(window);
}

CVUProfileData::Average::~Average()
{
    delete[] m_pSlots;
}

// Asking for the current size returns early and keeps the samples gathered so far; a different
// size discards them and makes the next sample a priming one again.
void CVUProfileData::Average::Init(unsigned int window)
{
    if (window == m_uiWindow)
    {
        return;
    }
    delete[] m_pSlots;
    // A window of 0 allocates nothing, so the pointer must be null here or the destructor would
    // delete the old array twice.
    m_pSlots = nullptr;
    m_uiWindow = window;
    m_ullSum = 0;
    m_uiCount = 0;
    m_uiNext = 0;
    m_bPrimed = false;
    if (window > 0)
    {
        m_pSlots = new unsigned long long[window]();
    }
}

// Keeps a running sum over a ring of slots, so the cost does not grow with the window. With window
// 3, after the priming sample, 10, 20 and 30 give the sum 60; adding 40 takes out the 10 and gives
// 90, an average of 30.
void CVUProfileData::Average::Add(unsigned long long sample)
{
    // The first sample after a change of window is swallowed. For a new probe's gaps that is the
    // one measured from time zero.
    if (!m_bPrimed)
    {
        m_bPrimed = true;
        return;
    }
    if (m_uiWindow == 0)
    {
        // No slots: the sample is dropped.
        return;
    }
    // Once the ring is full, m_uiNext points at the oldest sample, which must leave the sum before
    // its slot is overwritten.
    if (m_uiCount >= m_uiWindow)
    {
        m_ullSum -= m_pSlots[m_uiNext];
    }
    m_pSlots[m_uiNext] = sample;
    m_uiNext = m_uiNext + 1 == m_uiWindow ? 0 : m_uiNext + 1;
    m_ullSum += sample;
    ++m_uiCount;
}

float CVUProfileData::Average::Avg() const
{
    // Until the ring is full, the divisor is the number of samples held, not the window size.
    const unsigned int n = m_uiCount < m_uiWindow ? m_uiCount : m_uiWindow;
    if (n == 0)
    {
        return 0.0f;
    }
    return static_cast<float>(m_ullSum) / static_cast<float>(n);
}

// ---------------------------------------------------------------------------
// CVUProfileData
// ---------------------------------------------------------------------------

CVUProfileData::CVUProfileData()
    : m_uiPosition(0), m_uiCount(0), m_ullBeginTime(0), m_ullLastDelta(0), m_ullTotal(0),
      m_ullMin(INITIAL_MINIMUM), m_ullMax(0), m_IntervalAverage(1), m_GapAverage(1), m_bOpen(false)
{
    memset(m_ullSamples, 0, sizeof(m_ullSamples));
}

CVUProfileData::~CVUProfileData()
{
}

void CVUProfileData::Init(const CVUString &name)
{
    m_sName = name;
    Reset();
}

// Starts the statistics afresh but keeps the name and both moving averages, including their window
// size and samples.
void CVUProfileData::Reset()
{
    m_uiPosition = 0;
    m_uiCount = 0;
    // The next MarkBegin then counts the clock's whole value, cut to 32 bits,
    // as one gap; the frame rate settles once the window has moved past it.
    m_ullBeginTime = 0;
    m_ullTotal = 0;
    m_ullMin = INITIAL_MINIMUM;
    m_ullMax = 0;
    m_bOpen = false;
}

// A changed window empties both averages, and each then drops its next sample.
void CVUProfileData::ConfigureAvgWindow(unsigned int window)
{
    m_IntervalAverage.Init(window);
    m_GapAverage.Init(window);
}

// Gaps run from one begin to the next, so they include the time spent outside the measured
// interval; CalulateFPS relies on this.
void CVUProfileData::MarkBegin()
{
    // A begin without an end closes the previous interval at this moment, so its time is still
    // recorded.
    if (m_bOpen)
    {
        MarkEnd();
    }
    const unsigned long long now = VuGetTimeuS();
    // If the clock has not advanced, no gap is added, which also keeps the unsigned subtraction
    // from wrapping.
    if (now > m_ullBeginTime)
    {
        m_GapAverage.Add(static_cast<unsigned int>(now - m_ullBeginTime));
    }
    m_ullBeginTime = now;
    m_bOpen = true;
}

void CVUProfileData::MarkEnd()
{
    if (!m_bOpen)
    {
        VU_LOG("CVUProfileData", VU_LOG_SEVERITY_WARNING, "MarkEnd() called without prior call to MarkBegin().");
        return;
    }
    m_ullLastDelta = VuGetTimeuS() - m_ullBeginTime;
    MarkDelta(m_ullLastDelta);
    m_bOpen = false;
}

// Also usable directly for a duration measured elsewhere, as it does not look at m_bOpen.
void CVUProfileData::MarkDelta(unsigned long long microseconds)
{
    m_ullSamples[m_uiPosition] = microseconds;
    m_uiPosition = m_uiPosition + 1 == SAMPLE_COUNT ? 0 : m_uiPosition + 1;
    // The first duration after a reset is stored and counted but kept out of total, minimum and
    // maximum. Durations 900, 20, 30 leave a minimum of 20, a maximum of 30 and a total of 50.
    if (m_uiCount != 0)
    {
        m_ullTotal += microseconds;
        if (microseconds < m_ullMin)
        {
            m_ullMin = microseconds;
        }
        if (microseconds > m_ullMax)
        {
            m_ullMax = microseconds;
        }
    }
    m_IntervalAverage.Add(microseconds);
    ++m_uiCount;
}

// With fewer than two durations the minimum still holds its starting value, so 0 is reported
// instead.
unsigned long long CVUProfileData::Min() const
{
    return m_uiCount < 2 ? 0 : m_ullMin;
}

unsigned long long CVUProfileData::Max() const
{
    return m_uiCount < 2 ? 0 : m_ullMax;
}

float CVUProfileData::Avg() const
{
    return m_uiCount < 2 ? 0.0f : m_IntervalAverage.Avg();
}

// Turns the mean gap in microseconds into a rate: a gap of 20000 gives 50. Without any gap it
// returns 0 rather than dividing by zero.
float CVUProfileData::CalulateFPS() const
{
    const float gap = m_GapAverage.Avg();
    if (std::fabs(gap - 0.0f) < glm::epsilon<float>())
    {
        return 0.0f;
    }
    return 1000000.0f / gap;
}

namespace
{
struct Figures
{
    unsigned int min;
    unsigned int max;
    unsigned int avg;
    int fps;
};

// Microseconds per reported unit; a value other than the two named cases is reported in whole
// seconds.
unsigned long long Divisor(CVUProfileData::ACCURACY accuracy)
{
    switch (accuracy)
    {
    case CVUProfileData::MILLISECONDS:
        return 1000ull;
    case CVUProfileData::MICROSECONDS:
        return 1ull;
    default:
        return 1000000ull;
    }
}
} // namespace

CVUString CVUProfileData::Report(ACCURACY accuracy) const
{
    const float fps = CalulateFPS();
    const unsigned long long divisor = Divisor(accuracy);
    std::ostringstream out;
    // The classic locale keeps a global locale from inserting digit grouping into the numbers.
    out.imbue(std::locale::classic());
    if (m_sName.IsNotEmpty())
    {
        out << std::setw(20) << m_sName.ToStdString() << ": ";
    }
    // Integer division drops the remainder, so 1999 microseconds print as 1 in milliseconds. The
    // widths are minimums; longer numbers push the columns apart.
    out << std::setw(3) << static_cast<unsigned int>(Min() / divisor) << ' ';
    out << std::setw(4) << static_cast<unsigned int>(Max() / divisor) << ' ';
    out << "avg:" << std::setw(3)
        << static_cast<unsigned int>(static_cast<long long>(Avg() / static_cast<float>(divisor))) << ' ';
    out << "fps " << std::setw(3) << static_cast<int>(fps);
    return CVUString(out.str());
}

CVUString CVUProfileData::ReportXML(ACCURACY accuracy) const
{
    const float fps = CalulateFPS();
    const unsigned long long divisor = Divisor(accuracy);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "<profile";
    if (m_sName.IsNotEmpty())
    {
        out << " name=\"" << m_sName.ToStdString() << '"';
    }
    out << '>';
    out << "<min>" << static_cast<unsigned int>(Min() / divisor) << "</min>";
    out << "<max>" << static_cast<unsigned int>(Max() / divisor) << "</max>";
    out << "<avg>" << static_cast<unsigned int>(static_cast<long long>(Avg() / static_cast<float>(divisor)))
        << "</avg>";
    // The rate is cut to a whole number, so 59.9 appears as 59.
    out << "<fps>" << static_cast<int>(fps) << "</fps>";
    out << "</profile>\n";
    return CVUString(out.str());
}
