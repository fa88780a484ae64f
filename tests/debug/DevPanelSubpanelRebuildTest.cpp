// An item of an open configuration subpanel that changes its widget's titles
// without closing the panel, pressed in the real application: the open
// subpanel is rebuilt and shows the new titles and marks at once.

#include "DevPanelHostFixture.h"

#include "scenetree/VuTextSceneNode.h"

namespace
{
struct SubpanelRebuildCase
{
    const char* name;
    unsigned int widget;  // the widget's index in the panel
    bool turnedOnFirst;   // the widget is on before the panel opens
    int item;             // the configuration item pressed
    const char* before;   // its title before the press
    const char* after;    // its title after the press
};

void PrintTo(const SubpanelRebuildCase& c, std::ostream* out)
{
    *out << c.name;
}

// The inspector is on first: its item turns it on otherwise, which closes
// the panel. The time widget's preset turns it on and leaves the panel open.
const SubpanelRebuildCase kSubpanelRebuildCases[] = {
    {"InspectorViewsOnly", 2, true, 1, "Inspect Views Only", "Inspect Nodes And Views"},
    {"InspectorHidden", 2, true, 2, "Inspect Visible And Hidden", "Inspect Visible Only"},
    {"InspectorMode", 2, true, 4, "Large Zoom", "Large Zoom [ACTIVE]"},
    {"TimePreset", 8, false, 1, "Slower", "Slower [ACTIVE]"},
};

class DevPanelSubpanelRebuild : public devpanelhost::DevPanelHost,
                                public testing::WithParamInterface<SubpanelRebuildCase>
{
protected:
    // The title the subpanel's item with the id shows, or "(none)".
    std::string ItemTitle(int id) const
    {
        CVUPushButtonView* item = ConfigurationItem(id);
        CVUTextSceneNode* title = item != nullptr ? item->GetNode<CVUTextSceneNode>(CVUString("Placeholder-Title"))
                                                  : nullptr;
        return title != nullptr ? title->GetText().ToStdString() : std::string("(none)");
    }
};
}  // namespace

TEST_P(DevPanelSubpanelRebuild, AnItemThatLeavesThePanelOpenShowsTheNewTitles)
{
    const SubpanelRebuildCase& c = GetParam();
    // The panel makes its widgets when it first opens.
    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    ASSERT_LT(c.widget, m_pPanel->GetWidgets().size());
    CVUDevWidget* widget = m_pPanel->GetWidgets()[c.widget];
    if (c.turnedOnFirst)
    {
        m_pPanel->SimulatePanelItemClicked(c.widget);
        ASSERT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
        if (m_pPanel->IsActive())
            Key(XK_Escape);
        StepUntilClosed();
        ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    }
    ASSERT_NO_FATAL_FAILURE(OpenTheConfigurationOf(c.widget));
    ASSERT_EQ(c.before, ItemTitle(c.item));

    CVUPushButtonView* pressed = ConfigurationItem(c.item);
    ASSERT_NE(nullptr, pressed);
    Press(devpanelhost::Centre(devpanelhost::ScreenBox(pressed)));
    Step(2);
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
    ASSERT_TRUE(m_pPanel->IsActive()) << "the item leaves the panel open";
    ASSERT_TRUE(m_pPanel->IsConfigurationSubpanelOpen());
    EXPECT_EQ(widget, m_pPanel->GetConfiguredWidget());

    // The subpanel shows the widget's titles as they are now: the pressed
    // item's new one, and a mark that moved gone from the item that had it.
    const CVUDevWidget::ConfigurationItems after = widget->GetConfigurationButtonTitles();
    ASSERT_EQ(c.after, after[static_cast<size_t>(c.item)].first.ToStdString());
    EXPECT_EQ(c.after, ItemTitle(c.item));
    for (size_t id = 0; id < after.size(); ++id)
        EXPECT_EQ(after[id].first.ToStdString(), ItemTitle(static_cast<int>(id))) << "item " << id;
    CVUPushButtonView* shown = ConfigurationItem(c.item);
    ASSERT_NE(nullptr, shown);
    EXPECT_TRUE(shown->IsTrulyVisible());

    // The widget off again, the panel closed.
    m_pPanel->SimulatePanelItemClicked(c.widget);
    Key(XK_Escape);
    StepUntilClosed();
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
}

INSTANTIATE_TEST_SUITE_P(Items, DevPanelSubpanelRebuild, testing::ValuesIn(kSubpanelRebuildCases),
                         [](const testing::TestParamInfo<SubpanelRebuildCase>& info) { return info.param.name; });
