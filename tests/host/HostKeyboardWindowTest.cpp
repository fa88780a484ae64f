#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "HostTestApp.h"
#include "HostTestSupport.h"
#include "HostX11Clients.h"
#include "HostXvfb.h"
#include "VuHostPasteboard_Linux.h"
#include "VuHost_Linux.h"
#include "event/VuEvent.h"
#include "event/VuKeyEvent.h"
#include "platform/VuHostSettings.h"
#include "platform/VuPasteboard.h"
#include "support/VuTestKeyboardReceiver.h"
#include "support/VuTestLogCapture.h"
#include "support/VuTestStderrCapture.h"

namespace
{
const CVUHostBuildInfoLinux kBuildInfo = {"VuroEngineHostTest", "4.1.1", "1"};

template <typename Condition>
bool StepUntil(CVUHostLinux& host, Condition condition)
{
    return VuHostTestStepUntil(host, condition, 400);
}

double NowSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Typing, keys and the clipboard in a window on a private X server.
TEST(HostKeyboardWindow, KeysTextAndClipboardFromAnotherClient)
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

    CVUHostLinux host(home.Options(CVUHostOptionsLinux::MODE_WINDOW, 200, 300), kBuildInfo);
    ASSERT_TRUE(host.Open(getenv("DISPLAY")));
    ASSERT_TRUE(host.Launch());
    ASSERT_TRUE(StepUntil(host, [&] { return host.GetPresentCount() >= 1; }));
    Display* other = XOpenDisplay(xvfb.GetDisplay().c_str());
    ASSERT_NE(nullptr, other);
    const Window window = host.GetWindow().GetWindow();

    // A text view owns the keyboard: text, deletion and Return reach it once
    // and make no key event; nothing typed reaches the log.
    RecordingReceiver receiver;
    MakeCurrent(&receiver);
    control.keys.clear();
    {
        CVUTestLogCapture log;
        SendKey(other, window, XK_q, 0);
        SendKey(other, window, XK_z, 0);
        SendKey(other, window, XK_BackSpace, 0);
        SendKey(other, window, XK_Return, 0);
        XSync(other, False);
        ASSERT_TRUE(StepUntil(host, [&] { return receiver.calls.size() >= 4; }));
        host.StepFrame();
        EXPECT_EQ((std::vector<std::string>{"entered:q:1", "entered:z:1", "deleted:1:0", "entered:\n:1"}),
                  receiver.calls);
        EXPECT_TRUE(control.keys.empty());
        for (const CVUTestLogCapture::Line& line : log.Lines())
            EXPECT_EQ(std::string::npos, line.text.find("qz")) << line.text;
    }

    // Paste from the clipboard of another client, byte for byte.
    {
        ClipboardOwner owner(xvfb.GetDisplay(), "h\xC3\xA9llo", true);
        ASSERT_TRUE(owner.IsOpen());
        SendKey(other, window, XK_v, ControlMask);
        XSync(other, False);
        ASSERT_TRUE(StepUntil(host, [&] { return receiver.calls.size() >= 5; }));
        EXPECT_EQ("pasted:h\xC3\xA9llo", receiver.calls.back());
    }
    // An owner that never answers: the empty text, after about 100 ms.
    {
        ClipboardOwner silent(xvfb.GetDisplay(), "", false);
        ASSERT_TRUE(silent.IsOpen());
        const double start = NowSeconds();
        EXPECT_EQ("", CVUPasteboard::GetGeneralPasteboard()->GetString());
        const double waited = NowSeconds() - start;
        EXPECT_GE(waited, 0.09);
        EXPECT_LT(waited, 0.5);
    }
    // No owner at all: the empty text at once.
    EXPECT_EQ("", CVUPasteboard::GetGeneralPasteboard()->GetString());

    // No text view: Tab and Shift+Tab as down and up for focus navigation;
    // Control+grave with its character opens the developer panel, which takes
    // the key-down and its key-up before the dispatcher sees them (this program
    // has no panel assets, so the panel logs that it cannot load).
    MakeCurrent(nullptr);
    control.keys.clear();
    CVUTestLogCapture panelLog;
    SendKey(other, window, XK_Tab, 0);
    SendKey(other, window, XK_Tab, ShiftMask);
    SendKey(other, window, XK_grave, ControlMask);
    XSync(other, False);
    const std::string panelLine =
        "Failed to load dev panel assets. Was the build script configured to copy dev panel assets?";
    ASSERT_TRUE(StepUntil(host, [&] { return control.keys.size() >= 4 && panelLog.Contains(panelLine); }));
    host.StepFrame();
    ASSERT_EQ(4u, control.keys.size());
    const int expected[][4] = {{VU_KEY_DOWN, VU_KEY_TAB, 9, 0},
                               {VU_KEY_UP, VU_KEY_TAB, 9, 0},
                               {VU_KEY_DOWN, VU_KEY_TAB, 9, 1},
                               {VU_KEY_UP, VU_KEY_TAB, 9, 1}};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i][0], control.keys[i].type);
        EXPECT_EQ(expected[i][1], control.keys[i].keyCode);
        EXPECT_EQ(expected[i][2], control.keys[i].character);
        EXPECT_EQ(expected[i][3] != 0, control.keys[i].shift);
        EXPECT_FALSE(control.keys[i].control);
    }
    EXPECT_EQ(1, panelLog.Count(panelLine));

    host.Terminate();
    XCloseDisplay(other);
    EXPECT_EQ(CVUPasteboard::GetGeneralPasteboard()->GetString(), "") << "the in-process pasteboard again";
}
}  // namespace
