/*
 * Turns styled text into positioned glyph lines inside a rectangle and answers hit tests and range
 * boxes from them. LayoutText converts the text to UTF-16, splits it at paragraph separators,
 * gives each non-empty paragraph a CVUParagraphLayout and pulls lines from it. Each pulled line is
 * measured by LineMetrics, copied glyph by glyph into a CVUTextLayoutLine by PlaceRunGlyphs, then
 * shifted for alignment and stored in m_lines. When an ellipsis is wanted and text is left over,
 * the whole layout runs a second time with the known line count, so that the last line can be
 * narrowed and the ellipsis added. The query methods read the state of the latest layout, so
 * LayoutText has to run before they return anything useful.
 */
#include "graphics/VuTextLayoutICU.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "graphics/VuParagraphLayout.h"
#include "graphics/VuTextLayoutLine.h"
#include "graphics/VuTextLayoutLineRun.h"
#include "graphics/VuTextRendererFT.h"
#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUTextLayoutICU";
// A box whose width or height is no larger than this counts as empty, and LayoutText returns false
// for it.
const float SIZE_TOLERANCE = FLT_EPSILON;
// Wrap width when neither the ellipsis nor the bounded width flag is set: wide enough that
// ordinary text breaks only at paragraph separators.
const float UNBOUNDED_LINE_WIDTH = 1000000.0f;
// Floor for a narrowed line, so that nextLine is not handed a zero or negative width when the
// ellipsis needs more room than the box has.
const float SMALLEST_LINE_WIDTH = 1.0f;
const VU_UINT8 PARAGRAPH_LEVEL_FROM_TEXT = 0xFE;
// Style limits from this value up are sentinels, not positions in the text, and StyleLimitInUnits
// passes them through unchanged.
const VU_UINT32 ELLIPSIS_STYLE_INDEX = 4294967294u;

// Line feed, carriage return, line separator, paragraph separator and next line each end a
// paragraph. CR LF matches twice here; LayoutText joins the two when it steps past them.
bool IsParagraphSeparator(VU_UINT16 unit)
{
    return unit == 0x000A || unit == 0x000D || unit == 0x2028 || unit == 0x2029 || unit == 0x0085;
}

