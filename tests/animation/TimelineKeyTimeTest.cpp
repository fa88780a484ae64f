/*
 * Exercises a single CVUTimelineKeyTime directly, with no timeline around it. KeySetup builds the
 * input that InitKeyTime takes in, and the tests then read it back through the getters or blend it
 * with a previous key in CalculateValue. The cases cover limits on ease entries, ownership and
 * reset of time interpolators, spatial curves, conversion of key values to float, and the
 * assertion on a bad axis index.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animation/VuTimeInterpolator.h"
#include "animation/VuTimelineKeyTime.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Counts its resets and its destruction.
class CountingInterpolator : public CVUTimeInterpolator
{
public:
    // The counters belong to the test and must outlive the interpolator, because its destructor
    // still writes to one of them.
    CountingInterpolator(int* resets, int* deletions) : m_pResets(resets), m_pDeletions(deletions) {}
    ~CountingInterpolator() override { ++*m_pDeletions; }
    float Interpolate(float t) override { return t; }
    void Reset() override { ++*m_pResets; }

private:
    int* m_pResets;
    int* m_pDeletions;
};

CVUTimelineKeyTime::EASE Ease(float speedIn, float influenceIn, float speedOut, float influenceOut)
{
    CVUTimelineKeyTime::EASE ease = {speedIn, influenceIn, speedOut, influenceOut};
    return ease;
}

// Duration and the spatial eases are fixed, with six different vector components, so a swapped or
// dropped field shows up in the getters.
CVUTimelineKeyTime::KEYTIME_SETUP KeySetup(const CVUVariant& value, int type, std::vector<CVUTimelineKeyTime::EASE> eases)
{
    CVUTimelineKeyTime::KEYTIME_SETUP setup;
    setup.value = value;
    setup.interpolationType = type;
    setup.duration = 250;
    setup.easeList = eases;
    setup.spatialEaseIn = glm::vec3(1.0f, 2.0f, 3.0f);
    setup.spatialEaseOut = glm::vec3(4.0f, 5.0f, 6.0f);
    return setup;
}
}

TEST(TimelineKeyTimeTest, InitKeyTimeTakesTheSetup)
{
    CVUTimelineKeyTime key;
    EXPECT_FALSE(key.GetKeyValue().IsValid());
    EXPECT_EQ(0u, key.GetEaseDimensionCount());

    // Five ease entries, two more than the key keeps. The first has the speeds 0 and -1e-8 to
    // reach the lower limit from zero and from just below it.
    const CVUTimelineKeyTime::KEYTIME_SETUP setup =
        KeySetup(CVUVariant(2.0f), CVUTimelineKeyTime::INTERPOLATION_BEZIER,
              {Ease(0.0f, 0.0f, -1e-8f, 50.0f), Ease(1, 2, 3, 4), Ease(5, 6, 7, 8), Ease(9, 9, 9, 9), Ease(8, 8, 8, 8)});
    key.SetAbsoluteTime(1000);
    key.InitKeyTime(&setup);
    // A null setup changes nothing: the expectations below still see the values of the call
    // before.
    key.InitKeyTime(nullptr);
    EXPECT_EQ(CVUVariant(2.0f), key.GetKeyValue());
    EXPECT_EQ(1, key.GetInterpolationType());
    EXPECT_EQ(250u, key.GetDuration());
    EXPECT_EQ(1000u, key.GetAbsoluteTime());  // untouched
    EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), key.GetSpatialEaseIn());
    EXPECT_EQ(glm::vec3(4.0f, 5.0f, 6.0f), key.GetSpatialEaseOut());

    // Only the first three entries, speeds near 0 raised to 0.001.
    ASSERT_EQ(3u, key.GetEaseDimensionCount());
    EXPECT_EQ(nullptr, key.GetEase(3));
    const CVUTimelineKeyTime::EASE* first = key.GetEase(0);
    EXPECT_EQ(0.001f, first->speedIn);
    // Only speeds are raised; an influence of 0 stays 0.
    EXPECT_EQ(0.0f, first->influenceIn);
    EXPECT_EQ(0.001f, first->speedOut);
    EXPECT_EQ(50.0f, first->influenceOut);
    EXPECT_EQ(7.0f, key.GetEase(2)->speedOut);

    // The ease list grows with every setup.
    CVUTimelineKeyTime twice;
    const CVUTimelineKeyTime::KEYTIME_SETUP two =
        KeySetup(CVUVariant(1), CVUTimelineKeyTime::INTERPOLATION_LINEAR, {Ease(1, 1, 1, 1), Ease(2, 2, 2, 2)});
    twice.InitKeyTime(&two);
    twice.InitKeyTime(&two);
    // The limit of three applies to each setup, not to the total: two setups of two entries give
    // four. Index 3 is then the second entry of the second setup, with speedIn 2.
    EXPECT_EQ(4u, twice.GetEaseDimensionCount());
    EXPECT_EQ(2.0f, twice.GetEase(3)->speedIn);
    // The size grows by 16 for each ease entry, so four entries give 208 + 64 = 272.
    EXPECT_EQ(208 + 16 * 4, twice.GetApproximateSize());
}

TEST(TimelineKeyTimeTest, KeyTimeOwnsItsInterpolators)
{
    int resets = 0;
    int deletions = 0;
    {
        CVUTimelineKeyTime key;
        CountingInterpolator* outside = new CountingInterpolator(&resets, &deletions);
        // Dimension 3 is out of range, so the key neither stores nor deletes the object. Ownership
        // stays with the test, which has to delete it itself.
        key.SetTimeInterpolator(outside, 3);
        EXPECT_EQ(nullptr, key.GetTimeInterpolator(3));
        EXPECT_EQ(nullptr, key.GetTimeInterpolator(0));
        EXPECT_EQ(0, deletions);
        delete outside;
        EXPECT_EQ(1, deletions);

        CountingInterpolator* first = new CountingInterpolator(&resets, &deletions);
        key.SetTimeInterpolator(first, 0);
        key.SetTimeInterpolator(first, 0);  // the same one again is kept, not deleted
        EXPECT_EQ(1, deletions);
        EXPECT_EQ(first, key.GetTimeInterpolator(0));
        // Storing a different object deletes the one held before, which takes the count from 1 to
        // 2.
        key.SetTimeInterpolator(new CountingInterpolator(&resets, &deletions), 0);
        EXPECT_EQ(2, deletions);
        key.SetTimeInterpolator(new CountingInterpolator(&resets, &deletions), 2);

        // No ease entries: nothing is reset.
        key.ClearInterpolators();
        EXPECT_EQ(0, resets);
        // One ease entry: dimension 0 only.
        const CVUTimelineKeyTime::KEYTIME_SETUP setup =
            KeySetup(CVUVariant(1.0f), CVUTimelineKeyTime::INTERPOLATION_BEZIER, {Ease(1, 1, 1, 1)});
        key.InitKeyTime(&setup);
        key.ClearInterpolators();
        // The interpolator in dimension 2 is not reset, since there is only one ease entry;
        // otherwise the count would be 2.
        EXPECT_EQ(1, resets);
        // Clearing resets the interpolator but keeps it in place.
        EXPECT_NE(nullptr, key.GetTimeInterpolator(0));
    }
    // The key's destructor deletes the two it still holds, in dimensions 0 and 2: 2 + 2 = 4.
    EXPECT_EQ(4, deletions);
}

TEST(TimelineKeyTimeTest, SpatialInterpolator)
{
    CVUTimelineKeyTime key;
    const CVUTimelineKeyTime::KEYTIME_SETUP setup =
        KeySetup(CVUVariant(9.0f, 9.0f, 9.0f), CVUTimelineKeyTime::INTERPOLATION_BEZIER, {});
    key.InitKeyTime(&setup);
    const VU_FLOAT half = 0.5f;
    CVUVariant out;

    // Axis 1 alone does not turn the curves on: the keys blend linearly.
    key.SetSpatialInterpolator(0.0f, 4.0f, 4.0f, 0.0f, 1);
    CVUTimelineKeyTime previous;
    const CVUTimelineKeyTime::KEYTIME_SETUP origin =
        KeySetup(CVUVariant(1.0f, 1.0f, 1.0f), CVUTimelineKeyTime::INTERPOLATION_LINEAR, {});
    previous.InitKeyTime(&origin);
    key.CalculateValue(&previous, &half, 1, out);
    // Halfway between 1 and 9 is 5 on each axis; the curve set for axis 1 has no effect yet.
    EXPECT_EQ(glm::vec3(5.0f, 5.0f, 5.0f), out.GetAsFloatVector());

    // With axis 0 on, each axis follows its own curve; axis 2 was never set.
    key.SetSpatialInterpolator(0.0f, 1.0f, 2.0f, 3.0f, 0);
    key.CalculateValue(&previous, &half, 1, out);
    // With the coefficients dumped below, axis 0 gives 3 * 0.5 = 1.5 and axis 1 gives -12 * 0.25 +
    // 12 * 0.5 = 3. The key values 1 and 9 no longer count, so the unset axis 2 gives 0.
    EXPECT_EQ(glm::vec3(1.5f, 3.0f, 0.0f), out.GetAsFloatVector());

    CVUTestLogCapture log;
    key.DumpSpatialInterpolatorData();
    const std::vector<std::string> lines = log.Texts(VU_LOG_SEVERITY_DEBUG);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("0 - On  - A:    0.00 B:    0.00 C:    3.00 D:    0.00", lines[0]);
    // These are the cubic's coefficients, from the control values 0, 4, 4, 0: B = 3 * (0 - 2 * 4 +
    // 4) = -12 and C = 3 * (4 - 0) = 12.
    EXPECT_EQ("1 - On  - A:    0.00 B:  -12.00 C:   12.00 D:    0.00", lines[1]);
    EXPECT_EQ("2 - Off - A:    0.00 B:    0.00 C:    0.00 D:    0.00", lines[2]);
    EXPECT_EQ("CVUTimelineKeyTime", log.Lines()[0].tag);
}

TEST(TimelineKeyTimeTest, CalculateValueWithoutCurves)
{
    CVUTimelineKeyTime key;
    const CVUTimelineKeyTime::KEYTIME_SETUP setup = KeySetup(CVUVariant(10), CVUTimelineKeyTime::INTERPOLATION_LINEAR, {});
    key.InitKeyTime(&setup);
    CVUTimelineKeyTime previous;
    const CVUTimelineKeyTime::KEYTIME_SETUP origin = KeySetup(CVUVariant(0), CVUTimelineKeyTime::INTERPOLATION_LINEAR, {});
    previous.InitKeyTime(&origin);
    const VU_FLOAT t = 0.3f;
    CVUVariant out;
    key.CalculateValue(&previous, &t, 1, out);
    // Integers blend too: 0.3 of the way from 0 to 10 is 3.
    EXPECT_EQ(CVUVariant(3), out);
    // Without a previous key there is nothing to blend from, so the key's own value comes back
    // although t is 0.3.
    key.CalculateValue(nullptr, &t, 1, out);
    EXPECT_EQ(CVUVariant(10), out);
}

TEST(TimelineKeyTimeTest, KeyValueAsFloat)
{
    struct Case
    {
        CVUVariant value;
        VU_UINT32 dimension;
        VU_FLOAT expected;
    };
    // A scalar ignores the dimension, so 7 still gives 2.5, while a vector returns 0 past its last
    // component. An integer is converted; quaternions, strings and an unset value give 0.
    const Case cases[] = {
        {CVUVariant(2.5f), 0, 2.5f},
        {CVUVariant(2.5f), 7, 2.5f},
        {CVUVariant(1.0f, 2.0f, 3.0f), 2, 3.0f},
        {CVUVariant(1.0f, 2.0f, 3.0f), 5, 0.0f},
        {CVUVariant(-4), 1, -4.0f},
        {CVUVariant(glm::quat(1.0f, 2.0f, 3.0f, 4.0f)), 0, 0.0f},
        {CVUVariant(glm::quat(1.0f, 2.0f, 3.0f, 4.0f)), 3, 0.0f},
        {CVUVariant(CVUString("5")), 0, 0.0f},
        {CVUVariant(), 0, 0.0f},
    };
    CVUTestLogCapture log;
    for (const Case& c : cases)
    {
        CVUTimelineKeyTime key;
        const CVUTimelineKeyTime::KEYTIME_SETUP setup = KeySetup(c.value, CVUTimelineKeyTime::INTERPOLATION_LINEAR, {});
        key.InitKeyTime(&setup);
        EXPECT_EQ(c.expected, key.GetKeyValueAsFloat(c.dimension)) << c.value.GetType() << " " << c.dimension;
    }
    // The fallback to 0 is silent: no row may write a log line.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(TimelineKeyTimeDeathTest, SpatialInterpolatorOfAFourthAxis)
{
    // In this style the test program is run again for the death test instead of going on from a
    // plain fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Axes run from 0 to 2, so index 3 must end the process with this message. The key is built
    // inside the statement and so exists only in the child process.
    EXPECT_DEATH(
        {
            CVUTimelineKeyTime key;
            key.SetSpatialInterpolator(0.0f, 1.0f, 2.0f, 3.0f, 3);
        },
        "F/CVUTimelineKeyTime: Assertion failed: Invalid Index");
}
