#ifndef VUSDFTEXTATLAS_H
#define VUSDFTEXTATLAS_H

#include "graphics/VuAbstractTextAtlas.h"

// The distance-field glyph atlas: every glyph is rendered once at the atlas's
// render size; the padding around each glyph is the field's radius. Glyphs of
// one font and index share one entry whatever the size asked for.
class CVUSDFTextAtlas : public CVUAbstractTextAtlas
{
public:
    CVUSDFTextAtlas(VU_INT32 fontSize, VU_INT32 radius);
    ~CVUSDFTextAtlas() override;

    bool CreateNewFontAtlas(VU_UINT32 width, VU_UINT32 height) override;
    bool CompareGlyphDetails(VU_GLYPH_DETAILS* a, VU_GLYPH_DETAILS* b) const override;
    // The distance field of a glyph is not built yet: nothing is written and
    // no record is added, so AddGlyph reports the glyph as not placed.
    void SetRegion(VU_INT64 id, void* owner, VU_REGION region, const VU_UINT8* data, VU_INT32 stride) override;

    VU_INT32 GetSDFFontSize() const { return m_nSDFFontSize; }
    VU_INT32 GetSDFRadius() const { return m_nSDFRadius; }

private:
    VU_INT32 m_nSDFFontSize;
    VU_INT32 m_nSDFRadius;
};

#endif
