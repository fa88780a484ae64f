#ifndef VUCONSOLEWIDGETPRIV_H
#define VUCONSOLEWIDGETPRIV_H

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "renderer/VuGeometryBatch.h"
#include "utility/VuColor.h"
#include "utility/VuString.h"

// The console's drawing rules, apart from the widget so that they are checked
// without a surface.
namespace VuConsoleWidgetPriv
{
// The console's colours: its background and one text colour per severity.
extern const CVUColor BACKGROUND_COLOR;
extern const CVUColor ERROR_TEXT_COLOR;
extern const CVUColor WARN_TEXT_COLOR;
extern const CVUColor INFO_TEXT_COLOR;
extern const CVUColor DEBUG_TEXT_COLOR;

// The text colour of a log line, from the severity letter it starts with.
const CVUColor& GetColorFor(const CVUString& line);
// The line cut into display rows of at most width code points; a width of 0
// keeps every part whole.
std::vector<CVUString> WrapLine(const CVUString& line, unsigned int width);

// The geometry batch's text size for the console's font size (0 small, 1
// regular, 2 large).
CVUGeometryBatch::VU_TEXT_SIZE GetTextSizeClass(int fontSize);

// Where the console sits on a surface, in pixels from the top-left corner.
struct VU_CONSOLE_LAYOUT
{
    int m_iHeight;          // whole rows, at most half the surface
    int m_iRows;            // rows for log lines under the header; may be 0 or less
    int m_iTop;             // top edge of the console (the header's row)
    unsigned int m_uColumns;  // characters per row
    int m_iCellHeight;
};

VU_CONSOLE_LAYOUT ComputeConsoleLayout(int surfaceWidth, int surfaceHeight, const glm::ivec2& cellSize);

// Walks the lines (oldest first) from the newest to the oldest and calls
// draw(row text, y, colour) for every row that fits below the header, the
// bottom row first; the rows of one wrapped line keep their reading order from
// top to bottom. Stops at the first row that would reach the header. The
// lines are trimmed in place; a line that fits one row is drawn as it is.
template <typename DRAW>
void ForEachConsoleRow(std::vector<CVUString>& lines, const VU_CONSOLE_LAYOUT& layout, bool wrapLines,
                       bool ignoreDebug, DRAW draw)
{
    int y = layout.m_iTop + layout.m_iHeight;
    for (size_t i = lines.size(); i > 0; --i)
    {
        CVUString& line = lines[i - 1];
        line.Trim();
        const CVUColor& colour = GetColorFor(line);
        if (ignoreDebug && colour == DEBUG_TEXT_COLOR)
            continue;
        if (line.IsNotEmpty() && line.ToStdString().find('\n') == std::string::npos &&
            (layout.m_uColumns == 0 || line.GetLength() <= layout.m_uColumns))
        {
            y -= layout.m_iCellHeight;
            if (y < layout.m_iTop + layout.m_iCellHeight)
                return;
            draw(line, y, colour);
            continue;
        }
        std::vector<CVUString> rows = WrapLine(line, layout.m_uColumns);
        size_t count = rows.size();
        if (!wrapLines && count > 1)
            count = 1;
        for (size_t r = count; r > 0; --r)
        {
            y -= layout.m_iCellHeight;
            if (y < layout.m_iTop + layout.m_iCellHeight)
                return;
            draw(rows[r - 1], y, colour);
        }
    }
}
}  // namespace VuConsoleWidgetPriv

#endif
