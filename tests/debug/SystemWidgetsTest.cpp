// The frame-rate, signal and time dilation widgets in a loaded panel.

#include "DevPanelTestSupport.h"

#include "debug/VuSignalWidget.h"
#include "debug/VuTimeWidget.h"
#include "debug/VuToggleFPSWidget.h"
#include "thread/VuTime.h"

using namespace devpaneltest;

namespace
{
// Drives the developer panel's signal, frame-rate and time widgets with simulated clicks, then
// checks what reached the application as well as what the widget reports. A test that needs a
// panel builds its own PanelApp, sets up handlers or overlay state, opens the panel and clicks by
// position. These positions index GetWidgets() and are also passed to the simulated clicks, so
// they must follow the panel's widget order. A widget added by a test is clicked through
// GetIndexInPanel() instead.
const unsigned int FPS_INDEX = 0;
const unsigned int SIGNAL_INDEX = 1;
const unsigned int TIME_INDEX = 8;

// Counts the emissions of the panel's two signals in order: "A" and "D".
class Hook : public CVUSignalHandler
{
public:
    void OnActivated() { log += "A"; }
    void OnDeactivated() { log += "D"; }
    std::string log;
};

// Reads the factor from the framework's time object and not from the widget, so a test sees the
// effect of a click and not just the widget's own state.
float Dilation()
{
    return CVUFramework::GetInstance()->GetTime()->GetTimeDilationFactor();
}

// Returns the index of the one configuration item whose title contains " [ACTIVE]", or -2 when no
// title or more than one has it. Marks on items 0 and 3, for example, give a count of 2 and so -2,
// which matches no item a test expects.
int MarkedItem(const CVUDevWidget& widget)
{
    int marked = -1;
    int count = 0;
    const CVUDevWidget::ConfigurationItems items = widget.GetConfigurationButtonTitles();
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (std::string(items[i].first.GetData()).find(" [ACTIVE]") != std::string::npos)
        {
            marked = static_cast<int>(i);
            ++count;
        }
    }
    return count == 1 ? marked : -2;
}
}  // namespace

TEST(SignalWidget, UserSignalHookFollowsItsConnections)
{
    struct Row
    {
        const char* name;
        bool activated;
        bool deactivated;
        // Expected GetState() after Open() and before the first click.
        int state;
        const char* log;  // after three clicks
    };
    const Row rows[] = {
        {"nothing connected", false, false, 3, "AAA"},
        {"only deactivation connected", false, true, 3, "DDD"},
        {"only activation connected", true, false, 2, "AAA"},
        {"both connected", true, true, 1, "ADA"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PanelApp fixture;
        CVUDevPanel* panel = fixture.panel;
        Hook hook;
        if (row.activated)
        {
            panel->UserActivated.Connect(hook, &Hook::OnActivated);
        }
        if (row.deactivated)
        {
            panel->UserDeactivated.Connect(hook, &Hook::OnDeactivated);
        }
        // The handlers are connected before the panel opens, so the state read below already
        // reflects them with no RefreshState() call here.
        panel->Open();
        CVUDevWidget* widget = panel->GetWidgets()[SIGNAL_INDEX];
        EXPECT_STREQ("User Signal Hook", widget->GetTitle().GetData());
        EXPECT_EQ(row.state, widget->GetState());
        // The hint depends on the activation connection alone: with only deactivation connected it
        // is still shown.
        EXPECT_STREQ(row.activated ? "" : "Connect to CVUDevPanel::UserActivated to use.",
                     widget->GetSubtitle().GetData());
        // Three clicks tell an on/off item from an action item: with both signals connected they
        // give A, D, A, with activation alone A every time.
        for (int i = 0; i < 3; ++i)
        {
            panel->SimulatePanelItemClicked(SIGNAL_INDEX);
        }
        // Without an activation handler the hook must stay empty, even when its deactivation
        // handler is connected.
        const std::string expected = row.activated ? row.log : "";
        EXPECT_EQ(expected, hook.log);
        EXPECT_EQ(row.activated && row.deactivated, widget->IsUsingIndicator());
    }
}

TEST(SignalWidget, DisconnectingDeactivationWhileActiveMakesAnActionItem)
{
    PanelApp fixture;
    CVUDevPanel* panel = fixture.panel;
    Hook hook;
    panel->UserActivated.Connect(hook, &Hook::OnActivated);
    panel->UserDeactivated.Connect(hook, &Hook::OnDeactivated);
    panel->Open();
    panel->SimulatePanelItemClicked(SIGNAL_INDEX);
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, panel->GetWidgets()[SIGNAL_INDEX]->GetState());
    panel->UserDeactivated.Disconnect(hook, &Hook::OnDeactivated);
    // The connection changed while the panel was open and the widget active, so the state is
    // recomputed before it is read.
    panel->GetWidgets()[SIGNAL_INDEX]->RefreshState();
    EXPECT_EQ(CVUDevWidget::STATE_ACTION, panel->GetWidgets()[SIGNAL_INDEX]->GetState());
    // As an action item the widget emits activation again, although the click before had left it
    // active; an on/off item would have turned off here.
    panel->SimulatePanelItemClicked(SIGNAL_INDEX);
    EXPECT_EQ("AA", hook.log);
}

