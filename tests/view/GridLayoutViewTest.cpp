/*
 * Places plain views in a grid view and checks where they land, who owns them and what is logged.
 * Grid builds the view without calling Init, so that each test can check the result of Init
 * itself. The order is Init, which needs the "GridRoot" node, then SetGridSize, which derives the
 * cell size, then AddItem, which uses that size to centre a view. ClearItems empties the item list
 * at once but leaves the deletion of the views to the event dispatcher.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "support/VuTestLogCapture.h"
#include "view/VuGridLayoutView.h"

using namespace viewtest;

namespace
{
class GridLayoutView : public SceneViewFixture
{
protected:
    // A 400 x 300 grid view, with a "GridRoot" node (holding one node from
    // the layout file) unless told otherwise.
    std::unique_ptr<CVUGridLayoutView> Grid(bool withRoot = true)
    {
        std::unique_ptr<CVUGridLayoutView> view =
            Build<CVUGridLayoutView>(Template("Grid", Composition("Grid", 400, 300)));
        view->SetSceneManager(&manager);
        if (withRoot)
        {
            // Must be added before Init, which looks the node up by name. The sample child stands
            // for design-time content, so a test can see that Init removes it.
            CVUSceneNode* root = AddLayerNode(view.get(), &manager, "GridRoot", 5);
            CVUSceneNode* sample = new CVUSceneNode();
            sample->SetSceneManager(&manager);
            root->AddChild(sample);
        }
        return view;
    }

    // A plain 40 x 20 view to place; owned by the grid root once added.
    CVUSceneView* Cell()
    {
        CVUSceneView* view = new CVUSceneView();
        view->SetSceneManager(&manager);
        view->SetSize(glm::vec3(40, 20, 0), false);
        return view;
    }

    // Picks the captured lines of one severity and joins tag and text, so a test can compare whole
    // messages and ignore other severities.
    static std::vector<std::string> Lines(const CVUTestLogCapture& log, VU_LOG_SEVERITY severity)
    {
        std::vector<std::string> lines;
        for (const CVUTestLogCapture::Line& line : log.Lines())
        {
            if (line.severity == severity) lines.push_back(line.tag + ": " + line.text);
        }
        return lines;
    }
};

TEST_F(GridLayoutView, CentresAViewInItsCells)
{
    std::unique_ptr<CVUGridLayoutView> grid = Grid();
    ASSERT_TRUE(grid->Init());
    CVUSceneNode* root = grid->GetNode(CVUString("GridRoot"));
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(0u, root->GetChildCount()) << "the layout file's children of the root are deleted";

    // The row count comes first: 3 rows of 300 give a height of 100, and 4 columns of 400 a width
    // of 100.
    grid->SetGridSize(3, 4, CVUGridLayoutView::TYPE_UNIFORM);
    EXPECT_FLOAT_EQ(100.0f, grid->GetCellWidth());
    EXPECT_FLOAT_EQ(100.0f, grid->GetCellHeight());

    CVUSceneView* cell = Cell();
    // The arguments are columns spanned, rows spanned, column and row. The area starts at (100,
    // 200) and measures 200 x 100, so its centre is (200, 250). The anchor is half the view's own
    // size, which puts the view's middle there.
    ASSERT_TRUE(grid->AddItem(cell, 2, 1, 1, 2));
    EXPECT_EQ(root, cell->GetParent());
    EXPECT_EQ(glm::vec3(200, 250, 0), cell->GetPosition());
    EXPECT_EQ(glm::vec3(20, 10, 0), cell->GetAnchorPoint());
    EXPECT_EQ(glm::vec3(40, 20, 0), cell->GetSize()) << "a placed view is never resized";

    VU_POINT2D size;
    VU_POINT2D position;
    // Either output may be null, so size and position can be asked for separately.
    grid->Cells2SizeAndPos(grid->GetItems()[0], &size, nullptr);
    grid->Cells2SizeAndPos(grid->GetItems()[0], nullptr, &position);
    EXPECT_EQ(glm::vec2(200, 100), glm::vec2(size.x, size.y));
    EXPECT_EQ(glm::vec2(100, 200), glm::vec2(position.x, position.y));

    // A new grid size moves nothing already placed.
    grid->SetGridSize(1, 1, CVUGridLayoutView::TYPE_UNIFORM);
    // Computed anew with the single 400 x 300 cell, the centre would be (800, 750).
    EXPECT_EQ(glm::vec3(200, 250, 0), cell->GetPosition());
}

TEST_F(GridLayoutView, BeforeSetGridSizeAViewCentresOnTheRootOrigin)
{
    std::unique_ptr<CVUGridLayoutView> grid = Grid();
    ASSERT_TRUE(grid->Init());
    CVUSceneView* cell = Cell();
    ASSERT_TRUE(grid->AddItem(cell, 2, 2, 3, 1));
    // The cell size is still 0 on both axes, so the requested cells and spans all collapse to the
    // origin. The anchor depends on the view alone and is set as usual.
    EXPECT_EQ(glm::vec3(0, 0, 0), cell->GetPosition());
    EXPECT_EQ(glm::vec3(20, 10, 0), cell->GetAnchorPoint());
}

TEST_F(GridLayoutView, WithoutGridRootInitFailsAndAddItemAddsNothing)
{
    std::unique_ptr<CVUGridLayoutView> grid = Grid(false);
    CVUTestLogCapture log;
    EXPECT_FALSE(grid->Init());
    EXPECT_EQ(std::vector<std::string>({"CVUGridLayoutView::Init: Missing placeholder : GridRoot"}),
              Lines(log, VU_LOG_SEVERITY_ERROR));

    log.Clear();
    // A refused view is not taken over by the grid, so the test keeps ownership and deletes it.
    std::unique_ptr<CVUSceneView> cell(Cell());
    EXPECT_FALSE(grid->AddItem(cell.get(), 1, 1, 0, 0));
    EXPECT_TRUE(grid->GetItems().empty());
    EXPECT_EQ(nullptr, cell->GetParent());
    ASSERT_EQ(1u, Lines(log, VU_LOG_SEVERITY_ERROR).size());
    // Only the tag at the start is pinned, not the wording after it.
    EXPECT_EQ(0u, Lines(log, VU_LOG_SEVERITY_ERROR)[0].find("CVUGridLayoutView: "));
}

// A zero count would make an infinite cell and put views at infinite or
// undefined positions: the cell size on that axis stays as it was.
TEST_F(GridLayoutView, ZeroCountsKeepTheCellSizeWithAWarning)
{
    std::unique_ptr<CVUGridLayoutView> grid = Grid();
    ASSERT_TRUE(grid->Init());
    grid->SetGridSize(3, 4, CVUGridLayoutView::TYPE_UNIFORM);
    CVUTestLogCapture log;
    // Each axis is handled by itself: the 2 columns still set the width to 400 / 2 = 200, while
    // the height keeps its 100. The next call does the reverse, with a height of 300 / 6 = 50 and
    // the width kept. Each call logs one warning.
    grid->SetGridSize(0, 2, CVUGridLayoutView::TYPE_UNIFORM);
    EXPECT_FLOAT_EQ(200.0f, grid->GetCellWidth());
    EXPECT_FLOAT_EQ(100.0f, grid->GetCellHeight());
    grid->SetGridSize(6, 0, CVUGridLayoutView::TYPE_UNIFORM);
    EXPECT_FLOAT_EQ(200.0f, grid->GetCellWidth());
    EXPECT_FLOAT_EQ(50.0f, grid->GetCellHeight());
    EXPECT_EQ(2u, Lines(log, VU_LOG_SEVERITY_WARNING).size());

    CVUSceneView* cell = Cell();
    ASSERT_TRUE(grid->AddItem(cell, 1, 1, 1, 1));
    EXPECT_TRUE(std::isfinite(cell->GetPosition().x) && std::isfinite(cell->GetPosition().y));
    // Computed from the kept width and the new height: 200 + 200 / 2 = 300 and 50 + 50 / 2 = 75.
    EXPECT_EQ(glm::vec3(300, 75, 0), cell->GetPosition());
}

TEST_F(GridLayoutView, ClearItemsRequestsDeletionOfThePlacedViews)
{
    std::unique_ptr<CVUGridLayoutView> grid = Grid();
    ASSERT_TRUE(grid->Init());
    grid->ClearItems();  // empty: nothing happens
    EXPECT_TRUE(grid->GetItems().empty());

    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    // The dispatcher has to be in place before ClearItems, since the deletion requests are carried
    // out when it processes its events.
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    grid->SetGridSize(3, 4, CVUGridLayoutView::TYPE_UNIFORM);
    CVUSceneView* first = Cell();
    CVUSceneView* second = Cell();
    ASSERT_TRUE(grid->AddItem(first, 1, 1, 0, 0));
    ASSERT_TRUE(grid->AddItem(second, 1, 1, 1, 0));
    // The proxies outlive the views and return null once their node is gone, so the test can
    // observe the deletion without touching first or second again.
    CVUSharedPtr<CVUSceneNodeProxy> proxies[] = {first->GetSceneNodeProxy(), second->GetSceneNodeProxy()};
    EXPECT_EQ(2u, grid->GetItems().size());
    grid->ClearItems();
    EXPECT_TRUE(grid->GetItems().empty());
    EXPECT_NE(nullptr, proxies[0]->GetNode()) << "deletion waits for the next frame";
    dispatcher->ProcessAllEvents();
    EXPECT_EQ(nullptr, proxies[0]->GetNode());
    EXPECT_EQ(nullptr, proxies[1]->GetNode());
    EXPECT_EQ(0u, grid->GetNode(CVUString("GridRoot"))->GetChildCount());
    // The default dispatcher is global, so it is reset to keep this one from reaching later tests.
    CVUEventDispatcher::SetDefaultDispatcher(CVUSharedPtr<CVUEventDispatcher>());
}
}  // namespace
