/*
 * Draws the latest log lines over the lower part of the surface and lets the dev panel switch and
 * configure that overlay. Each OnDraw computes the layout afresh from the surface and the text
 * cell size, asks the log policy for as many lines as there are rows, and leaves wrapping,
 * colouring and placing to ForEachConsoleRow. The font size, wrap and debug settings changed by
 * the panel's configuration items are read at the next draw, so nothing has to be invalidated
 * after a change.
 */
#include "debug/VuConsoleWidget.h"

#include "debug/VuConsoleWidgetPriv.h"
#include "debug/VuDevPanel.h"
#include "framework/VuAppContext.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "renderer/VuGeometryBatch.h"
#include "renderer/VuSurface.h"

namespace VuConsoleWidgetPriv
{
const CVUColor BACKGROUND_COLOR(0.0f, 0.0f, 0.0f, 0.75f);
const CVUColor ERROR_TEXT_COLOR(1.0f, 0.0f, 0.0f, 0.85f);
const CVUColor WARN_TEXT_COLOR(1.0f, 0.64705884f, 0.0f, 0.85f);
const CVUColor INFO_TEXT_COLOR(1.0f, 1.0f, 1.0f, 0.85f);
const CVUColor DEBUG_TEXT_COLOR(0.75f, 0.75f, 0.75f, 0.85f);

const CVUColor& GetColorFor(const CVUString& line)
{
    // Short lines, the empty one included, count as debug text, which also keeps both byte reads
    // below in range. With debug lines ignored, they disappear too.
    if (line.GetSizeInBytes() < 3)
        return DEBUG_TEXT_COLOR;
    // One leading space is skipped, so " E" and "E" both give 'E'; a second space would fall
    // through to the info colour.
    const char severity = line.ByteAt(0) == ' ' ? line.ByteAt(1) : line.ByteAt(0);
    switch (severity)
    {
    case 'D': return DEBUG_TEXT_COLOR;
    case 'E': return ERROR_TEXT_COLOR;
    case 'W': return WARN_TEXT_COLOR;
    default: return INFO_TEXT_COLOR;
    }
}

std::vector<CVUString> WrapLine(const CVUString& line, unsigned int width)
{
    std::vector<CVUString> parts = line.Split("\n", true);
    if (width == 0)
        return parts;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (parts[i].GetLength() > width)
        {
            // The remainder is taken before the part is shortened and goes in right behind it,
            // where the next pass cuts it again: 25 code points at width 10 become 10, 10 and 5.
            CVUString rest = parts[i].SubStr(width);
            parts[i] = parts[i].Left(width);
            parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
        }
    }
    return parts;
}

CVUGeometryBatch::VU_TEXT_SIZE GetTextSizeClass(int fontSize)
{
    switch (fontSize)
    {
    case CVUConsoleWidget::FONT_SIZE_SMALL: return CVUGeometryBatch::VU_TEXT_SIZE_SMALL;
    case CVUConsoleWidget::FONT_SIZE_LARGE: return CVUGeometryBatch::VU_TEXT_SIZE_LARGE;
    default: return CVUGeometryBatch::VU_TEXT_SIZE_MEDIUM;
    }
}

VU_CONSOLE_LAYOUT ComputeConsoleLayout(int surfaceWidth, int surfaceHeight, const glm::ivec2& cellSize)
{
    VU_CONSOLE_LAYOUT layout = {0, 0, surfaceHeight, 0, cellSize.y};
    // Guards the divisions below. The layout returned has no rows and no height, so OnDraw asks
    // for no log lines.
    if (cellSize.y <= 0)
        return layout;
    // Rounded down to whole rows: a height of 1080 with cells of 25 gives 540 / 25 = 21 rows, so
    // 525 pixels, of which 20 rows are for lines, and a top edge at 555.
    layout.m_iHeight = (static_cast<int>(surfaceHeight * 0.5) / cellSize.y) * cellSize.y;
    layout.m_iRows = layout.m_iHeight / cellSize.y - 1;
    layout.m_iTop = surfaceHeight - layout.m_iHeight;
    // Columns stay 0 when the width or cell width is unusable, which turns wrapping by width off.
    if (cellSize.x > 0 && surfaceWidth > 0)
        layout.m_uColumns = static_cast<unsigned int>(surfaceWidth / cellSize.x);
    return layout;
}
}  // namespace VuConsoleWidgetPriv

using namespace VuConsoleWidgetPriv;

CVUConsoleWidget::CVUConsoleWidget()
    : CVUDevWidget("Log Console", "An on-screen log console overlay."),
      m_iFontSize(FONT_SIZE_REGULAR),
      m_bWrapLines(true),
      m_bIgnoreDebug(false)
{
    m_nState = STATE_INACTIVE;
    SetUsesConfigurationItems(true);
}