bool IsHighSurrogate(VU_UINT16 unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(VU_UINT16 unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Wrap width left once the ellipsis has its room: width 200 with reserve 14 gives 186, while width
// 10 with reserve 14 gives the floor of 1.
float ReducedLineWidth(float width, float reserve)
{
    const float reduced = width - reserve;
    return reduced > SMALLEST_LINE_WIDTH ? reduced : SMALLEST_LINE_WIDTH;
}

// Returns null for a run without a font or with a font of another class, and the callers skip such
// runs. The class ID comparison is what justifies the static_cast below.
const CVULEFontInstanceFT* FontOf(const CVUParagraphLayout::VisualRun* run)
{
    const CVULEFontInstance* font = run->getFont();
    if (font == nullptr || font->getDynamicClassID() != CVULEFontInstanceFT::getStaticClassID())
    {
        return nullptr;
    }
    return static_cast<const CVULEFontInstanceFT*>(font);
}

// Moves every glyph record of the line right by dx.
void ShiftLine(CVUTextLayoutLine* line, float dx)
{
    if (dx == 0.0f)
    {
        return;
    }
    for (VU_UINT32 r = 0; r < line->GetTextRunCount(); ++r)
    {
        CVUTextLayoutLineRun* run = line->GetTextRun(r);
        for (VU_UINT32 g = 0; g < run->GetGlyphCount(); ++g)
        {
            // The record is edited as a copy, so the change reaches the run only through
            // UpdateGlyphInfo.
            VU_GLYPH_INFO glyph = run->GetGlyphInfo(g);
            glyph.x += dx;
            run->UpdateGlyphInfo(g, glyph);
        }
    }
}

// Width of a record for hit testing: blanks count with their advance.
float HitWidth(const VU_GLYPH_INFO& glyph)
{
    return glyph.width != 0 ? static_cast<float>(glyph.width) : glyph.xAdvance;
}

// Converts a glyph record from layout coordinates to the caller's by dividing by the scales, which
// must not be zero. With scaleX 2, a glyph at x 20 and 10 wide spans 10 to 15.
VU_FLOAT_RECT GlyphBox(const VU_GLYPH_INFO& glyph, float scaleX, float scaleY)
{
    VU_FLOAT_RECT box;
    box.left = glyph.x / scaleX;
    box.top = glyph.y / scaleY;
    box.right = (glyph.x + HitWidth(glyph)) / scaleX;
    box.bottom = (glyph.y + static_cast<float>(glyph.height)) / scaleY;
    return box;
}

// The glyph measures of the fonts a text uses, one RunMetrics per font and
// effective size, resolved once for the whole text.
class TextMetrics
{
public:
    explicit TextMetrics(const CVUTextRendererFT* renderer) : m_pRenderer(renderer) {}

    // Finds the entry by a linear search with an exact size comparison, and adds one on a miss.
    // Adding can reallocate the vector, so a returned reference holds only until the next call
    // that meets a new font or size; callers fetch it per run and do not keep it.
    CVUTextRendererFT::RunMetrics& Of(const CVULEFontInstanceFT* font)
    {
        const VU_UID fontId = font->GetFontID();
        const float size = font->GetEffectiveFontSize();
        for (CVUTextRendererFT::RunMetrics& metrics : m_fonts)
        {
            if (metrics.GetFontID() == fontId && metrics.GetSize() == size)
            {
                return metrics;
            }
        }
        m_fonts.emplace_back(m_pRenderer, fontId, size);
        return m_fonts.back();
    }

private:
    const CVUTextRendererFT* m_pRenderer;
    std::vector<CVUTextRendererFT::RunMetrics> m_fonts;
};

// The measures of every glyph of a line, asked for once: per run, the position of
// its first glyph in the arrays; per glyph, whether the renderer had metrics and
// which. lastRun and lastGlyph: the last glyph (run, position) with ink; (0, 0)
// without one.
struct LineMetrics
{
    std::vector<size_t> runStart;
    std::vector<VU_GLYPH_FONT_INFO> glyphs;
    std::vector<char> found;
    VU_INT32 lastRun = 0;
    VU_INT32 lastGlyph = 0;

    // Refills the arrays for one line; the object is reused from line to line to keep their
    // capacity. LayoutText must call it before it places the runs of that line, because
    // PlaceRunGlyphs reads the results by position.
    [[gnu::noinline]] void Measure(const CVUParagraphLayout::Line* line, TextMetrics& metrics)
    {
        runStart.clear();
        lastRun = 0;
        lastGlyph = 0;
        // Each run's place in the arrays, then the arrays sized once for the line.
        size_t total = 0;
        for (VU_INT32 r = 0; r < line->countRuns(); ++r)
        {
            runStart.push_back(total);
            const CVUParagraphLayout::VisualRun* run = line->getVisualRun(r);
            // A run without a usable font takes no slots, so the next run starts at the same
            // place. Runs of 3 glyphs, 5 glyphs in a foreign font and 2 glyphs give starts 0, 3, 3
            // and a total of 5.
            total += FontOf(run) != nullptr ? static_cast<size_t>(run->getGlyphCount()) : 0;
        }
        // Resizing keeps values from the previous line, but the loop below overwrites each slot,
        // since the total counts exactly the glyphs it visits.
        glyphs.resize(total);
        found.resize(total);
        for (VU_INT32 r = 0; r < line->countRuns(); ++r)
        {
            const CVUParagraphLayout::VisualRun* run = line->getVisualRun(r);
            const CVULEFontInstanceFT* font = FontOf(run);
            if (font == nullptr)
            {
                continue;
            }
            CVUTextRendererFT::RunMetrics& fontMetrics = metrics.Of(font);
            const VU_LE_GLYPH_ID* ids = run->getGlyphs();
            const VU_INT32 count = run->getGlyphCount();
            const size_t first = runStart[static_cast<size_t>(r)];
            for (VU_INT32 g = 0; g < count; ++g)
            {
                VU_GLYPH_FONT_INFO& glyph = glyphs[first + static_cast<size_t>(g)];
                glyph = VU_GLYPH_FONT_INFO();
                // PlaceRunGlyphs masks the ID in the same way, so the measures stored here belong
                // to the glyph it places.
                const bool measured = fontMetrics.Get(ids[g] & 0xFFFF, glyph);
                found[first + static_cast<size_t>(g)] = measured ? 1 : 0;
                // Blanks have neither width nor height and do not move the mark. LayoutText uses
                // it to drop runs that hold only blanks after the last ink, and to choose the
                // glyph that gets kerning as its advance offset.
                if (measured && (glyph.width != 0 || glyph.height != 0))
                {
                    lastRun = r;
                    lastGlyph = g;
                }
            }
        }
    }
};

// Places the glyphs of one visual run, measured by lineMetrics from first on, in a
// line run at the pen position: each glyph at penX + its x + kerning and penY +
// its y - baselineShift, with the advance offset (kerning for the glyph at
// lastValid, the line's last with ink). A glyph without metrics is asked for again
// (and its failure reported again) before it is left out, as every request is.
// Kept out of line: in the layout's loop the compiler runs out of registers.
[[gnu::noinline]] void PlaceRunGlyphs(CVUTextLayoutLineRun* run, const CVUParagraphLayout::VisualRun* visualRun,
                                      LineMetrics& lineMetrics, size_t first, CVUTextRendererFT::RunMetrics& metrics,
                                      float penX, float penY, float kerning, float baselineShift,
                                      float advanceOffset, VU_INT32 lastValid)
{
    const VU_LE_GLYPH_ID* glyphs = visualRun->getGlyphs();
    const float* positions = visualRun->getPositions();
    const VU_INT32 count = visualRun->getGlyphCount();
    VU_GLYPH_FONT_INFO* measures = lineMetrics.glyphs.data() + first;
    const char* found = lineMetrics.found.data() + first;
    run->ReserveGlyphs(static_cast<VU_UINT32>(count));
    for (VU_INT32 g = 0; g < count; ++g)
    {
        const VU_UINT32 glyph = glyphs[g] & 0xFFFF;
        if (!found[g] && !metrics.Get(glyph, measures[g]))
        {
            continue;
        }
        // Positions are x, y pairs, so glyph g reads entries 2g and 2g + 1. For a run that is not
        // the line's last with ink, lastValid is -1, which matches no glyph, and each one gets
        // advanceOffset.
        AddGlyphToLineRun(run, measures[g], glyph, penX + positions[2 * g] + kerning,
                          penY + positions[2 * g + 1] - baselineShift, g == lastValid ? kerning : advanceOffset);
    }
}
}  // namespace

CVUTextLayoutICU::CVUTextLayoutICU()
    : m_pParagraphLayout(nullptr),
      m_fGlyphBoxVerticalOffset(0.0f),
      m_fFirstBaselineVerticalOffset(0.0f),
      m_unitCount(0)
{
}

CVUTextLayoutICU::~CVUTextLayoutICU()
{
    Clear();
}

// Leaves m_lines alone, because LayoutText calls this between paragraphs while the lines already
// placed must stay.
void CVUTextLayoutICU::DeleteParagraphLayout()
{
    // The paragraph layout refers to the font instances and runs: it goes first.
    delete m_pParagraphLayout;
    m_pParagraphLayout = nullptr;
    m_fontRuns.reset();
    m_fontInstances.clear();
}

// Deletes the lines, which this object owns, and returns to the freshly constructed state. The
// code point map has to go with the text, or StyleLimitInUnits would convert limits with the map
// of an earlier text.
void CVUTextLayoutICU::Clear()
{
    for (CVUTextLayoutLine* line : m_lines)
    {
        delete line;
    }
    m_lines.clear();
    DeleteParagraphLayout();
    m_fGlyphBoxVerticalOffset = 0.0f;
    m_fFirstBaselineVerticalOffset = 0.0f;
    m_units.reset();
    m_unitCount = 0;
    m_unitOfCodePoint.clear();
}

// Null for an index past the end. The line still belongs to the layout and is deleted by Clear,
// hence also by the next LayoutText.
const CVUTextLayoutLine* CVUTextLayoutICU::GetTextLine(VU_UINT32 index) const
{
    return index < m_lines.size() ? m_lines[index] : nullptr;
}

// Accepts only the listed enumerators; any other number becomes neutral instead of being cast to a
// value the enum doesn't name.
VU_TEXT_DIRECTION CVUTextLayoutICU::ConvertDirection(VU_INT32 direction)
{
    switch (direction)
    {
    case VU_TEXT_DIRECTION_LTR:
    case VU_TEXT_DIRECTION_RTL:
    case VU_TEXT_DIRECTION_MIXED:
    case VU_TEXT_DIRECTION_NEUTRAL:
        return static_cast<VU_TEXT_DIRECTION>(direction);
    default:
        return VU_TEXT_DIRECTION_NEUTRAL;
    }
}

// Each non-empty paragraph replaces the paragraph layout, so for text with several paragraphs this
// tells the direction of the last one laid out. It is neutral if there is none.
VU_TEXT_DIRECTION CVUTextLayoutICU::GetTextDirection() const
{
    return m_pParagraphLayout != nullptr ? ConvertDirection(m_pParagraphLayout->getTextDirection())
                                         : VU_TEXT_DIRECTION_NEUTRAL;
}

// Like the descent and leading below, this comes from the last non-empty paragraph laid out, and
// is 0 when there was none, as for text made up of separators only.
VU_INT32 CVUTextLayoutICU::GetAscent() const
{
    return m_pParagraphLayout != nullptr ? m_pParagraphLayout->getAscent() : 0;
}

VU_INT32 CVUTextLayoutICU::GetDescent() const
{
    return m_pParagraphLayout != nullptr ? m_pParagraphLayout->getDescent() : 0;
}

VU_INT32 CVUTextLayoutICU::GetLeading() const
{
    return m_pParagraphLayout != nullptr ? m_pParagraphLayout->getLeading() : 0;
}

// Looks at the whole converted text, not just one paragraph, and is false before any text has been
// converted.
bool CVUTextLayoutICU::IsComplex() const
{
    return m_units != nullptr && CVUParagraphLayout::isComplex(m_units.get(), static_cast<VU_INT32>(m_unitCount));
}

// Style limits count code points while the layout works in UTF-16 units. The map holds the first
// unit of each code point plus a final entry with the unit count, and is empty when the text has
// no surrogate pair, since the two counts then agree. For a letter, a pair and a letter the map is
// 0, 1, 3, 4: limit 2 becomes 3, and limit 5, two past the end, becomes 6.
VU_UINT32 CVUTextLayoutICU::StyleLimitInUnits(VU_UINT32 codePointIndex) const
{
    if (codePointIndex >= ELLIPSIS_STYLE_INDEX || m_unitOfCodePoint.empty())
    {
        return codePointIndex;
    }
    const VU_UINT32 codePoints = static_cast<VU_UINT32>(m_unitOfCodePoint.size() - 1);
    if (codePointIndex <= codePoints)
    {
        return m_unitOfCodePoint[codePointIndex];
    }
    // Beyond the text: keep the distance past its end, below the sentinels.
    const VU_UINT64 units = static_cast<VU_UINT64>(m_unitOfCodePoint.back()) + (codePointIndex - codePoints);
    // The sum is made in 64 bits and capped here, so a large limit can neither wrap round to a
    // small position nor turn into a sentinel.
    return static_cast<VU_UINT32>(std::min<VU_UINT64>(units, ELLIPSIS_STYLE_INDEX - 1));
}

// Returns the first style whose limit lies beyond index, which is in UTF-16 units. A limit is
// exclusive: with limits 3 and 8, index 2 has the first style and index 3 the second. This relies
// on the styles being in ascending order of limit.
const VU_TEXT_STYLE& CVUTextLayoutICU::FindTextStyleAt(const VU_TEXT_RENDER_INFO& info, VU_UINT32 index) const
{
    for (const VU_TEXT_STYLE& style : info.styles)
    {
        if (StyleLimitInUnits(style.lastCodepointIndex) > index)
        {
            return style;
        }
    }
    // Lets the method return a reference even without a match. The object is shared by all calls
    // and reset on each miss; a font ID of -1 marks it.
    static VU_TEXT_STYLE errorStyle;
    errorStyle = VU_TEXT_STYLE();
    errorStyle.fontId = -1;
    return errorStyle;
}

// Asks the renderer once per font and size; later lines with the same pair are served from the
// cache, which LayoutText creates anew for each pass.
const VU_TEXT_HEIGHT& CVUTextLayoutICU::GetTextHeight(TextHeightCache& cache, const CVUTextRendererFT* renderer,
                                                      VU_UID fontId, float size) const
{
    const TextHeightKey key(fontId, size);
    TextHeightCache::iterator found = cache.find(key);
    if (found == cache.end())
    {
        found = cache.emplace(key, renderer->GetTextHeight(fontId, size)).first;
    }
    return found->second;
}

// A line count of -1 and no ellipsis style mark the first pass, the only one allowed to start a
// second.
bool CVUTextLayoutICU::LayoutText(const VU_TEXT_RENDER_INFO& info, const CVUTextRenderer* renderer)
{
    return LayoutText(info, renderer, -1, nullptr);
}

// Returns false when there is nothing to lay out, the renderer is of another type, or the text
// conversion or a paragraph layout fails. Text cut off at the bottom of the box still gives true.
// A non-negative ellipsisLineCount together with a style makes this the second pass, in which that
// count tells how many lines the first one placed.
bool CVUTextLayoutICU::LayoutText(const VU_TEXT_RENDER_INFO& info, const CVUTextRenderer* baseRenderer,
                                  VU_INT32 ellipsisLineCount, const VU_TEXT_STYLE* ellipsisStyle)
{
    if (info.styles.empty())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: At least one text style must be present in the text render info object.");
        abort();
    }
    if (info.styles.back().lastCodepointIndex != g_uLastStyleIndex)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: The last text style must have a last codepoint index of %u", g_uLastStyleIndex);
        abort();
    }

    // Done before the early returns, so a refused call doesn't leave the lines of the previous
    // text behind.
    Clear();
    const float width = info.rect.right - info.rect.left;
    const float height = info.rect.bottom - info.rect.top;
    const CVUTextRendererFT* renderer = dynamic_cast<const CVUTextRendererFT*>(baseRenderer);
    if (renderer == nullptr || info.text.IsEmpty() || std::fabs(width) <= SIZE_TOLERANCE ||
        std::fabs(height) <= SIZE_TOLERANCE)
    {
        return false;
    }

    float penY = info.rect.top;
    const bool singleLine = (info.flags & VU_TEXT_RENDER_INFO::FLAG_MULTILINE) == 0;
    const bool ellipsis = (info.flags & VU_TEXT_RENDER_INFO::FLAG_ELLIPSIS) != 0;
    const bool useFontTables = (info.flags & VU_TEXT_RENDER_INFO::FLAG_USE_FONT_TABLES) != 0;
    const bool boundedWidth =
        (info.flags & (VU_TEXT_RENDER_INFO::FLAG_ELLIPSIS | VU_TEXT_RENDER_INFO::FLAG_BOUNDED_WIDTH)) != 0;
    // The first pass has a count of -1, so the comparisons with ellipsisLineCount - 1 further down
    // cannot match in it, and no line is narrowed.
    const bool secondPass = ellipsis && ellipsisLineCount >= 0 && ellipsisStyle != nullptr;
    VU_INT32 linesPlaced = 0;

    ELLIPSIS_INFO ellipsisInfo = {};
    float reserve = 0.0f;
    if (secondPass)
    {
        ellipsisInfo = GetEllipsisInfo(renderer, *ellipsisStyle);
        // Room for a space and the ellipsis, taken off the wrap width of the last line so that its
        // text leaves space for them.
        reserve = ellipsisInfo.spaceAdvance + ellipsisInfo.ellipsisWidth;
    }

    VU_UINT32 unitCount = 0;
    m_units.reset(info.text.ToUTF16(&unitCount));
    if (m_units == nullptr)
    {
        Clear();
        return false;
    }
    m_unitCount = unitCount;
    const VU_UINT16* units = m_units.get();
    // Looks for the first surrogate pair, starting at 1 because a pair needs a unit before it.
    // Without one the map stays empty and no memory is spent on it.
    VU_UINT32 firstPair = 1;
    while (firstPair < unitCount && !(IsLowSurrogate(units[firstPair]) && IsHighSurrogate(units[firstPair - 1])))
    {
        ++firstPair;
    }
    if (firstPair < unitCount)
    {
        m_unitOfCodePoint.reserve(unitCount + 1);
        for (VU_UINT32 i = 0; i < unitCount; ++i)
        {
            // The second half of a pair gets no entry, while an unpaired surrogate counts as a
            // code point of its own.
            if (!(i > 0 && IsLowSurrogate(units[i]) && IsHighSurrogate(units[i - 1])))
            {
                m_unitOfCodePoint.push_back(i);
            }
        }
        m_unitOfCodePoint.push_back(unitCount);
    }

    TextHeightCache heights;
    TextMetrics textMetrics(renderer);
    LineMetrics lineMetrics;
    bool complete = true;
    VU_UINT32 position = 0;
    // The walk stops at a zero unit rather than at unitCount, so the buffer must be zero
    // terminated, and a zero inside the text ends the layout there.
    while (units[position] != 0)
    {
        complete = true;
        VU_UINT32 paragraphEnd = position;
        while (units[paragraphEnd] != 0 && !IsParagraphSeparator(units[paragraphEnd]))
        {
            ++paragraphEnd;
        }
        const VU_UINT32 paragraphStart = position;
        const VU_UINT32 paragraphLength = paragraphEnd - paragraphStart;

        if (paragraphLength > 0)
        {
            // Font runs: one instance per style reaching the paragraph, in an
            // array reserved up front so no instance moves once referred to.
            DeleteParagraphLayout();
            m_fontInstances.reserve(info.styles.size());
            for (const VU_TEXT_STYLE& style : info.styles)
            {
                const VU_UINT32 limit = StyleLimitInUnits(style.lastCodepointIndex);
                // Skips styles that end before this paragraph. It also keeps the unsigned
                // subtraction below from wrapping.
                if (limit < paragraphStart)
                {
                    continue;
                }
                m_fontInstances.emplace_back(renderer, style.fontId, style.fontSize, style.scriptMode,
                                             style.baselineShift, style.tracking, style.kerning, useFontTables,
                                             &style);
                const VU_UINT32 relative = limit - paragraphStart;
                // Run limits are relative to the paragraph and clamped to its length, which also
                // brings the huge sentinel limits into range before the cast. For a paragraph at
                // unit 10 with 5 units, style limits 12 and 30 become 2 and 5, and the loop ends
                // there.
                m_fontRuns.add(&m_fontInstances.back(), static_cast<VU_INT32>(std::min(relative, paragraphLength)));
                if (relative >= paragraphLength)
                {
                    break;
                }
            }

            VU_LE_ERROR_CODE status = VU_LE_NO_ERROR;
            m_pParagraphLayout = new CVUParagraphLayout(units + paragraphStart, static_cast<VU_INT32>(paragraphLength),
                                                        &m_fontRuns, PARAGRAPH_LEVEL_FROM_TEXT, status);
            if (VU_LE_FAILURE(status))
            {
                // Also drops the lines of earlier paragraphs, so a failed layout leaves no partial
                // result.
                Clear();
                return false;
            }

            float lineWidth = boundedWidth ? width : UNBOUNDED_LINE_WIDTH;
            // The paragraph may open with the last line that fits, which must already be narrowed
            // when it is requested. With a count of 3, this holds once two lines have been placed.
            if (ellipsis && linesPlaced == ellipsisLineCount - 1)
            {
                lineWidth = ReducedLineWidth(width, reserve);
            }
            bool firstOfParagraph = true;
            bool refused = false;
            // The caller owns each line that nextLine returns, so every way out of the loop has to
            // delete it. Null means the paragraph is used up.
            CVUParagraphLayout::Line* icuLine = m_pParagraphLayout->nextLine(lineWidth);
            while (icuLine != nullptr)
            {
                if (icuLine->countRuns() == 0)
                {
                    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: No visual runs in current ICU line!");
                    abort();
                }
                lineMetrics.Measure(icuLine, textMetrics);
                const VU_INT32 lastRun = lineMetrics.lastRun;
                const VU_INT32 lastGlyph = lineMetrics.lastGlyph;
                // Glyphs are placed from xOffset first and aligned later, because alignment needs
                // the width and that is known only once the glyphs are in the line.
                float penX = info.xOffset;

                float maxStyleLeading = 0.0f;
                float maxFontLineHeight = 0.0f;
                float maxLHeight = 0.0f;
                // The tallest run decides the line's spacing, so a line of mixed sizes uses the
                // largest value of each measure on its own.
                for (VU_INT32 r = 0; r < icuLine->countRuns(); ++r)
                {
                    const CVULEFontInstanceFT* font = FontOf(icuLine->getVisualRun(r));
                    if (font == nullptr || font->GetStyle() == nullptr)
                    {
                        continue;
                    }
                    const VU_TEXT_STYLE& style = *font->GetStyle();
                    maxStyleLeading = std::max(maxStyleLeading, style.leading);
                    maxFontLineHeight = std::max(maxFontLineHeight, static_cast<float>(font->getLeading()));
                    maxLHeight =
                        std::max(maxLHeight, GetTextHeight(heights, renderer, style.fontId, style.fontSize).lHeight);
                }

                float lineHeight = maxStyleLeading;
                // The first line sets both vertical offsets for the whole text: the baseline goes
                // lHeight plus half the remaining font line height below the top. With a font line
                // height of 20 and an lHeight of 14, the box offset is 3 and the baseline is at
                // top + 17. Later lines just add the largest style leading.
                if (linesPlaced == 0)
                {
                    lineHeight = maxFontLineHeight;
                    m_fFirstBaselineVerticalOffset = maxLHeight;
                    m_fGlyphBoxVerticalOffset = (maxFontLineHeight - maxLHeight) * 0.5f;
                    penY += m_fFirstBaselineVerticalOffset + m_fGlyphBoxVerticalOffset;
                }
                else
                {
                    penY += lineHeight;
                }

                // A multiline layout refuses a line whose baseline, less the box offset, is below
                // the rectangle. With a bottom of 40 and an offset of 3, a baseline at 43 is
                // accepted and one at 44 is not. Refusal ends the whole layout and marks it
                // incomplete.
                if (!singleLine && penY - m_fGlyphBoxVerticalOffset > info.rect.bottom)
                {
                    delete icuLine;
                    complete = false;
                    refused = true;
                    break;
                }

                CVUTextLayoutLine* line = new CVUTextLayoutLine();
                line->SetAscent(static_cast<float>(icuLine->getAscent()));
                line->SetDescent(static_cast<float>(icuLine->getDescent()));
                line->SetLeading(lineHeight);
                line->SetHeight(lineHeight);
                line->ReserveTextRuns(static_cast<VU_UINT32>(std::min(lastRun + 1, icuLine->countRuns())));

                // Runs after the last ink are left out, but blanks after it within the same run
                // are still placed. A line without any ink keeps its first run, as lastRun is then
                // 0.
                for (VU_INT32 r = 0; r <= lastRun && r < icuLine->countRuns(); ++r)
                {
                    const CVUParagraphLayout::VisualRun* visualRun = icuLine->getVisualRun(r);
                    const CVULEFontInstanceFT* font = FontOf(visualRun);
                    if (font == nullptr)
                    {
                        continue;
                    }
                    CVUTextLayoutLineRun* run = new CVUTextLayoutLineRun();
                    run->SetFontID(font->GetFontID());
                    run->SetFontSize(font->GetEffectiveFontSize());
                    if (font->GetStyle() != nullptr)
                    {
                        run->SetFontColor(font->GetStyle()->color);
                    }
                    // The run's font was measured for the line: its metrics are known.
                    PlaceRunGlyphs(run, visualRun, lineMetrics, lineMetrics.runStart[static_cast<size_t>(r)],
                                   textMetrics.Of(font), penX, penY, font->GetKerningInPixels(),
                                   font->GetEffectiveBaselineShift(), font->GetXAdvanceOffset(),
                                   r == lastRun ? lastGlyph : -1);
                    if (visualRun->getGlyphCount() > 0)
                    {
                        run->SetTextDirection(ConvertDirection(visualRun->getDirection()));
                    }
                    line->AddTextRun(run);
                }
                // Must come after the runs are added and before the alignment, which reads the
                // width.
                line->CalculateAndSetWidth(renderer, firstOfParagraph);

                float alignment = info.rect.left;
                if ((info.flags & VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_RIGHT) != 0)
                {
                    alignment = info.rect.right - line->GetWidth();
                }
                else if ((info.flags & VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_CENTER) != 0)
                {
                    alignment = (info.rect.right - info.rect.left - line->GetWidth()) * 0.5f + info.rect.left;
                }
                ShiftLine(line, alignment);
                // Keeps the pen at the start of the shifted glyphs, where AddEllipsisToLine
                // expects it.
                penX += alignment;
                m_lines.push_back(line);
                ++linesPlaced;
                delete icuLine;
                icuLine = nullptr;

                if (singleLine)
                {
                    if (ellipsis)
                    {
                        if (secondPass)
                        {
                            AddEllipsisToLine(line, renderer, *ellipsisStyle, ellipsisInfo, penX, penY, width,
                                              info.flags, firstOfParagraph);
                        }
                        else
                        {
                            // Another line is requested only to learn whether the paragraph has
                            // text left, which is what calls for an ellipsis. Text after the
                            // paragraph's separator is not considered here.
                            CVUParagraphLayout::Line* more = m_pParagraphLayout->nextLine(width);
                            if (more != nullptr)
                            {
                                delete more;
                                complete = false;
                            }
                        }
                    }
                    break;
                }

                if (secondPass && linesPlaced == ellipsisLineCount)
                {
                    AddEllipsisToLine(line, renderer, *ellipsisStyle, ellipsisInfo, penX, penY, width, info.flags,
                                      firstOfParagraph);
                }
                // The next line will be the last that fits, so it is wrapped narrower to keep room
                // for the ellipsis.
                if (ellipsis && linesPlaced == ellipsisLineCount - 1)
                {
                    lineWidth = ReducedLineWidth(width, reserve);
                }
                firstOfParagraph = false;
                icuLine = m_pParagraphLayout->nextLine(lineWidth);
            }

            if (refused || singleLine || units[paragraphEnd] == 0)
            {
                break;
            }
        }
        else
        {
            // An empty paragraph still takes up a line, without runs, whose height comes from the
            // style in force at its separator.
            const VU_TEXT_STYLE& style = FindTextStyleAt(info, paragraphStart);
            const VU_TEXT_HEIGHT textHeight = GetTextHeight(heights, renderer, style.fontId, style.fontSize);
            float lineHeight = style.leading;
            if (linesPlaced == 0)
            {
                // A temporary instance, needed only for the font's line height, which the first
                // line uses to set the offsets.
                const CVULEFontInstanceFT font(renderer, style.fontId, style.fontSize, style.scriptMode,
                                               style.baselineShift, style.tracking, style.kerning, useFontTables,
                                               &style);
                const float fontLineHeight = static_cast<float>(font.getLeading());
                lineHeight = textHeight.lHeight;
                m_fFirstBaselineVerticalOffset = textHeight.lHeight;
                m_fGlyphBoxVerticalOffset = (fontLineHeight - textHeight.lHeight) * 0.5f;
                penY += m_fFirstBaselineVerticalOffset + m_fGlyphBoxVerticalOffset;
            }
            else
            {
                penY += lineHeight;
            }
            if (penY - m_fGlyphBoxVerticalOffset > info.rect.bottom)
            {
                complete = false;
                break;
            }
            CVUTextLayoutLine* line = new CVUTextLayoutLine();
            line->SetAscent(textHeight.ascent);
            line->SetDescent(textHeight.descent);
            line->SetLeading(lineHeight);
            line->SetHeight(lineHeight);
            // The ellipsis can land on an empty line. Here penX is the edge or centre that matches
            // the alignment, and AddEllipsisToLine moves it back by the ellipsis width or half of
            // it, since a line without runs takes its path for text that doesn't fit.
            if (secondPass && linesPlaced == ellipsisLineCount - 1)
            {
                float penX = info.rect.left;
                if ((info.flags & VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_RIGHT) != 0)
                {
                    penX = info.rect.right;
                }
                else if ((info.flags & VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_CENTER) != 0)
                {
                    penX = (info.rect.right - info.rect.left) * 0.5f + info.rect.left;
                }
                AddEllipsisToLine(line, renderer, *ellipsisStyle, ellipsisInfo, penX, penY, width, info.flags, true);
            }
            m_lines.push_back(line);
            ++linesPlaced;
        }

        // Past the separator; CR LF is one.
        position = paragraphEnd;
        // Reading one unit ahead stays within the buffer, because the current unit is not the
        // terminating zero. For a, b, CR, LF, c the position goes from 2 to 4, so no empty
        // paragraph appears between CR and LF.
        if (units[position] == 0x000D && units[position + 1] == 0x000A)
        {
            position += 2;
        }
        else if (units[position] != 0)
        {
            ++position;
        }
    }

    // Text was left over, so everything is laid out again with the number of lines that fitted and
    // the last style for the ellipsis. The count passed is never negative, so the second pass
    // cannot start a third.
    if (ellipsis && !complete && ellipsisLineCount < 0)
    {
        return LayoutText(info, baseRenderer, linesPlaced, &info.styles.back());
    }
    return true;
}

