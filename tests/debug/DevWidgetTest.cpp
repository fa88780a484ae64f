/*
 * Checks developer widgets that are constructed directly and never added to a panel, so the
 * expectations cover what constructors, setters and the panel-less paths leave behind. One part
 * uses a minimal subclass to reach the base class defaults and the errors it logs when a hook has
 * nothing to work with. Another compares the built-in widgets with a table of their texts, states
 * and flags, and the last refreshes a signal widget that has no panel. Where a log line is
 * expected, the capture is declared before the calls and searched afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/VuTestLogCapture.h"
#include "debug/VuAssetsViewerWidget.h"
#include "debug/VuConsoleWidget.h"
#include "debug/VuDevWidget.h"
#include "debug/VuDeviceInformationWidget.h"
#include "debug/VuInspectorWidget.h"
#include "debug/VuOutliningWidget.h"
#include "debug/VuSceneTreeViewerWidget.h"
#include "debug/VuSignalWidget.h"
#include "debug/VuTimeWidget.h"
#include "debug/VuToggleFPSWidget.h"
#include "debug/VuVirtualMouseWidget.h"

namespace
{
// Overrides nothing but the click hook, so everything else the tests see on it is base class
// behaviour. The counter tells whether a click got as far as the hook.
class PlainWidget : public CVUDevWidget
{
public:
    PlainWidget() : CVUDevWidget("Plain", "A plain widget") {}
    void OnPanelItemClicked() override { ++clicks; }
    int clicks = 0;
};

// Tag, severity and whole text must all be equal. The position of the line and the number of
// matches do not matter.
bool HasLine(const CVUTestLogCapture& capture, const char* tag, VU_LOG_SEVERITY severity, const std::string& text)
{
    for (const CVUTestLogCapture::Line& line : capture.Lines())
    {
        if (line.tag == tag && line.severity == severity && line.text == text)
        {
            return true;
        }
    }
    return false;
}
}  // namespace

TEST(DevWidget, ANewWidgetIsAPlainActionItem)
{
    PlainWidget widget;
    EXPECT_EQ(CVUDevWidget::STATE_ACTION, widget.GetState());
    EXPECT_FALSE(widget.IsUsingIndicator());
    EXPECT_FALSE(widget.IsUsingSimulatedKeys());
    EXPECT_FALSE(widget.IsUsingConfigurationItems());
    EXPECT_TRUE(widget.GetConfigurationButtonTitles().empty());
    EXPECT_EQ(nullptr, widget.GetParentPanel());
    EXPECT_STREQ("Plain", widget.GetTitle().GetData());
    EXPECT_STREQ("A plain widget", widget.GetSubtitle().GetData());
}

// A widget built by application code and not yet added has no panel to ask.
TEST(DevWidget, WithoutAPanelClicksAndTheConfigureButtonReachNothing)
{
    CVUTestLogCapture capture;
    PlainWidget widget;
    // The click is routed through the parent panel. With none set it ends there, so
    // OnPanelItemClicked is not called and the counter stays 0.
    widget.SimulatePanelItemClicked();
    EXPECT_EQ(0, widget.clicks);

    // The flag alone supplies no titles: PlainWidget inherits the empty list, so the button ends
    // in an error line instead of a subpanel.
    widget.SetUsesConfigurationItems(true);
    widget.OnConfigureButtonClicked();
    EXPECT_TRUE(HasLine(capture, "CVUDevWidget", VU_LOG_SEVERITY_ERROR,
                        "No configuration items found! Cannot display configuration subpanel."));

    // The base implementation only logs, and the index passed in has to appear in its text.
    widget.OnConfigurationItemClicked(2);
    EXPECT_TRUE(HasLine(capture, "CVUDevWidget", VU_LOG_SEVERITY_ERROR,
                        "Configuration item 2 clicked, but the OnConfigurationItemClicked function has not been "
                        "overridden."));
}

TEST(DevWidget, SystemWidgetsCarryTheirTitlesStatesAndSettings)
{
    // Each row owns its widget, which makes rows movable but not copyable; hence they are built in
    // place and read by const reference. Initialisers follow the field order, so a row ending in
    // "1, true, false" means state 1, configuration items used, simulated keys not used.
    struct Row
    {
        std::unique_ptr<CVUDevWidget> widget;
        const char* title;
        const char* subtitle;
        // Written as a number in the rows, so renumbering the STATE_ constants fails this test
        // too.
        int state;
        bool configurationItems;
        bool simulatedKeys;
    };
    Row rows[] = {
        {std::unique_ptr<CVUDevWidget>(new CVUToggleFPSWidget()), "FPS Indicator",
         "Toggle the visibility of the FPS indicator.", 2, false, false},
        {std::unique_ptr<CVUDevWidget>(new CVUInspectorWidget()), "Scene Tree Inspector",
         "View information about the pointed-to node.", 1, true, false},
        {std::unique_ptr<CVUDevWidget>(new CVUAssetsViewerWidget()), "Assets Viewer",
         "View loaded assets and memory usage.", 1, false, false},
        {std::unique_ptr<CVUDevWidget>(new CVUVirtualMouseWidget()), "Virtual Mouse",
         "A mouse cursor controlled by arrow keys.", 1, false, false},
        {std::unique_ptr<CVUDevWidget>(new CVUSceneTreeViewerWidget()), "Scene Tree Viewer",
         "View the scene tree and bounding boxes.", 1, false, true},
        {std::unique_ptr<CVUDevWidget>(new CVUConsoleWidget()), "Log Console", "An on-screen log console overlay.", 1,
         true, false},
        {std::unique_ptr<CVUDevWidget>(new CVUOutliningWidget()), "View Outlines", "Show the bounds of scene nodes.", 1,
         true, false},
        {std::unique_ptr<CVUDevWidget>(new CVUTimeWidget()), "Time Dilation", "Run the app in slow-motion.", 1, true,
         false},
        {std::unique_ptr<CVUDevWidget>(new CVUDeviceInformationWidget()), "Device Information",
         "Information about this device.", 1, false, false},
    };
    for (const Row& row : rows)
    {
        // All rows share the same expectations; the trace names the widget that failed.
        SCOPED_TRACE(row.title);
        EXPECT_STREQ(row.title, row.widget->GetTitle().GetData());
        EXPECT_STREQ(row.subtitle, row.widget->GetSubtitle().GetData());
        EXPECT_EQ(row.state, row.widget->GetState());
        EXPECT_EQ(row.configurationItems, row.widget->IsUsingConfigurationItems());
        EXPECT_EQ(row.simulatedKeys, row.widget->IsUsingSimulatedKeys());
    }
}

// Without a panel the signal widget has nothing to read: neither state nor subtitle change.
TEST(SignalWidget, RefreshBeforeItIsAddedChangesNothing)
{
    for (bool panelSignals : {false, true})
    {
        CVUSignalWidget widget("Hook");
        if (panelSignals)
        {
            // Switching the source also changes the title, from "Hook" to "User Signal Hook", and
            // this happens without a panel.
            widget.SetUseDevPanelSignals();
        }
        widget.RefreshState();
        EXPECT_EQ(CVUDevWidget::STATE_ACTION, widget.GetState());
        EXPECT_STREQ("", widget.GetSubtitle().GetData());
        EXPECT_STREQ(panelSignals ? "User Signal Hook" : "Hook", widget.GetTitle().GetData());
    }
}
