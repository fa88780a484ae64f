#ifndef HOSTTESTSUPPORT_H
#define HOSTTESTSUPPORT_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <string>

#include "VuHostOptions_Linux.h"

// A private data home for one test or benchmark: a temporary folder with an empty
// assets folder, named by XDG_DATA_HOME while the object lives.
class CVUHostTestHome
{
public:
    CVUHostTestHome()
    {
        char path[] = "/tmp/vuhosthomeXXXXXX";
        if (mkdtemp(path) != nullptr)
            m_path = path;
        mkdir(GetAssets().c_str(), 0700);
        setenv("XDG_DATA_HOME", m_path.c_str(), 1);
    }
    ~CVUHostTestHome()
    {
        const std::string command = "rm -rf '" + m_path + "'";
        int ignored = system(command.c_str());
        (void)ignored;
        unsetenv("XDG_DATA_HOME");
    }

    const std::string& GetPath() const { return m_path; }
    std::string GetAssets() const { return m_path + "/assets"; }
    // The application's library folder under this home.
    std::string GetLibrary(const char* appName) const { return m_path + "/" + appName; }

    // Host options with this home's assets folder.
    CVUHostOptionsLinux Options(CVUHostOptionsLinux::MODE mode, int width, int height) const
    {
        CVUHostOptionsLinux options;
        options.eMode = mode;
        options.nWidth = width;
        options.nHeight = height;
        options.bAssetsGiven = true;
        options.assetsDirectory = GetAssets();
        return options;
    }

private:
    CVUHostTestHome(const CVUHostTestHome&) = delete;
    CVUHostTestHome& operator=(const CVUHostTestHome&) = delete;

    std::string m_path;
};

// One pixel of a window as the X server shows it, as 0xRRGGBB.
inline unsigned long VuHostTestWindowPixel(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0xdeadbeef;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return pixel;
}

// Whether two 0xRRGGBB colours differ by at most tolerance (one by default) in
// every channel.
inline bool VuHostTestNearColor(unsigned long expected, unsigned long actual, int tolerance = 1)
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

// Synthetic pointer events and the close button's message, as another client
// sends them.
inline void VuHostTestSendButton(Display* display, Window window, int type, unsigned int button, unsigned int state,
                                 int x, int y)
{
    XEvent event = {};
    event.type = type;
    event.xbutton.window = window;
    event.xbutton.button = button;
    event.xbutton.state = state;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.same_screen = True;
    XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
}

inline void VuHostTestSendMotion(Display* display, Window window, unsigned int state, int x, int y)
{
    XEvent event = {};
    event.type = MotionNotify;
    event.xmotion.window = window;
    event.xmotion.state = state;
    event.xmotion.x = x;
    event.xmotion.y = y;
    event.xmotion.same_screen = True;
    XSendEvent(display, window, False, Button1MotionMask, &event);
}

inline void VuHostTestSendClose(Display* display, Window window)
{
    XEvent close = {};
    close.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window, False, NoEventMask, &close);
}

// Steps frames of the host (with short pauses for the X server) until the
// condition holds: false once both the given number of frames and 30 s have passed.
template <typename Host, typename Condition>
bool VuHostTestStepUntil(Host& host, Condition condition, int maxFrames = 1000)
{
    const auto minimum = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; i < maxFrames || std::chrono::steady_clock::now() < minimum; ++i)
    {
        if (condition())
            return true;
        if (!host.StepFrame())
            return condition();
        usleep(5000);
    }
    return condition();
}

#endif
