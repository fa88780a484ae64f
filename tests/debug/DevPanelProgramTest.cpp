// The real program: the host's test program in a window of a private X server
// with the panel's assets beside it. Keys arrive as X key events from another
// client; the window's pixels are read back from the server.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "HostTestSupport.h"
#include "HostX11Clients.h"
#include "HostXvfb.h"

namespace
{
const int kWidth = 150;
const int kHeight = 267;

// The host's test program as a child process, its standard error in a file.
class Program
{
public:
    // Optionally on other assets, at another size, staging a screen of the assets.
    Program(const std::string& display, const CVUHostTestHome& home, const std::string& assets = VU_TEST_DEV_PANEL_ASSETS,
            int width = kWidth, int height = kHeight, const char* screen = nullptr)
    {
        m_log = home.GetPath() + "/stderr.txt";
        m_pid = fork();
        if (m_pid == 0)
        {
            if (freopen(m_log.c_str(), "w", stderr) == nullptr)
                _exit(126);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("XDG_DATA_HOME", home.GetPath().c_str(), 1);
            if (screen != nullptr)
                setenv("VU_TEST_APP_SCREEN", screen, 1);
            const std::string size = std::to_string(width) + "x" + std::to_string(height);
            execl(VU_TEST_HOST_APP, VU_TEST_HOST_APP, "--window", "--size", size.c_str(), "--assets", assets.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Program()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    std::string Error() const
    {
        std::ifstream in(m_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t m_pid = -1;
    std::string m_log;
};

// Polls every 20 ms until the condition holds or 20 s went by.
bool PollUntil(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The mapped window of the program's size under the root.
Window FindProgramWindow(Display* display, Window parent, int width = kWidth, int height = kHeight)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
            attributes.width == width && attributes.height == height)
            found = children[i];
        else
            found = FindProgramWindow(display, children[i], width, height);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}
}  // namespace

TEST(DevPanelProgram, ControlGraveOpensThePanelAndEscapeClosesIt)
{
#if !defined(VU_TEST_XVFB) || !defined(VU_TEST_HOST_APP)
    GTEST_SKIP() << "no Xvfb";
#else
    CVUHostTestXvfb xvfb;
    if (xvfb.GetDisplay().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    CVUHostTestHome home;
    Program program(xvfb.GetDisplay(), home);
    ASSERT_TRUE(PollUntil([&] { return program.Error().find("Application did become active") != std::string::npos; }))
        << program.Error();
    Display* display = XOpenDisplay(xvfb.GetDisplay().c_str());
    ASSERT_NE(nullptr, display);
    Window window = 0;
    ASSERT_TRUE(PollUntil([&] { return (window = FindProgramWindow(display, DefaultRootWindow(display))) != 0; }));

    // The host tests' application clears to (0.25, 0.5, 0.75).
    const unsigned long application = 0x4080bf;
    // A point on a panel item of the list.
    const int panelX = kWidth / 2, panelY = 125;
    EXPECT_TRUE(PollUntil([&] {
        return VuHostTestNearColor(application, VuHostTestWindowPixel(display, window, panelX, panelY));
    })) << std::hex << VuHostTestWindowPixel(display, window, panelX, panelY);

    SendKey(display, window, XK_grave, ControlMask);
    XSync(display, False);
    // The items' blue (0.12, 0.2, 0.6) once the open animation has run.
    EXPECT_TRUE(PollUntil([&] {
        return VuHostTestNearColor(0x1f3399, VuHostTestWindowPixel(display, window, panelX, panelY));
    })) << std::hex << VuHostTestWindowPixel(display, window, panelX, panelY) << "\n"
        << program.Error();

    SendKey(display, window, XK_Escape, 0);
    XSync(display, False);
    EXPECT_TRUE(PollUntil([&] {
        return VuHostTestNearColor(application, VuHostTestWindowPixel(display, window, panelX, panelY));
    })) << std::hex << VuHostTestWindowPixel(display, window, panelX, panelY);
    XCloseDisplay(display);
#endif
}

// The inspector in the real program: F3 then "3" turns it on and closes the
// panel; a press on a coloured view of the application brings the outline
// around that view's box; F3, "3" and Escape turn it off again. The program
// runs at 375 x 667 (the panel's scene at half its size) on a copy of the
// panel's assets with a screen of the test's own, packed here.
TEST(DevPanelProgram, TheInspectorOutlinesTheViewUnderAPress)
{
#if !defined(VU_TEST_XVFB) || !defined(VU_TEST_HOST_APP)
    GTEST_SKIP() << "no Xvfb";
#else
    CVUHostTestXvfb xvfb;
    if (xvfb.GetDisplay().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    CVUHostTestHome home;
    const std::string assets = home.GetPath() + "/assets";
    std::filesystem::copy(VU_TEST_DEV_PANEL_ASSETS, assets, std::filesystem::copy_options::recursive);
    // A grey screen with a green view at (200, 420), 120 x 100.
    const std::string source = home.GetPath() + "/InspectedScreen.layout.txtpb";
    {
        std::ofstream out(source);
        out << "activecomp { name: \"InspectedScreen\" width: 375 height: 667 defaultcameradistance: 2000\n"
               "  bgcolor { alpha: 1 red: 0.2 green: 0.2 blue: 0.2 }\n"
               "  layer { name: \"Target\" id: 1 sourceid: 100 transform { anchorPoint { x: 0 y: 0 z: 0 }\n"
               "    scale { x: 1 y: 1 z: 1 } position { x: 200 y: 420 z: 0 } orientation { x: 0 y: 0 z: 0 }\n"
               "    rotationX: 0 rotationY: 0 rotationZ: 0 opacity: 1 }\n"
               "    acceptsshadows: false acceptslights: false castsshadows: false } }\n"
               "sources { uid: 100 srctype: AE_SOLID_SRC name: \"\" width: 120 height: 100\n"
               "  color { alpha: 1 red: 0 green: 1 blue: 0 } }\n";
    }
    const std::string pack = std::string(VU_TEST_AEFPACK) + " --quiet " + source + " " + assets +
                             "/layout/default/InspectedScreen.layout";
    ASSERT_EQ(0, std::system(pack.c_str()));

    const int width = 375, height = 667;
    Program program(xvfb.GetDisplay(), home, assets, width, height, "InspectedScreen.layout");
    ASSERT_TRUE(PollUntil([&] { return program.Error().find("Application did become active") != std::string::npos; }))
        << program.Error();
    std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(xvfb.GetDisplay().c_str()), XCloseDisplay);
    Display* display = connection.get();
    ASSERT_NE(nullptr, display);
    Window window = 0;
    ASSERT_TRUE(PollUntil(
        [&] { return (window = FindProgramWindow(display, DefaultRootWindow(display), width, height)) != 0; }));
    auto pixel = [&](int x, int y) { return VuHostTestWindowPixel(display, window, x, y); };
    auto becomes = [&](unsigned long colour, int x, int y) {
        return PollUntil([&] { return VuHostTestNearColor(colour, pixel(x, y)); });
    };
    const unsigned long grey = 0x333333, green = 0x00ff00, orange = 0xff8c00, items = 0x1f3399;
    // A point on a panel item of the list, inside the inspector box while it is on.
    const int panelX = 150, panelY = 300;
    ASSERT_TRUE(becomes(green, 260, 470)) << std::hex << pixel(260, 470) << "\n" << program.Error();

    // On: the panel opens on F3, "3" clicks the inspector's item and closes it.
    SendKey(display, window, XK_F3, 0);
    XSync(display, False);
    ASSERT_TRUE(becomes(items, panelX, panelY)) << std::hex << pixel(panelX, panelY);
    SendKey(display, window, XK_3, 0);
    XSync(display, False);
    ASSERT_TRUE(PollUntil([&] { return !VuHostTestNearColor(items, pixel(panelX, panelY)); }));

    // A press on the green view: the outline glides to its box, 4 pixels out,
    // its bars 3 pixels wide: (196, 416)-(324, 524) on the screen.
    VuHostTestSendButton(display, window, ButtonPress, Button1, 0, 260, 470);
    VuHostTestSendButton(display, window, ButtonRelease, Button1, Button1Mask, 260, 470);
    XSync(display, False);
    EXPECT_TRUE(becomes(orange, 260, 417)) << std::hex << pixel(260, 417) << "\n" << program.Error();
    EXPECT_TRUE(becomes(orange, 197, 470)) << std::hex << pixel(197, 470);
    EXPECT_TRUE(becomes(orange, 322, 470)) << std::hex << pixel(322, 470);
    EXPECT_TRUE(becomes(orange, 260, 522)) << std::hex << pixel(260, 522);
    EXPECT_TRUE(VuHostTestNearColor(grey, pixel(260, 412))) << std::hex << pixel(260, 412);
    EXPECT_TRUE(VuHostTestNearColor(green, pixel(260, 424))) << std::hex << pixel(260, 424);
    // The press went on to the application's scene: nothing consumed it.

    // Off: F3, "3" and Escape; the outline goes with the inspector's view.
    SendKey(display, window, XK_F3, 0);
    XSync(display, False);
    ASSERT_TRUE(becomes(items, panelX, panelY)) << std::hex << pixel(panelX, panelY);
    SendKey(display, window, XK_3, 0);
    SendKey(display, window, XK_Escape, 0);
    XSync(display, False);
    EXPECT_TRUE(becomes(grey, 260, 417)) << std::hex << pixel(260, 417);
    EXPECT_TRUE(becomes(grey, panelX, panelY)) << std::hex << pixel(panelX, panelY);
#endif
}
