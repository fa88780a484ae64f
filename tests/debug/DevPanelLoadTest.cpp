// Loading the developer panel from its templates on the first opening, and
// what a missing template, node or dispatcher costs.

#include "DevPanelAssetCopy.h"
#include "DevPanelTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "debug/VuAssetsViewerWidget.h"
#include "debug/VuDevWidgetWithText.h"
#include "debug/VuSceneTreeViewerWidget.h"
#include "event/VuEventDispatcher.h"
#include "input/VuBackButtonHandler.h"
#include "input/VuBackButtonOverlay.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuTextSceneNode.h"
#include "view/VuPushButtonView.h"
#include "view/VuSceneView.h"
#include "view/VuScrollingView.h"

using namespace devpaneltest;

namespace
{
const char* const MISSING_ASSETS =
    "Failed to load dev panel assets. Was the build script configured to copy dev panel assets?";

}  // namespace

TEST(DevPanelLoad, NothingIsLoadedOrRoutedBeforeTheFirstOpening)
{
    PanelApp fixture;
    ASSERT_TRUE(fixture.initialized);
    CVUDevPanel* panel = fixture.panel;
    RecordingWidget* widget = new RecordingWidget("Early", CVUDevWidget::STATE_ACTIVE);
    panel->AddWidget(widget, CVUDevPanel::INSERT_BACK);

    EXPECT_EQ(nullptr, fixture.app->GetSceneManager()->GetScene(CVUString("DevPanel")));
    EXPECT_FALSE(panel->HandleKeyInputs(HostKey(XK_a, 0, true)));
    EXPECT_FALSE(panel->HandleKeyInputs(HostKey(XK_Escape, 0, true)));
    EXPECT_FALSE(panel->HandleKeyInputs(HostKey(XK_Escape, 0, false)));
    EXPECT_FALSE(panel->HandleActionInputs(375, 667, 0, 0, VU_ACTION_DOWN, 0, false));
    EXPECT_FALSE(panel->HandleActionInputs(375, 667, 0, 0, VU_ACTION_UP, 0, false));
    bool skip = false;
    widget->askToSkip = true;
    widget->redraw = true;
    EXPECT_FALSE(panel->Update(&skip));
    EXPECT_FALSE(skip);
    panel->Draw();
    EXPECT_TRUE(widget->calls.empty());
    EXPECT_FALSE(panel->IsLoaded());
}

TEST(DevPanelLoad, FirstOpenStagesThePanelWithTenItems)
{
    PanelApp fixture;
    ASSERT_TRUE(fixture.initialized);
    CVUDevPanel* panel = fixture.panel;
    CVUSceneManager* manager = fixture.app->GetSceneManager();

    CVUTestLogCapture capture;
    panel->Open();
    for (const CVUTestLogCapture::Line& line : capture.Lines())
    {
        if (line.severity <= VU_LOG_SEVERITY_WARNING)
        {
            ADD_FAILURE() << line.tag << ": " << line.text;
        }
    }
    ASSERT_TRUE(panel->IsLoaded());
    EXPECT_TRUE(panel->IsActive());
    EXPECT_TRUE(panel->IsVisible());
    CVUSceneView* root = panel->GetPanelView();
    EXPECT_EQ(root, manager->GetScene(CVUString("DevPanel")));
    EXPECT_STREQ("VuroEngineDevPanelMainView", root->GetName().GetData());
    VU_INT32 layer = 0;
    EXPECT_TRUE(manager->GetSceneLayerIndex(CVUString("DevPanel"), layer));
    EXPECT_EQ(10000000, layer);
    CVUSceneManager::LAYER_TYPE layerType = CVUSceneManager::VU_LAYER_OPAQUE;
    CVUViewport viewport;
    EXPECT_TRUE(manager->GetSceneProperties(CVUString("DevPanel"), layerType, viewport));
    EXPECT_EQ(CVUSceneManager::VU_LAYER_TRANSPARENT, layerType);
    EXPECT_TRUE(root->GetNodes(CVUString("PanelItem")).empty()) << "the placeholders are deleted";

    ASSERT_EQ(10u, panel->GetWidgets().size());
    for (unsigned int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        CVUSceneView* item = panel->GetPanelItem(i);
        ASSERT_NE(nullptr, item);
        CVUPushButtonView* button = item->GetNode<CVUPushButtonView>(CVUString("Btn-PanelItem"));
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(static_cast<int>(i), button->GetButtonID());
        EXPECT_EQ(panel->GetWidgets()[i]->GetTitle(),
                  item->GetNode<CVUTextSceneNode>(CVUString("Placeholder-Title"))->GetText());
    }
    CVUSceneView* focused = manager->GetViewWithFocus();
    ASSERT_NE(nullptr, focused);
    EXPECT_NE(nullptr, panel->GetPanelItem(0)->GetViewWithFocus()) << "the focus is on the first item";

    // Opening again neither loads again nor logs.
    panel->Close();
    capture.Clear();
    panel->Open();
    EXPECT_TRUE(capture.Texts(VU_LOG_SEVERITY_ERROR).empty());
    panel->Initialize();
    EXPECT_TRUE(HasLine(capture, "CVUDevPanel", VU_LOG_SEVERITY_ERROR, "Already initialized."));
}

