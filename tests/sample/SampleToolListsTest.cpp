// The developer tools' lists and controls in the sample, in-process on the
// headless host (llvmpipe) at 750 x 1334 and 480 x 800 with real key and
// pointer input: the inspector's configuration list shows a scroll bar when
// its items overflow it, a drag brings its last item into view, and a list
// whose items shrink is scrolled back within its end; the tools' controls
// stand clear of the frame-statistics band.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <memory>
#include <string>

#include "../host/HostTestSupport.h"
#include "SampleInProcess.h"
#include "Transition.h"
#include "VuHost_Linux.h"
#include "VuroEngineVaruzoSampleApp.h"
#include "debug/VuDevPanel.h"
#include "debug/VuDevWidgetWithView.h"
#include "debug/VuInspectorWidget.h"
#include "event/VuEvent.h"
#include "renderer/VuGL.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "support/VuTestFramePixels.h"
#include "support/VuTestHeadlessHost.h"
#include "utility/VuAABB.h"
#include "view/VuPushButtonView.h"
#include "view/VuSceneView.h"
#include "view/VuScrollingView.h"

namespace sample_tool_lists_test
{
using sampletest::Describe;
using sampletest::Rect;
using sampletest::ScreenRect;

// The sample on the headless host at the size of the case, on its main
// screen, its frame clock stepped by hand.
class SampleToolLists : public ::testing::TestWithParam<VuTestSampleSize>, protected sampletest::InProcessSample
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LaunchSample(GetParam().width, GetParam().height));
        ASSERT_NE(nullptr, m_panel);
        ASSERT_TRUE(Settle("MainScreen"));
    }
    void TearDown() override { EndSample(); }

    // A finger drawn from one height to another in steps of 20 pixels, a
    // frame each, held still for a few frames before it is lifted.
    void Drag(int x, int fromY, int toY)
    {
        m_host->OnPointer(VU_ACTION_DOWN, x, fromY, 0);
        Step();
        const int step = toY < fromY ? -20 : 20;
        for (int y = fromY + step; (step < 0 ? y > toY : y < toY); y += step)
        {
            m_host->OnPointer(VU_ACTION_MOVE, x, y, 0);
            Step();
        }
        for (int i = 0; i < 10; ++i)
        {
            m_host->OnPointer(VU_ACTION_MOVE, x, toY, 0);
            Step();
        }
        m_host->OnPointer(VU_ACTION_UP, x, toY, 0);
        Step();
    }
    vutest::FramePixel ReadPixel(int x, int y) const { return vutest::FramePixelAt(x, y, GetParam().height); }

    CVUInspectorWidget* Inspector() const { return PanelWidget<CVUInspectorWidget>(); }
    // A real press on the inspector's configure arrow, then frames until the
    // subpanel's fade has ended and its list has settled.
    void OpenTheInspectorsConfiguration()
    {
        CVUSceneView* item = m_panel->GetPanelItem(Inspector()->GetIndexInPanel());
        ASSERT_NE(nullptr, item);
        CVUSceneNode* arrow = item->GetNode(CVUString("Btn-ConfigureArrow"));
        ASSERT_NE(nullptr, arrow);
        Click(ScreenRect(arrow));
        ASSERT_TRUE(m_panel->IsConfigurationSubpanelOpen());
        for (int i = 0; i < 30; ++i)
        {
            Step();
        }
    }
    CVUScrollingView* ConfigurationList() const
    {
        return m_panel->GetConfigurationSubpanel()->GetNode<CVUScrollingView>(
            CVUString("ScrollingConfigurationPanel"));
    }
    // The subpanel's configuration item with the button id given, or null.
    CVUPushButtonView* ConfigurationItem(int id) const
    {
        CVUScrollingView* list = ConfigurationList();
        for (unsigned int i = 0; list != nullptr && i < list->GetChildCount(); ++i)
        {
            CVUPushButtonView* button = VuDynamicCast<CVUPushButtonView>(list->GetChild(i));
            if (button != nullptr && button->GetButtonID() == id && button->GetParent() == list)
                return button;
        }
        return nullptr;
    }
    int ConfigurationItemCount() const
    {
        int count = 0;
        while (ConfigurationItem(count) != nullptr)
            ++count;
        return count;
    }
};

