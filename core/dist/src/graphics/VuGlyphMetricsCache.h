#ifndef VUGLYPHMETRICSCACHE_H
#define VUGLYPHMETRICSCACHE_H

#include <cstddef>
#include <vector>

#include "graphics/VuGlyphMetrics.h"

// Measures of every glyph the glyph renderer has loaded, by font id, then pixel
// size, then glyph id. Records are never evicted; a pointer returned by
// GetGlyphMetrics stays valid for the cache's lifetime.
//
// The fonts and their sizes are few and searched in order; within a size, records
// are found by glyph id through an index (glyph id to record), so that the many
// look-ups of a layout cost the same however many glyphs a size holds. A caller
// that asks for many glyphs of one font and size resolves the size once
// (GetSizeContainer) and looks its glyphs up there.
class CVUGlyphMetricsCache
{
public:
    class SizeContainer;

    CVUGlyphMetricsCache();
    ~CVUGlyphMetricsCache();

    // The records of one font at one size; null while none is stored. A container
    // stays valid for the cache's lifetime and sees the records added later.
    const SizeContainer* GetSizeContainer(VU_UID fontId, int fontSize) const;

    // The stored record of that key, or null.
    const CVUGlyphMetrics* GetGlyphMetrics(VU_UINT32 glyphId, VU_UID fontId, int fontSize) const;
    // Stores a copy; a record with the same key already stored is kept as it is.
    void AddGlyphMetrics(const CVUGlyphMetrics& metrics);
    // Overwrites the record with the same key; without one, logs and stores a copy.
    void UpdateGlyphMetrics(const CVUGlyphMetrics& metrics);

    class SizeContainer
    {
    public:
        explicit SizeContainer(int fontSize) : m_nFontSize(fontSize) {}
        ~SizeContainer();
        int GetFontSize() const { return m_nFontSize; }
        // The record of that glyph id, or null.
        CVUGlyphMetrics* GetGlyphMetrics(VU_UINT32 glyphId) const
        {
            if (glyphId < m_index.size())
            {
                const VU_INT32 slot = m_index[glyphId];
                return slot >= 0 ? m_glyphs[static_cast<size_t>(slot)] : nullptr;
            }
            return glyphId >= INDEXED_GLYPHS ? FindUnindexed(glyphId) : nullptr;
        }
        void AddGlyphMetrics(const CVUGlyphMetrics& metrics);

    private:
        // Glyph ids below this are indexed (a TrueType font has at most 65536 glyphs);
        // larger ones, which no font gives, are searched.
        static constexpr VU_UINT32 INDEXED_GLYPHS = 0x10000;

        SizeContainer(const SizeContainer&) = delete;
        SizeContainer& operator=(const SizeContainer&) = delete;
        CVUGlyphMetrics* FindUnindexed(VU_UINT32 glyphId) const;

        int m_nFontSize;
        std::vector<CVUGlyphMetrics*> m_glyphs;  // in the order they were added
        std::vector<VU_INT32> m_index;           // glyph id -> position in m_glyphs, or -1
    };

private:

    class FontIDContainer
    {
    public:
        explicit FontIDContainer(VU_UID fontId) : m_fontId(fontId) {}
        ~FontIDContainer();
        VU_UID GetFontID() const { return m_fontId; }
        SizeContainer* GetSizeContainer(int size) const;
        void AddSizeContainer(SizeContainer* container) { m_sizes.push_back(container); }

    private:
        FontIDContainer(const FontIDContainer&) = delete;
        FontIDContainer& operator=(const FontIDContainer&) = delete;
        VU_UID m_fontId;
        std::vector<SizeContainer*> m_sizes;
    };

    CVUGlyphMetricsCache(const CVUGlyphMetricsCache&) = delete;
    CVUGlyphMetricsCache& operator=(const CVUGlyphMetricsCache&) = delete;

    FontIDContainer* GetFontIDContainer(VU_UID fontId) const;
    void AddGlyphMetricsInternal(FontIDContainer* font, SizeContainer* size, const CVUGlyphMetrics& metrics);

    std::vector<FontIDContainer*> m_fonts;
};

#endif
