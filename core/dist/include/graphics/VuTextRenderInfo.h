#ifndef VUTEXTRENDERINFO_H
#define VUTEXTRENDERINFO_H

#include <vector>

#include "utility/VuColor.h"
#include "utility/VuRect.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

// Script mode of a style range.
enum VU_SCRIPT_MODE : VU_INT32
{
    VU_SCRIPT_MODE_NORMAL = 0,
    VU_SCRIPT_MODE_SUBSCRIPT = 1,
    VU_SCRIPT_MODE_SUPERSCRIPT = 2
};

// Style of one range of a text: the positions below the last code-point index
// that no earlier style of the list covers.
//
// Ordering compares every float exactly (a strict weak order, so the type can
// key ordered containers); equality is tolerant (FLT_EPSILON per float), so two
// styles may be == and still ordered by <.
struct VU_TEXT_STYLE
{
    VU_TEXT_STYLE();

    bool operator<(const VU_TEXT_STYLE& other) const;
    bool operator==(const VU_TEXT_STYLE& other) const;
    bool operator!=(const VU_TEXT_STYLE& other) const { return !(*this == other); }

    VU_UID fontId;
    float fontSize;
    float leading;
    VU_SCRIPT_MODE scriptMode;
    float baselineShift;
    float tracking;
    float kerning;
    CVUColor color;
    VU_UINT32 lastCodepointIndex;
};

// Render request: everything that decides how one text is laid out. It is also
// the key of the text engine's layout cache: the order is exact, equality
// tolerant, as for VU_TEXT_STYLE.
struct VU_TEXT_RENDER_INFO
{
    enum FLAGS : VU_UINT32
    {
        FLAG_JUSTIFY_LEFT = 0x01,
        FLAG_JUSTIFY_CENTER = 0x02,
        FLAG_JUSTIFY_RIGHT = 0x04,
        FLAG_ELLIPSIS = 0x08,
        FLAG_MULTILINE = 0x10,
        FLAG_BOUNDED_WIDTH = 0x20,
        FLAG_USE_FONT_TABLES = 0x40
    };

    VU_TEXT_RENDER_INFO();

    bool operator<(const VU_TEXT_RENDER_INFO& other) const;
    bool operator==(const VU_TEXT_RENDER_INFO& other) const;
    bool operator!=(const VU_TEXT_RENDER_INFO& other) const { return !(*this == other); }

    VU_UINT32 flags;
    float xOffset;
    VU_FLOAT_RECT rect;
    CVUString text;
    std::vector<VU_TEXT_STYLE> styles;
};

// Vertical measures of one font at one size, in pixels. All four are -1 for a
// font that is not registered.
struct VU_TEXT_HEIGHT
{
    VU_TEXT_HEIGHT() : ascent(-1.0f), descent(-1.0f), lineHeight(-1.0f), lHeight(-1.0f) {}
    VU_TEXT_HEIGHT(float ascent_, float descent_, float lineHeight_, float lHeight_)
        : ascent(ascent_), descent(descent_), lineHeight(lineHeight_), lHeight(lHeight_)
    {
    }

    // Ascent, descent, then line height; the l-height takes no part.
    bool operator<(const VU_TEXT_HEIGHT& other) const;
    bool operator==(const VU_TEXT_HEIGHT& other) const;

    float ascent;
    float descent;
    float lineHeight;
    float lHeight;
};

#endif