// Gathers the glyphs, offsets and widths for an ellipsis in the given style. LayoutText derives
// the reserve from the result and AddEllipsisToLine places from it, so the two agree on the width.
// Without a renderer or font face, the result is all zero.
CVUTextLayoutICU::ELLIPSIS_INFO CVUTextLayoutICU::GetEllipsisInfo(const CVUTextRendererFT* renderer,
                                                                   const VU_TEXT_STYLE& style) const
{
    static const char* const ELLIPSIS_TAG = "CVUTextLayoutICU::GetEllipsisInfo";
    ELLIPSIS_INFO info = {};
    if (renderer == nullptr)
    {
        return info;
    }
    const CVULEFontInstanceFT font(renderer, style.fontId, style.fontSize, style.scriptMode, style.baselineShift,
                                   style.tracking, style.kerning, true, &style);
    const VU_UID fontId = font.GetFontID();
    if (renderer->GetFace(fontId) == nullptr)
    {
        return info;
    }
    info.fontSize = font.GetEffectiveFontSize();
    info.advanceOffset = font.GetXAdvanceOffset();
    info.kerning = font.GetKerningInPixels();
    info.baselineShift = font.GetEffectiveBaselineShift();

    info.ellipsisGlyph = renderer->GetCharacterIndex(fontId, 0x2026);
    info.singleCharacter = true;
    // Glyph index 0 means that the font has no such character; three full stops then stand in for
    // the single ellipsis character.
    if (info.ellipsisGlyph == 0)
    {
        info.singleCharacter = false;
        info.ellipsisGlyph = renderer->GetCharacterIndex(fontId, 0x002E);
    }
    VU_GLYPH_FONT_INFO metrics = {};
    if (!renderer->GetGlyphFontInfo(fontId, info.fontSize, info.ellipsisGlyph, metrics))
    {
        VU_LOG(ELLIPSIS_TAG, VU_LOG_SEVERITY_ERROR, "Cannot load ellipsis glyph.");
        // The layout goes on with a zero advance, so that only the offsets count towards the
        // width.
        metrics = VU_GLYPH_FONT_INFO();
    }
    // Mirrors the offsets AddEllipsisToLine applies: the last glyph gets the kerning and those
    // before it the advance offset. With advance 4, offset 1 and kerning 0.5, three stops take 12
    // + 2 + 0.5 = 14.5.
    info.ellipsisWidth = info.singleCharacter
                             ? metrics.xAdvance + info.kerning
                             : 3.0f * metrics.xAdvance + 2.0f * info.advanceOffset + info.kerning;

    info.spaceGlyph = renderer->GetCharacterIndex(fontId, 0x0020);
    VU_GLYPH_FONT_INFO spaceMetrics = {};
    // If the space can't be measured, metrics still holds the ellipsis glyph's values, and its
    // advance serves as the space width.
    if (renderer->GetGlyphFontInfo(fontId, info.fontSize, info.spaceGlyph, spaceMetrics))
    {
        metrics = spaceMetrics;
    }
    else
    {
        VU_LOG(ELLIPSIS_TAG, VU_LOG_SEVERITY_ERROR, "Cannot load space glyph.");
    }
    info.spaceAdvance = metrics.xAdvance + info.advanceOffset;
    return info;
}

