/*
 * Checks the packing of spanning children into grid cells, without any view or layout.
 * MakeChildren turns spans into children, CalculateArrangement places them, and the result is read
 * cell by cell in display order, either as rows of letters through Display or directly. The
 * arrangement's cells point into the children vector, so that vector must stay alive and must not
 * be resized while the arrangement is read. Fixed cases pin down exact pictures, a random sweep
 * checks general rules, and the last tests cover the limits of the search and of the constructor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "layout/VuGridArrangementPriv.h"

using vuro_private::Arrangement;
using vuro_private::Child;

namespace
{
// Children with the (width, height) spans, named 'A', 'B', ... in order.
std::vector<Child> MakeChildren(const std::vector<std::pair<VU_UINT32, VU_UINT32>>& spans)
{
    std::vector<Child> children(spans.size());
    for (size_t n = 0; n < spans.size(); ++n)
    {
        children[n].cellWidth = spans[n].first;
        children[n].cellHeight = spans[n].second;
    }
    return children;
}

// The display matrix, one text per row, a letter per child ('_' empty).
std::vector<std::string> Display(const Arrangement& arrangement, const std::vector<Child>& children)
{
    std::vector<std::string> lines;
    for (VU_UINT32 i = 0; i < arrangement.GetRowsInFillOrder(); ++i)
    {
        std::string line;
        for (VU_UINT32 j = 0; j < arrangement.GetColumnsInFillOrder(); ++j)
        {
            const Child* child = arrangement.AtInFillOrder(i, j);
            // The letter comes from the pointer's distance to the start of the vector, so children
            // must be the same vector that was arranged. A copy would make the subtraction
            // undefined.
            line += child == nullptr ? '_' : static_cast<char>('A' + (child - children.data()));
        }
        lines.push_back(line);
    }
    return lines;
}

// One arrangement to compute and its expected picture. A count of 0 in rows or columns leaves that
// count to be worked out, with aspect as the wanted ratio of columns to rows if both are open.
struct ArrangementCase
{
    const char* name;
    std::vector<std::pair<VU_UINT32, VU_UINT32>> spans;
    VU_UINT32 rows;
    VU_UINT32 columns;
    float aspect;
    CVUGridLayout::FILL_ORDER order;
    CVUGridLayout::PACK_MODE mode;
    std::vector<std::string> expected;
};

TEST(GridArrangement, DisplayMatrices)
{
    typedef CVUGridLayout G;
    const std::vector<std::pair<VU_UINT32, VU_UINT32>> one(1, {1, 1});
    // With rows fixed at 2, the automatic order runs down the columns, so A and B share the first
    // one. For ten children the start is 4 by 4, and one row proves unnecessary. The three cases
    // with spans 2, 2, 1 in 3 columns differ in C: wrap never goes back, so C follows B, while
    // tetris and first put C in the gap beside A. No children still gives one empty cell.
    const ArrangementCase cases[] = {
        {"rows 2, automatic: transposed", std::vector<std::pair<VU_UINT32, VU_UINT32>>(6, {1, 1}), 2, 0, 1.0f,
         G::FILL_ORDER_AUTOMATIC, G::PACK_MODE_TETRIS, {"ACE", "BDF"}},
        {"ten, aspect 1: 3 x 4 after reduction", std::vector<std::pair<VU_UINT32, VU_UINT32>>(10, {1, 1}), 0, 0, 1.0f,
         G::FILL_ORDER_AUTOMATIC, G::PACK_MODE_TETRIS, {"ABCD", "EFGH", "IJ__"}},
        {"twelve, aspect 4/3", std::vector<std::pair<VU_UINT32, VU_UINT32>>(12, {1, 1}), 0, 0, 4.0f / 3.0f,
         G::FILL_ORDER_AUTOMATIC, G::PACK_MODE_TETRIS, {"ABCD", "EFGH", "IJKL"}},
        {"wrap", {{2, 1}, {2, 1}, {1, 1}}, 0, 3, 1.0f, G::FILL_ORDER_AUTOMATIC, G::PACK_MODE_WRAP, {"AA_", "BBC"}},
        {"tetris", {{2, 1}, {2, 1}, {1, 1}}, 0, 3, 1.0f, G::FILL_ORDER_AUTOMATIC, G::PACK_MODE_TETRIS, {"AAC", "BB_"}},
        {"first", {{2, 1}, {2, 1}, {1, 1}}, 0, 3, 1.0f, G::FILL_ORDER_AUTOMATIC, G::PACK_MODE_FIRST, {"AAC", "BB_"}},
        {"bottom-right-to-left", std::vector<std::pair<VU_UINT32, VU_UINT32>>(5, {1, 1}), 0, 3, 1.0f,
         G::FILL_ORDER_BOTTOM_RIGHT_TO_LEFT, G::PACK_MODE_TETRIS, {"_ED", "CBA"}},
        {"wider than the fixed columns: cut", {{3, 1}, {1, 2}}, 0, 2, 1.0f, G::FILL_ORDER_AUTOMATIC,
         G::PACK_MODE_TETRIS, {"AA", "B_", "B_"}},
        {"no children", {}, 0, 0, 1.0f, G::FILL_ORDER_AUTOMATIC, G::PACK_MODE_TETRIS, {"_"}},
    };
    for (const ArrangementCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Child> children = MakeChildren(c.spans);
        std::unique_ptr<Arrangement> arrangement(
            CalculateArrangement(children, c.rows, c.columns, c.aspect, c.order, c.mode));
        EXPECT_EQ(c.expected, Display(*arrangement, children));
    }
}

TEST(GridArrangement, InitialCountsRoundHalfAwayFromZeroThenUp)
{
    VU_UINT32 rows = 0, columns = 0;
    bool rowsDynamic = false, columnsDynamic = false;
    // The square root of 10 is about 3.16, so both counts round to 3. Nine cells are too few for
    // ten children, and both go up to 4.
    CalculateInitialRowsAndColumnsCounts(0, 0, 10, 1.0f, &rows, &columns, &rowsDynamic, &columnsDynamic);
    EXPECT_EQ(4u, rows);
    EXPECT_EQ(4u, columns);
    EXPECT_TRUE(rowsDynamic && columnsDynamic);
    // sqrt(2 * 1.125) = 1.5 rounds to 2 columns, 2 / 1.5 = 1.33 to 1 row.
    CalculateInitialRowsAndColumnsCounts(0, 0, 2, 1.125f, &rows, &columns, &rowsDynamic, &columnsDynamic);
    EXPECT_EQ(2u, columns);
    EXPECT_EQ(1u, rows);
    // When both counts are given, the columns win and the rows are worked out again: 7 children in
    // 4 columns need 2 rows. That is why only the rows are reported as dynamic.
    CalculateInitialRowsAndColumnsCounts(3, 4, 7, 1.0f, &rows, &columns, &rowsDynamic, &columnsDynamic);
    EXPECT_EQ(4u, columns);
    EXPECT_EQ(2u, rows);
    EXPECT_TRUE(rowsDynamic);
    EXPECT_FALSE(columnsDynamic);
}

// Every child occupies exactly its (possibly cut) rectangle of display cells
// and no cell holds two children, over every fill order and pack mode.
TEST(GridArrangement, InvariantsOverEveryOrderAndMode)
{
    // The fixed seed repeats the same trials on each run. The standard defines the engine's
    // numbers but not how a distribution maps them, so another standard library may produce other
    // spans.
    std::mt19937 random(12345);
    std::uniform_int_distribution<VU_UINT32> span(1, 3);
    std::uniform_int_distribution<VU_UINT32> countOf(1, 9);
    std::uniform_int_distribution<VU_UINT32> fixed(0, 4);
    for (int trial = 0; trial < 40; ++trial)
    {
        std::vector<std::pair<VU_UINT32, VU_UINT32>> spans(countOf(random));
        for (auto& s : spans)
        {
            s = {span(random), span(random)};
        }
        // Trials take turns: both counts open, rows drawn, columns drawn. The two are never fixed
        // together, and a drawn 0 means open again.
        const VU_UINT32 rowsCount = trial % 3 == 1 ? fixed(random) : 0;
        const VU_UINT32 columnsCount = trial % 3 == 2 ? fixed(random) : 0;
        // The bounds are plain numbers cast to the enums, so a fill order above 8 or a pack mode
        // above 2 would need them raised to be covered.
        for (VU_UINT32 order = 0; order <= 8; ++order)
        {
            for (VU_UINT32 mode = 0; mode <= 2; ++mode)
            {
                SCOPED_TRACE(testing::Message() << "trial " << trial << " order " << order << " mode " << mode);
                std::vector<Child> children = MakeChildren(spans);
                std::unique_ptr<Arrangement> arrangement(CalculateArrangement(
                    children, rowsCount, columnsCount, 1.0f, static_cast<CVUGridLayout::FILL_ORDER>(order),
                    static_cast<CVUGridLayout::PACK_MODE>(mode)));
                const VU_UINT32 R = arrangement->GetRowsInFillOrder();
                const VU_UINT32 C = arrangement->GetColumnsInFillOrder();
                for (const Child& child : children)
                {
                    // The bounding box starts inside out, with top and left past the end and
                    // bottom and right at 0, so the first cell found sets all four sides.
                    VU_UINT32 top = R, left = C, bottom = 0, right = 0, cells = 0;
                    for (VU_UINT32 i = 0; i < R; ++i)
                    {
                        for (VU_UINT32 j = 0; j < C; ++j)
                        {
                            if (arrangement->AtInFillOrder(i, j) == &child)
                            {
                                top = std::min(top, i);
                                left = std::min(left, j);
                                bottom = std::max(bottom, i);
                                right = std::max(right, j);
                                ++cells;
                            }
                        }
                    }
                    // This has to stop the test: for a child without cells the box is still inside
                    // out, and with more than one row the unsigned height below would wrap to a
                    // huge number.
                    ASSERT_GT(cells, 0u) << "child placed";
                    const VU_UINT32 h = bottom - top + 1;
                    const VU_UINT32 w = right - left + 1;
                    // A cell can hold only one pointer, so an overlap shows as cells missing from
                    // the child that was overwritten. For example, 3 cells left in a 2 by 2 box
                    // give 4 against 3.
                    EXPECT_EQ(h * w, cells) << "a full rectangle";
                    EXPECT_LE(w, child.cellWidth);
                    EXPECT_LE(h, child.cellHeight);
                    // Only a cut at the grid's edge shortens a span.
                    EXPECT_TRUE(w == child.cellWidth || left == 0 || right == C - 1);
                    // Both edges are accepted because the fill order decides where a cut falls:
                    // orders that start at the right or the bottom shorten a child at the left or
                    // the top.
                    EXPECT_TRUE(h == child.cellHeight || top == 0 || bottom == R - 1);
                }
            }
        }
    }
}

TEST(GridArrangement, UnattainableSearchGivesUpQuicklyWithTheEmptyArrangement)
{
    // A single child 10101 cells wide and one high, with both counts open, is beyond what the
    // search will try. The caller still gets a valid object, one empty cell instead of null, so
    // gaveUp is what tells this result from a grid without children.
    std::vector<Child> children = MakeChildren({{10101, 1}});
    bool gaveUp = false;
    std::unique_ptr<Arrangement> arrangement(CalculateArrangement(
        children, 0, 0, 1.0f, CVUGridLayout::FILL_ORDER_AUTOMATIC, CVUGridLayout::PACK_MODE_TETRIS, &gaveUp));
    EXPECT_TRUE(gaveUp);
    EXPECT_EQ(1u, arrangement->GetRowsInFillOrder());
    EXPECT_EQ(1u, arrangement->GetColumnsInFillOrder());
    EXPECT_EQ(nullptr, arrangement->AtInFillOrder(0, 0));
}

TEST(GridArrangementDeathTest, BothIncrementFlagsAreAProgrammingError)
{
    // The threadsafe style runs the test program again for the child process instead of continuing
    // from a plain fork, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both counts may be open in the initial calculation, but a single arrangement may grow in one
    // direction at most. The statement runs in a separate process, so its abort does not end the
    // other tests, and the text is matched against the process's error output.
    EXPECT_DEATH(Arrangement(1, 1, true, true, CVUGridLayout::FILL_ORDER_AUTOMATIC, false, false),
                 "Both the bCanIncrementRows and bCanIncrementColumns cannot be true");
}
}  // namespace
