// The overlay and report tools as the loaded panel drives them: turning them
// on and off from their panel items, keys and pointer input routed to them
// while the panel is closed, the back button, and the device report's view.
#include <gtest/gtest.h>

#include <string>

#include "DevPanelTestSupport.h"
#include "debug/VuConsoleWidget.h"
#include "debug/VuDeviceInformationWidget.h"
#include "debug/VuSceneTreeViewer.h"
#include "debug/VuSceneTreeViewerWidget.h"
#include "debug/VuVirtualMouseWidget.h"
#include "event/VuEventDispatcher.h"
#include "event/VuTrackpadEvent.h"
#include "view/VuSceneView.h"
#include "input/VuBackButtonHandler.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"

using namespace devpaneltest;

namespace
{
// The loaded panel of an application with one staged scene of three nodes.
class DevTools : public testing::Test
{
protected:
    DevTools()
    {
        CVUSceneNode* root = new CVUSceneNode();
        root->SetName("Main");
        root->SetRenderTarget(
            CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 750, 1334))));
        CVUSceneNode* a = new CVUSceneNode();
        a->SetName("A");
        root->AddChild(a);
        CVUSceneNode* b = new CVUSceneNode();
        b->SetName("B");
        root->AddChild(b);
        fixture.app->GetSceneManager()->AddScene("Main", root, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
        panel = fixture.panel;
        fixture.OpenFully();
    }

    template <typename T>
    T* Widget(unsigned int* index)
    {
        const std::vector<CVUDevWidget*>& widgets = panel->GetWidgets();
        for (unsigned int i = 0; i < widgets.size(); ++i)
        {
            if (T* widget = dynamic_cast<T*>(widgets[i]))
            {
                *index = i;
                return widget;
            }
        }
        return nullptr;
    }

    PanelApp fixture;
    CVUDevPanel* panel = nullptr;
};
}  // namespace

TEST_F(DevTools, TheConsoleClosesThePanelWhenTurnedOnAndLeavesItOpenWhenTurnedOff)
{
    unsigned int index = 0;
    CVUConsoleWidget* console = Widget<CVUConsoleWidget>(&index);
    ASSERT_NE(nullptr, console);
    ASSERT_TRUE(panel->IsActive());
    panel->SimulatePanelItemClicked(index);
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, console->GetState());
    EXPECT_FALSE(panel->IsActive());

    fixture.OpenFully();
    panel->SimulatePanelItemClicked(index);
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, console->GetState());
    EXPECT_TRUE(panel->IsActive());

    // An item of the configuration subpanel while the console is off: on,
    // which closes the panel and its subpanel; the rebuilt titles do not open
    // the subpanel again behind the closing panel.
    console->OnConfigureButtonClicked();
    fixture.StepFrames(20);
    ASSERT_EQ(console, panel->GetConfiguredWidget());
    panel->SimulateConfigurationItemClicked(index, 2);
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, console->GetState());
    EXPECT_EQ(CVUConsoleWidget::FONT_SIZE_LARGE, console->GetFontSize());
    EXPECT_FALSE(panel->IsActive());
    EXPECT_EQ(nullptr, panel->GetConfiguredWidget());
    fixture.StepFrames(30);
    EXPECT_FALSE(panel->GetConfigurationSubpanel()->IsVisible());

    // While the console is on, its subpanel is rebuilt with the new mark
    // before the item closes the panel.
    fixture.OpenFully();
    console->OnConfigureButtonClicked();
    fixture.StepFrames(20);
    ASSERT_EQ(console, panel->GetConfiguredWidget());
    panel->SimulateConfigurationItemClicked(index, 0);
    EXPECT_EQ(CVUConsoleWidget::FONT_SIZE_SMALL, console->GetFontSize());
    EXPECT_FALSE(panel->IsActive());
    fixture.StepFrames(30);
    EXPECT_FALSE(panel->GetConfigurationSubpanel()->IsVisible());
    panel->SimulatePanelItemClicked(index);
}