TEST(DevPanelLoad, MissingPieces)
{
    struct Row
    {
        const char* name;
        std::function<bool(AssetCopy&)> prepare;
        const char* line;
        bool loaded;
        bool items;
    };
    const Row rows[] = {
        {"no root template",
         [](AssetCopy& copy) {
             copy.Remove("VuroEngineDevPanel_RootPanel");
             return true;
         },
         MISSING_ASSETS, false, false},
        {"no scrolling panel",
         [](AssetCopy& copy) {
             return copy.Repack("VuroEngineDevPanel_PanelContainer", "name: \"ScrollingPanel\"",
                                "name: \"SomethingElse\"");
         },
         "Could not locate scrolling panel.", true, false},
        {"no item template",
         [](AssetCopy& copy) {
             copy.Remove("VuroEngineDevPanel_PanelItem");
             return true;
         },
         "Could not locate view template for panel items.", true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        AssetCopy copy;
        ASSERT_TRUE(row.prepare(copy));
        PanelApp fixture(copy.Path());
        CVUTestLogCapture capture;
        fixture.panel->Open();
        EXPECT_EQ(1, CountLines(capture, "CVUDevPanel", row.line));
        EXPECT_TRUE(HasLine(capture, "CVUDevPanel", VU_LOG_SEVERITY_ERROR, row.line));
        EXPECT_EQ(row.loaded, fixture.panel->IsLoaded());
        EXPECT_EQ(nullptr, fixture.panel->GetPanelItem(0));
        if (!row.loaded)
        {
            // The next opening tries again.
            fixture.panel->Open();
            EXPECT_EQ(2, CountLines(capture, "CVUDevPanel", row.line));
        }
    }
}

TEST(DevPanelLoad, WithoutADefaultDispatcherThePanelWorksWithoutItsFilter)
{
    PanelApp fixture;
    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
    CVUEventDispatcher::SetDefaultDispatcher(CVUSharedPtr<CVUEventDispatcher>());
    CVUTestLogCapture capture;
    fixture.panel->Open();
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    EXPECT_TRUE(HasLine(capture, "CVUDevPanel", VU_LOG_SEVERITY_ERROR,
                        "Could not locate default event dispatcher. Some widgets may not function properly."));
    EXPECT_TRUE(fixture.panel->IsLoaded());
    EXPECT_NE(nullptr, fixture.panel->GetPanelItem(9));
}

namespace
{
// The application's own back listener, as the sample's router registers one.
class AppBackListener : public CVUBackButtonHandler::Listener
{
public:
    bool OnBackButtonPressed() override
    {
        ++presses;
        return true;
    }
    int presses = 0;
};
}  // namespace

// Opening the panel over an application that listens for the back action
// logs no warning; a back press reaches the open panel first and closes it,
// the next one reaches the application.
TEST(DevPanelLoad, OpenPanelTakesTheBackPressBeforeTheApplicationWithoutAWarning)
{
    PanelApp fixture;
    ASSERT_TRUE(fixture.initialized);
    CVUDevPanel* panel = fixture.panel;
    AppBackListener application;
    CVUBackButtonHandler::AddListener(&application);
    CVUTestLogCapture capture;
    panel->Open();
    ASSERT_TRUE(panel->IsActive());
    for (const CVUTestLogCapture::Line& line : capture.Lines())
    {
        EXPECT_GT(line.severity, VU_LOG_SEVERITY_WARNING) << line.tag << ": " << line.text;
    }
    EXPECT_TRUE(CVUBackButtonHandler::NotifyBackButtonPressed());
    EXPECT_FALSE(panel->IsActive());
    EXPECT_EQ(0, application.presses);
    EXPECT_TRUE(CVUBackButtonHandler::NotifyBackButtonPressed());
    EXPECT_EQ(1, application.presses);
    CVUBackButtonHandler::RemoveListener(&application);
}

// The widgets that show a view of their own (the assets viewer, the text
// widgets, the scene tree viewer) hear back presses through the panel while
// shown: showing one over an application that listens for the back action logs
// no warning about a second listener, the first press hides the widget and the
// next one reaches the application.
TEST(DevPanelLoad, ShownWidgetsTakeTheBackPressBeforeTheApplicationWithoutAWarning)
{
    PanelApp fixture;
    ASSERT_TRUE(fixture.initialized);
    CVUDevPanel* panel = fixture.panel;
    AppBackListener application;
    CVUBackButtonHandler::AddListener(&application);
    fixture.OpenFully();  // builds the widgets
    struct Case
    {
        const char* name;
        std::function<bool(CVUDevWidget*)> is;
    };
    const Case cases[] = {
        {"assets viewer", [](CVUDevWidget* w) { return dynamic_cast<CVUAssetsViewerWidget*>(w) != nullptr; }},
        {"text widget", [](CVUDevWidget* w) { return dynamic_cast<CVUDevWidgetWithText*>(w) != nullptr; }},
        {"scene tree viewer", [](CVUDevWidget* w) { return dynamic_cast<CVUSceneTreeViewerWidget*>(w) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CVUDevWidget* widget = nullptr;
        for (CVUDevWidget* candidate : panel->GetWidgets())
        {
            if (c.is(candidate))
            {
                widget = candidate;
                break;
            }
        }
        ASSERT_NE(nullptr, widget);
        fixture.OpenFully();
        CVUTestLogCapture capture;
        widget->SimulatePanelItemClicked();
        fixture.StepFrames(20);
        fixture.app->Update(false, false);
        ASSERT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
        EXPECT_FALSE(HasLine(capture, "CVUBackButtonHandler", VU_LOG_SEVERITY_WARNING,
                             "More than one listener is registered - this may not be desirable."));
        for (const CVUTestLogCapture::Line& line : capture.Lines())
        {
            EXPECT_NE("CVUBackButtonHandler", line.tag) << line.text;
        }
        // The panel, if still open, closes first; then the widget hides.
        if (panel->IsActive())
        {
            EXPECT_TRUE(CVUBackButtonHandler::NotifyBackButtonPressed());
        }
        EXPECT_TRUE(CVUBackButtonHandler::NotifyBackButtonPressed());
        fixture.StepFrames(20);
        EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
        EXPECT_EQ(0, application.presses);
        EXPECT_TRUE(CVUBackButtonHandler::NotifyBackButtonPressed());
        EXPECT_EQ(1, application.presses);
        application.presses = 0;
    }
    CVUBackButtonHandler::RemoveListener(&application);
}

// A closed panel is off the stage while no widget shows a view, so the
// scene update neither walks nor draws it; opening stages it again, and a
// widget's view keeps it staged while the panel is closed.
TEST(DevPanelLoad, ClosedPanelLeavesTheStageUntilNeeded)
{
    PanelApp fixture;
    ASSERT_TRUE(fixture.initialized);
    CVUDevPanel* panel = fixture.panel;
    CVUSceneManager* manager = fixture.app->GetSceneManager();
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            fixture.StepFrames(1);
            fixture.app->Update(false, false);
        }
    };
    fixture.OpenFully();
    EXPECT_TRUE(manager->IsSceneStaged(CVUString("DevPanel")));
    panel->Close();
    frames(30);
    ASSERT_FALSE(panel->IsVisible());
    EXPECT_FALSE(manager->IsSceneStaged(CVUString("DevPanel")));
    EXPECT_EQ(panel->GetPanelView(), manager->GetScene(CVUString("DevPanel"))) << "still registered";

    panel->Open();
    EXPECT_TRUE(manager->IsSceneStaged(CVUString("DevPanel")));
    frames(30);
    // A view in the widgets container keeps the closed panel on the stage.
    CVUSceneView* view = new CVUSceneView();
    panel->GetWidgetsContainer()->AddChild(view);
    panel->Close();
    frames(30);
    EXPECT_TRUE(manager->IsSceneStaged(CVUString("DevPanel")));
    panel->GetWidgetsContainer()->RemoveChild(view);
    delete view;
    frames(2);
    EXPECT_FALSE(manager->IsSceneStaged(CVUString("DevPanel")));
}

// Every panel item of the ten system widgets lies inside the list, none cut
// at its bottom; subtitles are one line of box text that ends with an
// ellipsis when it is longer than the item.
TEST(DevPanelLoad, EveryPanelItemFitsTheListAndSubtitlesEndWithAnEllipsis)
{
    PanelApp fixture;
    ASSERT_TRUE(fixture.initialized);
    CVUDevPanel* panel = fixture.panel;
    fixture.OpenFully();
    for (int i = 0; i < 3; ++i)
    {
        fixture.app->Update(true, false);
    }
    CVUScrollingView* list = panel->GetPanelView()->GetNode<CVUScrollingView>(CVUString("ScrollingPanel"));
    ASSERT_NE(nullptr, list);
    const float listHeight = list->GetSize().y;
    ASSERT_GT(listHeight, 0.0f);
    ASSERT_EQ(10u, panel->GetWidgets().size());
    for (unsigned int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        CVUSceneView* item = panel->GetPanelItem(i);
        ASSERT_NE(nullptr, item);
        EXPECT_GE(item->GetPosition().y, 0.0f);
        EXPECT_LE(item->GetPosition().y + item->GetSize().y, listHeight + 0.5f)
            << "item at " << item->GetPosition().y << ", " << item->GetSize().y << " high, in a list "
            << listHeight << " high";
        CVUTextSceneNode* subtitle = item->GetNode<CVUTextSceneNode>(CVUString("Placeholder-Subtitle"));
        ASSERT_NE(nullptr, subtitle);
        EXPECT_FALSE(subtitle->IsPointType());
        EXPECT_TRUE(subtitle->GetEllipses());
    }
}

// A press where a panel item stood reaches nothing of the panel once it is
// closed, also while a view in the widgets container keeps its scene staged.
TEST(DevPanelLoad, ClosedPanelItemsAreNotPicked)
{
    PanelApp fixture;
    ASSERT_TRUE(fixture.initialized);
    CVUDevPanel* panel = fixture.panel;
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            fixture.StepFrames(1);
            fixture.app->Update(false, false);
        }
    };
    // The first item's button: x 85 to 555, from y 263 (the list at 260).
    auto click = [&] {
        fixture.app->HandleActionInputs(300, 300, VU_ACTION_DOWN, 0, false);
        CVUEventDispatcher::GetDefaultDispatcher()->ProcessAllEvents();
        fixture.app->HandleActionInputs(300, 300, VU_ACTION_UP, 0, false);
        CVUEventDispatcher::GetDefaultDispatcher()->ProcessAllEvents();
        frames(1);
    };
    fixture.OpenFully();
    frames(3);
    {
        CVUTestLogCapture capture;
        click();
        EXPECT_EQ(1, CountLines(capture, "CVUDevPanel", "Dev widget clicked at index 0 with title 'FPS Indicator'"))
            << "the open panel's first item is under the press";
    }
    CVUSceneView* view = new CVUSceneView();
    panel->GetWidgetsContainer()->AddChild(view);
    panel->Close();
    frames(30);
    ASSERT_FALSE(panel->IsVisible());
    for (int round = 0; round < 2; ++round)
    {
        CVUTestLogCapture capture;
        click();
        EXPECT_EQ(0, CountLines(capture, "CVUDevPanel", "Dev widget clicked at index 0 with title 'FPS Indicator'"))
            << "round " << round;
    }
    panel->GetWidgetsContainer()->RemoveChild(view);
    delete view;
}
