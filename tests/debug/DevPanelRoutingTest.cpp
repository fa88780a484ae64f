// What the developer panel hands its widgets: frames, drawing, keys, pointer
// input, dispatcher events and simulated keys, by widget state and panel state.

#include "DevPanelTestSupport.h"

#include "event/VuEventDispatcher.h"
#include "platform/VuAppLifeCycleBridge.h"
#include "platform/VuAppLifeCycleBridgeLocator.h"
#include "debug/VuVirtualMouseWidget.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuPushButtonView.h"
#include "view/VuSceneView.h"

using namespace devpaneltest;

namespace
{
// Offers one of everything the panel routes.
void OfferEverything(CVUDevPanel* panel)
{
    bool skip = false;
    panel->Update(&skip);
    panel->Draw();
    panel->HandleKeyInputs(KeyDown(VU_KEY_F5));
    panel->HandleKeyInputs(KeyUp(VU_KEY_F5));
    panel->HandleActionInputs(375, 667, 0, 0, VU_ACTION_MOVE, 0, false);
    CVUKeyEvent event(VU_KEY_DOWN);
    panel->PreFilterEvent(CVUEventDispatcher::GetDefaultDispatcher(), &event, nullptr);
}

// A loaded, closed panel with one recording widget at the back.
struct LoadedPanel
{
    explicit LoadedPanel(int state = CVUDevWidget::STATE_ACTION)
    {
        widget = new RecordingWidget("Recorder", state);
        fixture.panel->AddWidget(widget, CVUDevPanel::INSERT_BACK);
        fixture.panel->Open();
        fixture.panel->Close();
        fixture.StepFrames(20);
        // What the opening and closing queued (the focus leaving the panel)
        // is delivered, as an application's next frame delivers it.
        CVUEventDispatcher::GetDefaultDispatcher()->ProcessAllEvents();
        widget->calls.clear();
        widget->inputCancelled = 0;
    }
    PanelApp fixture;
    RecordingWidget* widget;
};
}  // namespace

TEST(DevPanelRouting, WidgetStatesDecideWhatReachesThem)
{
    struct Row
    {
        int state;
        bool driven;
    };
    const Row rows[] = {{0, true}, {1, false}, {2, true}, {3, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.state);
        LoadedPanel loaded(row.state);
        ASSERT_TRUE(loaded.fixture.panel->IsLoaded());
        ASSERT_FALSE(loaded.fixture.panel->IsVisible());
        loaded.widget->SetUseSimulatedKeys(true);
        OfferEverything(loaded.fixture.panel);
        loaded.fixture.panel->HandleActionInputs(375, 667, 0, 0, VU_ACTION_DOWN, 0, false);
        loaded.fixture.panel->HandleActionInputs(375, 667, 0, 0, VU_ACTION_UP, 0, false);
        const int n = row.driven ? 1 : 0;
        EXPECT_EQ(n, loaded.widget->Count("Update"));
        EXPECT_EQ(n, loaded.widget->Count("Draw"));
        EXPECT_EQ(3 * n, loaded.widget->Count("Pointer")) << "move, press and release";
        EXPECT_EQ(n, loaded.widget->Count("PreFilter"));
        // F5 down and up, and the simulated Enter of the press at the centre.
        EXPECT_EQ(3 * n, loaded.widget->Count("Key"));
        if (row.driven)
        {
            EXPECT_EQ(VU_KEY_ENTER, loaded.widget->keys.back());
        }
    }
}

