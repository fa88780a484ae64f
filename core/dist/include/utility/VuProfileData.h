#ifndef VUPROFILEDATA_H
#define VUPROFILEDATA_H

#include "utility/VuString.h"
#include "utility/VuTypes.h"

// Measures repeated intervals of code between MarkBegin and MarkEnd with the
// microsecond clock: minimum, maximum, total and a moving average of the
// intervals, and a moving average of the gaps between successive MarkBegin
// calls, from which it derives frames per second. Recording allocates
// nothing. One thread per probe.
class CVUProfileData
{
public:
    // Unit of the reports.
    enum ACCURACY
    {
        SECONDS = 0,
        MILLISECONDS = 1,
        MICROSECONDS = 2
    };

    // Moving average over a fixed window. The first sample after Init only
    // primes it and is dropped.
    class Average
    {
    public:
        Average();
        explicit Average(unsigned int window);
        ~Average();

        // A new window empties the average; the same window keeps it.
        void Init(unsigned int window);
        void Add(unsigned long long sample);
        float Avg() const;

    private:
        Average(const Average &) = delete;
        Average &operator=(const Average &) = delete;

        unsigned long long m_ullSum;
        unsigned int m_uiWindow;
        unsigned long long *m_pSlots;
        unsigned int m_uiCount;
        unsigned int m_uiNext;
        bool m_bPrimed;
    };

    CVUProfileData();
    ~CVUProfileData();

    // Sets the name, then Reset().
    void Init(const CVUString &name);
    // Clears the figures (not the averages).
    void Reset();
    void ConfigureAvgWindow(unsigned int window);

    // Begins an interval (ending an open one first).
    void MarkBegin();
    void MarkEnd();
    void MarkDelta(unsigned long long microseconds);

    // 0 while fewer than 2 intervals have been recorded: the first interval
    // after construction or Reset is left out of the figures.
    unsigned long long Min() const;
    unsigned long long Max() const;
    float Avg() const;
    float CalulateFPS() const;

    CVUString Report(ACCURACY accuracy) const;
    CVUString ReportXML(ACCURACY accuracy) const;

private:
    CVUProfileData(const CVUProfileData &) = delete;
    CVUProfileData &operator=(const CVUProfileData &) = delete;

    static constexpr unsigned int SAMPLE_COUNT = 1000;
    static constexpr unsigned long long INITIAL_MINIMUM = 2147483647ull;

    unsigned long long m_ullSamples[SAMPLE_COUNT];
    unsigned int m_uiPosition;
    unsigned int m_uiCount;
    unsigned long long m_ullBeginTime;
    unsigned long long m_ullLastDelta;
    unsigned long long m_ullTotal;
    unsigned long long m_ullMin;
    unsigned long long m_ullMax;
    Average m_IntervalAverage;
    Average m_GapAverage;
    bool m_bOpen;
    CVUString m_sName;
};

#endif
