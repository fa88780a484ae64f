// The log console's drawing rules: where it sits, the colour of a line, how
// a line is cut into rows, and which rows are drawn where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/VuConsoleWidgetPriv.h"

using namespace VuConsoleWidgetPriv;

namespace
{
// Turns each row into a std::string so that gtest can compare a whole result with a literal list
// and print both when they differ.
std::vector<std::string> Strings(const std::vector<CVUString>& rows)
{
    std::vector<std::string> out;
    for (const CVUString& row : rows)
        out.push_back(row.ToStdString());
    return out;
}

// One callback of ForEachConsoleRow, kept by value so that it can be checked after the walk. The y
// is the top edge of the row in pixels: 980 for a 20-pixel cell on a 1000-pixel surface.
struct Row
{
    std::string text;
    int y;
    CVUColor colour;
};

// Records the rows in the order in which they are handed over for drawing, which runs from the
// bottom of the surface upwards. The lines are taken by value, so each call starts from the
// caller's untouched, untrimmed text.
std::vector<Row> Rows(std::vector<CVUString> lines, const VU_CONSOLE_LAYOUT& layout, bool wrap,
                      bool ignoreDebug)
{
    std::vector<Row> rows;
    ForEachConsoleRow(lines, layout, wrap, ignoreDebug, [&rows](const CVUString& text, int y, const CVUColor& colour) {
        rows.push_back(Row{text.ToStdString(), y, colour});
    });
    return rows;
}
}  // namespace

TEST(ConsoleLayout, HalfTheSurfaceInWholeRowsUnderAHeaderRow)
{
    struct Case
    {
        int width, height, cellWidth, cellHeight;
        // The height is half the surface cut down to whole cells, and one of those cells is the
        // header. With 1000 pixels and 24-pixel cells, 500 / 24 gives 20 cells: 480 pixels high,
        // 19 rows for lines, top at 1000 - 480 = 520. When not even one cell fits in the half, the
        // row count is -1, so it must stay signed.
        int consoleHeight, rows, top;
        unsigned int columns;
    } cases[] = {
        {750, 1000, 10, 20, 500, 24, 500, 75},
        {750, 1000, 12, 24, 480, 19, 520, 62},
        {750, 39, 10, 20, 0, -1, 39, 75},   // lower than two cells: the header only
        {750, 40, 10, 20, 20, 0, 20, 75},
        {5, 1000, 10, 20, 500, 24, 500, 0},  // narrower than a cell
    };
    for (const Case& c : cases)
    {
        const VU_CONSOLE_LAYOUT layout = ComputeConsoleLayout(c.width, c.height, glm::ivec2(c.cellWidth, c.cellHeight));
        EXPECT_EQ(c.consoleHeight, layout.m_iHeight) << c.height << " " << c.cellHeight;
        EXPECT_EQ(c.rows, layout.m_iRows) << c.height << " " << c.cellHeight;
        EXPECT_EQ(c.top, layout.m_iTop) << c.height << " " << c.cellHeight;
        EXPECT_EQ(c.columns, layout.m_uColumns) << c.width;
    }
}

