// The outlining tool over the sample's screens, in-process on the headless
// host (llvmpipe): turned off (or restyled) while a screen is off the stage,
// it still takes that screen's outlines away; its outlines never take a
// press; and with outlines on, the automation server's click on a button,
// through a real TCP client, activates the button as a real press there does.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SampleDriver.h"
#include "SampleInProcess.h"
#include "debug/VuDevPanel.h"
#include "debug/VuOutlineView.h"
#include "debug/VuOutliningWidget.h"
#include "platform/VuHostSettings.h"
#include "renderer/VuGL.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "scenetree/VuTextSceneNode.h"
#include "support/VuTestPick.h"
#include "utility/VuAABB.h"
#include "view/VuPushButtonView.h"

namespace
{
const char* const kMain = "MainScreen";
const char* const kButtons = "ButtonScreen";

class SampleOutlining : public ::testing::Test, protected sampletest::InProcessSample
{
protected:
    void TearDown() override { End(); }

    // Ends the driver's connection and the application.
    void End()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        EndSample();
        CVUHostSettings::GetInstance().Reset();
        m_outlining = nullptr;
    }

    // The sample at the size given, with its automation server on a free
    // loopback port, settled on its main screen.
    void Launch(int width, int height)
    {
        CVUHostSettings::GetInstance().Reset();
        CVUHostSettings::GetInstance().SetAutomationPort(0);
        ASSERT_TRUE(LaunchSample(width, height));
        m_app->SetShowFPS(false);
        ASSERT_NE(nullptr, m_panel);
        ASSERT_TRUE(Settle(kMain));
    }

    CVUSceneNode* Node(const char* screen, const char* name)
    {
        CVUSceneNode* root = m_app->GetSceneManager()->GetScene(CVUString(screen));
        return root != nullptr ? root->GetNode(CVUString(name)) : nullptr;
    }
    // The centre of the node's rectangle on the surface.
    static glm::ivec2 Centre(CVUSceneNode* node)
    {
        const CVUAABB screen = VuTestScreenBox(node);
        const glm::vec3 half = screen.GetHalfDimensions();
        return glm::ivec2(static_cast<int>(screen.GetTopLeft().x + half.x),
                          static_cast<int>(screen.GetTopLeft().y + half.y));
    }
    // A real press on the staged screen's page button to the other screen,
    // then frames until that screen has settled.
    void GoToTheOtherScreen()
    {
        const bool onMain = m_app->GetSceneManager()->IsSceneStaged(kMain);
        CVUSceneNode* button = onMain ? Node(kMain, "Buttons") : Node(kButtons, "Btn-Back");
        ASSERT_NE(nullptr, button);
        const glm::ivec2 centre = Centre(button);
        Click(centre.x, centre.y);
        ASSERT_TRUE(Settle(onMain ? kButtons : kMain));
    }
    // The outline views under the screen's root, staged or not.
    size_t Outlines(const char* screen)
    {
        CVUSceneNode* root = m_app->GetSceneManager()->GetScene(CVUString(screen));
        return root != nullptr ? root->GetNodes(CVUOutlineView::GetClassTypeInfo()).size() : 0u;
    }
    // F3, then frames until the panel is open; the outlining widget, which
    // the panel makes when it first opens.
    void OpenThePanelForOutlining()
    {
        ASSERT_NO_FATAL_FAILURE(OpenThePanel());
        m_outlining = PanelWidget<CVUOutliningWidget>();
        ASSERT_NE(nullptr, m_outlining);
    }
    // Turns outlining on in the style given, or changes its style, as a user
    // does: the style's configuration item (which closes the panel), or for
    // the first style while off the item's number key; then frames until the
    // panel has gone and the outlines have faded in.
    void ChooseOutlining(int style)
    {
        ASSERT_NO_FATAL_FAILURE(OpenThePanelForOutlining());
        if (style == 0 && m_outlining->GetState() == CVUDevWidget::STATE_INACTIVE)
            NumberKeyOfOutlining();
        else
            m_panel->SimulateConfigurationItemClicked(m_outlining->GetIndexInPanel(), style);
        ASSERT_EQ(CVUDevWidget::STATE_ACTIVE, m_outlining->GetState());
        ASSERT_EQ(style, m_outlining->GetOutlineStyle());
        ASSERT_TRUE(StepUntil([&] { return !m_panel->IsVisible(); }));
        for (int i = 0; i < 15; ++i)
            Step();
    }
    // F3, the outlining item's number key, F3: the panel shows the tool off.
    void TurnOutliningOff()
    {
        ASSERT_NO_FATAL_FAILURE(OpenThePanelForOutlining());
        NumberKeyOfOutlining();
        ASSERT_EQ(CVUDevWidget::STATE_INACTIVE, m_outlining->GetState());
        Key(XK_F3);
        ASSERT_TRUE(StepUntil([&] { return !m_panel->IsVisible(); }));
    }
    void NumberKeyOfOutlining()
    {
        const unsigned int number = m_outlining->GetIndexInPanel() + 1;
        ASSERT_LT(number, 10u);
        const std::string text = std::to_string(number);
        Key(XK_0 + number, text.c_str());
    }
    // The drawn frame, RGBA from the bottom row up.
    std::vector<unsigned char> Frame() const
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(m_width) * m_height * 4u);
        VuGLReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // The pixels of two frames that differ by more than a step of rounding.
    static int Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        int count = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        {
            bool differs = false;
            for (size_t c = 0; c < 3; ++c)
                differs = differs || std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c])) > 2;
            count += differs ? 1 : 0;
        }
        return count;
    }

    // One command of a driver's connection to the sample's automation server
    // on its loopback port, the poll loop pumped until its reply has come. A
    // lookup by name searches the staged scenes (an empty second argument).
    std::string Command(const std::string& name, const std::string& argument)
    {
        if (m_fd < 0)
            m_fd = nettest::Connect(nettest::ServerPort());
        EXPECT_GE(m_fd, 0);
        const std::string scope = name.compare(0, 10, "getelement") == 0 ? ",\"\"" : "";
        EXPECT_TRUE(
            nettest::SendAll(m_fd, "{\"name\":\"" + name + "\",\"args\":[\"" + argument + "\"" + scope + "]}"));
        return nettest::ReadUntil(m_fd, "vuroend");
    }

    CVUOutliningWidget* m_outlining = nullptr;
    int m_fd = -1;
};
}  // namespace

