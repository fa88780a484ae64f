/*
 * Packs 8-bit glyph images into a 32-bit bitmap, where each layer owns one byte of every pixel.
 * Glyphs on different layers can therefore share the same rectangle. A write checks the region,
 * merges the bytes and then records the placement.
 */
#include "graphics/VuTextAtlas.h"

#include "graphics/VuBitmap.h"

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
    return CreateNewAtlas(width, height, 4);
}

void CVUTextAtlas::SetRegion(VU_INT64 id, void* owner, VU_REGION region, const VU_UINT8* data, VU_INT32 stride)
{
    const VU_RECT_REL& rect = region.rect;
    // An empty region may come with null data: the loops copy nothing, yet the record is still
    // added.
    if (!IsWritable(region, rect.width, rect.height) || (data == nullptr && rect.width > 0 && rect.height > 0))
    {
        return;
    }
    const unsigned int shift = 8u * static_cast<unsigned int>(region.layer);
    // Keeps the other layers' bytes: layer 1 gives shift 8 and mask 0xFFFF00FF.
    const unsigned int mask = ~(0xFFu << shift);
    unsigned int* pixels = GetBitmap()->GetPixels();
    const size_t rowPixels = static_cast<size_t>(GetWidth());
    for (VU_INT32 r = 0; r < rect.height; ++r)
    {
        unsigned int* row = pixels + static_cast<size_t>(rect.y + r) * rowPixels + rect.x;
        const VU_UINT8* source = data + static_cast<std::ptrdiff_t>(r) * stride;
        for (VU_INT32 c = 0; c < rect.width; ++c)
        {
            row[c] = (row[c] & mask) | (static_cast<unsigned int>(source[c]) << shift);
        }
    }
    if (owner != nullptr)
    {
        // Read before AppendRecord runs. The owner must really be a VU_GLYPH_DETAILS, as the cast
        // checks nothing.
        static_cast<VU_GLYPH_DETAILS*>(owner)->recordIndex = static_cast<VU_INT32>(GetLoadedTextures().textures.size());
    }
    AppendRecord(id, owner, region.layer, rect.x, rect.y, rect.width, rect.height);
}
