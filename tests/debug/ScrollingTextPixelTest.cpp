// Long texts in scrolling text views of a real application, drawn on
// llvmpipe: the host's headless shell runs the host tests' application
// (cleared to black) at 750 x 1334 on a hand-driven clock. A screen of its own
// holds a scrolling text view whose line template has no text of its own, as
// the developer panel's has; and the Device Information widget is opened from
// the panel with F3 and "A". The lines are checked where they were laid out
// and in the pixels drawn there.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DevPanelHostFixture.h"
#include "HostTestApp.h"
#include "HostTestSupport.h"
#include "VuHost_Linux.h"
#include "debug/VuDevPanel.h"
#include "debug/VuDevWidget.h"
#include "event/VuActionEvent.h"
#include "framework/VuApp.h"
#include "framework/VuFramework.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "renderer/VuGL.h"
#include "scenetree/VuFocus.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuTextSceneNode.h"
#include "support/VuTestHeadlessHost.h"
#include "view/VuListItem.h"
#include "view/VuScrollingTextView.h"

// A namespace of its own: the file may share a compiled batch with other panel
// pixel tests, whose file-local names are alike.
namespace scrollingtextpixels
{
const int kWidth = 750;
const int kHeight = 1334;

// What was drawn in a rectangle of the frame: the pixels brighter than the
// black background, and the brightest of them.
struct Ink
{
    int count = 0;
    int maxR = 0, maxG = 0, maxB = 0;
    // Pixels whose every channel is above 220 (white glyph cores).
    int white = 0;
    int left = kWidth, right = -1;
};

// The drawn frame, read back once, rows from the top.
class Frame
{
public:
    Frame() : m_pixels(static_cast<size_t>(kWidth) * kHeight * 4)
    {
        VuGLReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    }

    // The ink of the rectangle [x0, x1) x [y0, y1), clipped to the frame.
    Ink In(int x0, int y0, int x1, int y1) const
    {
        Ink ink;
        for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
        {
            for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x)
            {
                const unsigned char* p = &m_pixels[((kHeight - 1 - y) * kWidth + x) * 4];
                if (std::max(p[0], std::max(p[1], p[2])) <= 40)
                    continue;
                ++ink.count;
                ink.maxR = std::max<int>(ink.maxR, p[0]);
                ink.maxG = std::max<int>(ink.maxG, p[1]);
                ink.maxB = std::max<int>(ink.maxB, p[2]);
                ink.white += p[0] > 220 && p[1] > 220 && p[2] > 220;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
        return ink;
    }

private:
    std::vector<unsigned char> m_pixels;
};

// The headless host with the panel's assets and the test screens, cleared to
// black; the application shows `screen` when one is given.
class ScrollingTextPixels : public devpanelhost::DevPanelHost
{
protected:
    explicit ScrollingTextPixels(const char* screen) : DevPanelHost(kWidth, kHeight, screen, VU_TEST_DEBUG_ASSETS) {}

    void PrepareApp(CVUHostTestApp::Control& control) override
    {
        control.color[0] = control.color[1] = control.color[2] = 0.0f;
        control.color[3] = 1.0f;
    }

    // Frames until the list's content stands still (at most 300).
    void StepUntilStill(CVUListView* list)
    {
        float last = list->GetRootNode()->GetPosition().y;
        for (int still = 0, i = 0; still < 3 && i < 300; ++i)
        {
            Step(1);
            const float now = list->GetRootNode()->GetPosition().y;
            still = now == last ? still + 1 : 0;
            last = now;
        }
    }

    static std::string LineText(CVUListItem* item)
    {
        if (item == nullptr || item->GetView() == nullptr)
            return "<no view>";
        CVUTextSceneNode* text = item->GetView()->GetNode<CVUTextSceneNode>(CVUString("Placeholder-Text"));
        return text == nullptr ? "<no text>" : text->GetText().GetData();
    }

    // The lines are stacked from the top of the content, each as tall as
    // its text: heights between minimum and maximum, no gap, no overlap.
    static void ExpectStacked(CVUListView* list, int count, float minimum, float maximum)
    {
        float y = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            SCOPED_TRACE(testing::Message() << "line " << i);
            CVUListItem* item = list->GetListItem(i);
            ASSERT_NE(nullptr, item);
            EXPECT_FLOAT_EQ(y, item->GetPositionY());
            EXPECT_GE(item->GetHeight(), minimum);
            EXPECT_LE(item->GetHeight(), maximum);
            y += item->GetHeight();
        }
    }