struct LeftBehindCase
{
    const char* what;
    int width, height;
    int style;
    // Where outlining is turned on: the button screen, else the main screen.
    bool onOverButtons;
    // The style chosen over the other screen; -1: outlining turned off there.
    int changedTo;
};

// Outlining turned on over one screen, then off (or its style changed) over
// the other, then the first screen shown again: its outlines leave with their
// "Out" animations, and it looks as it did before outlining was turned on (a
// screen shown while outlining is on has no outlines until the next set-up).
TEST_F(SampleOutlining, TurnedOffOverAnotherScreenLeavesNoOutlineBehind)
{
    const LeftBehindCase cases[] = {
        {"thin outlines on over the button screen, off over the main screen, 750 x 1334", 750, 1334, 0, true, -1},
        {"solid fill on over the main screen, off over the button screen, 480 x 800", 480, 800, 2, false, -1},
        {"thin outlines on over the button screen, solid fill chosen over the main screen", 750, 1334, 0, true, 2},
    };
    for (const LeftBehindCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Launch(c.width, c.height));
        if (c.onOverButtons)
        {
            ASSERT_NO_FATAL_FAILURE(GoToTheOtherScreen());
        }
        const char* first = c.onOverButtons ? kButtons : kMain;
        for (int i = 0; i < 5; ++i)
            Step();
        const std::vector<unsigned char> before = Frame();

        ASSERT_NO_FATAL_FAILURE(ChooseOutlining(c.style));
        ASSERT_GT(Outlines(first), 0u);
        EXPECT_GT(Differing(before, Frame()), 1000) << "the outlines are drawn";
        ASSERT_NO_FATAL_FAILURE(GoToTheOtherScreen());
        if (c.changedTo < 0)
            ASSERT_NO_FATAL_FAILURE(TurnOutliningOff());
        else
            ASSERT_NO_FATAL_FAILURE(ChooseOutlining(c.changedTo));
        ASSERT_NO_FATAL_FAILURE(GoToTheOtherScreen());
        ASSERT_TRUE(m_app->GetSceneManager()->IsSceneStaged(first));

        // "Out" lasts 150 ms: 30 frames of 17 ms are ample.
        EXPECT_TRUE(StepUntil([&] { return Outlines(first) == 0u; }, 30))
            << Outlines(first) << " outline views remain";
        Step();
        EXPECT_EQ(0, Differing(before, Frame())) << "the screen looks as before outlining";
        End();
    }
}

