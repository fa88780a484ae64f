#ifndef VUABSTRACTTEXTATLAS_H
#define VUABSTRACTTEXTATLAS_H

#include "graphics/VuTextureAtlas.h"

// Identifies one rendered glyph; the record index is -1 until the atlas knows it.
struct VU_GLYPH_DETAILS
{
    VU_INT64 fontId;
    VU_INT32 fontSize;
    VU_INT32 glyphIndex;
    VU_INT32 recordIndex;
};

// A texture atlas of glyphs: places 8-bit coverage bitmaps with a padding
// around each and finds a placed glyph again from its details.
class CVUAbstractTextAtlas : public CVUTextureAtlas
{
public:
    CVUAbstractTextAtlas();
    ~CVUAbstractTextAtlas() override;

    // Places a width x height coverage bitmap (rows stride bytes apart) and sets
    // the details' record index; false when no layer has room.
    bool AddGlyph(VU_UINT32 width, VU_UINT32 height, VU_GLYPH_DETAILS* details, const VU_UINT8* data,
                  VU_INT32 stride);
    // Looks a glyph up by its VU_GLYPH_DETAILS (the id plays no part).
    VU_TEXTURE_DETAILS* GetTexture(VU_INT64 id, void* details) override;

    virtual bool CreateNewFontAtlas(VU_UINT32 width, VU_UINT32 height) = 0;
    virtual bool CompareGlyphDetails(VU_GLYPH_DETAILS* a, VU_GLYPH_DETAILS* b) const;

    void SetGlyphPadding(VU_INT32 padding) { m_nGlyphPadding = padding; }
    VU_INT32 GetGlyphPadding() const { return m_nGlyphPadding; }

protected:
    // Appends the record of a written glyph; its owner copy learns the record's index.
    void AppendGlyphRecord(VU_INT64 id, void* owner, VU_INT32 layer, VU_INT32 x, VU_INT32 y, VU_INT32 width,
                           VU_INT32 height);
    // Frees the owner copies, then forgets the records.
    void ClearRecords() override;

private:
    void FreeGlyphCopies();

    VU_INT32 m_nGlyphPadding;
};

#endif
