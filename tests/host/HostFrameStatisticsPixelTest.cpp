// The frame-statistics overlay drawn on llvmpipe by the headless host over the
// host tests' application with a scene cleared to blue, on surfaces wider and narrower
// than its one line: every statistic is drawn inside the surface, wrapped at
// statistics, and the dark band lies exactly behind the drawn cells.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HostTestApp.h"
#include "HostTestSupport.h"
#include "VuHost_Linux.h"
#include "framework/VuApp.h"
#include "framework/VuAppPriv.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "renderer/VuGL.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "utility/VuColor.h"
#include "utility/VuStdLib.h"
#include "support/VuTestHeadlessHost.h"

namespace
{
const CVUHostBuildInfoLinux kOverlayBuildInfo = {"VuroEngineFrameStatisticsTest", "4.1.1", "1"};
const int kOverlayHeight = 80;
const int kOverlayCellWidth = 9;
const int kOverlayCellHeight = 16;

VU_UINT64 g_overlayNowUs = 1000000;
VU_UINT64 OverlayClock()
{
    return g_overlayNowUs;
}

struct OverlayRgb
{
    int r, g, b;
};

// The application's clear colour (0, 0, 0.8) as read back, and the band's
// black at alpha 0.75 over it.
bool IsOverlayApplication(const OverlayRgb& p)
{
    return p.r <= 2 && p.g <= 2 && std::abs(p.b - 204) <= 2;
}
bool IsOverlayBand(const OverlayRgb& p)
{
    return p.r <= 2 && p.g <= 2 && std::abs(p.b - 51) <= 2;
}
// Glyph pixels: white, the fps figure's colour (red, yellow or green, each
// with some red) or the grey 5/9 of what follows it; the application and the
// band have none.
bool IsOverlayLit(const OverlayRgb& p)
{
    return p.r > 14;
}

// The overlay's text as drawn: the colour codes removed, each statistic's
// colour kept per cell.
struct OverlayCell
{
    char c;
    OverlayRgb colour;
};

std::vector<OverlayCell> OverlayVisibleCells(const std::string& text)
{
    std::vector<OverlayCell> cells;
    OverlayRgb colour = {255, 255, 255};
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '^' && i + 3 < text.size())
        {
            colour = OverlayRgb{(text[i + 1] - '0') * 255 / 9, (text[i + 2] - '0') * 255 / 9, (text[i + 3] - '0') * 255 / 9};
            i += 3;
            continue;
        }
        cells.push_back(OverlayCell{text[i], colour});
    }
    return cells;
}

struct OverlaySurfaceCase
{
    int width;
    // The drawn cells of each line of the overlay for a text of 52 cells
    // ("update:", "draw:", "swap:", "fps:", "atlas:" and their figures).
    std::vector<int> lineCells;
};

class FrameStatisticsPixels : public testing::TestWithParam<OverlaySurfaceCase>
{
protected:
    void SetUp() override
    {
        CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
        CVUHostTestApp::Control& control = CVUHostTestApp::GetControl();
        control.color[0] = 0.0f;
        control.color[1] = 0.0f;
        control.color[2] = 0.8f;
        control.color[3] = 1.0f;
        // The overlay's refresh reads the process clock: stepped by hand too.
        VuSetTimeSource(&OverlayClock);
        const CVUHostOptionsLinux options =
            m_home.Options(CVUHostOptionsLinux::MODE_HEADLESS, GetParam().width, kOverlayHeight);
        ASSERT_TRUE(VuTestLaunchHeadlessHost(m_host, options, kOverlayBuildInfo, &OverlayClock));
        m_pApp = m_host->GetRenderSurfaceViewController()->pApp();
        ASSERT_NE(nullptr, m_pApp);
        // A scene on the screen target, cleared to the application's blue:
        // the overlay draws in the render state the scenes leave.
        CVUSceneNode* root = new CVUSceneNode();
        CVUSharedPtr<CVURenderTarget> target(
            CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, GetParam().width, kOverlayHeight)));
        target->SetClearColor(CVUColor(0.0f, 0.0f, 0.8f, 1.0f));
        target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, true);
        root->SetRenderTarget(target);
        ASSERT_TRUE(m_pApp->GetSceneManager()->AddScene("Statistics", root, 0, CVUSceneManager::VU_LAYER_OPAQUE,
                                                        nullptr));
    }

    void TearDown() override
    {
        VuTestEndHeadlessHost(m_host);
        VuSetTimeSource(nullptr);
        CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
    }

    OverlayRgb At(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(kOverlayHeight - 1 - y) * GetParam().width + x) * 4;
        return OverlayRgb{m_pixels[i], m_pixels[i + 1], m_pixels[i + 2]};
    }

    void ReadFrame()
    {
        m_pixels.assign(static_cast<size_t>(GetParam().width) * kOverlayHeight * 4, 0);
        VuGLReadPixels(0, 0, GetParam().width, kOverlayHeight, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    }

    CVUHostTestHome m_home;
    std::unique_ptr<CVUHostLinux> m_host;
    CVUApp* m_pApp = nullptr;
    std::vector<unsigned char> m_pixels;
};
}  // namespace

