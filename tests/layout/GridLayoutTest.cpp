/*
 * Builds views from string properties, adds children, attaches a grid layout, and reads back
 * measurement records and child positions. Properties are set before the layout is attached,
 * because attaching reads them, and the records can be read only after a measure pass. Tests of
 * placement run measure and apply together through RunPass, while the fit-content tests call
 * Measure alone because they check only sizes. The last test also covers the auto linear layout,
 * to check keywords under another default locale.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "LayoutTestSupport.h"
#include "layout/VuGridArrangementPriv.h"
#include <unicode/locid.h>

#include "layout/VuAutoLinearLayout.h"
#include "layout/VuGridLayout.h"
#include "layout/VuGridLayoutConfig.h"
#include "smartptr/VuRtti.h"
#include "support/VuTestLogCapture.h"

using namespace layouttest;

namespace
{
// Holds one view and builds the grid around it. The tests call Add for each child, then Attach,
// then measure, and only then Data.
struct GridFixture
{
    explicit GridFixture(const glm::vec3& size, Properties properties = {})
        : view(MakeView(size, properties))
    {
    }
    // Children in layout order (reverse order is off).
    CVUSceneNode* Add(const glm::vec3& size, Properties properties = {})
    {
        return MakeChild(view.get(), size, properties);
    }
    CVUGridLayout* Attach()
    {
        CVUGridLayout* layout = new CVUGridLayout();
        view->SetLayout(layout);
        return layout;
    }
    const vuro_private::MeasurementData& Data() const
    {
        // The cast is unchecked and the data is dereferenced at once, so a grid layout must
        // already be attached and measured.
        return *static_cast<CVUGridLayout*>(view->GetLayout())->GetMeasurementData();
    }
    std::unique_ptr<CVUSceneView> view;
};

TEST(GridLayout, SixChildrenInThreeColumnsShareTheLeftover)
{
    // The default spacing is 10, so three columns of 100 need 320 of the 330, and each column gets
    // a third of the 10 left. With reverse order off, children[0] takes the first cell.
    GridFixture f(glm::vec3(330, 200, 0), {{"columns", "3"}, {"reverse-order", "false"}});
    CVUSceneNode* children[6];
    for (CVUSceneNode*& child : children)
    {
        child = f.Add(glm::vec3(100, 50, 0));
    }
    f.Attach();
    RunPass(f.view.get());
    const auto& data = f.Data();
    ASSERT_EQ(2u, data.rowRecords.size());
    ASSERT_EQ(3u, data.columnRecords.size());
    for (const auto& column : data.columnRecords)
    {
        EXPECT_FLOAT_EQ(100.0f + 10.0f / 3.0f, column.size);
    }
    for (const auto& row : data.rowRecords)
    {
        // Two rows of 50 and one spacing take 110; the other 90 adds 45 to each row.
        EXPECT_FLOAT_EQ(95.0f, row.size);
    }
    EXPECT_FLOAT_EQ(105.0f, data.rowRecords[1].position);
    EXPECT_EQ(glm::vec3(0, 0, 0), children[0]->GetPosition());
    EXPECT_FLOAT_EQ(0.0f, children[3]->GetPosition().x);
    EXPECT_FLOAT_EQ(105.0f, children[3]->GetPosition().y);
    // Child 5 is in column 2, two steps of column plus spacing from the left. The tolerance allows
    // for the rounding of 10/3.
    EXPECT_NEAR(2 * (110.0f + 10.0f / 3.0f), children[5]->GetPosition().x, 1e-3f);
}

TEST(GridLayout, FitContentMeasuresColumnsRowsAndSpacing)
{
    GridFixture f(glm::vec3(330, 200, 0), {{"columns", "3"}, {"fit-content", "true"}});
    for (int n = 0; n < 6; ++n)
    {
        f.Add(glm::vec3(100, 50, 0));
    }
    f.Attach();
    // Up-to specs let the content decide: 3 * 100 + 2 * 10 = 320 across and 2 * 50 + 10 = 110
    // down, not the view's own 330 by 200.
    f.view->Measure(CVUSceneNode::MeasureSpec::CreateUpToSpec(1000), CVUSceneNode::MeasureSpec::CreateUpToSpec(1000),
                    CVUSceneNode::MeasureSpec::CreateUpToSpec(0));
    EXPECT_FLOAT_EQ(320.0f, f.view->GetMeasuredSize().x);
    EXPECT_FLOAT_EQ(110.0f, f.view->GetMeasuredSize().y);
}

TEST(GridLayout, GivenRowsCountSpacingAndDistributionCountAllRows)
{
    GridFixture f(glm::vec3(330, 200, 0), {{"columns", "3"}, {"rows", "5"}});
    for (int n = 0; n < 6; ++n)
    {
        f.Add(glm::vec3(100, 50, 0));
    }
    f.Attach();
    RunPass(f.view.get());
    const auto& data = f.Data();
    // Only the two rows that hold children get a record, though all five count in the spacing and
    // the shares.
    ASSERT_EQ(2u, data.rowRecords.size());
    // Content 100 + 4 spacings = 140; each row gets a fifth of the 60 left.
    EXPECT_FLOAT_EQ(62.0f, data.rowRecords[0].size);
    EXPECT_FLOAT_EQ(62.0f, data.rowRecords[1].size);
}

TEST(GridLayout, SpanningChildIsPlacedOnceInItsWideCell)
{
    GridFixture f(glm::vec3(320, 200, 0), {{"columns", "3"}, {"reverse-order", "false"}, {"gravity", "center"}});
    // Covers columns 0 and 1, so the next visible child lands in column 2.
    CVUSceneNode* wide = f.Add(glm::vec3(40, 20, 0), {{"cell-width", "2"}});
    CVUSceneNode* hidden = f.Add(glm::vec3(100, 20, 0));
    // A hidden child takes no cell: it is left out of the records and keeps the position set on
    // the next line.
    hidden->Hide();
    hidden->SetPosition(glm::vec3(5, 5, 0));
    CVUSceneNode* small = f.Add(glm::vec3(100, 20, 0));
    f.Attach();
    RunPass(f.view.get());
    const auto& data = f.Data();
    EXPECT_EQ(2u, data.children.size());
    ASSERT_EQ(3u, data.columnRecords.size());
    // Columns 20 + 70/3 each for the wide child's halves... the wide child
    // fills two columns plus one spacing, centred in it.
    const float c0 = data.columnRecords[0].size;
    const float c1 = data.columnRecords[1].size;
    // The wide cell measures c0 + c1 + 10; centring puts half of what the child's 40 leaves free
    // on its left.
    EXPECT_NEAR((c0 + c1 + 10.0f - 40.0f) / 2.0f, wide->GetPosition().x, 1e-3f);
    EXPECT_NEAR(data.columnRecords[2].position + (data.columnRecords[2].size - 100.0f) / 2.0f, small->GetPosition().x,
                1e-3f);
    EXPECT_EQ(glm::vec3(5, 5, 0), hidden->GetPosition());
}

TEST(GridLayout, UniformColumnsTakeTheWidestShare)
{
    GridFixture f(glm::vec3(500, 200, 0), {{"columns", "3"}, {"uniform-columns", "true"}, {"fit-content", "true"}});
    f.Add(glm::vec3(30, 20, 0));
    f.Add(glm::vec3(80, 20, 0));
    f.Add(glm::vec3(50, 20, 0));
    f.Attach();
    // Each column takes the widest need, 80, so the total is 3 * 80 + 2 * 10 = 260. With
    // fit-content, the room up to 500 is not shared out.
    f.view->Measure(CVUSceneNode::MeasureSpec::CreateUpToSpec(500), CVUSceneNode::MeasureSpec::CreateUpToSpec(200),
                    CVUSceneNode::MeasureSpec::CreateUpToSpec(0));
    for (const auto& column : f.Data().columnRecords)
    {
        EXPECT_FLOAT_EQ(80.0f, column.size);
    }
    EXPECT_FLOAT_EQ(260.0f, f.view->GetMeasuredSize().x);
}

TEST(GridLayout, PropertyWordsAndInvalidSpans)
{
    // Opened before the layout is attached, since attaching raises the warnings; it stays active
    // for the second fixture below.
    CVUTestLogCapture log;
    GridFixture f(glm::vec3(100, 100, 0),
                  {{"pack-mode", "PackEry"}, {"fill-order", "sideways"}, {"rows", "-3"}, {"spacing", "4"}});
    CVUSceneNode* child = f.Add(glm::vec3(10, 10, 0), {{"cell-width", "0"}, {"cell-height", "x"}});
    CVUGridLayout* layout = f.Attach();
    // Keywords match in any letter case, so PackEry is a known word, while an unknown fill order
    // falls back to automatic.
    EXPECT_EQ(CVUGridLayout::PACK_MODE_FIRST, layout->GetPackMode());
    EXPECT_EQ(CVUGridLayout::FILL_ORDER_AUTOMATIC, layout->GetFillOrder());
    EXPECT_EQ(0u, layout->GetRowsCount());
    EXPECT_FLOAT_EQ(4.0f, layout->GetSpacing());
    EXPECT_TRUE(log.Contains("Unsupported fill order [sideways] -- defaulting to 'automatic'."));
    EXPECT_TRUE(log.Contains("Invalid cell width [0] -- defaulting to 1."));
    EXPECT_TRUE(log.Contains("Invalid cell height [x] -- defaulting to 1."));
    // Attaching has already created the configuration, so a fetch that creates nothing must find
    // it. Zero and text that is no number both become a span of 1.
    const CVUGridLayoutConfig* config = VuDynamicCast<const CVUGridLayoutConfig>(
        child->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING));
    ASSERT_NE(nullptr, config);
    EXPECT_EQ(1u, config->GetCellWidth());
    EXPECT_EQ(1u, config->GetCellHeight());

    // Now the pack mode is the unknown word and the mixed-case fill order is the valid one.
    GridFixture g(glm::vec3(100, 100, 0), {{"pack-mode", "diagonal"}, {"fill-order", "Bottom-Right-To-Left"}});
    CVUGridLayout* other = g.Attach();
    EXPECT_EQ(CVUGridLayout::PACK_MODE_TETRIS, other->GetPackMode());
    EXPECT_EQ(CVUGridLayout::FILL_ORDER_BOTTOM_RIGHT_TO_LEFT, other->GetFillOrder());
    EXPECT_TRUE(log.Contains("Unsupported pack mode [diagonal] -- defaulting to 'tetris'."));
}

// A height-filling child that lands in a row beyond the given rows count
// still gets finite sizes and places.
TEST(GridLayout, FillingChildBeyondTheGivenRowsStaysFinite)
{
    // One row and one column make a single cell for two children, so the second child needs a row
    // beyond the count.
    GridFixture f(glm::vec3(200, 200, 0), {{"rows", "1"}, {"columns", "1"}, {"reverse-order", "false"}});
    CVUSceneNode* plain = f.Add(glm::vec3(50, 50, 0));
    CVUSceneNode* filling = f.Add(glm::vec3(50, 50, 0), {{"height", "fill"}});
    f.Attach();
    RunPass(f.view.get());
    ASSERT_EQ(2u, f.Data().rowRecords.size());
    for (const CVUSceneNode* node : {plain, filling})
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_TRUE(std::isfinite(node->GetSize()[axis]));
            EXPECT_TRUE(std::isfinite(node->GetPosition()[axis]));
        }
    }
    for (const auto& row : f.Data().rowRecords)
    {
        EXPECT_TRUE(std::isfinite(row.size));
    }
}

TEST(GridLayout, UnattainableArrangementReportsOnceAndLeavesTheChild)
{
    CVUTestLogCapture log;
    GridFixture f(glm::vec3(200, 200, 0));
    // With this span and no columns count given, the search for a place gives up after 10000
    // iterations.
    CVUSceneNode* child = f.Add(glm::vec3(50, 50, 0), {{"cell-width", "10101"}});
    child->SetPosition(glm::vec3(7, 8, 0));
    f.Attach();
    RunPass(f.view.get());
    // RunPass both measures and applies, yet the message must appear once, not once per step.
    EXPECT_EQ(1, log.Count("Exceeded 10000 iterations when attempting to find arrangement. The specified grid "
                           "configuration may not be attainable."));
    // Without an arrangement the child keeps its earlier place, and the view still takes the size
    // of its exact specs.
    EXPECT_EQ(glm::vec3(7, 8, 0), child->GetPosition());
    EXPECT_EQ(glm::vec3(200, 200, 0), f.view->GetMeasuredSize());
}

TEST(GridLayoutDeathTest, ApplyBeforeMeasureIsAProgrammingError)
{
    // The threadsafe style runs the death check in a freshly started process instead of only
    // forking, which matters when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GridFixture f(glm::vec3(100, 100, 0));
    f.Attach();
    // The layout is attached but never measured, so there is nothing to apply. The text is a
    // regular expression, hence the escaped question mark.
    EXPECT_DEATH(f.view->GetLayout()->ApplyMeasurements(),
                 "No measurement data found! Has the Measure function been called\\?");
}

TEST(GridLayout, CreatedByName)
{
    CVULayout::RegisterAllLayouts();
    std::unique_ptr<CVULayout> layout(VuRTTINew<CVULayout>("CVUGridLayout"));
    ASSERT_NE(nullptr, layout);
    std::unique_ptr<CVULayoutConfig> config(VuRTTINew<CVULayoutConfig>("CVUGridLayoutConfig"));
    ASSERT_NE(nullptr, config);
    std::unique_ptr<CVULayout> autoLinear(VuRTTINew<CVULayout>("CVUAutoLinearLayout"));
    ASSERT_NE(nullptr, autoLinear);
}
}  // namespace

namespace
{
// Under a Turkish default locale "I" lower-cases to a dotless i; the layout
// keywords still read as in the C locale.
TEST(LinearFamilyKeywords, ReadTheSameUnderATurkishDefaultLocale)
{
    // The default locale is shared by the whole process, so it is saved here and put back at the
    // end, or later tests would run under Turkish rules.
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    ASSERT_TRUE(U_SUCCESS(status));

    // RIGHT holds an I, so a fold that followed the default locale would not match the keyword.
    std::unique_ptr<CVUSceneView> grid(MakeView(glm::vec3(100, 100, 0), {{"fill-order", "TOP-LEFT-TO-RIGHT"}}));
    CVUGridLayout* gridLayout = new CVUGridLayout();
    grid->SetLayout(gridLayout);
    EXPECT_EQ(CVUGridLayout::FILL_ORDER_TOP_LEFT_TO_RIGHT, gridLayout->GetFillOrder());

    std::unique_ptr<CVUSceneView> linear(
        MakeView(glm::vec3(100, 100, 0), {{"orientation", "VERTICAL"}, {"condition", "MEASURE"}}));
    CVUAutoLinearLayout* autoLayout = new CVUAutoLinearLayout();
    linear->SetLayout(autoLayout);
    EXPECT_EQ(CVULinearLayout::ORIENTATION_VERTICAL, autoLayout->GetOrientation());
    EXPECT_EQ(CVUAutoLinearLayout::CONDITION_MEASURE_SPEC, autoLayout->GetCondition());

    icu::Locale::setDefault(previous, status);
}
}  // namespace
