/*
 * Helpers for text tests that need styles and layouts without running a real layout. The layout
 * class stores lines appended by the test, hands them out by index and deletes them when cleared
 * or destroyed. Its other queries return fixed values, so only the lines carry information.
 */
#ifndef TEXTTESTSUPPORT_H
#define TEXTTESTSUPPORT_H

#include <string>
#include <vector>

#include "graphics/VuTextLayoutLine.h"
#include "graphics/VuTextLayoutLineRun.h"
#include "graphics/VuTextLayout.h"
#include "graphics/VuTextRenderInfo.h"
#include "../support/VuTestFonts.h"


// A style of one font; by default the closing style that covers the whole text.
inline VU_TEXT_STYLE TextStyle(VU_UID font, float size, float leading, VU_UINT32 lastCodepointIndex = 4294967295u)
{
    // Fields that are not parameters keep the defaults of VU_TEXT_STYLE.
    VU_TEXT_STYLE style;
    style.fontId = font;
    style.fontSize = size;
    style.leading = leading;
    style.lastCodepointIndex = lastCodepointIndex;
    return style;
}

// A laid-out text whose lines the test builds by hand.
class CTestTextLayout : public CVUTextLayout
{
public:
    // Inside a destructor the call reaches this class's own Clear, even if a derived class
    // overrides it.
    ~CTestTextLayout() override { Clear(); }

    // Takes ownership.
    CVUTextLayoutLine* AddLine(CVUTextLayoutLine* line)
    {
        // The returned pointer stays usable until Clear or the destructor deletes the line.
        m_lines.push_back(line);
        return line;
    }

    // Lays out nothing and reports failure; lines come from AddLine alone.
    bool LayoutText(const VU_TEXT_RENDER_INFO&, const CVUTextRenderer*) override { return false; }
    VU_UINT32 GetLineCount() const override { return static_cast<VU_UINT32>(m_lines.size()); }
    const CVUTextLayoutLine* GetTextLine(VU_UINT32 index) const override
    {
        // An index equal to the count already gives null.
        return index < m_lines.size() ? m_lines[index] : nullptr;
    }
    VU_TEXT_DIRECTION GetTextDirection() const override { return VU_TEXT_DIRECTION_LTR; }
    bool IsComplex() const override { return false; }
    VU_INT32 GetAscent() const override { return 0; }
    VU_INT32 GetDescent() const override { return 0; }
    VU_INT32 GetLeading() const override { return 0; }
    float GetGlyphBoxVerticalOffset() const override { return 0.0f; }
    float GetFirstBaselineVerticalOffset() const override { return 0.0f; }
    void Clear() override
    {
        for (CVUTextLayoutLine* line : m_lines)
        {
            delete line;
        }
        // Emptying the list matters after an explicit Clear: the destructor calls it again and
        // would otherwise delete the same lines twice.
        m_lines.clear();
    }
    VU_INT32 GetIndexOfPosition(float, float, float, float) const override { return -1; }
    VU_FLOAT_RECT GetRectForTextRange(VU_INT32, VU_INT32, float, float) const override
    {
        return VU_FLOAT_RECT{0.0f, 0.0f, 0.0f, 0.0f};
    }

private:
    std::vector<CVUTextLayoutLine*> m_lines;
};

#endif
