// Panel items and the configuration subpanel: clicks, numbering, the states an
// item shows, and the subpanel's buttons and arrows.

#include "DevPanelTestSupport.h"

#include "input/VuBackButtonHandler.h"
#include "view/VuPushButtonView.h"
#include "view/VuSceneView.h"

using namespace devpaneltest;

namespace
{
// Finds a named button inside the panel item at the index. It gives null when there is no item
// there, so a test can assert on the result; the calls that use it unchecked need the item and its
// button to exist.
CVUPushButtonView* Button(CVUDevPanel* panel, unsigned int index, const char* name)
{
    CVUSceneView* item = panel->GetPanelItem(index);
    return item != nullptr ? item->GetNode<CVUPushButtonView>(CVUString(name)) : nullptr;
}

// Unlike Button, this doesn't check the item, so the index must be one the panel already has an
// item for.
CVUSceneView* Indicator(CVUDevPanel* panel, unsigned int index)
{
    return panel->GetPanelItem(index)->GetNode<CVUSceneView>(CVUString("PanelItemIndicator"));
}

// The configuration buttons the subpanel shows now, in child order.
std::vector<CVUPushButtonView*> ConfigurationButtons(CVUDevPanel* panel)
{
    std::vector<CVUPushButtonView*> buttons;
    CVUSceneNode* list = panel->GetConfigurationSubpanel()->GetNode(CVUString("ScrollingConfigurationPanel"));
    // Without the list node the loop never runs and the result is empty, so a caller's size check
    // fails instead of a null pointer being followed.
    for (unsigned int i = 0; list != nullptr && i < list->GetChildCount(); ++i)
    {
        CVUPushButtonView* button = VuDynamicCast<CVUPushButtonView>(list->GetChild(i));
        // The list can hold other children too: the cast drops those that aren't push buttons, and
        // the name drops push buttons that aren't configuration items.
        if (button != nullptr && button->GetName() == CVUString("Btn-ConfigureItem"))
        {
            buttons.push_back(button);
        }
    }
    return buttons;
}

// Makes an inactive widget with three configuration items, whose clicks arrive as 0, 1 and 2. The
// tests hand it to AddWidget and don't delete it themselves.
RecordingWidget* ConfigurableWidget(const char* title)
{
    RecordingWidget* widget = new RecordingWidget(title, CVUDevWidget::STATE_INACTIVE);
    widget->SetUsesConfigurationItems(true);
    widget->items = {{CVUString("First"), CVUString("one")}, {CVUString("Second"), CVUString("two")},
                     {CVUString("Third"), CVUString("three")}};
    return widget;
}
}  // namespace

TEST(DevPanelItems, AClickReachesTheWidgetOfTheItemAndIsLogged)
{
    PanelApp fixture;
    CVUDevPanel* panel = fixture.panel;
    panel->Open();
    // Capturing starts after Open, so the lines checked below come from the clicks and not from
    // loading the panel.
    CVUTestLogCapture capture;
    // The assets viewer at index 3 has no view yet (its least form): the click reaches it and does nothing else.
    Button(panel, 3, "Btn-PanelItem")->ButtonClicked(3);
    EXPECT_TRUE(HasLine(capture, "CVUDevPanel", VU_LOG_SEVERITY_DEBUG,
                        "Dev widget clicked at index 3 with title 'Assets Viewer'"));
    // The system widgets take indices 0 to 9, so 42 has no widget and must end in an error line.
    panel->SimulatePanelItemClicked(42);
    EXPECT_TRUE(HasLine(capture, "CVUDevPanel", VU_LOG_SEVERITY_ERROR, "Unknown widget index: 42"));
}

TEST(DevPanelItems, WidgetsAddedAfterLoadingGetTheirItemsAtOnce)
{
    PanelApp fixture;
    CVUDevPanel* panel = fixture.panel;
    panel->Open();
    RecordingWidget* back = new RecordingWidget("Back");
    // The panel is already loaded, so the item must exist when AddWidget returns; no frame is
    // stepped before the checks. After the ten system widgets the new one gets index 10.
    panel->AddWidget(back, CVUDevPanel::INSERT_BACK);
    ASSERT_NE(nullptr, Button(panel, 10, "Btn-PanelItem"));
    EXPECT_EQ(10, Button(panel, 10, "Btn-PanelItem")->GetButtonID());
    EXPECT_EQ(10u, back->GetIndexInPanel());

    // A widget at the front renumbers every item, so a click still reaches the widget its item shows.
    RecordingWidget* front = new RecordingWidget("Front");
    // Front takes 0, the system widgets move from 0-9 to 1-10, and Back moves from 10 to 11. The
    // ids of both buttons and the widget's own index must move together, since a click finds its
    // widget by number.
    panel->AddWidget(front, CVUDevPanel::INSERT_FRONT);
    ASSERT_EQ(12u, panel->GetWidgets().size());
    for (unsigned int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<int>(i), Button(panel, i, "Btn-PanelItem")->GetButtonID());
        EXPECT_EQ(static_cast<int>(i), Button(panel, i, "Btn-ConfigureArrow")->GetButtonID());
        EXPECT_EQ(i, panel->GetWidgets()[i]->GetIndexInPanel());
    }
    CVUPushButtonView* backButton = Button(panel, 11, "Btn-PanelItem");
    // The click passes the button's own id, not a literal 11: an id left at 10 would go to the
    // last system widget, and Back would count no click.
    backButton->ButtonClicked(backButton->GetButtonID());
    EXPECT_EQ(1, back->Count("Click"));
    EXPECT_EQ(0, front->Count("Click"));
    CVUPushButtonView* frontButton = Button(panel, 0, "Btn-PanelItem");
    frontButton->ButtonClicked(frontButton->GetButtonID());
    EXPECT_EQ(1, front->Count("Click"));
}

