#include "graphics/VuGlyphMetricsCache.h"

#include "logging/VuLog.h"

static const char* const LOG_TAG = "CVUGlyphMetricsCache";

CVUGlyphMetricsCache::SizeContainer::~SizeContainer()
{
    for (CVUGlyphMetrics* metrics : m_glyphs)
    {
        delete metrics;
    }
}

CVUGlyphMetrics* CVUGlyphMetricsCache::SizeContainer::GetGlyphMetrics(VU_UINT32 glyphId) const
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
    m_glyphs.push_back(new CVUGlyphMetrics(metrics));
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

const CVUGlyphMetrics* CVUGlyphMetricsCache::GetGlyphMetrics(VU_UINT32 glyphId, VU_UID fontId, int fontSize) const
{
    FontIDContainer* font = GetFontIDContainer(fontId);
    SizeContainer* size = font != nullptr ? font->GetSizeContainer(fontSize) : nullptr;
    return size != nullptr ? size->GetGlyphMetrics(glyphId) : nullptr;
}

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

void CVUGlyphMetricsCache::AddGlyphMetricsInternal(FontIDContainer* font, SizeContainer* size,
                                                   const CVUGlyphMetrics& metrics)
{
    if (font == nullptr)
    {
        font = new FontIDContainer(metrics.GetFontID());
        m_fonts.push_back(font);
    }
    if (size == nullptr)
    {
        size = new SizeContainer(metrics.GetFontSize());
        font->AddSizeContainer(size);
    }
    size->AddGlyphMetrics(metrics);
}
