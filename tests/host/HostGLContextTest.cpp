#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "HostXvfb.h"
#include "VuHostGLContext_Linux.h"
#include "VuHostWindow_Linux.h"
#include "renderer/VuGL.h"

namespace
{
struct Rgba
{
    int r, g, b, a;
};

Rgba ReadPixel(int x, int y)
{
    unsigned char pixel[4] = {};
    VuGLReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return Rgba{pixel[0], pixel[1], pixel[2], pixel[3]};
}

void ExpectNear(const Rgba& expected, const Rgba& actual)
{
    EXPECT_NEAR(expected.r, actual.r, 1);
    EXPECT_NEAR(expected.g, actual.g, 1);
    EXPECT_NEAR(expected.b, actual.b, 1);
    EXPECT_NEAR(expected.a, actual.a, 1);
}

void Clear(float r, float g, float b)
{
    VuGLClearColor(r, g, b, 1.0f);
    VuGLClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
}  // namespace

// Headless: the drawable is the pbuffer's own framebuffer (name 0); what was
// drawn stays readable after a present, and a resize gives a drawable of the
// new size.
TEST(HostGLContext, HeadlessPbufferDrawableKeepsTheFrame)
{
    CVUHostGLContextLinux gl;
    ASSERT_TRUE(gl.Open(nullptr, 0, 40, 30)) << gl.GetError();
    ASSERT_TRUE(gl.CreateContext(3)) << gl.GetError();
    EXPECT_EQ(3, gl.GetClientVersion());
    ASSERT_TRUE(gl.MakeCurrent()) << gl.GetError();
    ASSERT_TRUE(gl.BindDrawable()) << gl.GetError();
    EXPECT_EQ(0u, gl.GetDrawableFramebuffer());
    EXPECT_FALSE(gl.IsWindow());

    Clear(0.25f, 0.5f, 0.75f);
    gl.Present();
    ExpectNear({64, 128, 191, 255}, ReadPixel(39, 29));

    ASSERT_TRUE(gl.Resize(80, 20));
    EXPECT_EQ(80, gl.GetWidth());
    GLint viewport[4] = {};
    VuGLGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(80, viewport[2]);
    EXPECT_EQ(20, viewport[3]);
    Clear(1.0f, 0.0f, 0.0f);
    ExpectNear({255, 0, 0, 255}, ReadPixel(79, 19));
}

TEST(HostGLContext, RefusesBadRequests)
{
    CVUHostGLContextLinux gl;
    EXPECT_FALSE(gl.CreateContext(3));  // no display yet
    EXPECT_FALSE(gl.MakeCurrent());
    EXPECT_FALSE(gl.BindDrawable());
    EXPECT_FALSE(gl.Open(nullptr, 0, 0, 10));
    ASSERT_TRUE(gl.Open(nullptr, 0, 10, 10));
    EXPECT_FALSE(gl.CreateContext(4));
    EXPECT_FALSE(gl.Resize(0, 5));
}

namespace
{
struct RecordingListener : CVUHostWindowLinux::Listener
{
    struct Pointer
    {
        int type, x, y, z;
    };
    std::vector<Pointer> pointers;
    std::vector<std::pair<int, int> > resizes;
    int exposes = 0, maps = 0, unmaps = 0, closes = 0;
    void OnPointer(int type, int x, int y, int z) override { pointers.push_back({type, x, y, z}); }
    void OnResize(int w, int h) override { resizes.push_back(std::make_pair(w, h)); }
    void OnExpose() override { ++exposes; }
    void OnMap() override { ++maps; }
    void OnUnmap() override { ++unmaps; }
    void OnClose() override { ++closes; }
};

// A private X server with a window of the size, mapped (Ready() once the map
// was handled, within two seconds).
struct MappedWindow
{
    CVUHostTestXvfb xvfb;
    CVUHostWindowLinux window;
    RecordingListener listener;

