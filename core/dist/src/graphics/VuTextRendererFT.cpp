/*
 * Loads font faces with FreeType, answers questions about their glyphs and draws laid-out text
 * into 32-bit bitmaps. Init has to come before AddFont, which returns the face's index in m_faces
 * as its font id; FreeType's cache manager gets the same id as an opaque face id and asks
 * FaceRequester for the face. Measuring and drawing meet in GetGlyphInfo, which loads a glyph and
 * records its measures in the metrics cache. Measuring is content with a cached entry, while
 * drawing loads the glyph again because the cache holds no pixels.
 */
#include "graphics/VuTextRendererFT.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "graphics/VuTextLayoutLine.h"
#include "graphics/VuTextLayoutLineRun.h"
#include "graphics/VuAbstractTextAtlas.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuShapingFontCache.h"
#include "logging/VuLog.h"
#include "utility/VuMath.h"

namespace
{
// Used when Init is given a maximum of 0.
const int DEFAULT_CACHED_FACES = 20;
// Index that stands for a glyph removed from the text; it gets no metrics, so nothing is placed
// for it.
const VU_UINT32 DELETED_GLYPH = 0xFFFF;
const VU_UINT32 LOWERCASE_L = 108;
const float FAR_AWAY = 1.0e7f;  // pixels; beyond any bitmap's size

// The id itself travels as the pointer value and is not an address to follow. Going through
// intptr_t lets -1 survive the round trip.
FTC_FaceID ToFaceID(VU_UID fontId)
{
    return reinterpret_cast<FTC_FaceID>(static_cast<std::intptr_t>(fontId));
}

VU_UID ToFontID(FTC_FaceID faceId)
{
    return static_cast<VU_UID>(reinterpret_cast<std::intptr_t>(faceId));
}

// Converts 16.16 fixed point: 0x000A8000 gives 10 + 32768 / 65536 = 10.5. The fraction is added
// for negative values too, as the shift rounds down: -1.5 becomes -2 + 0.5.
float FixedToFloat(FT_Fixed value)
{
    return static_cast<float>(value >> 16) + static_cast<float>(value & 0xFFFF) / 65536.0f;
}

// FreeType leaves a name null when the font has none.
CVUString NameOrEmpty(const char* name)
{
    return CVUString(name != nullptr ? name : "");
}
}  // namespace

CVUTextRendererFT::CVUTextRendererFT()
    : m_library(nullptr), m_cacheManager(nullptr), m_cmapCache(nullptr), m_numFonts(0), m_uGlyphLoads(0)
{
}

CVUTextRendererFT::~CVUTextRendererFT()
{
    // The shaping fonts hold font instances over the faces: they go first.
    m_pShapingFonts.reset();
    // The manager goes before the faces and the library it works with. It takes the cmap cache
    // with it and gives back its own face references; the loop below then drops the renderer's.
    if (m_cacheManager != nullptr)
    {
        FTC_Manager_Done(m_cacheManager);
        m_cacheManager = nullptr;
    }
    for (FT_Face face : m_faces)
    {
        FT_Done_Face(face);
    }
    m_faces.clear();
    if (m_library != nullptr)
    {
        FT_Done_FreeType(m_library);
        m_library = nullptr;
    }
}

// Created at the first request, so a renderer that shapes nothing does not carry the cache.
CVUShapingFontCache& CVUTextRendererFT::GetShapingFonts() const
{
    if (m_pShapingFonts == nullptr)
    {
        m_pShapingFonts.reset(new CVUShapingFontCache());
    }
    return *m_pShapingFonts;
}

