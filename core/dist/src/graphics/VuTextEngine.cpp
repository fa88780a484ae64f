/*
 * Front door to the text system: it owns the renderer and the atlases, keeps the list of
 * registered fonts and shares finished layouts. Init has to come first, since it creates the
 * renderer that font loading, measuring and drawing are forwarded to; without one, the forwarding
 * calls return a fallback value. Each AddFont variant loads through the renderer and then records
 * the font, which the lookups by name, family or id search in order. Layouts are cached by their
 * render info through weak pointers, so callers decide how long they live.
 */
#include "graphics/VuTextEngine.h"

#include "graphics/VuTextLayoutICU.h"
#include "graphics/VuTextRendererFT.h"
#include "graphics/VuSDFTextAtlas.h"
#include "graphics/VuTextAtlas.h"
#include "graphics/VuTextLayout.h"
#include "logging/VuLog.h"

static const char* const LOG_TAG = "CVUTextEngine";

CVUTextEngine::CVUTextEngine()
    : m_pRenderer(nullptr), m_pTextAtlas(nullptr), m_pSDFTextAtlas(nullptr), m_uFontAtlasSize(0)
{
}

CVUTextEngine::~CVUTextEngine()
{
    // Atlases handed over through the setters are deleted here too, so a caller must not delete
    // one after a successful set.
    delete m_pTextAtlas;
    m_pTextAtlas = nullptr;
    delete m_pSDFTextAtlas;
    m_pSDFTextAtlas = nullptr;
    delete m_pRenderer;
    m_pRenderer = nullptr;
}

bool CVUTextEngine::Init(VU_UINT16 maxFonts, VU_UINT16 atlasSize)
{
    m_uFontAtlasSize = atlasSize;
    if (m_pRenderer == nullptr)
    {
        m_pRenderer = new CVUTextRendererFT();
    }
    if (!m_pRenderer->Init(maxFonts))
    {
        return false;
    }
    CVUTextAtlas* atlas = new CVUTextAtlas();
    // The atlas is handed over only once it has been created, so on either failure it still
    // belongs to this method and is deleted here. If a text atlas is already set, as after an
    // earlier successful Init, the call ends here with false.
    if (!atlas->CreateNewFontAtlas(atlasSize, atlasSize) || !SetTextAtlas(atlas))
    {
        delete atlas;
        return false;
    }
    return true;
}

bool CVUTextEngine::IsInitialized() const
{
    return m_pRenderer != nullptr && m_pRenderer->IsInitialized();
}

bool CVUTextEngine::SetTextAtlas(CVUTextAtlas* atlas)
{
    // An atlas can be set but not replaced. On false the ownership stays with the caller.
    if (m_pTextAtlas != nullptr)
    {
        return false;
    }
    m_pTextAtlas = atlas;
    return true;
}

bool CVUTextEngine::SetSDFTextAtlas(CVUSDFTextAtlas* atlas)
{
    if (m_pSDFTextAtlas != nullptr)
    {
        return false;
    }
    m_pSDFTextAtlas = atlas;
    return true;
}

VU_UID CVUTextEngine::Register(VU_UID id, const CVUString& path, const CVUString& name, const CVUString& family,
                               const CVUString& style)
{
    // A negative id means the renderer did not load the font. It passes through as -1 without
    // being recorded, so the AddFont variants need no check of their own.
    if (id < 0)
    {
        return -1;
    }
    VU_FONT_INFO info;
    info.id = id;
    info.path = path;
    info.name = name;
    info.family = family;
    info.style = style;
    m_fonts.push_back(info);
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Registered font with name '%s', family name '%s' and style name '%s' using ID %d.",
           name.GetData(), family.GetData(), style.GetData(), static_cast<int>(id));
    return id;
}

VU_UID CVUTextEngine::AddFont(const CVUString& path)
{
    if (m_pRenderer == nullptr)
    {
        return -1;
    }
    CVUString family;
    CVUString style;
    const VU_UID id = m_pRenderer->AddFont(path, &family, &style);
    // The renderer has filled in family and style by now, so the name can be built from them:
    // "Serif" and "Bold" give "Serif-Bold".
    return Register(id, path, family + "-" + style, family, style);
}

VU_UID CVUTextEngine::AddFont(const CVUString& path, const CVUString& name)
{
    if (m_pRenderer == nullptr)
    {
        return -1;
    }
    CVUString family;
    CVUString style;
    const VU_UID id = m_pRenderer->AddFont(path, &family, &style);
    return Register(id, path, name, family, style);
}

VU_UID CVUTextEngine::AddFont(const CVUString& path, const CVUString& name, const CVUString& family,
                              const CVUString& style)
{
    if (m_pRenderer == nullptr)
    {
        return -1;
    }
    // The names come from the caller, so the renderer is not asked for the font's own.
    const VU_UID id = m_pRenderer->AddFont(path, nullptr, nullptr);
    return Register(id, path, name, family, style);
}

VU_UID CVUTextEngine::AddFont(const VU_UINT8* data, VU_UINT32 size)
{
    if (m_pRenderer == nullptr)
    {
        return -1;
    }
    CVUString family;
    CVUString style;
    const VU_UID id = m_pRenderer->AddFont(data, size, &family, &style);
    // A font from memory has no path; the generated name is recorded in its place.
    const CVUString name = family + "-" + style;
    return Register(id, name, name, family, style);
}

bool CVUTextEngine::IsFirstMissingFontReport(MISSING_FONT_REPORT report, const CVUString& name)
{
    // The insertion succeeds only for a new pair of report kind and name, so the same name can
    // still be reported once under another kind.
    return m_reportedMissingFonts.insert(std::make_pair(static_cast<int>(report), name.ToStdString())).second;
}

VU_UID CVUTextEngine::GetFontId(const CVUString& name) const
{
    // Names are not checked for duplicates on registration; the font registered first wins.
    for (const VU_FONT_INFO& info : m_fonts)
    {
        if (info.name == name)
        {
            return info.id;
        }
    }
    return -1;
}

VU_UID CVUTextEngine::GetFontId(const CVUString& family, const CVUString& style, bool caseInsensitive) const
{
    const CVUString::CASE_MODE mode = caseInsensitive ? CVUString::CASE_INSENSITIVE : CVUString::CASE_SENSITIVE;
    for (const VU_FONT_INFO& info : m_fonts)
    {
        if (info.family.Compare(family, mode) == 0 && info.style.Compare(style, mode) == 0)
        {
            return info.id;
        }
    }
    return -1;
}

const VU_FONT_INFO& CVUTextEngine::GetFontInfo(VU_UID id) const
{
    for (const VU_FONT_INFO& info : m_fonts)
    {
        if (info.id == id)
        {
            return info;
        }
    }
    // An unknown id yields this shared record, not an error, so callers can tell a miss by its id
    // of -1. The fields are set again on each miss.
    static VU_FONT_INFO s_invalid;
    s_invalid.id = -1;
    s_invalid.family = "invalid";
    s_invalid.style = "invalid";
    return s_invalid;
}

std::vector<CVUString> CVUTextEngine::GetFontStyles(const CVUString& family) const
{
    std::vector<CVUString> styles;
    for (const VU_FONT_INFO& info : m_fonts)
    {
        if (info.family == family)
        {
            styles.push_back(info.style);
        }
    }
    return styles;
}

std::vector<CVUString> CVUTextEngine::GetFontStyles(VU_UID id) const
{
    // For an unknown id this searches for the family "invalid", which gives an empty list unless a
    // font was registered under that family.
    return GetFontStyles(GetFontInfo(id).family);
}

bool CVUTextEngine::IsFontInFile(const CVUString& family, const CVUString& style, const CVUString& path)
{
    return m_pRenderer != nullptr && m_pRenderer->IsFontInFile(family, style, path);
}

