#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <poll.h>
#include <stdlib.h>

#include <chrono>

#include "HostTestApp.h"
#include "HostTestSupport.h"
#include "HostXvfb.h"
#include "VuHost_Linux.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "platform/VuDeviceBridgeLocator.h"
#include "platform/VuDevicePowerManagementBridgeLinux.h"
#include "platform/VuHostSettings.h"

namespace
{
const CVUHostBuildInfoLinux kBuildInfo = {"VuroEngineHostTest", "4.1.1", "1"};

// Waits for the screen saver to turn on (true) or watches it stay off for the
// whole span (false is returned when it turned on).
bool SaverTurnsOn(Display* display, int eventBase, std::chrono::milliseconds span)
{
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end)
    {
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == eventBase + ScreenSaverNotify &&
                reinterpret_cast<XScreenSaverNotifyEvent*>(&event)->state == ScreenSaverOn)
                return true;
        }
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    return false;
}
}  // namespace

// In a window, keeping the screen on suspends the display's screen saver and
// letting it go gives the saver back; the host's teardown removes its control.
TEST(HostScreenSaver, KeepScreenOnSuspendsTheScreenSaverInWindowMode)
{
    CVUHostTestXvfb xvfb;
    if (xvfb.GetDisplay().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    setenv("DISPLAY", xvfb.GetDisplay().c_str(), 1);
    CVUHostTestHome home;
    CVUHostSettings::GetInstance().Reset();
    CVUHostTestApp::GetControl() = CVUHostTestApp::Control();

    Display* observer = XOpenDisplay(xvfb.GetDisplay().c_str());
    ASSERT_NE(nullptr, observer);
    int eventBase = 0;
    int errorBase = 0;
    ASSERT_TRUE(XScreenSaverQueryExtension(observer, &eventBase, &errorBase));
    {
        CVUHostLinux host(home.Options(CVUHostOptionsLinux::MODE_WINDOW, 200, 200), kBuildInfo);
        ASSERT_TRUE(host.Open(getenv("DISPLAY")));
        EXPECT_TRUE(CVUDevicePowerManagementBridgeLinux::HasScreenSaverControl());
        CVUDevicePowerManagementBridge* power = CVUDeviceBridgeLocator::GetDevicePowerManagementBridge();
        ASSERT_NE(nullptr, power);

        // A one-second saver, off now.
        XSetScreenSaver(observer, 1, 0, DontPreferBlanking, AllowExposures);
        XScreenSaverSelectInput(observer, DefaultRootWindow(observer), ScreenSaverNotifyMask);
        XResetScreenSaver(observer);
        XSync(observer, False);
        power->KeepDeviceScreenOn(true);
        // The absence of the saver can only be shown by watching for a while:
        // three times its timeout.
        EXPECT_FALSE(SaverTurnsOn(observer, eventBase, std::chrono::milliseconds(3000)));

        power->KeepDeviceScreenOn(false);
        EXPECT_TRUE(SaverTurnsOn(observer, eventBase, std::chrono::seconds(30)));
        EXPECT_FALSE(CVUDevicePowerManagementBridgeLinux::IsScreenKeptOn());
    }
    EXPECT_FALSE(CVUDevicePowerManagementBridgeLinux::HasScreenSaverControl());
    XCloseDisplay(observer);
    CVUAppLifecycleDeleteQueue::DestroyInstance();
}
