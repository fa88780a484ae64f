/*
 * Lays out a gettext MO file as bytes: a header of seven words, a table of original strings, a
 * table of translations, an optional hash table and then the text itself. Build sizes the fixed
 * part first, then fills in words with Put while Append grows the text at the end. SetWord changes
 * a word of a finished image, and Adoptable copies an image into a buffer that can be handed over.
 */
#ifndef MOIMAGE_H
#define MOIMAGE_H

#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "utility/VuStdLib.h"

// Builds gettext MO images in memory, in either byte order, for tests and
// benchmarks. Entries must be sorted by original.
class MOImage
{
public:
    typedef std::vector<std::pair<std::string, std::string> > Entries;

    // For one entry and no hash slots the originals table is at 28, the translations at 36, and
    // the hash table and the text both start at 44. Each table row is a length and an offset, 8
    // bytes in all.
    static std::vector<unsigned char> Build(const Entries& entries, bool bigEndian, unsigned int hashSlots = 0,
                                            unsigned int revision = 0)
    {
        const unsigned int n = static_cast<unsigned int>(entries.size());
        const unsigned int originals = 28;
        const unsigned int translations = originals + 8 * n;
        const unsigned int hash = translations + 8 * n;
        unsigned int strings = hash + 4 * hashSlots;
        // Zero-filled, so any hash slots stay 0 because nothing below writes to them.
        std::vector<unsigned char> image(strings);
        MOImage writer(image, bigEndian);
        // The MO magic number; the order of its bytes tells a reader which byte order the rest
        // uses.
        writer.Put(0, 0x950412de);
        writer.Put(4, revision);
        writer.Put(8, n);
        writer.Put(12, originals);
        writer.Put(16, translations);
        writer.Put(20, hashSlots);
        writer.Put(24, hash);
        for (unsigned int i = 0; i < n; ++i)
        {
            // The length leaves out the NUL that Append adds after the text.
            writer.Put(originals + 8 * i, static_cast<unsigned int>(entries[i].first.size()));
            writer.Put(originals + 8 * i + 4, writer.Append(entries[i].first));
            writer.Put(translations + 8 * i, static_cast<unsigned int>(entries[i].second.size()));
            writer.Put(translations + 8 * i + 4, writer.Append(entries[i].second));
        }
        return image;
    }

    // A header word, in the image's byte order.
    static void SetWord(std::vector<unsigned char>& image, unsigned int offset, unsigned int value, bool bigEndian)
    {
        // The four bytes at offset must already exist, as Put never grows the image.
        MOImage(image, bigEndian).Put(offset, value);
    }

    // A buffer the translator may own: VU_MALLOC'd, with a NUL after the bytes.
    static unsigned char* Adoptable(const std::vector<unsigned char>& image)
    {
        unsigned char* buffer = static_cast<unsigned char*>(VU_MALLOC(static_cast<int>(image.size()) + 1));
        if (!image.empty())
            memcpy(buffer, image.data(), image.size());
        buffer[image.size()] = 0;
        return buffer;
    }

private:
    MOImage(std::vector<unsigned char>& image, bool bigEndian) : m_image(image), m_bBig(bigEndian) {}

    void Put(unsigned int offset, unsigned int value)
    {
        for (int i = 0; i < 4; ++i)
        {
            // For 0x01020304 big-endian shifts by 24, 16, 8, 0 and stores 01 02 03 04;
            // little-endian stores 04 03 02 01.
            const int shift = m_bBig ? 8 * (3 - i) : 8 * i;
            m_image[offset + i] = static_cast<unsigned char>(value >> shift);
        }
    }
    unsigned int Append(const std::string& text)
    {
        // Taken before the text is added, so it is where the text begins.
        const unsigned int offset = static_cast<unsigned int>(m_image.size());
        m_image.insert(m_image.end(), text.begin(), text.end());
        m_image.push_back(0);
        return offset;
    }

    std::vector<unsigned char>& m_image;
    bool m_bBig;
};

#endif
