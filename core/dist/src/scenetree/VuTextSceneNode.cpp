/*
 * Keeps a text with its styles and turns them into a layout, bounds and a mesh. Setters such as
 * SetText change the definition and mark it dirty; UpdateEnd later, once the node is visible,
 * brings the text rectangle up to date and has PrepareToDraw rebuild. CreateTextRenderInfo scales
 * the definition into a request, and GetTextLayout keeps the layout of the latest one. The styles
 * form an ordered list in which a style runs from the end of the one before it up to, but not
 * including, its lastCodepointIndex. Measure and ApplyMeasurements work as a pair, the second
 * adopting the box found by the first.
 */
#include "scenetree/VuTextSceneNode.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include <glm/gtc/epsilon.hpp>

#include "graphics/VuTextLayoutLine.h"
#include "graphics/VuTextLayoutLineRun.h"
#include "graphics/VuTextRendererFT.h"
#include "framework/VuFramework.h"
#include "graphics/VuTextEngine.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetManager.h"
#include "asset/VuSystemAssetHelper.h"
#include "graphics/VuTextLayout.h"
#include "layout/VuLayout.h"
#include "layout/VuLayoutConfig.h"
#include "logging/VuLog.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTextureBase.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuUniformBufferId.h"
#include "utility/VuAABB.h"
#include "utility/VuMath.h"
#include "utility/VuTextMarkupParser.h"
#include "utility/VuVuroMarkupParser.h"

VU_DEFINE_RTTI(CVUTextSceneNode);

namespace
{
const char* const LOG_TAG = "CVUTextSceneNode";
// As a lastCodepointIndex it marks a style that reaches to the end of the text, however long the
// text becomes.
const VU_UINT32 WHOLE_TEXT = 0xFFFFFFFFu;
// The font style SetFontFamily asks for where a range has no known font to take the style name
// from.
const char* const REGULAR_STYLE = "Regular";

typedef CVUTextSceneNode::VU_TEXT_STYLE_DEF StyleDef;
typedef CVUTextSceneNode::TextStyleList StyleList;

// The framework's text engine; null when it has none.
CVUTextEngine* GetEngine()
{
    return CVUFramework::GetInstance()->GetTextEngine();
}

// Guards the divisions by the surface scale, and tells whether a maximum width has been set.
bool IsNearlyZero(float value)
{
    return std::fabs(value) <= glm::epsilon<float>();
}

// The count that keeps start + count within 32 bits.
VU_UINT32 ClampCount(VU_UINT32 start, VU_UINT32 count)
{
    // With start 10 and count 0xFFFFFFFF the sum would wrap; the count becomes 0xFFFFFFF5, and the
    // range ends exactly at 0xFFFFFFFF.
    return count > WHOLE_TEXT - start ? WHOLE_TEXT - start : count;
}

// Writes value through the accessor into every style of [start, start +
// count), splitting the styles that straddle either end so that the range
// starts and ends on style boundaries. A null accessor only splits.
template <typename T>
void SetTextStyle(StyleList& styles, VU_UINT32 start, VU_UINT32 count, const T& value,
                  T* (*accessor)(StyleDef*))
{
    if (count == 0)
    {
        return;
    }
    count = ClampCount(start, count);
    if (count == 0)
    {
        // A range starting at 0xFFFFFFFF covers nothing.
        return;
    }
    // Example: one style covers everything and the range is 3 to 7. The split at 3 gives ends 3
    // and 0xFFFFFFFF, the split at 7 gives 3, 7 and 0xFFFFFFFF, and the value goes into the middle
    // style.
    const VU_UINT32 end = start + count;
    VU_UINT32 previousEnd = 0;
    size_t i = 0;
    // Skips the styles that end at or before start. previousEnd is then where the style holding
    // start begins.
    while (i < styles.size() && styles[i].lastCodepointIndex <= start)
    {
        previousEnd = styles[i].lastCodepointIndex;
        ++i;
    }
    // A list whose last style reaches 0xFFFFFFFF can't get here, because a start of 0xFFFFFFFF has
    // already returned. Getting here means the list has a gap at its end.
    if (i == styles.size())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: Misconfigured text styles detected -- cannot set text style at codepoint %u", start);
        abort();
    }
    // When start already lies on a boundary no split is needed, which keeps empty styles out of
    // the list.
    if (start != previousEnd)
    {
        // Copied by value because the insertion may move the elements, and because the front half
        // is shortened first.
        const StyleDef copy = styles[i];
        styles[i].lastCodepointIndex = start;
        styles.insert(styles.begin() + static_cast<std::ptrdiff_t>(i) + 1, copy);
        ++i;
    }
    for (; i < styles.size(); ++i)
    {
        StyleDef& style = styles[i];
        if (style.lastCodepointIndex > end)
        {
            // Taken before the value is written, so that the part beyond the range keeps its old
            // setting.
            const StyleDef copy = style;
            style.lastCodepointIndex = end;
            if (accessor != nullptr)
            {
                *accessor(&style) = value;
            }
            styles.insert(styles.begin() + static_cast<std::ptrdiff_t>(i) + 1, copy);
            // The insertion may have invalidated the style reference, and the range is finished,
            // so the loop must not go on.
            return;
        }
        if (accessor != nullptr)
        {
            *accessor(&style) = value;
        }
        if (style.lastCodepointIndex == end)
        {
            return;
        }
    }
}

// Splits the styles at start and start + count.
void SplitTextStyles(StyleList& styles, VU_UINT32 start, VU_UINT32 count)
{
    ::SetTextStyle<int>(styles, start, count, 0, nullptr);
}

}  // namespace

// ---- Styles and text definition ----------------------------------------------

CVUTextSceneNode::VU_TEXT_STYLE_DEF::VU_TEXT_STYLE_DEF()
    : fontId(-1),
      fontSize(1),
      leading(-1),
      isAllCaps(false),
      scriptMode(VU_SCRIPT_MODE_NORMAL),
      baselineShift(0),
      tracking(0),
      kerning(0),
      color(),
      lastCodepointIndex(WHOLE_TEXT)
{
}

// The range end takes part too: two styles that look the same but end at different code points are
// not equal.
bool CVUTextSceneNode::VU_TEXT_STYLE_DEF::operator==(const VU_TEXT_STYLE_DEF& other) const
{
    return fontId == other.fontId && fontSize == other.fontSize && leading == other.leading &&
           isAllCaps == other.isAllCaps && scriptMode == other.scriptMode && baselineShift == other.baselineShift &&
           tracking == other.tracking && kerning == other.kerning && color == other.color &&
           lastCodepointIndex == other.lastCodepointIndex;
}

// Starts with one default style over the whole text, so that GetTextStyle and the style setters
// find a style at once. Its fontId is -1, and text with that style is not laid out until a font is
// set.
CVUTextSceneNode::VU_TEXT_DEF::VU_TEXT_DEF()
    : text(),
      length(0),
      xJustify(X_JUSTIFY_LEFT),
      multiline(false),
      ellipsis(false),
      fixedWidth(false),
      styles(1, VU_TEXT_STYLE_DEF())
{
}

// ---- Construction ----------------------------------------------------------------

