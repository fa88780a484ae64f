#ifndef VUTEXTLAYOUTLINERUN_H
#define VUTEXTLAYOUTLINERUN_H

#include <vector>

#include "graphics/VuTextLayout.h"
#include "utility/VuColor.h"

// A run of glyphs of one font, size, colour and direction, in visual order.
class CVUTextLayoutLineRun
{
public:
    CVUTextLayoutLineRun();
    virtual ~CVUTextLayoutLineRun();

    void AddGlyphInfo(const VU_GLYPH_INFO& info) { m_glyphs.push_back(info); }
    // A new record at the end, to be filled in place.
    VU_GLYPH_INFO& AppendGlyphInfo()
    {
        m_glyphs.emplace_back();
        return m_glyphs.back();
    }
    // Room for count more records without growing.
    void ReserveGlyphs(VU_UINT32 count) { m_glyphs.reserve(m_glyphs.size() + count); }
    VU_UINT32 GetGlyphCount() const { return static_cast<VU_UINT32>(m_glyphs.size()); }
    // An index not below the count stops the process.
    const VU_GLYPH_INFO& GetGlyphInfo(VU_UINT32 index) const;
    // Overwrites x, y and glyph index only; size and advances stay.
    void UpdateGlyphInfo(VU_UINT32 index, const VU_GLYPH_INFO& info);

    void SetFontID(VU_INT64 fontId) { m_fontId = fontId; }
    VU_INT64 GetFontID() const { return m_fontId; }
    void SetFontSize(float size) { m_fFontSize = size; }
    float GetFontSize() const { return m_fFontSize; }
    void SetFontColor(const CVUColor& color) { m_color = color; }
    const CVUColor& GetFontColor() const { return m_color; }
    void SetTextDirection(VU_TEXT_DIRECTION direction) { m_direction = direction; }
    VU_TEXT_DIRECTION GetTextDirection() const { return m_direction; }

private:
    CVUTextLayoutLineRun(const CVUTextLayoutLineRun&) = delete;
    CVUTextLayoutLineRun& operator=(const CVUTextLayoutLineRun&) = delete;

    void CheckIndex(VU_UINT32 index) const;

    std::vector<VU_GLYPH_INFO> m_glyphs;
    VU_TEXT_DIRECTION m_direction;
    VU_INT64 m_fontId;
    float m_fFontSize;
    CVUColor m_color;
};

#endif