TEST_P(FrameStatisticsPixels, EveryStatisticIsDrawnInsideTheSurfaceOnABandBehindItsCells)
{
    const OverlaySurfaceCase& surface = GetParam();
    // The overlay switched on: each frame more than a second after its last
    // refresh refreshes the text and draws it. The first such frame makes the
    // geometry batch, whose textures reach the GPU at the start of the next
    // drawn frame.
    m_pApp->SetShowFPS(true);
    for (int i = 0; i < 2; ++i)
    {
        g_overlayNowUs += 1100000;
        ASSERT_TRUE(m_host->StepFrame());
    }
    ReadFrame();
    const std::string text = m_pApp->GetPriv()->m_FPSText.GetData();
    const std::vector<OverlayCell> cells = OverlayVisibleCells(text);
    ASSERT_EQ(52u, cells.size()) << text;

    // The lines' cells in order: a line that is not the first begins after the
    // blank before its statistic's name, which is not drawn.
    size_t next = 0;
    for (size_t line = 0; line < surface.lineCells.size(); ++line)
    {
        SCOPED_TRACE("line " + std::to_string(line));
        if (line > 0)
        {
            ASSERT_EQ(' ', cells[next].c);
            ++next;
        }
        const int top = static_cast<int>(line) * kOverlayCellHeight;
        const int right = surface.lineCells[line] * kOverlayCellWidth;
        ASSERT_LE(right, surface.width);
        for (int x = 0; x < surface.width; ++x)
        {
            for (int y = top; y < top + kOverlayCellHeight; ++y)
            {
                const OverlayRgb p = At(x, y);
                if (x >= right)
                {
                    ASSERT_TRUE(IsOverlayApplication(p)) << "beside the band at " << x << ", " << y << ": " << p.r << " " << p.g << " " << p.b;
                }
                else
                {
                    ASSERT_TRUE(IsOverlayBand(p) || IsOverlayLit(p)) << "in the band at " << x << ", " << y << ": " << p.r << " " << p.g << " " << p.b;
                }
            }
        }
        for (int cell = 0; cell < surface.lineCells[line]; ++cell, ++next)
        {
            ASSERT_LT(next, cells.size());
            int lit = 0;
            bool colourSeen = false;
            for (int y = top; y < top + kOverlayCellHeight; ++y)
            {
                for (int x = cell * kOverlayCellWidth; x < (cell + 1) * kOverlayCellWidth; ++x)
                {
                    const OverlayRgb p = At(x, y);
                    if (IsOverlayLit(p))
                    {
                        ++lit;
                        colourSeen |= std::abs(p.r - cells[next].colour.r) <= 3 &&
                                      std::abs(p.g - cells[next].colour.g) <= 3 &&
                                      std::abs(p.b - cells[next].colour.b) <= 3;
                    }
                }
            }
            if (cells[next].c == ' ')
            {
                EXPECT_EQ(0, lit) << "cell " << cell << " is a blank";
            }
            else
            {
                EXPECT_GT(lit, 0) << "cell " << cell << " ('" << cells[next].c << "') is not drawn";
                EXPECT_TRUE(colourSeen) << "cell " << cell << " ('" << cells[next].c << "') in another colour";
            }
        }
    }
    EXPECT_EQ(cells.size(), next) << "statistics left out";
    // Below the last line the application is untouched.
    const int below = static_cast<int>(surface.lineCells.size()) * kOverlayCellHeight;
    // The application reports the band's height as drawn; nothing while the
    // overlay is off.
    EXPECT_EQ(below, m_pApp->GetFPSBandHeight());
    m_pApp->SetShowFPS(false);
    EXPECT_EQ(0, m_pApp->GetFPSBandHeight());
    for (int x = 0; x < surface.width; ++x)
    {
        ASSERT_TRUE(IsOverlayApplication(At(x, below))) << "below the overlay at " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Widths, FrameStatisticsPixels,
    testing::Values(
        // One line of 52 cells where it fits (468 pixels and more).
        OverlaySurfaceCase{750, {52}}, OverlaySurfaceCase{468, {52}},
        // Narrower: the line breaks before the statistic that does not fit.
        OverlaySurfaceCase{467, {40, 11}}, OverlaySurfaceCase{375, {40, 11}}, OverlaySurfaceCase{200, {21, 18, 11}}),
    [](const testing::TestParamInfo<OverlaySurfaceCase>& info) { return "Width" + std::to_string(info.param.width); });
