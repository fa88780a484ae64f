/*
 * Implements the layout's font on top of a FreeType face borrowed from the glyph renderer.
 * Construction settles the effective size, baseline shift, extra advance and vertical measures;
 * later calls read them unchanged. Glyph ids and advances are asked of the renderer on each call,
 * while OpenType tables are read from the face on first request and kept in the instance. That
 * table store is mutable, so const calls to getFontTable change it.
 */
#include "graphics/VuLEFontInstanceFT.h"

#include FT_TRUETYPE_TABLES_H

#include <unicode/uscript.h>

#include <limits>

#include "graphics/VuTextRendererFT.h"
#include "utility/VuMath.h"

namespace
{
const float SCRIPT_SIZE_FACTOR = 0.583f;
const float SCRIPT_SHIFT_FACTOR = 0.333f;
const VU_INT32 MAX_SCRIPT_CODE = 158;
// Just the address of this byte matters: it serves as the class id.
const char g_classId = 0;
}  // namespace

// The initial values are also the fallbacks: the effective size and shift stay as configured in a
// mode that is neither subscript nor superscript, and the measures stay 1 when no face is found.
CVULEFontInstanceFT::CVULEFontInstanceFT(const CVUTextRendererFT* renderer, VU_UID fontId, float size,
                                         VU_SCRIPT_MODE scriptMode, float baselineShift, float tracking,
                                         float kerning, bool useFontTables, const VU_TEXT_STYLE* style)
    : m_pRenderer(renderer),
      m_fontId(fontId),
      m_fConfiguredFontSize(size),
      m_fEffectiveFontSize(size),
      m_scriptMode(scriptMode),
      m_fConfiguredBaselineShift(baselineShift),
      m_fEffectiveBaselineShift(baselineShift),
      m_fTracking(tracking),
      m_fKerning(kerning),
      m_fXAdvanceOffset(0.0f),
      m_bUseFontTables(useFontTables),
      m_pStyle(style),
      m_face(nullptr),
      m_ascent(1),
      m_descent(1),
      m_leading(1),
      m_lastTag(0),
      m_pLastTable(nullptr),
      m_uTableRequests(0)
{
    Init();
}

// The scaled measures are copied, not computed again. The table store starts empty and
// m_pLastTable null, because the other instance's pointer refers to a record in its own map, which
// dies with it.
CVULEFontInstanceFT::CVULEFontInstanceFT(const CVULEFontInstanceFT& other)
    : CVULEFontInstance(),
      m_pRenderer(other.m_pRenderer),
      m_fontId(other.m_fontId),
      m_fConfiguredFontSize(other.m_fConfiguredFontSize),
      m_fEffectiveFontSize(other.m_fEffectiveFontSize),
      m_scriptMode(other.m_scriptMode),
      m_fConfiguredBaselineShift(other.m_fConfiguredBaselineShift),
      m_fEffectiveBaselineShift(other.m_fEffectiveBaselineShift),
      m_fTracking(other.m_fTracking),
      m_fKerning(other.m_fKerning),
      m_fXAdvanceOffset(other.m_fXAdvanceOffset),
      m_bUseFontTables(other.m_bUseFontTables),
      m_pStyle(other.m_pStyle),
      m_face(other.m_face),
      m_ascent(other.m_ascent),
      m_descent(other.m_descent),
      m_leading(other.m_leading),
      m_lastTag(0),
      m_pLastTable(nullptr),
      m_uTableRequests(0)
{
}

CVULEFontInstanceFT::~CVULEFontInstanceFT() {}

