#ifndef VUPARAGRAPHLAYOUT_H
#define VUPARAGRAPHLAYOUT_H

#include <unicode/uversion.h>

#include <vector>

#include "graphics/VuLEFontInstance.h"
#include "graphics/VuTextLayout.h"
#include "utility/VuTypes.h"

class CVUFontRuns;
struct UBiDi;
struct UText;
U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

// The engine's paragraph layout: splits one paragraph of UTF-16 text into
// bidirectional level, script and font runs, shapes each run with HarfBuzz
// through its font instance (advances are the instance's, deleted characters
// keep a zero-width glyph 0xFFFF) and hands the paragraph out line by line,
// fitted to a width (trailing spaces hang, an over-long word breaks at the
// width, every line holds at least one glyph).
//
// Positions are in pixels, x to the right and y downward. The layout keeps
// pointers to the font instances of its runs, which must outlive it.
class CVUParagraphLayout
{
public:
    // Glyphs of one font and one direction on a line, in visual order.
    class VisualRun
    {
    public:
        const CVULEFontInstance* getFont() const { return m_pFont; }
        VU_TEXT_DIRECTION getDirection() const { return m_direction; }
        VU_INT32 getGlyphCount() const { return m_glyphCount; }
        const VU_LE_GLYPH_ID* getGlyphs() const { return m_pGlyphs; }
        // getGlyphCount() + 1 pairs of x, y: each glyph's origin relative to the
        // line's first glyph, then the pen position after the run.
        const float* getPositions() const { return m_pPositions; }
        // Paragraph-relative character index of each glyph.
        const VU_INT32* getGlyphToCharMap() const { return m_pGlyphToChar; }
        VU_INT32 getAscent() const;
        VU_INT32 getDescent() const;
        VU_INT32 getLeading() const;

    private:
        friend class CVUParagraphLayout;

        // The arrays belong to the run's line, which keeps every run's in one.
        const CVULEFontInstance* m_pFont = nullptr;
        VU_TEXT_DIRECTION m_direction = VU_TEXT_DIRECTION_LTR;
        VU_INT32 m_glyphCount = 0;
        const VU_LE_GLYPH_ID* m_pGlyphs = nullptr;
        const float* m_pPositions = nullptr;
        const VU_INT32* m_pGlyphToChar = nullptr;
    };

    // One fitted line: its visual runs, left to right. Owned by the caller of
    // nextLine.
    class Line
    {
    public:
        ~Line() = default;
        // Maxima over the fonts of the runs; leading is
        // max(descent + leading) - max(descent).
        VU_INT32 getAscent() const { return m_ascent; }
        VU_INT32 getDescent() const { return m_descent; }
        VU_INT32 getLeading() const { return m_leading; }
        // Pen position after the last run.
        float getWidth() const { return m_width; }
        VU_INT32 countRuns() const { return static_cast<VU_INT32>(m_runs.size()); }
        // Null for an index out of range.
        const VisualRun* getVisualRun(VU_INT32 runIndex) const;
        // First character of the line and the one after its last.
        VU_INT32 getStart() const { return m_start; }
        VU_INT32 getLimit() const { return m_limit; }

    private:
        friend class CVUParagraphLayout;
        Line() : m_ascent(0), m_descent(0), m_leading(0), m_width(0.0f), m_start(0), m_limit(0) {}
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;

        std::vector<VisualRun> m_runs;
        // Every run's glyphs, positions and character map, run after run.
        std::vector<VU_LE_GLYPH_ID> m_glyphs;
        std::vector<float> m_positions;
        std::vector<VU_INT32> m_glyphToChar;
        VU_INT32 m_ascent;
        VU_INT32 m_descent;
        VU_INT32 m_leading;
        float m_width;
        VU_INT32 m_start;
        VU_INT32 m_limit;
    };

    // Lays out chars[0, count) with its font runs, whose limits count UTF-16
    // units from the paragraph start. paragraphLevel 0xFE takes the direction
    // from the first strong character (left to right without one). A zero-length
    // run is ignored; limits that decrease, a last limit other than count, a
    // missing font, empty text or a shaping failure set status to a failure.
    CVUParagraphLayout(const VU_UINT16 chars[], VU_INT32 count, const CVUFontRuns* fontRuns,
                       VU_UINT8 paragraphLevel, VU_LE_ERROR_CODE& status);
    ~CVUParagraphLayout();