    // The screen rows [top, bottom) where a line is drawn: the list's screen
    // top plus the content's offset plus the line's place.
    static void ScreenBand(CVUListView* list, int index, int listTop, int* top, int* bottom)
    {
        CVUListItem* item = list->GetListItem(index);
        const float y = static_cast<float>(listTop) + list->GetRootNode()->GetPosition().y + item->GetPositionY();
        *top = static_cast<int>(y);
        *bottom = static_cast<int>(y + item->GetHeight());
    }

};

// ---- A scrolling text view of the application's own -----------------------------------

// The screen's view at (50, 100), 600 x 600, and the text of 100 lines: line
// 0 red, line 2 twice the size, line 40 lime and line 55 yellow by markup,
// the others plain white. Capitals and digits only, so that no glyph reaches
// below its line.
const int kViewLeft = 50;
const int kViewTop = 100;
const int kViewSize = 600;

std::string HundredLines()
{
    std::string text;
    for (int i = 0; i < 100; ++i)
    {
        const std::string n = std::to_string(i);
        std::string line = "LINE " + n;
        if (i == 0)
            line = "\\{color:red}RED LINE 0\\{end}";
        else if (i == 2)
            line = "\\{font-size:40}BIG LINE 2\\{end}";
        else if (i == 40)
            line = "\\{color:lime}LIME LINE 40\\{end}";
        else if (i == 55)
            line = "\\{color:yellow}YELLOW LINE 55\\{end}";
        text += (i == 0 ? "" : "\n") + line;
    }
    return text;
}

class ScrollingTextApp : public ScrollingTextPixels
{
protected:
    ScrollingTextApp() : ScrollingTextPixels("ScrollingTextTestScreen.layout") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ScrollingTextPixels::SetUp());
        CVUSceneManager* manager = m_pApp->GetSceneManager();
        ASSERT_NE(nullptr, manager);
        CVUSceneNode* screen = manager->GetStagedScene(CVUString("ScrollingTextTestScreen.layout"));
        ASSERT_NE(nullptr, screen);
        m_pView = screen->GetNode<CVUScrollingTextView>(CVUString("Text"));
        ASSERT_NE(nullptr, m_pView);
        ASSERT_TRUE(m_pView->SetListItemTemplateName(CVUString("ScrollingTextTestLine")));
    }

    // The ink drawn over a line's band across the view, with the band.
    Ink LineInk(const Frame& frame, int index, int* top = nullptr)
    {
        int y0 = 0, y1 = 0;
        ScreenBand(m_pView, index, kViewTop, &y0, &y1);
        if (top != nullptr)
            *top = y0;
        return frame.In(kViewLeft, std::max(y0, kViewTop), kViewLeft + kViewSize, std::min(y1, kViewTop + kViewSize));
    }

    // The line lies in the view, is visible and is drawn on its band in its
    // colour: each channel bright (above 200) or dark (below 60) as given.
    void ExpectLineDrawnInItsColour(const Frame& frame, int index, bool red, bool green, bool blue)
    {
        SCOPED_TRACE(testing::Message() << "line " << index);
        int top = 0;
        const Ink ink = LineInk(frame, index, &top);
        ASSERT_GE(top, kViewTop);
        ASSERT_LT(top, kViewTop + kViewSize);
        EXPECT_TRUE(m_pView->GetListItem(index)->IsVisible());
        EXPECT_GT(ink.count, 50) << "the line is drawn where it was laid out";
        const int channels[3][2] = {{ink.maxR, red}, {ink.maxG, green}, {ink.maxB, blue}};
        for (const auto& channel : channels)
        {
            if (channel[1] != 0)
                EXPECT_GT(channel[0], 200);
            else
                EXPECT_LT(channel[0], 60);
        }
    }

    // The ink of a colour anywhere in the view.
    static bool Shows(const Frame& frame, int r, int g, int b)
    {
        for (int y = kViewTop; y < kViewTop + kViewSize; y += 2)
        {
            const Ink ink = frame.In(kViewLeft, y, kViewLeft + kViewSize, y + 2);
            if (ink.count == 0)
                continue;
            if ((r > 0) == (ink.maxR > 200) && (g > 0) == (ink.maxG > 200) && (b > 0) == (ink.maxB > 200))
                return true;
        }
        return false;
    }

    CVUScrollingTextView* m_pView = nullptr;
};

