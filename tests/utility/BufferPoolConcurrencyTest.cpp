// Buffers taken and given back from several threads at once: every buffer taken
// is a whole one of the size asked for, owned by that thread alone, and the pool
// keeps within its bounds.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "utility/VuBufferPool.h"

TEST(BufferPoolConcurrency, ThreadsTakeAndGiveBuffersAtOnce)
{
    const int THREADS = 4;
    const int ROUNDS = 300;
    CVUBufferPool pool(64 * 1024, 16 * 1024, 1000000000ull);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < ROUNDS; ++i)
            {
                const size_t size = 1000 + static_cast<size_t>((t * 7 + i * 13) % 12) * 1000;
                CVUBufferPool::Buffer buffer;
                pool.Take(size, &buffer);
                if (buffer.size() != size)
                    ++wrong;
                memset(buffer.data(), t, buffer.size());
                std::this_thread::yield();
                for (size_t b = 0; b < buffer.size(); b += 97)
                    if (buffer[b] != static_cast<unsigned char>(t))
                        ++wrong;
                pool.Give(&buffer);
                if (i % 100 == 99)
                    pool.Trim();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_LE(pool.GetPooledBytes(), 64u * 1024u);
}
