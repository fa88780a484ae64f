// The render system's first creation from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "renderer/VuRendererPriv.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuUniformBufferId.h"

TEST(RenderSystemConcurrency, ThreadsReleasedTogetherGetOneInstanceWithEveryUnitId)
{
    CVURendererPriv::SetUseNullRenderer(true);
    ASSERT_EQ(nullptr, CVURenderSystem::PeekInstance());
    // Each new render system sizes the per-unit ids to its own units: 8 for
    // the null back end, even when a GL test of the same process had more.
    const size_t expectedUnits = 8u;
    const int threads = 2;
    std::atomic<bool> go(false);
    std::atomic<int> ready(0);
    std::vector<CVURenderSystem*> seen(threads, nullptr);
    std::vector<size_t> units(threads, 0);
    std::vector<VU_UINT32> lastSampler(threads, 0);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
    {
        workers.emplace_back([&, i]() {
            ++ready;
            while (!go.load())
            {
            }
            seen[i] = CVURenderSystem::GetInstance();
            // Whoever sees the instance sees the ids built before it was published.
            units[i] = CVUUniformBufferId::s_VuTextureID.size();
            lastSampler[i] = units[i] == 0 ? 0 : CVUUniformBufferId::s_VuTextureID[units[i] - 1].GetID();
        });
    }
    while (ready.load() < threads)
    {
    }
    go.store(true);
    for (std::thread& worker : workers)
    {
        worker.join();
    }
    ASSERT_NE(nullptr, seen[0]);
    EXPECT_EQ(seen[0], seen[1]);
    for (int i = 0; i < threads; ++i)
    {
        EXPECT_EQ(expectedUnits, units[i]);
        EXPECT_EQ(CVUUniformBufferId::Generate("VuTexture7").GetID(), lastSampler[i]);
    }
    delete seen[0];
    EXPECT_EQ(nullptr, CVURenderSystem::PeekInstance());
    CVURendererPriv::SetUseNullRenderer(false);
}