TEST(DevPanelItems, TheItemShowsTheWidgetState)
{
    PanelApp fixture;
    CVUDevPanel* panel = fixture.panel;
    RecordingWidget* widget = ConfigurableWidget("Stateful");
    panel->Open();
    panel->AddWidget(widget, CVUDevPanel::INSERT_BACK);
    const unsigned int index = widget->GetIndexInPanel();
    ASSERT_EQ(10u, index);
    struct Row
    {
        int state;
        bool enabled;
        bool indicator;
    };
    // State 3 comes first so that the next row also proves a disabled item is enabled again.
    // States 0 and 1 show the indicator; state 2 leaves the item enabled without one.
    const Row rows[] = {{3, false, false}, {0, true, true}, {1, true, true}, {2, true, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.state);
        widget->SetState(row.state);
        // Item 0 belongs to another widget, so the refresh happens without a click on the widget
        // whose state is being tested.
        panel->SimulatePanelItemClicked(0);  // any click refreshes every item
        EXPECT_EQ(row.enabled, Button(panel, index, "Btn-PanelItem")->IsEnabled());
        EXPECT_EQ(row.enabled, Button(panel, index, "Btn-ConfigureArrow")->IsEnabled());
        EXPECT_EQ(row.indicator, Indicator(panel, index)->IsVisible());
        if (row.indicator)
        {
            // The indicator stands at the end of its "Active" (green face lit) or "Inactive" animation.
            CVUSceneNode* on = Indicator(panel, index)->GetNode(CVUString("On"));
            ASSERT_NE(nullptr, on);
            // The indicator is visible in both state 0 and state 1, so the opacity of "On" is what
            // tells them apart: 1 for state 0, 0 for state 1.
            EXPECT_FLOAT_EQ(row.state == 0 ? 1.0f : 0.0f, on->GetLocalOpacity());
        }
    }
    // The configure arrow shows only for widgets with configuration items.
    EXPECT_TRUE(Button(panel, index, "Btn-ConfigureArrow")->IsVisible());
    EXPECT_FALSE(Button(panel, 0, "Btn-ConfigureArrow")->IsVisible());
}

TEST(DevPanelItems, TheSubpanelEnablesOnlyTheConfiguredWidgetsArrow)
{
    PanelApp fixture;
    CVUDevPanel* panel = fixture.panel;
    RecordingWidget* a = ConfigurableWidget("A");
    panel->Open();
    panel->AddWidget(a, CVUDevPanel::INSERT_BACK);
    fixture.StepFrames(20);

    // The arrow carries the same index as its item, and that number leads the click to A.
    Button(panel, 10, "Btn-ConfigureArrow")->ButtonClicked(10);
    EXPECT_TRUE(panel->IsConfigurationSubpanelOpen());
    EXPECT_EQ(a, panel->GetConfiguredWidget());
    EXPECT_TRUE(panel->GetConfigurationSubpanel()->IsVisible());
    for (unsigned int i = 0; i <= 10; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(i == 10, Button(panel, i, "Btn-ConfigureArrow")->IsEnabled());
    }
    // Opened twice: one set of buttons, whose clicks reach A with their index.
    panel->ReconfigureConfigurationSubpanel(a);
    // If reconfiguring left the first set of buttons in the list, six would be found here instead
    // of three.
    fixture.StepFrames(2);
    std::vector<CVUPushButtonView*> buttons = ConfigurationButtons(panel);
    ASSERT_EQ(3u, buttons.size());
    for (CVUPushButtonView* button : buttons)
    {
        button->ButtonClicked(button->GetButtonID());
    }
    std::vector<int> clicks = a->configurationClicks;
    // Only the ids matter, not the order of the buttons in the list. Sorting keeps duplicates, so
    // an item clicked twice would still fail the comparison.
    std::sort(clicks.begin(), clicks.end());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), clicks);

    panel->CloseConfigurationSubpanel();
    // The open flag and the configured widget are cleared by the close call itself, before any
    // frame; the view's visibility is checked only after the twenty frames below.
    EXPECT_FALSE(panel->IsConfigurationSubpanelOpen());
    EXPECT_EQ(nullptr, panel->GetConfiguredWidget());
    for (unsigned int i = 0; i <= 10; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Button(panel, i, "Btn-ConfigureArrow")->IsEnabled());
        // Closing enables every arrow again, but visibility still follows each widget's use of
        // configuration items, so an arrow can be enabled and hidden.
        EXPECT_EQ(i == 10 || panel->GetWidgets()[i]->IsUsingConfigurationItems(),
                  Button(panel, i, "Btn-ConfigureArrow")->IsVisible());
    }
    fixture.StepFrames(20);
    EXPECT_FALSE(panel->GetConfigurationSubpanel()->IsVisible());
}