TEST_F(DevTools, TheVirtualMouseAsksForNoRedrawWhileThePanelIsOpen)
{
    unsigned int index = 0;
    CVUVirtualMouseWidget* mouse = Widget<CVUVirtualMouseWidget>(&index);
    ASSERT_NE(nullptr, mouse);
    panel->SimulatePanelItemClicked(index);
    EXPECT_FALSE(panel->IsActive());
    EXPECT_EQ(glm::vec2(375.0f, 667.0f), mouse->GetCursorPosition());

    // Keys reach it through the panel while the panel is closed.
    EXPECT_TRUE(panel->HandleKeyInputs(KeyDown(VU_KEY_RIGHT_ARROW)));
    EXPECT_EQ(376.0f, mouse->GetCursorPosition().x);
    EXPECT_TRUE(panel->HandleKeyInputs(KeyUp(VU_KEY_RIGHT_ARROW)));

    panel->Open();
    mouse->OnHandleKeyInputs(KeyDown(VU_KEY_DOWN_ARROW));
    EXPECT_FALSE(mouse->OnUpdate(nullptr));
    panel->Close();
    fixture.StepFrames(20);
    EXPECT_TRUE(mouse->OnUpdate(nullptr));
}

TEST_F(DevTools, TheTreeViewerTakesEveryKeyAndWheelWhileOnAndEscapeOrBackTurnItOff)
{
    unsigned int index = 0;
    CVUSceneTreeViewerWidget* widget = Widget<CVUSceneTreeViewerWidget>(&index);
    ASSERT_NE(nullptr, widget);
    EXPECT_EQ(nullptr, widget->GetViewer());
    EXPECT_FALSE(widget->OnHandleKeyInputs(KeyDown(VU_KEY_DOWN_ARROW)));

    panel->SimulatePanelItemClicked(index);
    ASSERT_NE(nullptr, widget->GetViewer());
    CVUSceneTreeViewer* viewer = widget->GetViewer();
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
    EXPECT_TRUE(viewer->IsActive());
    EXPECT_FALSE(panel->IsActive());
    EXPECT_TRUE(widget->OnUpdate(nullptr));

    // Every key is consumed; Left, Right and Enter change nothing.
    EXPECT_TRUE(panel->HandleKeyInputs(KeyDown(VU_KEY_DOWN_ARROW)));
    EXPECT_TRUE(panel->HandleKeyInputs(KeyDown(VU_KEY_DEFAULT, 'a')));
    EXPECT_TRUE(panel->HandleKeyInputs(KeyDown(VU_KEY_LEFT_ARROW)));
    EXPECT_TRUE(panel->HandleKeyInputs(KeyDown(VU_KEY_ENTER)));
    EXPECT_EQ(1, viewer->GetSelectionIndex());

    // Presses near the bottom and top edges act as Down and Up.
    EXPECT_TRUE(panel->HandleActionInputs(375, 1330, 0, 0, VU_ACTION_DOWN, 0, false));
    EXPECT_TRUE(panel->HandleActionInputs(375, 1330, 0, 0, VU_ACTION_UP, 0, false));
    EXPECT_EQ(2, viewer->GetSelectionIndex());
    EXPECT_TRUE(panel->HandleActionInputs(375, 4, 0, 0, VU_ACTION_DOWN, 0, false));
    EXPECT_TRUE(panel->HandleActionInputs(375, 4, 0, 0, VU_ACTION_UP, 0, false));
    EXPECT_EQ(1, viewer->GetSelectionIndex());
    // Held: repeated after 750 ms, then every 50 ms.
    EXPECT_TRUE(panel->HandleActionInputs(375, 1330, 0, 0, VU_ACTION_DOWN, 0, false));
    EXPECT_EQ(2, viewer->GetSelectionIndex());
    fixture.StepFrames(40, 20);  // 800 ms
    EXPECT_GE(viewer->GetSelectionIndex(), 3);
    EXPECT_TRUE(panel->HandleActionInputs(375, 1330, 0, 0, VU_ACTION_UP, 0, false));
    const int held = viewer->GetSelectionIndex();
    fixture.StepFrames(20, 20);
    EXPECT_EQ(held, viewer->GetSelectionIndex());

    // The wheel is consumed even when F2 made the viewer inactive.
    EXPECT_TRUE(panel->HandleKeyInputs(KeyDown(VU_KEY_F2)));
    EXPECT_FALSE(viewer->IsActive());
    EXPECT_TRUE(panel->HandleActionInputs(10, 600, -1, 0, VU_ACTION_WHEEL, 0, false));
    EXPECT_EQ(held, viewer->GetSelectionIndex());
    EXPECT_TRUE(panel->HandleKeyInputs(KeyDown(VU_KEY_F2)));

    EXPECT_TRUE(panel->HandleKeyInputs(KeyDown(VU_KEY_ESCAPE)));
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
    EXPECT_FALSE(viewer->IsActive());
    EXPECT_FALSE(panel->HandleKeyInputs(KeyDown(VU_KEY_DOWN_ARROW)));

    // On again; the back button turns it off and it stops listening.
    fixture.OpenFully();
    panel->SimulatePanelItemClicked(index);
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
    EXPECT_TRUE(CVUBackButtonHandler::NotifyBackButtonPressed());
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
    EXPECT_EQ(viewer, widget->GetViewer());
}