// The order matters: the script mode fixes the effective size, which both the advance offset and
// the scaled measures use, and the face must be set before ScaledMeasure reads its units per em.
void CVULEFontInstanceFT::Init()
{
    const float size = m_fConfiguredFontSize;
    if (m_scriptMode == VU_SCRIPT_MODE_SUBSCRIPT)
    {
        m_fEffectiveFontSize = SCRIPT_SIZE_FACTOR * size;
        // The shift is a fraction of the configured size, not of the reduced one: size 20 with no
        // configured shift gives an effective size of 11.66 and a shift of -6.66.
        m_fEffectiveBaselineShift = m_fConfiguredBaselineShift + (-SCRIPT_SHIFT_FACTOR * size);
    }
    else if (m_scriptMode == VU_SCRIPT_MODE_SUPERSCRIPT)
    {
        m_fEffectiveFontSize = SCRIPT_SIZE_FACTOR * size;
        m_fEffectiveBaselineShift = m_fConfiguredBaselineShift + SCRIPT_SHIFT_FACTOR * size;
    }
    // Tracking and kerning are thousandths of the effective size: 50 in total at size 12 adds 0.6
    // pixels per glyph.
    m_fXAdvanceOffset = (m_fTracking + m_fKerning) / 1000.0f * m_fEffectiveFontSize;
    m_face = m_pRenderer != nullptr ? m_pRenderer->GetFace(m_fontId) : nullptr;
    if (m_face != nullptr)
    {
        m_ascent = ScaledMeasure(m_face->ascender);
        // FreeType gives the descender as a negative number below the baseline; the layout wants
        // the descent as a positive distance.
        m_descent = ScaledMeasure(-static_cast<VU_INT32>(m_face->descender));
        m_leading = ScaledMeasure(m_face->height);
    }
}

const void* CVULEFontInstanceFT::getStaticClassID()
{
    // The paragraph layout compares this address with getDynamicClassID before it casts a font to
    // this class, so a class not derived from this one must never return it.
    return &g_classId;
}

const void* CVULEFontInstanceFT::getDynamicClassID() const
{
    return getStaticClassID();
}

const CVULEFontInstance* CVULEFontInstanceFT::getSubFont(const VU_UINT16 chars[], VU_INT32* offset, VU_INT32 limit,
                                                         VU_INT32 script, VU_LE_ERROR_CODE& success) const
{
    if (VU_LE_FAILURE(success))
    {
        return nullptr;
    }
    // Unlike the base, this also bounds the script from above. On failure *offset keeps its value.
    if (chars != nullptr && offset != nullptr && *offset >= 0 && *offset < limit && script >= 0 &&
        script < MAX_SCRIPT_CODE)
    {
        *offset = limit;
        return this;
    }
    success = VU_LE_ILLEGAL_ARGUMENT_ERROR;
    return nullptr;
}

const void* CVULEFontInstanceFT::getFontTable(VU_LE_TAG tableTag) const
{
    size_t length = 0;
    return getFontTable(tableTag, length);
}

const void* CVULEFontInstanceFT::getFontTable(VU_LE_TAG tableTag, size_t& length) const
{
    // With tables switched off, the answer comes without touching the store or FreeType.
    if (!m_bUseFontTables)
    {
        length = 0;
        return nullptr;
    }
    return LoadFontTable(tableTag, length);
}

// Looks in the last record used, then in the map, and goes to FreeType only for a tag not met
// before.
const void* CVULEFontInstanceFT::LoadFontTable(VU_LE_TAG tableTag, size_t& length) const
{
    // A remembered failure is answered here too, since its record exists with null data. A first
    // load does not set this shortcut; the next request for the tag finds it in the map and does.
    if (m_pLastTable != nullptr && m_lastTag == tableTag)
    {
        length = m_pLastTable->length;
        return m_pLastTable->data.get();
    }
    const auto found = m_fontTables.find(tableTag);
    if (found != m_fontTables.end())
    {
        m_lastTag = tableTag;
        // Map nodes do not move when others are inserted and no record is erased, so this pointer
        // holds for the instance's lifetime.
        m_pLastTable = &found->second;
        length = found->second.length;
        return found->second.data.get();
    }
    length = std::numeric_limits<size_t>::max();
    if (m_face == nullptr)
    {
        return nullptr;
    }
    FT_ULong size = 0;
    ++m_uTableRequests;
    // With a null buffer and a size of 0, FreeType reports just the table's length; the second
    // call copies the bytes.
    if (FT_Load_Sfnt_Table(m_face, tableTag, 0, nullptr, &size) != 0)
    {
        // The failure is stored so that a shaper asking again for a table the font lacks does not
        // reach FreeType each time.
        m_fontTables[tableTag] = FontTable{nullptr, length};
        return nullptr;
    }
    length = size;
    std::unique_ptr<VU_UINT8[]> buffer(new VU_UINT8[size > 0 ? size : 1]);
    ++m_uTableRequests;
    if (FT_Load_Sfnt_Table(m_face, tableTag, 0, buffer.get(), &size) != 0)
    {
        m_fontTables[tableTag] = FontTable{nullptr, length};
        return nullptr;
    }
    FontTable& stored = m_fontTables[tableTag];
    // The map takes ownership of the bytes; callers get a borrowed pointer and must not free it.
    stored.data = std::move(buffer);
    stored.length = length;
    return stored.data.get();
}

