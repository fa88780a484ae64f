#ifndef VULOGLINESCACHE_H
#define VULOGLINESCACHE_H

#include <deque>
#include <vector>

#include "thread/VuMutex.h"
#include "utility/VuString.h"

// The most recent log lines, bounded by a line count and a total byte size; the
// oldest lines are evicted first.
class CVULogLinesCache
{
public:
    CVULogLinesCache(unsigned int maxLines, unsigned int maxBytes);
    ~CVULogLinesCache();

    // Stores a line, evicting old ones to make room; a line larger than the whole
    // cache empties it and is not stored.
    void PushLine(const CVUString& line);

    unsigned int GetMaxSizeLines() const;
    unsigned int GetMaxSizeBytes() const;
    unsigned int GetLinesCount() const;
    unsigned int GetSizeBytes() const;
    // The newest line, or an empty text.
    CVUString GetLastLine() const;
    // The last count lines, oldest first.
    std::vector<CVUString> GetLines(unsigned int count) const;

private:
    CVULogLinesCache(const CVULogLinesCache&) = delete;
    CVULogLinesCache& operator=(const CVULogLinesCache&) = delete;

    // These three run with the lock held.
    unsigned int EnsureCapacityFor(const CVUString& line);
    void PopLine();
    void PopAllLines();

    mutable CVUMutex m_mutex;
    std::deque<CVUString> m_lines;
    const unsigned int m_maxLines;
    const unsigned int m_maxBytes;
    unsigned int m_sizeBytes;
};

#endif
