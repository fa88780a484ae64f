/*
 * Builds HarfBuzz fonts whose tables, glyph ids, advances and contour points come from an engine
 * font instance, and keeps the recent ones. Get looks for an entry with the same settings, or
 * makes one with its own instance and a font whose callbacks receive the entry. During shaping
 * those callbacks fill the entry's glyph and advance tables on first use. The uncached route hands
 * the instance itself to the callbacks. Both routes share the same conversion helpers, which keeps
 * their answers identical. Each callback set must be paired with its own kind of font data, since
 * the void pointer is cast without a check.
 */
#include "graphics/VuShapingFontCache.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "graphics/VuLEFontInstanceFT.h"

namespace
{
const float FIXED_ONE = 65536.0f;   // HarfBuzz positions are 16.16 pixels
const float MAX_PIXELS = 32767.0f;  // the largest 16.16 value
// Cannot be mistaken for a cached glyph, because InstanceGlyph keeps only 16 bits.
const VU_UINT32 UNKNOWN_GLYPH = 0xFFFFFFFFu;
const hb_position_t UNKNOWN_ADVANCE = INT_MIN;  // below every ToFixed value
const hb_codepoint_t MAX_CODE_POINT = 0x10FFFF;
// Ids from InstanceGlyph stay below this, so it also bounds the advance table.
const hb_codepoint_t GLYPH_LIMIT = 0x10000;

// Pixels as 16.16, clamped to what the shaper's positions hold; NaN gives 0.
hb_position_t ToFixed(float pixels)
{
    // Written as a negated comparison so that NaN enters this branch too. NaN is not below 0
    // either and so ends as 0.
    if (!(pixels > -MAX_PIXELS))
    {
        return pixels < 0.0f ? static_cast<hb_position_t>(-MAX_PIXELS * FIXED_ONE) : 0;
    }
    // 12.5 pixels become 819200. Fractions beyond 1/65536 are cut off towards zero, and the upper
    // clamp keeps the product within 32 bits.
    return static_cast<hb_position_t>(std::min(pixels, MAX_PIXELS) * FIXED_ONE);
}

// What the instance answers, uncached.
VU_UINT32 InstanceGlyph(const CVULEFontInstance* font, hb_codepoint_t unicode)
{
    // The shaper has already replaced a bracket of a right-to-left run by its mirror.
    return font->mapCharToGlyph(unicode, nullptr, true) & 0xFFFF;
}

hb_position_t InstanceAdvance(const CVULEFontInstance* font, hb_codepoint_t glyph)
{
    VU_LE_POINT advance;
    font->getGlyphAdvance(glyph, advance);
    return ToFixed(advance.fX);
}

// On failure x and y are left untouched, so a caller may read them only after a true result.
hb_bool_t InstanceContourPoint(const CVULEFontInstance* font, hb_codepoint_t glyph, unsigned int pointIndex,
                               hb_position_t* x, hb_position_t* y)
{
    VU_LE_POINT point;
    if (!font->getGlyphPoint(glyph, static_cast<VU_INT32>(pointIndex), point))
    {
        return false;
    }
    *x = ToFixed(point.fX);
    *y = ToFixed(point.fY);
    return true;
}

hb_blob_t* ReferenceTable(hb_face_t*, hb_tag_t tag, void* userData)
{
    // HarfBuzz asks for the whole font file with tag 0; only single tables are offered here.
    if (tag == 0)
    {
        return nullptr;
    }
    const CVULEFontInstance* font = static_cast<const CVULEFontInstance*>(userData);
    size_t length = 0;
    const void* data = font->getFontTable(tag, length);
    // A blob's length is an unsigned int, so a longer table would be cut short by the cast below.
    if (data == nullptr || length == 0 || length > UINT_MAX)
    {
        return nullptr;
    }
    // The instance keeps its tables, unchanged, until it dies.
    return hb_blob_create(static_cast<const char*>(data), static_cast<unsigned int>(length),
                          HB_MEMORY_MODE_READONLY, nullptr, nullptr);
}

// A HarfBuzz font over the instance's tables at its size in 16.16 pixels, so
// that positioning values arrive in pixels; funcs answer with fontData.
hb_font_t* CreateFont(const CVULEFontInstance* font, hb_font_funcs_t* funcs, void* fontData)
{
    // The face gets the instance as a plain pointer with no destroy callback. It loads tables
    // lazily, so the instance must outlive the font.
    hb_face_t* face = hb_face_create_for_tables(ReferenceTable, const_cast<CVULEFontInstance*>(font), nullptr);
    hb_face_set_upem(face, static_cast<unsigned int>(font->getUnitsPerEM()));
    hb_font_t* parent = hb_font_create(face);
    hb_face_destroy(face);
    // Callbacks that funcs does not set are passed on to the parent font. The sub-font holds the
    // parent and the parent holds the face, which is why the local references can be released at
    // once.
    hb_font_t* shaping = hb_font_create_sub_font(parent);
    hb_font_destroy(parent);
    hb_font_set_funcs(shaping, funcs, fontData, nullptr);
    // The horizontal size scales both axes. At 16 pixels the scale is 1048576, so 1024 units of a
    // 2048-unit em come out as 524288, which is 8 pixels.
    const int scale = ToFixed(font->getXPixelsPerEm());
    hb_font_set_scale(shaping, scale, scale);
    return shaping;
}

// --- Uncached: the font data is the instance ----------------------------------

hb_bool_t NominalGlyph(hb_font_t*, void* fontData, hb_codepoint_t unicode, hb_codepoint_t* glyph, void*)
{
    const VU_UINT32 id = InstanceGlyph(static_cast<const CVULEFontInstance*>(fontData), unicode);
    *glyph = id;
    // Glyph 0 is the missing glyph; reporting it as not found lets HarfBuzz try its own fallbacks,
    // such as decomposing the character.
    return id != 0;
}

hb_position_t GlyphHAdvance(hb_font_t*, void* fontData, hb_codepoint_t glyph, void*)
{
    return InstanceAdvance(static_cast<const CVULEFontInstance*>(fontData), glyph);
}

hb_bool_t GlyphContourPoint(hb_font_t*, void* fontData, hb_codepoint_t glyph, unsigned int pointIndex,
                            hb_position_t* x, hb_position_t* y, void*)
{
    return InstanceContourPoint(static_cast<const CVULEFontInstance*>(fontData), glyph, pointIndex, x, y);
}

hb_font_funcs_t* UncachedFuncs()
{
    // Made once, on first use, and kept for the process; being immutable, one set can serve every
    // uncached font.
    static hb_font_funcs_t* funcs = [] {
        hb_font_funcs_t* made = hb_font_funcs_create();
        hb_font_funcs_set_nominal_glyph_func(made, NominalGlyph, nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advance_func(made, GlyphHAdvance, nullptr, nullptr);
        hb_font_funcs_set_glyph_contour_point_func(made, GlyphContourPoint, nullptr, nullptr);
        hb_font_funcs_make_immutable(made);
        return made;
    }();
    return funcs;
}
}  // namespace

// --- Cached: the font data is the entry ----------------------------------------

struct CVUShapingFontCache::Entry
{
    // Builds a separate instance from the caller's settings, since the caller's may be gone while
    // the cached font still reads its tables. The shaping font is left null because it needs the
    // finished entry's address as font data; Get fills it in.
    explicit Entry(const CVULEFontInstanceFT& font)
        : instance(new CVULEFontInstanceFT(font.GetRenderer(), font.GetFontID(), font.GetConfiguredFontSize(),
                                           font.GetScriptMode(), font.GetConfiguredBaselineShift(),
                                           font.GetTracking(), font.GetKerning(), font.IsUsingFontTables(), nullptr)),
          fontId(font.GetFontID()),
          size(font.GetEffectiveFontSize()),
          xAdvanceOffset(font.GetXAdvanceOffset()),
          useFontTables(font.IsUsingFontTables()),
          shaping(nullptr)
    {
    }
    // The font is released in the body, before the members are destroyed, so the instance behind
    // its table blobs is still alive at that point.
    ~Entry()
    {
        if (shaping != nullptr)
        {
            hb_font_destroy(shaping);
        }
    }