// Appends a space and the ellipsis to a finished, aligned line, or replaces the line's text with
// the ellipsis alone if they don't fit. penX is where the line starts and baselineY its baseline.
void CVUTextLayoutICU::AddEllipsisToLine(CVUTextLayoutLine* line, const CVUTextRendererFT* renderer,
                                         const VU_TEXT_STYLE& style, const ELLIPSIS_INFO& info, float penX,
                                         float baselineY, float layoutWidth, VU_UINT32 flags,
                                         bool firstLineOfParagraph) const
{
    if (line == nullptr)
    {
        return;
    }
    float lineWidth = line->GetWidth();
    const float needed = info.spaceAdvance + info.ellipsisWidth;
    // With a layout width of 100 and 14 needed, a line of 80 keeps its text and one of 90 loses
    // it. A line without runs takes the second path too, so it gets no leading space.
    const bool fits = needed <= layoutWidth && needed <= layoutWidth - lineWidth && line->GetTextRunCount() > 0;
    if (!fits)
    {
        // Works out the ellipsis position from the old text's extent before that is cleared. For
        // text at 220 with width 80 and an ellipsis of 12, right alignment gives 288, so that it
        // ends at 300 as the text did; centring keeps the midpoint. Left alignment keeps penX.
        if ((flags & VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_RIGHT) != 0)
        {
            penX = penX + lineWidth - info.ellipsisWidth;
        }
        else if ((flags & VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_CENTER) != 0)
        {
            penX = penX + 0.5f * lineWidth - 0.5f * info.ellipsisWidth;
        }
        lineWidth = 0.0f;
        line->ClearTextRuns();
    }
    const float addedWidth = info.ellipsisWidth + (fits ? info.spaceAdvance : 0.0f);

    CVUTextLayoutLineRun* run = new CVUTextLayoutLineRun();
    float x = penX + lineWidth + info.kerning;
    const float y = baselineY - info.baselineShift;
    if (fits)
    {
        x += AddGlyphToLineRun(run, renderer, info.spaceGlyph, style.fontId, info.fontSize, x, y, info.advanceOffset);
    }
    const int count = info.singleCharacter ? 1 : 3;
    for (int i = 0; i < count; ++i)
    {
        // Each call returns the distance to the next glyph. The offsets must follow the same
        // pattern as in GetEllipsisInfo, or the reserved width would not match.
        const float offset = i == count - 1 ? info.kerning : info.advanceOffset;
        x += AddGlyphToLineRun(run, renderer, info.ellipsisGlyph, style.fontId, info.fontSize, x, y, offset);
    }
    run->SetFontID(style.fontId);
    run->SetFontSize(style.fontSize);
    run->SetFontColor(style.color);
    line->AddTextRun(run);
    line->CalculateAndSetWidth(renderer, firstLineOfParagraph);

    // Two or more runs mean the ellipsis was appended to kept text, which was aligned without it.
    // The line moves left by the added width for right alignment and by half of it for centring:
    // 14 added gives 14 or 7. A replaced line has one run and is already in position.
    if (line->GetTextRunCount() >= 2)
    {
        if ((flags & VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_RIGHT) != 0)
        {
            ShiftLine(line, -addedWidth);
        }
        else if ((flags & VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_CENTER) != 0)
        {
            ShiftLine(line, -0.5f * addedWidth);
        }
    }
}

