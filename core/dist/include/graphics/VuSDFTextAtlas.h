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

    // Four layers, mirrored repeat on both axes and linear filters.
    bool CreateNewFontAtlas(VU_UINT32 width, VU_UINT32 height) override;
    // Same font and glyph; the size plays no part.
    bool CompareGlyphDetails(VU_GLYPH_DETAILS* a, VU_GLYPH_DETAILS* b) const override;
    // The region has the glyph's size; the distance field of the glyph fills the
    // whole padded box around it (radius pixels on every side), replacing the
    // layer's byte, and the record covers that box. Ends with UpdateAtlas.
    void SetRegion(VU_INT64 id, void* owner, VU_REGION region, const VU_UINT8* data, VU_INT32 stride) override;

    VU_INT32 GetSDFFontSize() const { return m_nSDFFontSize; }
    VU_INT32 GetSDFRadius() const { return m_nSDFRadius; }

    // Copies the region's coverage into the size x size buffer at the offset, as
    // values 0 to 1.
    void RenderGlyphToScratchBuffer(double* buffer, VU_INT32 size, VU_INT32 offsetX, VU_INT32 offsetY,
                                    VU_REGION region, const VU_UINT8* data, VU_INT32 stride) const;
    // Turns the size x size coverage buffer into distance-field values 0 to 255
    // in place: 255 radius or more inside the shape, 0 radius or more outside,
    // 127 on the outline.
    void MakeSignedFieldMap(VU_INT32 size, double* buffer);
    // The scale from distance to value steps: ceil(128 / radius).
    double GetDistanceScale() const;

private:
    VU_INT32 m_nSDFFontSize;
    VU_INT32 m_nSDFRadius;
};

#endif