    // True when some character of the text is of a script that needs complex
    // shaping (Arabic, Hebrew, the Indic scripts, Thai and the like).
    static bool isComplex(const VU_UINT16 chars[], VU_INT32 count);

    // True when no character of the text takes part in bidirectional
    // reordering: no right-to-left letter (classes R and AL), no Arabic digit
    // (AN), no explicit embedding, override or isolate, and no paragraph
    // separator (B). Such a text laid out left to right (paragraph level 0 or
    // taken from the text) has every character at level 0, and the layout
    // skips the bidi algorithm for it.
    static bool isLeftToRightOnly(const VU_UINT16 chars[], VU_INT32 count);

    VU_UINT8 getParagraphLevel() const;
    // The paragraph's direction: left to right, right to left, mixed or neutral.
    VU_TEXT_DIRECTION getTextDirection() const;
    // Maxima over the fonts of all runs; leading is
    // max(descent + leading) - max(descent).
    VU_INT32 getAscent() const { return m_ascent; }
    VU_INT32 getDescent() const { return m_descent; }
    VU_INT32 getLeading() const { return m_leading; }

    // The next line that fits width pixels, or null once the paragraph is used
    // up. A width of 0 or below takes the rest of the paragraph. The caller
    // deletes the line.
    Line* nextLine(float width);
    // Starts again from the first character.
    void reflow() { m_lineEnd = 0; }

    // The shaped paragraph, for inspection: glyph words per style run in
    // visual order (bits 16-23 hold the run's script), each glyph's character,
    // and the character count as a closing entry.
    VU_INT32 getGlyphCount() const { return static_cast<VU_INT32>(m_glyphs.size()); }
    const VU_LE_GLYPH_ID* getGlyphs() const { return m_glyphs.data(); }
    const VU_INT32* getGlyphToCharMap() const { return m_glyphToChar.data(); }

private:
    struct StyleRun
    {
        VU_INT32 start;
        VU_INT32 limit;
        VU_UINT8 level;
        VU_INT32 script;
        VU_INT32 font;  // index into m_fonts
        VU_INT32 glyphStart;
        VU_INT32 glyphLimit;
    };

    CVUParagraphLayout(const CVUParagraphLayout&) = delete;
    CVUParagraphLayout& operator=(const CVUParagraphLayout&) = delete;

    bool ComputeRuns(const CVUFontRuns* fontRuns);
    bool Shape();
    void ComputeMaps();
    void ComputeMetrics();
    VU_INT32 FitLine(VU_INT32 lineStart, float width);
    VU_INT32 LastBreakUpTo(VU_INT32 lineStart, VU_INT32 limit);
    Line* BuildLine(VU_INT32 lineStart, VU_INT32 lineEnd);
    VU_UINT32 CodePointAt(VU_INT32 index) const;
    bool OpenLineBreaks();
    void CloseLineBreaks();

    std::vector<char16_t> m_chars;  // NUL-terminated copy of the paragraph
    VU_INT32 m_count;
    std::vector<const CVULEFontInstance*> m_fonts;
    std::vector<StyleRun> m_styleRuns;
    // Shaped glyphs, per style run in visual order.
    std::vector<VU_LE_GLYPH_ID> m_glyphs;
    std::vector<float> m_advances;
    std::vector<float> m_xOffsets;
    std::vector<float> m_yOffsets;  // downward
    std::vector<VU_INT32> m_glyphToChar;  // glyph count + 1 entries
    std::vector<VU_INT32> m_charToMinGlyph;
    std::vector<VU_INT32> m_charToMaxGlyph;
    // Glyphs in logical order (right-to-left runs turned round) and their characters.
    std::vector<VU_INT32> m_logicalGlyphs;
    std::vector<VU_INT32> m_logicalChars;
    // The distinct fonts of the line being built, kept between lines.
    std::vector<const CVULEFontInstance*> m_lineFonts;
    // Null for a text laid out left to right without the bidi algorithm (see
    // isLeftToRightOnly): one level-0 run.
    UBiDi* m_pBidi;
    UBiDi* m_pLineBidi;
    UText* m_pText;
    icu::BreakIterator* m_pBreakIterator;
    VU_INT32 m_lineEnd;
    bool m_bLaidOut;  // false after a failed construction: no line is handed out
    bool m_bLeftToRightOnly;
    VU_INT32 m_ascent;
    VU_INT32 m_descent;
    VU_INT32 m_leading;
};

#endif
