#ifndef VUTEXTATLAS_H
#define VUTEXTATLAS_H

#include "graphics/VuAbstractTextAtlas.h"

// The bitmap glyph atlas: glyph coverage is stored unchanged, one layer's byte
// per pixel, with a padding of 2 pixels around every glyph.
class CVUTextAtlas : public CVUAbstractTextAtlas
{
public:
    CVUTextAtlas();
    ~CVUTextAtlas() override;

    // Four layers, nearest filters; the wrap stays clamp to edge.
    bool CreateNewFontAtlas(VU_UINT32 width, VU_UINT32 height) override;
    // Replaces the region's layer byte with the coverage; the other three stay.
    void SetRegion(VU_INT64 id, void* owner, VU_REGION region, const VU_UINT8* data, VU_INT32 stride) override;
};

#endif
