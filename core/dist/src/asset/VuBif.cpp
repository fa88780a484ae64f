/*
 * Reads a BIF file, an index of timed images, from disk or memory and finds images by index or
 * time. Both Open overloads fill m_data, then run ParseHeader and ParseIndexTable in that order,
 * since the second needs the image count, multiplier and read position set by the first. The
 * lookups use the two arrays built there; a failed parse clears them, so lookups then find
 * nothing.
 */
#include "asset/VuBif.h"

#include <cstring>

#include "logging/VuLog.h"
#include "utility/VuStdLib.h"

namespace
{
const char* const LOG_TAG = "CVUBif";
const unsigned char SIGNATURE[8] = {0x89, 0x42, 0x49, 0x46, 0x0D, 0x0A, 0x1A, 0x0A};
const unsigned long long HEADER_SIZE = 64;
// An entry is two 32-bit words: a timestamp, then the offset of its image.
const unsigned long long ENTRY_SIZE = 8;
const unsigned int END_MARKER = 0xFFFFFFFFu;
const unsigned int DEFAULT_MULTIPLIER = 1000;
}  // namespace

CVUBif::CVUBif()
    : m_pImageOffsets(nullptr),
      m_pImageTimes(nullptr),
      m_imageCount(0),
      m_timestampMultiplier(DEFAULT_MULTIPLIER),
      m_pFile(nullptr),
      m_data(),
      m_readPosition(0)
{
}

CVUBif::CVUBif(const CVUString& path) : CVUBif()
{
    Open(path);
}

CVUBif::~CVUBif()
{
    Reset();
    CVUBufferPool::Shared().Give(&m_data);
}

// Drops the index but keeps the bytes in m_data; Open and the destructor give those back to the
// pool.
void CVUBif::Reset()
{
    delete[] m_pImageOffsets;
    m_pImageOffsets = nullptr;
    delete[] m_pImageTimes;
    m_pImageTimes = nullptr;
    m_imageCount = 0;
    m_timestampMultiplier = DEFAULT_MULTIPLIER;
    m_readPosition = 0;
}

// Little-endian whatever the host's order: the hex bytes 10 27 00 00 give 0x2710, or 10000. There
// is no bounds check, so callers first make sure that offset + 4 lies within m_data.
unsigned int CVUBif::ReadWord(unsigned long long offset) const
{
    const unsigned char* at = m_data.data() + offset;
    return static_cast<unsigned int>(at[0]) | (static_cast<unsigned int>(at[1]) << 8) |
           (static_cast<unsigned int>(at[2]) << 16) | (static_cast<unsigned int>(at[3]) << 24);
}

bool CVUBif::Open(const CVUString& path)
{
    Reset();
    m_pFile = VU_FOPEN(nullptr, path.GetData(), "rb");
    if (m_pFile == nullptr)
    {
        return false;
    }
    bool result = false;
    if (fseeko(m_pFile, 0, SEEK_END) == 0)
    {
        const off_t size = ftello(m_pFile);
        // Offsets in the index are 32-bit words, so a larger file could not be addressed.
        if (size < 1 || static_cast<unsigned long long>(size) > 0xFFFFFFFFull)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "The file [%s] has no usable size", path.GetData());
        }
        else if (fseeko(m_pFile, 0, SEEK_SET) == 0)
        {
            CVUBufferPool::Shared().Give(&m_data);
            CVUBufferPool::Shared().Take(static_cast<size_t>(size), &m_data);
            const size_t read = fread(m_data.data(), 1, m_data.size(), m_pFile);
            if (read < m_data.size())
            {
                m_data.resize(read);  // no unread bytes are kept
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Error: read %d bytes, expected %d bytes",
                       static_cast<int>(read), static_cast<int>(size));
            }
            else
            {
                result = ParseHeader() && ParseIndexTable();
            }
        }
    }
    VU_FCLOSE(m_pFile);
    m_pFile = nullptr;
    if (!result)
    {
        Reset();
    }
    return result;
}

bool CVUBif::Open(const unsigned char* data, unsigned int size)
{
    if (data == nullptr)
    {
        return false;
    }
    Reset();
    CVUBufferPool::Shared().Give(&m_data);
    CVUBufferPool::Shared().Take(size, &m_data);
    if (size > 0)
    {
        memcpy(m_data.data(), data, size);
    }
    const bool result = ParseHeader() && ParseIndexTable();
    if (!result)
    {
        Reset();
    }
    return result;
}

