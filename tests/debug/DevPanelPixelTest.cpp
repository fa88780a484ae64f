// The developer panel drawn on llvmpipe: the host's headless shell runs the
// host tests' application (which clears to a known colour) with the panel's
// assets; F3 through the host's key handling opens the panel over it, Escape
// closes it again.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "DevPanelHostFixture.h"
#include "HostTestApp.h"
#include "HostTestSupport.h"
#include "VuHost_Linux.h"
#include "debug/VuDevPanel.h"
#include "framework/VuApp.h"
#include "framework/VuFramework.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "renderer/VuGL.h"
#include "support/VuTestHeadlessHost.h"
#include "view/VuSceneView.h"
#include "thread/VuTime.h"

namespace
{
const int kWidth = 150;
const int kHeight = 267;

using devpanelhost::Rgb;

void ExpectNear(const Rgb& expected, const Rgb& actual, int tolerance, const char* where)
{
    SCOPED_TRACE(where);
    EXPECT_NEAR(expected.r, actual.r, tolerance);
    EXPECT_NEAR(expected.g, actual.g, tolerance);
    EXPECT_NEAR(expected.b, actual.b, tolerance);
}

// The headless host running the host tests' application, cleared to green,
// with the panel's assets, on a hand-driven clock.
class DevPanelPixels : public devpanelhost::DevPanelHost
{
protected:
    DevPanelPixels() : DevPanelHost(kWidth, kHeight, nullptr, VU_TEST_DEV_PANEL_ASSETS) {}

    void PrepareApp(CVUHostTestApp::Control& control) override
    {
        control.color[0] = 0.0f;
        control.color[1] = 0.8f;
        control.color[2] = 0.0f;
        control.color[3] = 1.0f;
    }

    // The application alone on the frame (no frame counter), before the panel.
    void ShowTheApplicationAlone()
    {
        m_pApp->SetShowFPS(false);
        Step(2);
        EXPECT_EQ(0, Foreign()) << "the application alone";
    }

    // Frames until the panel's close animation has ended (at most 60).
    void StepUntilClosed()
    {
        for (int i = 0; i < 60 && m_pPanel->IsVisible(); ++i)
        {
            Step(1);
        }
    }

    // The frame's pixels that are not the application's green.
    static int Foreign()
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
        VuGLReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int count = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            if (std::abs(pixels[i] - 0) > 2 || std::abs(pixels[i + 1] - 204) > 2 || std::abs(pixels[i + 2] - 0) > 2)
            {
                ++count;
            }
        }
        return count;
    }

};
}  // namespace

TEST_F(DevPanelPixels, OpenPanelOverTheApplicationAndClosedAgain)
{
    Step(2);
    const Rgb application = {0, 204, 0};
    ExpectNear(application, ReadPixel(kWidth / 2, kHeight / 2), 2, "the application alone");

    Key(XK_F3);
    ASSERT_TRUE(m_pPanel->IsActive());
    Step(20);
    ASSERT_TRUE(m_pPanel->IsFullyOpen());
    // The dark blue panel (0.05, 0.1, 0.45) fills the middle (here below its
    // list of items); outside it the application shows through the
    // half-transparent black shade.
    ExpectNear(Rgb{13, 26, 115}, ReadPixel(kWidth / 2, kHeight * 1168 / 1334), 3, "inside the panel");
    const Rgb shaded = ReadPixel(5, kHeight / 2);
    EXPECT_EQ(0, shaded.r);
    EXPECT_LT(shaded.g, 150) << "outside the panel the application is darkened";
    EXPECT_EQ(0, shaded.b);

    Key(XK_Escape);
    EXPECT_FALSE(m_pPanel->IsActive());
    Step(20);
    EXPECT_FALSE(m_pPanel->IsVisible());
}

// After the close animation the headless frame shows the application alone:
// no pixel of the panel is left behind, on the first frame and later ones.
// The panel's list is clipped, and its clip must not outlive the panel's
// frames: the application's own clear of the next frame covers the window.
TEST_F(DevPanelPixels, ClosedPanelLeavesNoPixelBehind)
{
    ShowTheApplicationAlone();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(OpenThePanel());
        EXPECT_GT(Foreign(), kWidth * kHeight / 2) << "the panel is drawn";
        // Outside the panel the shade halves the application's green, on
        // every frame alike (the shade does not pile up over stale pixels).
        ExpectNear(Rgb{0, 102, 0}, ReadPixel(5, kHeight / 2), 3, "the shade");
        Key(XK_F3);
        StepUntilClosed();
        ASSERT_FALSE(m_pPanel->IsVisible());
        Step(1);
        EXPECT_EQ(0, Foreign()) << "the first frame after the close animation";
        Step(5);
        EXPECT_EQ(0, Foreign()) << "later frames";
    }
}

// The scene tree viewer dims the whole window; Escape turns it off once the
// panel has closed and nothing else moves: the frame without it is drawn.
TEST_F(DevPanelPixels, SceneTreeViewerTurnedOffByEscapeLeavesNoPixelBehind)
{
    ShowTheApplicationAlone();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(OpenThePanel());
        Key(XK_6, "6");
        EXPECT_FALSE(m_pPanel->IsActive()) << "the viewer's item closes the panel";
        StepUntilClosed();
        ASSERT_FALSE(m_pPanel->IsVisible());
        Step(3);
        ExpectNear(Rgb{0, 102, 0}, ReadPixel(kWidth - 5, kHeight - 5), 3, "the viewer dims the application");
        Key(XK_Escape);
        Step(1);
        EXPECT_EQ(0, Foreign()) << "the first frame after Escape";
        Step(3);
        EXPECT_EQ(0, Foreign()) << "later frames";
    }
}
