/*
 * Looks up translations in a gettext MO catalogue held in memory. LoadTranslation() reads the file
 * and ReadBuffer() checks its header before replacing the catalogue in use. Translate() then
 * searches the sorted table of originals and takes the translation at the same index, keeping the
 * built string in m_cache. Whatever fails on the way, the caller gets its own text back.
 */
#include "framework/VuMOTranslator.h"

#include <string.h>

#include "utility/VuStdLib.h"

namespace
{
const unsigned int MO_MAGIC = 0x950412deu;
// The same magic as read on a machine of the other byte order: Swap() turns 0x950412de into
// 0xde120495.
const unsigned int MO_MAGIC_SWAPPED = 0xde120495u;
const unsigned int MO_HEADER_SIZE = 28;

unsigned int Swap(unsigned int word)
{
    return ((word & 0xFFu) << 24) | ((word & 0xFF00u) << 8) | ((word >> 8) & 0xFF00u) | (word >> 24);
}

unsigned int NativeWord(const unsigned char* at)
{
    // Copied with memcpy because a word in the buffer need not be aligned.
    unsigned int word;
    memcpy(&word, at, sizeof(word));
    return word;
}
} // namespace

CVUMOTranslator::CVUMOTranslator()
    : m_pBuffer(nullptr),
      m_size(0),
      m_entryCount(0),
      m_pOriginals(nullptr),
      m_pTranslations(nullptr),
      m_firstStringOffset(0),
      m_bSwapped(false),
      m_comparisons(0),
      m_builds(0)
{
}

CVUMOTranslator::~CVUMOTranslator()
{
    Reset();
}

bool CVUMOTranslator::LoadTranslation(const CVUString& path)
{
    FILE* file = VU_FOPEN(nullptr, path.GetData(), "rb");
    if (file == nullptr)
        return false;
    unsigned int size = 0;
    char* buffer = VuReadFile(file, &size, 0);
    VU_FCLOSE(file);
    if (buffer == nullptr)
        return false;
    // ReadBuffer() takes over the buffer, and frees it if the catalogue is refused.
    return ReadBuffer(reinterpret_cast<unsigned char*>(buffer), size);
}

unsigned int CVUMOTranslator::ReadWord(const unsigned char* at) const
{
    const unsigned int word = NativeWord(at);
    return m_bSwapped ? Swap(word) : word;
}

bool CVUMOTranslator::ReadBuffer(unsigned char* buffer, unsigned int size)
{
    bool valid = buffer != nullptr && size >= MO_HEADER_SIZE;
    bool swapped = false;
    unsigned long long entries = 0, originals = 0, translations = 0, slots = 0, hash = 0;
    if (valid)
    {
        const unsigned int magic = NativeWord(buffer);
        valid = magic == MO_MAGIC || magic == MO_MAGIC_SWAPPED;
        swapped = magic == MO_MAGIC_SWAPPED;
    }
    if (valid)
    {
        // Words are read in the file's order from here on.
        const auto word = [&](unsigned int offset) {
            const unsigned int w = NativeWord(buffer + offset);
            return swapped ? Swap(w) : w;
        };
        // The upper half of the revision word is the major version; 0 and 1 are accepted.
        valid = (word(4) >> 16) <= 1;
        entries = word(8);
        originals = word(12);
        translations = word(16);
        slots = word(20);
        // Without hash slots the word at 24 is not looked at.
        hash = slots != 0 ? word(24) : translations + 8 * entries;
        // 64-bit sums: none of them can wrap around.
        valid = valid && originals >= MO_HEADER_SIZE && translations >= originals + 8 * entries &&
                hash >= translations + 8 * entries && size >= hash + 4 * slots;
    }
    if (!valid)
    {
        // A catalogue loaded before stays loaded.
        VU_FREE(buffer);
        return false;
    }
    // Only now is the old catalogue dropped, since the new one has passed the checks.
    Reset();
    m_pBuffer = buffer;
    m_size = size;
    m_bSwapped = swapped;
    m_entryCount = static_cast<unsigned int>(entries);
    m_cache.assign(m_entryCount, nullptr);
    m_pOriginals = buffer + originals;
    m_pTranslations = buffer + translations;
    // Strings may start only behind the tables. With 2 entries, originals at 28 and translations
    // at 44, the tables end at 60; 3 hash slots placed there move the first string to 72.
    m_firstStringOffset = static_cast<unsigned int>(hash + 4 * slots);
    return true;
}

void CVUMOTranslator::Reset()
{
    VU_FREE(m_pBuffer);
    m_pBuffer = nullptr;
    m_size = 0;
    m_pOriginals = nullptr;
    m_pTranslations = nullptr;
    // The strings go but m_cache keeps its length; ReadBuffer() resizes it for the next catalogue.
    // m_entryCount stays as well, so Translate() tests m_pBuffer.
    for (CVUString*& text : m_cache)
    {
        delete text;
        text = nullptr;
    }
}

const char* CVUMOTranslator::EntryString(const unsigned char* table, unsigned int index, unsigned int* length) const
{
    const unsigned char* entry = table + 8ull * index;
    const unsigned long long byteLength = ReadWord(entry);
    const unsigned long long offset = ReadWord(entry + 4);
    // The length leaves out the closing NUL, hence >=: the byte after the text must lie in the
    // buffer too. Both values are below 2^32, so the 64-bit sum cannot wrap.
    if (offset < m_firstStringOffset || offset + byteLength >= m_size)
        return nullptr;
    // Up to the first NUL: a plural entry gives its singular (or first form).
    // The buffer ends in a NUL, so this never runs past it.
    const char* text = reinterpret_cast<const char*>(m_pBuffer + offset);
    *length = static_cast<unsigned int>(strlen(text));
    return text;
}

CVUString CVUMOTranslator::Translate(const CVUString& text)
{
    if (text.IsEmpty() || m_pBuffer == nullptr || m_entryCount == 0)
        return text;

    const char* const wanted = text.GetData();
    const size_t wantedLength = text.GetSizeInBytes();
    long long low = 0;
    // Signed, because high becomes -1 when the text sorts before entry 0.
    long long high = static_cast<long long>(m_entryCount) - 1;
    while (low <= high)
    {
        const long long mid = (low + high) / 2;
        unsigned int length = 0;
        const char* original = EntryString(m_pOriginals, static_cast<unsigned int>(mid), &length);
        if (original == nullptr)
            return text;
        ++m_comparisons;
        // Byte order over the common part, then the shorter first.
        int order = memcmp(wanted, original, wantedLength < length ? wantedLength : length);
        // "Open" against "Open file" agrees over 4 bytes, then 4 < 9 gives -1 and the search goes
        // on in the lower half.
        if (order == 0)
            order = wantedLength < length ? -1 : (wantedLength > length ? 1 : 0);
        if (order > 0)
        {
            low = mid + 1;
        }
        else if (order < 0)
        {
            high = mid - 1;
        }
        else
        {
            const unsigned int index = static_cast<unsigned int>(mid);
            unsigned int translatedLength = 0;
            const char* translated = EntryString(m_pTranslations, index, &translatedLength);
            if (translated == nullptr)
                return text;
            // Each translation is built at its first use, and later calls copy it from the cache.
            if (m_cache[index] == nullptr)
            {
                m_cache[index] = new CVUString(translated, translatedLength);
                ++m_builds;
            }
            return *m_cache[index];
        }
    }
    return text;
}
