/*
 * Stores glyph metrics in nested containers, by font id, then font size, then glyph, each level
 * deleting the objects of the one below. Fonts and sizes are found by linear search; within a
 * size, an index by glyph id serves the ids below a fixed bound. Adding keeps a record that is
 * already there, updating overwrites it, and both go through one internal step that creates the
 * levels still absent. Nothing here takes a lock.
 */
#include "graphics/VuGlyphMetricsCache.h"

#include <algorithm>

#include "logging/VuLog.h"

static const char* const LOG_TAG = "CVUGlyphMetricsCache";

CVUGlyphMetricsCache::SizeContainer::~SizeContainer()
{
    for (CVUGlyphMetrics* metrics : m_glyphs)
    {
        delete metrics;
    }
}

// Walks the list in the order of adding and returns the first match, the same record the index
// would name.
CVUGlyphMetrics* CVUGlyphMetricsCache::SizeContainer::FindUnindexed(VU_UINT32 glyphId) const
{
    for (CVUGlyphMetrics* metrics : m_glyphs)
    {
        if (metrics->GetGlyphID() == glyphId)
        {
            return metrics;
        }
    }
    return nullptr;
}

void CVUGlyphMetricsCache::SizeContainer::AddGlyphMetrics(const CVUGlyphMetrics& metrics)
{
    const VU_UINT32 glyphId = metrics.GetGlyphID();
    // The list holds pointers to heap copies, so its growth does not move the records themselves.
    m_glyphs.push_back(new CVUGlyphMetrics(metrics));
    // Ids from the bound upwards get no index entry, which keeps one very large id from inflating
    // the index.
    if (glyphId >= INDEXED_GLYPHS)
    {
        return;
    }
    if (glyphId >= m_index.size())
    {
        // Grown in steps, so that a font's glyphs met in rising order do not move
        // the index each time.
        const size_t grown = std::max<size_t>(glyphId + 1, std::min<size_t>(2 * m_index.size(), INDEXED_GLYPHS));
        // New entries are -1, meaning no record. An index of 100 entries that meets glyph 100
        // grows to 200 if the bound allows it, and an empty one that meets glyph 65 grows to 66.
        m_index.resize(grown, -1);
    }
    // The first record of a glyph id is the one found, as in a search in order.
    if (m_index[glyphId] < 0)
    {
        // The position of the record just appended. It stays right only as long as records are not
        // removed or reordered.
        m_index[glyphId] = static_cast<VU_INT32>(m_glyphs.size() - 1);
    }
}

CVUGlyphMetricsCache::FontIDContainer::~FontIDContainer()
{
    for (SizeContainer* size : m_sizes)
    {
        delete size;
    }
}

CVUGlyphMetricsCache::SizeContainer* CVUGlyphMetricsCache::FontIDContainer::GetSizeContainer(int size) const
{
    for (SizeContainer* container : m_sizes)
    {
        if (container->GetFontSize() == size)
        {
            return container;
        }
    }
    return nullptr;
}

CVUGlyphMetricsCache::CVUGlyphMetricsCache()
{
}

CVUGlyphMetricsCache::~CVUGlyphMetricsCache()
{
    for (FontIDContainer* font : m_fonts)
    {
        delete font;
    }
}

CVUGlyphMetricsCache::FontIDContainer* CVUGlyphMetricsCache::GetFontIDContainer(VU_UID fontId) const
{
    for (FontIDContainer* font : m_fonts)
    {
        if (font->GetFontID() == fontId)
        {
            return font;
        }
    }
    return nullptr;
}

const CVUGlyphMetricsCache::SizeContainer* CVUGlyphMetricsCache::GetSizeContainer(VU_UID fontId, int fontSize) const
{
    FontIDContainer* font = GetFontIDContainer(fontId);
    return font != nullptr ? font->GetSizeContainer(fontSize) : nullptr;
}

// Null when the font, the size or the glyph is unknown. The record remains the cache's property.
const CVUGlyphMetrics* CVUGlyphMetricsCache::GetGlyphMetrics(VU_UINT32 glyphId, VU_UID fontId, int fontSize) const
{
    FontIDContainer* font = GetFontIDContainer(fontId);
    SizeContainer* size = font != nullptr ? font->GetSizeContainer(fontSize) : nullptr;
    return size != nullptr ? size->GetGlyphMetrics(glyphId) : nullptr;
}

// The first record for a key wins; a later one with the same key is dropped without a message.
void CVUGlyphMetricsCache::AddGlyphMetrics(const CVUGlyphMetrics& metrics)
{
    FontIDContainer* font = GetFontIDContainer(metrics.GetFontID());
    SizeContainer* size = font != nullptr ? font->GetSizeContainer(metrics.GetFontSize()) : nullptr;
    if (size != nullptr && size->GetGlyphMetrics(metrics.GetGlyphID()) != nullptr)
    {
        return;
    }
    AddGlyphMetricsInternal(font, size, metrics);
}

// Overwrites the record in place, so its address stays the same. An absent key is logged as an
// error, yet the metrics are still added.
void CVUGlyphMetricsCache::UpdateGlyphMetrics(const CVUGlyphMetrics& metrics)
{
    FontIDContainer* font = GetFontIDContainer(metrics.GetFontID());
    SizeContainer* size = font != nullptr ? font->GetSizeContainer(metrics.GetFontSize()) : nullptr;
    CVUGlyphMetrics* stored = size != nullptr ? size->GetGlyphMetrics(metrics.GetGlyphID()) : nullptr;
    if (stored != nullptr)
    {
        *stored = metrics;
        return;
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Attempted to update glyph metrics for non-existent glyph metrics object");
    AddGlyphMetricsInternal(font, size, metrics);
}

// Takes what the caller's lookup found, null for a level that does not exist yet. It does not
// check for duplicates, which both callers have already done.
void CVUGlyphMetricsCache::AddGlyphMetricsInternal(FontIDContainer* font, SizeContainer* size,
                                                   const CVUGlyphMetrics& metrics)
{
    if (font == nullptr)
    {
        font = new FontIDContainer(metrics.GetFontID());
        // Attached to its parent at once, so that the destructors reach it.
        m_fonts.push_back(font);
    }
    if (size == nullptr)
    {
        size = new SizeContainer(metrics.GetFontSize());
        font->AddSizeContainer(size);
    }
    size->AddGlyphMetrics(metrics);
}
