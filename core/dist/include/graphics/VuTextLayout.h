#ifndef VUTEXTLAYOUT_H
#define VUTEXTLAYOUT_H

#include "graphics/VuTextRenderInfo.h"
#include "utility/VuRect.h"
#include "utility/VuTypes.h"

class CVUTextLayoutLine;
class CVUTextRenderer;

// Direction of a run or paragraph (the bidirectional algorithm's values).
enum VU_TEXT_DIRECTION : VU_INT32
{
    VU_TEXT_DIRECTION_LTR = 0,
    VU_TEXT_DIRECTION_RTL = 1,
    VU_TEXT_DIRECTION_MIXED = 2,
    VU_TEXT_DIRECTION_NEUTRAL = 3
};

// One positioned glyph, in layout pixels (x right, y down): x, y is the top-left
// of the glyph's bitmap.
struct VU_GLYPH_INFO
{
    float x;
    float y;
    VU_UINT32 glyphIndex;
    VU_INT32 width;
    VU_INT32 height;
    float xAdvance;  // the glyph's advance plus the offset applied when it was placed
    float yAdvance;
};

// Laid-out text: an ordered list of lines, each an ordered list of runs of
// positioned glyphs. Lines and runs handed out stay valid until the layout is
// cleared, laid out again or destroyed.
class CVUTextLayout
{
public:
    virtual ~CVUTextLayout() {}

    virtual bool LayoutText(const VU_TEXT_RENDER_INFO& info, const CVUTextRenderer* renderer) = 0;
    virtual VU_UINT32 GetLineCount() const = 0;
    // Null when index is not below the line count.
    virtual const CVUTextLayoutLine* GetTextLine(VU_UINT32 index) const = 0;
    virtual VU_TEXT_DIRECTION GetTextDirection() const = 0;
    virtual bool IsComplex() const = 0;
    virtual VU_INT32 GetAscent() const = 0;
    virtual VU_INT32 GetDescent() const = 0;
    virtual VU_INT32 GetLeading() const = 0;
    virtual float GetGlyphBoxVerticalOffset() const = 0;
    virtual float GetFirstBaselineVerticalOffset() const = 0;
    virtual void Clear() = 0;
    virtual VU_INT32 GetIndexOfPosition(float x, float y, float scaleX, float scaleY) const = 0;
    virtual VU_FLOAT_RECT GetRectForTextRange(VU_INT32 start, VU_INT32 end, float scaleX, float scaleY) const = 0;
};

#endif
