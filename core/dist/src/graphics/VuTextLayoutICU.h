#ifndef VUTEXTLAYOUTICU_H
#define VUTEXTLAYOUTICU_H

#include <map>
#include <utility>
#include <vector>

#include "graphics/VuFontRuns.h"
#include "graphics/VuLEFontInstanceFT.h"
#include "graphics/VuTextLayout.h"
#include "utility/VuString.h"

class CVUParagraphLayout;
class CVUTextLayoutLine;
class CVUTextRendererFT;

// The engine's laid-out text: splits a request's text into paragraphs, shapes,
// orders and breaks each paragraph with the paragraph layout at the width of
// the request's rectangle, places the lines from the top of the rectangle down
// (the first line's l-height band centred in its line height), aligns them and
// stops at the bottom. When an ellipsis is asked for and text was left out, the
// request is laid out a second time with room for it on the line that is cut.
//
// Style ranges count code points; the paragraph layout counts UTF-16 units: the
// style limits are converted, so a character beyond U+FFFF never shifts a later
// style boundary.
class CVUTextLayoutICU : public CVUTextLayout
{
public:
    // Code-point index of the last style of a request (covers everything).
    static const VU_UINT32 g_uLastStyleIndex = 4294967295u;

    // Measures of the ellipsis and a space in the font of one style.
    struct ELLIPSIS_INFO
    {
        float spaceAdvance;
        VU_UINT32 spaceGlyph;
        float ellipsisWidth;
        VU_UINT32 ellipsisGlyph;
        bool singleCharacter;  // U+2026; false for three full stops
        float fontSize;        // effective size
        float baselineShift;   // effective shift
        float advanceOffset;
        float kerning;
    };

    // Key of the per-call text-height cache: font id, then size, compared
    // exactly (a strict weak order; equal sizes share one entry).
    typedef std::pair<VU_UID, float> TextHeightKey;
    struct TextHeightLess
    {
        bool operator()(const TextHeightKey& a, const TextHeightKey& b) const
        {
            if (a.first != b.first)
            {
                return a.first < b.first;
            }
            return a.second < b.second;
        }
    };

    CVUTextLayoutICU();
    ~CVUTextLayoutICU() override;

    bool LayoutText(const VU_TEXT_RENDER_INFO& info, const CVUTextRenderer* renderer) override;
    bool LayoutText(const VU_TEXT_RENDER_INFO& info, const CVUTextRenderer* renderer, VU_INT32 ellipsisLineCount,
                    const VU_TEXT_STYLE* ellipsisStyle);

    VU_UINT32 GetLineCount() const override { return static_cast<VU_UINT32>(m_lines.size()); }
    const CVUTextLayoutLine* GetTextLine(VU_UINT32 index) const override;
    // Of the last non-empty paragraph laid out; neutral and 0 without one.
    VU_TEXT_DIRECTION GetTextDirection() const override;
    bool IsComplex() const override;
    VU_INT32 GetAscent() const override;
    VU_INT32 GetDescent() const override;
    VU_INT32 GetLeading() const override;
    float GetGlyphBoxVerticalOffset() const override { return m_fGlyphBoxVerticalOffset; }
    float GetFirstBaselineVerticalOffset() const override { return m_fFirstBaselineVerticalOffset; }
    void Clear() override;

    // Both work on the first line: the record under x, and the box of the
    // records start..end (inclusive).
    VU_INT32 GetIndexOfPosition(float x, float y, float scaleX, float scaleY) const override;
    VU_FLOAT_RECT GetRectForTextRange(VU_INT32 start, VU_INT32 end, float scaleX, float scaleY) const override;

    ELLIPSIS_INFO GetEllipsisInfo(const CVUTextRendererFT* renderer, const VU_TEXT_STYLE& style) const;
    void AddEllipsisToLine(CVUTextLayoutLine* line, const CVUTextRendererFT* renderer, const VU_TEXT_STYLE& style,
                           const ELLIPSIS_INFO& info, float penX, float baselineY, float layoutWidth,
                           VU_UINT32 flags, bool firstLineOfParagraph) const;

    // The style covering a UTF-16 offset of the request's text (the styles'
    // code-point limits converted); a style of font id -1 when none does.
    const VU_TEXT_STYLE& FindTextStyleAt(const VU_TEXT_RENDER_INFO& info, VU_UINT32 index) const;

    static VU_TEXT_DIRECTION ConvertDirection(VU_INT32 direction);

private:
    CVUTextLayoutICU(const CVUTextLayoutICU&) = delete;
    CVUTextLayoutICU& operator=(const CVUTextLayoutICU&) = delete;

    typedef std::map<TextHeightKey, VU_TEXT_HEIGHT, TextHeightLess> TextHeightCache;

    const VU_TEXT_HEIGHT& GetTextHeight(TextHeightCache& cache, const CVUTextRendererFT* renderer, VU_UID fontId,
                                        float size) const;
    // A style's code-point limit as a UTF-16 offset of the current text.
    VU_UINT32 StyleLimitInUnits(VU_UINT32 codePointIndex) const;
    void DeleteParagraphLayout();

    CVUParagraphLayout* m_pParagraphLayout;
    std::vector<CVUTextLayoutLine*> m_lines;
    float m_fGlyphBoxVerticalOffset;
    float m_fFirstBaselineVerticalOffset;
    // The text of the last request as UTF-16 (NUL-terminated) and its unit count.
    std::unique_ptr<unsigned short[]> m_units;
    VU_UINT32 m_unitCount;
    // The fonts and runs the kept paragraph layout refers to.
    std::vector<CVULEFontInstanceFT> m_fontInstances;
    CVUFontRuns m_fontRuns;
    // UTF-16 offset of every code point of the text, and the unit count last;
    // empty for a text without surrogate pairs, whose offsets are its indexes.
    std::vector<VU_UINT32> m_unitOfCodePoint;
};

#endif