CVUTextSceneNode::CVUTextSceneNode()
    : m_TextDef(),
      m_MarkedUpText(),
      m_bTextDirty(false),
      m_bBoxType(false),
      m_PointBoxRect(),
      m_TextRect(),
      m_MeasuredRect(),
      m_AuthoredBoxRect(),
      m_bTextRectDirty(true),
      m_fMaxTextWidth(0.0f),
      m_bUseFontTables(true),
      m_fTextOffsetX(0.0f),
      m_pLayout(),
      m_CachedRenderInfo()
{
    m_uNodeType = VU_SCENE_NODE_TYPE_TEXT;
    m_CachedRenderInfo.rect.right = 1.0f;
    m_CachedRenderInfo.rect.bottom = 1.0f;
}

CVUTextSceneNode::~CVUTextSceneNode()
{
    if (m_pLayout)
    {
        // The node's own reference has to go first, since the engine keeps a layout that is still
        // held.
        m_pLayout.Reset();
        // The framework may be gone already at teardown: nothing to tidy then.
        CVUFramework* framework = CVUFramework::PeekInstance();
        CVUTextEngine* engine = framework != nullptr ? framework->GetTextEngine() : nullptr;
        if (engine != nullptr)
        {
            engine->TryRemoveCachedTextLayout(m_CachedRenderInfo);
        }
    }
}

// Asks for everything a text change affects: a rebuild in UpdateEnd, a new text rectangle, a
// redraw and a layout pass.
void CVUTextSceneNode::SetTextDirty()
{
    m_bTextDirty = true;
    m_bTextRectDirty = true;
    SetDirtyFlag(DIRTY_CHANGED);
    RequestLayout();
}

// ---- Text and switches -------------------------------------------------------------

void CVUTextSceneNode::SetText(const CVUString& text)
{
    // The styles stay as they are. Their ranges count code points, so after a change of text they
    // cover whatever now stands at those positions.
    SetTextDirty();
    m_TextDef.text = text;
    m_TextDef.length = text.GetLength();
    // Point text becomes multiline when it holds a line break. Box text keeps the setting it was
    // given.
    if (!m_bBoxType)
    {
        m_TextDef.multiline = text.Contains("\n") || text.Contains("\r");
    }
    // Without this, GetMarkedUpText would go on returning the markup of the former text.
    m_MarkedUpText.Clear();
}

void CVUTextSceneNode::SetMarkedUpText(const CVUString& text, CVUTextMarkupParser* parser,
                                       const CVUCustomMarkupTagsProvider* provider)
{
    // With neither a parser nor markup the text is taken as it is, and the styles shrink to the
    // first one, stretched over the whole text.
    if (parser == nullptr && !CVUVuroMarkupParser::HasMarkup(text))
    {
        SetText(text);
        ResetPerCharacterStyles();
        return;
    }
    CVUVuroMarkupParser ownParser;
    const CVUTextMarkupParser* markupParser = parser != nullptr ? parser : &ownParser;
    VU_TEXT_STYLE_DEF defaultStyle;
    if (m_TextDef.styles.empty())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "No default style present in the text definition's styles list. A blank default style will be "
               "assumed.");
    }
    else
    {
        // The first style in the list is the base the parser starts from, so settings made for the
        // start of the old text carry over.
        defaultStyle = m_TextDef.styles.front();
    }
    CVUString plainText;
    TextStyleList styles;
    // A failed parse only warns. Whatever text and styles the parser produced are still assigned
    // below.
    if (!markupParser->ParseMarkup(text, defaultStyle, provider, true, &plainText, &styles))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "One or more errors were encountered while parsing marked-up text. The assigned text and styles may "
               "not be what is expected.");
    }
    // The order matters: SetText clears m_MarkedUpText, so the markup is stored after it. An empty
    // style list from the parser makes SetTextStyles return early and leaves the former styles in
    // place.
    SetText(plainText);
    m_MarkedUpText = text;
    SetTextStyles(styles);
}

const CVUString& CVUTextSceneNode::GetMarkedUpText() const
{
    return m_MarkedUpText.IsEmpty() ? m_TextDef.text : m_MarkedUpText;
}

// A width of 0 leaves the line unbounded; another width fixes it. Multiline is switched off here
// even if the present text holds line breaks, and the next SetText decides it again from the new
// text.
void CVUTextSceneNode::SetPointTypeOn(int width)
{
    SetTextDirty();
    m_bBoxType = false;
    m_PointBoxRect.width = width;
    m_PointBoxRect.height = 0;
    SetMultiline(false);
}

void CVUTextSceneNode::SetBoxTypeOn(int width, int height)
{
    SetTextDirty();
    m_bBoxType = true;
    m_PointBoxRect.width = width;
    m_PointBoxRect.height = height;
    // ApplyMeasurements overwrites m_PointBoxRect with the measured size. The authored size is
    // kept apart so that a later Measure starts from what the caller asked for.
    m_AuthoredBoxRect.width = width;
    m_AuthoredBoxRect.height = height;
}

void CVUTextSceneNode::SetMultiline(bool multiline)
{
    SetTextDirty();
    m_TextDef.multiline = multiline;
}

void CVUTextSceneNode::SetEllipses(bool ellipsis)
{
    SetTextDirty();
    m_TextDef.ellipsis = ellipsis;
}

void CVUTextSceneNode::SetXJustify(X_JUSTIFY justify)
{
    SetTextDirty();
    m_TextDef.xJustify = justify;
}

void CVUTextSceneNode::SetTextOffsetX(float offset)
{
    SetTextDirty();
    m_fTextOffsetX = offset;
}

// Any width that is not nearly zero replaces the width of the text rectangle in the layout
// request, and the width of the mesh's bounding box in PlaceGlyphQuads.
void CVUTextSceneNode::SetTextMaxWidth(float width)
{
    SetTextDirty();
    m_fMaxTextWidth = width;
}

void CVUTextSceneNode::SetUseFontTables(bool use)
{
    // Setting the same value again must not cost a rebuild, so the node becomes dirty only on a
    // change.
    if (use != m_bUseFontTables)
    {
        m_bUseFontTables = use;
        SetTextDirty();
    }
}

// ---- Styles ---------------------------------------------------------------------------

const CVUTextSceneNode::VU_TEXT_STYLE_DEF& CVUTextSceneNode::GetTextStyle(unsigned int index) const
{
    const TextStyleList& styles = m_TextDef.styles;
    // Ends are exclusive. With ends 3, 7 and 0xFFFFFFFF, index 2 gives the first style and index 3
    // the second. The returned reference points into the list, so a later change of styles may
    // invalidate it.
    for (const VU_TEXT_STYLE_DEF& style : styles)
    {
        if (style.lastCodepointIndex > index)
        {
            return style;
        }
    }
    // 0xFFFFFFFF itself lies past every index: the style that reaches to the end covers it.
    if (!styles.empty() && styles.back().lastCodepointIndex == WHOLE_TEXT)
    {
        return styles.back();
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
           "Assertion failed: Misconfigured text styles detected -- cannot locate text style at codepoint index %u",
           index);
    // The method returns a reference and has none to give when the list does not cover the index,
    // so it stops the program.
    abort();
}

template <typename T>
void CVUTextSceneNode::SetStyleField(const T& value, VU_UINT32 start, VU_UINT32 count,
                                     T* (*accessor)(VU_TEXT_STYLE_DEF*))
{
    // The accessor tells which field to write, which lets one range routine serve the setters
    // below. The node becomes dirty even if the value was already set.
    SetTextDirty();
    ::SetTextStyle<T>(m_TextDef.styles, start, count, value, accessor);
}

