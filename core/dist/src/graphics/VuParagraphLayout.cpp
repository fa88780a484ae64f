#include "graphics/VuParagraphLayout.h"

#include <hb.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <vector>

#include "graphics/VuFontRuns.h"
#include "graphics/VuLEFontInstanceFT.h"
#include "graphics/VuShapingFontCache.h"
#include "graphics/VuTextRendererFT.h"

namespace
{
const float FIXED_ONE = 65536.0f;  // HarfBuzz positions are 16.16 pixels

bool IsNeutralScript(UScriptCode script)
{
    return script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_UNKNOWN ||
           script == USCRIPT_INVALID_CODE;
}

// The script of a character, and for a character of no script its paired-bracket
// type and pair, as ICU gives them; the ASCII characters, most of most texts, from
// what the Unicode data says of them (letters are Latin, everything else is Common,
// and the only brackets are ( ) [ ] { }) without a look-up in ICU's tables.
VU_INT32 ScriptOf(UChar32 ch, UErrorCode& status)
{
    if (ch < 0x80)
    {
        return ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z') ? USCRIPT_LATIN : USCRIPT_COMMON;
    }
    return uscript_getScript(ch, &status);
}

VU_INT32 BracketTypeOf(UChar32 ch)
{
    if (ch < 0x80)
    {
        return ch == '(' || ch == '[' || ch == '{' ? U_BPT_OPEN : ch == ')' || ch == ']' || ch == '}' ? U_BPT_CLOSE : U_BPT_NONE;
    }
    return u_getIntPropertyValue(ch, UCHAR_BIDI_PAIRED_BRACKET_TYPE);
}

// Whether a character takes part in bidirectional reordering (see
// CVUParagraphLayout::isLeftToRightOnly). Below U+0590 only the paragraph
// separators do; the blocks from U+0900 to U+1FFF (the Indic and South-East
// Asian scripts and others), from U+2070 to U+D7FF (symbols, CJK, Hangul) and the
// private use area hold none of those classes, so only the rest is looked up.
bool TakesPartInBidi(UChar32 ch)
{
    if (ch < 0x0590)
    {
        return ch == 0x000A || ch == 0x000D || (ch >= 0x001C && ch <= 0x001E) || ch == 0x0085;
    }
    if ((ch >= 0x0900 && ch < 0x2000) || (ch >= 0x2070 && ch < 0xD800) || (ch >= 0xE000 && ch < 0xFB1D))
    {
        return false;
    }
    switch (u_charDirection(ch))
    {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_ARABIC_NUMBER:
    case U_LEFT_TO_RIGHT_EMBEDDING:
    case U_LEFT_TO_RIGHT_OVERRIDE:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_POP_DIRECTIONAL_FORMAT:
    case U_LEFT_TO_RIGHT_ISOLATE:
    case U_RIGHT_TO_LEFT_ISOLATE:
    case U_FIRST_STRONG_ISOLATE:
    case U_POP_DIRECTIONAL_ISOLATE:
    case U_BLOCK_SEPARATOR:
        return true;
    default:
        return false;
    }
}

bool IsComplexScript(UScriptCode script)
{
    switch (script)
    {
    case USCRIPT_ARABIC:
    case USCRIPT_HEBREW:
    case USCRIPT_SYRIAC:
    case USCRIPT_THAANA:
    case USCRIPT_NKO:
    case USCRIPT_DEVANAGARI:
    case USCRIPT_BENGALI:
    case USCRIPT_GURMUKHI:
    case USCRIPT_GUJARATI:
    case USCRIPT_ORIYA:
    case USCRIPT_TAMIL:
    case USCRIPT_TELUGU:
    case USCRIPT_KANNADA:
    case USCRIPT_MALAYALAM:
    case USCRIPT_SINHALA:
    case USCRIPT_THAI:
    case USCRIPT_LAO:
    case USCRIPT_TIBETAN:
    case USCRIPT_MYANMAR:
    case USCRIPT_KHMER:
    case USCRIPT_MONGOLIAN:
        return true;
    default:
        return false;
    }
}

hb_script_t ShapingScriptOf(VU_INT32 script)
{
    const char* name = uscript_getShortName(static_cast<UScriptCode>(script));
    return name != nullptr ? hb_script_from_string(name, -1) : HB_SCRIPT_COMMON;
}

// The shaper's script of an ICU script code, looked up by name once per code.
hb_script_t ToShapingScript(VU_INT32 script)
{
    static const std::vector<hb_script_t> known = [] {
        std::vector<hb_script_t> table(static_cast<size_t>(USCRIPT_CODE_LIMIT));
        for (VU_INT32 code = 0; code < USCRIPT_CODE_LIMIT; ++code)
        {
            table[static_cast<size_t>(code)] = ShapingScriptOf(code);
        }
        return table;
    }();
    return script >= 0 && script < USCRIPT_CODE_LIMIT ? known[static_cast<size_t>(script)] : ShapingScriptOf(script);
}

// Line break iterators of the root locale (dictionary breaking for Thai and
// the like), kept for the next paragraph when a layout is done with one:
// making one costs more than the fitting of a whole paragraph, setting its
// text almost nothing. Shared by every thread; never freed.
struct BreakIteratorPool
{
    static const size_t MAX_KEPT = 8;
    std::mutex mutex;
    std::vector<icu::BreakIterator*> kept;
};

BreakIteratorPool& BreakIterators()
{
    static BreakIteratorPool* pool = new BreakIteratorPool();
    return *pool;
}

icu::BreakIterator* AcquireLineBreakIterator()
{
    BreakIteratorPool& pool = BreakIterators();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (!pool.kept.empty())
        {
            icu::BreakIterator* iterator = pool.kept.back();
            pool.kept.pop_back();
            return iterator;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? made.release() : nullptr;
}

void ReleaseLineBreakIterator(icu::BreakIterator* iterator)
{
    if (iterator == nullptr)
    {
        return;
    }
    BreakIteratorPool& pool = BreakIterators();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (pool.kept.size() < BreakIteratorPool::MAX_KEPT)
        {
            pool.kept.push_back(iterator);
            return;
        }
    }
    delete iterator;
}

// The shaping buffer of the thread, kept from one paragraph to the next.
hb_buffer_t* ThreadShapingBuffer()
{
    struct Holder
    {
        hb_buffer_t* buffer = nullptr;
        ~Holder() { hb_buffer_destroy(buffer); }
    };
    thread_local Holder holder;
    if (holder.buffer == nullptr)
    {
        holder.buffer = hb_buffer_create();
    }
    return holder.buffer;
}

VU_TEXT_DIRECTION ToTextDirection(UBiDiDirection direction)
{
    switch (direction)
    {
    case UBIDI_LTR:
        return VU_TEXT_DIRECTION_LTR;
    case UBIDI_RTL:
        return VU_TEXT_DIRECTION_RTL;
    case UBIDI_MIXED:
        return VU_TEXT_DIRECTION_MIXED;
    default:
        return VU_TEXT_DIRECTION_NEUTRAL;
    }
}

// Vertical measures over a set of fonts: maxima, with the leading that keeps
// the largest descent + leading. The sums are taken in 64 bits and the
// results held within the int32 range, so fonts measured at sizes near the
// int limit give the largest measures rather than wrapping.
template <typename FontRange>
void MaxMetrics(const FontRange& fonts, VU_INT32& ascent, VU_INT32& descent, VU_INT32& leading)
{
    VU_INT64 maxAscent = 0;
    VU_INT64 maxDescent = 0;
    VU_INT64 descentAndLeading = 0;
    for (const CVULEFontInstance* font : fonts)
    {
        const VU_INT64 fontDescent = font->getDescent();
        maxAscent = std::max(maxAscent, static_cast<VU_INT64>(font->getAscent()));
        maxDescent = std::max(maxDescent, fontDescent);
        descentAndLeading = std::max(descentAndLeading, fontDescent + font->getLeading());
    }
    const auto toInt32 = [](VU_INT64 value) {
        return static_cast<VU_INT32>(std::min<VU_INT64>(std::max<VU_INT64>(value, INT_MIN), INT_MAX));
    };
    ascent = toInt32(maxAscent);
    descent = toInt32(maxDescent);
    leading = toInt32(descentAndLeading - maxDescent);
}
}  // namespace