// Called by the cache manager when it needs a face it does not hold. The request data is the
// renderer that was passed to FTC_Manager_New in Init.
FT_Error CVUTextRendererFT::FaceRequester(FTC_FaceID faceId, FT_Library, FT_Pointer requestData, FT_Face* face)
{
    const CVUTextRendererFT* renderer = static_cast<const CVUTextRendererFT*>(requestData);
    FT_Face found = renderer != nullptr ? renderer->GetFace(ToFontID(faceId)) : nullptr;
    if (found == nullptr)
    {
        *face = nullptr;
        return FT_Err_Invalid_Argument;
    }
    // The cache releases what it flushes: it gets a reference of its own.
    FT_Reference_Face(found);
    *face = found;
    return FT_Err_Ok;
}

bool CVUTextRendererFT::Init(VU_UINT16 maxFonts)
{
    if (m_library != nullptr)
    {
        return true;
    }
    if (FT_Init_FreeType(&m_library) != 0)
    {
        m_library = nullptr;
        VU_LOG("CVUTextRendererFT::Init", VU_LOG_SEVERITY_ERROR, "Cannot init FreeType2.");
        return false;
    }
    // The same limit serves for open faces and for sizes.
    const FT_UInt cached = maxFonts > 0 ? maxFonts : DEFAULT_CACHED_FACES;
    // A byte limit of 0 selects FreeType's default. The manager keeps this pointer for
    // FaceRequester, so the renderer must stay at its address while the manager lives.
    if (FTC_Manager_New(m_library, cached, cached, 0, &CVUTextRendererFT::FaceRequester, this, &m_cacheManager) != 0)
    {
        m_cacheManager = nullptr;
        VU_LOG("CVUTextRendererFT::Init", VU_LOG_SEVERITY_ERROR, "Cannot init FreeType2 cache manager.");
        return false;
    }
    if (FTC_CMapCache_New(m_cacheManager, &m_cmapCache) != 0)
    {
        m_cmapCache = nullptr;
        VU_LOG("CVUTextRendererFT::Init", VU_LOG_SEVERITY_ERROR, "Cannot init FreeType2 cmap cache.");
        return false;
    }
    return true;
}

// The push and the count advance together, which keeps the returned id equal to the face's index
// in m_faces. Removing a face from the middle would break the ids already given out.
VU_UID CVUTextRendererFT::RegisterFace(FT_Face face, CVUString* family, CVUString* style)
{
    m_faces.push_back(face);
    if (family != nullptr)
    {
        *family = NameOrEmpty(face->family_name);
    }
    if (style != nullptr)
    {
        *style = NameOrEmpty(face->style_name);
    }
    return m_numFonts++;
}

// Returns -1 when the library is not initialised or the file cannot be opened. Only the first face
// of the file is loaded.
VU_UID CVUTextRendererFT::AddFont(const CVUString& path, CVUString* family, CVUString* style)
{
    if (m_library == nullptr)
    {
        return -1;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(m_library, path.GetData(), 0, &face) != 0)
    {
        // Said once per file and run: each layout that names the font tries again.
        if (m_reportedFontPaths.insert(path.ToStdString()).second)
        {
            VU_LOG("CVUTextRendererFT::AddFont", VU_LOG_SEVERITY_ERROR, "Cannot load font from %s", path.GetData());
        }
        return -1;
    }
    return RegisterFace(face, family, style);
}

// FreeType reads from the given buffer for as long as the face exists and does not copy it, so the
// caller must keep the data alive until the renderer is destroyed.
VU_UID CVUTextRendererFT::AddFont(const VU_UINT8* data, VU_UINT32 size, CVUString* family, CVUString* style)
{
    if (m_library == nullptr)
    {
        return -1;
    }
    FT_Face face = nullptr;
    if (data == nullptr || FT_New_Memory_Face(m_library, data, static_cast<FT_Long>(size), 0, &face) != 0)
    {
        VU_LOG("CVUTextRendererFT::AddFont", VU_LOG_SEVERITY_ERROR, "Cannot load font.");
        return -1;
    }
    return RegisterFace(face, family, style);
}

