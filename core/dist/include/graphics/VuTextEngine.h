#ifndef VUTEXTENGINE_H
#define VUTEXTENGINE_H

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "graphics/VuTextRenderInfo.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuRect.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUAbstractTextAtlas;
class CVUBitmap;
class CVUSDFTextAtlas;
class CVUTextAtlas;
class CVUTextLayout;
class CVUTextRendererFT;
struct VU_GLYPH_DETAILS;

// One registered font.
struct VU_FONT_INFO
{
    VU_FONT_INFO() : id(-1) {}

    VU_UID id;
    CVUString path;  // for a font added from memory, the same text as the name
    CVUString name;
    CVUString family;
    CVUString style;
};

// The owner of the engine's text services: the font registry, the glyph
// renderer and the glyph atlases. Lookups are linear scans in registration
// order; fonts are only ever added. It takes no locks: it is used from the
// thread that updates the scene.
class CVUTextEngine
{
public:
    // Code-point index at which text nodes keep the style of their ellipsis.
    static constexpr VU_UINT32 g_uTextEllipsisCodepointIndex = 4294967294u;
    // Line distance of a style without a leading of its own, per unit of font size.
    static constexpr float g_fLineSpacingFactor = 1.2f;

    CVUTextEngine();
    virtual ~CVUTextEngine();

    // Creates the renderer (caching maxFonts faces, 20 for 0) and a bitmap glyph
    // atlas of atlasSize x atlasSize pixels.
    bool Init(VU_UINT16 maxFonts, VU_UINT16 atlasSize);
    bool IsInitialized() const;

    // Take ownership when no atlas of that kind is set yet; otherwise false,
    // the old one stays and the new one remains the caller's.
    bool SetTextAtlas(CVUTextAtlas* atlas);
    bool SetSDFTextAtlas(CVUSDFTextAtlas* atlas);
    CVUTextAtlas* GetTextAtlas() { return m_pTextAtlas; }
    CVUSDFTextAtlas* GetSDFTextAtlas() { return m_pSDFTextAtlas; }
    CVUTextRendererFT* GetTextRenderer() { return m_pRenderer; }
    VU_UINT16 GetFontAtlasSize() const { return m_uFontAtlasSize; }

    // Each returns the new font id, or -1 when the font cannot be loaded.
    // Registered under family + "-" + style, read from the file.
    VU_UID AddFont(const CVUString& path);
    VU_UID AddFont(const CVUString& path, const CVUString& name);
    VU_UID AddFont(const CVUString& path, const CVUString& name, const CVUString& family, const CVUString& style);
    // The renderer reads the bytes in place: the caller keeps them alive and
    // unchanged for the engine's lifetime.
    VU_UID AddFont(const VU_UINT8* data, VU_UINT32 size);

    // Id of the first font of that name (byte for byte), else -1.
    VU_UID GetFontId(const CVUString& name) const;
    VU_UID GetFontId(const CVUString& family, const CVUString& style, bool caseInsensitive) const;
    // The record of that id; else a record with id -1 and family and style "invalid".
    const VU_FONT_INFO& GetFontInfo(VU_UID id) const;
    // Styles of every font of that family, in registration order, repeats included.
    std::vector<CVUString> GetFontStyles(const CVUString& family) const;
    std::vector<CVUString> GetFontStyles(VU_UID id) const;
    bool IsFontInFile(const CVUString& family, const CVUString& style, const CVUString& path);
    VU_INT64 GetNumFonts() const;

    // What is said of a font that cannot be had.
    enum MISSING_FONT_REPORT
    {
        MISSING_FONT_NOT_LOADED = 0,  // a layout's font source did not load
        MISSING_FONT_FALLBACK = 1     // a text names a font not loaded and falls back
    };
    // True the first time a report of that kind names the font in this
    // engine's life, false for every repeat: the first is said, the repeats
    // are not (each layout that names the font, loaded again whenever its
    // screen or tool opens, would say it again).
    bool IsFirstMissingFontReport(MISSING_FONT_REPORT report, const CVUString& name);

    // The laid-out text of a request, shared with every holder of an equal
    // request (the cache keeps weak references, ordered exactly by the
    // request's order); null, caching nothing, when it cannot be laid out.
    CVUSharedPtr<const CVUTextLayout> GetTextLayout(const VU_TEXT_RENDER_INFO& info);
    // Drops the request's entry once its layout no longer lives.
    void TryRemoveCachedTextLayout(const VU_TEXT_RENDER_INFO& info);
    // A new, empty layout owned by the caller (for measuring without the cache).
    CVUTextLayout* CreateTextLayout() const;
    size_t GetCachedTextLayoutCount() const { return m_layoutCache.size(); }

    bool RenderText(const CVUTextLayout* layout, CVUBitmap* bitmap, const VU_TEXT_RENDER_INFO& info,
                    const glm::vec2& offset, const VU_FLOAT_RECT* bounds);
    // 0 when the glyph was placed, 1 otherwise.
    int RenderGlyphIntoAtlas(VU_GLYPH_DETAILS* details, CVUAbstractTextAtlas* atlas);
    VU_UINT32 GetCharacterIndex(VU_UID fontId, VU_UINT32 codePoint) const;
    VU_TEXT_HEIGHT GetTextHeight(VU_UID fontId, int size);
    int GetIndexOfPosition(const CVUTextLayout* layout, float x, float y, float scaleX, float scaleY) const;
    VU_FLOAT_RECT GetRectForTextRange(const CVUTextLayout* layout, int start, int end, float scaleX,
                                      float scaleY) const;

private:
    CVUTextEngine(const CVUTextEngine&) = delete;
    CVUTextEngine& operator=(const CVUTextEngine&) = delete;

    VU_UID Register(VU_UID id, const CVUString& path, const CVUString& name, const CVUString& family,
                    const CVUString& style);

    std::vector<VU_FONT_INFO> m_fonts;
    CVUTextRendererFT* m_pRenderer;
    CVUTextAtlas* m_pTextAtlas;
    CVUSDFTextAtlas* m_pSDFTextAtlas;
    VU_UINT16 m_uFontAtlasSize;
    std::map<VU_TEXT_RENDER_INFO, CVUWeakPtr<const CVUTextLayout>> m_layoutCache;
    std::set<std::pair<int, std::string>> m_reportedMissingFonts;
};

#endif