// This setter and the ones after it, down to SetFontColor, differ in value type and accessor.
// Start and count are in code points, and a count running past 32 bits is cut, so 0xFFFFFFFF means
// up to the end.
void CVUTextSceneNode::SetFontID(long long id, unsigned int start, unsigned int count)
{
    SetStyleField<VU_INT64>(static_cast<VU_INT64>(id), start, count, &VU_TEXT_STYLE_DEF::GetFontIDField);
}

void CVUTextSceneNode::SetFontSize(int size, unsigned int start, unsigned int count)
{
    SetStyleField<int>(size, start, count, &VU_TEXT_STYLE_DEF::GetFontSizeField);
}

void CVUTextSceneNode::SetAllCaps(bool allCaps, unsigned int start, unsigned int count)
{
    SetStyleField<bool>(allCaps, start, count, &VU_TEXT_STYLE_DEF::GetIsAllCapsField);
}

void CVUTextSceneNode::SetLeading(int leading, unsigned int start, unsigned int count)
{
    SetStyleField<int>(leading, start, count, &VU_TEXT_STYLE_DEF::GetLeadingField);
}

void CVUTextSceneNode::SetScriptMode(VU_SCRIPT_MODE mode, unsigned int start, unsigned int count)
{
    SetStyleField<VU_SCRIPT_MODE>(mode, start, count, &VU_TEXT_STYLE_DEF::GetScriptModeField);
}

void CVUTextSceneNode::SetBaselineShift(int shift, unsigned int start, unsigned int count)
{
    SetStyleField<int>(shift, start, count, &VU_TEXT_STYLE_DEF::GetBaselineShiftField);
}

void CVUTextSceneNode::SetTracking(int tracking, unsigned int start, unsigned int count)
{
    SetStyleField<int>(tracking, start, count, &VU_TEXT_STYLE_DEF::GetTrackingField);
}

void CVUTextSceneNode::SetKerning(int kerning, unsigned int start, unsigned int count)
{
    SetStyleField<int>(kerning, start, count, &VU_TEXT_STYLE_DEF::GetKerningField);
}

void CVUTextSceneNode::SetFontColor(const CVUColor& color, unsigned int start, unsigned int count)
{
    SetStyleField<CVUColor>(color, start, count, &VU_TEXT_STYLE_DEF::GetColorField);
}

// Takes over a whole list but keeps only styles whose ends strictly increase. Ends 5, 3, 9 become
// 5, 9, and the last is then stretched to 0xFFFFFFFF. An empty list changes nothing.
void CVUTextSceneNode::SetTextStyles(const TextStyleList& styles)
{
    if (styles.empty())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Cannot set text styles to an empty list.");
        return;
    }
    TextStyleList kept;
    kept.reserve(styles.size());
    for (const VU_TEXT_STYLE_DEF& style : styles)
    {
        if (!kept.empty() && style.lastCodepointIndex <= kept.back().lastCodepointIndex)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
                   "Overlapping or out-of-order style found at codepoint index %u. The style will be ignored.",
                   style.lastCodepointIndex);
            continue;
        }
        kept.push_back(style);
    }
    // The first style is kept without a comparison, so there is a last one here. Stretching it
    // makes the list cover code points that later texts may add.
    kept.back().lastCodepointIndex = WHOLE_TEXT;
    m_TextDef.styles.swap(kept);
}

// Replaces whole styles, not one field, from index up to the style's own lastCodepointIndex. An
// index at or past that end describes an empty range and is refused.
void CVUTextSceneNode::SetTextStyle(const VU_TEXT_STYLE_DEF& style, unsigned int index)
{
    const VU_UINT32 end = style.lastCodepointIndex;
    if (index >= end)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Cannot assign style with last codepoint index %u into position %u",
               end, index);
        return;
    }
    // After the split both ends of the range lie on style boundaries, so the loop can replace
    // entire entries without touching text outside the range.
    SplitTextStyles(m_TextDef.styles, index, end - index);
    for (VU_TEXT_STYLE_DEF& current : m_TextDef.styles)
    {
        if (current.lastCodepointIndex > end)
        {
            break;
        }
        if (current.lastCodepointIndex > index)
        {
            // Where the range held several styles, each becomes a copy with the same end. A lookup
            // stops at the first of them, and the others cover nothing.
            current = style;
        }
    }
}

// The ellipsis style lives in the same list, from the engine's ellipsis index to the end. So
// ResetPerCharacterStyles and SetTextStyles can drop it, and a field setter whose range runs to
// the end changes it as well.
void CVUTextSceneNode::SetEllipsisStyle(const VU_TEXT_STYLE_DEF& style)
{
    VU_TEXT_STYLE_DEF ellipsis(style);
    ellipsis.lastCodepointIndex = WHOLE_TEXT;
    SetTextStyle(ellipsis, CVUTextEngine::g_uTextEllipsisCodepointIndex);
}

// The first style survives and is stretched over the whole text; the rest are removed. An empty
// list receives a default style, so the list is not left without one.
void CVUTextSceneNode::ResetPerCharacterStyles()
{
    SetTextDirty();
    if (m_TextDef.styles.size() >= 2)
    {
        m_TextDef.styles.resize(1);
    }
    if (m_TextDef.styles.empty())
    {
        m_TextDef.styles.push_back(VU_TEXT_STYLE_DEF());
    }
    m_TextDef.styles.front().lastCodepointIndex = WHOLE_TEXT;
}

// ---- Fonts -------------------------------------------------------------------------------

bool CVUTextSceneNode::SetFont(const CVUString& family, const CVUString& style, unsigned int start,
                               unsigned int count)
{
    CVUTextEngine* engine = GetEngine();
    const VU_INT64 id = engine != nullptr ? engine->GetFontId(family, style, false) : -1;
    // An unknown family or style, or a missing engine, leaves the present fonts untouched.
    if (id == -1)
    {
        return false;
    }
    SetFontID(id, start, count);
    return true;
}

// Walks the styles overlapping the range and looks up a replacement once for each distinct font
// id, filling two lists that match by position. It changes no style, so when one lookup fails the
// caller can give up with the text as it was.
template <typename Lookup>
bool CVUTextSceneNode::MapFontsOfRange(VU_UINT32 start, VU_UINT32 end, Lookup lookup, std::vector<VU_INT64>* oldIds,
                                       std::vector<VU_INT64>* newIds) const
{
    for (const VU_TEXT_STYLE_DEF& style : m_TextDef.styles)
    {
        if (style.lastCodepointIndex <= start)
        {
            continue;
        }
        // Styles in the range often share a font. An id that is already listed is not looked up
        // again, which also avoids repeating its log messages.
        bool known = false;
        for (VU_INT64 id : *oldIds)
        {
            known = known || id == style.fontId;
        }
        if (!known)
        {
            VU_INT64 newId = -1;
            if (!lookup(style.fontId, &newId))
            {
                return false;
            }
            oldIds->push_back(style.fontId);
            newIds->push_back(newId);
        }
        // A style that reaches the end of the range is the last one to overlap it.
        if (style.lastCodepointIndex >= end)
        {
            break;
        }
    }
    return true;
}

// Second half of a font change, run after MapFontsOfRange has succeeded. The count must already
// have been through ClampCount, or start + count would wrap. A count of 0 changes nothing.
void CVUTextSceneNode::ReplaceFontsOfRange(VU_UINT32 start, VU_UINT32 count, const std::vector<VU_INT64>& oldIds,
                                           const std::vector<VU_INT64>& newIds)
{
    SplitTextStyles(m_TextDef.styles, start, count);
    const VU_UINT32 end = start + count;
    for (VU_TEXT_STYLE_DEF& style : m_TextDef.styles)
    {
        if (style.lastCodepointIndex > end)
        {
            break;
        }
        if (style.lastCodepointIndex <= start)
        {
            continue;
        }
        for (size_t i = 0; i < oldIds.size(); ++i)
        {
            if (oldIds[i] == style.fontId)
            {
                style.fontId = newIds[i];
                // Stopping at the first match keeps a new id from being mapped again. With 1 to 2
                // and 2 to 3, a style with font 1 must end at 2, not 3.
                break;
            }
        }
    }
}

