// The real program: the host's test program in a window of a private X server
// with the panel's assets beside it. Keys arrive as X key events from another
// client; the window's pixels are read back from the server.

#include <gtest/gtest.h>

// Before X11, whose Status macro the layout messages would trip over.
#include "../import/LayoutTestSupport.h"
#include "../import/ViewTemplateTestSupport.h"

#include <filesystem>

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
    Program(const std::string& display, const CVUHostTestHome& home,
            const std::string& assets = VU_TEST_DEV_PANEL_ASSETS)
    {
        m_log = home.GetPath() + "/stderr.txt";
        m_pid = fork();
        if (m_pid == 0)
        {
            if (freopen(m_log.c_str(), "w", stderr) == nullptr)
                _exit(126);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("XDG_DATA_HOME", home.GetPath().c_str(), 1);
            const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
            execl(VU_TEST_HOST_APP, VU_TEST_HOST_APP, "--window", "--size", size.c_str(), "--assets",
                  assets.c_str(), static_cast<char*>(nullptr));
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

namespace
{
// The panel's assets and a screen "ToolsScreen" (750 x 1334, cleared to the
// host application's colour) holding one white 550 x 700 box at (100, 300): a
// node at depth 2 once staged.
class ToolsAssets
{
public:
    ToolsAssets()
    {
        std::filesystem::copy(VU_TEST_DEV_PANEL_ASSETS, m_scratch.Path(), std::filesystem::copy_options::recursive);
        aefilter::AELayout layout = viewtest::Composition("ToolsScreen", 750, 1334, 2000);
        viewtest::SetBackground(&layout, 0.25, 0.5, 0.75, 1);
        viewtest::AddSolid(&layout, 100, 1, 1, 1, 550, 700);
        viewtest::AddPlacedLayer(&layout, "Box", 1, 100, 100, 300);
        const std::filesystem::path dir = m_scratch.Path() / "layout" / "default";
        layouttest::WriteFile((dir / "ToolsScreen.layout").string(),
                              layouttest::LayoutFile(layout.SerializePartialAsString()));
        layouttest::WriteFile((dir / "ToolsScreen.timeline").string(),
                              viewtest::TimelineFile(aefilter::AETimeline().SerializePartialAsString()));
    }
    std::string Path() const { return m_scratch.Path().string(); }

private:
    layouttest::ScratchDir m_scratch;
};

bool Near(unsigned long expected, unsigned long actual, int tolerance)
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
}  // namespace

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
    ToolsAssets assets;
    CVUHostTestHome home;
    setenv("VU_TEST_APP_SCREEN", "ToolsScreen.layout", 1);
    Program program(xvfb.GetDisplay(), home, assets.Path());
    unsetenv("VU_TEST_APP_SCREEN");
    ASSERT_TRUE(PollUntil([&] { return program.Error().find("Screen [ToolsScreen.layout] staged") != std::string::npos; }))
        << program.Error();
    Display* display = XOpenDisplay(xvfb.GetDisplay().c_str());
    ASSERT_NE(nullptr, display);
    Window window = 0;
    ASSERT_TRUE(PollUntil([&] { return (window = FindProgramWindow(display, DefaultRootWindow(display))) != 0; }));
    auto pixel = [&](int x, int y) { return VuHostTestWindowPixel(display, window, x, y); };
    auto key = [&](KeySym keysym) {
        SendKey(display, window, keysym, 0);
        XSync(display, False);
    };

    // Above the list, beside the title: the viewer's dark background over the screen.
    const int viewerX = 120, viewerY = 20;
    const unsigned long screen = 0x4080bf;
    ASSERT_TRUE(PollUntil([&] { return Near(screen, pixel(viewerX, viewerY), 2); }))
        << std::hex << pixel(viewerX, viewerY);
    key(XK_F3);
    key(XK_4);
    EXPECT_TRUE(PollUntil([&] { return Near(0x0c1024, pixel(viewerX, viewerY), 12); }))
        << std::hex << pixel(viewerX, viewerY) << "\n" << program.Error();
    key(XK_Escape);
    EXPECT_TRUE(PollUntil([&] { return Near(screen, pixel(viewerX, viewerY), 2); }))
        << std::hex << pixel(viewerX, viewerY);

    // The box's left edge (x 20 of 150) under the thin outline of depth 2: white
    // behind half-transparent green.
    auto edgeTinted = [&] { return Near(0x80ff80, pixel(20, 130), 12) || Near(0x80ff80, pixel(21, 130), 12); };
    ASSERT_TRUE(PollUntil([&] { return Near(0xffffff, pixel(21, 130), 2); })) << std::hex << pixel(21, 130);
    key(XK_F3);
    key(XK_8);
    EXPECT_TRUE(PollUntil(edgeTinted)) << std::hex << pixel(20, 130) << " " << pixel(21, 130) << "\n"
                                       << program.Error();
    key(XK_F3);
    key(XK_8);
    key(XK_Escape);
    EXPECT_TRUE(PollUntil([&] { return Near(0xffffff, pixel(20, 130), 2) && Near(0xffffff, pixel(21, 130), 2); }))
        << std::hex << pixel(20, 130) << " " << pixel(21, 130);
    XCloseDisplay(display);
#endif
}
