#ifndef VULEFONTINSTANCE_H
#define VULEFONTINSTANCE_H

#include <cstddef>

#include "utility/VuTypes.h"

// Glyph word of the paragraph layout: bits 0-15 hold the glyph id, bits 16-23
// the script code of the character it was mapped from. Every consumer reads
// the low 16 bits only.
typedef VU_UINT32 VU_LE_GLYPH_ID;
// OpenType table tag, four bytes big-endian ('GPOS' = 0x47504F53).
typedef VU_UINT32 VU_LE_TAG;

// Glyph id of a character the layout deletes (controls, bidi and format
// characters, the low half of a surrogate pair): no ink, no advance.
const VU_UINT32 VU_LE_DELETED_GLYPH = 0xFFFF;
// Glyph id reserved as filler.
const VU_UINT32 VU_LE_FILLER_GLYPH = 0xFFFE;

// Status of the paragraph layout and its font interface: 0 success, above 0
// a failure.
enum VU_LE_ERROR_CODE : VU_INT32
{
    VU_LE_NO_ERROR = 0,
    VU_LE_ILLEGAL_ARGUMENT_ERROR = 1,
    VU_LE_INTERNAL_ERROR = 5,
    VU_LE_MEMORY_ALLOCATION_ERROR = 7
};

inline bool VU_LE_FAILURE(VU_LE_ERROR_CODE code) { return code > VU_LE_NO_ERROR; }

struct VU_LE_POINT
{
    float fX;
    float fY;
};

// The font interface of the paragraph layout: glyph mapping, advances,
// vertical measures and the font's OpenType tables for one font at one size.
//
// The base does the character filtering that comes before the one-argument
// mapCharToGlyph, the unit conversions and the line height; a concrete font
// supplies the glyph ids, measures and tables.
class CVULEFontInstance
{
public:
    // Replaces a character before it is looked up (the mirror of a bracket in
    // a right-to-left run).
    class CharMapper
    {
    public:
        virtual ~CharMapper() {}
        virtual VU_UINT32 mapChar(VU_UINT32 ch) const = 0;
    };

    virtual ~CVULEFontInstance();

    virtual const void* getDynamicClassID() const = 0;

    // The font that serves chars[*offset, limit) in a script: this font for the
    // whole range; *offset becomes limit. Bad arguments give
    // VU_LE_ILLEGAL_ARGUMENT_ERROR and null.
    virtual const CVULEFontInstance* getSubFont(const VU_UINT16 chars[], VU_INT32* offset, VU_INT32 limit,
                                                VU_INT32 script, VU_LE_ERROR_CODE& success) const;

    virtual const void* getFontTable(VU_LE_TAG tableTag) const;
    virtual bool canDisplay(VU_UINT32 ch) const;
    virtual VU_INT32 getUnitsPerEM() const = 0;

    // Maps chars[offset, offset + count) into glyphs[0, count) (in reverse when
    // reverse is set), filtered as the three-argument mapCharToGlyph. A
    // supplementary-plane character gives its glyph in the high-surrogate slot
    // and the deleted glyph in the low-surrogate slot.
    virtual void mapCharsToGlyphs(const VU_UINT16 chars[], VU_INT32 offset, VU_INT32 count, bool reverse,
                                  const CharMapper* mapper, bool filterZeroWidth, VU_LE_GLYPH_ID glyphs[]) const;
    // The filtered mapping: the mapper's character; U+FFFE, U+FFFF, controls,
    // bidi and format characters give the deleted glyph, so do ZWJ and ZWNJ
    // (when filterZeroWidth is set) unless the font can display them; every
    // other character goes to the one-argument form.
    virtual VU_LE_GLYPH_ID mapCharToGlyph(VU_UINT32 ch, const CharMapper* mapper, bool filterZeroWidth) const;
    virtual VU_LE_GLYPH_ID mapCharToGlyph(VU_UINT32 ch, const CharMapper* mapper) const;
    virtual VU_LE_GLYPH_ID mapCharToGlyph(VU_UINT32 ch) const = 0;

    virtual void getGlyphAdvance(VU_LE_GLYPH_ID glyph, VU_LE_POINT& advance) const = 0;
    virtual bool getGlyphPoint(VU_LE_GLYPH_ID glyph, VU_INT32 pointNumber, VU_LE_POINT& point) const = 0;
    virtual float getXPixelsPerEm() const = 0;
    virtual float getYPixelsPerEm() const = 0;

    virtual float xUnitsToPoints(float xUnits) const;
    virtual float yUnitsToPoints(float yUnits) const;
    virtual void unitsToPoints(VU_LE_POINT& units, VU_LE_POINT& points) const;
    virtual float xPixelsToUnits(float xPixels) const;
    virtual float yPixelsToUnits(float yPixels) const;
    virtual void pixelsToUnits(VU_LE_POINT& pixels, VU_LE_POINT& units) const;
    virtual float getScaleFactorX() const = 0;
    virtual float getScaleFactorY() const = 0;
    // Font units to pixels, through the scale factors.
    virtual void transformFunits(float xFunits, float yFunits, VU_LE_POINT& pixels) const;

    virtual VU_INT32 getAscent() const = 0;
    virtual VU_INT32 getDescent() const = 0;
    virtual VU_INT32 getLeading() const = 0;
    // Ascent + descent + leading.
    virtual VU_INT32 getLineHeight() const;

    // The table's bytes, valid while the font lives; null (length 0) when the
    // font hands out no table of that tag.
    virtual const void* getFontTable(VU_LE_TAG tableTag, size_t& length) const = 0;

    // True for the characters the filtered mapping deletes whatever the font.
    static bool IsDeletedCharacter(VU_UINT32 ch);

protected:
    CVULEFontInstance() {}
};

#endif
