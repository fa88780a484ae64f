/*
 * Keeps the most recent log lines in memory, bounded by a line count and a byte total. A new line
 * pushes out the oldest ones until it fits. The public methods that touch the lines lock the
 * mutex; the private helpers rely on their caller holding it.
 */
#include "logging/VuLogLinesCache.h"

#include <algorithm>

CVULogLinesCache::CVULogLinesCache(unsigned int maxLines, unsigned int maxBytes)
    : m_maxLines(maxLines), m_maxBytes(maxBytes), m_sizeBytes(0)
{
}

CVULogLinesCache::~CVULogLinesCache()
{
    CVUAutoMutex lock(m_mutex);
    PopAllLines();
}

void CVULogLinesCache::PushLine(const CVUString& line)
{
    CVUAutoMutex lock(m_mutex);
    const unsigned int freeBytes = EnsureCapacityFor(line);
    // Fails only for a line larger than the whole cache, for which EnsureCapacityFor returns less
    // than the line's size.
    if (freeBytes >= line.GetSizeInBytes())
    {
        m_lines.push_back(line);
        m_sizeBytes += line.GetSizeInBytes();
    }
}

unsigned int CVULogLinesCache::EnsureCapacityFor(const CVUString& line)
{
    const unsigned int size = line.GetSizeInBytes();
    if (size > m_maxBytes)
    {
        // Larger than the whole cache: it empties and the line is not stored.
        PopAllLines();
        return m_maxBytes;
    }
    if (m_lines.size() >= m_maxLines)
        PopLine();
    // The subtraction cannot wrap, as size was checked above. With a limit of 100, 90 bytes held
    // and a new line of 30, lines go until at most 70 bytes remain.
    while (m_sizeBytes > m_maxBytes - size)
        PopLine();
    return m_maxBytes - m_sizeBytes;
}

void CVULogLinesCache::PopLine()
{
    if (m_lines.empty())
        return;
    m_sizeBytes -= m_lines.front().GetSizeInBytes();
    m_lines.pop_front();
}

void CVULogLinesCache::PopAllLines()
{
    m_lines.clear();
    m_sizeBytes = 0;
}

unsigned int CVULogLinesCache::GetMaxSizeLines() const
{
    return m_maxLines;
}

unsigned int CVULogLinesCache::GetMaxSizeBytes() const
{
    return m_maxBytes;
}

unsigned int CVULogLinesCache::GetLinesCount() const
{
    CVUAutoMutex lock(m_mutex);
    return static_cast<unsigned int>(m_lines.size());
}

unsigned int CVULogLinesCache::GetSizeBytes() const
{
    CVUAutoMutex lock(m_mutex);
    return m_sizeBytes;
}

CVUString CVULogLinesCache::GetLastLine() const
{
    CVUAutoMutex lock(m_mutex);
    return m_lines.empty() ? CVUString() : m_lines.back();
}

std::vector<CVUString> CVULogLinesCache::GetLines(unsigned int count) const
{
    CVUAutoMutex lock(m_mutex);
    const size_t n = std::min<size_t>(count, m_lines.size());
    std::vector<CVUString> result;
    result.reserve(n);
    // Oldest first, ending with the newest line; asking for 5 when 3 are held returns those 3.
    result.insert(result.end(), m_lines.end() - static_cast<std::ptrdiff_t>(n), m_lines.end());
    return result;
}
