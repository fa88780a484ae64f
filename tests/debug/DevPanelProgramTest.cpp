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
    Program(const std::string& display, const CVUHostTestHome& home)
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
            const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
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

// Whether two 0xRRGGBB colours differ by at most tolerance on each channel.
bool NearColor(unsigned long expected, unsigned long actual, int tolerance)
{
    for (int shift : {0, 8, 16})
    {
        const int a = static_cast<int>((expected >> shift) & 0xff);
        const int b = static_cast<int>((actual >> shift) & 0xff);
        if (a - b > tolerance || b - a > tolerance)
            return false;
    }
    return true;
}

// How many times the text stands in the program's log.
int CountOf(const std::string& log, const std::string& text)
{
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++n;
    return n;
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
Window FindProgramWindow(Display* display, Window parent)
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
            attributes.width == kWidth && attributes.height == kHeight)
            found = children[i];
        else
            found = FindProgramWindow(display, children[i]);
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

    ASSERT_TRUE(PollUntil([&] { return program.Logged("First frame with the screen"); })) << program.Error();

    // The screen: a red square at the top left, the yellow button under the centre.
    auto pixel = [&](int x, int y) { return VuHostTestWindowPixel(display, window, x, y); };
    EXPECT_TRUE(PollUntil([&] { return VuHostTestNearColor(0xff0000, pixel(30, 30)); })) << std::hex << pixel(30, 30);
    EXPECT_TRUE(PollUntil([&] { return VuHostTestNearColor(0xffff00, pixel(kWidth / 2, kHeight / 2)); }))
        << std::hex << pixel(kWidth / 2, kHeight / 2);
    SendClick(display, window, kWidth / 2, kHeight / 2);
    XSync(display, False);
    EXPECT_TRUE(PollUntil([&] { return program.Logged("Test button clicked"); })) << program.Error();
    SendKey(display, window, XK_F12, 0);
    XSync(display, False);
    EXPECT_TRUE(PollUntil([&] { return program.Logged("Test error line"); })) << program.Error();

    // A point on a panel item of the list, over the button.
    const int panelX = kWidth / 2, panelY = 125;
    const unsigned long application = pixel(panelX, panelY);
    SendKey(display, window, XK_grave, ControlMask);
    XSync(display, False);
    // The items' blue (0.12, 0.2, 0.6) once the open animation has run.
    EXPECT_TRUE(PollUntil([&] { return VuHostTestNearColor(0x1f3399, pixel(panelX, panelY)); }))
        << std::hex << pixel(panelX, panelY) << "\n"
        << program.Error();

    SendKey(display, window, XK_Escape, 0);
    XSync(display, False);
    EXPECT_TRUE(PollUntil([&] { return VuHostTestNearColor(application, pixel(panelX, panelY)); }))
        << std::hex << pixel(panelX, panelY);

    // The panel's tools over the screen, each turned on by F3 and its item's
    // number key. The screen's background is (0.25, 0.5, 0.75).
    const unsigned long background = 0x4080bf;
    auto waitFor = [&](int x, int y, unsigned long colour, int tolerance) {
        return PollUntil([&] { return NearColor(colour, pixel(x, y), tolerance); });
    };
    // Opens the panel and lets its animation end.
    auto openPanel = [&] {
        SendKey(display, window, XK_F3, 0);
        XSync(display, False);
        const bool open = waitFor(panelX, panelY, 0x1f3399, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return open;
    };

    // "7", the log console: black at 0.75 over the lower half of the window
    // (cells of 6 x 12: the console starts at y 135), the rows above untouched.
    ASSERT_TRUE(openPanel()) << program.Error();
    SendKey(display, window, XK_7, 0);
    XSync(display, False);
    EXPECT_TRUE(waitFor(140, 200, 0x102030, 2)) << std::hex << pixel(140, 200);
    EXPECT_TRUE(NearColor(background, pixel(140, 120), 1)) << std::hex << pixel(140, 120);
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
    EXPECT_TRUE(PollUntil(redInBottomRow)) << program.Error();
    // "7" again turns it off and leaves the panel open; Escape closes it (the
    // frames of the next tool show that the console is no longer drawn).
    ASSERT_TRUE(openPanel());
    SendKey(display, window, XK_7, 0);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(waitFor(panelX, panelY, 0x1f3399, 1)) << std::hex << pixel(panelX, panelY);
    SendKey(display, window, XK_Escape, 0);
    XSync(display, False);
    EXPECT_TRUE(waitFor(panelX, panelY, application, 1)) << std::hex << pixel(panelX, panelY);

    // "6", the scene tree viewer: the whole window dimmed by black at 0.5
    // until Escape.
    ASSERT_TRUE(openPanel());
    SendKey(display, window, XK_6, 0);
    XSync(display, False);
    EXPECT_TRUE(waitFor(140, 260, 0x20405f, 2)) << std::hex << pixel(140, 260);
    SendKey(display, window, XK_Escape, 0);
    XSync(display, False);
    EXPECT_TRUE(waitFor(140, 260, background, 1)) << std::hex << pixel(140, 260);
    EXPECT_TRUE(NearColor(background, pixel(140, 200), 1)) << std::hex << pixel(140, 200);

    // "5", the virtual mouse: its cursor at the window's centre, over the
    // screen's button, which Enter clicks.
    ASSERT_TRUE(openPanel());
    SendKey(display, window, XK_5, 0);
    XSync(display, False);
    EXPECT_TRUE(waitFor(kWidth / 2, kHeight / 2, 0xff80ff, 2)) << std::hex << pixel(kWidth / 2, kHeight / 2);
    // The first press after the panel was shown does not click (the scene
    // keeps the press for itself); the second Enter clicks the button.
    const int clicks = CountOf(program.Error(), "Test button clicked");
    for (int attempt = 0; attempt < 2 && CountOf(program.Error(), "Test button clicked") == clicks; ++attempt)
    {
        SendKey(display, window, XK_Return, 0);
        XSync(display, False);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (CountOf(program.Error(), "Test button clicked") == clicks && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(clicks + 1, CountOf(program.Error(), "Test button clicked")) << program.Error();
    XCloseDisplay(display);
#endif
}