// Changes the family and keeps the style name of each font in the range, so a bold part asks for
// the bold font of the new family. If one of the fonts is not found, no style changes.
bool CVUTextSceneNode::SetFontFamily(const CVUString& family, unsigned int start, unsigned int count)
{
    CVUTextEngine* engine = GetEngine();
    if (engine == nullptr)
    {
        return false;
    }
    count = ClampCount(start, count);
    const VU_UINT32 end = start + count;
    std::vector<VU_INT64> oldIds;
    std::vector<VU_INT64> newIds;
    const bool found = MapFontsOfRange(
        start, end,
        [engine, &family](VU_INT64 oldId, VU_INT64* newId) {
            const VU_FONT_INFO& info = engine->GetFontInfo(oldId);
            // No font, or one the engine does not know, has no style name to keep.
            const CVUString style = oldId == -1 || info.id == -1 ? CVUString(REGULAR_STYLE) : info.style;
            *newId = engine->GetFontId(family, style, false);
            if (*newId == -1)
            {
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                       "Cannot find font with font family name '%s' and font style '%s'. The text styles will be left "
                       "unmodified.",
                       family.GetData(), style.GetData());
                return false;
            }
            return true;
        },
        &oldIds, &newIds);
    if (!found)
    {
        return false;
    }
    ReplaceFontsOfRange(start, count, oldIds, newIds);
    return true;
}

// The mirror of SetFontFamily: the family of each font stays and the style name changes. There is
// no fallback here, because without a known font there is no family to search in, so the call
// fails.
bool CVUTextSceneNode::SetFontStyle(const CVUString& style, unsigned int start, unsigned int count)
{
    CVUTextEngine* engine = GetEngine();
    if (engine == nullptr)
    {
        return false;
    }
    count = ClampCount(start, count);
    const VU_UINT32 end = start + count;
    std::vector<VU_INT64> oldIds;
    std::vector<VU_INT64> newIds;
    // The lookups for the whole range finish before a style is written, so one missing font leaves
    // the range unmixed.
    const bool found = MapFontsOfRange(
        start, end,
        [engine, &style, start](VU_INT64 oldId, VU_INT64* newId) {
            if (oldId == -1)
            {
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                       "Cannot set font style at codepoint index %u because the currently-assigned text style has no "
                       "assigned font.",
                       start);
                return false;
            }
            const VU_FONT_INFO& info = engine->GetFontInfo(oldId);
            if (info.id == -1)
            {
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                       "Cannot set font style at codepoint index %u because the currently-assigned font that that "
                       "index does not exist.",
                       start);
                return false;
            }
            *newId = engine->GetFontId(info.family, style, false);
            if (*newId == -1)
            {
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                       "Cannot find font with font family name '%s' and font style '%s'. The text styles will be left "
                       "unmodified.",
                       info.family.GetData(), style.GetData());
                return false;
            }
            return true;
        },
        &oldIds, &newIds);
    if (!found)
    {
        return false;
    }
    ReplaceFontsOfRange(start, count, oldIds, newIds);
    return true;
}

// Gives null when the style has no font, when there is no engine and when the engine does not know
// the id, so the two getters below need a single test.
const VU_FONT_INFO* CVUTextSceneNode::GetFontInfoAt(unsigned int index) const
{
    const VU_INT64 id = GetTextStyle(index).fontId;
    CVUTextEngine* engine = id != -1 ? GetEngine() : nullptr;
    const VU_FONT_INFO* info = engine != nullptr ? &engine->GetFontInfo(id) : nullptr;
    return info != nullptr && info->id != -1 ? info : nullptr;
}

const CVUString& CVUTextSceneNode::GetFontFamily(unsigned int index) const
{
    const VU_FONT_INFO* info = GetFontInfoAt(index);
    return info != nullptr ? info->family : CVUString::EMPTY_STRING;
}

const CVUString& CVUTextSceneNode::GetFontStyle(unsigned int index) const
{
    const VU_FONT_INFO* info = GetFontInfoAt(index);
    return info != nullptr ? info->style : CVUString::EMPTY_STRING;
}

// ---- All caps ------------------------------------------------------------------------------

bool CVUTextSceneNode::HasAllCaps(const VU_TEXT_DEF& definition)
{
    for (const VU_TEXT_STYLE_DEF& style : definition.styles)
    {
        if (style.isAllCaps)
        {
            return true;
        }
    }
    return false;
}

// Puts the caps ranges into upper case and moves the style ends to match, as the mapping may
// change the number of code points. If ToUpper makes "SS" of "ß", a caps style covering "aß" ends
// at 3 instead of 2. The ends list, when given, gets one entry per style in the same order.
void CVUTextSceneNode::UpdateTextForAllCaps(const VU_TEXT_DEF& definition, CVUString& text,
                                            std::vector<VU_UINT32>* ends)
{
    const TextStyleList& styles = definition.styles;
    if (ends != nullptr)
    {
        // Filled with the unchanged ends first, so the early returns below leave a usable list.
        ends->clear();
        for (const VU_TEXT_STYLE_DEF& style : styles)
        {
            ends->push_back(style.lastCodepointIndex);
        }
    }
    if (text.IsEmpty() || styles.empty())
    {
        return;
    }
    size_t capsCount = 0;
    for (const VU_TEXT_STYLE_DEF& style : styles)
    {
        capsCount += style.isAllCaps ? 1 : 0;
    }
    if (capsCount == 0)
    {
        return;
    }
    const VU_UINT32 length = text.GetLength();
    // When all styles are caps the whole text is mapped in one go. The slower path is needed only
    // if several ends must move.
    if (capsCount == styles.size())
    {
        const CVUString upper = text.ToUpper();
        // The ranges only move when the mapping changes the number of code
        // points; then they are found piece by piece below.
        if (ends == nullptr || styles.size() == 1 || upper.GetLength() == length)
        {
            text = upper;
            return;
        }
    }
    CVUString result;
    VU_UINT32 position = 0;
    for (size_t i = 0; i < styles.size(); ++i)
    {
        const VU_TEXT_STYLE_DEF& style = styles[i];
        const VU_UINT32 last = style.lastCodepointIndex;
        // The last style usually reaches past the text, so its piece is cut at the text's length.
        const VU_UINT32 end = last == WHOLE_TEXT || last > length ? length : last;
        if (end > position)
        {
            const CVUString piece = text.SubStr(position, end - position);
            result += style.isAllCaps ? piece.ToUpper() : piece;
        }
        // The next piece starts where this range ends. Taking the larger value keeps an end that
        // lies further back from repeating text.
        position = std::max(position, last);
        if (ends != nullptr && last != 0 && last <= length)
        {
            // A range ending inside the text ends where its mapped piece ends.
            (*ends)[i] = result.GetLength();
        }
        if (last == 0 || last > length)
        {
            break;
        }
    }
    if (ends != nullptr)
    {
        // Ranges reaching past the text stay as far past the mapped text's end.
        const VU_UINT64 mapped = result.GetLength();
        for (size_t i = 0; i < styles.size(); ++i)
        {
            const VU_UINT32 last = styles[i].lastCodepointIndex;
            if (last != WHOLE_TEXT && last > length)
            {
                // Example: a text of 3 code points grows to 4, and an end at 5 lay 2 past it, so
                // it moves to 6. The sum is made in 64 bits and capped just below 0xFFFFFFFF,
                // which would otherwise turn a finite end into one meaning the end of the text.
                const VU_UINT64 moved = mapped + (last - length);
                (*ends)[i] = static_cast<VU_UINT32>(std::min<VU_UINT64>(moved, WHOLE_TEXT - 1));
            }
        }
    }
    // Assigned last, since the pieces above are cut out of the original text.
    text = result;
}

