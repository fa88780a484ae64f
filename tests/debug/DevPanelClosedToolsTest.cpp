// The panel's tools turned on or off while the panel is closed and its scene
// is off the stage, in the real application: they still reach the
// application's scenes, which hang under the scene manager's root.

#include "DevPanelHostFixture.h"

#include "debug/VuInspectorWidget.h"
#include "debug/VuOutlineView.h"
#include "debug/VuOutliningWidget.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "view/VuPushButtonView.h"

namespace
{
const unsigned int kInspectorIndex = 2;
const unsigned int kOutliningIndex = 7;

class DevPanelClosedTools : public devpanelhost::DevPanelHost
{
protected:
    // The outline views under the scene manager's root.
    size_t OutlineCount() const
    {
        return m_pManager->GetLogicalRoot()->GetNodes(CVUOutlineView::GetClassTypeInfo()).size();
    }

    CVUSceneNode* ScreenNode(const char* name) const
    {
        CVUSceneNode* screen = m_pManager->GetScene(CVUString("DevPanelTestScreen.layout"));
        return screen != nullptr ? screen->GetNode(CVUString(name)) : nullptr;
    }

    // The pixels of the red square's box that are not its red.
    int NotRedInRedSquare()
    {
        const CVUAABB box = devpanelhost::ScreenBox(ScreenNode("Red"));
        int count = 0;
        for (int y = static_cast<int>(box.GetTopLeft().y); y < static_cast<int>(box.GetBottomRight().y); ++y)
        {
            for (int x = static_cast<int>(box.GetTopLeft().x); x < static_cast<int>(box.GetBottomRight().x); ++x)
            {
                const devpanelhost::Rgb pixel = ReadPixel(x, y);
                count += (pixel.r < 250 || pixel.g > 5 || pixel.b > 5) ? 1 : 0;
            }
        }
        return count;
    }
};
}  // namespace

// Outlines turned on from the open panel, then off through the widget's item
// (as a key sequence or a driver does) once the panel has closed and left the
// stage: every outline leaves after its "Out" animation.
TEST_F(DevPanelClosedTools, OutliningTurnedOffWhileThePanelIsClosedRemovesEveryOutline)
{
    ASSERT_NE(nullptr, ScreenNode("Red"));
    const int plain = NotRedInRedSquare();
    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    Key(XK_8, "8");
    CVUDevWidget* widget = m_pPanel->GetWidgets()[kOutliningIndex];
    ASSERT_NE(nullptr, dynamic_cast<CVUOutliningWidget*>(widget));
    ASSERT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
    EXPECT_FALSE(m_pPanel->IsActive()) << "the widget closes the panel";
    StepUntilClosed();
    ASSERT_FALSE(IsPanelStaged());
    ASSERT_GE(OutlineCount(), 4u) << "the squares and the button";
    EXPECT_GT(NotRedInRedSquare(), plain) << "the red square's outline is drawn";

    widget->SimulatePanelItemClicked();
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
    for (int i = 0; i < 120 && OutlineCount() != 0; ++i)
    {
        Step(1);
    }
    EXPECT_EQ(0u, OutlineCount());
    Step(2);
    EXPECT_EQ(plain, NotRedInRedSquare()) << "no outline is drawn";
}

// The inspector turned on while the panel is off the stage looks at the
// application's nodes from the first press on, before the next frame stages
// the panel again.
TEST_F(DevPanelClosedTools, TheInspectorTurnedOnWhileThePanelIsClosedFindsTheApplicationsNodes)
{
    CVUSceneNode* blue = ScreenNode("Blue");
    ASSERT_NE(nullptr, blue);
    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    Key(XK_Escape);
    StepUntilClosed();
    ASSERT_FALSE(IsPanelStaged());

    CVUInspectorWidget* inspector = dynamic_cast<CVUInspectorWidget*>(m_pPanel->GetWidgets()[kInspectorIndex]);
    ASSERT_NE(nullptr, inspector);
    m_pPanel->SimulatePanelItemClicked(kInspectorIndex);
    ASSERT_EQ(CVUDevWidget::STATE_ACTIVE, inspector->GetState());
    const glm::ivec2 at = devpanelhost::Centre(devpanelhost::ScreenBox(blue));
    m_host->OnPointer(VU_ACTION_DOWN, at.x, at.y, 0);
    ASSERT_TRUE(inspector->GetCurrentNode()) << "a node under the press";
    EXPECT_EQ(blue, inspector->GetCurrentNode()->GetNode());
    m_host->OnPointer(VU_ACTION_UP, at.x, at.y, 0);
    Step(2);
    EXPECT_TRUE(IsPanelStaged()) << "the inspector's view keeps the panel on the stage";
    m_pPanel->SimulatePanelItemClicked(kInspectorIndex);
    Step(30);
}

// A configuration item whose press turns its widget on closes the panel (the
// inspector's "Layout"); the widget's rebuilt titles must not open the
// subpanel again behind the closing panel: the next opening shows the
// panel's own items, and a press there reaches them.
TEST_F(DevPanelClosedTools, AModeChosenInTheSubpanelLeavesTheNextOpeningWithThePanelsItems)
{
    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    ASSERT_NO_FATAL_FAILURE(OpenTheConfigurationOf(kInspectorIndex));
    // The fifth mode, "Layout", is the configuration item with id 7.
    CVUPushButtonView* layout = ConfigurationItem(7);
    ASSERT_NE(nullptr, layout);
    Press(devpanelhost::Centre(devpanelhost::ScreenBox(layout)));
    CVUDevWidget* inspector = m_pPanel->GetWidgets()[kInspectorIndex];
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, inspector->GetState());
    EXPECT_FALSE(m_pPanel->IsActive()) << "the inspector's view closes the panel";
    StepUntilClosed();
    EXPECT_FALSE(m_pPanel->IsConfigurationSubpanelOpen());
    EXPECT_EQ(nullptr, m_pPanel->GetConfiguredWidget());
    EXPECT_FALSE(m_pPanel->GetConfigurationSubpanel()->IsVisible()) << "the subpanel closed with the panel";

    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    EXPECT_FALSE(m_pPanel->GetConfigurationSubpanel()->IsVisible()) << "the panel opens on its own items";
    CVUSceneView* item = m_pPanel->GetPanelItem(kInspectorIndex);
    CVUSceneNode* title = item->GetNode(CVUString("Placeholder-Title"));
    ASSERT_NE(nullptr, title);
    CVUSceneNode* picked = PickedAt(devpanelhost::Centre(devpanelhost::ScreenBox(title)));
    EXPECT_TRUE(picked != nullptr && item->GetNode(CVUString("Btn-PanelItem")) != nullptr &&
                (picked == item->GetNode(CVUString("Btn-PanelItem")) ||
                 item->GetNode(CVUString("Btn-PanelItem"))->IsAncestorOf(picked)))
        << "a press on the inspector's row reaches its item";
    // The inspector off again, the panel closed.
    m_pPanel->SimulatePanelItemClicked(kInspectorIndex);
    Key(XK_Escape);
    StepUntilClosed();
    Step(30);
}
