/*
 * Feeds the interval probe known microsecond values through MarkDelta, and real sleeps through
 * MarkBegin and MarkEnd, then reads back minimum, maximum, average, frame rate and the text
 * reports. The first interval after a start only primes the probe, so the cases feed one value
 * before those they expect to see counted. The averaging window decides how many recent intervals
 * the average covers, while minimum and maximum run over the counted ones.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "ValuesLogCapture.h"
#include "utility/VuProfileData.h"

TEST(ProfileData, FirstIntervalIsLeftOut)
{
    CVUProfileData probe;
    probe.MarkDelta(1000);
    EXPECT_EQ(0u, probe.Min());
    EXPECT_EQ(0u, probe.Max());
    EXPECT_EQ(0.0f, probe.Avg());
    probe.MarkDelta(3000);
    EXPECT_EQ(3000u, probe.Min());
    EXPECT_EQ(3000u, probe.Max());
    EXPECT_EQ(3000.0f, probe.Avg());
    probe.MarkDelta(5000);
    EXPECT_EQ(3000u, probe.Min());
    EXPECT_EQ(5000u, probe.Max());
    EXPECT_EQ(5000.0f, probe.Avg()); // window of 1
}

TEST(ProfileData, WindowAveragesTheLatestIntervals)
{
    CVUProfileData probe;
    probe.ConfigureAvgWindow(16);
    probe.MarkDelta(1000000); // primes the average, never counted
    // All four samples fit in the window of 16: (1 + 2 + 3 + 4) / 4 = 2.5.
    for (unsigned long long d = 1; d <= 4; ++d)
    {
        probe.MarkDelta(d);
    }
    EXPECT_FLOAT_EQ(2.5f, probe.Avg());
    // Sixteen more samples fill the window and push out 1 to 4, so the average is (5 + 20) / 2.
    for (unsigned long long d = 5; d <= 20; ++d)
    {
        probe.MarkDelta(d);
    }
    EXPECT_FLOAT_EQ(12.5f, probe.Avg()); // 5..20

    probe.ConfigureAvgWindow(16); // same window: kept
    EXPECT_FLOAT_EQ(12.5f, probe.Avg());
    probe.ConfigureAvgWindow(8); // another: emptied
    EXPECT_EQ(0.0f, probe.Avg());
}

TEST(ProfileData, LongIntervalNeverBeatsTheInitialMinimum)
{
    CVUProfileData probe;
    probe.MarkDelta(1);
    // The minimum starts at 2147483647 and only moves down, so this larger interval changes the
    // maximum alone.
    probe.MarkDelta(3000000000ull);
    EXPECT_EQ(2147483647u, probe.Min());
    EXPECT_EQ(3000000000u, probe.Max());
}

TEST(ProfileData, AverageOfGapsGivesTheFrameRate)
{
    CVUProfileData::Average gaps(16);
    gaps.Add(123456789); // priming sample, dropped
    for (int i = 0; i < 20; ++i)
    {
        gaps.Add(16667);
    }
    EXPECT_NEAR(59.999f, 1000000.0f / gaps.Avg(), 0.001f);

    // A window of zero keeps no samples, so the average stays 0.
    CVUProfileData::Average none(0);
    none.Add(5);
    none.Add(5);
    EXPECT_EQ(0.0f, none.Avg());
}

TEST(ProfileData, MarkBeginAndEndMeasureRealIntervals)
{
    CVUProfileData probe;
    probe.ConfigureAvgWindow(4);
    EXPECT_EQ(0.0f, probe.CalulateFPS());
    // Four begins and one end close four intervals; the first one primes, which leaves three
    // counted.
    for (int i = 0; i < 4; ++i)
    {
        probe.MarkBegin(); // a second MarkBegin ends the open interval
        usleep(5000);
    }
    probe.MarkEnd();
    EXPECT_GE(probe.Min(), 5000u);
    EXPECT_GE(probe.Max(), probe.Min());
    // Intervals of at least 5 ms: at most 200 a second, and never none.
    const float fps = probe.CalulateFPS();
    EXPECT_GT(fps, 0.0f);
    EXPECT_LT(fps, 201.0f);

    ValuesLogCapture log;
    // The MarkEnd above already closed the interval, so this call has nothing to measure and logs
    // a warning.
    probe.MarkEnd();
    EXPECT_EQ(" W/CVUProfileData: MarkEnd() called without prior call to MarkBegin().\n", log.Finish());
}

TEST(ProfileData, Reports)
{
    CVUProfileData probe;
    probe.ConfigureAvgWindow(16);
    probe.MarkDelta(1000);
    probe.MarkDelta(3000);
    probe.MarkDelta(5000);
    // The 1000 is left out, so the average is (3000 + 5000) / 2 = 4000 microseconds, shown as 4.
    // Intervals given by MarkDelta leave the frame rate at 0.
    EXPECT_EQ(CVUString("  3    5 avg:  4 fps   0"), probe.Report(CVUProfileData::MILLISECONDS));
    EXPECT_EQ(CVUString("<profile><min>3</min><max>5</max><avg>4</avg><fps>0</fps></profile>\n"),
              probe.ReportXML(CVUProfileData::MILLISECONDS));
    EXPECT_EQ(CVUString("3000 5000 avg:4000 fps   0"), probe.Report(CVUProfileData::MICROSECONDS));
    EXPECT_EQ(CVUString("  0    0 avg:  0 fps   0"), probe.Report(CVUProfileData::SECONDS));

    // Init clears the figures and sets the name that both report forms then carry.
    probe.Init("update");
    EXPECT_EQ(0u, probe.Max());
    EXPECT_EQ(CVUString("              update:   0    0 avg:  0 fps   0"),
              probe.Report(CVUProfileData::MILLISECONDS));
    EXPECT_EQ(CVUString("<profile name=\"update\"><min>0</min><max>0</max><avg>0</avg><fps>0</fps></profile>\n"),
              probe.ReportXML(CVUProfileData::MILLISECONDS));
}