// Opens the file's first face just for the comparison and closes it again; no font id is assigned.
// Both names must match exactly as the string class compares them.
bool CVUTextRendererFT::IsFontInFile(const CVUString& family, const CVUString& style, const CVUString& path)
{
    if (m_library == nullptr)
    {
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(m_library, path.GetData(), 0, &face) != 0)
    {
        return false;
    }
    const bool found = family == NameOrEmpty(face->family_name) && style == NameOrEmpty(face->style_name);
    FT_Done_Face(face);
    return found;
}

bool CVUTextRendererFT::IsValidFont(VU_UID fontId) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (fontId >= 0 && static_cast<size_t>(fontId) < m_faces.size())
    {
        return true;
    }
    // Said once per id and run: the texts in a font that failed to load ask
    // again at every measure, and a log line each time would bury the rest.
    if (m_reportedInvalidFonts.insert(fontId).second)
    {
        VU_LOG("CVUTextRendererFT::IsValidFont", VU_LOG_SEVERITY_ERROR, "Font id [%d] is not valid.",
               static_cast<int>(fontId));
    }
    return false;
}

FT_Face CVUTextRendererFT::GetFace(VU_UID fontId) const
{
    return IsValidFont(fontId) ? m_faces[static_cast<size_t>(fontId)] : nullptr;
}

VU_UINT32 CVUTextRendererFT::GetCharacterIndex(VU_UID fontId, VU_UINT32 codePoint) const
{
    if (m_cmapCache == nullptr || !IsValidFont(fontId))
    {
        return 0;
    }
    // Charmap index -1 means the face's default charmap. A character the font lacks gives glyph 0,
    // the same result as an invalid font.
    return FTC_CMapCache_Lookup(m_cmapCache, ToFaceID(fontId), -1, codePoint);
}

// Sizes become whole pixels and lose their sign, so -14 asks for 14. With pixel set to 1 the width
// and height are pixel counts and the resolutions play no part.
void CVUTextRendererFT::CreateFTScaler(FTC_ScalerRec& scaler, float size, VU_UID fontId)
{
    const FT_UInt pixels = static_cast<FT_UInt>(VU_ROUND(std::fabs(size)));
    scaler.face_id = ToFaceID(fontId);
    scaler.width = pixels;
    scaler.height = pixels;
    scaler.pixel = 1;
    scaler.x_res = 0;
    scaler.y_res = 0;
}

