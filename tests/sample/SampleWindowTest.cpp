// The real sample in a window of a private X server, used as a person uses
// it: the pointer is moved and pressed through the XTest extension (real
// pointer events, with their motion), keys are typed by another client, and
// the automation server only says where things are and what they read.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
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

// The developer panel's topmost shown item, once it stands still (the panel
// has come in and takes keys and presses); empty, with the failure
// recorded, when none showed.
std::string TopmostPanelItem(Driver& driver)
{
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
    EXPECT_TRUE(!item.empty() && StandsStill(driver, item));
    return item;
}

// The box of the developer panel's shown title (an item's or a configuration
// item's) that reads the text given, once it stands still: the panel has
// come in and takes keys and presses.
Box ShownTitle(Driver& driver, const SampleProcess& sample, const std::string& text)
{
    std::string found;
    PollUntil(driver, "getelementsbyname", {"Placeholder-Title", ""}, [&](const std::string& r) {
        for (const std::string& handle : Handles(r))
            if (driver.Command("gettext", {handle}).find("\"" + text) != std::string::npos && Displayed(driver, handle))
                found = handle;
        return !found.empty();
    });
    EXPECT_TRUE(!found.empty() && StandsStill(driver, found)) << text << "\n" << sample.Error();
    return ElementBox(driver, found);
}
// The sample in a window of the private X server, as a person first sees it:
// another client's display (with XTest) to type and click with, the driver on
// its automation port, its window, and the main screen's "Buttons" once the
// first change has ended (pushes during a running change are dropped).
struct WindowedSample
{
    ~WindowedSample()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Display* display = nullptr;
    std::unique_ptr<SampleProcess> sample;
    std::unique_ptr<Driver> driver;
    Window window = 0;
    std::string buttons;

    // A real click on the middle of the element, which changes the screen:
    // the handle of the element named, on the new screen, once the change
    // (the given one since the start) has ended; empty, with the failure
    // recorded, when either did not come.
    std::string ClickThrough(const std::string& element, const char* shows, int change)
    {
        const Box box = ElementBox(*driver, element);
        XTestClick(display, window, box.CentreX(), box.CentreY());
        const std::string found = Handle(PollUntil(*driver, "getelementbyname", {shows, ""},
                                                   [](const std::string& r) { return !Handle(r).empty(); }));
        EXPECT_FALSE(found.empty()) << shows << "\n" << sample->Error();
        EXPECT_TRUE(sample->WaitFor(kSampleChangeEnded, change)) << sample->Error();
        return found.empty() || sample->Count(kSampleChangeEnded) < change ? std::string() : found;
    }
};

// Starts the sample with --verbose, a free automation port and the options
// given, in a window of the size given, and waits for its start-up.
void StartWindowedSample(const CVUHostTestXvfb& xvfb, const std::vector<std::string>& options, WindowedSample* out,
                         int width = kWidth, int height = kHeight)
{
    out->display = XOpenDisplay(xvfb.GetDisplay().c_str());
    ASSERT_NE(nullptr, out->display);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(out->display, &event, &error, &major, &minor));
    std::vector<std::string> all = {"--window", "--verbose", "--automation-port", "0",
                                    "--size", std::to_string(width) + "x" + std::to_string(height)};
    all.insert(all.end(), options.begin(), options.end());
    out->sample.reset(new SampleProcess(all, xvfb.GetDisplay()));
    out->driver = ConnectTo(*out->sample);
    ASSERT_TRUE(out->driver);
    ASSERT_TRUE(VuTestWaitForProgram([&] {
        return (out->window = FindProgramWindow(out->display, DefaultRootWindow(out->display), width, height)) != 0;
    }));
    out->buttons = WaitForTheMainScreen(*out->driver);
    ASSERT_FALSE(out->buttons.empty());
    ASSERT_TRUE(out->sample->WaitFor(kSampleChangeEnded, 1, kVuTestProgramDeadlineMs)) << out->sample->Error();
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
    WindowedSample windowed;
    ASSERT_NO_FATAL_FAILURE(StartWindowedSample(xvfb, {}, &windowed));
    Display* display = windowed.display;
    SampleProcess& sample = *windowed.sample;
    Driver& driver = *windowed.driver;
    const Window window = windowed.window;
    const std::string& buttons = windowed.buttons;

    // The main screen's page button leads to the button screen.
    const std::string push = windowed.ClickThrough(buttons, "PushButton", 2);
    ASSERT_FALSE(push.empty());
    const Box button = ElementBox(driver, push);
    ASSERT_GT(button.width, 0);

    // F3 opens the panel; its topmost item is clicked once it stands still.
    SendKey(display, window, XK_F3, 0);
    XSync(display, False);
    const std::string item = TopmostPanelItem(driver);
    ASSERT_FALSE(item.empty()) << sample.Error();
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
    EXPECT_EQ(0, sample.Stop(SIGTERM)) << sample.Error();