VU_INT64 CVUTextEngine::GetNumFonts() const
{
    return m_pRenderer != nullptr ? m_pRenderer->GetNumFonts() : 0;
}

bool CVUTextEngine::RenderText(const CVUTextLayout* layout, CVUBitmap* bitmap, const VU_TEXT_RENDER_INFO& info,
                               const glm::vec2& offset, const VU_FLOAT_RECT* bounds)
{
    return m_pRenderer != nullptr && m_pRenderer->RenderText(bitmap, layout, info, offset, bounds);
}

int CVUTextEngine::RenderGlyphIntoAtlas(VU_GLYPH_DETAILS* details, CVUAbstractTextAtlas* atlas)
{
    return m_pRenderer != nullptr ? m_pRenderer->RenderGlyphIntoAtlas(details, atlas) : 1;
}

VU_UINT32 CVUTextEngine::GetCharacterIndex(VU_UID fontId, VU_UINT32 codePoint) const
{
    // 0 is the missing glyph, the same answer a font gives for a character it lacks.
    return m_pRenderer != nullptr ? m_pRenderer->GetCharacterIndex(fontId, codePoint) : 0;
}

VU_TEXT_HEIGHT CVUTextEngine::GetTextHeight(VU_UID fontId, int size)
{
    return m_pRenderer != nullptr ? m_pRenderer->GetTextHeight(fontId, static_cast<float>(size)) : VU_TEXT_HEIGHT();
}

int CVUTextEngine::GetIndexOfPosition(const CVUTextLayout* layout, float x, float y, float scaleX,
                                      float scaleY) const
{
    return layout != nullptr ? layout->GetIndexOfPosition(x, y, scaleX, scaleY) : -1;
}

VU_FLOAT_RECT CVUTextEngine::GetRectForTextRange(const CVUTextLayout* layout, int start, int end, float scaleX,
                                                 float scaleY) const
{
    return layout != nullptr ? layout->GetRectForTextRange(start, end, scaleX, scaleY)
                             : VU_FLOAT_RECT{0.0f, 0.0f, 0.0f, 0.0f};
}

CVUSharedPtr<const CVUTextLayout> CVUTextEngine::GetTextLayout(const VU_TEXT_RENDER_INFO& info)
{
    CVUSharedPtr<const CVUTextLayout> result;
    // The map holds weak pointers only, so an entry can outlast its layout. In that case the
    // strong pointer comes back null and the text is laid out again.
    std::map<VU_TEXT_RENDER_INFO, CVUWeakPtr<const CVUTextLayout>>::iterator found = m_layoutCache.find(info);
    if (found != m_layoutCache.end())
    {
        result = found->second.ToStrongPtr();
    }
    if (result.Get() == nullptr)
    {
        CVUTextLayout* layout = CreateTextLayout();
        if (!layout->LayoutText(info, m_pRenderer))
        {
            // A failed layout is not cached, so the next request for the same info tries again.
            delete layout;
            return CVUSharedPtr<const CVUTextLayout>();
        }
        result = CVUSharedPtr<const CVUTextLayout>(layout);
        if (found != m_layoutCache.end())
        {
            // The key is still present with an expired pointer. It is renewed in place because
            // emplace would leave an existing key as it is.
            found->second = result;
        }
        else
        {
            m_layoutCache.emplace(info, CVUWeakPtr<const CVUTextLayout>(result));
        }
    }
    return result;
}

void CVUTextEngine::TryRemoveCachedTextLayout(const VU_TEXT_RENDER_INFO& info)
{
    std::map<VU_TEXT_RENDER_INFO, CVUWeakPtr<const CVUTextLayout>>::iterator found = m_layoutCache.find(info);
    // Removes the entry only when its layout is gone. A caller has to release its own pointer
    // first, otherwise the entry stays and can still be shared.
    if (found != m_layoutCache.end() && found->second.IsNull())
    {
        m_layoutCache.erase(found);
    }
}

CVUTextLayout* CVUTextEngine::CreateTextLayout() const
{
    return new CVUTextLayoutICU();
}