// Looks in the metrics cache first and falls back to loading the glyph through the face. A cached
// answer carries measures only; a caller that needs the coverage bitmap must pass
// METRICS_REQUEST_LOAD. The result is then written to the cache, unless an entry exists that
// needed no refresh.
FT_Error CVUTextRendererFT::GetGlyphInfo(FTC_Scaler scaler, FT_ULong loadFlags, FT_UInt glyphIndex,
                                         VuFTGlyphInfo& info, METRICS_REQUEST_TYPE request) const
{
    if (scaler == nullptr)
    {
        return FT_Err_Invalid_Argument;
    }
    const VU_UID fontId = ToFontID(scaler->face_id);
    // The pixel height is the cache key, so fractional sizes that round to the same pixel count
    // share one entry.
    const int size = static_cast<int>(scaler->height);
    const CVUGlyphMetrics* cached = m_metricsCache.GetGlyphMetrics(glyphIndex, fontId, size);
    bool refresh = false;
    if (cached != nullptr && request == METRICS_REQUEST_CACHED)
    {
        // A width of 0 is ambiguous: the glyph may be blank, or the entry may come from a load
        // without rendering, which stores zeros. A rendering request therefore loads once more to
        // find out.
        if ((loadFlags & FT_LOAD_RENDER) != 0 && cached->GetWidth() == 0)
        {
            refresh = true;
        }
        else
        {
            CopyCachedMetrics(*cached, info);
            return FT_Err_Ok;
        }
    }
    FT_Face face = GetFace(fontId);
    if (face == nullptr)
    {
        return FT_Err_Invalid_Face_Handle;
    }
    // Stays null when the face already has a size; otherwise it holds a temporary one that is
    // released after the load.
    FT_Size createdSize = nullptr;
    if (face->size == nullptr)
    {
        FT_Error error = FT_New_Size(face, &createdSize);
        if (error != 0)
        {
            VU_LOG("CVUTextRendererFT::GetGlyphInfo", VU_LOG_SEVERITY_ERROR, "Cannot create new size object for glyph.");
            return error;
        }
        error = FT_Activate_Size(createdSize);
        if (error != 0)
        {
            VU_LOG("CVUTextRendererFT::GetGlyphInfo", VU_LOG_SEVERITY_ERROR, "Cannot activate size object for glyph.");
            FT_Done_Size(createdSize);
            return error;
        }
    }
    // Set before each load, because one face serves all sizes and may still be at that of the
    // previous glyph.
    FT_Error error = FT_Set_Pixel_Sizes(face, scaler->width, scaler->height);
    if (error != 0)
    {
        VU_LOG("CVUTextRendererFT::GetGlyphInfo", VU_LOG_SEVERITY_ERROR, "Cannot set pixel sizes. Error (%i)", error);
        return error;
    }
    // Coverage only: never an embedded monochrome or colour strike.
    error = FT_Load_Glyph(face, glyphIndex, static_cast<FT_Int32>(loadFlags | FT_LOAD_NO_BITMAP));
    // Counts attempts, including those that fail.
    ++m_uGlyphLoads;
    if (error != 0)
    {
        VU_LOG("CVUTextRendererFT::GetGlyphInfo", VU_LOG_SEVERITY_ERROR, "Cannot load glyph. Error (%i)", error);
        return error;
    }
    // The glyph slot belongs to the face and not to the size, so it can still be read after the
    // size is released.
    if (createdSize != nullptr)
    {
        error = FT_Done_Size(createdSize);
        if (error != 0)
        {
            VU_LOG("CVUTextRendererFT::GetGlyphInfo", VU_LOG_SEVERITY_ERROR, "Cannot unload size from glyph.");
            return error;
        }
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    info.width = static_cast<VU_INT16>(bitmap.width);
    info.height = static_cast<VU_INT16>(bitmap.rows);
    info.pitch = static_cast<VU_INT16>(bitmap.pitch);
    // Points into the face's glyph slot: the pixels last only until the next glyph is loaded from
    // the same face, so a caller has to draw or copy them before that.
    info.bitmap = bitmap.buffer;
    info.left = static_cast<VU_INT16>(slot->bitmap_left);
    info.top = static_cast<VU_INT16>(slot->bitmap_top);
    // The linear advance is a 16.16 value, which keeps fractions of a pixel.
    info.xAdvance = FixedToFloat(slot->linearHoriAdvance);
    info.yAdvance = 0.0f;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP)
    {
        // Not rendered: FreeType only presets the bitmap's measures; a metrics
        // load reports no bitmap, to be completed by the first rendering load.
        info.bitmap = nullptr;
        info.width = 0;
        info.height = 0;
        info.pitch = 0;
        info.left = 0;
        info.top = 0;
    }
    else if (bitmap.buffer != nullptr &&
             (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < static_cast<int>(bitmap.width)))
    {
        // Not 8-bit coverage read top-down: nothing to draw from it.
        info.bitmap = nullptr;
        // Left, top and advance stay as they are, so the pen still moves past a glyph that cannot
        // be drawn.
        info.width = 0;
        info.height = 0;
        info.pitch = 0;
    }

    // Filled after the corrections above, so the cache stores the measures that the caller
    // receives.
    CVUGlyphMetrics metrics;
    metrics.SetGlyphID(glyphIndex);
    metrics.SetFontID(fontId);
    metrics.SetFontSize(size);
    metrics.SetWidth(info.width);
    metrics.SetHeight(info.height);
    metrics.SetLeft(info.left);
    metrics.SetTop(info.top);
    metrics.SetXAdvance(info.xAdvance);
    metrics.SetYAdvance(info.yAdvance);
    // A refreshed entry is overwritten in place and a new one is added. A forced load of a glyph
    // that is already cached leaves the cache alone.
    if (refresh)
    {
        m_metricsCache.UpdateGlyphMetrics(metrics);
    }
    else if (cached == nullptr)
    {
        m_metricsCache.AddGlyphMetrics(metrics);
    }
    return FT_Err_Ok;
}