// With a node ignored, the inspector's configuration list holds nine items,
// which overflow it: a scroll bar shows beside the list, a drag brings the
// ninth item fully into view, and choosing it (the list shrinks to eight,
// which fit) leaves the list at its start, the first item's title below the
// subpanel's header, and the bar hidden.
TEST_P(SampleToolLists, TheConfigurationListScrollsToItsLastItemAndBackWithinItsEnd)
{
    const float unit = static_cast<float>(GetParam().height) / 1334.0f;
    // The inspector on, and a node picked by a press in the middle of the screen.
    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    CVUInspectorWidget* inspector = Inspector();
    ASSERT_NE(nullptr, inspector);
    m_panel->SimulateConfigurationItemClicked(inspector->GetIndexInPanel(), 3);
    ASSERT_TRUE(StepUntil([&] { return !m_panel->IsVisible() && inspector->GetView() != nullptr; }));
    Click(GetParam().width / 2, GetParam().height / 2);
    ASSERT_TRUE(inspector->GetCurrentNode());

    // "Ignore Highlighted Node" (it closes the panel), then the list again.
    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    ASSERT_NO_FATAL_FAILURE(OpenTheInspectorsConfiguration());
    ASSERT_EQ(8, ConfigurationItemCount());
    Click(ScreenRect(ConfigurationItem(0)));
    ASSERT_TRUE(StepUntil([&] { return !m_panel->IsVisible(); }));
    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    ASSERT_NO_FATAL_FAILURE(OpenTheInspectorsConfiguration());
    ASSERT_EQ(9, ConfigurationItemCount());

    CVUScrollingView* list = ConfigurationList();
    ASSERT_NE(nullptr, list);
    const Rect listRect = ScreenRect(list);
    Rect last = ScreenRect(ConfigurationItem(8));
    EXPECT_GT(last.bottom, listRect.bottom + 1.0f) << "the ninth item fits: nothing to scroll";

    // The bar: shown beside the list, its thumb drawn light over the
    // subpanel, shorter than the list by the part of the items it hides.
    CVUSceneNode* bar = m_panel->GetConfigurationSubpanel()->GetNode(CVUString("SubpanelScrollBar"));
    ASSERT_NE(nullptr, bar) << "the list has no scroll bar";
    ASSERT_TRUE(bar->IsTrulyVisible()) << "the overflowing list shows no scroll bar";
    CVUSceneNode* thumb = bar->GetNode(CVUString("Thumb"));
    ASSERT_NE(nullptr, thumb);
    const Rect barRect = ScreenRect(bar);
    Rect thumbRect = ScreenRect(thumb);
    EXPECT_GE(barRect.left, listRect.right - 1.0f) << "the bar lies over the list";
    EXPECT_NEAR(listRect.top, thumbRect.top, 1.0f);
    EXPECT_LT(thumbRect.bottom - thumbRect.top, (listRect.bottom - listRect.top) * 0.98f);
    EXPECT_GT(thumbRect.bottom - thumbRect.top, (listRect.bottom - listRect.top) * 0.8f);
    const int thumbX = static_cast<int>(thumbRect.CenterX());
    const vutest::FramePixel thumbPixel = ReadPixel(thumbX, static_cast<int>(thumbRect.CenterY()));
    const vutest::FramePixel besidePixel = ReadPixel(thumbX, static_cast<int>(thumbRect.bottom) + 3);
    EXPECT_GT(thumbPixel.r, 150) << "thumb " << thumbPixel.r << "," << thumbPixel.g << "," << thumbPixel.b;
    EXPECT_LT(besidePixel.r, thumbPixel.r - 60) << "track " << besidePixel.r;

    // A drag up the list brings the ninth item fully into view, the thumb
    // to the track's end.
    Drag(static_cast<int>(listRect.CenterX()), static_cast<int>(listRect.bottom - 40.0f * unit),
         static_cast<int>(listRect.top + 200.0f * unit));
    ASSERT_TRUE(StepUntil([&] { return !list->GetVerticalController()->IsScrolling(); }));
    for (int i = 0; i < 10; ++i)
        Step();
    last = ScreenRect(ConfigurationItem(8));
    EXPECT_LE(last.bottom, listRect.bottom + 1.0f) << Describe(last) << " in " << Describe(listRect);
    EXPECT_GE(last.top, listRect.top - 1.0f);
    thumbRect = ScreenRect(thumb);
    EXPECT_NEAR(listRect.bottom, thumbRect.bottom, 1.0f);

    // "Clear Ignored Nodes List": eight items, which fit the list from its top.
    Click(last);
    ASSERT_TRUE(m_panel->IsConfigurationSubpanelOpen());
    for (int i = 0; i < 40; ++i)
        Step();
    ASSERT_EQ(8, ConfigurationItemCount());
    const Rect first = ScreenRect(ConfigurationItem(0));
    EXPECT_NEAR(listRect.top, first.top, 1.0f) << "the list stays scrolled: " << Describe(first);
    CVUSceneNode* title = ConfigurationItem(0)->GetNode(CVUString("Placeholder-Title"));
    ASSERT_NE(nullptr, title);
    EXPECT_GE(ScreenRect(title).top, listRect.top) << "the first title is under the header";
    const Rect eighth = ScreenRect(ConfigurationItem(7));
    EXPECT_LE(listRect.bottom - eighth.bottom, 45.0f * unit) << "an empty band below the last item";
    EXPECT_FALSE(bar->IsTrulyVisible()) << "a scroll bar beside a list that fits";
}