TEST(DevPanelRouting, WhileOpenOnlyUpdatesAndDrawingUntilFullyOpenReachWidgets)
{
    LoadedPanel loaded(CVUDevWidget::STATE_ACTIVE);
    CVUDevPanel* panel = loaded.fixture.panel;
    panel->Open();
    ASSERT_FALSE(panel->IsFullyOpen());
    OfferEverything(panel);
    EXPECT_EQ(1, loaded.widget->Count("Update"));
    EXPECT_EQ(1, loaded.widget->Count("Draw")) << "drawn while the In animation plays";
    EXPECT_EQ(0, loaded.widget->Count("Key"));
    EXPECT_EQ(0, loaded.widget->Count("Pointer"));
    EXPECT_EQ(0, loaded.widget->Count("PreFilter"));

    loaded.fixture.StepFrames(20);
    ASSERT_TRUE(panel->IsFullyOpen());
    loaded.widget->calls.clear();
    OfferEverything(panel);
    EXPECT_EQ(1, loaded.widget->Count("Update"));
    EXPECT_EQ(0, loaded.widget->Count("Draw"));
}

TEST(DevPanelRouting, ASkipRequestHoldsOnlyWhileThePanelIsClosed)
{
    LoadedPanel loaded(CVUDevWidget::STATE_ACTIVE);
    CVUDevPanel* panel = loaded.fixture.panel;
    loaded.widget->askToSkip = true;
    loaded.widget->redraw = true;
    bool skip = false;
    EXPECT_TRUE(panel->Update(&skip));
    EXPECT_TRUE(skip);
    panel->Open();
    skip = false;
    EXPECT_TRUE(panel->Update(&skip));
    EXPECT_FALSE(skip);
    // Still visible while the close animation plays.
    panel->Close();
    ASSERT_TRUE(panel->IsVisible());
    skip = false;
    panel->Update(&skip);
    EXPECT_FALSE(skip);
}

// A widget that draws over the frame and is turned on or off while the panel
// is closed and nothing else moves: the panel asks for the frame that shows
// the change, once.
TEST(DevPanelRouting, AWidgetTurnedOnOrOffAsksForOneFrame)
{
    LoadedPanel loaded(CVUDevWidget::STATE_INACTIVE);
    CVUDevPanel* panel = loaded.fixture.panel;
    ASSERT_FALSE(panel->IsVisible());
    bool skip = false;
    // The first frame after the close takes the panel off the stage.
    panel->Update(&skip);
    EXPECT_FALSE(panel->Update(&skip)) << "nothing changed";
    loaded.widget->SetState(CVUDevWidget::STATE_ACTIVE);
    EXPECT_TRUE(panel->Update(&skip)) << "turned on";
    EXPECT_FALSE(panel->Update(&skip)) << "on, nothing changed";
    loaded.widget->SetState(CVUDevWidget::STATE_INACTIVE);
    EXPECT_TRUE(panel->Update(&skip)) << "turned off: the frame without its drawing";
    EXPECT_FALSE(panel->Update(&skip)) << "off, nothing changed";
}

TEST(DevPanelRouting, EscapeClosesAnOpenPanelAndOtherwiseReachesTheWidgets)
{
    LoadedPanel loaded(CVUDevWidget::STATE_ACTIVE);
    CVUDevPanel* panel = loaded.fixture.panel;
    panel->Open();
    EXPECT_TRUE(panel->HandleKeyInputs(HostKey(XK_Escape, 0, true)));
    EXPECT_FALSE(panel->IsActive());
    EXPECT_TRUE(panel->HandleKeyInputs(HostKey(XK_Escape, 0, false)));
    EXPECT_EQ(0, loaded.widget->Count("Key"));

    loaded.widget->consumeKeys = true;
    EXPECT_TRUE(panel->HandleKeyInputs(HostKey(XK_Escape, 0, true)));
    EXPECT_EQ(1, loaded.widget->Count("Key"));
    EXPECT_EQ(VU_KEY_ESCAPE, loaded.widget->keys.back());
    loaded.widget->consumeKeys = false;
    EXPECT_FALSE(panel->HandleKeyInputs(HostKey(XK_Escape, 0, false)));
}