// The path of the node a press at the surface pixel goes to, up to its scene's
// root; "nothing" when nothing is hit.
std::string PickedAt(CVUSceneManager* manager, int height, const glm::ivec2& at)
{
    CVUSceneNode* node = VuTestPickedAt(manager, height, at);
    if (node == nullptr)
        return "nothing";
    std::string path;
    for (; node->GetParent() != nullptr; node = node->GetParent())
        path += std::string(node->GetName().GetData()) + "<";
    return path;
}

// Outlines are drawn over the nodes, never pressed: in every style, a press on
// a button, on the bare background or on the screen's edge (where the
// background's outline runs) goes to the node it goes to without outlines.
TEST_F(SampleOutlining, APressUnderOutlinesGoesWhereItGoesWithout)
{
    ASSERT_NO_FATAL_FAILURE(Launch(750, 1334));
    ASSERT_NO_FATAL_FAILURE(GoToTheOtherScreen());
    std::vector<glm::ivec2> points = {glm::ivec2(40, 300), glm::ivec2(0, 300), glm::ivec2(375, 1)};
    for (const char* name : {"PushButton", "ToggleButton", "DisabledButton", "Btn-Back"})
    {
        CVUSceneNode* button = Node(kButtons, name);
        ASSERT_NE(nullptr, button) << name;
        points.push_back(Centre(button));
        // Just inside its left edge, where an outline's line runs.
        points.push_back(Centre(button) - glm::ivec2(static_cast<int>(button->GetSize().x / 2.0f) - 1, 0));
    }
    CVUSceneManager* manager = m_app->GetSceneManager();
    std::vector<std::string> without;
    for (const glm::ivec2& at : points)
        without.push_back(PickedAt(manager, m_height, at));

    for (int style = 0; style < 6; ++style)
    {
        SCOPED_TRACE(style);
        ASSERT_NO_FATAL_FAILURE(ChooseOutlining(style));
        ASSERT_EQ(14u, Outlines(kButtons)) << "one outline per node, the last set gone";
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(without[i], PickedAt(manager, m_height, points[i])) << "at " << points[i].x << ", " << points[i].y;
    }
}

// Guard: with outlines over every node (the solid fill), the automation
// server's click through a real TCP client presses the button at the centre
// of its rectangle and activates it, as a real press there does.
TEST_F(SampleOutlining, TheDriversClickUnderOutlinesActivatesTheButton)
{
    ASSERT_NO_FATAL_FAILURE(Launch(480, 800));
    ASSERT_NO_FATAL_FAILURE(GoToTheOtherScreen());
    ASSERT_NO_FATAL_FAILURE(ChooseOutlining(2));
    ASSERT_EQ(14u, Outlines(kButtons));
    CVUPushButtonView* push = VuDynamicCast<CVUPushButtonView>(Node(kButtons, "PushButton"));
    ASSERT_TRUE(push != nullptr && push->GetTextNode() != nullptr);
    ASSERT_EQ(CVUString("Pushed 0 Times"), push->GetTextNode()->GetText());

    const std::string pushHandle = sampledriver::Handle(Command("getelementbyname", "PushButton"));
    ASSERT_EQ(std::to_string(reinterpret_cast<std::uintptr_t>(push)), pushHandle);
    EXPECT_EQ("{\"status\":0}vuroend", Command("click", pushHandle));
    Step();
    EXPECT_EQ(CVUString("Pushed 1 Time"), push->GetTextNode()->GetText());

    const std::string back = sampledriver::Handle(Command("getelementbyname", "Btn-Back"));
    ASSERT_FALSE(back.empty());
    EXPECT_EQ("{\"status\":0}vuroend", Command("click", back));
    EXPECT_TRUE(Settle(kMain)) << "the click on Back went back";
}