TEST_F(ScrollingTextApp, PlainTextShowsItsFirstLinesOneBelowTheOther)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += (i == 0 ? "" : "\n") + std::string("LINE ") + std::to_string(i);
    m_pView->SetText(CVUString(text.c_str()));
    Step(2);

    ASSERT_EQ(100u, m_pView->GetListItemCount());
    // 20-point lines: a line height of the font's, the same for every line.
    ExpectStacked(m_pView, 30, 20.0f, 30.0f);
    const float line = m_pView->GetListItem(0)->GetHeight();
    const int visible = static_cast<int>(kViewSize / line);
    // The content ends with the last line measured so far: lines measure
    // themselves when they first stream in.
    float measured = 0.0f;
    for (VU_UINT32 i = 0; i < m_pView->GetListItemCount(); ++i)
        measured += m_pView->GetListItem(static_cast<VU_INT32>(i))->GetHeight();
    EXPECT_FLOAT_EQ(measured, m_pView->GetContentSize());
    EXPECT_GT(measured, static_cast<float>(kViewSize));

    const Frame frame;
    for (int i = 0; i < visible; ++i)
    {
        SCOPED_TRACE(testing::Message() << "line " << i);
        EXPECT_EQ("LINE " + std::to_string(i), LineText(m_pView->GetListItem(i)));
        ASSERT_NE(nullptr, m_pView->GetListItem(i)->GetView());
        EXPECT_TRUE(m_pView->GetListItem(i)->GetView()->IsTrulyVisible());
        const Ink ink = LineInk(frame, i);
        EXPECT_GT(ink.white, 20) << "white glyphs on the line's band";
        EXPECT_GE(ink.left, kViewLeft) << "from the view's left edge";
        EXPECT_LT(ink.left, kViewLeft + 5);
        EXPECT_LT(ink.right, kViewLeft + 120) << "\"LINE nn\" and nothing over it";
    }
    // Nothing below the view, and far lines have no view.
    EXPECT_EQ(0, frame.In(0, kViewTop + kViewSize, kWidth, kHeight).count);
    EXPECT_EQ(nullptr, m_pView->GetListItem(99)->GetView());
}

TEST_F(ScrollingTextApp, MarkedUpLinesShowTheirColoursAndSizesAtTheirPlaces)
{
    m_pView->SetMarkedUpText(CVUString(HundredLines().c_str()), nullptr, nullptr);
    Step(2);

    ASSERT_EQ(100u, m_pView->GetListItemCount());
    ExpectStacked(m_pView, 2, 20.0f, 30.0f);
    const float plain = m_pView->GetListItem(1)->GetHeight();
    EXPECT_NEAR(2.0f * plain, m_pView->GetListItem(2)->GetHeight(), 2.0f) << "the 40-point line is twice as tall";
    EXPECT_FLOAT_EQ(2.0f * plain, m_pView->GetListItem(2)->GetPositionY());
    EXPECT_FLOAT_EQ(m_pView->GetListItem(2)->GetPositionY() + m_pView->GetListItem(2)->GetHeight(),
                    m_pView->GetListItem(3)->GetPositionY());
    EXPECT_EQ("RED LINE 0", LineText(m_pView->GetListItem(0)));
    EXPECT_EQ("BIG LINE 2", LineText(m_pView->GetListItem(2)));

    const Frame frame;
    const Ink red = LineInk(frame, 0);
    EXPECT_GT(red.count, 50) << "the first line is drawn at the top";
    EXPECT_GT(red.maxR, 200);
    EXPECT_LT(red.maxG, 60) << "red only";
    EXPECT_LT(red.maxB, 60) << "red only";
    const Ink white = LineInk(frame, 1);
    EXPECT_GT(white.white, 20) << "plain white below it";
    EXPECT_LT(white.maxR - white.maxG, 30) << "no red on the second line's band";
    const Ink big = LineInk(frame, 2);
    const Ink next = LineInk(frame, 3);
    EXPECT_GT(big.white, 3 * next.white) << "the big line's glyphs";
    EXPECT_GT(big.right - big.left, 2 * (next.right - next.left) + 30);
    // The lime line lies below the view.
    EXPECT_GT(m_pView->GetListItem(40)->GetPositionY(), static_cast<float>(kViewSize));
    EXPECT_FALSE(Shows(frame, 0, 255, 0));
}

