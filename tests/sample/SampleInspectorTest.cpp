// The developer panel's inspector over the sample's button screen, in-process
// on the headless host at 750 x 1334 (llvmpipe): in each of its modes a real
// press picks a node, the texts of the inspector box are laid out one clear of
// the other and inside the box, and a real press on the box's "X" closes it.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../host/HostTestSupport.h"
#include "SampleInProcess.h"
#include "Transition.h"
#include "VuHost_Linux.h"
#include "VuroEngineVaruzoSampleApp.h"
#include "debug/VuDevPanel.h"
#include "debug/VuInspectorWidget.h"
#include "event/VuEvent.h"
#include "framework/VuFramework.h"
#include "graphics/VuTextLayout.h"
#include "layout/VuAnimatingLayoutConfig.h"
#include "layout/VuLayoutConfig.h"
#include "layout/VuLinearLayout.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "renderer/VuGL.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "scenetree/VuTextSceneNode.h"
#include "support/VuTestHeadlessHost.h"
#include "utility/VuAABB.h"
#include "view/VuSceneView.h"

namespace sample_inspector_test
{
const int kWidth = 750;
const int kHeight = 1334;

struct Rect
{
    float left, top, right, bottom;
    float CenterX() const { return (left + right) * 0.5f; }
    float CenterY() const { return (top + bottom) * 0.5f; }
};

std::string Describe(const Rect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// The screen rectangle of a node's mesh (for a text: its laid-out glyphs), or
// of a view's size; false for anything else.
bool ScreenRect(CVUSceneNode* node, Rect* rect)
{
    CVUAABB box;
    if (!node->GetMesh().IsNull())
    {
        box = node->GetMesh()->GetAxisAlignedBoundingBox();
    }
    else if (VuDynamicCast<CVUSceneView>(node) != nullptr)
    {
        box.SetCorners(glm::vec3(0.0f), glm::vec3(node->GetSize().x, node->GetSize().y, 0.0f));
    }
    else
    {
        return false;
    }
    box.Transform(node->GetWorldTransform());
    const CVUAABB screen = CVUSceneNodeUtility::WorldToScreenSpace(node, box);
    *rect = Rect{screen.GetTopLeft().x, screen.GetTopLeft().y, screen.GetBottomRight().x, screen.GetBottomRight().y};
    return true;
}

struct ShownText
{
    std::string name;
    CVUTextSceneNode* node;
    Rect rect;
};

// Every text drawn in the subtree: visible with its ancestors, not
// transparent, with a text and its laid-out glyphs.
void CollectShownTexts(CVUSceneNode* node, std::vector<ShownText>* out)
{
    if (!node->IsVisible() || node->GetCompositeOpacity() <= 0.03f)
    {
        return;
    }
    CVUTextSceneNode* text = VuDynamicCast<CVUTextSceneNode>(node);
    Rect rect;
    if (text != nullptr && !text->GetText().IsEmpty() && ScreenRect(text, &rect))
    {
        out->push_back(ShownText{text->GetName().GetData(), text, rect});
    }
    for (unsigned int i = 0; i < node->GetChildCount(); ++i)
    {
        CollectShownTexts(node->GetChild(i), out);
    }
}

std::vector<unsigned char> ReadPixel(int x, int y)
{
    unsigned char pixel[4] = {};
    VuGLReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return std::vector<unsigned char>(pixel, pixel + 4);
}

// The sample on the headless host with its packed assets (the developer
// panel's among them), on the button screen, its frame clock stepped by hand.
class SampleInspector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_app = VuTestLaunchSample(m_host, m_home, kWidth, kHeight);
        ASSERT_NE(nullptr, m_app);
        m_app->SetShowFPS(false);
        m_panel = m_app->GetDevPanel();
        ASSERT_NE(nullptr, m_panel);
        ASSERT_TRUE(Settle("MainScreen"));
        Click(232, 540);  // the page button "Buttons"
        ASSERT_TRUE(Settle("ButtonScreen"));
    }
    void TearDown() override { VuTestEndHeadlessHost(m_host); }

