#include "graphics/VuTextLayoutLineRun.h"

#include <cstdlib>

#include "logging/VuLog.h"

CVUTextLayoutLineRun::CVUTextLayoutLineRun()
    : m_direction(VU_TEXT_DIRECTION_LTR), m_fontId(0), m_fFontSize(0.0f), m_color()
{
}

CVUTextLayoutLineRun::~CVUTextLayoutLineRun()
{
}

void CVUTextLayoutLineRun::CheckIndex(VU_UINT32 index) const
{
    if (index >= m_glyphs.size())
    {
        VU_LOG("CVUTextLayoutLineRun", VU_LOG_SEVERITY_FATAL, "Assertion failed: Glyph info index out of bound : %u",
               index);
        abort();
    }
}

const VU_GLYPH_INFO& CVUTextLayoutLineRun::GetGlyphInfo(VU_UINT32 index) const
{
    CheckIndex(index);
    return m_glyphs[index];
}

void CVUTextLayoutLineRun::UpdateGlyphInfo(VU_UINT32 index, const VU_GLYPH_INFO& info)
{
    CheckIndex(index);
    VU_GLYPH_INFO& stored = m_glyphs[index];
    stored.x = info.x;
    stored.y = info.y;
    stored.glyphIndex = info.glyphIndex;
}
