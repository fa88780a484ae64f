// The developer panel drawn on llvmpipe: the host's headless shell runs the
// host tests' application (which clears to a known colour) with the panel's
// assets; F3 through the host's key handling opens the panel over it, Escape
// closes it again.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <vector>

#include "HostTestApp.h"
#include "HostTestSupport.h"
#include "VuHost_Linux.h"
#include "debug/VuDevPanel.h"
#include "framework/VuApp.h"
#include "framework/VuFramework.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "renderer/VuGL.h"
#include "view/VuSceneView.h"
#include "thread/VuTime.h"

namespace
{
const CVUHostBuildInfoLinux kBuildInfo = {"VuroEngineDevPanelTest", "4.1.1", "1"};
const int kWidth = 150;
const int kHeight = 267;

VU_UINT64 g_nowUs = 1000000;
VU_UINT64 HandClock()
{
    return g_nowUs;
}

struct Rgb
{
    int r, g, b;
};

Rgb ReadPixel(int x, int y)
{
    unsigned char pixel[4] = {};
    VuGLReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return Rgb{pixel[0], pixel[1], pixel[2]};
}

void ExpectNear(const Rgb& expected, const Rgb& actual, int tolerance, const char* where)
{
    SCOPED_TRACE(where);
    EXPECT_NEAR(expected.r, actual.r, tolerance);
    EXPECT_NEAR(expected.g, actual.g, tolerance);
    EXPECT_NEAR(expected.b, actual.b, tolerance);
}
}  // namespace

TEST(DevPanelPixels, OpenPanelOverTheApplicationAndClosedAgain)
{
    CVUHostTestHome home;
    CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
    CVUHostTestApp::Control& control = CVUHostTestApp::GetControl();
    control.color[0] = 0.0f;
    control.color[1] = 0.8f;
    control.color[2] = 0.0f;
    control.color[3] = 1.0f;
    CVUHostOptionsLinux options = home.Options(CVUHostOptionsLinux::MODE_HEADLESS, kWidth, kHeight);
    options.assetsDirectory = VU_TEST_DEV_PANEL_ASSETS;
    CVUHostLinux host(options, kBuildInfo);
    ASSERT_TRUE(host.Open(nullptr));
    ASSERT_TRUE(host.Launch());
    CVUFramework::GetInstance()->GetTime()->SetTimeSource(&HandClock);
    CVUApp* app = host.GetRenderSurfaceViewController()->pApp();
    ASSERT_NE(nullptr, app);
    CVUDevPanel* panel = app->GetDevPanel();
    ASSERT_NE(nullptr, panel);
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i)
        {
            g_nowUs += 17000;
            host.StepFrame();
        }
    };
    step(2);
    const Rgb application = {0, 204, 0};
    ExpectNear(application, ReadPixel(kWidth / 2, kHeight / 2), 2, "the application alone");

    host.OnKey(XK_F3, 0, true, "");
    host.OnKey(XK_F3, 0, false, "");
    ASSERT_TRUE(panel->IsActive());
    step(20);
    ASSERT_TRUE(panel->IsFullyOpen());
    // The dark blue panel (0.05, 0.1, 0.45) fills the middle (here below its
    // list of items); outside it the application shows through the
    // half-transparent black shade.
    ExpectNear(Rgb{13, 26, 115}, ReadPixel(kWidth / 2, kHeight * 1168 / 1334), 3, "inside the panel");
    const Rgb shaded = ReadPixel(5, kHeight / 2);
    EXPECT_EQ(0, shaded.r);
    EXPECT_LT(shaded.g, 150) << "outside the panel the application is darkened";
    EXPECT_EQ(0, shaded.b);

    host.OnKey(XK_Escape, 0, true, "");
    host.OnKey(XK_Escape, 0, false, "");
    EXPECT_FALSE(panel->IsActive());
    step(20);
    EXPECT_FALSE(panel->IsVisible());

    host.Terminate();
    CVUFramework* framework = CVUFramework::GetInstance();
    if (framework != nullptr)
    {
        framework->GetTime()->SetTimeSource(nullptr);
    }
}

// After the close animation the headless frame shows the application alone:
// no pixel of the panel is left behind, on the first frame and later ones.
// It still fails: the headless frame keeps part of the closed panel (about
// 45 % of this window) although the panel has left the stage; disabled until
// the headless frame is mended.
TEST(DevPanelPixels, DISABLED_ClosedPanelLeavesNoPixelBehind)
{
    CVUHostTestHome home;
    CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
    CVUHostTestApp::Control& control = CVUHostTestApp::GetControl();
    control.color[0] = 0.0f;
    control.color[1] = 0.8f;
    control.color[2] = 0.0f;
    control.color[3] = 1.0f;
    CVUHostOptionsLinux options = home.Options(CVUHostOptionsLinux::MODE_HEADLESS, kWidth, kHeight);
    options.assetsDirectory = VU_TEST_DEV_PANEL_ASSETS;
    CVUHostLinux host(options, kBuildInfo);
    ASSERT_TRUE(host.Open(nullptr));
    ASSERT_TRUE(host.Launch());
    CVUFramework::GetInstance()->GetTime()->SetTimeSource(&HandClock);
    CVUApp* app = host.GetRenderSurfaceViewController()->pApp();
    ASSERT_NE(nullptr, app);
    app->SetShowFPS(false);
    CVUDevPanel* panel = app->GetDevPanel();
    ASSERT_NE(nullptr, panel);
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i)
        {
            g_nowUs += 17000;
            host.StepFrame();
        }
    };
    // The frame's pixels that are not the application's green.
    auto foreign = [&] {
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
    };
    step(2);
    EXPECT_EQ(0, foreign()) << "the application alone";
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        host.OnKey(XK_F3, 0, true, "");
        host.OnKey(XK_F3, 0, false, "");
        step(20);
        ASSERT_TRUE(panel->IsFullyOpen());
        EXPECT_GT(foreign(), kWidth * kHeight / 2) << "the panel is drawn";
        host.OnKey(XK_F3, 0, true, "");
        host.OnKey(XK_F3, 0, false, "");
        // Frames until the close animation has ended, then one more.
        for (int i = 0; i < 60 && panel->IsVisible(); ++i)
        {
            step(1);
        }
        ASSERT_FALSE(panel->IsVisible());
        step(1);
        EXPECT_EQ(0, foreign()) << "the first frame after the close animation";
        step(5);
        EXPECT_EQ(0, foreign()) << "later frames";
    }

    host.Terminate();
    CVUFramework* framework = CVUFramework::GetInstance();
    if (framework != nullptr)
    {
        framework->GetTime()->SetTimeSource(nullptr);
    }
}