TEST(DevPanelRouting, ShortcutKeysClickItemsWithoutConsumingTheKey)
{
    PanelApp fixture;
    CVUDevPanel* panel = fixture.panel;
    RecordingWidget* front = new RecordingWidget("Front");
    panel->AddWidget(front, CVUDevPanel::INSERT_FRONT);
    panel->Open();
    CVUTestLogCapture capture;
    EXPECT_FALSE(panel->HandleKeyInputs(HostKey(XK_1, 0, true)));
    EXPECT_EQ(1, front->Count("Click"));
    EXPECT_TRUE(HasLine(capture, "CVUDevPanel", VU_LOG_SEVERITY_DEBUG, "Dev widget clicked at index 0 with title 'Front'"));
    EXPECT_FALSE(panel->HandleKeyInputs(HostKey(XK_a, 0, true)));
    EXPECT_FALSE(panel->HandleKeyInputs(HostKey(XK_Z, ShiftMask, true)));
    EXPECT_EQ(1, front->Count("Click"));
    EXPECT_EQ(1, CountLines(capture, "CVUDevPanel", "Dev widget clicked at index 0 with title 'Front'"));
    // "Z" addresses index 34, which ten widgets do not reach.
    EXPECT_EQ(1u, capture.Texts(VU_LOG_SEVERITY_DEBUG).size());
}

// Presses on 750 x 1334, where the edge zones are 225 pixels deep.
TEST(DevPanelRouting, SimulatedKeysFromPressesNearTheEdges)
{
    struct Row
    {
        int x, y;
        int key;  // 0: not consumed
    };
    const Row rows[] = {{10, 667, VU_KEY_LEFT_ARROW},   {375, 10, VU_KEY_UP_ARROW},     {740, 667, VU_KEY_RIGHT_ARROW},
                        {375, 1324, VU_KEY_DOWN_ARROW}, {375, 667, VU_KEY_ENTER},        {100, 100, 0}};
    LoadedPanel loaded(CVUDevWidget::STATE_ACTIVE);
    loaded.widget->SetUseSimulatedKeys(true);
    loaded.widget->consumeKeys = true;
    CVUDevPanel* panel = loaded.fixture.panel;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
        loaded.widget->keys.clear();
        const bool consumed = panel->HandleActionInputs(row.x, row.y, 0, 0, VU_ACTION_DOWN, 0, false);
        EXPECT_EQ(row.key != 0, consumed);
        if (row.key != 0)
        {
            ASSERT_EQ(1u, loaded.widget->keys.size());
            EXPECT_EQ(row.key, loaded.widget->keys[0]);
        }
        EXPECT_FALSE(panel->HandleActionInputs(row.x, row.y, 0, 0, VU_ACTION_UP, 0, false));
        EXPECT_FALSE(loaded.widget->IsSimulatedKeyHeld());
    }
}

TEST(DevPanelRouting, AHeldPressRepeatsItsFirstKeyOnTheFrameClock)
{
    LoadedPanel loaded(CVUDevWidget::STATE_ACTIVE);
    loaded.widget->SetUseSimulatedKeys(true);
    loaded.widget->consumeKeys = true;
    CVUDevPanel* panel = loaded.fixture.panel;
    EXPECT_TRUE(panel->HandleActionInputs(375, 10, 0, 0, VU_ACTION_DOWN, 0, false));
    EXPECT_EQ(1u, loaded.widget->keys.size());
    loaded.fixture.StepFrames(7, 100);  // 700 ms
    EXPECT_EQ(1u, loaded.widget->keys.size());
    // A second key during the run is delivered once and not repeated.
    EXPECT_TRUE(panel->HandleActionInputs(10, 667, 0, 0, VU_ACTION_DOWN, 0, false));
    EXPECT_EQ(2u, loaded.widget->keys.size());
    loaded.fixture.StepFrames(1, 50);  // 750 ms: the first repetition
    ASSERT_EQ(3u, loaded.widget->keys.size());
    EXPECT_EQ(VU_KEY_UP_ARROW, loaded.widget->keys[2]);
    loaded.fixture.StepFrames(2, 50);  // then every 50 ms
    ASSERT_EQ(5u, loaded.widget->keys.size());
    EXPECT_EQ(VU_KEY_UP_ARROW, loaded.widget->keys[4]);
    EXPECT_FALSE(panel->HandleActionInputs(10, 667, 0, 0, VU_ACTION_UP, 0, false));
    loaded.fixture.StepFrames(10, 100);
    EXPECT_EQ(5u, loaded.widget->keys.size());
}

