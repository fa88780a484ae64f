/*
 * Sets up a glyph atlas whose radius doubles as the padding around glyphs, and tells whether two
 * glyph records match.
 */
#include "graphics/VuSDFTextAtlas.h"

CVUSDFTextAtlas::CVUSDFTextAtlas(VU_INT32 fontSize, VU_INT32 radius)
    : m_nSDFFontSize(fontSize), m_nSDFRadius(radius < 1 ? 1 : radius)
{
    // Takes the member and not the argument, so a radius of 0 or -3 gives a padding of 1.
    SetGlyphPadding(m_nSDFRadius);
    SetName("SDF_TEXT_ATLAS");
}

CVUSDFTextAtlas::~CVUSDFTextAtlas()
{
}

bool CVUSDFTextAtlas::CreateNewFontAtlas(VU_UINT32 width, VU_UINT32 height)
{
    return CreateNewAtlas(width, height, 4);
}

bool CVUSDFTextAtlas::CompareGlyphDetails(VU_GLYPH_DETAILS* a, VU_GLYPH_DETAILS* b) const
{
    // A null record matches nothing, not even another null.
    return a != nullptr && b != nullptr && a->fontId == b->fontId && a->glyphIndex == b->glyphIndex;
}

void CVUSDFTextAtlas::SetRegion(VU_INT64, void*, VU_REGION, const VU_UINT8*, VU_INT32)
{
}