TEST_F(ScrollingTextApp, DownKeysAndADragBringLaterLinesIn)
{
    m_pView->SetMarkedUpText(CVUString(HundredLines().c_str()), nullptr, nullptr);
    Step(2);
    ASSERT_TRUE(m_pView->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
    Step(1);

    // Two Down keys: 0.4 of the view's height each.
    for (int press = 0; press < 2; ++press)
    {
        Key(XK_Down);
        StepUntilStill(m_pView);
    }
    EXPECT_NEAR(-0.8f * kViewSize, m_pView->GetRootNode()->GetPosition().y, 1.0f);
    {
        const Frame frame;
        EXPECT_FALSE(Shows(frame, 255, 0, 0)) << "the red first line has scrolled out";
        ExpectLineDrawnInItsColour(frame, 40, false, true, false);
        EXPECT_FALSE(Shows(frame, 255, 255, 0)) << "the yellow line is still below";
    }

    // A drag upwards by 400 pixels, held still before the release over more
    // moves than the fling's velocity looks back at, so that nothing flings.
    const float before = m_pView->GetRootNode()->GetPosition().y;
    const int x = kViewLeft + kViewSize / 2;
    m_host->OnPointer(VU_ACTION_DOWN, x, 650, 0);
    Step(1);
    for (int y = 630; y >= 250; y -= 20)
    {
        m_host->OnPointer(VU_ACTION_MOVE, x, y, 0);
        Step(1);
    }
    for (int i = 0; i < 12; ++i)
    {
        m_host->OnPointer(VU_ACTION_MOVE, x, 250, 0);
        Step(1);
    }
    m_host->OnPointer(VU_ACTION_UP, x, 250, 0);
    StepUntilStill(m_pView);
    EXPECT_NEAR(before - 400.0f, m_pView->GetRootNode()->GetPosition().y, 1.0f) << "the content followed the drag";
    {
        const Frame frame;
        ExpectLineDrawnInItsColour(frame, 55, true, true, false);
    }
}

// ---- The Device Information widget ---------------------------------------------------

class DeviceInformationPixels : public ScrollingTextPixels
{
protected:
    DeviceInformationPixels() : ScrollingTextPixels(nullptr) {}

    // F3, then "A": the widget's view comes in as the panel goes. The view
    // stands at (10, 100) in the frame, 730 x 1210.
    void OpenDeviceInformation()
    {
        CVUDevPanel* panel = m_pApp->GetDevPanel();
        ASSERT_NE(nullptr, panel);
        Key(XK_F3);
        Step(20);
        ASSERT_TRUE(panel->IsFullyOpen());
        Key(XK_A, "A", 1);
        CVUDevWidget* widget = nullptr;
        for (CVUDevWidget* candidate : panel->GetWidgets())
            if (candidate->GetTitle() == CVUString("Device Information"))
                widget = candidate;
        ASSERT_NE(nullptr, widget);
        EXPECT_EQ(0, widget->GetState()) << "the widget shows its view";
        for (int i = 0; i < 120 && panel->IsVisible(); ++i)
            Step(1);
        ASSERT_FALSE(panel->IsVisible());
        Step(30);
        m_pText = panel->GetWidgetsContainer()->GetNode<CVUScrollingTextView>(CVUString("TextWidgetTextScroll"));
        ASSERT_NE(nullptr, m_pText);
    }

    static constexpr int kLeft = 10;
    static constexpr int kTop = 100;
    CVUScrollingTextView* m_pText = nullptr;
};

TEST_F(DeviceInformationPixels, OpenedFromThePanelShowsTheFirstSectionsHeadingAndEntries)
{
    ASSERT_NO_FATAL_FAILURE(OpenDeviceInformation());
    CVUScrollingTextView* text = m_pText;
    ASSERT_GT(text->GetListItemCount(), 100u);
    // "General", its 16-pixel heading, an empty line, then its entries in
    // 20-pixel lines.
    EXPECT_EQ("General", LineText(text->GetListItem(0)));
    EXPECT_EQ(" ", LineText(text->GetListItem(1)));
    EXPECT_EQ(0u, LineText(text->GetListItem(2)).find("Device Model: "));
    // One row each, or two for an entry longer than the view is wide.
    ExpectStacked(text, 12, 15.0f, 50.0f);
    const float heading = text->GetListItem(0)->GetHeight();
    const float entry = text->GetListItem(2)->GetHeight();
    EXPECT_LT(heading + 2.0f, entry) << "the heading's smaller size";
    int views = 0;
    for (VU_UINT32 i = 0; i < text->GetListItemCount(); ++i)
        views += text->GetListItem(static_cast<VU_INT32>(i))->GetView() != nullptr;
    EXPECT_LT(views, 150) << "only the lines near the view have views";

    const int left = kLeft;
    const int top = kTop;
    const Frame frame;
    int y0 = 0, y1 = 0;
    ScreenBand(text, 0, top, &y0, &y1);
    EXPECT_EQ(top, y0);
    const Ink title = frame.In(left, y0, left + 730, y1);
    EXPECT_GT(title.white, 10) << "the white heading";
    EXPECT_LT(title.right - title.left, 100) << "\"General\" at 16 pixels";
    for (int i = 2; i < 7; ++i)
    {
        SCOPED_TRACE(testing::Message() << "entry " << i << " " << LineText(text->GetListItem(i)));
        EXPECT_TRUE(text->GetListItem(i)->GetView()->IsTrulyVisible());
        ScreenBand(text, i, top, &y0, &y1);
        const Ink row = frame.In(left, y0, left + 730, y1);
        ASSERT_GT(row.count, 50) << "the entry is drawn on its band";
        // A grey label (128) from the left, then its white value.
        const Ink label = frame.In(row.left, y0, row.left + 60, y1);
        EXPECT_GT(label.maxR, 100);
        EXPECT_LT(label.maxR, 150);
        EXPECT_EQ(0, label.white);
        const Ink value = frame.In(row.right - 10, y0, row.right + 1, y1);
        EXPECT_GT(value.white, 0);
    }
}

// The report scrolls by keys as well as by a drag: Down from the close
// button, which has the focus when the view comes in, moves the focus into
// the text, and each further Down scrolls it; Up brings the top back.
TEST_F(DeviceInformationPixels, DownKeysFromTheCloseButtonScrollTheReport)
{
    ASSERT_NO_FATAL_FAILURE(OpenDeviceInformation());
    const float top = m_pText->GetRootNode()->GetPosition().y;
    auto press = [this](unsigned long key) {
        Key(key);
        for (int i = 0; i < 30; ++i)
            Step(1);
    };
    CVUSceneView* focused = m_pApp->GetSceneManager()->GetViewWithFocus();
    ASSERT_NE(nullptr, focused) << "the close button has the focus once the view is in";
    EXPECT_EQ(CVUString("Btn-Close"), focused->GetName());
    press(XK_Down);
    ASSERT_TRUE(m_pText->HasFocus()) << "Down moves the focus from the close button into the text";
    EXPECT_NEAR(top, m_pText->GetRootNode()->GetPosition().y, 1.0f) << "the move of the focus scrolls nothing";
    for (int i = 0; i < 3; ++i)
        press(XK_Down);
    EXPECT_NEAR(top - 3 * 0.4f * 1210.0f, m_pText->GetRootNode()->GetPosition().y, 1.0f)
        << "each Down scrolls 0.4 of the view's height";
    int y0 = 0, y1 = 0;
    ScreenBand(m_pText, 0, kTop, &y0, &y1);
    EXPECT_LT(y1, kTop) << "\"General\" has scrolled out";
    // A line now in the middle of the view is streamed in and drawn.
    int middle = -1;
    for (VU_UINT32 i = 0; i < m_pText->GetListItemCount() && middle < 0; ++i)
    {
        ScreenBand(m_pText, static_cast<int>(i), kTop, &y0, &y1);
        if (y0 > kTop + 600 && LineText(m_pText->GetListItem(static_cast<VU_INT32>(i))).size() > 3)
            middle = static_cast<int>(i);
    }
    ASSERT_GE(middle, 0);
    EXPECT_TRUE(m_pText->GetListItem(middle)->IsVisible());
    {
        const Frame frame;
        ScreenBand(m_pText, middle, kTop, &y0, &y1);
        EXPECT_GT(frame.In(kLeft, y0, kLeft + 730, y1).count, 20) << LineText(m_pText->GetListItem(middle));
    }
    for (int i = 0; i < 4; ++i)
        press(XK_Up);
    EXPECT_NEAR(top, m_pText->GetRootNode()->GetPosition().y, 1.0f) << "Up scrolls back to the top";
}

// Each line's view is as tall as its line: on the screen the views stand one
// below the other where the lines are drawn, none reaching over the next (as
// the driver's elementsize and the outlining tool see them).
TEST_F(DeviceInformationPixels, EachLinesViewIsAsTallAsItsLine)
{
    ASSERT_NO_FATAL_FAILURE(OpenDeviceInformation());
    int checked = 0;
    float previousBottom = -1.0e9f;
    for (VU_UINT32 i = 0; i < m_pText->GetListItemCount(); ++i)
    {
        CVUListItem* item = m_pText->GetListItem(static_cast<VU_INT32>(i));
        if (item->GetView() == nullptr || !item->IsVisible())
            continue;
        SCOPED_TRACE(LineText(item));
        const CVUAABB region = CVUFocus::GetScreenSpaceFocusRegion(item->GetView());
        int y0 = 0, y1 = 0;
        ScreenBand(m_pText, static_cast<int>(i), kTop, &y0, &y1);
        EXPECT_NEAR(item->GetHeight(), region.GetHeight(), 0.5f) << i;
        EXPECT_NEAR(static_cast<float>(y0), region.GetTopLeft().y, 1.0f) << i;
        EXPECT_GE(region.GetTopLeft().y, previousBottom - 0.5f) << i << " reaches over the line above";
        previousBottom = region.GetBottomRight().y;
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

// An entry wider than the view wraps: its list item is as tall as its rows,
// the next entry stands below them, and both rows are drawn.
TEST_F(DeviceInformationPixels, AnEntryWiderThanTheViewWrapsOntoRowsOfItsOwnItem)
{
    ASSERT_NO_FATAL_FAILURE(OpenDeviceInformation());
    // The loaded font's entry names its family, style and file.
    int index = -1;
    for (VU_UINT32 i = 0; i < m_pText->GetListItemCount() && index < 0; ++i)
        if (LineText(m_pText->GetListItem(static_cast<VU_INT32>(i))).find("Loaded Font '") == 0)
            index = static_cast<int>(i);
    ASSERT_GT(index, 0);
    CVUListItem* item = m_pText->GetListItem(index);
    CVUListItem* before = m_pText->GetListItem(index - 1);
    CVUListItem* after = m_pText->GetListItem(index + 1);
    const float row = before->GetHeight();
    EXPECT_NEAR(2.0f * row, item->GetHeight(), 1.0f) << LineText(item);
    EXPECT_FLOAT_EQ(item->GetPositionY() + item->GetHeight(), after->GetPositionY());

    int y0 = 0, y1 = 0;
    ScreenBand(m_pText, index, kTop, &y0, &y1);
    ASSERT_LT(y1, kTop + 1210) << "the entry lies in the view";
    const Frame frame;
    const int middle = y0 + static_cast<int>(row);
    const Ink first = frame.In(kLeft, y0, kLeft + 730, middle);
    const Ink second = frame.In(kLeft, middle, kLeft + 730, y1);
    EXPECT_GT(first.right, kLeft + 600) << "the first row fills the width";
    EXPECT_GT(second.count, 50) << "the rest on the second row";
    EXPECT_LT(second.left, kLeft + 5) << "from the left edge";
}
}  // namespace scrollingtextpixels