    void Step()
    {
        VuTestStepHeadlessFrame(*m_host);
    }
    template <class F>
    bool StepUntil(F condition)
    {
        for (int i = 0; i < 600 && !condition(); ++i)
        {
            Step();
        }
        return condition();
    }
    bool Settle(const char* screenName) { return VuTestSettleSample(*m_host, *m_app, screenName); }
    // A press and release through the host's pointer input, a frame each.
    void Click(int x, int y)
    {
        m_host->OnPointer(VU_ACTION_DOWN, x, y, 0);
        Step();
        m_host->OnPointer(VU_ACTION_UP, x, y, 0);
        Step();
    }
    int InspectorState()
    {
        m_inspector->RefreshState();
        return m_inspector->GetState();
    }
    CVUSceneNode* Box() { return m_inspector->GetView()->GetNode(CVUString("Inspector")); }

    // Opens the panel with F3 and turns the inspector on in a mode through its
    // configuration item, as the panel's subpanel does (which closes the
    // panel); waits for the inspector's box to have faded in.
    void ShowInMode(int mode)
    {
        m_host->OnKey(XK_F3, 0, true, "");
        m_host->OnKey(XK_F3, 0, false, "");
        ASSERT_TRUE(StepUntil([&] { return m_panel->IsFullyOpen(); }));
        for (CVUDevWidget* widget : m_panel->GetWidgets())
        {
            if (m_inspector == nullptr)
            {
                m_inspector = dynamic_cast<CVUInspectorWidget*>(widget);
            }
        }
        ASSERT_NE(nullptr, m_inspector);
        m_panel->SimulateConfigurationItemClicked(m_inspector->GetIndexInPanel(), 3 + mode);
        ASSERT_EQ(mode, m_inspector->GetMode());
        ASSERT_NE(nullptr, m_inspector->GetView());
        ASSERT_TRUE(StepUntil([&] { return Box()->GetLocalOpacity() > 0.999f && !m_panel->IsVisible(); }));
        Step();  // a frame without the panel, for the read-back of the next press
        EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, InspectorState());
        EXPECT_FALSE(m_panel->IsActive());
    }

    // The texts shown in the inspector box: none over another or under the
    // close button, each inside the box's background, each box text with all
    // of its lines laid out.
    void ExpectTextsApartAndInside(const char* mode)
    {
        SCOPED_TRACE(mode);
        Rect box;
        ASSERT_TRUE(ScreenRect(m_inspector->GetView()->GetNode(CVUString("InspectorBackground")), &box));
        CVUSceneNode* close = m_inspector->GetView()->GetNode(CVUString("Btn-Close"));
        Rect closeRect;
        ASSERT_TRUE(close != nullptr && ScreenRect(close, &closeRect));
        std::vector<ShownText> texts;
        CollectShownTexts(Box(), &texts);
        ASSERT_GE(texts.size(), 2u);  // at least the hint and the "X"
        for (size_t i = 0; i < texts.size(); ++i)
        {
            const ShownText& a = texts[i];
            EXPECT_TRUE(a.rect.left >= box.left - 0.5f && a.rect.right <= box.right + 0.5f &&
                        a.rect.top >= box.top - 0.5f && a.rect.bottom <= box.bottom + 0.5f)
                << a.name << " at " << Describe(a.rect) << " leaves the box " << Describe(box);
            if (a.node->GetParent() != close)
            {
                const float w = std::min(a.rect.right, closeRect.right) - std::max(a.rect.left, closeRect.left);
                const float h = std::min(a.rect.bottom, closeRect.bottom) - std::max(a.rect.top, closeRect.top);
                EXPECT_FALSE(w > 0.5f && h > 0.5f) << a.name << " at " << Describe(a.rect)
                                                   << " runs under the close button " << Describe(closeRect);
            }
            for (size_t j = i + 1; j < texts.size(); ++j)
            {
                const ShownText& b = texts[j];
                const float w = std::min(a.rect.right, b.rect.right) - std::max(a.rect.left, b.rect.left);
                const float h = std::min(a.rect.bottom, b.rect.bottom) - std::max(a.rect.top, b.rect.top);
                EXPECT_FALSE(w > 0.5f && h > 0.5f) << a.name << " at " << Describe(a.rect) << " and " << b.name
                                                   << " at " << Describe(b.rect) << " overlap";
            }
            if (a.node->IsBoxType())
            {
                // A final line feed (the matrices end with one) starts no line.
                std::string plain = a.node->GetText().GetData();
                if (!plain.empty() && plain.back() == '\n')
                {
                    plain.pop_back();
                }
                const size_t lines = static_cast<size_t>(std::count(plain.begin(), plain.end(), '\n')) + 1u;
                ASSERT_TRUE(a.node->GetTextLayout());
                EXPECT_GE(a.node->GetTextLayout()->GetLineCount(), lines) << a.name << " drops lines";
            }
        }
    }

    // The "X" is drawn over everything of the box (its red face shows in its
    // lower left corner, in the focused look it takes when the view comes in), and a press at its centre closes the inspector
    // without moving the box.
    void ExpectTheCloseButtonCloses(const char* mode)
    {
        SCOPED_TRACE(mode);
        CVUSceneNode* close = m_inspector->GetView()->GetNode(CVUString("Btn-Close"));
        ASSERT_NE(nullptr, close);
        Rect rect;
        ASSERT_TRUE(ScreenRect(close, &rect));
        const std::vector<unsigned char> face = ReadPixel(static_cast<int>(rect.left) + 4,
                                                          static_cast<int>(rect.bottom) - 4);
        // Red at full opacity (179, 38, 38), or at the 0.85 of its focused look.
        EXPECT_GE(face[0], 140);
        EXPECT_LE(face[0], 185);
        EXPECT_LT(face[1], 50);
        EXPECT_LT(face[2], 50);

        const glm::vec3 boxPosition = Box()->GetPosition();
        Click(static_cast<int>(rect.CenterX()), static_cast<int>(rect.CenterY()));
        EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, InspectorState()) << "the X did not close the inspector";
        if (m_inspector->GetView() != nullptr)
        {
            for (int i = 0; i < 5; ++i)
            {
                Step();
            }
            if (m_inspector->GetView() != nullptr)
            {
                EXPECT_EQ(boxPosition, Box()->GetPosition()) << "the box moved instead";
            }
        }
        ASSERT_TRUE(StepUntil([&] { return m_inspector->GetView() == nullptr; }));
    }

    CVUHostTestHome m_home;
    std::unique_ptr<CVUHostLinux> m_host;
    VuroEngineVaruzoSampleApp* m_app = nullptr;
    CVUDevPanel* m_panel = nullptr;
    CVUInspectorWidget* m_inspector = nullptr;
};