    MappedWindow(int width, int height)
    {
        if (xvfb.GetDisplay().empty() || !window.Open(xvfb.GetDisplay().c_str(), width, height, "VuroEngineTest"))
            return;
        window.Map();
        for (int i = 0; i < 500 && listener.maps == 0; ++i)
        {
            window.ProcessEvents(listener);
            usleep(10000);
        }
    }
    bool Ready() const { return listener.maps > 0; }
};
}  // namespace

// Window mode: the frame lives in the host's framebuffer object; presenting
// blits it to the window, and presenting again (an Expose) shows the same frame
// without drawing anything.
TEST(HostGLContext, WindowPresentsTheKeptFrame)
{
    MappedWindow mapped(120, 90);
    if (mapped.xvfb.GetDisplay().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_TRUE(mapped.Ready()) << mapped.window.GetError();
    CVUHostWindowLinux& window = mapped.window;

    CVUHostGLContextLinux gl;
    ASSERT_TRUE(gl.Open(window.GetDisplay(), window.GetWindow(), 120, 90)) << gl.GetError();
    ASSERT_TRUE(gl.CreateContext(3)) << gl.GetError();
    ASSERT_TRUE(gl.MakeCurrent()) << gl.GetError();
    ASSERT_TRUE(gl.BindDrawable()) << gl.GetError();
    EXPECT_NE(0u, gl.GetDrawableFramebuffer());
    GLint bound = -1;
    VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLint>(gl.GetDrawableFramebuffer()), bound);

    Clear(0.25f, 0.5f, 0.75f);
    gl.Present();
    eglWaitClient();
    Display* display = static_cast<Display*>(window.GetDisplay());
    XSync(display, False);
    EXPECT_TRUE(VuHostTestNearColor(0x4080bf, VuHostTestWindowPixel(display, window.GetWindow(), 60, 45)));
    // The drawable still holds the frame after the swap.
    ExpectNear({64, 128, 191, 255}, ReadPixel(5, 5));

    // Something else paints over the window; presenting again restores the frame.
    XSetWindowBackground(display, window.GetWindow(), 0xff0000);
    XClearWindow(display, window.GetWindow());
    XSync(display, False);
    gl.Present();
    eglWaitClient();
    XSync(display, False);
    EXPECT_TRUE(VuHostTestNearColor(0x4080bf, VuHostTestWindowPixel(display, window.GetWindow(), 10, 80)));

    // A resize keeps the framebuffer's name and gives it the new size.
    const unsigned int name = gl.GetDrawableFramebuffer();
    ASSERT_TRUE(gl.Resize(60, 50));
    EXPECT_EQ(name, gl.GetDrawableFramebuffer());
    Clear(0.0f, 1.0f, 0.0f);
    ExpectNear({0, 255, 0, 255}, ReadPixel(59, 49));
    gl.Destroy();
}

// Pointer input as the engine takes it: button 1 down, moves while it is held,
// up; the wheel's buttons 4 and 5 as wheel steps; nothing else.
TEST(HostWindow, PointerTranslationTable)
{
    struct Row
    {
        int eventType;
        unsigned int button;
        unsigned int state;
        bool means;
        int type;
        int z;
    };
    const Row rows[] = {
        {ButtonPress, Button1, 0, true, 2, 0},           {ButtonRelease, Button1, Button1Mask, true, 4, 0},
        {MotionNotify, 0, Button1Mask, true, 1, 0},       {MotionNotify, 0, 0, false, 0, 0},
        {MotionNotify, 0, Button3Mask, false, 0, 0},      {ButtonPress, Button4, 0, true, 5, 1},
        {ButtonPress, Button5, 0, true, 5, -1},          {ButtonRelease, Button4, 0, false, 0, 0},
        {ButtonPress, Button3, 0, false, 0, 0},          {ButtonPress, Button2, 0, false, 0, 0},
        {ButtonRelease, Button3, 0, false, 0, 0},        {KeyPress, 0, 0, false, 0, 0},
    };
    for (const Row& row : rows)
    {
        int type = -1;
        int z = 7;
        EXPECT_EQ(row.means, CVUHostWindowLinux::TranslatePointer(row.eventType, row.button, row.state, type, z))
            << row.eventType << " " << row.button;
        if (row.means)
        {
            EXPECT_EQ(row.type, type);
            EXPECT_EQ(row.z, z);
        }
    }
}

namespace
{
}  // namespace

// Synthetic events from a second client reach the listener; moves in one batch
// are coalesced to the last, downs and ups never are; a resize, an unmap, a map
// and the close button are reported.
TEST(HostWindow, EventsFromAnotherClient)
{
    MappedWindow mapped(300, 400);
    if (mapped.xvfb.GetDisplay().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_TRUE(mapped.Ready()) << mapped.window.GetError();
    CVUHostWindowLinux& window = mapped.window;
    RecordingListener& listener = mapped.listener;
    const CVUHostTestXvfb& xvfb = mapped.xvfb;

    Display* other = XOpenDisplay(xvfb.GetDisplay().c_str());
    ASSERT_NE(nullptr, other);
    const Window target = window.GetWindow();
    VuHostTestSendButton(other, target, ButtonPress, Button1, 0, 100, 200);
    VuHostTestSendMotion(other, target, Button1Mask, 110, 210);
    VuHostTestSendMotion(other, target, Button1Mask, 120, 220);
    VuHostTestSendButton(other, target, ButtonRelease, Button1, Button1Mask, 120, 220);
    VuHostTestSendMotion(other, target, 0, 5, 5);  // hover: nothing
    VuHostTestSendButton(other, target, ButtonPress, Button4, 0, 1, 2);
    VuHostTestSendButton(other, target, ButtonPress, Button5, 0, 1, 2);
    VuHostTestSendButton(other, target, ButtonPress, Button3, 0, 1, 2);
    XSync(other, False);
    listener.pointers.clear();
    for (int i = 0; i < 100 && listener.pointers.size() < 5; ++i)
    {
        window.ProcessEvents(listener);
        usleep(10000);
    }
    ASSERT_EQ(5u, listener.pointers.size());
    EXPECT_EQ(2, listener.pointers[0].type);
    EXPECT_EQ(100, listener.pointers[0].x);
    EXPECT_EQ(200, listener.pointers[0].y);
    EXPECT_EQ(1, listener.pointers[1].type);
    EXPECT_EQ(120, listener.pointers[1].x);
    EXPECT_EQ(4, listener.pointers[2].type);
    EXPECT_EQ(5, listener.pointers[3].type);
    EXPECT_EQ(1, listener.pointers[3].z);
    EXPECT_EQ(5, listener.pointers[4].type);
    EXPECT_EQ(-1, listener.pointers[4].z);

    XResizeWindow(other, target, 800, 600);
    XUnmapWindow(other, target);
    XSync(other, False);
    for (int i = 0; i < 100 && (listener.resizes.empty() || listener.unmaps == 0); ++i)
    {
        window.ProcessEvents(listener);
        usleep(10000);
    }
    ASSERT_EQ(1u, listener.resizes.size());
    EXPECT_EQ(std::make_pair(800, 600), listener.resizes[0]);
    EXPECT_EQ(1, listener.unmaps);
    EXPECT_EQ(800, window.GetWidth());

    XMapWindow(other, target);
    VuHostTestSendClose(other, target);
    XSync(other, False);
    for (int i = 0; i < 100 && (listener.maps < 2 || listener.closes == 0); ++i)
    {
        window.ProcessEvents(listener);
        usleep(10000);
    }
    EXPECT_EQ(2, listener.maps);
    EXPECT_EQ(1, listener.closes);
    XCloseDisplay(other);
}

// An OpenGL ES 2.0 context in a window draws into a preserved back buffer (no
// framebuffer object to blit from): the drawable is the window's framebuffer,
// and presenting again shows the same frame.
TEST(HostGLContext, WindowWithES2KeepsTheFrameInAPreservedBackBuffer)
{
    MappedWindow mapped(100, 80);
    if (mapped.xvfb.GetDisplay().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_TRUE(mapped.Ready()) << mapped.window.GetError();
    CVUHostGLContextLinux gl;
    ASSERT_TRUE(gl.Open(mapped.window.GetDisplay(), mapped.window.GetWindow(), 100, 80)) << gl.GetError();
    ASSERT_TRUE(gl.CreateContext(2)) << gl.GetError();
    ASSERT_TRUE(gl.MakeCurrent()) << gl.GetError();
    ASSERT_TRUE(gl.BindDrawable()) << gl.GetError();
    EXPECT_EQ(0u, gl.GetDrawableFramebuffer());
    Clear(0.25f, 0.5f, 0.75f);
    gl.Present();
    gl.Present();  // nothing drawn in between
    eglWaitClient();
    Display* display = static_cast<Display*>(mapped.window.GetDisplay());
    XSync(display, False);
    EXPECT_TRUE(VuHostTestNearColor(0x4080bf, VuHostTestWindowPixel(display, mapped.window.GetWindow(), 50, 40)));
    gl.Destroy();
}