// Returns the caret index for x, counted in glyph records of the first line across its runs. The
// first glyph whose middle lies right of x wins, and past the last one the result is the record
// count. For glyphs 10 wide at 0, 10 and 20, x 14 gives 1, x 16 gives 2 and x 26 gives 3.
VU_INT32 CVUTextLayoutICU::GetIndexOfPosition(float x, float /*y*/, float scaleX, float /*scaleY*/) const
{
    if (m_lines.empty())
    {
        return 0;
    }
    const CVUTextLayoutLine* line = m_lines[0];
    VU_INT32 count = 0;
    for (VU_UINT32 r = 0; r < line->GetTextRunCount(); ++r)
    {
        const CVUTextLayoutLineRun* run = line->GetTextRun(r);
        for (VU_UINT32 g = 0; g < run->GetGlyphCount(); ++g, ++count)
        {
            const VU_GLYPH_INFO& glyph = run->GetGlyphInfo(g);
            if (glyph.x / scaleX + (HitWidth(glyph) / scaleX) * 0.5f > x)
            {
                return count;
            }
        }
    }
    return count;
}

// Joins the boxes of records start to end, end included, on the first line, with the same indices
// as GetIndexOfPosition. An end past the line takes what is there; an invalid range or a start
// beyond the caret position after the last record gives a zero rectangle.
VU_FLOAT_RECT CVUTextLayoutICU::GetRectForTextRange(VU_INT32 start, VU_INT32 end, float scaleX, float scaleY) const
{
    VU_FLOAT_RECT rect = {0.0f, 0.0f, 0.0f, 0.0f};
    if (m_lines.empty() || start < 0 || end < start)
    {
        return rect;
    }
    const CVUTextLayoutLine* line = m_lines[0];
    VU_INT32 counter = 0;
    const VU_GLYPH_INFO* lastGlyph = nullptr;
    for (VU_UINT32 r = 0; r < line->GetTextRunCount(); ++r)
    {
        const CVUTextLayoutLineRun* run = line->GetTextRun(r);
        for (VU_UINT32 g = 0; g < run->GetGlyphCount(); ++g)
        {
            const VU_GLYPH_INFO& glyph = run->GetGlyphInfo(g);
            lastGlyph = &glyph;
            if (counter >= start)
            {
                const VU_FLOAT_RECT box = GlyphBox(glyph, scaleX, scaleY);
                // The first box replaces the zero rectangle instead of being merged with it, which
                // would stretch the result to the origin.
                if (counter == start)
                {
                    rect = box;
                }
                else
                {
                    rect.left = std::min(rect.left, box.left);
                    rect.top = std::min(rect.top, box.top);
                    rect.right = std::max(rect.right, box.right);
                    rect.bottom = std::max(rect.bottom, box.bottom);
                }
            }
            ++counter;
            if (counter > end)
            {
                return rect;
            }
        }
    }
    // A caret after the last record: the box of the line's last glyph.
    if (start == counter && lastGlyph != nullptr)
    {
        return GlyphBox(*lastGlyph, scaleX, scaleY);
    }
    return rect;
}