// The push button's face right of the inspector box: a press there picks it.
const int kPickX = 500, kPickY = 460;

TEST_F(SampleInspector, EveryModeShowsItsTextsApartInsideTheBoxAndTheXCloses)
{
    CVUSceneNode* push = m_app->GetSceneManager()->GetScene("ButtonScreen")->GetNode(CVUString("PushButton"));
    ASSERT_NE(nullptr, push);
    const char* const modes[] = {"General Info", "Large Zoom", "Properties", "Matrices", "Layout"};
    for (int mode = 0; mode < 5; ++mode)
    {
        SCOPED_TRACE(modes[mode]);
        ASSERT_NO_FATAL_FAILURE(ShowInMode(mode));
        Click(kPickX, kPickY);
        Step();
        ASSERT_TRUE(m_inspector->GetCurrentNode());
        CVUSceneNode* picked = m_inspector->GetCurrentNode()->GetNode();
        ASSERT_NE(nullptr, picked);
        EXPECT_TRUE(picked == push || picked->GetParent() == push) << picked->GetName().GetData();
        // The colour sample reads the application's pixel under the press.
        const std::vector<unsigned char> pixel = ReadPixel(kPickX, kPickY);
        char hex[8];
        std::snprintf(hex, sizeof(hex), "#%02X%02X%02X", pixel[0], pixel[1], pixel[2]);
        CVUTextSceneNode* colour =
            VuDynamicCast<CVUTextSceneNode>(m_inspector->GetView()->GetNode(CVUString("ColorText")));
        ASSERT_NE(nullptr, colour);
        EXPECT_EQ(std::string(hex), colour->GetText().GetData());
        ASSERT_NO_FATAL_FAILURE(ExpectTextsApartAndInside(modes[mode]));
        ASSERT_NO_FATAL_FAILURE(ExpectTheCloseButtonCloses(modes[mode]));
    }
}