// ---- Requests and layout ---------------------------------------------------------------

void CVUTextSceneNode::UpdateTextRect()
{
    // Besides the rectangle this sets m_TextDef.fixedWidth, which CreateTextRenderInfo turns into
    // a flag, so it has to run before a request is made.
    if (!m_bTextRectDirty)
    {
        return;
    }
    if (m_bBoxType)
    {
        m_TextRect = VU_RECT_REL(0, 0, m_PointBoxRect.width, m_PointBoxRect.height);
        m_TextDef.fixedWidth = true;
    }
    else
    {
        // Point text has no box of its own, so it gets a fixed large extent, and the width is
        // bounded only if one was given.
        m_TextRect = VU_RECT_REL(0, 0, POINT_TEXT_EXTENT, POINT_TEXT_EXTENT);
        if (m_PointBoxRect.width != 0)
        {
            m_TextRect.width = m_PointBoxRect.width;
            m_TextDef.fixedWidth = true;
        }
        else
        {
            m_TextDef.fixedWidth = false;
        }
        if (m_TextDef.xJustify == X_JUSTIFY_RIGHT)
        {
            // Shifts the rectangle so that the node's origin is the anchor of the alignment. With
            // a width of 200, x is -200 for right and -100 for centre.
            m_TextRect.x = -m_TextRect.width;
        }
        else if (m_TextDef.xJustify == X_JUSTIFY_CENTER)
        {
            m_TextRect.x = -m_TextRect.width / 2;
        }
    }
    m_bTextRectDirty = false;
}

VU_TEXT_RENDER_INFO CVUTextSceneNode::CreateTextRenderInfo()
{
    // Setters only mark the rectangle as out of date, so it is refreshed before it is read.
    UpdateTextRect();
    return CreateTextRenderInfo(m_TextRect);
}

VU_TEXT_RENDER_INFO CVUTextSceneNode::CreateTextRenderInfo(const VU_RECT_REL& rect) const
{
    const glm::vec3& scale = GetWorldSurfaceScale();
    // Layout sizes are positive, so a mirrored node is laid out like an unmirrored one.
    const float sx = std::fabs(scale.x);
    const float sy = std::fabs(scale.y);
    // Fonts scale alike in both directions, by the smaller factor. At a scale of 2 by 3, size 10
    // becomes 20, while the rectangle uses 2 for its width and 3 for its height.
    const float s = std::min(sx, sy);
    const float width = IsNearlyZero(m_fMaxTextWidth) ? static_cast<float>(rect.width) : m_fMaxTextWidth;

    VU_TEXT_RENDER_INFO info;
    info.rect.left = 0.0f;
    info.rect.top = 0.0f;
    info.rect.right = width * sx;
    info.rect.bottom = static_cast<float>(rect.height) * sy;
    VU_UINT32 flags = 0;
    switch (m_TextDef.xJustify)
    {
        case X_JUSTIFY_LEFT:
            flags |= VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_LEFT;
            break;
        case X_JUSTIFY_CENTER:
            flags |= VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_CENTER;
            break;
        case X_JUSTIFY_RIGHT:
            flags |= VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_RIGHT;
            break;
    }
    flags |= m_TextDef.ellipsis ? VU_TEXT_RENDER_INFO::FLAG_ELLIPSIS : 0u;
    flags |= m_TextDef.multiline ? VU_TEXT_RENDER_INFO::FLAG_MULTILINE : 0u;
    flags |= m_TextDef.fixedWidth ? VU_TEXT_RENDER_INFO::FLAG_BOUNDED_WIDTH : 0u;
    flags |= m_bUseFontTables ? VU_TEXT_RENDER_INFO::FLAG_USE_FONT_TABLES : 0u;
    info.flags = flags;
    info.xOffset = m_fTextOffsetX;
    info.text = m_TextDef.text;
    info.styles.reserve(m_TextDef.styles.size());
    for (const VU_TEXT_STYLE_DEF& definition : m_TextDef.styles)
    {
        VU_TEXT_STYLE style;
        style.fontId = definition.fontId;
        style.fontSize = static_cast<float>(definition.fontSize) * s;
        // A negative leading, the default, means automatic: the line spacing factor times the font
        // size. That size is already scaled, so s is not applied a second time.
        style.leading = definition.leading < 0 ? style.fontSize * CVUTextEngine::g_fLineSpacingFactor
                                               : static_cast<float>(definition.leading) * s;
        style.scriptMode = definition.scriptMode;
        style.baselineShift = static_cast<float>(definition.baselineShift) * s;
        style.tracking = static_cast<float>(definition.tracking);
        style.kerning = static_cast<float>(definition.kerning);
        style.color = definition.color;
        style.lastCodepointIndex = definition.lastCodepointIndex;
        info.styles.push_back(style);
    }
    std::vector<VU_UINT32> ends;
    // The mapping works on the request's copy, so m_TextDef.text keeps the text as it was set.
    UpdateTextForAllCaps(m_TextDef, info.text, &ends);
    // The request's styles were built in the definition's order, so the moved ends match them by
    // position.
    for (size_t i = 0; i < info.styles.size() && i < ends.size(); ++i)
    {
        info.styles[i].lastCodepointIndex = ends[i];
    }
    return info;
}

bool CVUTextSceneNode::CanLayOut(const VU_TEXT_RENDER_INFO& info) const
{
    // Empty text needs no font, so it can be laid out even while the default style still has none.
    if (info.text.IsEmpty())
    {
        return true;
    }
    for (const VU_TEXT_STYLE& style : info.styles)
    {
        // One style without a font is enough to refuse the text, even if its range lies past the
        // end of the text.
        if (style.fontId < 0)
        {
            if (!m_bMissingFontReported)
            {
                // Remembered so that the message does not come back with each new request.
                m_bMissingFontReported = true;
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Text node [%s] has no font: its text is not drawn.",
                       GetName().GetData());
            }
            return false;
        }
    }
    return true;
}

const CVUSharedPtr<const CVUTextLayout>& CVUTextSceneNode::GetTextLayout(const VU_TEXT_RENDER_INFO& info)
{
    // The request is the key: as long as text, styles, flags and sizes compare equal, the layout
    // held is returned without asking the engine. The result is null without an engine or a usable
    // font, and it refers to a member that a later call may replace.
    if (info != m_CachedRenderInfo)
    {
        // Dropped before the engine is asked to remove it, for a layout still held by this node
        // would stay in the engine's cache.
        m_pLayout.Reset();
        CVUTextEngine* engine = GetEngine();
        if (engine != nullptr)
        {
            // Goes only when no other node holds that layout any more.
            engine->TryRemoveCachedTextLayout(m_CachedRenderInfo);
            if (CanLayOut(info))
            {
                m_pLayout = engine->GetTextLayout(info);
            }
        }
        // Stored even when no layout came out, so the same request is not tried again until
        // something in it changes.
        m_CachedRenderInfo = info;
    }
    return m_pLayout;
}

