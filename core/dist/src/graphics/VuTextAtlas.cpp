/*
 * Stores glyph bitmaps unchanged in an atlas sampled with nearest filtering. SetRegion checks the
 * target rectangle, copies the pixels and then records the glyph.
 */
#include "graphics/VuTextAtlas.h"

CVUTextAtlas::CVUTextAtlas()
{
    SetGlyphPadding(2);
    SetName("TEXT_ATLAS");
}

CVUTextAtlas::~CVUTextAtlas()
{
}

bool CVUTextAtlas::CreateNewFontAtlas(VU_UINT32 width, VU_UINT32 height)
{
    const bool created = CreateNewAtlas(width, height, 4);
    SetTextureFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST, CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST);
    return created;
}

void CVUTextAtlas::SetRegion(VU_INT64 id, void* owner, VU_REGION region, const VU_UINT8* data, VU_INT32 stride)
{
    const VU_RECT_REL& rect = region.rect;
    // Null data is accepted only for a glyph without area, which still gets its record.
    if (!IsWritable(region, rect.width, rect.height) || (data == nullptr && rect.width > 0 && rect.height > 0))
    {
        return;
    }
    WriteLayer(region.layer, rect.x, rect.y, rect.width, rect.height, data, stride);
    AppendGlyphRecord(id, owner, region.layer, rect.x, rect.y, rect.width, rect.height);
}
