/*
 * Checks a layout that lays children over one another in the same area instead of in a run. Each
 * test builds a view, adds children, attaches the layout and runs one pass, then compares measured
 * sizes, final sizes and positions. Between them they cover fitting to content, overflow, hidden
 * and background children, and the shift made by margin and anchor point.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LayoutTestSupport.h"

using namespace layouttest;

namespace
{
TEST(StackLayout, FitContentMeasuresChildrenPlusPaddingAndRemeasuresFillers)
{
    std::unique_ptr<CVUSceneView> view(MakeView(glm::vec3(500, 500, 0), {{"fit-content", "true"}, {"padding", "10"}}));
    // Depth 0 does not exclude a child here, unlike in a linear run.
    CVUSceneNode* a = MakeChild(view.get(), glm::vec3(100, 40, 0));
    CVUSceneNode* b = MakeChild(view.get(), glm::vec3(60, 80, 0));
    CVUSceneNode* filler = MakeChild(view.get(), glm::vec3(5, 10, 0), {{"width", "fill"}});
    view->SetLayout(new CVUStackLayout());
    RunPass(view.get());

    // Each axis takes its largest child: 100 from a and 80 from b, plus 10 of padding on both
    // sides, gives 120 by 100. The filler's width of 5 is then measured again as the 100 inside
    // the padding, while its height stays 10.
    EXPECT_EQ(glm::vec3(120, 100, 0), view->GetMeasuredSize());
    EXPECT_EQ(glm::vec3(100, 10, 0), filler->GetMeasuredSize());
    EXPECT_EQ(glm::vec3(100, 10, 0), filler->GetSize());
    // Default gravity: the top-left corner of the padded area.
    EXPECT_EQ(glm::vec3(10, 10, 0), a->GetPosition());
    EXPECT_EQ(glm::vec3(10, 10, 0), b->GetPosition());
}

TEST(StackLayout, WithoutFitContentTheViewKeepsItsSizeAndChildrenOverflow)
{
    std::unique_ptr<CVUSceneView> view(MakeView(glm::vec3(100, 100, 0), {{"gravity", "center"}}));
    CVUSceneNode* big = MakeChild(view.get(), glm::vec3(150, 150, 0));
    CVUSceneNode* small = MakeChild(view.get(), glm::vec3(20, 40, 0));
    CVUSceneNode* hidden = MakeChild(view.get(), glm::vec3(500, 500, 0));
    hidden->SetPosition(glm::vec3(7, 7, 0));
    hidden->Hide();
    view->SetLayout(new CVUStackLayout());
    RunPass(view.get());

    EXPECT_EQ(glm::vec3(100, 100, 0), view->GetMeasuredSize());
    // Centring is not clamped: (100 - 150) / 2 = -25, so the child sticks out equally on both
    // sides. The small one lands at (100 - 20) / 2 = 40 and (100 - 40) / 2 = 30.
    EXPECT_EQ(glm::vec3(-25, -25, 0), big->GetPosition());
    EXPECT_EQ(glm::vec3(40, 30, 0), small->GetPosition());
    // A hidden child is skipped entirely and keeps the position and size it had before the pass.
    EXPECT_EQ(glm::vec3(7, 7, 0), hidden->GetPosition());
    EXPECT_EQ(glm::vec3(500, 500, 0), hidden->GetSize());
}

TEST(StackLayout, InvisibleChildDoesNotCountTowardsTheContent)
{
    std::unique_ptr<CVUSceneView> view(MakeView(glm::vec3(500, 500, 0), {{"fit-content", "true"}}));
    MakeChild(view.get(), glm::vec3(30, 20, 0));
    MakeChild(view.get(), glm::vec3(300, 300, 0))->Hide();
    view->SetLayout(new CVUStackLayout());
    RunPass(view.get());
    EXPECT_EQ(glm::vec3(30, 20, 0), view->GetMeasuredSize());
}

TEST(StackLayout, BackgroundChildCoversTheWholeAreaOverThePadding)
{
    std::unique_ptr<CVUSceneView> view(MakeView(glm::vec3(200, 100, 0), {{"padding", "10"}, {"gravity", "center"}}));
    CVUSceneNode* background = MakeChild(view.get(), glm::vec3(1, 1, 0), {{"background", "true"}});
    CVUSceneNode* content = MakeChild(view.get(), glm::vec3(20, 20, 0));
    view->SetLayout(new CVUStackLayout());
    RunPass(view.get());
    EXPECT_EQ(glm::vec3(200, 100, 0), background->GetSize());
    EXPECT_EQ(glm::vec3(0, 0, 0), background->GetPosition());
    // Centred within the padded area: 10 + (180 - 20) / 2 = 90 and 10 + (80 - 20) / 2 = 40.
    EXPECT_EQ(glm::vec3(90, 40, 0), content->GetPosition());
}

TEST(StackLayout, ItemGravityAndMarginAndAnchorPoint)
{
    std::unique_ptr<CVUSceneView> view(MakeView(glm::vec3(200, 100, 0)));
    CVUSceneNode* child =
        MakeChild(view.get(), glm::vec3(20, 20, 0), {{"item-gravity", "bottom-right"}, {"margin-right", "5"}});
    // A node's position names its anchor point, not its box corner, so the anchor is added after
    // placement. The right margin has already pulled the box in: 200 - 5 - 20 = 175.
    child->SetAnchorPoint(10, 10, 0);
    view->SetLayout(new CVUStackLayout());
    RunPass(view.get());
    // Box corner (175, 80), then the anchor point.
    EXPECT_EQ(glm::vec3(185, 90, 0), child->GetPosition());
}
}  // namespace
