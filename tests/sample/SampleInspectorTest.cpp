// The developer panel's inspector over the sample's button screen, in-process
// on the headless host (llvmpipe) at 750 x 1334 and at the sample's other sizes:
// in each of its modes a real press picks a node, the texts of the inspector box
// are laid out one clear of the other and inside the box, one of the box's two
// corners leaves each point free for a press that picks the node there, and a
// real press on the box's "X" closes it. The outline and the report let go of a
// node that leaves the stage, and the colour sample reads the application.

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
#include "graphics/VuTextEngine.h"
#include "graphics/VuTextLayout.h"
#include "graphics/VuTextLayoutLine.h"
#include "graphics/VuTextLayoutLineRun.h"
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
#include "view/VuToggleButtonView.h"

namespace sample_inspector_test
{
// The layouts' own size, in which the positions below are given.
const int kWidth = 750;
const int kHeight = 1334;

using sampletest::Describe;
using sampletest::Rect;
using sampletest::ScreenRect;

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

// The bottom of the lowest text or mesh drawn in the subtree, but for the node given.
float LowestShownBottom(CVUSceneNode* node, const CVUSceneNode* except)
{
    float lowest = -1.0e9f;
    if (node == except || !node->IsVisible() || node->GetCompositeOpacity() <= 0.03f)
    {
        return lowest;
    }
    CVUTextSceneNode* text = VuDynamicCast<CVUTextSceneNode>(node);
    Rect rect;
    if ((text == nullptr || !text->GetText().IsEmpty()) && !node->GetMesh().IsNull() && ScreenRect(node, &rect))
    {
        lowest = rect.bottom;
    }
    for (unsigned int i = 0; i < node->GetChildCount(); ++i)
    {
        lowest = std::max(lowest, LowestShownBottom(node->GetChild(i), except));
    }
    return lowest;
}

bool Overlap(const Rect& a, const Rect& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left) > 0.5f &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 0.5f;
}

bool Contains(const Rect& r, float x, float y)
{
    return x >= r.left - 0.5f && x <= r.right + 0.5f && y >= r.top - 0.5f && y <= r.bottom + 0.5f;
}

std::string Hex(const std::vector<unsigned char>& pixel)
{
    char hex[8];
    std::snprintf(hex, sizeof(hex), "#%02X%02X%02X", pixel[0], pixel[1], pixel[2]);
    return hex;
}

// Each of red, green and blue within the tolerance given.
bool Near(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance)
{
    for (int c = 0; c < 3; ++c)
    {
        if (std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c])) > tolerance)
        {
            return false;
        }
    }
    return true;
}

// The sample on the headless host with its packed assets (the developer
// panel's among them), on the button screen, its frame clock stepped by hand.
class SampleInspector : public ::testing::Test, protected sampletest::InProcessSample
{
protected:
    SampleInspector()
    {
        m_width = kWidth;
        m_height = kHeight;
    }
    void SetUp() override
    {
        ASSERT_TRUE(LaunchSample(m_width, m_height));
        m_app->SetShowFPS(false);
        ASSERT_NE(nullptr, m_panel);
        ASSERT_TRUE(Settle("MainScreen"));
        Click(X(232), Y(540));  // the page button "Buttons"
        ASSERT_TRUE(Settle("ButtonScreen"));
    }
    void TearDown() override { EndSample(); }

    // A position of the layouts' 750 x 1334 on the surface, which the screens fill.
    int X(float x) const { return static_cast<int>(x * m_width / kWidth); }
    int Y(float y) const { return static_cast<int>(y * m_height / kHeight); }
    std::vector<unsigned char> ReadPixel(int x, int y) const
    {
        unsigned char pixel[4] = {};
        VuGLReadPixels(x, m_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return std::vector<unsigned char>(pixel, pixel + 4);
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
        ASSERT_NO_FATAL_FAILURE(OpenThePanel());
        m_inspector = PanelWidget<CVUInspectorWidget>();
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
        // The box ends its padding (12 units) below its lowest line or picture.
        float lowest = -1.0e9f;
        for (unsigned int i = 0; i < Box()->GetChildCount(); ++i)
        {
            lowest = std::max(lowest, LowestShownBottom(Box()->GetChild(i), m_inspector->GetView()->GetNode(
                                                                                CVUString("InspectorBackground"))));
        }
        EXPECT_LE(box.bottom - lowest, 13.0f * m_height / kHeight + 1.0f)
            << "the box " << Describe(box) << " runs on below its lowest line at " << lowest;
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

    // Stages a probe view on the button screen at its bottom right, below the
    // box's first corner, shows the inspector in the mode given and picks the
    // probe with a press: the inspector's text node of the name given.
    CVUTextSceneNode* PickProbeInMode(CVUSceneView* probe, int mode, const char* textName)
    {
        CVUSceneView* root = VuDynamicCast<CVUSceneView>(m_app->GetSceneManager()->GetScene("ButtonScreen"));
        EXPECT_NE(nullptr, root);
        if (root == nullptr)
        {
            delete probe;
            return nullptr;
        }
        probe->SetSceneManager(root->GetSceneManager());
        probe->SetSize(glm::vec3(100.0f, 60.0f, 0.0f), false);
        probe->SetPosition(600.0f, 1240.0f, 0.0f);
        root->AddChild(probe);
        Step();
        ShowInMode(mode);
        if (HasFatalFailure())
        {
            return nullptr;
        }
        Click(650, 1270);
        Step();
        EXPECT_TRUE(m_inspector->GetCurrentNode() && m_inspector->GetCurrentNode()->GetNode() == probe);
        return VuDynamicCast<CVUTextSceneNode>(m_inspector->GetView()->GetNode(CVUString(textName)));
    }

    // The box's background on the screen.
    Rect BoxRect()
    {
        Rect rect{};
        EXPECT_TRUE(ScreenRect(m_inspector->GetView()->GetNode(CVUString("InspectorBackground")), &rect));
        return rect;
    }
    // Presses the box (on its background, clear of the "X") until it stands in
    // the corner asked, top-right or bottom-left, and has come to rest there.
    void MoveBoxTo(bool topRight)
    {
        auto atTopRight = [&] {
            return Box()->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_OR_CREATE)->GetItemGravity().x > 0.5f;
        };
        for (int press = 0; press < 2 && atTopRight() != topRight; ++press)
        {
            const Rect box = BoxRect();
            Click(static_cast<int>(box.left + 12.0f), static_cast<int>(box.bottom - 12.0f));
        }
        ASSERT_EQ(topRight, atTopRight());
        // At rest: two frames in a row in the same place.
        Step();
        Rect last = BoxRect();
        bool still = false;
        for (int i = 0; i < 600 && !still; ++i)
        {
            Step();
            const Rect now = BoxRect();
            still = now.left == last.left && now.top == last.top && now.right == last.right && now.bottom == last.bottom;
            last = now;
        }
        ASSERT_TRUE(still);
        const Rect box = BoxRect();
        if (topRight)
        {
            EXPECT_NEAR(m_width - X(10), box.right, 2.0f) << Describe(box);
            EXPECT_NEAR(Y(10), box.top, 2.0f) << Describe(box);
        }
        else
        {
            EXPECT_NEAR(X(10), box.left, 2.0f) << Describe(box);
            EXPECT_NEAR(m_height - Y(10), box.bottom, 2.0f) << Describe(box);
        }
    }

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
        CVUTextSceneNode* colour =
            VuDynamicCast<CVUTextSceneNode>(m_inspector->GetView()->GetNode(CVUString("ColorText")));
        ASSERT_NE(nullptr, colour);
        EXPECT_EQ(Hex(ReadPixel(kPickX, kPickY)), colour->GetText().GetData());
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
    CVUSceneView* probe = new CVUSceneView();
    // A name far wider than the box: its line ends before the close button.
    probe->SetName("LayoutProbe_with_a_name_that_runs_on_and_on_past_the_close_button_of_the_box");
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
    CVUTextSceneNode* report = PickProbeInMode(probe, 4, "InspectorLayoutText");
    ASSERT_FALSE(HasFailure());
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

// A node with more properties than the box can hold: the properties section
// keeps inside the box, within the screen, and its last line ends with an
// ellipsis, so that the cut shows.
TEST_F(SampleInspector, AReportLongerThanTheBoxShowsThatItIsCut)
{
    CVUSceneView* probe = new CVUSceneView();
    probe->SetName("PropertiesProbe");
    for (int i = 0; i < 120; ++i)
    {
        char key[16];
        std::snprintf(key, sizeof(key), "key%03d", i);
        probe->SetProperty(CVUString(key), CVUString("value"));
    }
    CVUTextSceneNode* report = PickProbeInMode(probe, 2, "InspectorProperties");
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(nullptr, report);
    const std::string plain = report->GetText().GetData();
    const VU_TEXT_RENDER_INFO info = report->CreateTextRenderInfo();
    const CVUSharedPtr<const CVUTextLayout>& layout = report->GetTextLayout(info);
    ASSERT_TRUE(layout);
    ASSERT_GT(layout->GetLineCount(), 10u);
    EXPECT_LT(layout->GetLineCount(), static_cast<VU_UINT32>(std::count(plain.begin(), plain.end(), '\n')) + 1u);
    const CVUTextLayoutLine* line = layout->GetTextLine(layout->GetLineCount() - 1);
    ASSERT_NE(nullptr, line);
    ASSERT_GT(line->GetTextRunCount(), 0u);
    const CVUTextLayoutLineRun* run = line->GetTextRun(line->GetTextRunCount() - 1);
    ASSERT_GT(run->GetGlyphCount(), 0u);
    CVUTextEngine* engine = CVUFramework::GetInstance()->GetTextEngine();
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(engine->GetCharacterIndex(run->GetFontID(), 0x2026),
              run->GetGlyphInfo(run->GetGlyphCount() - 1).glyphIndex)
        << "the cut report's last line ends without an ellipsis";

    Step();
    const Rect box = BoxRect();
    Rect text;
    ASSERT_TRUE(ScreenRect(report, &text));
    EXPECT_TRUE(text.top >= box.top && text.bottom <= box.bottom + 0.5f)
        << "the report " << Describe(text) << " leaves the box " << Describe(box);
    EXPECT_TRUE(box.top >= 0.0f && box.bottom <= kHeight) << Describe(box);
    ASSERT_NO_FATAL_FAILURE(ExpectTheCloseButtonCloses("Properties, cut"));
}

// The sample at each of its sizes.
class SampleInspectorAtSize : public SampleInspector, public ::testing::WithParamInterface<VuTestSampleSize>
{
protected:
    SampleInspectorAtSize()
    {
        m_width = GetParam().width;
        m_height = GetParam().height;
    }

    // The node picked, or null.
    CVUSceneNode* Picked()
    {
        return m_inspector->GetCurrentNode() ? m_inspector->GetCurrentNode()->GetNode() : nullptr;
    }
    // A press held for ten frames (170 ms), as a finger rests on the screen,
    // then its release.
    void HeldPress(int x, int y)
    {
        m_host->OnPointer(VU_ACTION_DOWN, x, y, 0);
        for (int i = 0; i < 10; ++i)
        {
            Step();
        }
        m_host->OnPointer(VU_ACTION_UP, x, y, 0);
        Step();
    }
    bool BoxAtTopRight()
    {
        return Box()->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_OR_CREATE)->GetItemGravity().x > 0.5f;
    }
    // The text of one of the report's lines, without its colours.
    std::string ReportLine(const char* name)
    {
        CVUTextSceneNode* text = VuDynamicCast<CVUTextSceneNode>(m_inspector->GetView()->GetNode(CVUString(name)));
        EXPECT_NE(nullptr, text) << name;
        return text != nullptr ? text->GetText().GetData() : std::string();
    }
    // In the matrices mode, with the box in its first corner (top-left): a
    // press on the background, right of the box, fits it to the background's
    // report; one on the middle of "DisabledButton", below the box, to its
    // label's longer report. Gives the box's rectangle after each.
    void FitToTheBackgroundAndTheLabel(bool labelLast, Rect* afterBackground, Rect* afterLabel)
    {
        ASSERT_NO_FATAL_FAILURE(ShowInMode(3));
        ASSERT_FALSE(BoxAtTopRight());
        for (int i = 0; i < 2; ++i)
        {
            const bool pickLabel = (i == 1) == labelLast;
            Click(X(pickLabel ? 375 : 742), Y(pickLabel ? 859 : 667));
            Step();
            ASSERT_NE(nullptr, Picked());
            ASSERT_EQ(pickLabel ? "Text" : "Background", std::string(Picked()->GetName().GetData()));
            *(pickLabel ? afterLabel : afterBackground) = BoxRect();
        }
        ASSERT_FALSE(BoxAtTopRight());
        // The label's report is longer by a few lines, 50 units or more.
        ASSERT_GT(afterLabel->bottom - afterBackground->bottom, 40.0f * m_height / kHeight)
            << Describe(*afterBackground) << " and " << Describe(*afterLabel);
        ASSERT_EQ(afterBackground->top, afterLabel->top);
    }
};

// In every mode the box's two corners never cover the same point, so each of
// the button screen's buttons lies outside the box in one of them; there a
// press picks the button (or a node of it) and leaves the box where it is. The
// texts stay apart and inside the box, and the "X" closes it.
TEST_P(SampleInspectorAtSize, EveryModesBoxLeavesEachPointFreeInOneCornerForAPressThatPicksIt)
{
    CVUSceneNode* screen = m_app->GetSceneManager()->GetScene("ButtonScreen");
    ASSERT_NE(nullptr, screen);
    struct Target
    {
        const char* name;
        float x, y;
    };
    const Target targets[] = {{"PushButton", 375, 460}, {"ToggleButton", 375, 660}, {"DisabledButton", 375, 859}};
    const char* const modes[] = {"General Info", "Large Zoom", "Properties", "Matrices", "Layout"};
    for (int mode = 0; mode < 5; ++mode)
    {
        SCOPED_TRACE(modes[mode]);
        ASSERT_NO_FATAL_FAILURE(ShowInMode(mode));
        // Fitted from its first frames, before any press.
        ASSERT_NO_FATAL_FAILURE(ExpectTextsApartAndInside("shown"));
        ASSERT_NO_FATAL_FAILURE(MoveBoxTo(true));
        const Rect topRight = BoxRect();
        ASSERT_NO_FATAL_FAILURE(MoveBoxTo(false));
        const Rect bottomLeft = BoxRect();
        EXPECT_FALSE(Overlap(topRight, bottomLeft))
            << "both corners cover " << Describe(topRight) << " and " << Describe(bottomLeft);
        for (const Target& target : targets)
        {
            SCOPED_TRACE(target.name);
            CVUSceneNode* button = screen->GetNode(CVUString(target.name));
            ASSERT_NE(nullptr, button);
            const int x = X(target.x);
            const int y = Y(target.y);
            const bool useTopRight = !Contains(topRight, x, y);
            ASSERT_TRUE(useTopRight || !Contains(bottomLeft, x, y)) << "no corner leaves the button free";
            ASSERT_NO_FATAL_FAILURE(MoveBoxTo(useTopRight));
            const Rect before = BoxRect();
            Click(x, y);
            Step();
            CVUSceneNode* picked = Picked();
            ASSERT_NE(nullptr, picked);
            bool inButton = false;
            for (CVUSceneNode* node = picked; node != nullptr && !inButton; node = node->GetParent())
            {
                inButton = node == button;
            }
            EXPECT_TRUE(inButton) << picked->GetName().GetData();
            const Rect after = BoxRect();
            EXPECT_TRUE(before.left == after.left && before.top == after.top) << "the press moved the box";
        }
        ASSERT_NO_FATAL_FAILURE(ExpectTextsApartAndInside(modes[mode]));
        ASSERT_NO_FATAL_FAILURE(ExpectTheCloseButtonCloses(modes[mode]));
    }
}

// A press on "Back" picks it and goes back to the main screen: the outline
// drawn around it goes, and the report names what lies under the point on the
// main screen, not the button that left the stage.
TEST_P(SampleInspectorAtSize, TheOutlineAndTheReportLetGoOfANodeThatLeavesTheStage)
{
    CVUSceneNode* back = m_app->GetSceneManager()->GetScene("ButtonScreen")->GetNode(CVUString("Btn-Back"));
    ASSERT_NE(nullptr, back);
    Rect rect;
    ASSERT_TRUE(ScreenRect(back, &rect));
    ASSERT_NO_FATAL_FAILURE(ShowInMode(0));
    const int x = static_cast<int>(rect.CenterX());
    const int y = static_cast<int>(rect.CenterY());
    ASSERT_FALSE(Contains(BoxRect(), x, y));

    // The press alone picks the button and draws the orange outline over its top edge.
    m_host->OnPointer(VU_ACTION_DOWN, x, y, 0);
    ASSERT_TRUE(StepUntil([&] {
        return m_inspector->GetHighlightController().GetState() == CVUAnimationToggleController::ON;
    }));
    for (int i = 0; i < 12; ++i)
    {
        Step();
    }
    CVUSceneNode* picked = Picked();
    ASSERT_NE(nullptr, picked);
    ASSERT_TRUE(picked == back || picked->GetParent() == back) << picked->GetName().GetData();
    // The middle of the outline's top bar, a few pixels thick.
    Rect outline;
    ASSERT_TRUE(ScreenRect(m_inspector->GetHighlightView(), &outline));
    const int barX = static_cast<int>(outline.CenterX());
    const int barY = static_cast<int>(outline.top + 1.0f);
    const std::vector<unsigned char> orange = {255, 140, 0, 255};
    ASSERT_TRUE(Near(ReadPixel(barX, barY), orange, 12)) << Hex(ReadPixel(barX, barY)) << " at " << Describe(outline);

    m_host->OnPointer(VU_ACTION_UP, x, y, 0);
    Step();
    ASSERT_TRUE(Settle("MainScreen"));
    ASSERT_FALSE(m_app->GetSceneManager()->IsSceneStaged("ButtonScreen"));
    for (int i = 0; i < 20; ++i)
    {
        Step();
    }
    CVUSceneNode* now = Picked();
    EXPECT_TRUE(now == nullptr || (now != back && now->GetParent() != back)) << now->GetName().GetData();
    for (const char* line : {"Name", "Parent"})
    {
        CVUTextSceneNode* text = VuDynamicCast<CVUTextSceneNode>(m_inspector->GetView()->GetNode(CVUString(line)));
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(std::string::npos, std::string(text->GetText().GetData()).find("Btn-Back")) << text->GetText().GetData();
    }
    EXPECT_FALSE(Near(ReadPixel(barX, barY), orange, 40)) << "the outline stays where the button was: "
                                                            << Hex(ReadPixel(barX, barY));
}

// "Ignore Highlighted Node" is chosen in the panel, which then fades out: the
// colour text, the colour sample and the zoom's centre show the application's
// pixel under the point, not the panel's.
TEST_P(SampleInspectorAtSize, AfterIgnoringANodeTheColourSampleReadsTheApplication)
{
    ASSERT_NO_FATAL_FAILURE(ShowInMode(0));
    const int x = X(kPickX);
    const int y = Y(kPickY);
    ASSERT_FALSE(Contains(BoxRect(), x, y));
    Click(x, y);
    Step();
    ASSERT_NE(nullptr, Picked());

    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    m_panel->SimulateConfigurationItemClicked(m_inspector->GetIndexInPanel(), 0);
    ASSERT_EQ(1u, m_inspector->GetIgnoredNodes().size());
    ASSERT_TRUE(StepUntil([&] { return !m_panel->IsVisible(); }));
    Step();
    Step();

    const std::vector<unsigned char> application = ReadPixel(x, y);
    CVUTextSceneNode* colour =
        VuDynamicCast<CVUTextSceneNode>(m_inspector->GetView()->GetNode(CVUString("ColorText")));
    ASSERT_NE(nullptr, colour);
    EXPECT_EQ(Hex(application), colour->GetText().GetData());
    for (const char* shown : {"ColorSample", "ZoomedView"})
    {
        Rect swatch;
        ASSERT_TRUE(ScreenRect(m_inspector->GetView()->GetNode(CVUString(shown)), &swatch));
        const std::vector<unsigned char> drawn =
            ReadPixel(static_cast<int>(swatch.CenterX()), static_cast<int>(swatch.CenterY()));
        EXPECT_TRUE(Near(drawn, application, 3)) << shown << " shows " << Hex(drawn) << ", the application "
                                                 << Hex(application);
    }
}

// The box grown to the label's report takes a press on the part it gained,
// inside the box drawn but below the height it had, though the press makes
// the report (and so the fitted height) that of the background beneath: the
// box keeps its height while the press lasts, and the press moves it to the
// other corner, where it comes to rest.
TEST_P(SampleInspectorAtSize, APressOnThePartTheBoxGainedMovesIt)
{
    Rect shorter;
    Rect grown;
    ASSERT_NO_FATAL_FAILURE(FitToTheBackgroundAndTheLabel(true, &shorter, &grown));
    const int x = static_cast<int>(grown.CenterX());
    const int y = static_cast<int>((shorter.bottom + grown.bottom) * 0.5f);
    HeldPress(x, y);
    Step();
    EXPECT_EQ("x: " + std::to_string(x) + ", y: " + std::to_string(y), ReportLine("CursorPosition"));
    ASSERT_TRUE(BoxAtTopRight()) << "the press at (" << x << ", " << y << ") on the box " << Describe(grown)
                                 << " went through it to " << ReportLine("Name");
    ASSERT_NO_FATAL_FAILURE(MoveBoxTo(true));
}

// The box shrunk to the background's report leaves the toggle button below
// it to the application: a press just below the box, on the button's label,
// whose report is longer than the box, toggles the button (the box does not
// grow over it while the press lasts), is picked by the inspector and leaves
// the box where it is. Once the press is over, the box is fitted to the
// label's report.
TEST_P(SampleInspectorAtSize, APressJustBelowTheShrunkBoxReachesTheApplication)
{
    CVUToggleButtonView* toggle = VuDynamicCast<CVUToggleButtonView>(
        m_app->GetSceneManager()->GetScene("ButtonScreen")->GetNode(CVUString("ToggleButton")));
    ASSERT_NE(nullptr, toggle);
    Rect grown;
    Rect shrunk;
    ASSERT_NO_FATAL_FAILURE(FitToTheBackgroundAndTheLabel(false, &shrunk, &grown));
    Rect label;
    ASSERT_TRUE(ScreenRect(toggle->GetNode(CVUString("Text")), &label));
    // Below the box's bottom edge and within its width, on the label.
    const int x = static_cast<int>((std::max(shrunk.left, label.left) + std::min(shrunk.right, label.right)) * 0.5f);
    const int y = static_cast<int>(std::max(shrunk.bottom, label.top)) + 4;
    ASSERT_TRUE(Contains(label, x, y) && !Contains(shrunk, x, y) && y < grown.bottom)
        << "(" << x << ", " << y << ") with the box " << Describe(shrunk) << " and the label " << Describe(label);
    const bool wasOn = toggle->IsToggledOn();

    HeldPress(x, y);
    Step();
    EXPECT_NE(wasOn, toggle->IsToggledOn()) << "the press did not reach the toggle button";
    EXPECT_EQ("x: " + std::to_string(x) + ", y: " + std::to_string(y), ReportLine("CursorPosition"));
    ASSERT_NE(nullptr, Picked());
    EXPECT_EQ(toggle, Picked()->GetParent()) << Picked()->GetName().GetData();
    EXPECT_EQ("name: Text", ReportLine("Name"));
    EXPECT_FALSE(BoxAtTopRight()) << "the press moved the box";
    const Rect after = BoxRect();
    EXPECT_EQ(shrunk.left, after.left);
    EXPECT_EQ(shrunk.top, after.top);
    EXPECT_NEAR(grown.bottom, after.bottom, 0.5f) << "the box is not fitted to the label's report";
}

// How a press on the application ends, other than by its release reaching
// the inspector.
enum PressEnd
{
    // F3 opens the panel, which takes the release, and F3 closes it: all
    // before the next frame.
    F3_RELEASE_F3,
    // The inspector is turned off and, once its view has gone, on again.
    TOOL_OFF_AND_ON,
    // The inspector is turned off and on again while its view fades out.
    TOOL_OFF_AND_ON_WHILE_IT_FADES,
    // The window goes (the application to the background) before the release,
    // which it never gets, and comes back.
    LOST_WITH_THE_WINDOW,
};

// The box grown to the label's report keeps its height while a press on the
// background beside it lasts, though the press makes the report the
// background's, which is shorter. However the press ends, the box is then
// fitted to that report.
TEST_P(SampleInspectorAtSize, TheBoxHeldForAPressIsFittedHoweverThePressEnds)
{
    // The box's height in pixels, grown to the label's report (the height the
    // press holds) and fitted to the background's.
    struct Heights
    {
        int width;
        float grown, fitted;
    };
    const Heights heights[] = {{750, 685.0f, 584.0f}, {480, 411.4f, 381.4f}, {1080, 987.3f, 913.9f}};
    const Heights* expected = nullptr;
    for (const Heights& row : heights)
    {
        expected = row.width == m_width ? &row : expected;
    }
    ASSERT_NE(nullptr, expected);
    const auto height = [&] { return BoxRect().bottom - BoxRect().top; };
    Rect shorter;
    Rect grown;
    ASSERT_NO_FATAL_FAILURE(FitToTheBackgroundAndTheLabel(true, &shorter, &grown));
    EXPECT_NEAR(expected->grown, grown.bottom - grown.top, 1.0f);
    EXPECT_NEAR(expected->fitted, shorter.bottom - shorter.top, 1.0f);

    const int x = X(742);
    const int y = Y(667);
    const char* const names[] = {"F3, the release, F3", "the tool off and on", "the tool off and on while it fades",
                                 "the window gone"};
    for (PressEnd end : {F3_RELEASE_F3, TOOL_OFF_AND_ON, TOOL_OFF_AND_ON_WHILE_IT_FADES, LOST_WITH_THE_WINDOW})
    {
        SCOPED_TRACE(names[end]);
        Click(X(375), Y(859));  // the label
        Step();
        ASSERT_NEAR(expected->grown, height(), 1.0f);
        m_host->OnPointer(VU_ACTION_DOWN, x, y, 0);
        for (int i = 0; i < 3; ++i)
        {
            Step();
        }
        ASSERT_NE(nullptr, Picked());
        ASSERT_EQ("Background", std::string(Picked()->GetName().GetData()));
        ASSERT_NEAR(expected->grown, height(), 1.0f) << "the box did not keep its height for the press";
        const unsigned int index = m_inspector->GetIndexInPanel();
        switch (end)
        {
            case F3_RELEASE_F3:
                m_host->OnKey(XK_F3, 0, true, "");
                m_host->OnKey(XK_F3, 0, false, "");
                m_host->OnPointer(VU_ACTION_UP, x, y, 0);
                m_host->OnKey(XK_F3, 0, true, "");
                m_host->OnKey(XK_F3, 0, false, "");
                break;
            case TOOL_OFF_AND_ON:
                m_panel->SimulatePanelItemClicked(index);
                ASSERT_TRUE(StepUntil([&] { return m_inspector->GetView() == nullptr; }));
                m_panel->SimulatePanelItemClicked(index);
                break;
            case TOOL_OFF_AND_ON_WHILE_IT_FADES:
                m_panel->SimulatePanelItemClicked(index);
                Step();
                ASSERT_NE(nullptr, m_inspector->GetView());
                m_panel->SimulatePanelItemClicked(index);
                break;
            case LOST_WITH_THE_WINDOW:
                m_host->OnUnmap();
                Step();
                m_host->OnMap();
                break;
        }
        ASSERT_TRUE(StepUntil([&] {
            return InspectorState() == CVUDevWidget::STATE_ACTIVE && !m_panel->IsVisible() &&
                   Box()->GetLocalOpacity() > 0.999f;
        }));
        for (int i = 0; i < 3; ++i)
        {
            Step();
        }
        EXPECT_NEAR(expected->fitted, height(), 1.0f) << "the box is held after the press";
    }
}

// The outline that glides over the picked node is drawn over the application
// and never takes its presses: with the outline around the toggle button's
// label, a press held on the middle of any of its four bars toggles the
// button beneath.
TEST_P(SampleInspectorAtSize, APressOnTheOutlinesBarsReachesTheNodeBeneath)
{
    CVUToggleButtonView* toggle = VuDynamicCast<CVUToggleButtonView>(
        m_app->GetSceneManager()->GetScene("ButtonScreen")->GetNode(CVUString("ToggleButton")));
    ASSERT_NE(nullptr, toggle);
    ASSERT_NO_FATAL_FAILURE(ShowInMode(0));
    Rect label;
    ASSERT_TRUE(ScreenRect(toggle->GetNode(CVUString("Text")), &label));
    ASSERT_FALSE(Overlap(BoxRect(), label)) << Describe(BoxRect());
    // The middle of a bar, 6 units thick, 3 units in from the outline's edge.
    const float in = 3.0f * m_height / kHeight;
    const char* const bars[] = {"top", "bottom", "left", "right"};
    for (int bar = 0; bar < 4; ++bar)
    {
        SCOPED_TRACE(bars[bar]);
        const bool wasOn = toggle->IsToggledOn();
        HeldPress(static_cast<int>(label.CenterX()), static_cast<int>(label.CenterY()));
        ASSERT_NE(wasOn, toggle->IsToggledOn());
        ASSERT_EQ(toggle->GetNode(CVUString("Text")), Picked());
        Rect outline;
        ASSERT_TRUE(ScreenRect(m_inspector->GetHighlightView(), &outline));
        ASSERT_TRUE(outline.left < label.left && outline.bottom > label.bottom) << Describe(outline);
        const float x[] = {outline.CenterX(), outline.CenterX(), outline.left + in, outline.right - in};
        const float y[] = {outline.top + in, outline.bottom - in, outline.CenterY(), outline.CenterY()};
        HeldPress(static_cast<int>(x[bar]), static_cast<int>(y[bar]));
        EXPECT_EQ(wasOn, toggle->IsToggledOn()) << "the outline " << Describe(outline) << " took the press at ("
                                                << x[bar] << ", " << y[bar] << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SampleInspectorAtSize,
                         ::testing::Values(VuTestSampleSize{750, 1334}, VuTestSampleSize{480, 800},
                                           VuTestSampleSize{1080, 1920}),
                         VuTestSampleSizeName);
}  // namespace sample_inspector_test