TEST_F(DevTools, TheDeviceReportIsBuiltEachTimeItsViewIsShown)
{
    unsigned int index = 0;
    CVUDeviceInformationWidget* widget = Widget<CVUDeviceInformationWidget>(&index);
    ASSERT_NE(nullptr, widget);
    fixture.app->SetVersion("1.0");
    panel->SimulatePanelItemClicked(index);
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
    EXPECT_FALSE(panel->IsActive());
    const std::string first = widget->GetText().ToStdString();
    EXPECT_EQ(0u, first.find("\\{color:white}\\{font-size:16}General\\{end}\n\n"));
    EXPECT_NE(std::string::npos, first.find("\\{color:gray}OS Name: \\{color:white}Linux\n"));
    EXPECT_NE(std::string::npos, first.find("\\{color:gray}Version: \\{color:white}1.0\n"));

    // Not rebuilt while it stays.
    fixture.app->SetVersion("2.0");
    fixture.StepFrames(20);
    EXPECT_EQ(first, widget->GetText().ToStdString());

    // Off (Escape), then on again: a new report.
    EXPECT_TRUE(panel->HandleKeyInputs(KeyDown(VU_KEY_ESCAPE)));
    fixture.StepFrames(40);
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
    fixture.OpenFully();
    panel->SimulatePanelItemClicked(index);
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
    EXPECT_NE(std::string::npos, widget->GetText().ToStdString().find("\\{color:gray}Version: \\{color:white}2.0\n"));
}

// Enter with the cursor over a push button clicks it like a touch: here the
// open panel's first item, reached through the scene manager's routing.
TEST_F(DevTools, EnterClicksThePushButtonUnderTheVirtualCursor)
{
    unsigned int index = 0;
    CVUVirtualMouseWidget* mouse = Widget<CVUVirtualMouseWidget>(&index);
    ASSERT_NE(nullptr, mouse);
    panel->SimulatePanelItemClicked(index);  // on; the panel closes
    fixture.OpenFully();
    ASSERT_TRUE(panel->IsFullyOpen());

    CVUSceneView* item = panel->GetPanelItem(0);
    ASSERT_NE(nullptr, item);
    CVUSceneNode* button = item->GetNode<CVUSceneView>(CVUString("Btn-PanelItem"));
    ASSERT_NE(nullptr, button);
    CVUSceneTreeViewer viewer(fixture.app->GetSceneManager());
    const CVUAABB box = viewer.GetScreenAABBForNode(button);
    const glm::vec2 target(box.GetCentroid().x, box.GetCentroid().y);

    // A trackpad swipe puts the cursor on the button's centre.
    const glm::vec2 from = mouse->GetCursorPosition();
    CVUTrackpadEvent down(VU_TRACKPAD_DOWN);
    CVUTrackpadEvent move(VU_TRACKPAD_MOVE);
    move.SetPosition(glm::vec2((target.x - from.x) / 375.0f, (target.y - from.y) / 667.0f));
    const CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
    mouse->OnPreFilterEvent(dispatcher, &down, nullptr);
    mouse->OnPreFilterEvent(dispatcher, &move, nullptr);
    EXPECT_NEAR(target.x, mouse->GetCursorPosition().x, 1.0f);
    EXPECT_NEAR(target.y, mouse->GetCursorPosition().y, 1.0f);

    CVUTestLogCapture capture;
    const std::string clicked =
        "Dev widget clicked at index 0 with title '" + panel->GetWidgets()[0]->GetTitle().ToStdString() + "'";
    auto frames = [this](int count) {
        for (int i = 0; i < count; ++i)
        {
            fixture.AdvanceTime(20000);
            fixture.app->Update(true, true);
        }
    };
    // Enter down and up, each followed by frames past the list's delayed down.
    auto click = [&]() {
        EXPECT_TRUE(mouse->OnHandleKeyInputs(KeyDown(VU_KEY_ENTER)));
        frames(10);
        EXPECT_TRUE(mouse->OnHandleKeyInputs(KeyUp(VU_KEY_ENTER)));
        frames(10);
    };
    // The list takes the first press after the panel opened for itself.
    click();
    const int before = CountLines(capture, "CVUDevPanel", clicked);
    click();
    EXPECT_EQ(before + 1, CountLines(capture, "CVUDevPanel", clicked));
}