// The longest layout report (22 lines): a view with a linear layout and an
// animating configuration with minimum and maximum sizes, and a long name. All of its lines are
// laid out inside the box, and the entries below the two-line size entry are
// moved down by its second line, and back when the mode changes.
TEST_F(SampleInspector, TheLongestLayoutReportFitsTheBox)
{
    CVUSceneView* root = VuDynamicCast<CVUSceneView>(m_app->GetSceneManager()->GetScene("ButtonScreen"));
    ASSERT_NE(nullptr, root);
    CVUSceneView* probe = new CVUSceneView();
    // A name far wider than the box: its line ends before the close button.
    probe->SetName("LayoutProbe_with_a_name_that_runs_on_and_on_past_the_close_button_of_the_box");
    probe->SetSceneManager(root->GetSceneManager());
    CVUAnimatingLayoutConfig* config = new CVUAnimatingLayoutConfig();
    config->SetLayoutable(false);
    config->SetAnimatePosition(true);
    config->SetAnimateSize(true);
    CVULayoutConfig::SizeConstraints constraints;
    constraints.width.minimum = 10.0f;
    constraints.width.value = 100.0f;
    constraints.width.maximum = 300.0f;
    constraints.height.minimum = 10.0f;
    constraints.height.value = 60.0f;
    constraints.height.maximum = 200.0f;
    config->SetSizeConstraints(constraints);
    probe->SetLayoutConfig(config);
    probe->SetLayout(new CVULinearLayout());
    probe->SetSize(glm::vec3(100.0f, 60.0f, 0.0f), false);
    probe->SetPosition(600.0f, 1240.0f, 0.0f);
    root->AddChild(probe);
    Step();

    ASSERT_NO_FATAL_FAILURE(ShowInMode(4));
    Click(650, 1270);
    Step();
    ASSERT_TRUE(m_inspector->GetCurrentNode());
    ASSERT_EQ(probe, m_inspector->GetCurrentNode()->GetNode());
    CVUTextSceneNode* report =
        VuDynamicCast<CVUTextSceneNode>(m_inspector->GetView()->GetNode(CVUString("InspectorLayoutText")));
    ASSERT_NE(nullptr, report);
    const std::string plain = report->GetText().GetData();
    EXPECT_EQ(21, std::count(plain.begin(), plain.end(), '\n')) << plain;
    ASSERT_NO_FATAL_FAILURE(ExpectTextsApartAndInside("Layout, longest report"));

    // "Rotation" stands one line lower than in the template, as much as the
    // size entry's second line takes.
    CVUTextSceneNode* size = VuDynamicCast<CVUTextSceneNode>(m_inspector->GetView()->GetNode(CVUString("Size")));
    CVUSceneNode* rotation = m_inspector->GetView()->GetNode(CVUString("Rotation"));
    CVUSceneNode* scale = m_inspector->GetView()->GetNode(CVUString("Scale"));
    ASSERT_TRUE(size != nullptr && rotation != nullptr && scale != nullptr);
    ASSERT_TRUE(size->GetTextLayout());
    EXPECT_EQ(2u, size->GetTextLayout()->GetLineCount());
    const float pitch = size->GetPosition().y - scale->GetPosition().y;
    EXPECT_GT(rotation->GetPosition().y - size->GetPosition().y, pitch + 10.0f);

    // Back in General Info the entries return to their places.
    m_panel->SimulateConfigurationItemClicked(m_inspector->GetIndexInPanel(), 3);
    Step();
    EXPECT_FLOAT_EQ(pitch, rotation->GetPosition().y - size->GetPosition().y);
    ASSERT_NO_FATAL_FAILURE(ExpectTextsApartAndInside("General Info after Layout"));
    ASSERT_NO_FATAL_FAILURE(ExpectTheCloseButtonCloses("General Info after Layout"));
}
}  // namespace sample_inspector_test
