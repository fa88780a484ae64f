#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "HostTestApp.h"
#include "HostTestSupport.h"
#include "HostXvfb.h"
#include "VuHost_Linux.h"
#include "renderer/VuRendererGL2.h"
#include "framework/VuAppContext.h"
#include "framework/VuScreen.h"
#include "platform/VuHostSettings.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "renderer/VuGL.h"
#include "support/VuTestStderrCapture.h"

namespace
{
const CVUHostBuildInfoLinux kBuildInfo = {"VuroEngineHostTest", "4.1.1", "1"};

template <typename Condition>
bool StepUntil(CVUHostLinux& host, Condition condition)
{
    return VuHostTestStepUntil(host, condition);
}

}  // namespace

// The host in a window on a private X server: presentation of drawn and idle
// frames, Expose, pointer input, a resize, unmap and map, and the close button.
TEST(HostWindowShell, WindowLifecycleInputAndPresentation)
{
    CVUHostTestXvfb xvfb;
    if (xvfb.GetDisplay().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    setenv("DISPLAY", xvfb.GetDisplay().c_str(), 1);
    CVUHostTestHome home;
    CVUHostSettings::GetInstance().Reset();
    CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
    CVUHostTestApp::Control& control = CVUHostTestApp::GetControl();
    CVUTestStderrCapture capture;

    CVUHostLinux host(home.Options(CVUHostOptionsLinux::MODE_WINDOW, 320, 400), kBuildInfo);
    ASSERT_TRUE(host.Open(getenv("DISPLAY")));
    ASSERT_TRUE(host.Launch());
    // Did-become-active waits for the first map, then the forced first frame.
    ASSERT_TRUE(StepUntil(host, [&] { return host.GetPresentCount() >= 1; }));
    EXPECT_EQ(CVUHostLinux::STATE_ACTIVE, host.GetState());
    EXPECT_EQ(host.GetGL().GetDrawableFramebuffer(), CVURendererGL2::SCREEN_FBO_ID);
    EXPECT_NE(0u, CVURendererGL2::SCREEN_FBO_ID);
    host.StepFrame();  // an idle frame
    EXPECT_EQ(1, control.nDraws);

    Display* other = XOpenDisplay(xvfb.GetDisplay().c_str());
    ASSERT_NE(nullptr, other);
    const Window window = host.GetWindow().GetWindow();
    eglWaitClient();
    XSync(other, False);
    EXPECT_TRUE(VuHostTestNearColor(0x4080bf, VuHostTestWindowPixel(other, window, 160, 200)));

    // Expose shows the kept frame again without an engine frame.
    const int draws = control.nDraws;
    XSetWindowBackground(other, window, 0xff0000);
    XClearArea(other, window, 0, 0, 0, 0, True);
    XSync(other, False);
    const int presents = host.GetPresentCount();
    ASSERT_TRUE(StepUntil(host, [&] { return host.GetPresentCount() > presents; }));
    eglWaitClient();
    XSync(other, False);
    EXPECT_TRUE(VuHostTestNearColor(0x4080bf, VuHostTestWindowPixel(other, window, 5, 5)));
    EXPECT_EQ(draws, control.nDraws);

    // Pointer input from another client.
    control.actions.clear();
    VuHostTestSendButton(other, window, ButtonPress, Button1, 0, 100, 200);
    VuHostTestSendButton(other, window, ButtonRelease, Button1, Button1Mask, 100, 200);
    VuHostTestSendButton(other, window, ButtonPress, Button4, 0, 10, 20);
    VuHostTestSendButton(other, window, ButtonPress, Button5, 0, 10, 20);
    VuHostTestSendMotion(other, window, 0, 30, 30);
    VuHostTestSendButton(other, window, ButtonPress, Button3, 0, 30, 30);
    XSync(other, False);
    ASSERT_TRUE(StepUntil(host, [&] { return control.actions.size() >= 4; }));
    host.StepFrame();
    ASSERT_EQ(4u, control.actions.size());
    EXPECT_EQ(VU_ACTION_DOWN, control.actions[0].type);
    EXPECT_EQ(100, control.actions[0].x);
    EXPECT_EQ(200, control.actions[0].y);
    EXPECT_EQ(0, control.actions[0].pointerId);
    EXPECT_FALSE(control.actions[0].hover);
    EXPECT_EQ(VU_ACTION_UP, control.actions[1].type);
    EXPECT_EQ(100, control.actions[1].x);
    EXPECT_EQ(VU_ACTION_WHEEL, control.actions[2].type);
    EXPECT_EQ(1, control.actions[2].z);
    EXPECT_EQ(VU_ACTION_WHEEL, control.actions[3].type);
    EXPECT_EQ(-1, control.actions[3].z);

    // A resize by another client: screen and surface follow, and the next drawn
    // frame fills the new size.
    // The resized drawable lost its frame, so the next frame is drawn even though
    // nothing reports a change.
    control.color[0] = 1.0f;
    control.color[1] = 0.0f;
    control.color[2] = 0.0f;
    const int before = control.nDraws;
    XResizeWindow(other, window, 800, 600);
    XSync(other, False);
    VuRenderSurfaceViewController_Linux* controller = host.GetRenderSurfaceViewController();
    ASSERT_TRUE(StepUntil(host, [&] { return controller->pSurface()->GetWidth() == 800; }));
    CVUScreen* screen = CVUAppContext::GetInstance()->GetScreen();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(800, screen->GetWidthPixels());
    EXPECT_EQ(600, controller->pSurface()->GetHeight());
    EXPECT_EQ(4, controller->interfaceOrientation());
    ASSERT_TRUE(StepUntil(host, [&] { return control.nDraws > before; }));
    eglWaitClient();
    XSync(other, False);
    EXPECT_TRUE(VuHostTestNearColor(0xff0000, VuHostTestWindowPixel(other, window, 799, 599)));

    // Unmapped: background, no updates; mapped again: foreground, active, forced.
    XUnmapWindow(other, window);
    XSync(other, False);
    ASSERT_TRUE(StepUntil(host, [&] { return host.GetState() == CVUHostLinux::STATE_BACKGROUND; }));
    const int updates = control.nUpdates;
    host.StepFrame();
    host.StepFrame();
    EXPECT_EQ(updates, control.nUpdates);
    const int drawsBeforeMap = control.nDraws;
    XMapWindow(other, window);
    XSync(other, False);
    ASSERT_TRUE(StepUntil(host, [&] { return control.nDraws > drawsBeforeMap; }));
    EXPECT_EQ(CVUHostLinux::STATE_ACTIVE, host.GetState());

    // The close button ends the loop.
    VuHostTestSendClose(other, window);
    XSync(other, False);
    EXPECT_TRUE(StepUntil(host, [&] { return host.GetRunLoop().IsStopping(); }));
    host.Terminate();
    XCloseDisplay(other);

    const std::string text = capture.Finish();
    const size_t resign = text.find("Application will resign active");
    const size_t background = text.find("Application did enter background");
    const size_t foreground = text.find("Application will enter foreground");
    const size_t active = text.find("Application did become active", foreground);
    ASSERT_NE(std::string::npos, resign) << text;
    EXPECT_LT(resign, background);
    EXPECT_LT(background, foreground);
    EXPECT_NE(std::string::npos, active);
    EXPECT_NE(std::string::npos, text.find("Application will terminate"));
    unsetenv("DISPLAY");
}

// Frame pacing: the real loop of a still application never runs updates faster
// than its 60 a second (each update after the first waits for its own deadline;
// a late loop resynchronises instead of bursting, which only ever slows it), and
// only the first, forced frame is drawn. The application stops the loop itself
// after 30 updates, so the test holds however slowly a loaded machine runs it.
TEST(HostWindowShell, StillApplicationRunsAtMostSixtyUpdatesPerSecondAndDrawsOnce)
{
    CVUHostTestHome home;
    CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
    CVUHostLinux host(home.Options(CVUHostOptionsLinux::MODE_HEADLESS, 64, 48), kBuildInfo);
    ASSERT_TRUE(host.Open(nullptr));
    ASSERT_TRUE(host.Launch());
    const int before = CVUHostTestApp::GetControl().nUpdates;
    CVUHostTestApp::GetControl().nStopAtUpdate = before + 30;
    const auto start = std::chrono::steady_clock::now();
    host.Run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(SIGTERM, host.GetRunLoop().GetStopSignal());
    const int updates = CVUHostTestApp::GetControl().nUpdates - before;
    ASSERT_GE(updates, 30);
    // n updates span at least n - 1 periods of 1/60 s.
    EXPECT_LE((updates - 1) / seconds, 60.5) << updates << " in " << seconds;
    EXPECT_EQ(1, CVUHostTestApp::GetControl().nDraws);
    EXPECT_TRUE(host.IsTerminated());
}