// Bounds of the glyphs themselves, in the node's own units. The layout works in scaled units, so
// its values are divided by the scale and then moved by the text rectangle's position. Empty text,
// a missing layout and a zero scale all give an empty rectangle.
VU_FLOAT_RECT CVUTextSceneNode::CalculateTightTextRect()
{
    const VU_FLOAT_RECT none = {0.0f, 0.0f, 0.0f, 0.0f};
    const VU_TEXT_RENDER_INFO info = CreateTextRenderInfo();
    const CVUSharedPtr<const CVUTextLayout>& layout = GetTextLayout(info);
    if (info.text.IsEmpty() || !layout)
    {
        return none;
    }
    const VU_UINT32 lineCount = GetDrawnLineCount(*layout);
    float offset = layout->GetGlyphBoxVerticalOffset();
    // Point text has its origin on the first baseline and not at the top, so the distance to that
    // baseline is taken off as well.
    if (!m_bBoxType)
    {
        offset += layout->GetFirstBaselineVerticalOffset();
    }
    VU_FLOAT_RECT rect;
    // The world surface scale with its signs: a mirrored text has its bounds mirrored.
    const glm::vec3& scale = GetWorldSurfaceScale();
    // GetGlyphBounds comes first because it fills rect. The scale tests must precede the divisions
    // below.
    if (!GetGlyphBounds(*layout, lineCount, &rect) || IsNearlyZero(scale.x) || IsNearlyZero(scale.y))
    {
        return none;
    }
    const float x = static_cast<float>(m_TextRect.x);
    const float y = static_cast<float>(m_TextRect.y);
    const float verticalShift = offset / std::min(scale.x, scale.y);
    // Example: at scale 2 with a text rectangle at x = -100, glyphs from 10 to 50 give -95 to -75.
    rect.left = rect.left / scale.x + x;
    rect.right = rect.right / scale.x + x;
    rect.top = rect.top / scale.y + y - verticalShift;
    rect.bottom = rect.bottom / scale.y + y - verticalShift;
    return rect;
}

float CVUTextSceneNode::GetTextWidth()
{
    // May create a layout if the request has changed since the last one. Empty text gives 0.
    const VU_FLOAT_RECT rect = CalculateTightTextRect();
    return rect.right - rect.left;
}

float CVUTextSceneNode::GetTextHeight()
{
    const VU_FLOAT_RECT rect = CalculateTightTextRect();
    return rect.bottom - rect.top;
}

// Measures by line metrics, not by glyph outlines: the widest line gives the width, and the sum of
// the line leadings gives the height. A null layout gives an empty box, which callers use for text
// that could not be laid out.
VU_FLOAT_RECT_REL CVUTextSceneNode::CalculateGlyphBox(const CVUTextLayout* layout, const VU_RECT_REL& rect) const
{
    const glm::vec3& scale = GetWorldSurfaceScale();
    const float sx = std::fabs(scale.x);
    const float sy = std::fabs(scale.y);
    if (layout == nullptr || IsNearlyZero(sx) || IsNearlyZero(sy))
    {
        return VU_FLOAT_RECT_REL();
    }
    float widest = 0.0f;
    float height = 0.0f;
    for (VU_UINT32 l = 0; l < layout->GetLineCount(); ++l)
    {
        const CVUTextLayoutLine* line = layout->GetTextLine(l);
        if (line != nullptr)
        {
            widest = std::max(widest, line->GetWidth());
            height += line->GetLeading();
        }
    }
    VU_FLOAT_RECT_REL box(0.0f, -layout->GetGlyphBoxVerticalOffset(), widest / sx, height / sy);
    // Box text is aligned within its box, point text around its origin. For a text 100 wide in a
    // box of 300, right alignment gives x = 200 and centre 100; as point text the same gives -100
    // and -50.
    const float free = m_bBoxType ? static_cast<float>(rect.width) - box.width : -box.width;
    if (m_TextDef.xJustify == X_JUSTIFY_RIGHT)
    {
        box.x = free;
    }
    else if (m_TextDef.xJustify == X_JUSTIFY_CENTER)
    {
        box.x = free * 0.5f;
    }
    return box;
}

// Uses the layout and rectangle as they were last stored, without refreshing them. After a setter
// call it still describes the old text.
VU_FLOAT_RECT_REL CVUTextSceneNode::CalculateGlyphBox() const
{
    return CalculateGlyphBox(m_pLayout.Get(), m_TextRect);
}

// Tries the text in another rectangle with a layout of its own, so the cached layout and the drawn
// text are not disturbed. Measure uses it to test a size before it is adopted.
VU_FLOAT_RECT_REL CVUTextSceneNode::CalculateGlyphBox(const VU_RECT_REL& rect) const
{
    CVUTextEngine* engine = GetEngine();
    if (engine == nullptr)
    {
        return VU_FLOAT_RECT_REL();
    }
    const VU_TEXT_RENDER_INFO info = CreateTextRenderInfo(rect);
    if (!CanLayOut(info))
    {
        return CalculateGlyphBox(nullptr, rect);
    }
    CVUTextLayout* layout = engine->CreateTextLayout();
    // The trial layout belongs to this method. The box is computed before the layout is deleted,
    // and a failed run counts as no layout.
    const bool laidOut = layout->LayoutText(info, engine->GetTextRenderer());
    const VU_FLOAT_RECT_REL box = CalculateGlyphBox(laidOut ? layout : nullptr, rect);
    delete layout;
    return box;
}

VU_FLOAT_RECT CVUTextSceneNode::GetRectForTextRange(int first, int second, float scaleX, float scaleY)
{
    // The request is built afresh, so the answer matches the present text even if the mesh has not
    // been rebuilt yet.
    const VU_TEXT_RENDER_INFO info = CreateTextRenderInfo();
    const CVUSharedPtr<const CVUTextLayout>& layout = GetTextLayout(info);
    CVUTextEngine* engine = layout ? GetEngine() : nullptr;
    if (engine == nullptr)
    {
        const VU_FLOAT_RECT none = {0.0f, 0.0f, 0.0f, 0.0f};
        return none;
    }
    return engine->GetRectForTextRange(layout.Get(), first, second, scaleX, scaleY);
}

int CVUTextSceneNode::GetIndexOfPosition(float x, float y, float scaleX, float scaleY)
{
    const VU_TEXT_RENDER_INFO info = CreateTextRenderInfo();
    const CVUSharedPtr<const CVUTextLayout>& layout = GetTextLayout(info);
    CVUTextEngine* engine = layout ? GetEngine() : nullptr;
    // Without a layout or an engine the answer is 0, which a caller can't tell from the first
    // position in the text.
    return engine != nullptr ? engine->GetIndexOfPosition(layout.Get(), x, y, scaleX, scaleY) : 0;
}

// ---- Shared by the drawable kinds -------------------------------------------------------

VU_UINT32 CVUTextSceneNode::GetDrawnLineCount(const CVUTextLayout& layout) const
{
    // The layout may hold more lines than are shown. Text that is not multiline draws its first
    // line, or nothing if there are no lines.
    const VU_UINT32 lines = layout.GetLineCount();
    return m_TextDef.multiline ? lines : std::min(1u, lines);
}