    // Compares bits, not values: a NaN matches itself, where == would miss each time and add
    // another entry, while 0 and -0 count as different.
    static bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }
    // These four values are the whole cache key. A further setting that changes glyphs or advances
    // has to be added here and in the constructor, or one entry would answer for both variants.
    bool Matches(const CVULEFontInstanceFT& font) const
    {
        return font.GetFontID() == fontId && Same(font.GetEffectiveFontSize(), size) &&
               Same(font.GetXAdvanceOffset(), xAdvanceOffset) && font.IsUsingFontTables() == useFontTables;
    }

    // The glyph of a character, in pages of 256 characters made as they are needed.
    VU_UINT32 Glyph(hb_codepoint_t unicode)
    {
        // Values beyond Unicode are answered without caching, which limits the page table to
        // 0x1100 pages.
        if (unicode > MAX_CODE_POINT)
        {
            return InstanceGlyph(instance.get(), unicode);
        }
        // U+0416 is slot 0x16 of page 4. Growing the table adds null pages only, so pages that are
        // skipped cost one pointer each.
        const size_t page = unicode >> 8;
        if (page >= glyphPages.size())
        {
            glyphPages.resize(page + 1);
        }
        std::unique_ptr<VU_UINT32[]>& known = glyphPages[page];
        if (known == nullptr)
        {
            known.reset(new VU_UINT32[256]);
            std::fill(known.get(), known.get() + 256, UNKNOWN_GLYPH);
        }
        VU_UINT32& glyph = known[unicode & 0xFF];
        // A result of 0 is stored like any other, so a character the font lacks is looked up just
        // once.
        if (glyph == UNKNOWN_GLYPH)
        {
            glyph = InstanceGlyph(instance.get(), unicode);
        }
        return glyph;
    }

