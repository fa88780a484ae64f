/*
 * Gives text styles, render requests and text heights an ordering and an equality, so that they
 * can be sorted, searched and compared. An ordering takes its fields one after another through
 * CompareField and lets the first difference decide. It compares floats exactly, while equality
 * accepts float differences up to FLT_EPSILON.
 */
#include "graphics/VuTextRenderInfo.h"

#include <cfloat>

namespace
{
// Both bounds included, absolute (not scaled by the values).
bool NearlyEqual(float a, float b)
{
    // The margin matters for small values only: from 4 upwards neighbouring floats lie so far
    // apart that this amounts to exact equality. A NaN equals nothing.
    return a >= b - FLT_EPSILON && a <= b + FLT_EPSILON;
}

// Outcome of one field of an ordering: less, not less, or undecided (equal).
enum FieldOrder
{
    ORDER_LESS,
    ORDER_GREATER,
    ORDER_EQUAL
};

// Needs nothing but operator< of the type, so it serves numbers as well as the style list and the
// text.
template <typename T>
FieldOrder CompareField(const T& a, const T& b)
{
    if (a < b)
    {
        return ORDER_LESS;
    }
    if (b < a)
    {
        return ORDER_GREATER;
    }
    return ORDER_EQUAL;
}
}  // namespace

// The last index is the largest 32-bit value, so a default style covers the whole text.
VU_TEXT_STYLE::VU_TEXT_STYLE()
    : fontId(0),
      fontSize(1.0f),
      leading(0.0f),
      scriptMode(VU_SCRIPT_MODE_NORMAL),
      baselineShift(0.0f),
      tracking(0.0f),
      kerning(0.0f),
      color(),
      lastCodepointIndex(0xFFFFFFFFu)
{
}

bool VU_TEXT_STYLE::operator<(const VU_TEXT_STYLE& other) const
{
    // The position in this array is the rank of the field. Font 3 at size 12 sorts before font 3
    // at size 14, whatever their leading or tracking.
    const FieldOrder order[] = {
        CompareField(fontId, other.fontId),
        CompareField(fontSize, other.fontSize),
        CompareField(lastCodepointIndex, other.lastCodepointIndex),
        CompareField(leading, other.leading),
        CompareField(static_cast<VU_INT32>(scriptMode), static_cast<VU_INT32>(other.scriptMode)),
        CompareField(baselineShift, other.baselineShift),
        CompareField(tracking, other.tracking),
        CompareField(kerning, other.kerning),
    };
    for (FieldOrder field : order)
    {
        if (field != ORDER_EQUAL)
        {
            return field == ORDER_LESS;
        }
    }
    // Colour decides only between styles that tie in the fields above.
    return color < other.color;
}

bool VU_TEXT_STYLE::operator==(const VU_TEXT_STYLE& other) const
{
    return fontId == other.fontId && lastCodepointIndex == other.lastCodepointIndex &&
           scriptMode == other.scriptMode && NearlyEqual(fontSize, other.fontSize) &&
           NearlyEqual(leading, other.leading) && NearlyEqual(baselineShift, other.baselineShift) &&
           NearlyEqual(tracking, other.tracking) && NearlyEqual(kerning, other.kerning) && color == other.color;
}

VU_TEXT_RENDER_INFO::VU_TEXT_RENDER_INFO() : flags(0), xOffset(0.0f), rect{0.0f, 0.0f, 0.0f, 0.0f}
{
}

bool VU_TEXT_RENDER_INFO::operator<(const VU_TEXT_RENDER_INFO& other) const
{
    // Each later field is looked at only while the earlier ones tie, so the style list and the
    // text are compared last.
    FieldOrder order = CompareField(flags, other.flags);
    if (order == ORDER_EQUAL)
    {
        order = CompareField(xOffset, other.xOffset);
    }
    if (order == ORDER_EQUAL)
    {
        order = CompareField(rect, other.rect);
    }
    if (order == ORDER_EQUAL)
    {
        order = CompareField(styles, other.styles);  // lexicographic, a proper prefix first
    }
    if (order == ORDER_EQUAL)
    {
        order = CompareField(text, other.text);
    }
    return order == ORDER_LESS;
}

bool VU_TEXT_RENDER_INFO::operator==(const VU_TEXT_RENDER_INFO& other) const
{
    return flags == other.flags && rect == other.rect && NearlyEqual(xOffset, other.xOffset) &&
           styles == other.styles && text == other.text;
}

bool VU_TEXT_HEIGHT::operator<(const VU_TEXT_HEIGHT& other) const
{
    // Ascent ranks first, then descent, then line height.
    FieldOrder order = CompareField(ascent, other.ascent);
    if (order == ORDER_EQUAL)
    {
        order = CompareField(descent, other.descent);
    }
    if (order == ORDER_EQUAL)
    {
        order = CompareField(lineHeight, other.lineHeight);
    }
    return order == ORDER_LESS;
}

bool VU_TEXT_HEIGHT::operator==(const VU_TEXT_HEIGHT& other) const
{
    return NearlyEqual(ascent, other.ascent) && NearlyEqual(descent, other.descent) &&
           NearlyEqual(lineHeight, other.lineHeight);
}