TEST(ConsoleLineColour, TheSeverityLetterAtTheStartOrAfterOneBlankChoosesTheColour)
{
    struct Case
    {
        const char* line;
        // Points at the shared colour constant; the loop compares the colours by value. A letter
        // further into the line does not count, which is why the line with a time stamp in front
        // of "E/" gets the info colour.
        const CVUColor* colour;
    } cases[] = {
        {"E/", &DEBUG_TEXT_COLOR},  // shorter than 3 bytes
        {"D/x", &DEBUG_TEXT_COLOR},
        {" E/x", &ERROR_TEXT_COLOR},
        {"E/x", &ERROR_TEXT_COLOR},
        {"W/x", &WARN_TEXT_COLOR},
        {"F/x", &INFO_TEXT_COLOR},
        {"I/x", &INFO_TEXT_COLOR},
        {"[12:00:00] E/x", &INFO_TEXT_COLOR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(*c.colour, GetColorFor(c.line)) << c.line;

    EXPECT_FLOAT_EQ(165.0f / 255.0f, WARN_TEXT_COLOR.GetGreen());
    EXPECT_FLOAT_EQ(0.85f, ERROR_TEXT_COLOR.GetAlpha());
    EXPECT_FLOAT_EQ(0.75f, BACKGROUND_COLOR.GetAlpha());
}

TEST(ConsoleWrapLine, LinesAreCutAtLineBreaksAndEveryWidthCodePoints)
{
    struct Case
    {
        const char* line;
        // The width counts code points, not bytes. Seven two-byte characters at width 3 give rows
        // of 6, 6 and 2 bytes; a cut after 3 bytes would split a character. Empty parts between
        // line breaks give no row.
        unsigned int width;
        std::vector<std::string> rows;
    } cases[] = {
        {"a\n\nb", 10, {"a", "b"}},
        {"\n\n", 10, {}},
        {"", 10, {}},
        // 2N + 1 code points of two bytes each with N = 3.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3,
         {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        {"abcdef", 3, {"abc", "def"}},
        {"abc\nxy", 2, {"ab", "c", "xy"}},
        {"abcdef\nxy", 0, {"abcdef", "xy"}},  // a width of 0 keeps every part whole
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rows, Strings(WrapLine(c.line, c.width))) << c.line << " / " << c.width;
}

TEST(ConsoleRows, NewestLineAtTheBottomWithWrappedRowsInReadingOrder)
{
    const VU_CONSOLE_LAYOUT layout = ComputeConsoleLayout(100, 1000, glm::ivec2(10, 20));  // 10 columns
    const std::vector<CVUString> lines = {"I/oldest", "  E/0123456789abc  ", "W/newest"};

    std::vector<Row> rows = Rows(lines, layout, true, false);
    // Three lines make four rows: trimmed, the middle one has 15 characters, which at 10 columns
    // is one row of 10 and one of 5.
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ("W/newest", rows[0].text);
    EXPECT_EQ(980, rows[0].y);
    EXPECT_EQ(WARN_TEXT_COLOR, rows[0].colour);
    // The wrapped line, trimmed: its last row is drawn first, below the first.
    EXPECT_EQ("89abc", rows[1].text);
    EXPECT_EQ(960, rows[1].y);
    EXPECT_EQ("E/01234567", rows[2].text);
    // Rows climb by one cell height of 20 from 1000 - 20 = 980, so the first part of the wrapped
    // line ends up above its remainder and reads correctly.
    EXPECT_EQ(940, rows[2].y);
    EXPECT_EQ(ERROR_TEXT_COLOR, rows[2].colour);
    EXPECT_EQ("I/oldest", rows[3].text);
    EXPECT_EQ(920, rows[3].y);

    // Without wrapping, only the first row of a long line shows.
    rows = Rows(lines, layout, false, false);
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ("E/01234567", rows[1].text);
    EXPECT_EQ(960, rows[1].y);
}

TEST(ConsoleRows, DrawingStopsAtTheHeaderAndIgnoredDebugLinesTakeNoRow)
{
    // 40 pixels high with 20-pixel cells: the header and no row for lines.
    VU_CONSOLE_LAYOUT layout = ComputeConsoleLayout(100, 80, glm::ivec2(10, 20));
    // Half of 80 pixels is 40, or two cells: one for the header and one for a line. Only the
    // newest line fits, at 80 - 20 = 60.
    EXPECT_EQ(1, layout.m_iRows);
    std::vector<Row> rows = Rows({"I/one", "I/two", "I/three"}, layout, true, false);
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("I/three", rows[0].text);
    EXPECT_EQ(60, rows[0].y);

    layout = ComputeConsoleLayout(100, 1000, glm::ivec2(10, 20));
    rows = Rows({"I/info", "D/debug", "x", "E/error"}, layout, true, true);
    // Both "D/debug" and the one-character "x" are dropped; lines under 3 bytes get the debug
    // colour too. The dropped lines leave no gap, so "I/info" sits directly above "E/error", at
    // 960 rather than 920.
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("E/error", rows[0].text);
    EXPECT_EQ("I/info", rows[1].text);
    EXPECT_EQ(960, rows[1].y);

    rows = Rows({"I/info", "D/debug", "x", "E/error"}, layout, true, false);
    EXPECT_EQ(4u, rows.size());
}
