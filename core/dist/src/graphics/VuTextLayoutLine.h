#ifndef VUTEXTLAYOUTLINE_H
#define VUTEXTLAYOUTLINE_H

#include <vector>

#include "graphics/VuTextLayout.h"
#include "graphics/VuTextLayoutLineRun.h"
#include "graphics/VuTextRenderer.h"

class CVUTextLayoutLineRun;

// One line of a laid-out text: owned runs in visual order and the line's measures.
class CVUTextLayoutLine
{
public:
    CVUTextLayoutLine();
    virtual ~CVUTextLayoutLine();

    // Takes ownership of the run.
    void AddTextRun(CVUTextLayoutLineRun* run);
    void ReserveTextRuns(VU_UINT32 count) { m_runs.reserve(m_runs.size() + count); }
    VU_UINT32 GetTextRunCount() const { return static_cast<VU_UINT32>(m_runs.size()); }
    // Null when index is not below the count.
    CVUTextLayoutLineRun* GetTextRun(VU_UINT32 index);
    const CVUTextLayoutLineRun* GetTextRun(VU_UINT32 index) const;
    void ClearTextRuns();

    // Width from the pen position of the first glyph to the pen position after
    // the last inked glyph. The first line of a paragraph starts at its first
    // glyph, whatever it holds; other lines at their first inked glyph.
    void CalculateAndSetWidth(const CVUTextRenderer* renderer, bool firstLineOfParagraph);

    void SetAscent(float ascent) { m_fAscent = ascent; }
    void SetDescent(float descent) { m_fDescent = descent; }
    void SetLeading(float leading) { m_fLeading = leading; }
    void SetHeight(float height) { m_fHeight = height; }
    float GetWidth() const { return m_fWidth; }
    float GetHeight() const { return m_fHeight; }
    float GetLeading() const { return m_fLeading; }
    float GetAscent() const { return m_fAscent; }
    float GetDescent() const { return m_fDescent; }

private:
    CVUTextLayoutLine(const CVUTextLayoutLine&) = delete;
    CVUTextLayoutLine& operator=(const CVUTextLayoutLine&) = delete;

    std::vector<CVUTextLayoutLineRun*> m_runs;
    float m_fWidth;
    float m_fHeight;
    float m_fAscent;
    float m_fDescent;
    float m_fLeading;
};

// Appends the record of one glyph placed with its pen at (penX, baselineY) and
// returns its advance plus advanceOffset; adds nothing and returns 0 when the
// renderer has no metrics for it (unknown font, deleted glyph 0xFFFF).
float AddGlyphToLineRun(CVUTextLayoutLineRun* run, const CVUTextRenderer* renderer, VU_UINT32 glyphIndex,
                        VU_INT64 fontId, float fontSize, float penX, float baselineY, float advanceOffset);
// The same for a glyph whose metrics the caller has already asked the renderer for.
inline float AddGlyphToLineRun(CVUTextLayoutLineRun* run, const VU_GLYPH_FONT_INFO& metrics, VU_UINT32 glyphIndex,
                               float penX, float baselineY, float advanceOffset)
{
    if (run == nullptr)
    {
        return 0.0f;
    }
    // Filled where it is kept: no copy of a record assembled elsewhere.
    VU_GLYPH_INFO& info = run->AppendGlyphInfo();
    info.x = penX + static_cast<float>(metrics.left);
    info.y = baselineY - static_cast<float>(metrics.top);
    info.glyphIndex = glyphIndex;
    info.width = metrics.width;
    info.height = metrics.height;
    info.xAdvance = metrics.xAdvance + advanceOffset;
    info.yAdvance = metrics.yAdvance;
    return info.xAdvance;
}

#endif