// --- VisualRun ---------------------------------------------------------------

VU_INT32 CVUParagraphLayout::VisualRun::getAscent() const
{
    return m_pFont->getAscent();
}

VU_INT32 CVUParagraphLayout::VisualRun::getDescent() const
{
    return m_pFont->getDescent();
}

VU_INT32 CVUParagraphLayout::VisualRun::getLeading() const
{
    return m_pFont->getLeading();
}

// --- Line --------------------------------------------------------------------

const CVUParagraphLayout::VisualRun* CVUParagraphLayout::Line::getVisualRun(VU_INT32 runIndex) const
{
    return runIndex >= 0 && runIndex < countRuns() ? &m_runs[static_cast<size_t>(runIndex)] : nullptr;
}

// --- CVUParagraphLayout --------------------------------------------------------

CVUParagraphLayout::CVUParagraphLayout(const VU_UINT16 chars[], VU_INT32 count, const CVUFontRuns* fontRuns,
                                       VU_UINT8 paragraphLevel, VU_LE_ERROR_CODE& status)
    : m_count(0),
      m_pBidi(nullptr),
      m_pLineBidi(nullptr),
      m_pText(nullptr),
      m_pBreakIterator(nullptr),
      m_lineEnd(0),
      m_bLaidOut(false),
      m_bLeftToRightOnly(false),
      m_ascent(0),
      m_descent(0),
      m_leading(0)
{
    if (VU_LE_FAILURE(status))
    {
        return;
    }
    if (chars == nullptr || count <= 0 || fontRuns == nullptr || fontRuns->getCount() == 0 ||
        fontRuns->getLimit() != count)
    {
        status = VU_LE_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    m_count = count;
    m_chars.assign(chars, chars + count);
    m_chars.push_back(0);

    // A left-to-right paragraph of text that nothing reorders is one level-0
    // run, which is what the bidi algorithm would make of it.
    m_bLeftToRightOnly =
        (paragraphLevel == 0 || paragraphLevel == UBIDI_DEFAULT_LTR) && isLeftToRightOnly(chars, count);
    if (!m_bLeftToRightOnly)
    {
        UErrorCode icuStatus = U_ZERO_ERROR;
        m_pBidi = ubidi_openSized(count, 0, &icuStatus);
        m_pLineBidi = ubidi_openSized(count, 0, &icuStatus);
        if (U_SUCCESS(icuStatus))
        {
            ubidi_setPara(m_pBidi, m_chars.data(), count, paragraphLevel, nullptr, &icuStatus);
        }
        if (U_FAILURE(icuStatus))
        {
            // An unknown paragraph level is the caller's; anything else is ours.
            status = icuStatus == U_ILLEGAL_ARGUMENT_ERROR ? VU_LE_ILLEGAL_ARGUMENT_ERROR : VU_LE_INTERNAL_ERROR;
            return;
        }
    }
    if (!ComputeRuns(fontRuns))
    {
        status = VU_LE_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (!Shape())
    {
        status = VU_LE_INTERNAL_ERROR;
        return;
    }
    ComputeMaps();
    ComputeMetrics();
    m_bLaidOut = true;
}

CVUParagraphLayout::~CVUParagraphLayout()
{
    CloseLineBreaks();
    if (m_pLineBidi != nullptr)
    {
        ubidi_close(m_pLineBidi);
    }
    if (m_pBidi != nullptr)
    {
        ubidi_close(m_pBidi);
    }
}

VU_UINT32 CVUParagraphLayout::CodePointAt(VU_INT32 index) const
{
    UChar32 ch = 0;
    U16_GET(m_chars.data(), 0, index, m_count, ch);
    return static_cast<VU_UINT32>(ch);
}

bool CVUParagraphLayout::ComputeRuns(const CVUFontRuns* fontRuns)
{
    // Font runs: limits never decrease; empty runs are dropped.
    std::vector<std::pair<VU_INT32, VU_INT32>> fonts;  // (limit, font index)
    VU_INT32 previous = 0;
    for (VU_INT32 i = 0; i < fontRuns->getCount(); ++i)
    {
        const VU_INT32 limit = fontRuns->getLimit(i);
        const CVULEFontInstance* font = fontRuns->getFont(i);
        if (font == nullptr || limit < previous || limit > m_count)
        {
            return false;
        }
        if (limit == previous)
        {
            continue;
        }
        const auto known = std::find(m_fonts.begin(), m_fonts.end(), font);
        const VU_INT32 index = static_cast<VU_INT32>(known - m_fonts.begin());
        if (known == m_fonts.end())
        {
            m_fonts.push_back(font);
        }
        fonts.emplace_back(limit, index);
        previous = limit;
    }

    // Script runs: neutral characters join the run before them, or the first
    // real script after them at the start of the paragraph; a closing bracket
    // takes the script of its opening one.
    std::vector<std::pair<VU_INT32, VU_INT32>> scripts;  // (limit, script)
    std::vector<std::pair<UChar32, VU_INT32>> brackets;  // (expected closing bracket, script at the opening)
    VU_INT32 current = USCRIPT_INVALID_CODE;
    // The scripts of the characters beyond ASCII last met, by the low bits of the
    // character: a text mostly repeats a small set of characters.
    struct KnownScript
    {
        UChar32 ch;
        VU_INT32 script;
    };
    KnownScript known[64];
    for (KnownScript& entry : known)
    {
        entry.ch = -1;
    }
    for (VU_INT32 i = 0; i < m_count;)
    {
        UChar32 ch = 0;
        const VU_INT32 start = i;
        U16_NEXT(m_chars.data(), i, m_count, ch);
        UErrorCode icuStatus = U_ZERO_ERROR;
        VU_INT32 script = 0;
        KnownScript& entry = known[ch & 63];
        if (ch < 0x80)
        {
            script = ScriptOf(ch, icuStatus);
        }
        else if (entry.ch == ch)
        {
            script = entry.script;
        }
        else
        {
            script = ScriptOf(ch, icuStatus);
            if (U_SUCCESS(icuStatus))
            {
                entry.ch = ch;
                entry.script = script;
            }
        }
        if (U_FAILURE(icuStatus) || IsNeutralScript(static_cast<UScriptCode>(script)))
        {
            const VU_INT32 bracket = BracketTypeOf(ch);
            script = current;
            if (bracket == U_BPT_OPEN)
            {
                brackets.emplace_back(u_getBidiPairedBracket(ch), current);
            }
            else if (bracket == U_BPT_CLOSE)
            {
                for (size_t b = brackets.size(); b-- > 0;)
                {
                    if (brackets[b].first == ch)
                    {
                        script = brackets[b].second;
                        brackets.resize(b);
                        break;
                    }
                }
            }
            if (script == USCRIPT_INVALID_CODE || script == current)
            {
                continue;
            }
        }
        if (script == current)
        {
            continue;
        }
        if (current == USCRIPT_INVALID_CODE)
        {
            // The leading neutral characters, and the brackets they opened, take it too.
            for (auto& open : brackets)
            {
                open.second = open.second == USCRIPT_INVALID_CODE ? script : open.second;
            }
            current = script;
            continue;
        }
        scripts.emplace_back(start, current);
        current = script;
    }
    scripts.emplace_back(m_count, current == USCRIPT_INVALID_CODE ? USCRIPT_COMMON : current);

    // Bidi level runs.
    std::vector<std::pair<VU_INT32, VU_UINT8>> levels;  // (limit, level)
    if (m_pBidi == nullptr)
    {
        levels.emplace_back(m_count, 0);
    }
    else
    {
        // The runs the algorithm made, in logical order (asked for one by one,
        // each query would walk the runs before it).
        UErrorCode icuStatus = U_ZERO_ERROR;
        const VU_INT32 runCount = ubidi_countRuns(m_pBidi, &icuStatus);
        std::vector<std::pair<VU_INT32, VU_INT32>> bidiRuns;  // (start, limit)
        for (VU_INT32 r = 0; U_SUCCESS(icuStatus) && r < runCount; ++r)
        {
            VU_INT32 start = 0;
            VU_INT32 length = 0;
            ubidi_getVisualRun(m_pBidi, r, &start, &length);
            bidiRuns.emplace_back(start, start + length);
        }
        std::sort(bidiRuns.begin(), bidiRuns.end());
        VU_INT32 covered = 0;
        for (const auto& run : bidiRuns)
        {
            if (run.first != covered || run.second <= run.first)
            {
                return false;
            }
            levels.emplace_back(run.second, ubidi_getLevelAt(m_pBidi, run.first));
            covered = run.second;
        }
        if (U_FAILURE(icuStatus) || covered != m_count)
        {
            return false;
        }
    }

    // Style runs: the intersection of the three.
    size_t f = 0, s = 0, l = 0;
    for (VU_INT32 start = 0; start < m_count;)
    {
        const VU_INT32 limit = std::min(fonts[f].first, std::min(scripts[s].first, levels[l].first));
        m_styleRuns.push_back(StyleRun{start, limit, levels[l].second, scripts[s].second, fonts[f].second, 0, 0});
        start = limit;
        f += fonts[f].first == limit && f + 1 < fonts.size() ? 1 : 0;
        s += scripts[s].first == limit && s + 1 < scripts.size() ? 1 : 0;
        l += levels[l].first == limit && l + 1 < levels.size() ? 1 : 0;
    }
    return true;
}

bool CVUParagraphLayout::Shape()
{
    // The fonts of the glyph renderer shape with the HarfBuzz fonts it keeps per
    // font and size; any other font (and a paragraph of more fonts than the
    // renderer keeps at once) with fonts of its own, made for this paragraph.
    std::vector<hb_font_t*> shapingFonts;
    std::vector<hb_font_t*> ownFonts;
    shapingFonts.reserve(m_fonts.size());
    const bool cached = m_fonts.size() <= CVUShapingFontCache::MAX_FONTS / 2;
    for (const CVULEFontInstance* font : m_fonts)
    {
        hb_font_t* shaping = nullptr;
        if (cached && font->getDynamicClassID() == CVULEFontInstanceFT::getStaticClassID())
        {
            const CVULEFontInstanceFT* ft = static_cast<const CVULEFontInstanceFT*>(font);
            if (ft->GetRenderer() != nullptr && ft->HasFace())
            {
                shaping = ft->GetRenderer()->GetShapingFonts().Get(*ft);
            }
        }
        if (shaping == nullptr)
        {
            shaping = CVUShapingFontCache::CreateUncached(font);
            ownFonts.push_back(shaping);
        }
        shapingFonts.push_back(shaping);
    }
    // The glyph arrays are sized for a glyph per character, grown when shaping
    // makes more, and cut to the glyphs made at the end.
    size_t made = 0;
    const auto sizeArrays = [this](size_t size) {
        m_glyphs.resize(size);
        m_advances.resize(size);
        m_xOffsets.resize(size);
        m_yOffsets.resize(size);
        m_glyphToChar.reserve(size + 1);
        m_glyphToChar.resize(size);
    };
    sizeArrays(static_cast<size_t>(m_count));
    hb_buffer_t* buffer = ThreadShapingBuffer();
    bool shaped = hb_buffer_allocation_successful(buffer);
    const uint16_t* text = reinterpret_cast<const uint16_t*>(m_chars.data());
    for (size_t r = 0; shaped && r < m_styleRuns.size(); ++r)
    {
        StyleRun& run = m_styleRuns[r];
        hb_buffer_clear_contents(buffer);
        hb_buffer_set_direction(buffer, (run.level & 1) != 0 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, ToShapingScript(run.script));
        hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        unsigned int flags = HB_BUFFER_FLAG_PRESERVE_DEFAULT_IGNORABLES;
        flags |= run.start == 0 ? static_cast<unsigned int>(HB_BUFFER_FLAG_BOT) : 0u;
        flags |= run.limit == m_count ? static_cast<unsigned int>(HB_BUFFER_FLAG_EOT) : 0u;
        hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
        // The whole paragraph is the context of the run.
        hb_buffer_add_utf16(buffer, text, m_count, static_cast<unsigned int>(run.start),
                            run.limit - run.start);
        hb_shape(shapingFonts[static_cast<size_t>(run.font)], buffer, nullptr, 0);
        if (!hb_buffer_allocation_successful(buffer))
        {
            shaped = false;
            break;
        }
        unsigned int glyphCount = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &glyphCount);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
        if (made + glyphCount > m_glyphs.size())
        {
            sizeArrays(std::max(made + glyphCount, 2 * m_glyphs.size()));
        }
        VU_LE_GLYPH_ID* words = m_glyphs.data() + made;
        float* advances = m_advances.data() + made;
        float* xOffsets = m_xOffsets.data() + made;
        float* yOffsets = m_yOffsets.data() + made;
        VU_INT32* chars = m_glyphToChar.data() + made;
        const VU_UINT32 scriptBits = static_cast<VU_UINT32>(run.script & 0xFF) << 16;
        for (unsigned int g = 0; g < glyphCount; ++g)
        {
            const hb_codepoint_t glyph = infos[g].codepoint;
            const VU_INT32 ch = static_cast<VU_INT32>(infos[g].cluster);
            // Keep the glyph word's script bits, as the font maps it.
            VU_LE_GLYPH_ID word = glyph & 0xFFFF;
            if (word != VU_LE_DELETED_GLYPH && ch >= 0 && ch < m_count)
            {
                word |= scriptBits;
            }
            words[g] = word;
            advances[g] = static_cast<float>(positions[g].x_advance) / FIXED_ONE;
            xOffsets[g] = static_cast<float>(positions[g].x_offset) / FIXED_ONE;
            yOffsets[g] = -static_cast<float>(positions[g].y_offset) / FIXED_ONE;
            chars[g] = std::min(std::max(ch, run.start), run.limit - 1);
        }
        run.glyphStart = static_cast<VU_INT32>(made);
        made += glyphCount;
        run.glyphLimit = static_cast<VU_INT32>(made);
    }
    hb_buffer_clear_contents(buffer);
    for (hb_font_t* font : ownFonts)
    {
        hb_font_destroy(font);
    }
    sizeArrays(made);
    m_glyphToChar.push_back(m_count);
    return shaped;
}

void CVUParagraphLayout::ComputeMaps()
{
    m_charToMinGlyph.assign(static_cast<size_t>(m_count), INT_MAX);
    m_charToMaxGlyph.assign(static_cast<size_t>(m_count), -1);
    const VU_INT32 glyphCount = getGlyphCount();
    for (VU_INT32 g = 0; g < glyphCount; ++g)
    {
        const size_t ch = static_cast<size_t>(m_glyphToChar[static_cast<size_t>(g)]);
        m_charToMinGlyph[ch] = std::min(m_charToMinGlyph[ch], g);
        m_charToMaxGlyph[ch] = std::max(m_charToMaxGlyph[ch], g);
    }
    // A character inside a cluster shares the glyphs of the cluster's first character.
    for (const StyleRun& run : m_styleRuns)
    {
        for (VU_INT32 ch = run.start + 1; ch < run.limit; ++ch)
        {
            const size_t c = static_cast<size_t>(ch);
            if (m_charToMaxGlyph[c] < 0)
            {
                m_charToMinGlyph[c] = m_charToMinGlyph[c - 1];
                m_charToMaxGlyph[c] = m_charToMaxGlyph[c - 1];
            }
        }
    }
    m_logicalGlyphs.resize(static_cast<size_t>(glyphCount));
    m_logicalChars.resize(static_cast<size_t>(glyphCount));
    size_t i = 0;
    for (const StyleRun& run : m_styleRuns)
    {
        if ((run.level & 1) != 0)
        {
            for (VU_INT32 g = run.glyphLimit - 1; g >= run.glyphStart; --g, ++i)
            {
                m_logicalGlyphs[i] = g;
                m_logicalChars[i] = m_glyphToChar[static_cast<size_t>(g)];
            }
        }
        else
        {
            for (VU_INT32 g = run.glyphStart; g < run.glyphLimit; ++g, ++i)
            {
                m_logicalGlyphs[i] = g;
                m_logicalChars[i] = m_glyphToChar[static_cast<size_t>(g)];
            }
        }
    }
}

void CVUParagraphLayout::ComputeMetrics()
{
    MaxMetrics(m_fonts, m_ascent, m_descent, m_leading);
}

VU_UINT8 CVUParagraphLayout::getParagraphLevel() const
{
    return m_pBidi != nullptr ? ubidi_getParaLevel(m_pBidi) : 0;
}

VU_TEXT_DIRECTION CVUParagraphLayout::getTextDirection() const
{
    if (m_pBidi != nullptr)
    {
        return ToTextDirection(ubidi_getDirection(m_pBidi));
    }
    return m_bLeftToRightOnly ? VU_TEXT_DIRECTION_LTR : VU_TEXT_DIRECTION_NEUTRAL;
}

bool CVUParagraphLayout::isLeftToRightOnly(const VU_UINT16 chars[], VU_INT32 count)
{
    if (chars == nullptr)
    {
        return true;
    }
    for (VU_INT32 i = 0; i < count;)
    {
        const VU_UINT16 unit = chars[i];
        if (unit < 0x0590 && unit > 0x001E && unit != 0x0085)
        {
            ++i;
            continue;
        }
        UChar32 ch = 0;
        U16_NEXT(chars, i, count, ch);
        if (TakesPartInBidi(ch))
        {
            return false;
        }
    }
    return true;
}

bool CVUParagraphLayout::isComplex(const VU_UINT16 chars[], VU_INT32 count)
{
    if (chars == nullptr)
    {
        return false;
    }
    for (VU_INT32 i = 0; i < count;)
    {
        UChar32 ch = 0;
        U16_NEXT(chars, i, count, ch);
        UErrorCode status = U_ZERO_ERROR;
        if (IsComplexScript(uscript_getScript(ch, &status)) && U_SUCCESS(status))
        {
            return true;
        }
    }
    return false;
}

CVUParagraphLayout::Line* CVUParagraphLayout::nextLine(float width)
{
    if (!m_bLaidOut || m_lineEnd >= m_count)
    {
        return nullptr;
    }
    const VU_INT32 lineStart = m_lineEnd;
    const VU_INT32 lineEnd = width > 0.0f ? FitLine(lineStart, width) : m_count;
    Line* line = BuildLine(lineStart, lineEnd);
    if (line != nullptr)
    {
        m_lineEnd = lineEnd;
    }
    if (m_lineEnd >= m_count)
    {
        // The paragraph is used up: its break iterator goes back to the pool for
        // the next paragraph (reflow takes one again).
        CloseLineBreaks();
    }
    return line;
}

bool CVUParagraphLayout::OpenLineBreaks()
{
    if (m_pBreakIterator != nullptr)
    {
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    if (m_pText == nullptr)
    {
        m_pText = utext_openUChars(nullptr, m_chars.data(), m_count, &status);
    }
    m_pBreakIterator = AcquireLineBreakIterator();
    if (U_SUCCESS(status) && m_pBreakIterator != nullptr)
    {
        m_pBreakIterator->setText(m_pText, status);
    }
    if (U_FAILURE(status))
    {
        ReleaseLineBreakIterator(m_pBreakIterator);
        m_pBreakIterator = nullptr;
    }
    return m_pBreakIterator != nullptr;
}

void CVUParagraphLayout::CloseLineBreaks()
{
    ReleaseLineBreakIterator(m_pBreakIterator);
    m_pBreakIterator = nullptr;
    if (m_pText != nullptr)
    {
        utext_close(m_pText);
        m_pText = nullptr;
    }
}

VU_INT32 CVUParagraphLayout::FitLine(VU_INT32 lineStart, float width)
{
    const VU_INT32 glyphCount = static_cast<VU_INT32>(m_logicalGlyphs.size());
    const VU_INT32 first =
        static_cast<VU_INT32>(std::lower_bound(m_logicalChars.begin(), m_logicalChars.end(), lineStart) -
                              m_logicalChars.begin());
    VU_INT32 glyph = first;
    float sum = 0.0f;
    while (glyph < glyphCount)
    {
        const float advance = m_advances[static_cast<size_t>(m_logicalGlyphs[static_cast<size_t>(glyph)])];
        if (sum + advance > width)
        {
            break;
        }
        sum += advance;
        ++glyph;
    }
    if (glyph == first && glyph < glyphCount)
    {
        ++glyph;  // at least one glyph per line
    }
    const VU_INT32 firstNotFitting = glyph;
    VU_INT32 candidate = glyph < glyphCount ? m_logicalChars[static_cast<size_t>(glyph)] : m_count;
    // Trailing white space and controls hang on this line.
    while (candidate < m_count)
    {
        const UChar32 ch = static_cast<UChar32>(CodePointAt(candidate));
        if (!u_isWhitespace(ch) && !u_iscntrl(ch))
        {
            break;
        }
        candidate += U16_LENGTH(ch);
    }
    // The end of the text is always a break.
    VU_INT32 end = m_count;
    if (candidate < m_count)
    {
        end = OpenLineBreaks() ? LastBreakUpTo(lineStart, candidate) : candidate;
    }
    if (end <= lineStart)
    {
        // No break inside the width: break the word at the width.
        end = m_count;
        for (VU_INT32 g = firstNotFitting; g < glyphCount; ++g)
        {
            const VU_INT32 ch = m_logicalChars[static_cast<size_t>(g)];
            if (ch > lineStart)
            {
                end = ch;
                break;
            }
        }
    }
    return std::min(end, m_count);
}

VU_INT32 CVUParagraphLayout::LastBreakUpTo(VU_INT32 lineStart, VU_INT32 limit)
{
    // The last break at or before limit, found going forward from the line's start
    // (ICU answers a backward query by scanning back for a safe point, which costs as
    // much as the text before it): lineStart itself when no break lies after it.
    VU_INT32 last = lineStart;
    for (VU_INT32 next = m_pBreakIterator->following(lineStart);
         next != icu::BreakIterator::DONE && next <= limit; next = m_pBreakIterator->next())
    {
        last = next;
    }
    return last;
}

CVUParagraphLayout::Line* CVUParagraphLayout::BuildLine(VU_INT32 lineStart, VU_INT32 lineEnd)
{
    std::unique_ptr<Line> line(new Line());
    line->m_start = lineStart;
    line->m_limit = lineEnd;
    // A visual run takes a piece of each style run it overlaps: mostly no more
    // pieces than the style runs of the line and a few more.
    const auto endsAfter = [](VU_INT32 position, const StyleRun& run) { return position < run.limit; };
    const auto startsBefore = [](const StyleRun& run, VU_INT32 position) { return run.start < position; };
    const auto firstStyleRun = std::upper_bound(m_styleRuns.begin(), m_styleRuns.end(), lineStart, endsAfter);
    const auto endStyleRun = std::lower_bound(firstStyleRun, m_styleRuns.end(), lineEnd, startsBefore);
    line->m_runs.reserve(static_cast<size_t>(endStyleRun - firstStyleRun) + 4);
    const size_t expectedGlyphs = static_cast<size_t>(lineEnd - lineStart) + 1;
    line->m_glyphs.reserve(expectedGlyphs);
    line->m_glyphToChar.reserve(expectedGlyphs);
    line->m_positions.reserve(2 * expectedGlyphs + 16);
    float x = 0.0f;
    // A line inside one paragraph of the bidi algorithm is reordered as a whole. A
    // line across a paragraph separator inside the text (U+001C to U+001E, which
    // do not end the text's paragraphs, or one a caller left in) is reordered
    // piece by piece, each piece in its own paragraph's direction, the pieces
    // placed left to right in text order.
    for (VU_INT32 segmentStart = lineStart; segmentStart < lineEnd;)
    {
        VU_INT32 segmentEnd = lineEnd;
        VU_INT32 runCount = 1;  // without bidi: one left-to-right run
        if (m_pBidi != nullptr)
        {
            UErrorCode status = U_ZERO_ERROR;
            VU_INT32 paragraphLimit = lineEnd;
            ubidi_getParagraph(m_pBidi, segmentStart, nullptr, &paragraphLimit, nullptr, &status);
            if (U_SUCCESS(status) && paragraphLimit > segmentStart && paragraphLimit < lineEnd)
            {
                segmentEnd = paragraphLimit;
            }
            ubidi_setLine(m_pBidi, segmentStart, segmentEnd, m_pLineBidi, &status);
            runCount = U_SUCCESS(status) ? ubidi_countRuns(m_pLineBidi, &status) : 0;
            if (U_FAILURE(status))
            {
                return nullptr;
            }
        }
        for (VU_INT32 v = 0; v < runCount; ++v)
        {
            VU_INT32 logicalStart = 0;
            VU_INT32 length = segmentEnd - segmentStart;
            const UBiDiDirection direction =
                m_pBidi != nullptr ? ubidi_getVisualRun(m_pLineBidi, v, &logicalStart, &length) : UBIDI_LTR;
            const VU_INT32 start = segmentStart + logicalStart;
            const VU_INT32 limit = start + length;
            // The style runs are in logical order and tile the paragraph: the
            // pieces of this visual run are the runs from the first one ending
            // after its start to the last one starting before its limit, taken
            // backwards in a right-to-left run.
            const size_t firstPiece = static_cast<size_t>(
                std::upper_bound(m_styleRuns.begin(), m_styleRuns.end(), start, endsAfter) - m_styleRuns.begin());
            size_t endPiece = firstPiece;
            while (endPiece < m_styleRuns.size() && m_styleRuns[endPiece].start < limit)
            {
                ++endPiece;
            }
            const bool rtl = direction == UBIDI_RTL;
            for (size_t p = firstPiece; p < endPiece; ++p)
            {
                const StyleRun& styleRun = m_styleRuns[rtl ? endPiece - 1 - (p - firstPiece) : p];
                const VU_INT32 first = std::max(start, styleRun.start);
                const VU_INT32 last = std::min(limit, styleRun.limit) - 1;
                VU_INT32 minGlyph = INT_MAX;
                VU_INT32 maxGlyph = -1;
                for (VU_INT32 ch = first; ch <= last; ++ch)
                {
                    minGlyph = std::min(minGlyph, m_charToMinGlyph[static_cast<size_t>(ch)]);
                    maxGlyph = std::max(maxGlyph, m_charToMaxGlyph[static_cast<size_t>(ch)]);
                }
                if (maxGlyph < minGlyph)
                {
                    continue;
                }
                line->m_runs.emplace_back();
                VisualRun& run = line->m_runs.back();
                run.m_pFont = m_fonts[static_cast<size_t>(styleRun.font)];
                run.m_direction = rtl ? VU_TEXT_DIRECTION_RTL : VU_TEXT_DIRECTION_LTR;
                run.m_glyphCount = maxGlyph - minGlyph + 1;
                line->m_glyphs.insert(line->m_glyphs.end(), m_glyphs.begin() + minGlyph,
                                      m_glyphs.begin() + maxGlyph + 1);
                line->m_glyphToChar.insert(line->m_glyphToChar.end(), m_glyphToChar.begin() + minGlyph,
                                           m_glyphToChar.begin() + maxGlyph + 1);
                for (VU_INT32 g = minGlyph; g <= maxGlyph; ++g)
                {
                    line->m_positions.push_back(x + m_xOffsets[static_cast<size_t>(g)]);
                    line->m_positions.push_back(m_yOffsets[static_cast<size_t>(g)]);
                    x += m_advances[static_cast<size_t>(g)];
                }
                line->m_positions.push_back(x);
                line->m_positions.push_back(0.0f);
            }
        }
        segmentStart = segmentEnd;
    }
    line->m_width = x;
    // The arrays are complete: point each run at its part of them.
    size_t glyphOffset = 0;
    size_t positionOffset = 0;
    for (VisualRun& run : line->m_runs)
    {
        run.m_pGlyphs = line->m_glyphs.data() + glyphOffset;
        run.m_pGlyphToChar = line->m_glyphToChar.data() + glyphOffset;
        run.m_pPositions = line->m_positions.data() + positionOffset;
        glyphOffset += static_cast<size_t>(run.m_glyphCount);
        positionOffset += 2 * (static_cast<size_t>(run.m_glyphCount) + 1);
    }
    // Each font once: the runs of a line mostly share one.
    std::vector<const CVULEFontInstance*>& fonts = m_lineFonts;
    fonts.clear();
    for (const VisualRun& run : line->m_runs)
    {
        if (std::find(fonts.begin(), fonts.end(), run.m_pFont) == fonts.end())
        {
            fonts.push_back(run.m_pFont);
        }
    }
    MaxMetrics(fonts, line->m_ascent, line->m_descent, line->m_leading);
    return line.release();
}
