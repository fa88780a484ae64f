/*
 * Checks that four threads reading shared easings and a finalized timeline track get the same
 * floats as a single thread. The main thread builds the store and records the expected values
 * before it starts the workers, which compare and count differences. The counts are judged once
 * all workers have joined.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "animation/VuAnimation.h"
#include "animation/VuTimelineBackingStore.h"
#include "smartptr/VuSharedPtr.h"

// The shared easings and a finished store are only read: several threads may
// evaluate and read them at once and all see what one thread sees.
TEST(AnimationConcurrency, SharedEasingsAndStoreReadFromManyThreads)
{
    CVUTimeInterpolator* const easings[] = {
        &CVUTimeInterpolators::Linear,          &CVUTimeInterpolators::ElasticEaseOut,
        &CVUTimeInterpolators::BounceEaseOut,   &CVUTimeInterpolators::Sigmoid,
        &CVUTimeInterpolators::CircularEaseInEaseOut, &CVUTimeInterpolators::BackEaseOut,
    };
    const int easingCount = sizeof(easings) / sizeof(easings[0]);

    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    CVUTimelineTrack* track = store->AddTrack(0, CVUTimelineTrack::ATTRIBUTE_POSITION, CVUString("layer"));
    for (int k = 0; k < 50; ++k)
    {
        CVUTimelineKeyTime::KEYTIME_SETUP setup;
        setup.value = CVUVariant(static_cast<VU_FLOAT>(k), 2.0f * k, -1.0f * k);
        // The durations add up to 49 * 20 = 980, while the reads below run from 0 to 1000 in steps
        // of 5, so the last few lie past that sum.
        setup.duration = (k == 0) ? 0 : 20;
        track->AddKeytime(&setup);
    }
    store->Finalize();

    const int steps = 200;
    std::vector<float> expectedEased;
    std::vector<glm::vec3> expectedRead;
    for (int i = 0; i <= steps; ++i)
    {
        for (CVUTimeInterpolator* easing : easings)
        {
            // The six easings of one step lie side by side, so easing e of step i is entry i * 6 +
            // e: step 2, easing 3 is entry 15.
            expectedEased.push_back(easing->Interpolate(static_cast<float>(i) / steps));
        }
        expectedRead.push_back(track->ReadStream(static_cast<VU_UINT64>(i) * 5).GetAsFloatVector());
    }

    const int threadCount = 4;
    std::vector<int> mismatches(threadCount, 0);
    std::vector<std::thread> threads;
    for (int n = 0; n < threadCount; ++n)
    {
        // n is copied because the loop goes on changing it; the rest is captured by reference and
        // stays alive until the joins.
        threads.emplace_back([&, n]() {
            CVUTimelineTrack* shared = store->GetTrack(0);
            for (int round = 0; round < 20; ++round)
            {
                for (int i = 0; i <= steps; ++i)
                {
                    for (int e = 0; e < easingCount; ++e)
                    {
                        if (easings[e]->Interpolate(static_cast<float>(i) / steps) != expectedEased[i * easingCount + e])
                        {
                            // Each thread counts in its own element, so no lock is needed.
                            ++mismatches[n];
                        }
                    }
                    if (shared->ReadStream(static_cast<VU_UINT64>(i) * 5).GetAsFloatVector() != expectedRead[i])
                    {
                        ++mismatches[n];
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (int n = 0; n < threadCount; ++n)
    {
        EXPECT_EQ(0, mismatches[n]) << "thread " << n;
    }
}
