#include "utility/VuBufferPool.h"

#include "utility/VuStdLib.h"

CVUBufferPool::CVUBufferPool(size_t maxBytes, size_t maxBufferBytes, unsigned long long idleMicroseconds)
    : m_mutex(CVUMutex::VU_MUTEX_MODE_NORMAL),
      m_kept(),
      m_keptBytes(0),
      m_maxBytes(maxBytes),
      m_maxBufferBytes(maxBufferBytes),
      m_idleMicroseconds(idleMicroseconds)
{
}

CVUBufferPool::~CVUBufferPool()
{
}

void CVUBufferPool::TakeStale(unsigned long long now, std::vector<Buffer>* stale)
{
    for (size_t i = 0; i < m_kept.size();)
    {
        if (now > m_kept[i].givenAt && now - m_kept[i].givenAt > m_idleMicroseconds)
        {
            m_keptBytes -= m_kept[i].buffer.capacity();
            stale->push_back(Buffer());
            stale->back().swap(m_kept[i].buffer);
            m_kept[i] = std::move(m_kept.back());
            m_kept.pop_back();
        }
        else
        {
            ++i;
        }
    }
}

void CVUBufferPool::Take(size_t size, Buffer* out)
{
    std::vector<Buffer> stale;
    Buffer taken;
    {
        const unsigned long long now = VuGetTimeuS();
        CVUAutoMutex lock(m_mutex);
        TakeStale(now, &stale);
        // The smallest that fits; of those as small, the one given last, whose memory
        // is the likeliest still in the processor's caches (files of one size read
        // in turn then keep going through the same few buffers).
        size_t best = m_kept.size();
        for (size_t i = 0; i < m_kept.size(); ++i)
        {
            const size_t capacity = m_kept[i].buffer.capacity();
            if (capacity < size)
            {
                continue;
            }
            if (best == m_kept.size() || capacity < m_kept[best].buffer.capacity() ||
                (capacity == m_kept[best].buffer.capacity() && m_kept[i].givenAt >= m_kept[best].givenAt))
            {
                best = i;
            }
        }
        if (best < m_kept.size())
        {
            m_keptBytes -= m_kept[best].buffer.capacity();
            taken.swap(m_kept[best].buffer);
            m_kept[best] = std::move(m_kept.back());
            m_kept.pop_back();
        }
    }
    // Stale buffers, and the caller's old one, are freed without the lock held.
    out->swap(taken);
    out->resize(size);
}

void CVUBufferPool::Give(Buffer* buffer)
{
    if (buffer == nullptr)
    {
        return;
    }
    Buffer given;
    given.swap(*buffer);
    const size_t capacity = given.capacity();
    if (capacity == 0 || capacity > m_maxBufferBytes)
    {
        return;  // freed here
    }
    given.clear();
    std::vector<Buffer> stale;
    {
        const unsigned long long now = VuGetTimeuS();
        CVUAutoMutex lock(m_mutex);
        TakeStale(now, &stale);
        if (m_keptBytes + capacity <= m_maxBytes)
        {
            m_keptBytes += capacity;
            m_kept.push_back(Kept());
            m_kept.back().buffer.swap(given);
            m_kept.back().givenAt = now;
        }
    }
}

void CVUBufferPool::Trim()
{
    std::vector<Kept> freed;
    {
        CVUAutoMutex lock(m_mutex);
        freed.swap(m_kept);
        m_keptBytes = 0;
    }
}

size_t CVUBufferPool::GetPooledBytes() const
{
    CVUAutoMutex lock(m_mutex);
    return m_keptBytes;
}

size_t CVUBufferPool::GetPooledCount() const
{
    CVUAutoMutex lock(m_mutex);
    return m_kept.size();
}

CVUBufferPool& CVUBufferPool::Shared()
{
    // Never destroyed: readers held by other static objects give their buffers
    // back after the end of main.
    static CVUBufferPool* s_pool = new CVUBufferPool(16u << 20, 1u << 20, 2000000ull);
    return *s_pool;
}
