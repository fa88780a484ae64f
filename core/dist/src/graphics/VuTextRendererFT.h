#ifndef VUTEXTRENDERERFT_H
#define VUTEXTRENDERERFT_H

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_SIZES_H

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/VuGlyphMetricsCache.h"
#include "graphics/VuTextRenderer.h"

// The glyph renderer on FreeType 2 and its cache subsystem. A font id is the
// index of the font's face, handed out in order of successful loads.
//
// The FreeType cache manager only ever holds references to the renderer's
// faces (its face requester takes one for each face it hands over), so the
// cache may flush faces freely without closing a face the renderer still uses.
class CVUShapingFontCache;

class CVUTextRendererFT : public CVUTextRenderer
{
public:
    // One loaded glyph. The bitmap is 8-bit coverage owned by FreeType's glyph
    // slot, valid until the next glyph load of that face; null when the glyph
    // has no ink or when it is not needed.
    struct VuFTGlyphInfo
    {
        VU_INT16 width;
        VU_INT16 height;
        VU_INT16 left;
        VU_INT16 top;
        VU_INT16 pitch;
        float xAdvance;
        float yAdvance;
        const VU_UINT8* bitmap;
    };

    enum METRICS_REQUEST_TYPE
    {
        METRICS_REQUEST_LOAD = 0,   // always load the glyph (the bitmap is wanted)
        METRICS_REQUEST_CACHED = 1  // the metrics cache may answer (no bitmap)
    };

    // FreeType load flags: metrics only, and metrics with an anti-aliased bitmap.
    static const FT_ULong LOAD_FLAGS_METRICS = FT_LOAD_NO_HINTING;
    static const FT_ULong LOAD_FLAGS_RENDER = FT_LOAD_NO_HINTING | FT_LOAD_RENDER;

    // The glyph measures of one font at one size, as GetGlyphFontInfo gives them,
    // for the many glyphs of a layout: the font and size are resolved once and each
    // glyph is then an index look-up in the metrics cache. A glyph without ink (a
    // space), which GetGlyphFontInfo loads again at every request, is loaded once
    // for the lifetime of the object: a load gives the same measures every time.
    // Used, like the renderer, from one thread; it must not outlive the renderer.
    class RunMetrics
    {
    public:
        RunMetrics(const CVUTextRendererFT* renderer, VU_UID fontId, float size);

        // What GetGlyphFontInfo(fontId, size, glyphIndex, info) answers (the same
        // failures logged the same way).
        bool Get(VU_UINT32 glyphIndex, VU_GLYPH_FONT_INFO& info)
        {
            // A glyph already measured with its ink, as GetGlyphInfo copies an entry.
            const CVUGlyphMetrics* cached = m_pSize != nullptr ? m_pSize->GetGlyphMetrics(glyphIndex) : nullptr;
            if (cached != nullptr && cached->GetWidth() != 0 && glyphIndex != DELETED_GLYPH_INDEX)
            {
                CopyCachedMetrics(*cached, info);
                return true;
            }
            return GetOther(glyphIndex, info);
        }

        VU_UID GetFontID() const { return m_fontId; }
        float GetSize() const { return m_fSize; }

    private:
        static constexpr VU_UINT32 DELETED_GLYPH_INDEX = 0xFFFF;

        bool GetOther(VU_UINT32 glyphIndex, VU_GLYPH_FONT_INFO& info);
        bool IsKnownBlank(VU_UINT32 glyphIndex) const
        {
            const size_t word = glyphIndex >> 6;
            return word < m_blanks.size() && (m_blanks[word] >> (glyphIndex & 63) & 1u) != 0;
        }

        const CVUTextRendererFT* m_pRenderer;
        VU_UID m_fontId;
        float m_fSize;
        int m_nPixels;
        bool m_bValid;
        const CVUGlyphMetricsCache::SizeContainer* m_pSize;
        std::vector<VU_UINT64> m_blanks;  // one bit per glyph id loaded here without ink
    };

