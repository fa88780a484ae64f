#include <gtest/gtest.h>

#include "utility/VuBufferPool.h"
#include "utility/VuStdLib.h"

namespace
{
VU_UINT64 s_now = 0;
VU_UINT64 FakeNow()
{
    return s_now;
}
}  // namespace

TEST(BufferPool, AGivenBufferIsTakenAgainForTheNextSizeThatFits)
{
    CVUBufferPool pool(1 << 20, 1 << 20, 1000000);
    CVUBufferPool::Buffer first;
    pool.Take(1000, &first);
    ASSERT_EQ(1000u, first.size());
    const unsigned char* memory = first.data();
    pool.Give(&first);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(1u, pool.GetPooledCount());
    EXPECT_GE(pool.GetPooledBytes(), 1000u);

    // Too large for the kept one: a new buffer, the kept one stays.
    CVUBufferPool::Buffer larger;
    pool.Take(5000, &larger);
    EXPECT_EQ(5000u, larger.size());
    EXPECT_EQ(1u, pool.GetPooledCount());

    // The smallest kept buffer that fits is the one taken.
    pool.Give(&larger);
    CVUBufferPool::Buffer again;
    pool.Take(900, &again);
    EXPECT_EQ(memory, again.data());
    EXPECT_EQ(900u, again.size());
    EXPECT_EQ(1u, pool.GetPooledCount());
}

// Of kept buffers that fit as closely, the one given last is taken first: its memory
// is the likeliest still in the caches.
TEST(BufferPool, OfBuffersAlikeTheOneGivenLastIsTakenFirst)
{
    CVUBufferPool pool(1 << 20, 1 << 20, 1000000);
    CVUBufferPool::Buffer buffers[3];
    const unsigned char* memory[3];
    for (int i = 0; i < 3; ++i)
    {
        pool.Take(1000, &buffers[i]);
        memory[i] = buffers[i].data();
    }
    for (CVUBufferPool::Buffer& buffer : buffers)
        pool.Give(&buffer);
    ASSERT_EQ(3u, pool.GetPooledCount());
    // Taken: the last given (2), the one before (1); 2 given back is taken again
    // before the first given (0).
    const int ORDER[] = {2, 1, -2, 2, 0};
    for (int step : ORDER)
    {
        if (step < 0)
        {
            pool.Give(&buffers[-step]);
            continue;
        }
        pool.Take(1000, &buffers[step]);
        EXPECT_EQ(memory[step], buffers[step].data()) << "buffer " << step;
    }
    EXPECT_EQ(0u, pool.GetPooledCount());
}

TEST(BufferPool, KeptMemoryStaysWithinItsBounds)
{
    CVUBufferPool pool(3000, 2000, 1000000);
    CVUBufferPool::Buffer big;
    pool.Take(2500, &big);
    pool.Give(&big);  // larger than any kept buffer may be
    EXPECT_EQ(0u, pool.GetPooledCount());

    CVUBufferPool::Buffer a, b;
    pool.Take(1600, &a);
    pool.Take(1600, &b);
    pool.Give(&a);
    pool.Give(&b);  // would pass the total
    EXPECT_EQ(1u, pool.GetPooledCount());
    EXPECT_LE(pool.GetPooledBytes(), 3000u);

    pool.Trim();
    EXPECT_EQ(0u, pool.GetPooledCount());
    EXPECT_EQ(0u, pool.GetPooledBytes());
}

TEST(BufferPool, BuffersUnusedForTheIdleTimeAreFreedAtTheNextAccess)
{
    s_now = 1000;
    VuSetTimeSource(FakeNow);
    CVUBufferPool pool(1 << 20, 1 << 20, 500);
    CVUBufferPool::Buffer buffer;
    pool.Take(100, &buffer);
    pool.Give(&buffer);
    s_now += 500;
    CVUBufferPool::Buffer other;
    pool.Take(10000, &other);  // does not fit: the kept one stays, not yet idle too long
    EXPECT_EQ(1u, pool.GetPooledCount());
    s_now += 1;
    pool.Take(10000, &buffer);
    EXPECT_EQ(0u, pool.GetPooledCount());
    VuSetTimeSource(nullptr);
}