TEST(DevPanelItems, ConfigurationErrors)
{
    PanelApp fixture;
    CVUDevPanel* panel = fixture.panel;
    panel->Open();
    CVUTestLogCapture capture;
    panel->SimulateConfigurationItemClicked(99, 0);
    EXPECT_TRUE(HasLine(capture, "CVUDevPanel", VU_LOG_SEVERITY_ERROR, "Unknown widget index: 99"));
    RecordingWidget* widget = new RecordingWidget("Empty");
    panel->AddWidget(widget, CVUDevPanel::INSERT_BACK);
    // The widget is a valid one of this panel; the empty item list alone makes the call fail, and
    // the subpanel must stay closed.
    panel->OpenConfigurationSubpanel(widget, CVUDevWidget::ConfigurationItems());
    EXPECT_TRUE(HasLine(capture, "CVUDevPanel", VU_LOG_SEVERITY_ERROR,
                        "Cannot open a configuration subpanel when no items are provided."));
    EXPECT_FALSE(panel->IsConfigurationSubpanelOpen());
    // The qualified name bypasses virtual dispatch, so the base class's own handler runs whatever
    // RecordingWidget overrides. The same holds for the item click below.
    widget->CVUDevWidget::OnConfigureButtonClicked();
    EXPECT_TRUE(HasLine(capture, "CVUDevWidget", VU_LOG_SEVERITY_ERROR,
                        "No configuration items found! Cannot display configuration subpanel."));
    EXPECT_FALSE(panel->IsConfigurationSubpanelOpen());
    widget->CVUDevWidget::OnConfigurationItemClicked(2);
    EXPECT_TRUE(HasLine(capture, "CVUDevWidget", VU_LOG_SEVERITY_ERROR,
                        "Configuration item 2 clicked, but the OnConfigurationItemClicked function has not been "
                        "overridden."));
}

TEST(DevPanelItems, TheBackButtonClosesTheSubpanelThenThePanel)
{
    PanelApp fixture;
    CVUDevPanel* panel = fixture.panel;
    RecordingWidget* widget = ConfigurableWidget("A");
    // Added before the first opening, so the widget's item is built when the panel loads.
    panel->AddWidget(widget, CVUDevPanel::INSERT_BACK);
    panel->Open();
    panel->OpenConfigurationSubpanel(widget, widget->items);
    ASSERT_TRUE(panel->IsConfigurationSubpanelOpen());
    // Each press undoes one level: the first closes the subpanel and leaves the panel active, the
    // second closes the panel, and the third finds no taker and returns false.
    EXPECT_TRUE(CVUBackButtonHandler::NotifyBackButtonPressed());
    EXPECT_FALSE(panel->IsConfigurationSubpanelOpen());
    EXPECT_TRUE(panel->IsActive());
    EXPECT_TRUE(CVUBackButtonHandler::NotifyBackButtonPressed());
    EXPECT_FALSE(panel->IsActive());
    EXPECT_FALSE(CVUBackButtonHandler::NotifyBackButtonPressed());
    // Asked directly, the closed panel must also decline the press, so that it can pass to another
    // listener.
    EXPECT_FALSE(panel->OnBackButtonPressed());
}

TEST(DevPanelItems, CloseButtonsAndTheBackgroundCloseThePanel)
{
    PanelApp fixture;
    CVUDevPanel* panel = fixture.panel;
    for (const char* name : {"PanelBackground", "Btn-Close"})
    {
        SCOPED_TRACE(name);
        panel->Open();
        CVUPushButtonView* button = panel->GetPanelContainer()->GetNode<CVUPushButtonView>(CVUString(name));
        ASSERT_NE(nullptr, button);
        button->ButtonClicked(0);
        EXPECT_FALSE(panel->IsActive());
        // The panel stops being active at once but stays visible while it closes, so frames must
        // pass before the visibility check. They also let the next round open a panel that is
        // fully closed.
        fixture.StepFrames(20);
        EXPECT_FALSE(panel->IsVisible());
    }
}