// A press held near an edge repeats its key until its release. When the panel
// opens over it, the release goes to the panel; when the application goes to
// the background (its window gone), to nobody: either way the press ends for
// the widgets, and its key stops repeating.
TEST(DevPanelRouting, AHeldPressEndsForTheWidgetsWhenThePanelOpensOrTheApplicationLeaves)
{
    const char* const ends[] = {"the panel opens", "the application goes to the background"};
    for (int end = 0; end < 2; ++end)
    {
        SCOPED_TRACE(ends[end]);
        LoadedPanel loaded(CVUDevWidget::STATE_ACTIVE);
        loaded.widget->SetUseSimulatedKeys(true);
        loaded.widget->consumeKeys = true;
        CVUDevPanel* panel = loaded.fixture.panel;
        EXPECT_TRUE(panel->HandleActionInputs(375, 10, 0, 0, VU_ACTION_DOWN, 0, false));
        loaded.fixture.StepFrames(8, 100);  // 800 ms: the key repeats
        const size_t keys = loaded.widget->keys.size();
        ASSERT_GE(keys, 2u);
        EXPECT_EQ(0, loaded.widget->inputCancelled);
        if (end == 0)
        {
            panel->ToggleVisibility();
        }
        else
        {
            CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge()->OnBackgroundEntered();
        }
        EXPECT_EQ(1, loaded.widget->inputCancelled);
        EXPECT_FALSE(loaded.widget->IsSimulatedKeyHeld());
        loaded.fixture.StepFrames(10, 100);
        EXPECT_EQ(keys, loaded.widget->keys.size());
    }
}

// An arrow key held moves the virtual mouse until its release. When the panel
// opens over it, the release goes to the application and not to the widget;
// when the application goes to the background, to nobody: either way the
// cursor stops where it is.
TEST(DevPanelRouting, AKeyHeldWhenThePanelOpensOrTheApplicationLeavesStopsTheVirtualMouse)
{
    const char* const ends[] = {"the panel opens", "the application goes to the background"};
    for (int end = 0; end < 2; ++end)
    {
        SCOPED_TRACE(ends[end]);
        PanelApp fixture;
        fixture.OpenFully();
        CVUVirtualMouseWidget* mouse = nullptr;
        for (CVUDevWidget* widget : fixture.panel->GetWidgets())
        {
            mouse = mouse != nullptr ? mouse : dynamic_cast<CVUVirtualMouseWidget*>(widget);
        }
        ASSERT_NE(nullptr, mouse);
        fixture.panel->SimulatePanelItemClicked(mouse->GetIndexInPanel());
        ASSERT_EQ(CVUDevWidget::STATE_ACTIVE, mouse->GetState());
        fixture.StepFrames(20);
        ASSERT_FALSE(fixture.panel->IsActive());
        EXPECT_TRUE(fixture.panel->HandleKeyInputs(KeyDown(VU_KEY_RIGHT_ARROW)));
        fixture.StepFrames(5);
        ASSERT_TRUE(mouse->IsMoving());
        if (end == 0)
        {
            fixture.panel->HandleKeyInputs(HostKey(XK_F3, 0, true));
            fixture.panel->HandleKeyInputs(HostKey(XK_F3, 0, false));
            ASSERT_TRUE(fixture.panel->IsActive());
            EXPECT_FALSE(fixture.panel->HandleKeyInputs(KeyUp(VU_KEY_RIGHT_ARROW)));
        }
        else
        {
            CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge()->OnBackgroundEntered();
        }
        EXPECT_FALSE(mouse->IsMoving());
        const float x = mouse->GetCursorPosition().x;
        fixture.StepFrames(10);
        EXPECT_EQ(x, mouse->GetCursorPosition().x);
    }
}
