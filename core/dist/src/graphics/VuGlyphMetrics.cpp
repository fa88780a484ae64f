/*
 * Starts a record with every key and measure at zero, and compares records by their three key
 * fields alone.
 */
#include "graphics/VuGlyphMetrics.h"

CVUGlyphMetrics::CVUGlyphMetrics()
    : m_uGlyphId(0),
      m_fontId(0),
      m_nFontSize(0),
      m_nWidth(0),
      m_nHeight(0),
      m_nLeft(0),
      m_nTop(0),
      m_fXAdvance(0.0f),
      m_fYAdvance(0.0f)
{
}

bool CVUGlyphMetrics::operator==(const CVUGlyphMetrics& other) const
{
    return m_uGlyphId == other.m_uGlyphId && m_fontId == other.m_fontId && m_nFontSize == other.m_nFontSize;
}