#endif
}

// The sample run with --verbose on a copy of its assets without their fonts,
// and its tools used as a person uses them: Device Information, the inspector
// with a few picks, View Outlines on and off, the button screen and "Back".
// Every text asks again for the font it cannot have, at every measure, and
// every layout loaded again names it again: each line about a missing font is
// said once in the run all the same, whatever its severity, so that the rest
// of the log can still be read.
TEST(SampleWindow, ToolsUsedWithoutFontsSayEachFontLineOnce)
{
#ifndef VU_TEST_XVFB
    GTEST_SKIP() << "no Xvfb";
#else
    CVUHostTestXvfb xvfb;
    if (xvfb.GetDisplay().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    const SampleFontlessAssets assets;
    ASSERT_FALSE(assets.Folder().empty());
    WindowedSample windowed;
    ASSERT_NO_FATAL_FAILURE(StartWindowedSample(xvfb, {"--assets", assets.Folder()}, &windowed));
    Display* display = windowed.display;
    SampleProcess& sample = *windowed.sample;
    Driver& driver = *windowed.driver;
    const Window window = windowed.window;
    const std::string& buttons = windowed.buttons;

    // F3, then a widget's key once the panel's items are shown: a widget
    // that comes on closes the panel, one turned off leaves it open for F3 to
    // close; then, once the panel has gone (a press before that reaches the
    // panel), the first element of the name given, if any, once it is shown.
    const auto widgetByKey = [&](KeySym key, unsigned int state, const char* shows, bool turnsOff = false) {
        SendKey(display, window, XK_F3, 0);
        XSync(display, False);
        TopmostPanelItem(driver);
        SendKey(display, window, key, state);
        if (turnsOff)
            SendKey(display, window, XK_F3, 0);
        XSync(display, False);
        PollUntil(driver, "getelementbyname", {"PanelContainer", ""},
                  [&](const std::string& r) { return Handle(r).empty() || !Displayed(driver, Handle(r)); });
        if (shows == nullptr)
            return std::string();
        return Handle(PollUntil(driver, "getelementbyname", {shows, ""}, [&](const std::string& r) {
            return !Handle(r).empty() && Displayed(driver, Handle(r));
        }));
    };
    // A click on the shown tool's "X", then polls until it has gone.
    const auto closeTool = [&] {
        std::string close;
        for (const std::string& handle : Handles(driver.Command("getelementsbyname", {"Btn-Close", ""})))
            if (Displayed(driver, handle))
                close = handle;
        ASSERT_FALSE(close.empty()) << sample.Error();
        const Box box = ElementBox(driver, close);
        XTestClick(display, window, box.CentreX(), box.CentreY());
        PollUntil(driver, "elementdisplayed", {close},
                  [](const std::string& r) { return r.find("\"value\":true") == std::string::npos; });
    };
    ASSERT_FALSE(widgetByKey(XK_A, ShiftMask, "TextWidgetTextScroll").empty()) << sample.Error();
    ASSERT_NO_FATAL_FAILURE(closeTool());
    const std::string position = widgetByKey(XK_3, 0, "CursorPosition");
    ASSERT_FALSE(position.empty()) << sample.Error();
    // Picks on the main screen's background, clear of its page buttons and of
    // the box: the inspector hands a press on to the application, and one on
    // "Text Edit" would change the screen.
    for (const Box& at : {Box{600, 900, 0, 0}, Box{375, 640, 0, 0}, Box{100, 1200, 0, 0}})
    {
        XTestClick(display, window, at.x, at.y);
        const std::string said = "x: " + std::to_string(at.x) + ", y: " + std::to_string(at.y);
        PollUntil(driver, "gettext", {position},
                  [&](const std::string& r) { return r.find(said) != std::string::npos; });
    }
    // Closed: its box would take the press on "Buttons".
    ASSERT_NO_FATAL_FAILURE(closeTool());
    const auto outlines = [&] {
        const std::string r = driver.Command("getelementsbytype", {"CVUOutlineView", ""});
        return Handles(r).size();
    };
    widgetByKey(XK_8, 0, nullptr);
    PollUntil(driver, "getelementsbytype", {"CVUOutlineView", ""},
              [](const std::string& r) { return !Handles(r).empty(); });
    ASSERT_GT(outlines(), 0u) << sample.Error();
    widgetByKey(XK_8, 0, nullptr, true);
    PollUntil(driver, "getelementsbytype", {"CVUOutlineView", ""},
              [](const std::string& r) { return Handles(r).empty(); });
    EXPECT_EQ(0u, outlines()) << sample.Error();

    // The button screen and back, by real clicks.
    const std::string back = windowed.ClickThrough(buttons, "Btn-Back", 2);
    ASSERT_FALSE(back.empty());
    ASSERT_FALSE(windowed.ClickThrough(back, "Buttons", 3).empty());
    EXPECT_EQ(0, sample.Stop(SIGTERM)) << sample.Error();

    // The lines about fonts: each said once, and so a handful in all (the
    // font's file at the two places that the layouts name, its failed load
    // and its texts' fall-back, the invalid id and the sample's own start-up
    // line).
    const std::string text = sample.Error();
    std::vector<std::string> fontLines;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find("font") != std::string::npos || line.find("Font") != std::string::npos)
            fontLines.push_back(line.substr(line.find(": ") == std::string::npos ? 0 : line.find(": ")));
    std::map<std::string, int> times;
    std::string first;
    for (const std::string& line : fontLines)
        if (++times[line] == 1 && times.size() <= 40)
            first += line + "\n";
    EXPECT_LE(fontLines.size(), 10u) << "the first different ones:\n" << first;
    for (const auto& said : times)
        EXPECT_EQ(1, said.second) << said.first;
    for (const char* said : {"Missing font DejaVuSans. Falling back to default.", "Loading font [DejaVuSans] has failed.",
                             "Font id [0] is not valid."})
        EXPECT_EQ(1, sample.Count(said)) << said;
#endif
}