// On failure info is left untouched, so callers must check the result before they use it.
bool CVUTextRendererFT::GetGlyphFontInfo(VU_UID fontId, float size, VU_UINT32 glyphIndex,
                                         VU_GLYPH_FONT_INFO& info) const
{
    if (!IsValidFont(fontId) || glyphIndex == DELETED_GLYPH)
    {
        return false;
    }
    FTC_ScalerRec scaler;
    CreateFTScaler(scaler, size, fontId);
    VuFTGlyphInfo glyph = {};
    if (GetGlyphInfo(&scaler, LOAD_FLAGS_RENDER, glyphIndex, glyph, METRICS_REQUEST_CACHED) != 0)
    {
        VU_LOG("CVUTextRendererFT::GetGlyphFontInfo", VU_LOG_SEVERITY_ERROR,
               "Cannot get glyph info for glyph [%u] for font [%d] at size [%d]", glyphIndex, static_cast<int>(fontId),
               static_cast<int>(size));
        return false;
    }
    info.width = glyph.width;
    info.height = glyph.height;
    info.left = glyph.left;
    info.top = glyph.top;
    info.xAdvance = glyph.xAdvance;
    info.yAdvance = glyph.yAdvance;
    return true;
}

// Binds one font and size, so that the glyphs of a run can be looked up without finding the
// cache's container again for each. Validity is the same range test as IsValidFont, but without
// its log line.
CVUTextRendererFT::RunMetrics::RunMetrics(const CVUTextRendererFT* renderer, VU_UID fontId, float size)
    : m_pRenderer(renderer),
      m_fontId(fontId),
      m_fSize(size),
      m_nPixels(0),
      m_bValid(renderer != nullptr && fontId >= 0 && static_cast<size_t>(fontId) < renderer->m_faces.size()),
      m_pSize(nullptr)
{
    // The scaler is built just for its pixel height, which has to match the key that GetGlyphInfo
    // uses for its entries.
    FTC_ScalerRec scaler;
    CreateFTScaler(scaler, size, fontId);
    m_nPixels = static_cast<int>(scaler.height);
}

// Tries the cache container of this font and size first, then the renderer's general path, which
// loads the glyph and fills the cache. Glyphs that come back without ink are remembered, so that a
// blank is not rendered again at each lookup.
bool CVUTextRendererFT::RunMetrics::GetOther(VU_UINT32 glyphIndex, VU_GLYPH_FONT_INFO& info)
{
    if (m_pRenderer == nullptr)
    {
        return false;
    }
    if (m_bValid && glyphIndex != DELETED_GLYPH)
    {
        // Asked for again while null, since the container may come into being with the first glyph
        // cached at this size.
        if (m_pSize == nullptr)
        {
            m_pSize = m_pRenderer->m_metricsCache.GetSizeContainer(m_fontId, m_nPixels);
        }
        const CVUGlyphMetrics* cached = m_pSize != nullptr ? m_pSize->GetGlyphMetrics(glyphIndex) : nullptr;
        // An entry of width 0 is accepted only for a glyph known to be blank; otherwise it may
        // stem from a load that did not render.
        if (cached != nullptr && (cached->GetWidth() != 0 || IsKnownBlank(glyphIndex)))
        {
            CopyCachedMetrics(*cached, info);
            return true;
        }
    }
    const bool found = m_pRenderer->GetGlyphFontInfo(m_fontId, m_fSize, glyphIndex, info);
    // Rendered and still without ink: the entry now holds what every later load gives.
    if (found && m_bValid && info.width == 0 && glyphIndex < 0x10000)
    {
        // One bit per glyph, 64 to a word: glyph 130 is bit 2 of word 2, and the vector grows to 3
        // words for it. The limit of 0x10000 above caps it at 1024 words.
        const size_t word = glyphIndex >> 6;
        if (word >= m_blanks.size())
        {
            m_blanks.resize(word + 1, 0);
        }
        m_blanks[word] |= static_cast<VU_UINT64>(1) << (glyphIndex & 63);
    }
    return found;
}

// Ascent, descent and line height come from the face's design units, scaled by the exact size; the
// l-height is measured on the glyph at whole pixels. An invalid font yields a default
// VU_TEXT_HEIGHT.
VU_TEXT_HEIGHT CVUTextRendererFT::GetTextHeight(VU_UID fontId, float size) const
{
    VU_TEXT_HEIGHT height;
    FT_Face face = GetFace(fontId);
    // A face that is not scalable can have 0 units per em, which would be a division by zero
    // below.
    if (face == nullptr || face->units_per_EM == 0)
    {
        return height;
    }
    // At size 16 with 2048 units per em the scale is 0.0078125, so an ascender of 1900 units
    // becomes about 14.8 pixels.
    const float scale = size / static_cast<float>(face->units_per_EM);
    height.ascent = static_cast<float>(face->ascender) * scale;
    // FreeType gives the descender as negative below the baseline; the result holds it as a
    // positive distance.
    height.descent = std::fabs(static_cast<float>(face->descender) * scale);
    height.lineHeight = static_cast<float>(face->height) * scale;
    FTC_ScalerRec scaler;
    CreateFTScaler(scaler, size, fontId);
    const VU_UINT32 glyph = GetCharacterIndex(fontId, LOWERCASE_L);
    VuFTGlyphInfo info = {};
    // The top bearing is the distance from the baseline up to the bitmap's top row, here the
    // height of the letter l. It is 0 when the glyph cannot be loaded.
    height.lHeight =
        GetGlyphInfo(&scaler, LOAD_FLAGS_RENDER, glyph, info, METRICS_REQUEST_CACHED) == 0 ? info.top : 0.0f;
    return height;
}

// Returns 0 on success and 1 on failure. The glyph is loaded afresh for its pixels, which are
// handed to the atlas at once, while the face's slot still holds them.
int CVUTextRendererFT::RenderGlyphIntoAtlas(VU_GLYPH_DETAILS* details, CVUAbstractTextAtlas* atlas)
{
    if (details == nullptr || atlas == nullptr)
    {
        return 1;
    }
    FTC_ScalerRec scaler;
    CreateFTScaler(scaler, static_cast<float>(details->fontSize), details->fontId);
    VuFTGlyphInfo glyph = {};
    if (GetGlyphInfo(&scaler, LOAD_FLAGS_RENDER, static_cast<FT_UInt>(details->glyphIndex), glyph,
                     METRICS_REQUEST_LOAD) != 0)
    {
        return 1;
    }
    if (!atlas->AddGlyph(static_cast<VU_UINT32>(glyph.width), static_cast<VU_UINT32>(glyph.height), details,
                         glyph.bitmap, glyph.pitch))
    {
        return 1;
    }
    atlas->UpdateAtlas();
    return 0;
}