    hb_position_t Advance(hb_codepoint_t glyph)
    {
        if (glyph >= GLYPH_LIMIT)
        {
            return InstanceAdvance(instance.get(), glyph);
        }
        if (glyph >= advances.size())
        {
            // Grows to the requested glyph or to double the size, whichever is larger: glyph 36 in
            // an empty table makes 37 entries, glyph 40 then makes 74. Doubling stops at
            // GLYPH_LIMIT, and new slots are marked as not yet asked.
            advances.resize(std::max<size_t>(glyph + 1, std::min<size_t>(2 * advances.size(), GLYPH_LIMIT)),
                            UNKNOWN_ADVANCE);
        }
        hb_position_t& advance = advances[glyph];
        if (advance == UNKNOWN_ADVANCE)
        {
            advance = InstanceAdvance(instance.get(), glyph);
        }
        return advance;
    }

    std::unique_ptr<CVULEFontInstanceFT> instance;  // keeps the tables the face reads
    VU_UID fontId;
    float size;
    float xAdvanceOffset;
    bool useFontTables;
    // Owned by the entry; null until Get has made the font.
    hb_font_t* shaping;
    std::vector<std::unique_ptr<VU_UINT32[]>> glyphPages;
    std::vector<hb_position_t> advances;
};

namespace
{
typedef CVUShapingFontCache::Entry Entry;

hb_bool_t CachedNominalGlyph(hb_font_t*, void* fontData, hb_codepoint_t unicode, hb_codepoint_t* glyph, void*)
{
    const VU_UINT32 id = static_cast<Entry*>(fontData)->Glyph(unicode);
    *glyph = id;
    return id != 0;
}

// Maps a run of characters and returns how many leading ones succeeded. It stops at the first
// character without a glyph, whose output slot stays unwritten, and leaves the rest to HarfBuzz.
unsigned int CachedNominalGlyphs(hb_font_t*, void* fontData, unsigned int count, const hb_codepoint_t* unicodes,
                                 unsigned int unicodeStride, hb_codepoint_t* glyphs, unsigned int glyphStride,
                                 void*)
{
    Entry* entry = static_cast<Entry*>(fontData);
    unsigned int done = 0;
    for (; done < count; ++done)
    {
        const VU_UINT32 id = entry->Glyph(*unicodes);
        if (id == 0)
        {
            break;
        }
        *glyphs = id;
        // Strides count bytes, because HarfBuzz passes pointers into its own larger glyph records;
        // hence the step through char pointers.
        unicodes = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(unicodes) + unicodeStride);
        glyphs = reinterpret_cast<hb_codepoint_t*>(reinterpret_cast<char*>(glyphs) + glyphStride);
    }
    return done;
}

