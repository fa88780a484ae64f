/*
 * Stores glyphs in a texture atlas and finds them again by font, glyph index and size. Each glyph
 * added gets a heap copy of its details, which becomes the owner of its texture record and is
 * freed with the records. The record's position in the texture list is kept in the details, so
 * that a later lookup can skip the search.
 */
#include "graphics/VuAbstractTextAtlas.h"

#include "logging/VuLog.h"

CVUAbstractTextAtlas::CVUAbstractTextAtlas() : m_nGlyphPadding(0)
{
}

CVUAbstractTextAtlas::~CVUAbstractTextAtlas()
{
    FreeGlyphCopies();
}

void CVUAbstractTextAtlas::FreeGlyphCopies()
{
    for (VU_TEXTURE_DETAILS& record : GetLoadedTextures().textures)
    {
        // The owner is stored as a plain pointer, so it must be cast back to its real type for the
        // delete. Clearing it afterwards keeps a second pass from freeing it again.
        delete static_cast<VU_GLYPH_DETAILS*>(record.owner);
        record.owner = nullptr;
    }
}

void CVUAbstractTextAtlas::ClearRecords()
{
    // Must come before the base class clears the records, since they hold the only list of the
    // copies.
    FreeGlyphCopies();
    CVUTextureAtlas::ClearRecords();
}

void CVUAbstractTextAtlas::AppendGlyphRecord(VU_INT64 id, void* owner, VU_INT32 layer, VU_INT32 x, VU_INT32 y,
                                             VU_INT32 width, VU_INT32 height)
{
    if (owner != nullptr)
    {
        // The list's size before the append is the index the new record will get.
        static_cast<VU_GLYPH_DETAILS*>(owner)->recordIndex =
            static_cast<VU_INT32>(GetLoadedTextures().textures.size());
    }
    AppendRecord(id, owner, layer, x, y, width, height);
}

bool CVUAbstractTextAtlas::AddGlyph(VU_UINT32 width, VU_UINT32 height, VU_GLYPH_DETAILS* details,
                                    const VU_UINT8* data, VU_INT32 stride)
{
    // Sizes above 32767 are refused before the casts to signed numbers below.
    if (details == nullptr || width > 0x7FFF || height > 0x7FFF)
    {
        return false;
    }
    // Padding lies on both sides: a glyph 10 wide with padding 2 reserves 14, and the region is
    // cut back to 10 before the pixels are written.
    const VU_INT32 p2 = 2 * m_nGlyphPadding;
    VU_REGION region = GetRegion(static_cast<VU_INT32>(width) + p2, static_cast<VU_INT32>(height) + p2);
    if (!region.valid)
    {
        VU_LOG("CVUAbstractTextAtlas::AddGlyph", VU_LOG_SEVERITY_DEBUG, "Cannot fit glyph into atlas.");
        return false;
    }
    VU_GLYPH_DETAILS* copy = new VU_GLYPH_DETAILS(*details);
    copy->recordIndex = -1;
    region.rect.width -= p2;
    region.rect.height -= p2;
    // An unchanged record count after SetRegion is the sign that nothing was stored.
    const size_t before = GetLoadedTextures().textures.size();
    SetRegion(copy->glyphIndex, copy, region, data, stride);
    if (GetLoadedTextures().textures.size() == before)
    {
        // Nothing was written: the copy belongs to no record.
        delete copy;
        return false;
    }
    details->recordIndex = copy->recordIndex;
    return true;
}

VU_TEXTURE_DETAILS* CVUAbstractTextAtlas::GetTexture(VU_INT64, void* owner)
{
    VU_GLYPH_DETAILS* details = static_cast<VU_GLYPH_DETAILS*>(owner);
    if (details == nullptr)
    {
        return nullptr;
    }
    std::vector<VU_TEXTURE_DETAILS>& records = GetLoadedTextures().textures;
    if (details->recordIndex != -1)
    {
        // An index outside the list gives null and does not fall back to the search.
        if (details->recordIndex < 0 || static_cast<size_t>(details->recordIndex) >= records.size())
        {
            return nullptr;
        }
        VU_TEXTURE_DETAILS& record = records[static_cast<size_t>(details->recordIndex)];
        ++record.useCount;
        return &record;
    }
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (CompareGlyphDetails(static_cast<VU_GLYPH_DETAILS*>(records[i].owner), details))
        {
            ++records[i].useCount;
            // Remembered in the caller's details, so the next lookup goes straight to the record.
            // The returned pointer is into a vector and is valid only until that vector grows or
            // is cleared.
            details->recordIndex = static_cast<VU_INT32>(i);
            return &records[i];
        }
    }
    return nullptr;
}

bool CVUAbstractTextAtlas::CompareGlyphDetails(VU_GLYPH_DETAILS* a, VU_GLYPH_DETAILS* b) const
{
    return a != nullptr && b != nullptr && a->fontId == b->fontId && a->glyphIndex == b->glyphIndex &&
           a->fontSize == b->fontSize;
}