// Counts the glyphs of the first lineCount lines, skipping null lines and runs. Pass the result of
// GetDrawnLineCount, so that hidden lines are not counted.
VU_UINT32 CVUTextSceneNode::CountGlyphs(const CVUTextLayout& layout, VU_UINT32 lineCount)
{
    VU_UINT32 total = 0;
    for (VU_UINT32 l = 0; l < lineCount; ++l)
    {
        const CVUTextLayoutLine* line = layout.GetTextLine(l);
        for (VU_UINT32 r = 0; line != nullptr && r < line->GetTextRunCount(); ++r)
        {
            const CVUTextLayoutLineRun* run = line->GetTextRun(r);
            total += run != nullptr ? run->GetGlyphCount() : 0u;
        }
    }
    return total;
}

bool CVUTextSceneNode::GetGlyphBounds(const CVUTextLayout& layout, VU_UINT32 lineCount, VU_FLOAT_RECT* bounds)
{
    // Starts with the extremes reversed so that the first glyph sets all four sides. If there is
    // no glyph they stay that way, so bounds may be used only after a return of true.
    bounds->left = FLT_MAX;
    bounds->top = FLT_MAX;
    bounds->right = -FLT_MAX;
    bounds->bottom = -FLT_MAX;
    bool any = false;
    for (VU_UINT32 l = 0; l < lineCount; ++l)
    {
        const CVUTextLayoutLine* line = layout.GetTextLine(l);
        for (VU_UINT32 r = 0; line != nullptr && r < line->GetTextRunCount(); ++r)
        {
            const CVUTextLayoutLineRun* run = line->GetTextRun(r);
            for (VU_UINT32 g = 0; run != nullptr && g < run->GetGlyphCount(); ++g)
            {
                const VU_GLYPH_INFO& glyph = run->GetGlyphInfo(g);
                bounds->left = std::min(bounds->left, glyph.x);
                bounds->top = std::min(bounds->top, glyph.y);
                bounds->right = std::max(bounds->right, glyph.x + static_cast<float>(glyph.width));
                bounds->bottom = std::max(bounds->bottom, glyph.y + static_cast<float>(glyph.height));
                any = true;
            }
        }
    }
    return any;
}

// Leaves the node with no mesh and no size. The dirty flag is cleared because there is nothing
// left to build for this text.
void CVUTextSceneNode::ClearTextMesh()
{
    m_bTextDirty = false;
    SetMesh(CVUSharedPtr<CVUMesh>());
    SetSize(glm::vec3(0.0f), true);
}

// Judges the result of filling the vertices and says whether to go on. No quads clears the mesh
// and returns false, so the caller must stop there; text that was cut off only warns and still
// returns true.
bool CVUTextSceneNode::CheckGlyphQuads(VU_UINT32 quads, VU_UINT32 total, bool truncated, const char* tag,
                                       const char* overflow)
{
    if (quads == 0)
    {
        VU_LOG(tag, VU_LOG_SEVERITY_ERROR, "Text node no text...");
        ClearTextMesh();
        return false;
    }
    // More quads than glyphs counted means that counting and filling disagree, so the vertex data
    // can't be relied on.
    if (quads > total)
    {
        VU_LOG(tag, VU_LOG_SEVERITY_FATAL, "%s", overflow);
        abort();
    }
    if (truncated)
    {
        VU_LOG(tag, VU_LOG_SEVERITY_WARNING, "Assertion failed: Too many vertices (%u glyphs; the first %u are drawn)",
               total, MAX_GLYPH_QUADS);
    }
    return true;
}

// Uploads the vertices and makes sure there is a mesh to draw them. The first call creates the
// buffer and the mesh, later calls reuse both. A quad has 4 vertices and 6 indices, so 10 glyphs
// make 40 vertices and 60 indices.
void CVUTextSceneNode::StoreGlyphQuads(CVUSharedPtr<CVUAssetBufferObjectData>& buffer, const char* prefix,
                                       const void* vertices, VU_UINT32 quads, VU_UINT32 vertexSize,
                                       VU_UINT32 quadCapacity, const CVUMesh::VU_ATTRIBUTE_BINDING* bindings,
                                       VU_UINT32 bindingCount)
{
    // Noted now because buffer is set just below, while naming and registering it must wait until
    // it holds data.
    const bool created = !buffer;
    if (created)
    {
        buffer = CVUSharedPtr<CVUAssetBufferObjectData>(new CVUAssetBufferObjectData());
        buffer->SetType(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX);
    }
    buffer->SetData(static_cast<const VU_UINT8*>(vertices), quads * 4u, vertexSize);
    if (created)
    {
        buffer->SetName(CVUString(prefix) + "[" + GetName() + "]");
        CVUAssetManager* manager = CVUFramework::GetInstance()->GetAssetManager();
        if (manager != nullptr)
        {
            manager->AddAsset(buffer);
        }
    }
    // Tested apart from the buffer: ClearTextMesh drops the mesh but not the buffer, so an
    // existing buffer can need a new mesh.
    if (!m_pMesh)
    {
        CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
        mesh->AddVertexBuffer(buffer, CVUMesh::VU_BUFFER_OWNERSHIP_SHARED);
        // The index pattern is the same for every text, so the index buffer comes from the system
        // assets as a shared one instead of being made per node.
        mesh->SetIndexBuffer(CVUSystemAssetHelper::GetAssetTextAtlasIBO(quadCapacity),
                             CVUMesh::VU_BUFFER_OWNERSHIP_SHARED);
        mesh->SetPrimitive(CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLES);
        for (VU_UINT32 i = 0; i < bindingCount; ++i)
        {
            mesh->AddBinding(bindings[i]);
        }
        mesh->SetDepthTesting(false);
        mesh->SetCulling(false);
        SetMesh(mesh);
    }
    else
    {
        // The new text may have more quads than the index buffer was made for, so it is enlarged
        // to the capacity asked for before the index count grows.
        CVUSystemAssetHelper::EnlargeTextAtlasIBO(m_pMesh->GetIndexBuffer(), quadCapacity);
        SetDirtyFlag(DIRTY_MESH);
    }
    // The index buffer may hold more than this text needs. The count limits drawing to the quads
    // just stored.
    m_pMesh->SetIndexCount(quads * 6u);
}

// Writes position and size into the mesh's transform and gives the node the same size. A mesh must
// exist already, so StoreGlyphQuads has to run first.
void CVUTextSceneNode::PlaceGlyphQuads(float x, float y, float width, float height)
{
    glm::mat4 transform = m_pMesh->GetTransform();
    transform[3][0] = x;
    transform[3][1] = y;
    transform[0][0] = width;
    transform[1][1] = height;
    transform[2][2] = 1.0f;
    m_pMesh->SetTransform(transform);
    SetSize(glm::vec3(width, height, 1.0f), true);
    // The bounding box follows the size just set, except that a maximum width replaces its width,
    // so it can be wider or narrower than the glyphs.
    glm::vec3 extents = m_Size;
    if (!IsNearlyZero(m_fMaxTextWidth))
    {
        extents.x = m_fMaxTextWidth;
    }
    const glm::vec3 corner(transform[3][0], transform[3][1], transform[3][2]);
    CVUAABB box;
    box.SetCorners(corner, corner + extents);
    m_pMesh->SetAxisAlignedBoundingBox(box);
}