hb_position_t CachedGlyphHAdvance(hb_font_t*, void* fontData, hb_codepoint_t glyph, void*)
{
    return static_cast<Entry*>(fontData)->Advance(glyph);
}

void CachedGlyphHAdvances(hb_font_t*, void* fontData, unsigned int count, const hb_codepoint_t* glyphs,
                          unsigned int glyphStride, hb_position_t* advances, unsigned int advanceStride, void*)
{
    Entry* entry = static_cast<Entry*>(fontData);
    for (unsigned int i = 0; i < count; ++i)
    {
        *advances = entry->Advance(*glyphs);
        glyphs = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(glyphs) + glyphStride);
        advances = reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(advances) + advanceStride);
    }
}

hb_bool_t CachedGlyphContourPoint(hb_font_t*, void* fontData, hb_codepoint_t glyph, unsigned int pointIndex,
                                  hb_position_t* x, hb_position_t* y, void*)
{
    // The instance answers from the glyph the face loaded last: never cached.
    return InstanceContourPoint(static_cast<Entry*>(fontData)->instance.get(), glyph, pointIndex, x, y);
}

hb_font_funcs_t* CachedFuncs()
{
    static hb_font_funcs_t* funcs = [] {
        hb_font_funcs_t* made = hb_font_funcs_create();
        hb_font_funcs_set_nominal_glyph_func(made, CachedNominalGlyph, nullptr, nullptr);
        hb_font_funcs_set_nominal_glyphs_func(made, CachedNominalGlyphs, nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advance_func(made, CachedGlyphHAdvance, nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advances_func(made, CachedGlyphHAdvances, nullptr, nullptr);
        hb_font_funcs_set_glyph_contour_point_func(made, CachedGlyphContourPoint, nullptr, nullptr);
        hb_font_funcs_make_immutable(made);
        return made;
    }();
    return funcs;
}
}  // namespace

// Constructor and destructor are defined here because the header only declares Entry, and
// destroying the entries needs the complete type.
CVUShapingFontCache::CVUShapingFontCache() {}

CVUShapingFontCache::~CVUShapingFontCache() {}

hb_font_t* CVUShapingFontCache::Get(const CVULEFontInstanceFT& font)
{
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i]->Matches(font))
        {
            if (i > 0)
            {
                // Moves the hit to the front and keeps the order of the others: A B C with a hit
                // on C becomes C A B.
                std::rotate(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(i),
                            m_entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            }
            return m_entries.front()->shaping;
        }
    }
    std::unique_ptr<Entry> entry(new Entry(font));
    // The font stores the entry's address. The entry stays put on the heap when its unique_ptr is
    // moved or rotated, so that address remains valid.
    entry->shaping = CreateFont(entry->instance.get(), CachedFuncs(), entry.get());
    // HarfBuzz signals failure with its shared empty font. The entry is discarded and nothing is
    // cached, so the next Get tries again.
    if (entry->shaping == nullptr || entry->shaping == hb_font_get_empty())
    {
        entry->shaping = nullptr;
        return nullptr;
    }
    // Makes room before inserting, so at most MAX_FONTS are held. The dropped entry destroys its
    // font, which ends the validity of a pointer handed out for it earlier.
    if (m_entries.size() >= MAX_FONTS)
    {
        m_entries.pop_back();
    }
    m_entries.insert(m_entries.begin(), std::move(entry));
    return m_entries.front()->shaping;
}

hb_font_t* CVUShapingFontCache::CreateUncached(const CVULEFontInstance* font)
{
    // Here the instance is both table source and font data. The cast only satisfies HarfBuzz's
    // void pointers; the callbacks turn it back into a const instance.
    return CreateFont(font, UncachedFuncs(), const_cast<CVULEFontInstance*>(font));
}