// Draws the runs of a finished layout, blending each glyph's coverage in the run's colour over the
// existing pixels. A null bitmap or layout stops the process. An invalid font or a failed load
// returns false, and glyphs drawn before that point stay in the bitmap.
bool CVUTextRendererFT::RenderText(CVUBitmap* bitmap, const CVUTextLayout* layout, const VU_TEXT_RENDER_INFO& info,
                                   const glm::vec2& offset, const VU_FLOAT_RECT* bounds)
{
    if (bitmap == nullptr)
    {
        VU_LOG("CVUTextRendererFT", VU_LOG_SEVERITY_FATAL, "Assertion failed: pDestBitmap cannot be null");
        abort();
    }
    if (layout == nullptr)
    {
        VU_LOG("CVUTextRendererFT", VU_LOG_SEVERITY_FATAL, "Assertion failed: pLayout cannot be null");
        abort();
    }
    static const char* const LOG_TAG = "CVUTextRendererFT::RenderText";
    bool visible = false;
    // One invalid style font refuses the whole request, even if the layout does not use that
    // style. A single visible colour is enough to go on.
    for (const VU_TEXT_STYLE& style : info.styles)
    {
        if (!IsValidFont(style.fontId))
        {
            return false;
        }
        visible = visible || style.color.IsVisible();
    }
    if (info.text.IsEmpty() || bitmap->GetPixels() == nullptr || m_library == nullptr)
    {
        return false;
    }
    // Fully transparent text counts as drawn.
    if (!visible)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_INFO, "Color alpha is 0, nothing to do!");
        return true;
    }
    // Only 32-bit pixels are drawn; anything else is refused before any glyph.
    if (bitmap->GetDepth() != 32)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Depth not supported!");
        return false;
    }
    const int width = bitmap->GetWidth();
    const int height = bitmap->GetHeight();
    unsigned int* pixels = bitmap->GetPixels();

    // The layout position that falls on the bitmap's origin: the corner of the bounds or, without
    // them, the smallest glyph x and y.
    float left = FLT_MAX;
    float top = FLT_MAX;
    if (bounds != nullptr)
    {
        left = bounds->left;
        top = bounds->top;
    }
    else
    {
        for (VU_UINT32 l = 0; l < layout->GetLineCount(); ++l)
        {
            const CVUTextLayoutLine* line = layout->GetTextLine(l);
            for (VU_UINT32 r = 0; line != nullptr && r < line->GetTextRunCount(); ++r)
            {
                const CVUTextLayoutLineRun* run = line->GetTextRun(r);
                for (VU_UINT32 g = 0; g < run->GetGlyphCount(); ++g)
                {
                    const VU_GLYPH_INFO& glyph = run->GetGlyphInfo(g);
                    left = glyph.x < left ? glyph.x : left;
                    top = glyph.y < top ? glyph.y : top;
                }
            }
        }
    }
    // If the leftmost glyph is at x 5 and the offset is 3, left becomes 2 and that glyph is drawn
    // at column 5 - 2 = 3.
    left -= offset.x;
    top -= offset.y;

    const bool multiLine = (info.flags & VU_TEXT_RENDER_INFO::FLAG_MULTILINE) != 0;
    FTC_ScalerRec scaler;
    // Placeholder values: no valid font has id -1, so the first run with a valid font rebuilds the
    // scaler.
    CreateFTScaler(scaler, 0.0f, -1);
    VU_INT64 previousFont = -1;
    float previousSize = -1.0f;
    // Without the multiline flag, drawing ends after the second line.
    for (VU_UINT32 l = 0; l < layout->GetLineCount() && (l < 2 || multiLine); ++l)
    {
        const CVUTextLayoutLine* line = layout->GetTextLine(l);
        for (VU_UINT32 r = 0; line != nullptr && r < line->GetTextRunCount(); ++r)
        {
            const CVUTextLayoutLineRun* run = line->GetTextRun(r);
            bool rebuild = false;
            if (run->GetFontID() != previousFont)
            {
                if (GetFace(run->GetFontID()) == nullptr)
                {
                    return false;
                }
                previousFont = run->GetFontID();
                rebuild = true;
            }
            if (std::fabs(run->GetFontSize() - previousSize) > FLT_EPSILON)
            {
                previousSize = run->GetFontSize();
                rebuild = true;
            }
            // The scaler is kept across runs and lines as long as font and size stay the same.
            if (rebuild)
            {
                CreateFTScaler(scaler, previousSize, previousFont);
            }
            const unsigned int A = run->GetFontColor().GetAlphaByte();
            const unsigned int R = run->GetFontColor().GetRedByte();
            const unsigned int G = run->GetFontColor().GetGreenByte();
            const unsigned int B = run->GetFontColor().GetBlueByte();
            for (VU_UINT32 g = 0; g < run->GetGlyphCount(); ++g)
            {
                const VU_GLYPH_INFO& record = run->GetGlyphInfo(g);
                VuFTGlyphInfo glyph = {};
                // Loaded even if the measures are cached, because the pixels are needed. They are
                // blended before the next load replaces them.
                if (GetGlyphInfo(&scaler, LOAD_FLAGS_RENDER, record.glyphIndex, glyph, METRICS_REQUEST_LOAD) != 0)
                {
                    return false;
                }
                const float dx = record.x - left;
                const float dy = record.y - top;
                // Far outside any bitmap (or not a number): nothing to draw, nothing to round.
                if (!(std::fabs(dx) < FAR_AWAY) || !(std::fabs(dy) < FAR_AWAY))
                {
                    continue;
                }
                const int x0 = VU_ROUND(dx);
                const int y0 = VU_ROUND(dy);
                // Skips blanks and glyphs that lie wholly beyond an edge. What passes may still
                // overlap an edge and is clipped below.
                if (glyph.bitmap == nullptr || x0 + glyph.width < 0 || x0 > width || y0 + glyph.height < 0 ||
                    y0 > height)
                {
                    continue;
                }
                // Clips to the bitmap in glyph coordinates. In a bitmap 100 wide, a glyph 10 wide
                // at x0 -3 draws its columns 3 to 9 into pixels 0 to 6; at x0 95 it draws columns
                // 0 to 4.
                const int rowStart = y0 < 0 ? -y0 : 0;
                const int rowEnd = y0 + glyph.height > height ? height - y0 : glyph.height;
                const int columnStart = x0 < 0 ? -x0 : 0;
                const int columnEnd = x0 + glyph.width > width ? width - x0 : glyph.width;
                for (int row = rowStart; row < rowEnd; ++row)
                {
                    // Source rows are pitch bytes apart, which can be more than the glyph's width.
                    const VU_UINT8* source = glyph.bitmap + static_cast<std::ptrdiff_t>(row) * glyph.pitch;
                    // A negative x0 puts this pointer ahead of the row's first pixel; columnStart
                    // makes up for it, so the first write lands on column 0.
                    unsigned int* destination = pixels + static_cast<size_t>(y0 + row) * static_cast<size_t>(width) + x0;
                    for (int column = columnStart; column < columnEnd; ++column)
                    {
                        const unsigned int s = source[column];
                        if (s == 0)
                        {
                            continue;
                        }
                        // Coverage times the colour's alpha: full coverage with alpha 255 gives
                        // (255 * 255) >> 8 = 254, which leaves the background a weight of 2 out of
                        // 256.
                        const unsigned int a = (s * A) >> 8;
                        const unsigned int inverse = 256 - a;
                        const unsigned int d = destination[column];
                        const unsigned int dr = d & 0xFF;
                        const unsigned int dg = (d >> 8) & 0xFF;
                        const unsigned int db = (d >> 16) & 0xFF;
                        const unsigned int da = d >> 24;
                        const unsigned int nr = (dr * inverse + 255 * ((R * a) >> 8)) >> 8;
                        // With coverage 128 and alpha 255, a is 127 and inverse 129. A green of
                        // 100 over 200 then gives (200 * 129 >> 8) + (100 * 127 >> 8) = 100 + 49 =
                        // 149.
                        const unsigned int ng = ((dg * inverse) >> 8) + ((G * a) >> 8);
                        const unsigned int nb = ((db * inverse) >> 8) + ((B * a) >> 8);
                        const unsigned int na = ((da * inverse) >> 8) + a;
                        // Red is the lowest byte and alpha the highest. The two weights add up to
                        // 256, so no channel exceeds 255 and spills into its neighbour.
                        destination[column] = nr | ng << 8 | nb << 16 | na << 24;
                    }
                }
            }
        }
    }
    return true;
}