    // The measures of a metrics cache entry as a glyph query answers them (whole
    // pixels as 16-bit values; pitch and bitmap are not touched).
    template <class INFO>
    static void CopyCachedMetrics(const CVUGlyphMetrics& cached, INFO& info)
    {
        info.width = static_cast<VU_INT16>(cached.GetWidth());
        info.height = static_cast<VU_INT16>(cached.GetHeight());
        info.left = static_cast<VU_INT16>(cached.GetLeft());
        info.top = static_cast<VU_INT16>(cached.GetTop());
        info.xAdvance = cached.GetXAdvance();
        info.yAdvance = cached.GetYAdvance();
    }

    CVUTextRendererFT();
    ~CVUTextRendererFT() override;

    // Starts FreeType with a cache manager of maxFonts faces and sizes (20 for 0).
    bool Init(VU_UINT16 maxFonts) override;
    bool IsInitialized() const override { return m_library != nullptr; }
    VU_UID AddFont(const CVUString& path, CVUString* family, CVUString* style) override;
    // FreeType reads the bytes in place: the caller keeps them for the renderer's lifetime.
    VU_UID AddFont(const VU_UINT8* data, VU_UINT32 size, CVUString* family, CVUString* style) override;
    bool IsFontInFile(const CVUString& family, const CVUString& style, const CVUString& path) override;
    VU_INT64 GetNumFonts() const override { return m_numFonts; }
    VU_TEXT_HEIGHT GetTextHeight(VU_UID fontId, float size) const override;
    bool RenderText(CVUBitmap* bitmap, const CVUTextLayout* layout, const VU_TEXT_RENDER_INFO& info,
                    const glm::vec2& offset, const VU_FLOAT_RECT* bounds) override;
    // 0 when the glyph was placed, 1 otherwise.
    int RenderGlyphIntoAtlas(VU_GLYPH_DETAILS* details, CVUAbstractTextAtlas* atlas) override;
    bool GetGlyphFontInfo(VU_UID fontId, float size, VU_UINT32 glyphIndex, VU_GLYPH_FONT_INFO& info) const override;

    // Logs "Font id [%d] is not valid." as an error the first time an id is
    // refused, and nothing after that (every text in a font that failed to
    // load asks again, frame after frame).
    bool IsValidFont(VU_UID fontId) const;
    FT_Face GetFace(VU_UID fontId) const;
    // Glyph index of a code point, 0 when the font has none or the id is invalid.
    VU_UINT32 GetCharacterIndex(VU_UID fontId, VU_UINT32 codePoint) const;
    // FreeType error code, 0 on success.
    FT_Error GetGlyphInfo(FTC_Scaler scaler, FT_ULong loadFlags, FT_UInt glyphIndex, VuFTGlyphInfo& info,
                          METRICS_REQUEST_TYPE request) const;
    static void CreateFTScaler(FTC_ScalerRec& scaler, float size, VU_UID fontId);
    FTC_Manager GetFTCManager() const { return m_cacheManager; }

    // Number of glyphs loaded through FreeType so far (the metrics cache's
    // answers are not counted).
    VU_UINT64 GetGlyphLoadCount() const { return m_uGlyphLoads; }

    // The paragraph layout's HarfBuzz fonts over this renderer's faces, kept
    // from one paragraph to the next.
    CVUShapingFontCache& GetShapingFonts() const;

private:
    CVUTextRendererFT(const CVUTextRendererFT&) = delete;
    CVUTextRendererFT& operator=(const CVUTextRendererFT&) = delete;

    static FT_Error FaceRequester(FTC_FaceID faceId, FT_Library library, FT_Pointer requestData, FT_Face* face);
    VU_UID RegisterFace(FT_Face face, CVUString* family, CVUString* style);

    FT_Library m_library;
    FTC_Manager m_cacheManager;
    FTC_CMapCache m_cmapCache;
    VU_INT64 m_numFonts;
    std::vector<FT_Face> m_faces;
    mutable CVUGlyphMetricsCache m_metricsCache;
    mutable VU_UINT64 m_uGlyphLoads;
    mutable std::unique_ptr<CVUShapingFontCache> m_pShapingFonts;
    // The invalid font ids already reported.
    mutable std::set<VU_UID> m_reportedInvalidFonts;
    // The files that failed to load, said once each.
    std::set<std::string> m_reportedFontPaths;
};

#endif
