// The real program: the host's test program in a window of a private X server
// with the panel's assets and a test screen (coloured squares, a push button
// under the centre that logs its clicks; F12 logs an error line). Keys and
// clicks arrive as X events from another client; the window's pixels are read
// back from the server.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "HostTestSupport.h"
#include "HostX11Clients.h"
#include "HostXvfb.h"
#include "support/VuTestProgramWait.h"

namespace
{
const int kWidth = 150;
const int kHeight = 267;

// The host's test program as a child process, its standard error in a file.
class Program
{
public:
    Program(const std::string& display, const CVUHostTestHome& home, int width = kWidth, int height = kHeight)
    {
        m_log = home.GetPath() + "/stderr.txt";
        m_pid = fork();
        if (m_pid == 0)
        {
            if (freopen(m_log.c_str(), "w", stderr) == nullptr)
                _exit(126);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("XDG_DATA_HOME", home.GetPath().c_str(), 1);
            setenv("VU_TEST_APP_SCREEN", "DevPanelTestScreen.layout", 1);
            const std::string size = std::to_string(width) + "x" + std::to_string(height);
            execl(VU_TEST_HOST_APP, VU_TEST_HOST_APP, "--window", "--size", size.c_str(), "--assets",
                  VU_TEST_DEBUG_ASSETS, static_cast<char*>(nullptr));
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
    bool Logged(const std::string& text) const { return Error().find(text) != std::string::npos; }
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

// How long the program may take to show its answer to a key or a press: the
// panel's and the tools' animations run for a third of a second at most, on
// frames of a few milliseconds in a window this small, and the X server hands
// the events and the pixels on at once. 10 s leaves a margin for two loaded
// cores; a program that does not answer fails the wait in that time instead of
// holding each of the case's waits for a start-up's deadline.
const int kAnswerBoundMs = 10000;

// Polls every 20 ms until the condition holds, for as long as a wait on a
// started program allows: its start, its window, its first frame, the panel's
// first opening (it loads its scene then).
bool StartsUp(const std::function<bool()>& condition)
{
    return VuTestWaitForProgram(condition);
}

// Polls every 20 ms until the condition holds, for as long as an answer to a
// key or a press may take.
bool Answers(const std::function<bool()>& condition)
{
    return WaitUntil(condition, kAnswerBoundMs, 20);
}

// A press and release of the first mouse button from another client.
void SendClick(Display* display, Window window, int x, int y)
{
    XEvent event = {};
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.display = display;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    event.type = ButtonPress;
    XSendEvent(display, window, False, ButtonPressMask, &event);
    event.type = ButtonRelease;
    event.xbutton.state = Button1Mask;
    XSendEvent(display, window, False, ButtonReleaseMask, &event);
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

// Control-grave opens the panel and Escape closes it; then the panel's tools
// over the screen. Every step waits on what the window shows, never on time.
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
    ASSERT_TRUE(StartsUp([&] { return program.Error().find("Application did become active") != std::string::npos; }))
        << program.Error();
    Display* display = XOpenDisplay(xvfb.GetDisplay().c_str());
    ASSERT_NE(nullptr, display);
    Window window = 0;
    ASSERT_TRUE(StartsUp([&] { return (window = FindProgramWindow(display, DefaultRootWindow(display))) != 0; }));

    ASSERT_TRUE(StartsUp([&] { return program.Logged("First frame with the screen"); })) << program.Error();

    // The screen: a red square at the top left, the yellow button under the centre.
    auto pixel = [&](int x, int y) { return VuHostTestWindowPixel(display, window, x, y); };
    EXPECT_TRUE(StartsUp([&] { return VuHostTestNearColor(0xff0000, pixel(30, 30)); })) << std::hex << pixel(30, 30);
    EXPECT_TRUE(StartsUp([&] { return VuHostTestNearColor(0xffff00, pixel(kWidth / 2, kHeight / 2)); }))
        << std::hex << pixel(kWidth / 2, kHeight / 2);
    SendClick(display, window, kWidth / 2, kHeight / 2);
    XSync(display, False);
    EXPECT_TRUE(Answers([&] { return program.Logged("Test button clicked"); })) << program.Error();
    SendKey(display, window, XK_F12, 0);
    XSync(display, False);
    EXPECT_TRUE(Answers([&] { return program.Logged("Test error line"); })) << program.Error();

    // A point on a panel item of the list, over the button.
    const int panelX = kWidth / 2, panelY = 125;
    const unsigned long application = pixel(panelX, panelY);
    SendKey(display, window, XK_grave, ControlMask);
    XSync(display, False);
    // The items' blue (0.12, 0.2, 0.6) once the open animation has run.
    EXPECT_TRUE(StartsUp([&] { return VuHostTestNearColor(0x1f3399, pixel(panelX, panelY)); }))
        << std::hex << pixel(panelX, panelY) << "\n"
        << program.Error();

    SendKey(display, window, XK_Escape, 0);
    XSync(display, False);
    EXPECT_TRUE(Answers([&] { return VuHostTestNearColor(application, pixel(panelX, panelY)); }))
        << std::hex << pixel(panelX, panelY);

    // The panel's tools over the screen, each turned on by F3 and its item's
    // number key. The screen's background is (0.25, 0.5, 0.75).
    const unsigned long background = 0x4080bf;
    auto waitFor = [&](int x, int y, unsigned long colour, int tolerance) {
        return Answers([&] { return VuHostTestNearColor(colour, pixel(x, y), tolerance); });
    };
    // Opens the panel: its item shows in full colour.
    auto openPanel = [&] {
        SendKey(display, window, XK_F3, 0);
        XSync(display, False);
        return waitFor(panelX, panelY, 0x1f3399, 1);
    };

    // "7", the log console: black at 0.75 over the lower half of the window
    // (cells of 6 x 12: the console starts at y 135), the rows above untouched.
    ASSERT_TRUE(openPanel()) << program.Error();
    SendKey(display, window, XK_7, 0);
    XSync(display, False);
    EXPECT_TRUE(waitFor(140, 200, 0x102030, 2)) << std::hex << pixel(140, 200);
    EXPECT_TRUE(waitFor(140, 120, background, 1)) << std::hex << pixel(140, 120);
    // An error line the application logs shows red in the bottom row (y 255).
    SendKey(display, window, XK_F12, 0);
    XSync(display, False);
    auto redInBottomRow = [&] {
        for (int y = 255; y < kHeight; ++y)
            for (int x = 0; x < 60; ++x)
            {
                const unsigned long p = pixel(x, y);
                if (((p >> 16) & 0xff) > 150 && ((p >> 8) & 0xff) < 80 && (p & 0xff) < 80)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(Answers(redInBottomRow)) << program.Error();
    // "7" again turns it off and leaves the panel open; Escape closes it, and
    // the console's band is gone with it.
    ASSERT_TRUE(openPanel());
    SendKey(display, window, XK_7, 0);
    XSync(display, False);
    EXPECT_TRUE(waitFor(panelX, panelY, 0x1f3399, 1)) << std::hex << pixel(panelX, panelY);
    SendKey(display, window, XK_Escape, 0);
    XSync(display, False);
    EXPECT_TRUE(waitFor(panelX, panelY, application, 1)) << std::hex << pixel(panelX, panelY);
    EXPECT_TRUE(waitFor(140, 200, background, 1)) << std::hex << pixel(140, 200);

    // "6", the scene tree viewer: the whole window dimmed by black at 0.5
    // until Escape. The panel's shade dims the window alike, so the viewer is
    // seen where the panel was: the application under its item shows dimmed
    // once the panel's close animation has ended. Escape comes after it, when
    // nothing else moves.
    ASSERT_TRUE(openPanel());
    SendKey(display, window, XK_6, 0);
    XSync(display, False);
    const unsigned long dimmed = (application >> 1) & 0x7f7f7f;
    EXPECT_TRUE(waitFor(panelX, panelY, dimmed, 2)) << std::hex << pixel(panelX, panelY) << " " << dimmed;
    EXPECT_TRUE(waitFor(140, 260, 0x20405f, 2)) << std::hex << pixel(140, 260);
    SendKey(display, window, XK_Escape, 0);
    XSync(display, False);
    EXPECT_TRUE(waitFor(140, 260, background, 1)) << std::hex << pixel(140, 260);
    EXPECT_TRUE(waitFor(140, 200, background, 1)) << std::hex << pixel(140, 200);
    EXPECT_TRUE(waitFor(panelX, panelY, application, 1)) << std::hex << pixel(panelX, panelY);

    // "5", the virtual mouse: its cursor at the window's centre.
    ASSERT_TRUE(openPanel());
    SendKey(display, window, XK_5, 0);
    XSync(display, False);
    EXPECT_TRUE(waitFor(kWidth / 2, kHeight / 2, 0xff80ff, 2)) << std::hex << pixel(kWidth / 2, kHeight / 2);
    XCloseDisplay(display);
#endif
}

// The inspector in the real program: F3 then "3" turns it on and closes the
// panel; a press on the green square of the test screen brings the outline
// around the square's box; F3, "3" and Escape turn it off again. The program
// runs at 375 x 667: the screen and the panel's scene at half their size.
TEST(DevPanelProgram, TheInspectorOutlinesTheViewUnderAPress)
{
#if !defined(VU_TEST_XVFB) || !defined(VU_TEST_HOST_APP)
    GTEST_SKIP() << "no Xvfb";
#else
    CVUHostTestXvfb xvfb;
    if (xvfb.GetDisplay().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    CVUHostTestHome home;
    const int width = 375, height = 667;
    Program program(xvfb.GetDisplay(), home, width, height);
    ASSERT_TRUE(StartsUp([&] { return program.Error().find("Application did become active") != std::string::npos; }))
        << program.Error();
    std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(xvfb.GetDisplay().c_str()), XCloseDisplay);
    Display* display = connection.get();
    ASSERT_NE(nullptr, display);
    Window window = 0;
    ASSERT_TRUE(StartsUp(
        [&] { return (window = FindProgramWindow(display, DefaultRootWindow(display), width, height)) != 0; }));
    auto pixel = [&](int x, int y) { return VuHostTestWindowPixel(display, window, x, y); };
    auto becomes = [&](unsigned long colour, int x, int y) {
        return Answers([&] { return VuHostTestNearColor(colour, pixel(x, y)); });
    };
    const unsigned long background = 0x4080bf, green = 0x00ff00, orange = 0xff8c00, items = 0x1f3399;
    // A point on a panel item of the list, inside the inspector box while it is on.
    const int panelX = 150, panelY = 300;
    // The green square: (500, 50)-(700, 250) of the screen, (250, 25)-(350, 125) on the window.
    ASSERT_TRUE(StartsUp([&] { return VuHostTestNearColor(green, pixel(300, 75)); }))
        << std::hex << pixel(300, 75) << "\n"
        << program.Error();

    // On: the panel opens on F3, "3" clicks the inspector's item and closes it.
    SendKey(display, window, XK_F3, 0);
    XSync(display, False);
    ASSERT_TRUE(StartsUp([&] { return VuHostTestNearColor(items, pixel(panelX, panelY)); }))
        << std::hex << pixel(panelX, panelY);
    SendKey(display, window, XK_3, 0);
    XSync(display, False);
    ASSERT_TRUE(Answers([&] { return !VuHostTestNearColor(items, pixel(panelX, panelY)); }));

    // A press on the green square: the outline glides to its box, 4 pixels out,
    // its bars 3 pixels wide: (246, 21)-(354, 129) on the window.
    SendClick(display, window, 300, 75);
    XSync(display, False);
    EXPECT_TRUE(becomes(orange, 300, 22)) << std::hex << pixel(300, 22) << "\n" << program.Error();
    EXPECT_TRUE(becomes(orange, 247, 75)) << std::hex << pixel(247, 75);
    EXPECT_TRUE(becomes(orange, 352, 75)) << std::hex << pixel(352, 75);
    EXPECT_TRUE(becomes(orange, 300, 127)) << std::hex << pixel(300, 127);
    EXPECT_TRUE(VuHostTestNearColor(background, pixel(300, 17))) << std::hex << pixel(300, 17);
    EXPECT_TRUE(VuHostTestNearColor(green, pixel(300, 29))) << std::hex << pixel(300, 29);

    // Off: F3, "3" and Escape; the outline goes with the inspector's view.
    SendKey(display, window, XK_F3, 0);
    XSync(display, False);
    ASSERT_TRUE(becomes(items, panelX, panelY)) << std::hex << pixel(panelX, panelY);
    SendKey(display, window, XK_3, 0);
    SendKey(display, window, XK_Escape, 0);
    XSync(display, False);
    EXPECT_TRUE(becomes(background, 300, 22)) << std::hex << pixel(300, 22);
    EXPECT_TRUE(becomes(green, 300, 75)) << std::hex << pixel(300, 75);
#endif
}

// F3 and "4" show the assets viewer over the application, Escape closes it;
// F3 and "8" outline the application's views, F3, "8" and Escape remove them.
TEST(DevPanelProgram, AssetsViewerAndOutlinesOverTheApplication)
{
#if !defined(VU_TEST_XVFB) || !defined(VU_TEST_HOST_APP)
    GTEST_SKIP() << "no Xvfb";
#else
    CVUHostTestXvfb xvfb;
    if (xvfb.GetDisplay().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    CVUHostTestHome home;
    Program program(xvfb.GetDisplay(), home);
    ASSERT_TRUE(StartsUp([&] { return program.Error().find("Application did become active") != std::string::npos; }))
        << program.Error();
    Display* display = XOpenDisplay(xvfb.GetDisplay().c_str());
    ASSERT_NE(nullptr, display);
    Window window = 0;
    ASSERT_TRUE(StartsUp([&] { return (window = FindProgramWindow(display, DefaultRootWindow(display))) != 0; }));
    auto pixel = [&](int x, int y) { return VuHostTestWindowPixel(display, window, x, y); };
    auto key = [&](KeySym keysym) {
        SendKey(display, window, keysym, 0);
        XSync(display, False);
    };

    // Above the list, right of the title and between the red and green squares:
    // the viewer's dark background over the screen.
    const int viewerX = 84, viewerY = 20;
    const unsigned long screen = 0x4080bf;
    ASSERT_TRUE(StartsUp([&] { return VuHostTestNearColor(screen, pixel(viewerX, viewerY), 2); }))
        << std::hex << pixel(viewerX, viewerY);
    key(XK_F3);
    key(XK_4);
    EXPECT_TRUE(StartsUp([&] { return VuHostTestNearColor(0x0c1024, pixel(viewerX, viewerY), 12); }))
        << std::hex << pixel(viewerX, viewerY) << "\n" << program.Error();
    key(XK_Escape);
    EXPECT_TRUE(Answers([&] { return VuHostTestNearColor(screen, pixel(viewerX, viewerY), 2); }))
        << std::hex << pixel(viewerX, viewerY);

    // The blue square's left edge (x 10 of 150) under the thin outline of depth
    // 2: blue turns green-tinted (the colour textures draw as premultiplied, so
    // the green comes out stronger than a half blend, about 0x00ff7f).
    const int edgeY = 237;
    auto greenTinted = [](unsigned long p) {
        return ((p >> 8) & 0xff) > 0x60 && ((p >> 16) & 0xff) < 0x20 && (p & 0xff) < 0xc0;
    };
    auto edgeTinted = [&] { return greenTinted(pixel(10, edgeY)) || greenTinted(pixel(11, edgeY)); };
    ASSERT_TRUE(Answers([&] { return VuHostTestNearColor(0x0000ff, pixel(11, edgeY), 2); })) << std::hex << pixel(11, edgeY);
    key(XK_F3);
    key(XK_8);
    EXPECT_TRUE(Answers(edgeTinted)) << std::hex << pixel(10, edgeY) << " " << pixel(11, edgeY) << "\n"
                                       << program.Error();
    key(XK_F3);
    key(XK_8);
    key(XK_Escape);
    EXPECT_TRUE(Answers([&] { return VuHostTestNearColor(0x0000ff, pixel(10, edgeY), 2) && VuHostTestNearColor(0x0000ff, pixel(11, edgeY), 2); }))
        << std::hex << pixel(10, edgeY) << " " << pixel(11, edgeY);
    XCloseDisplay(display);
#endif
}