// The inspector over the button screen, in a window of each size, used with
// real clicks: a pick of the background fits the box to its short report, a
// pick of a button's label below the box to a longer one, and a click on the
// part that the box gained moves the box to the other corner; it does not go
// through to the application beneath (the press is taken where the box is
// drawn, whatever its last fitted height).
class SampleWindowInspector : public ::testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P(SampleWindowInspector, AClickOnThePartTheBoxGainedMovesIt)
{
#ifndef VU_TEST_XVFB
    GTEST_SKIP() << "no Xvfb";
#else
    const int width = GetParam().first;
    const int height = GetParam().second;
    CVUHostTestXvfb xvfb;
    if (xvfb.GetDisplay().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    WindowedSample windowed;
    ASSERT_NO_FATAL_FAILURE(StartWindowedSample(xvfb, {}, &windowed, width, height));
    Display* display = windowed.display;
    SampleProcess& sample = *windowed.sample;
    Driver& driver = *windowed.driver;
    const Window window = windowed.window;
    const std::string& buttons = windowed.buttons;
    const auto find = [&](const char* name) {
        return Handle(PollUntil(driver, "getelementbyname", {name, ""},
                                [](const std::string& r) { return !Handle(r).empty(); }));
    };
    const std::string disabled = windowed.ClickThrough(buttons, "DisabledButton", 2);
    ASSERT_FALSE(disabled.empty());

    // The inspector in its matrices mode, whose report's length depends on
    // the node: F3, the configure arrow on the inspector's row, then the
    // "Matrices" item, which turns the inspector on and closes the panel;
    // presses reach the inspector once the panel has gone.
    SendKey(display, window, XK_F3, 0);
    XSync(display, False);
    const Box row = ShownTitle(driver, sample, "Scene Tree Inspector");
    std::string arrow;
    int nearest = 1 << 30;
    for (const std::string& handle : Handles(driver.Command("getelementsbyname", {"Btn-ConfigureArrow", ""})))
    {
        const Box candidate = ElementBox(driver, handle);
        if (Displayed(driver, handle) && std::abs(candidate.CentreY() - row.CentreY()) < nearest)
        {
            nearest = std::abs(candidate.CentreY() - row.CentreY());
            arrow = handle;
        }
    }
    ASSERT_FALSE(arrow.empty()) << sample.Error();
    const Box arrowBox = ElementBox(driver, arrow);
    XTestClick(display, window, arrowBox.CentreX(), arrowBox.CentreY());
    const Box matrices = ShownTitle(driver, sample, "Matrices");
    XTestClick(display, window, matrices.CentreX(), matrices.CentreY());
    PollUntil(driver, "getelementbyname", {"PanelContainer", ""},
              [&](const std::string& r) { return Handle(r).empty() || !Displayed(driver, Handle(r)); });
    const std::string box = find("Inspector");
    const std::string position = find("CursorPosition");
    ASSERT_FALSE(box.empty() || position.empty()) << sample.Error();
    // A click, then polls until the report reads its position and the box
    // has been fitted to the new report: until its size differs from the one
    // given, or with none given until it has held for twenty polls (a second:
    // the fit comes a frame or two after the click's release). The box then.
    const auto pick = [&](int x, int y, const Box* before) {
        XTestClick(display, window, x, y);
        const std::string said = "x: " + std::to_string(x) + ", y: " + std::to_string(y);
        PollUntil(driver, "gettext", {position}, [&](const std::string& r) { return r.find(said) != std::string::npos; });
        std::string last;
        int same = 0;
        PollUntil(driver, "elementsize", {box}, [&](const std::string& r) {
            same = r == last ? same + 1 : 0;
            last = r;
            return before != nullptr ? Number(r, "height") != before->height : same >= 20;
        });
        return ElementBox(driver, box);
    };
    const Box shorter = pick(width - 8, height / 2, nullptr);
    const Box label = ElementBox(driver, disabled);
    const Box grown = pick(label.CentreX(), label.CentreY(), &shorter);
    ASSERT_GT(grown.height, shorter.height) << "the label's report is no longer than the background's";
    ASSERT_EQ(shorter.x, grown.x);
    ASSERT_LT(grown.x + grown.width, width / 2) << "the box starts in its top-left corner";

    const int x = grown.CentreX();
    const int y = shorter.y + (shorter.height + grown.height) / 2;
    XTestClick(display, window, x, y);
    const std::string moved = PollUntil(driver, "elementlocation", {box}, [&](const std::string& r) {
        return Number(r, "x") > width / 2;
    });
    EXPECT_GT(Number(moved, "x"), width / 2) << "the click at (" << x << ", " << y << ") on the box at (" << grown.x
                                             << ", " << grown.y << ") " << grown.width << "x" << grown.height
                                             << " did not move it: " << driver.Command("gettext", {find("Name")});
    EXPECT_EQ(0, sample.Stop(SIGTERM)) << sample.Error();
#endif
}

INSTANTIATE_TEST_SUITE_P(Sizes, SampleWindowInspector,
                         ::testing::Values(std::make_pair(750, 1334), std::make_pair(480, 800)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });
