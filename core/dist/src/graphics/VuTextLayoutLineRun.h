#ifndef VUTEXTLAYOUTLINERUN_H
#define VUTEXTLAYOUTLINERUN_H

#include <memory>
#include <vector>

#include "graphics/VuTextLayout.h"
#include "utility/VuColor.h"

// A run of glyphs of one font, size, colour and direction, in visual order.
class CVUTextLayoutLineRun
{
public:
    CVUTextLayoutLineRun();
    virtual ~CVUTextLayoutLineRun();

    void AddGlyphInfo(const VU_GLYPH_INFO& info) { AppendGlyphInfo() = info; }
    // A new record at the end (all zero), to be filled in place.
    VU_GLYPH_INFO& AppendGlyphInfo()
    {
        if (m_count == m_capacity)
        {
            Grow(static_cast<size_t>(m_capacity) * 2);
        }
        VU_GLYPH_INFO& info = m_pGlyphs[m_count++];
        info = VU_GLYPH_INFO();
        return info;
    }
    // Room for count more records without growing.
    void ReserveGlyphs(VU_UINT32 count)
    {
        if (static_cast<size_t>(m_count) + count > m_capacity)
        {
            Grow(static_cast<size_t>(m_count) + count);
        }
    }
    VU_UINT32 GetGlyphCount() const { return m_count; }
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

    // The records of most runs of a few glyphs (a word of a script run between
    // others, a CJK run) fit in the run itself; longer runs take an array.
    static const VU_UINT32 INLINE_GLYPHS = 4;

    void CheckIndex(VU_UINT32 index) const;
    // Moves the records to an array of at least capacity records.
    void Grow(size_t capacity);

    VU_GLYPH_INFO* m_pGlyphs;  // m_inline or m_heap
    VU_UINT32 m_count;
    VU_UINT32 m_capacity;
    std::unique_ptr<VU_GLYPH_INFO[]> m_heap;
    VU_GLYPH_INFO m_inline[INLINE_GLYPHS];
    VU_TEXT_DIRECTION m_direction;
    VU_INT64 m_fontId;
    float m_fFontSize;
    CVUColor m_color;
};

#endif