// A quick test, looser than ParseHeader: 70 bytes with the right signature pass here, but Open
// wants at least 72.
bool CVUBif::IsBifData(const unsigned char* data, unsigned int size) const
{
    return data != nullptr && size > HEADER_SIZE && memcmp(data, SIGNATURE, sizeof(SIGNATURE)) == 0;
}

bool CVUBif::ParseHeader()
{
    m_readPosition = 0;
    // The header and at least the end marker must lie inside the data.
    if (m_data.size() < HEADER_SIZE + ENTRY_SIZE || memcmp(m_data.data(), SIGNATURE, sizeof(SIGNATURE)) != 0)
    {
        return false;
    }
    m_imageCount = ReadWord(12);
    m_timestampMultiplier = ReadWord(16);
    m_readPosition = static_cast<unsigned int>(HEADER_SIZE);
    return m_imageCount > 0 && m_timestampMultiplier > 0;
}

bool CVUBif::ParseIndexTable()
{
    const unsigned long long size = m_data.size();
    // Widened to 64 bits so that count + 1 cannot wrap. With 88 bytes there is room for (88 - 64)
    // / 8 = 3 entries, so at most 2 images.
    const unsigned long long count = m_imageCount;
    // N + 1 entries of 8 bytes after the header, checked before allocating.
    if (size < HEADER_SIZE + ENTRY_SIZE || count > (size - HEADER_SIZE) / ENTRY_SIZE - 1)
    {
        return false;
    }
    delete[] m_pImageOffsets;
    delete[] m_pImageTimes;
    m_pImageOffsets = new unsigned int[count + 1]();
    m_pImageTimes = new unsigned long long[count + 1]();
    unsigned int previousOffset = 0;
    for (unsigned long long i = 0; i <= count; ++i)
    {
        const unsigned int timestamp = ReadWord(m_readPosition);
        const unsigned int offset = ReadWord(m_readPosition + 4ull);
        m_readPosition += static_cast<unsigned int>(ENTRY_SIZE);
        // Offsets may repeat, which makes an empty image, but must not fall or pass the end of the
        // data.
        if (offset > size || offset < previousOffset)
        {
            return false;
        }
        previousOffset = offset;
        m_pImageOffsets[i] = offset;
        // Timestamp 3 with multiplier 1000 becomes 3000; the 64-bit product cannot overflow.
        m_pImageTimes[i] = static_cast<unsigned long long>(timestamp) * m_timestampMultiplier;
        if (timestamp == END_MARKER)
        {
            // An early end marker ends the index: only the images before it exist.
            m_imageCount = static_cast<unsigned int>(i);
            // An end marker in the first entry means no images, which counts as failure.
            return i > 0;
        }
    }
    // All N + 1 entries were read without an end marker, so the table is rejected.
    return false;
}

bool CVUBif::GetImageDataAtIndex(unsigned int index, std::vector<unsigned char>* out) const
{
    if (out == nullptr || m_pImageOffsets == nullptr || index >= m_imageCount)
    {
        return false;
    }
    const unsigned int begin = m_pImageOffsets[index];
    // The end marker's entry also holds an offset, so index + 1 exists even for the last image.
    const unsigned int end = m_pImageOffsets[index + 1];
    if (begin > end || end > m_data.size())
    {
        return false;
    }
    out->assign(m_data.begin() + begin, m_data.begin() + end);
    return true;
}

unsigned int CVUBif::GetImageIndexAtTime(unsigned long long time) const
{
    if (m_pImageTimes == nullptr || m_imageCount == 0)
    {
        return 0;
    }
    const unsigned int last = m_imageCount - 1;
    if (time > m_pImageTimes[last])
    {
        return last;
    }
    if (time < m_pImageTimes[0])
    {
        return 0;
    }
    // Binary search for T[i] <= time < T[i + 1]; times that do not ascend end it
    // at the first image instead of looping.
    unsigned int low = 0;
    unsigned int high = m_imageCount;
    // With times 0, 1000, 2000 and time 1500, mid is 1 and 1000 <= 1500 < 2000 returns 1 at once.
    // Among equal times the search moves right, to the last of them.
    while (low < high)
    {
        const unsigned int mid = low + (high - low) / 2;
        if (time < m_pImageTimes[mid])
        {
            high = mid;
        }
        else if (time < m_pImageTimes[mid + 1] || mid == last)
        {
            return mid;
        }
        else
        {
            low = mid + 1;
        }
    }
    // Reached when the times are out of order; low is kept within the images.
    return low < m_imageCount ? low : last;
}