CVUConsoleWidget::~CVUConsoleWidget()
{
}

void CVUConsoleWidget::OnPanelItemClicked()
{
    m_nState = m_nState == STATE_ACTIVE ? STATE_INACTIVE : STATE_ACTIVE;
    // The panel draws no widget while it is fully open, so it closes to reveal the console.
    if (m_nState == STATE_ACTIVE && m_pParentPanel != nullptr)
        m_pParentPanel->Close();
}

bool CVUConsoleWidget::OnUpdate(bool* /*skipFrame*/)
{
    // Asks for a redraw on each frame while active, since a new log line changes nothing else the
    // panel watches.
    return m_nState == STATE_ACTIVE;
}

CVUDevWidget::ConfigurationItems CVUConsoleWidget::GetConfigurationButtonTitles() const
{
    static const char* const ACTIVE = " [ACTIVE]";
    ConfigurationItems items;
    // The order is a contract with OnConfigurationItemClicked, which receives the position in this
    // list.
    items.reserve(5);
    items.push_back(std::make_pair(CVUString("Small Font") + (m_iFontSize == FONT_SIZE_SMALL ? ACTIVE : ""),
                                   CVUString()));
    items.push_back(std::make_pair(CVUString("Regular Font") + (m_iFontSize == FONT_SIZE_REGULAR ? ACTIVE : ""),
                                   CVUString()));
    items.push_back(std::make_pair(CVUString("Large Font") + (m_iFontSize == FONT_SIZE_LARGE ? ACTIVE : ""),
                                   CVUString()));
    items.push_back(std::make_pair(CVUString("Wrap Lines ") + (m_bWrapLines ? "[ENABLED]" : "[DISABLED]"),
                                   CVUString("Allows a single log line to wrap onto multiple lines.")));
    items.push_back(std::make_pair(CVUString("Ignore Debug ") + (m_bIgnoreDebug ? "[ENABLED]" : "[DISABLED]"),
                                   CVUString("When enabled, 'debug' logs will be ignored.")));
    return items;
}

void CVUConsoleWidget::OnConfigurationItemClicked(int index)
{
    if (m_nState == STATE_INACTIVE)
        SimulatePanelItemClicked();
    switch (index)
    {
    case 0:
    case 1:
    // The position is stored as the font size itself, so the first three items must stay in the
    // order of the FONT_SIZE values.
    case 2: m_iFontSize = index; break;
    case 3: m_bWrapLines = !m_bWrapLines; break;
    case 4: m_bIgnoreDebug = !m_bIgnoreDebug; break;
    default: break;
    }
    if (m_pParentPanel != nullptr)
    {
        // Must precede Close: once the panel is closed, this call returns without rebuilding the
        // list.
        m_pParentPanel->ReconfigureConfigurationSubpanel(this);
        m_pParentPanel->Close();
    }
}

void CVUConsoleWidget::OnDraw()
{
    CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    if (surface == nullptr)
        return;
    CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();

    const CVUGeometryBatch::TEXT_SIZE_INFO size =
        CVUGeometryBatch::GetTextSizeForCurrentSurface(GetTextSizeClass(m_iFontSize));

    const int width = surface->GetWidth();
    const int height = surface->GetHeight();
    const VU_CONSOLE_LAYOUT layout = ComputeConsoleLayout(width, height, size.m_cellSize);

    // A console with no room for a line asks for none (a count of zero or
    // less must never reach the cache as a huge unsigned count).
    std::vector<CVUString> lines;
    CVUSharedPtr<CVULogPolicy> policy;
    if (layout.m_iRows > 0)
        policy = CVULogger::GetLogPolicy();
    // Without a policy, only the background and the header are drawn.
    if (policy)
        lines = policy->GetLastLoggedLines(static_cast<unsigned int>(layout.m_iRows));

    static const glm::vec4 WHOLE_TEXTURE(0.0f, 0.0f, 1.0f, 1.0f);
    static const CVUString HEADER("-- Log Console --");
    batch->Begin();
    batch->DrawRect(glm::vec4(0.0f, static_cast<float>(layout.m_iTop), static_cast<float>(width),
                              static_cast<float>(height - layout.m_iTop)),
                    BACKGROUND_COLOR.GetColorVector(), WHOLE_TEXTURE);
    batch->DrawText(HEADER, glm::vec2(0.0f, static_cast<float>(layout.m_iTop)), INFO_TEXT_COLOR.GetColorVector(),
                    size.m_fScale, CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
    ForEachConsoleRow(lines, layout, m_bWrapLines, m_bIgnoreDebug,
                      [batch, &size](const CVUString& row, int y, const CVUColor& colour) {
                          batch->DrawText(row, glm::vec2(0.0f, static_cast<float>(y)), colour.GetColorVector(),
                                          size.m_fScale, CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
                      });
    batch->End();
}
