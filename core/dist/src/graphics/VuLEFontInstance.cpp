/*
 * Supplies the font-independent half of the layout's font interface: filtering characters before
 * glyph look-up, converting between font units and pixels, and summing the line height. A run of
 * text goes through mapCharsToGlyphs to the three-argument mapCharToGlyph, and what survives its
 * filter reaches the one-argument form of the concrete font. The conversions read the concrete
 * font's units per em and pixels per em on each call, so nothing is stored here.
 */
#include "graphics/VuLEFontInstance.h"

namespace
{
const VU_UINT32 ZERO_WIDTH_NON_JOINER = 0x200C;
const VU_UINT32 ZERO_WIDTH_JOINER = 0x200D;

bool IsHighSurrogate(VU_UINT32 unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(VU_UINT32 unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

CVULEFontInstance::~CVULEFontInstance() {}

// U+200C and U+200D are absent because their fate depends on the font and on filterZeroWidth. Of
// the ASCII controls just tab, line feed and carriage return are listed; others go on to the font.
bool CVULEFontInstance::IsDeletedCharacter(VU_UINT32 ch)
{
    return ch == 0x0009 || ch == 0x000A || ch == 0x000D || ch == 0x200E || ch == 0x200F ||
           (ch >= 0x2028 && ch <= 0x202E) || (ch >= 0x206A && ch <= 0x206F) || ch == 0xFFFE || ch == 0xFFFF;
}

const CVULEFontInstance* CVULEFontInstance::getSubFont(const VU_UINT16 chars[], VU_INT32* offset, VU_INT32 limit,
                                                       VU_INT32 script, VU_LE_ERROR_CODE& success) const
{
    if (VU_LE_FAILURE(success))
    {
        return nullptr;
    }
    // An empty range (*offset equal to limit) counts as a bad argument, and *offset is then left
    // unmoved.
    if (chars == nullptr || offset == nullptr || *offset < 0 || limit < 0 || *offset >= limit || script < 0)
    {
        success = VU_LE_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    *offset = limit;
    return this;
}

const void* CVULEFontInstance::getFontTable(VU_LE_TAG tableTag) const
{
    size_t length = 0;
    return getFontTable(tableTag, length);
}

bool CVULEFontInstance::canDisplay(VU_UINT32 ch) const
{
    // The script bits can be set even when the glyph is 0, so the whole word must not be compared
    // with 0.
    return (mapCharToGlyph(ch) & 0xFFFF) != 0;
}

void CVULEFontInstance::mapCharsToGlyphs(const VU_UINT16 chars[], VU_INT32 offset, VU_INT32 count, bool reverse,
                                         const CharMapper* mapper, bool filterZeroWidth,
                                         VU_LE_GLYPH_ID glyphs[]) const
{
    if (chars == nullptr || glyphs == nullptr || count <= 0)
    {
        return;
    }
    const VU_INT32 direction = reverse ? -1 : 1;
    // In reverse, the first character lands in the last slot: with count 3 the slots are filled 2,
    // 1, 0.
    VU_INT32 out = reverse ? count - 1 : 0;
    for (VU_INT32 i = 0; i < count; ++i, out += direction)
    {
        VU_UINT32 ch = chars[offset + i];
        // The i + 1 < count test keeps the look-ahead inside the range; a high surrogate at its
        // end is mapped as a lone unit.
        if (IsHighSurrogate(ch) && i + 1 < count && IsLowSurrogate(chars[offset + i + 1]))
        {
            // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            ch = 0x10000 + ((ch - 0xD800) << 10) + (chars[offset + i + 1] - 0xDC00);
            glyphs[out] = mapCharToGlyph(ch, mapper, filterZeroWidth);
            ++i;
            out += direction;
            // Both units of the pair use up a slot, so glyph slots stay one to one with UTF-16
            // units in either direction.
            glyphs[out] = VU_LE_DELETED_GLYPH;
            continue;
        }
        glyphs[out] = mapCharToGlyph(ch, mapper, filterZeroWidth);
    }
}

VU_LE_GLYPH_ID CVULEFontInstance::mapCharToGlyph(VU_UINT32 ch, const CharMapper* mapper, bool filterZeroWidth) const
{
    // The mapper runs first, so the filter judges the replacement and not the original character.
    const VU_UINT32 mapped = mapper != nullptr ? mapper->mapChar(ch) : ch;
    if (IsDeletedCharacter(mapped))
    {
        return VU_LE_DELETED_GLYPH;
    }
    if (filterZeroWidth && (mapped == ZERO_WIDTH_NON_JOINER || mapped == ZERO_WIDTH_JOINER))
    {
        const VU_LE_GLYPH_ID glyph = mapCharToGlyph(mapped);
        return (glyph & 0xFFFF) != 0 ? glyph : VU_LE_DELETED_GLYPH;
    }
    return mapCharToGlyph(mapped);
}

VU_LE_GLYPH_ID CVULEFontInstance::mapCharToGlyph(VU_UINT32 ch, const CharMapper* mapper) const
{
    return mapCharToGlyph(ch, mapper, true);
}

float CVULEFontInstance::xUnitsToPoints(float xUnits) const
{
    const VU_INT32 upem = getUnitsPerEM();
    // At 2048 units per em and 12 pixels per em, 1024 units give 6. Units per em of 0 or less give
    // 0 instead of a division by zero.
    return upem > 0 ? xUnits * getXPixelsPerEm() / static_cast<float>(upem) : 0.0f;
}

float CVULEFontInstance::yUnitsToPoints(float yUnits) const
{
    const VU_INT32 upem = getUnitsPerEM();
    return upem > 0 ? yUnits * getYPixelsPerEm() / static_cast<float>(upem) : 0.0f;
}

void CVULEFontInstance::unitsToPoints(VU_LE_POINT& units, VU_LE_POINT& points) const
{
    // Each axis is read before it is written, so both arguments may be the same point.
    points.fX = xUnitsToPoints(units.fX);
    points.fY = yUnitsToPoints(units.fY);
}

float CVULEFontInstance::xPixelsToUnits(float xPixels) const
{
    const float perEm = getXPixelsPerEm();
    return perEm != 0.0f ? xPixels * static_cast<float>(getUnitsPerEM()) / perEm : 0.0f;
}

float CVULEFontInstance::yPixelsToUnits(float yPixels) const
{
    const float perEm = getYPixelsPerEm();
    return perEm != 0.0f ? yPixels * static_cast<float>(getUnitsPerEM()) / perEm : 0.0f;
}

void CVULEFontInstance::pixelsToUnits(VU_LE_POINT& pixels, VU_LE_POINT& units) const
{
    units.fX = xPixelsToUnits(pixels.fX);
    units.fY = yPixelsToUnits(pixels.fY);
}

void CVULEFontInstance::transformFunits(float xFunits, float yFunits, VU_LE_POINT& pixels) const
{
    pixels.fX = xUnitsToPoints(xFunits) * getScaleFactorX();
    pixels.fY = yUnitsToPoints(yFunits) * getScaleFactorY();
}

VU_INT32 CVULEFontInstance::getLineHeight() const
{
    return getAscent() + getDescent() + getLeading();
}
