#ifndef VUMOTRANSLATOR_H
#define VUMOTRANSLATOR_H

#include <vector>

#include "framework/VuTranslator.h"

// Translator over a GNU gettext MO catalogue (major revision 0 or 1, either
// byte order). The file is read whole into memory once; a text is found by
// binary search over the sorted originals (at most floor(log2 N) + 1
// comparisons), and each translated text is built once and then served from
// a cache with one slot per entry. Not thread-safe: one thread at a time.
class CVUMOTranslator : public CVUTranslator
{
public:
    CVUMOTranslator();
    ~CVUMOTranslator() override;

    // Reads the whole file and adopts it as the catalogue. False, with the
    // translator unchanged, when the file cannot be read or is no valid
    // catalogue.
    bool LoadTranslation(const CVUString& path) override;

    // Checks a catalogue image and adopts it. The translator owns the buffer
    // from this call on: it keeps it on success and releases it (VU_FREE) on
    // failure. The byte at index size must be 0 (VuReadFile provides it).
    bool ReadBuffer(unsigned char* buffer, unsigned int size);

    // Drops the catalogue and the cached texts (the cache keeps its length).
    void Reset();

    // The first translated form of the entry whose original equals the text
    // byte for byte, or a copy of the text.
    CVUString Translate(const CVUString& text) override;

    bool IsLoaded() const { return m_pBuffer != nullptr; }
    unsigned int GetEntryCount() const { return m_pBuffer != nullptr ? m_entryCount : 0; }
    // Original strings compared since construction (for measurements).
    unsigned long long GetComparisonCount() const { return m_comparisons; }
    // Translated texts built since construction (each entry at most once per
    // catalogue).
    unsigned long long GetBuildCount() const { return m_builds; }

private:
    CVUMOTranslator(const CVUMOTranslator&) = delete;
    CVUMOTranslator& operator=(const CVUMOTranslator&) = delete;

    unsigned int ReadWord(const unsigned char* at) const;
    // The string of a table entry, or null when the entry lies outside the
    // strings' area.
    const char* EntryString(const unsigned char* table, unsigned int index, unsigned int* length) const;

    unsigned char* m_pBuffer;
    unsigned int m_size;
    std::vector<CVUString*> m_cache;
    unsigned int m_entryCount;
    const unsigned char* m_pOriginals;
    const unsigned char* m_pTranslations;
    unsigned int m_firstStringOffset;
    bool m_bSwapped;
    unsigned long long m_comparisons;
    unsigned long long m_builds;
};

#endif