VU_INT32 CVULEFontInstanceFT::getUnitsPerEM() const
{
    // Never returns 0, so the result can be used as a divisor.
    return m_face != nullptr && m_face->units_per_EM > 0 ? m_face->units_per_EM : 1;
}

VU_INT32 CVULEFontInstanceFT::ScaledMeasure(VU_INT32 units) const
{
    // Dividing as floats keeps the fraction: 1901 units of 2048 at size 16 are 14.85 before
    // rounding.
    return VU_ROUND(static_cast<float>(units) / static_cast<float>(getUnitsPerEM()) * m_fEffectiveFontSize);
}

VU_INT32 CVULEFontInstanceFT::getAscent() const
{
    return m_ascent;
}

VU_INT32 CVULEFontInstanceFT::getDescent() const
{
    return m_descent;
}

VU_INT32 CVULEFontInstanceFT::getLeading() const
{
    return m_leading;
}

VU_LE_GLYPH_ID CVULEFontInstanceFT::mapCharToGlyph(VU_UINT32 ch) const
{
    VU_UINT32 glyph = 0;
    if (m_face != nullptr && m_pRenderer != nullptr)
    {
        glyph = m_pRenderer->GetCharacterIndex(m_fontId, ch) & 0xFFFF;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(ch), &status);
    if (U_FAILURE(status))
    {
        glyph = 0;
    }
    // A Latin letter (ICU script code 25, 0x19) with glyph 36 gives 0x190024. Without a face the
    // script bits are still set and the glyph is 0.
    return ((static_cast<VU_UINT32>(script) & 0xFF) << 16) | glyph;
}

void CVULEFontInstanceFT::getGlyphAdvance(VU_LE_GLYPH_ID glyph, VU_LE_POINT& advance) const
{
    // Cleared first, so that each early return, a failed glyph look-up included, reports no
    // advance.
    advance.fX = 0.0f;
    advance.fY = 0.0f;
    const VU_UINT32 id = glyph & 0xFFFF;
    if (id == VU_LE_DELETED_GLYPH || id == VU_LE_FILLER_GLYPH || m_face == nullptr || m_pRenderer == nullptr)
    {
        return;
    }
    FTC_ScalerRec scaler;
    // The effective size makes subscript and superscript glyphs advance by their reduced width.
    CVUTextRendererFT::CreateFTScaler(scaler, m_fEffectiveFontSize, m_fontId);
    CVUTextRendererFT::VuFTGlyphInfo info;
    if (m_pRenderer->GetGlyphInfo(&scaler, CVUTextRendererFT::LOAD_FLAGS_METRICS, id, info,
                                  CVUTextRendererFT::METRICS_REQUEST_CACHED) != 0)
    {
        return;
    }
    // The offset is added before rounding down, so fractions count together: 7.5 + 0.75 gives 8,
    // where flooring each would give 7. The vertical advance takes no tracking or kerning.
    advance.fX = static_cast<float>(VU_FLOOR(info.xAdvance + m_fXAdvanceOffset));
    advance.fY = static_cast<float>(VU_FLOOR(info.yAdvance));
}

// A false return leaves point untouched, so the caller must test the result before reading it.
bool CVULEFontInstanceFT::getGlyphPoint(VU_LE_GLYPH_ID glyph, VU_INT32 pointNumber, VU_LE_POINT& point) const
{
    if (m_face == nullptr || m_pRenderer == nullptr)
    {
        return false;
    }
    FTC_ScalerRec scaler;
    CVUTextRendererFT::CreateFTScaler(scaler, m_fEffectiveFontSize, m_fontId);
    CVUTextRendererFT::VuFTGlyphInfo info;
    if (m_pRenderer->GetGlyphInfo(&scaler, CVUTextRendererFT::LOAD_FLAGS_METRICS, glyph & 0xFFFF, info,
                                  CVUTextRendererFT::METRICS_REQUEST_CACHED) != 0)
    {
        return false;
    }
    // The outline of the glyph last loaded from the face.
    if (m_face->glyph == nullptr || pointNumber < 0 || pointNumber >= m_face->glyph->outline.n_points)
    {
        return false;
    }
    point.fX = static_cast<float>(info.left);
    point.fY = static_cast<float>(info.top);
    return true;
}
