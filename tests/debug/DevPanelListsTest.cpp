// The developer panel's list of items in the real application when it holds
// more items than it shows: a scroll bar stands beside it, drawn, and a press
// or a drag on the bar scrolls the list, so that the last item is reached and
// takes its press; a list that fits shows no bar.

#include "DevPanelHostFixture.h"

#include "DevPanelTestSupport.h"
#include "view/VuScrollBarView.h"
#include "view/VuScrollingView.h"

namespace
{
class DevPanelLists : public devpanelhost::DevPanelHost
{
protected:
    CVUScrollingView* List() const
    {
        return m_pPanel->GetPanelContainer()->GetNode<CVUScrollingView>(CVUString("ScrollingPanel"));
    }
    CVUScrollBarView* Bar() const
    {
        return m_pPanel->GetPanelContainer()->GetNode<CVUScrollBarView>(CVUString("PanelScrollBar"));
    }
    // Frames until the list has stopped moving (at most 60), then one more.
    void StepUntilStill()
    {
        for (int i = 0; i < 60 && List()->GetVerticalController()->IsScrolling(); ++i)
            Step(1);
        Step(1);
    }
};

TEST_F(DevPanelLists, AListLongerThanThePanelShowsAScrollBarThatReachesItsLastItem)
{
    using devpanelhost::Centre;
    using devpanelhost::ScreenBox;
    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    CVUScrollingView* list = List();
    ASSERT_NE(nullptr, list);
    CVUScrollBarView* bar = Bar();
    ASSERT_NE(nullptr, bar) << "the panel's list has no scroll bar";
    EXPECT_FALSE(bar->IsTrulyVisible()) << "the ten system widgets fit the list: no bar";

    // Four more widgets: fourteen items, which overflow the list.
    std::vector<devpaneltest::RecordingWidget*> added;
    for (int i = 0; i < 4; ++i)
    {
        added.push_back(new devpaneltest::RecordingWidget("Added"));
        m_pPanel->AddWidget(added.back(), CVUDevPanel::INSERT_BACK);
    }
    Step(3);
    ASSERT_TRUE(list->HasVerticalOverflow());
    ASSERT_TRUE(bar->IsTrulyVisible()) << "the overflowing list shows no scroll bar";
    const CVUAABB listBox = ScreenBox(list);
    CVUSceneView* lastItem = m_pPanel->GetPanelItem(13);
    ASSERT_NE(nullptr, lastItem);
    EXPECT_GT(ScreenBox(lastItem).GetBottomRight().y, listBox.GetBottomRight().y + 1.0f);

    // The thumb is drawn light over the panel's blue, shorter than the track.
    CVUSceneNode* thumb = bar->GetNode(CVUString("Thumb"));
    ASSERT_NE(nullptr, thumb);
    const CVUAABB thumbBox = ScreenBox(thumb);
    const CVUAABB trackBox = ScreenBox(bar);
    EXPECT_LT(thumbBox.GetHeight(), trackBox.GetHeight() * 0.9f);
    const glm::ivec2 thumbCentre = Centre(thumbBox);
    const devpanelhost::Rgb lit = ReadPixel(thumbCentre.x, thumbCentre.y);
    const devpanelhost::Rgb track =
        ReadPixel(thumbCentre.x, static_cast<int>(thumbBox.GetBottomRight().y) + 4);
    EXPECT_GT(lit.r, 150) << lit.r << "," << lit.g << "," << lit.b;
    EXPECT_LT(track.r, lit.r - 60) << track.r;

    // A press at the bar's lower end scrolls the list to its end: the last
    // item shows whole, and a press on it reaches its widget.
    const glm::ivec2 end(Centre(trackBox).x, static_cast<int>(trackBox.GetBottomRight().y) - 1);
    Press(end);
    StepUntilStill();
    EXPECT_NEAR(1.0f, list->GetVerticalPosition(), 0.01f);
    const CVUAABB lastBox = ScreenBox(lastItem);
    EXPECT_LE(lastBox.GetBottomRight().y, listBox.GetBottomRight().y + 1.0f);
    EXPECT_GE(lastBox.GetTopLeft().y, listBox.GetTopLeft().y - 1.0f);
    EXPECT_NEAR(trackBox.GetBottomRight().y, ScreenBox(thumb).GetBottomRight().y, 1.0f);
    CVUSceneNode* button = lastItem->GetNode(CVUString("Btn-PanelItem"));
    ASSERT_NE(nullptr, button);
    Press(Centre(ScreenBox(button)));
    EXPECT_EQ(1, added.back()->Count("Click"));

    // A drag of the thumb up the track brings the list back to its start.
    const glm::ivec2 from = Centre(ScreenBox(thumb));
    m_host->OnPointer(VU_ACTION_DOWN, from.x, from.y, 0);
    Step(1);
    for (int y = from.y; y > static_cast<int>(trackBox.GetTopLeft().y); y -= 10)
    {
        m_host->OnPointer(VU_ACTION_MOVE, from.x, y, 0);
        Step(1);
    }
    m_host->OnPointer(VU_ACTION_UP, from.x, static_cast<int>(trackBox.GetTopLeft().y), 0);
    StepUntilStill();
    EXPECT_NEAR(0.0f, list->GetVerticalPosition(), 0.01f);
    CVUSceneView* firstItem = m_pPanel->GetPanelItem(0);
    ASSERT_NE(nullptr, firstItem);
    EXPECT_NEAR(listBox.GetTopLeft().y, ScreenBox(firstItem).GetTopLeft().y, 1.0f);
}
}  // namespace
