/*
 * Keeps the glyph records of a run in a small inline array and moves them to the heap when that is
 * full. A reference to a record is good only until the next append or reserve, because Grow moves
 * the records.
 */
#include "graphics/VuTextLayoutLineRun.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "logging/VuLog.h"

CVUTextLayoutLineRun::CVUTextLayoutLineRun()
    : m_pGlyphs(m_inline),
      m_count(0),
      m_capacity(INLINE_GLYPHS),
      m_direction(VU_TEXT_DIRECTION_LTR),
      m_fontId(0),
      m_fFontSize(0.0f),
      m_color()
{
}

void CVUTextLayoutLineRun::Grow(size_t capacity)
{
    const size_t most = std::numeric_limits<VU_UINT32>::max();
    if (m_capacity == most)
    {
        VU_LOG("CVUTextLayoutLineRun", VU_LOG_SEVERITY_FATAL, "Assertion failed: Too many glyphs in one run.");
        abort();
    }
    // Appending doubles the capacity from 4 to 8 to 16; the upper clamp keeps it within the 32-bit
    // counter.
    capacity = std::min(std::max<size_t>(capacity, INLINE_GLYPHS), most);
    std::unique_ptr<VU_GLYPH_INFO[]> grown(new VU_GLYPH_INFO[capacity]);
    std::copy(m_pGlyphs, m_pGlyphs + m_count, grown.get());
    // The records must be copied before this move: m_pGlyphs may point into the old heap array,
    // which is released here.
    m_heap = std::move(grown);
    m_pGlyphs = m_heap.get();
    m_capacity = static_cast<VU_UINT32>(capacity);
}

CVUTextLayoutLineRun::~CVUTextLayoutLineRun()
{
}

void CVUTextLayoutLineRun::CheckIndex(VU_UINT32 index) const
{
    if (index >= m_count)
    {
        VU_LOG("CVUTextLayoutLineRun", VU_LOG_SEVERITY_FATAL, "Assertion failed: Glyph info index out of bound : %u",
               index);
        abort();
    }
}

const VU_GLYPH_INFO& CVUTextLayoutLineRun::GetGlyphInfo(VU_UINT32 index) const
{
    CheckIndex(index);
    return m_pGlyphs[index];
}

void CVUTextLayoutLineRun::UpdateGlyphInfo(VU_UINT32 index, const VU_GLYPH_INFO& info)
{
    CheckIndex(index);
    VU_GLYPH_INFO& stored = m_pGlyphs[index];
    stored.x = info.x;
    stored.y = info.y;
    stored.glyphIndex = info.glyphIndex;
}
