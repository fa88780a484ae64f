// The real sample in a window of a private X server, used as a person uses
// it: the pointer is moved and pressed through the XTest extension (real
// pointer events, with their motion), keys are typed by another client, and
// the automation server only says where things are and what they read.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <regex>
#include <string>
#include <vector>

#include "HostX11Clients.h"
#include "HostXvfb.h"
#include "SampleDriver.h"
#include "SampleTestSupport.h"

using namespace sampledriver;

namespace
{
// The sample's default screen size: its window has it.
const int kWidth = 750;
const int kHeight = 1334;

// The mapped window of the program's size under the parent.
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

// A real click: the pointer moves to the window point, the first button goes
// down and up, as the server reports it for a mouse.
void XTestClick(Display* display, Window window, int x, int y)
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XSync(display, False);
}

struct Box
{
    int x = 0, y = 0, width = 0, height = 0;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
};

Box ElementBox(Driver& driver, const std::string& element)
{
    const std::string location = driver.Command("elementlocation", {element});
    const std::string size = driver.Command("elementsize", {element});
    Box box;
    box.x = Number(location, "x");
    box.y = Number(location, "y");
    box.width = Number(size, "width");
    box.height = Number(size, "height");
    return box;
}

// Every element handle of a list reply.
std::vector<std::string> Handles(const std::string& reply)
{
    std::vector<std::string> handles;
    const std::regex element("\"ELEMENT\":\"([^\"]*)\"");
    for (std::sregex_iterator it(reply.begin(), reply.end(), element), end; it != end; ++it)
        handles.push_back((*it)[1].str());
    return handles;
}

bool Displayed(Driver& driver, const std::string& element)
{
    return driver.Command("elementdisplayed", {element}).find("\"value\":true") != std::string::npos;
}
}  // namespace

// With the panel opened by F3, one of its items clicked and the panel closed
// again, a click on the push button reaches the button: its label counts it.
TEST(SampleWindow, ClickAfterThePanelWasShownReachesTheApplication)
{
#ifndef VU_TEST_XVFB
    GTEST_SKIP() << "no Xvfb";
#else
    CVUHostTestXvfb xvfb;
    if (xvfb.GetDisplay().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    Display* display = XOpenDisplay(xvfb.GetDisplay().c_str());
    ASSERT_NE(nullptr, display);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));

    SampleProcess sample({"--window", "--verbose", "--automation-port", "0"}, xvfb.GetDisplay());
    std::unique_ptr<Driver> connected = ConnectTo(sample);
    ASSERT_TRUE(connected);
    Driver& driver = *connected;
    Window window = 0;
    ASSERT_TRUE(
        VuTestWaitForProgram([&] { return (window = FindProgramWindow(display, DefaultRootWindow(display))) != 0; }));

    // The main screen's page button leads to the button screen.
    const std::string buttons =
        Handle(PollUntil(driver, "getelementbyname", {"Buttons", ""},
                         [](const std::string& r) { return !Handle(r).empty(); }, kVuTestProgramDeadlineMs));
    ASSERT_FALSE(buttons.empty());
    // Pushes during a running change are dropped.
    ASSERT_TRUE(sample.WaitFor(kSampleChangeEnded, 1, kVuTestProgramDeadlineMs)) << sample.Error();
    const Box page = ElementBox(driver, buttons);
    XTestClick(display, window, page.CentreX(), page.CentreY());
    const std::string push = Handle(PollUntil(driver, "getelementbyname", {"PushButton", ""},
                                              [](const std::string& r) { return !Handle(r).empty(); }));
    ASSERT_FALSE(push.empty()) << sample.Error();
    ASSERT_TRUE(sample.WaitFor(kSampleChangeEnded, 2)) << sample.Error();
    const Box button = ElementBox(driver, push);
    ASSERT_GT(button.width, 0);

    // F3 opens the panel; its topmost item is clicked once it stands still.
    SendKey(display, window, XK_F3, 0);
    XSync(display, False);
    std::string item;
    PollUntil(driver, "getelementsbyname", {"Btn-PanelItem", ""}, [&](const std::string& r) {
        int top = 1 << 30;
        item.clear();
        for (const std::string& handle : Handles(r))
        {
            const Box box = ElementBox(driver, handle);
            if (Displayed(driver, handle) && box.width > 0 && box.y >= 0 && box.y < top)
            {
                top = box.y;
                item = handle;
            }
        }
        return !item.empty();
    });
    ASSERT_FALSE(item.empty()) << sample.Error();
    ASSERT_TRUE(StandsStill(driver, item));
    const Box itemBox = ElementBox(driver, item);
    XTestClick(display, window, itemBox.CentreX(), itemBox.CentreY());

    // F3 closes it; the items are no longer shown once the animation ended.
    SendKey(display, window, XK_F3, 0);
    XSync(display, False);
    PollUntil(driver, "elementdisplayed", {item},
              [](const std::string& r) { return r.find("\"value\":true") == std::string::npos; });
    ASSERT_FALSE(Displayed(driver, item)) << sample.Error();

    // The push button counts the pointer's click.
    EXPECT_EQ("{\"status\":0,\"value\":\"Pushed 0 Times\"}", driver.Command("gettext", {push}));
    XTestClick(display, window, button.CentreX(), button.CentreY());
    EXPECT_EQ("{\"status\":0,\"value\":\"Pushed 1 Time\"}",
              PollUntil(driver, "gettext", {push},
                        [](const std::string& r) { return r.find("Pushed 1 Time\"") != std::string::npos; }))
        << sample.Error();
    XCloseDisplay(display);
    EXPECT_EQ(0, sample.Stop(SIGTERM)) << sample.Error();
#endif
}