// The frame-statistics band at the top of the frame covers none of the
// tools' controls: Device Information's "X", and the inspector's "X" and
// "tap to move", each stand below it and show their own pixels there; the
// report's text still ends on the screen.
class SampleToolControls : public SampleToolLists
{
};

TEST_P(SampleToolControls, StandClearOfTheFrameStatisticsBand)
{
    m_app->SetShowFPS(true);
    ASSERT_TRUE(StepUntil([&] { return m_app->GetFPSBandHeight() > 0; }));
    const int band = m_app->GetFPSBandHeight();
    EXPECT_EQ(16, band) << "the band's text fits one line at this width";

    // Device Information (A), which closes the panel and comes in.
    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    Key(XK_A, "A");
    CVUDevWidgetWithView* information = dynamic_cast<CVUDevWidgetWithView*>(m_panel->GetWidgets().back());
    ASSERT_NE(nullptr, information);
    ASSERT_TRUE(StepUntil([&] { return !m_panel->IsVisible() && information->GetView() != nullptr; }));
    for (int i = 0; i < 30; ++i)
        Step();
    CVUSceneNode* close = information->GetView()->GetNode(CVUString("Btn-Close"));
    ASSERT_NE(nullptr, close);
    Rect rect = ScreenRect(close);
    EXPECT_GE(rect.top, static_cast<float>(band)) << "Device Information's X at " << Describe(rect);
    vutest::FramePixel face = ReadPixel(static_cast<int>(rect.left) + 3, static_cast<int>(rect.top) + 2);
    EXPECT_GT(face.r, 140) << "Device Information's X: " << face.r << "," << face.g << "," << face.b;
    EXPECT_LT(face.g, 60);
    CVUSceneNode* text = information->GetView()->GetNode(CVUString("TextWidgetTextScroll"));
    ASSERT_NE(nullptr, text);
    EXPECT_LE(ScreenRect(text).bottom, static_cast<float>(GetParam().height)) << Describe(ScreenRect(text));
    Click(rect);
    ASSERT_TRUE(StepUntil([&] { return information->GetView() == nullptr; }));

    // The inspector, its box in the top corner where it first comes in.
    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    CVUInspectorWidget* inspector = Inspector();
    m_panel->SimulateConfigurationItemClicked(inspector->GetIndexInPanel(), 3);
    ASSERT_TRUE(StepUntil([&] { return !m_panel->IsVisible() && inspector->GetView() != nullptr; }));
    for (int i = 0; i < 30; ++i)
        Step();
    CVUSceneNode* box = inspector->GetView()->GetNode(CVUString("Inspector"));
    ASSERT_NE(nullptr, box);
    close = box->GetNode(CVUString("Btn-Close"));
    CVUSceneNode* hint = box->GetNode(CVUString("Text"));
    ASSERT_TRUE(close != nullptr && hint != nullptr);
    rect = ScreenRect(close);
    EXPECT_GE(rect.top, static_cast<float>(band)) << "the inspector's X at " << Describe(rect);
    face = ReadPixel(static_cast<int>(rect.left) + 3, static_cast<int>(rect.top) + 2);
    EXPECT_GT(face.r, 140) << "the inspector's X: " << face.r << "," << face.g << "," << face.b;
    EXPECT_LT(face.g, 60);
    const Rect hintRect = ScreenRect(hint);
    EXPECT_GE(hintRect.top, static_cast<float>(band)) << "\"tap to move\" at " << Describe(hintRect);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SampleToolLists,
                         ::testing::Values(VuTestSampleSize{750, 1334}, VuTestSampleSize{480, 800}),
                         VuTestSampleSizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, SampleToolControls,
                         ::testing::Values(VuTestSampleSize{750, 1334}, VuTestSampleSize{480, 800},
                                           VuTestSampleSize{1080, 1920}),
                         VuTestSampleSizeName);
}  // namespace sample_tool_lists_test
