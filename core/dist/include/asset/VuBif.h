#ifndef VUBIF_H
#define VUBIF_H

#include <cstdio>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "utility/VuBufferPool.h"
#include "utility/VuString.h"

// Reader of BIF thumbnail containers: a header, an index of image times and
// offsets, and the encoded images. Containers come from outside, so the header
// and index are checked against the data before anything is allocated, and no
// query ever reads outside the data.
class CVUBif
{
public:
    CVUBif();
    // Opens the file; a failed open leaves the reader empty.
    explicit CVUBif(const CVUString& path);
    ~CVUBif();

    bool Open(const CVUString& path);
    bool Open(const unsigned char* data, unsigned int size);

    // True for more than 64 bytes that begin with the BIF signature.
    bool IsBifData(const unsigned char* data, unsigned int size) const;

    // The bytes of image index (up to the next entry's offset).
    bool GetImageDataAtIndex(unsigned int index, std::vector<unsigned char>* out) const;
    // The last image whose time is not after the given time, clamped to the images.
    unsigned int GetImageIndexAtTime(unsigned long long time) const;

    unsigned int GetDataSize() const
    {
        return static_cast<unsigned int>(m_data.size());
    }
    unsigned int GetImageCount() const
    {
        return m_imageCount;
    }

    // Drops the tables; the data bytes stay.
    void Reset();

    bool ParseHeader();
    bool ParseIndexTable();

private:
    CVUBif(const CVUBif&) = delete;
    CVUBif& operator=(const CVUBif&) = delete;

    unsigned int ReadWord(unsigned long long offset) const;

    unsigned int* m_pImageOffsets;
    unsigned long long* m_pImageTimes;
    unsigned int m_imageCount;
    unsigned int m_timestampMultiplier;
    FILE* m_pFile;
    // The whole container, its memory taken from and given back to the shared pool.
    CVUBufferPool::Buffer m_data;
    unsigned int m_readPosition;
};

#endif