// Builds a new material with the glyph texture in slot 0 and one float uniform, and puts it in the
// node's first material slot. The uniform is skipped if the material has no uniform object.
void CVUTextSceneNode::SetGlyphMaterial(const CVUSharedPtr<CVUAssetShaderProgram>& program,
                                        const CVUSharedPtr<CVUAssetTextureBase>& texture, const char* uniform,
                                        float value)
{
    CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
    material->SetShaderProgram(program);
    material->SetTexture(0, texture, static_cast<VU_FLOAT*>(nullptr));
    const CVUSharedPtr<IVUUniformBufferObject>& uniforms = material->GetShaderUniforms();
    if (uniforms)
    {
        uniforms->Set(CVUUniformBufferId::Generate(uniform), IVUUniformBufferObject::VU_UNIFORM_FLOAT, 1,
                      reinterpret_cast<char*>(&value));
    }
    SetMaterial(material, 0);
}

// Undoes the registration made in StoreGlyphQuads. A null buffer is ignored, so it may be called
// more than once.
void CVUTextSceneNode::ReleaseGlyphVertexBuffer(CVUSharedPtr<CVUAssetBufferObjectData>& buffer)
{
    if (!buffer)
    {
        return;
    }
    // During teardown the framework may already be gone. The node's own reference is still
    // released below.
    CVUFramework* framework = CVUFramework::PeekInstance();
    if (framework != nullptr && framework->GetAssetManager() != nullptr)
    {
        framework->GetAssetManager()->RemoveAsset(buffer);
    }
    buffer.Reset();
}

// ---- Scene node overrides ----------------------------------------------------------------

void CVUTextSceneNode::UpdateEnd()
{
    CVUSceneNode::UpdateEnd();
    // While the node is hidden the flag stays set, so several changes cost one rebuild, made when
    // the node is next visible.
    if (m_bTextDirty && IsTrulyVisible())
    {
        // The rectangle comes first because drawing is prepared from it.
        UpdateTextRect();
        PrepareToDraw();
        m_bTextDirty = false;
    }
}

void CVUTextSceneNode::WorldSurfaceScaleUpdated()
{
    CVUSceneNode::WorldSurfaceScaleUpdated();
    // Font sizes and the rectangle in the request are multiplied by the surface scale, so a new
    // scale needs a new layout.
    SetTextDirty();
}

void CVUTextSceneNode::TransformUpdated()
{
    CVUSceneNode::TransformUpdated();
    // The clipping box follows the mesh's bounding box in world space, so it is renewed when the
    // transform changes. Before the text is first built there is no mesh to take it from.
    if (GetClipping() && m_pMesh)
    {
        const CVUAABB& meshBox = m_pMesh->GetAxisAlignedBoundingBox();
        CVUAABB box;
        box.SetCorners(meshBox.GetTopLeft(), meshBox.GetBottomRight());
        box.Transform(GetWorldTransform());
        SetClippingBox(box);
    }
}

void CVUTextSceneNode::Measure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth)
{
    (void)depth;
    // A node whose layout is clean keeps its measurements, and its children are not visited
    // either.
    if (GetLayoutDirtyFlag() == LAYOUT_CLEAN)
    {
        return;
    }
    const CVULayoutConfig* config = GetLayoutConfig(LAYOUT_CONFIG_FETCH_EXISTING);
    if (CVULayout::IsLayoutable(this) && m_bBoxType && config != nullptr)
    {
        // A size equal to the node's present one is treated like no demand at all, and the text
        // box becomes the upper limit instead. The node's size is that of its glyphs, which may be
        // smaller than the box, and would otherwise shrink the box on each pass.
        const bool widthFromBox = glm::epsilonEqual(width.m_fSize, m_Size.x, glm::epsilon<float>()) ||
                                  width.m_eMode == MEASURE_MODE_UNDEFINED;
        const bool heightFromBox = glm::epsilonEqual(height.m_fSize, m_Size.y, glm::epsilon<float>()) ||
                                   height.m_eMode == MEASURE_MODE_UNDEFINED;
        const MeasureSpec widthSpec =
            widthFromBox ? MeasureSpec::CreateUpToSpec(static_cast<float>(m_PointBoxRect.width)) : width;
        const MeasureSpec heightSpec =
            heightFromBox ? MeasureSpec::CreateUpToSpec(static_cast<float>(m_PointBoxRect.height)) : height;
        const CVULayoutConfig::SizeConstraints& constraints = config->GetSizeConstraints();
        // The authored size goes in, not the current box, so that an earlier pass's result is not
        // taken for what the caller asked.
        m_MeasuredRect.width = VU_TO_INT(CVULayout::CalculateDimension(
            widthSpec, constraints.width, static_cast<float>(m_AuthoredBoxRect.width)));
        m_MeasuredRect.height = VU_TO_INT(CVULayout::CalculateDimension(
            heightSpec, constraints.height, static_cast<float>(m_AuthoredBoxRect.height)));
        // With the box unchanged the present size still holds, and the trial layout below is
        // spared.
        if (m_MeasuredRect.width == m_PointBoxRect.width && m_MeasuredRect.height == m_PointBoxRect.height)
        {
            SetMeasuredSize(m_Size);
        }
        else
        {
            // The new box changes where lines break, so the text is laid out on trial to learn its
            // size. The box itself is adopted later, in ApplyMeasurements.
            const VU_FLOAT_RECT_REL box = CalculateGlyphBox(m_MeasuredRect);
            SetMeasuredSize(glm::vec3(box.width, box.height, IsNearlyZero(box.width) ? 0.0f : 1.0f));
        }
    }
    else
    {
        SetMeasuredSize(m_Size);
        // Makes the measured box equal to the current one, so ApplyMeasurements finds nothing to
        // change.
        m_MeasuredRect.width = m_PointBoxRect.width;
        m_MeasuredRect.height = m_PointBoxRect.height;
    }
    for (CVUSceneNode* child : m_vChildren)
    {
        // Children are offered their own present size as the upper limit, not the size of the
        // text.
        const glm::vec3& size = child->GetSize();
        child->Measure(MeasureSpec::CreateUpToSpec(size.x), MeasureSpec::CreateUpToSpec(size.y),
                       MeasureSpec::CreateUpToSpec(size.z));
    }
}

void CVUTextSceneNode::ApplyMeasurements()
{
    if (GetLayoutDirtyFlag() == LAYOUT_CLEAN)
    {
        return;
    }
    // Runs after Measure and adopts its box. The conditions repeat those of Measure, and an equal
    // box needs no rebuild.
    if (CVULayout::IsLayoutable(this) && m_bBoxType && GetLayoutConfig(LAYOUT_CONFIG_FETCH_EXISTING) != nullptr &&
        (m_MeasuredRect.width != m_PointBoxRect.width || m_MeasuredRect.height != m_PointBoxRect.height))
    {
        m_PointBoxRect.width = m_MeasuredRect.width;
        m_PointBoxRect.height = m_MeasuredRect.height;
        // The flag is set directly because SetTextDirty would also request another layout in the
        // middle of this one.
        m_bTextRectDirty = true;
        UpdateTextRect();
        // Rebuilt at once, not left to UpdateEnd, because m_bTextDirty is not set here.
        PrepareToDraw();
    }
    for (size_t i = 0; i < m_vChildren.size(); ++i)
    {
        m_vChildren[i]->ApplyMeasurements();
    }
    // Cleared last: both Measure and this method return early on a clean flag, so it must stay
    // dirty until the box and the children are done.
    m_eLayoutDirtyFlag = LAYOUT_CLEAN;
}

CVUString CVUTextSceneNode::GetDumpTreeString() const
{
    CVUString text = CVUSceneNode::GetDumpTreeString();
    text += " text=\"";
    text += m_TextDef.text;
    text += "\"";
    return text;
}
