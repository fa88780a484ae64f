/*
 * Owns the glyph runs of one laid-out line and measures the line's width from them.
 * AddGlyphToLineRun stores a glyph at its pen position plus its left bearing, and
 * CalculateAndSetWidth takes that bearing off again to get back to the pen. The width is a
 * snapshot: it has to be calculated once the runs are filled, and neither adding nor clearing runs
 * refreshes it.
 */
#include "graphics/VuTextLayoutLine.h"

#include "graphics/VuTextLayoutLineRun.h"
#include "graphics/VuTextRenderer.h"

CVUTextLayoutLine::CVUTextLayoutLine()
    : m_fWidth(0.0f), m_fHeight(0.0f), m_fAscent(0.0f), m_fDescent(0.0f), m_fLeading(0.0f)
{
}

CVUTextLayoutLine::~CVUTextLayoutLine()
{
    ClearTextRuns();
}

void CVUTextLayoutLine::AddTextRun(CVUTextLayoutLineRun* run)
{
    if (run != nullptr)
    {
        m_runs.push_back(run);
    }
}

CVUTextLayoutLineRun* CVUTextLayoutLine::GetTextRun(VU_UINT32 index)
{
    return index < m_runs.size() ? m_runs[index] : nullptr;
}

const CVUTextLayoutLineRun* CVUTextLayoutLine::GetTextRun(VU_UINT32 index) const
{
    return index < m_runs.size() ? m_runs[index] : nullptr;
}

// Pointers handed out by GetTextRun dangle after this call, since the line deletes its runs here.
void CVUTextLayoutLine::ClearTextRuns()
{
    for (CVUTextLayoutLineRun* run : m_runs)
    {
        delete run;
    }
    m_runs.clear();
}

void CVUTextLayoutLine::CalculateAndSetWidth(const CVUTextRenderer* renderer, bool firstLineOfParagraph)
{
    // Reset before the early returns, so a line without runs, inked glyphs or metrics ends up 0
    // wide.
    m_fWidth = 0.0f;
    if (renderer == nullptr || m_runs.empty())
    {
        return;
    }
    const CVUTextLayoutLineRun* firstRun = nullptr;
    const VU_GLYPH_INFO* first = nullptr;
    if (firstLineOfParagraph)
    {
        if (m_runs[0]->GetGlyphCount() > 0)
        {
            firstRun = m_runs[0];
            first = &firstRun->GetGlyphInfo(0);
        }
    }
    else
    {
        for (size_t r = 0; r < m_runs.size() && first == nullptr; ++r)
        {
            for (VU_UINT32 g = 0; g < m_runs[r]->GetGlyphCount(); ++g)
            {
                // A bitmap width of 0 marks a blank such as a space, which is skipped at the start
                // of a continuation line.
                if (m_runs[r]->GetGlyphInfo(g).width != 0)
                {
                    firstRun = m_runs[r];
                    first = &firstRun->GetGlyphInfo(g);
                    break;
                }
            }
        }
    }
    if (first == nullptr)
    {
        return;
    }
    const CVUTextLayoutLineRun* lastRun = nullptr;
    const VU_GLYPH_INFO* last = nullptr;
    // Searched from the end, so trailing blanks add nothing to the width.
    for (size_t r = m_runs.size(); r-- > 0 && last == nullptr;)
    {
        for (VU_UINT32 g = m_runs[r]->GetGlyphCount(); g-- > 0;)
        {
            if (m_runs[r]->GetGlyphInfo(g).width != 0)
            {
                lastRun = m_runs[r];
                last = &lastRun->GetGlyphInfo(g);
                break;
            }
        }
    }
    if (last == nullptr)
    {
        return;
    }
    VU_GLYPH_FONT_INFO firstMetrics = {};
    VU_GLYPH_FONT_INFO lastMetrics = {};
    if (!renderer->GetGlyphFontInfo(firstRun->GetFontID(), firstRun->GetFontSize(), first->glyphIndex, firstMetrics) ||
        !renderer->GetGlyphFontInfo(lastRun->GetFontID(), lastRun->GetFontSize(), last->glyphIndex, lastMetrics))
    {
        return;
    }
    // Record x is pen plus left bearing. With a first glyph at x 12 and left 2, and a last one at
    // x 31, left 1 and advance 9, the width is (31 - 1 + 9) - (12 - 2) = 29.
    m_fWidth = (last->x - static_cast<float>(lastMetrics.left) + last->xAdvance) -
               (first->x - static_cast<float>(firstMetrics.left));
}

float AddGlyphToLineRun(CVUTextLayoutLineRun* run, const CVUTextRenderer* renderer, VU_UINT32 glyphIndex,
                        VU_INT64 fontId, float fontSize, float penX, float baselineY, float advanceOffset)
{
    VU_GLYPH_FONT_INFO metrics = {};
    if (run == nullptr || renderer == nullptr ||
        !renderer->GetGlyphFontInfo(fontId, fontSize, glyphIndex, metrics))
    {
        return 0.0f;
    }
    return AddGlyphToLineRun(run, metrics, glyphIndex, penX, baselineY, advanceOffset);
}