TEST(SignalWidget, AnApplicationsOwnWidgetUsesItsOwnSignals)
{
    PanelApp fixture;
    CVUDevPanel* panel = fixture.panel;
    panel->Open();
    CVUSignalWidget* widget = new CVUSignalWidget("Mine");
    panel->AddWidget(widget, CVUDevPanel::INSERT_BACK);
    widget->RefreshState();
    EXPECT_EQ(CVUDevWidget::STATE_DISABLED, widget->GetState());
    EXPECT_STREQ("Connect to the widget's Activated signal to use.", widget->GetSubtitle().GetData());
    Hook hook;
    widget->Activated.Connect(hook, &Hook::OnActivated);
    widget->Deactivated.Connect(hook, &Hook::OnDeactivated);
    // The first click finds it still disabled (a simulated click ignores that) and
    // emits; the refresh after it makes it an on/off item.
    for (int i = 0; i < 3; ++i)
    {
        panel->SimulatePanelItemClicked(widget->GetIndexInPanel());
    }
    // The first A comes from the disabled widget and does not turn it on. The second click
    // therefore activates (A) and the third deactivates (D).
    EXPECT_EQ("AAD", hook.log);
}

TEST(ToggleFPSWidget, ClickingSwitchesTheOverlayAndTheIndicatorFollows)
{
    PanelApp fixture;
    CVUDevPanel* panel = fixture.panel;
    // Set before the panel opens, to show that the widget takes its first state from the
    // application's overlay setting.
    fixture.app->SetShowFPS(true);
    panel->Open();
    CVUDevWidget* widget = panel->GetWidgets()[FPS_INDEX];
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
    panel->SimulatePanelItemClicked(FPS_INDEX);
    EXPECT_FALSE(fixture.app->GetShowFPS());
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
    panel->SimulatePanelItemClicked(FPS_INDEX);
    EXPECT_TRUE(fixture.app->GetShowFPS());
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
}

TEST(TimeWidget, PresetsAndTheItemSwitch)
{
    // Positions in the configuration menu, which differ from the enumeration values: Slow is item
    // 2 here, while its factor 0.5 belongs to value 4 in FactorsOfThePresets.
    const int SLOWEST_ITEM = 0, SLOW_ITEM = 2, REAL_TIME_ITEM = 3;
    {
        SCOPED_TRACE("the first click turns a fresh widget on at Slow and closes the panel");
        PanelApp fixture;
        fixture.panel->Open();
        fixture.panel->SimulatePanelItemClicked(TIME_INDEX);
        EXPECT_FLOAT_EQ(0.5f, Dilation());
        EXPECT_FALSE(fixture.panel->IsActive());
        EXPECT_EQ(SLOW_ITEM, MarkedItem(*fixture.panel->GetWidgets()[TIME_INDEX]));
    }
    {
        SCOPED_TRACE("Slowest on an inactive widget turns it on and leaves panel and subpanel open");
        PanelApp fixture;
        fixture.panel->Open();
        CVUDevWidget* widget = fixture.panel->GetWidgets()[TIME_INDEX];
        fixture.panel->SimulatePanelItemClicked(TIME_INDEX);  // on, then off again
        // The click that turned the widget on also closed the panel, so it is opened again before
        // the click that turns it off.
        fixture.panel->Open();
        fixture.panel->SimulatePanelItemClicked(TIME_INDEX);
        ASSERT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
        EXPECT_EQ(REAL_TIME_ITEM, MarkedItem(*widget)) << "an inactive widget marks Real Time";
        widget->OnConfigureButtonClicked();
        ASSERT_TRUE(fixture.panel->IsConfigurationSubpanelOpen());
        fixture.panel->SimulateConfigurationItemClicked(TIME_INDEX, SLOWEST_ITEM);
        // One fifteenth, the factor of the last preset.
        EXPECT_FLOAT_EQ(0.06666667f, Dilation());
        EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
        EXPECT_TRUE(fixture.panel->IsActive());
        EXPECT_TRUE(fixture.panel->IsConfigurationSubpanelOpen());
        EXPECT_EQ(SLOWEST_ITEM, MarkedItem(*widget));

        SCOPED_TRACE("Real Time on an active widget turns it off");
        // Continues with the widget left at Slowest above, so the factor has to return from 1/15
        // to 1.
        fixture.panel->SimulateConfigurationItemClicked(TIME_INDEX, REAL_TIME_ITEM);
        EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
        EXPECT_FLOAT_EQ(1.0f, Dilation());
        EXPECT_EQ(REAL_TIME_ITEM, MarkedItem(*widget));
    }
    {
        SCOPED_TRACE("Real Time on an inactive widget changes nothing; the next click turns it on at Slow");
        PanelApp fixture;
        fixture.panel->Open();
        CVUDevWidget* widget = fixture.panel->GetWidgets()[TIME_INDEX];
        fixture.panel->SimulateConfigurationItemClicked(TIME_INDEX, REAL_TIME_ITEM);
        EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
        EXPECT_FLOAT_EQ(1.0f, Dilation());
        // Choosing Real Time must not become the preset that the next click turns on, or the
        // widget would be active at factor 1.
        fixture.panel->SimulatePanelItemClicked(TIME_INDEX);
        EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
        EXPECT_FLOAT_EQ(0.5f, Dilation());
        EXPECT_EQ(SLOW_ITEM, MarkedItem(*widget));
    }
}

TEST(TimeWidget, FactorsOfThePresets)
{
    // Listed in enumeration order, since the loop casts the index to the preset. Entries at equal
    // distance from the middle are reciprocals, such as 5 and 0.2.
    const float factors[] = {15.0f, 5.0f, 2.0f, 1.0f, 0.5f, 0.2f, 1.0f / 15.0f};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_FLOAT_EQ(factors[i], GetDilationValueFor(static_cast<CVUTimeWidget::TIME_DILATION>(i)));
    }
    // Values just past either end of the seven presets fall back to real time.
    EXPECT_FLOAT_EQ(1.0f, GetDilationValueFor(static_cast<CVUTimeWidget::TIME_DILATION>(7)));
    EXPECT_FLOAT_EQ(1.0f, GetDilationValueFor(static_cast<CVUTimeWidget::TIME_DILATION>(-1)));
}
