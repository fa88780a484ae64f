#ifndef VUGLYPHMETRICSCACHE_H
#define VUGLYPHMETRICSCACHE_H

#include <vector>

#include "graphics/VuGlyphMetrics.h"

// Measures of every glyph the glyph renderer has loaded, by font id, then pixel
// size, then glyph id. Records are never evicted; a pointer returned by
// GetGlyphMetrics stays valid for the cache's lifetime.
class CVUGlyphMetricsCache
{
public:
    CVUGlyphMetricsCache();
    ~CVUGlyphMetricsCache();

    // The stored record of that key, or null.
    const CVUGlyphMetrics* GetGlyphMetrics(VU_UINT32 glyphId, VU_UID fontId, int fontSize) const;
    // Stores a copy; a record with the same key already stored is kept as it is.
    void AddGlyphMetrics(const CVUGlyphMetrics& metrics);
    // Overwrites the record with the same key; without one, logs and stores a copy.
    void UpdateGlyphMetrics(const CVUGlyphMetrics& metrics);

private:
    class SizeContainer
    {
    public:
        explicit SizeContainer(int fontSize) : m_nFontSize(fontSize) {}
        ~SizeContainer();
        int GetFontSize() const { return m_nFontSize; }
        CVUGlyphMetrics* GetGlyphMetrics(VU_UINT32 glyphId) const;
        void AddGlyphMetrics(const CVUGlyphMetrics& metrics);

    private:
        SizeContainer(const SizeContainer&) = delete;
        SizeContainer& operator=(const SizeContainer&) = delete;
        int m_nFontSize;
        std::vector<CVUGlyphMetrics*> m_glyphs;
    };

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
