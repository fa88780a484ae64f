/*
 * Checks how a text node keeps its per-character styles as a list of half-open ranges, where a
 * style runs from the previous style's end up to, but not including, its own lastCodepointIndex. A
 * table of edits drives one parameterised test: an edit runs on a fresh node, then the resulting
 * range ends, the font sizes found by lookup and the logged warnings are compared with the row.
 * Two separate tests cover the untouched default style and the setters that write a single field
 * over a range. The last range has to end at TO_END, so that a lookup finds a style at whatever
 * index it is given.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TextTestNode.h"
#include "support/VuTestLogCapture.h"

namespace
{
typedef CVUTextSceneNode::VU_TEXT_STYLE_DEF Style;
// Serves both as the end of the last style and as a count meaning "through to the end".
const VU_UINT32 TO_END = 0xFFFFFFFFu;

// Giving styles different sizes lets a row tell, from a font size lookup alone, which style ended
// up covering a code point.
Style StyleEndingAt(VU_UINT32 last, int size = 1)
{
    Style style;
    style.lastCodepointIndex = last;
    style.fontSize = size;
    return style;
}

struct StyleListCase
{
    const char* name;
    std::function<void(CVUTextSceneNode&)> change;
    // Expected lastCodepointIndex values in list order, including equal neighbours where an edit
    // leaves them.
    std::vector<VU_UINT32> ends;
    // Font size of the style covering each code point listed.
    std::vector<std::pair<VU_UINT32, int>> sizes;
    // Compared as a whole list, so an empty one also asserts that the edit logs no warning.
    std::vector<std::string> warnings;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in
// failures instead of its raw bytes.
void PrintTo(const StyleListCase& row, std::ostream* out)
{
    *out << row.name;
}

// Leaves three ranges on a new node: [0,2) with size 1, [2,5) with size 20 and [5,TO_END) with
// size 1.
void SplitTwoToFive(CVUTextSceneNode& node)
{
    node.SetFontSize(20, 2, 3);
}

// Two rows sit at the top of the index range. In CountIsClampedAtTheEnd, 10 + 0xFFFFFFFF would
// wrap to 9 in 32 bits, so the count has to be cut to what remains. In EllipsisStyle the given end
// of 3 is not used: the style lands on [0xFFFFFFFE, TO_END).
const StyleListCase STYLE_LIST_CASES[] = {
    {"RangeSplitsAtBothEnds", SplitTwoToFive, {2, 5, TO_END}, {{0, 1}, {1, 1}, {2, 20}, {4, 20}, {5, 1}}, {}},
    {"EmptyRangeChangesNothing", [](CVUTextSceneNode& node) { node.SetFontSize(20, 0, 0); }, {TO_END}, {{0, 1}},
     {}},
    {"CountIsClampedAtTheEnd", [](CVUTextSceneNode& node) { node.SetFontSize(20, 10, TO_END); }, {10, TO_END},
     {{9, 1}, {10, 20}, {0xFFFFFFFEu, 20}}, {}},
    {"RangeStartingAtTheLastIndexCoversNothing", [](CVUTextSceneNode& node) { node.SetFontSize(20, TO_END, 1); },
     {TO_END}, {{0, 1}}, {}},
    {"SameRangeTwiceSplitsNoFurther",
     [](CVUTextSceneNode& node) {
         SplitTwoToFive(node);
         node.SetFontSize(30, 2, 3);
     },
     {2, 5, TO_END}, {{1, 1}, {2, 30}, {5, 1}}, {}},
    {"RangeOnABoundaryInsertsNoCopyAtItsStart",
     [](CVUTextSceneNode& node) {
         // Index 5 is already a boundary, so a split is needed just at 7.
         SplitTwoToFive(node);
         node.SetFontSize(7, 5, 2);
     },
     {2, 5, 7, TO_END}, {{4, 20}, {5, 7}, {6, 7}, {7, 1}}, {}},
    {"RangeOverSeveralStyles",
     [](CVUTextSceneNode& node) {
         SplitTwoToFive(node);
         node.SetFontSize(9, 1, 6);
     },
     {1, 2, 5, 7, TO_END}, {{0, 1}, {1, 9}, {3, 9}, {6, 9}, {7, 1}}, {}},
    {"OutOfOrderStyleIsDropped",
     [](CVUTextSceneNode& node) {
         // End 3 does not lie beyond the preceding end 5, so that style is dropped. The style
         // ending at 8 then becomes the last one and is stretched to TO_END, which gives code
         // point 5 size 4.
         node.SetTextStyles({StyleEndingAt(5, 2), StyleEndingAt(3, 3), StyleEndingAt(8, 4)});
     },
     {5, TO_END}, {{4, 2}, {5, 4}},
     {"Overlapping or out-of-order style found at codepoint index 3. The style will be ignored."}},
    {"SingleStyleReachesTheEnd", [](CVUTextSceneNode& node) { node.SetTextStyles({StyleEndingAt(4, 6)}); },
     {TO_END}, {{100, 6}}, {}},
    {"EmptyListKeepsTheStyles",
     [](CVUTextSceneNode& node) {
         SplitTwoToFive(node);
         node.SetTextStyles({});
     },
     {2, 5, TO_END}, {{2, 20}}, {"Cannot set text styles to an empty list."}},
    {"WholeStyleAtItsOwnEndIsRefused", [](CVUTextSceneNode& node) { node.SetTextStyle(StyleEndingAt(7, 9), 7); },
     {TO_END}, {{7, 1}}, {"Cannot assign style with last codepoint index 7 into position 7"}},
    {"WholeStyleCoversItsRange", [](CVUTextSceneNode& node) { node.SetTextStyle(StyleEndingAt(7, 9), 3); },
     {3, 7, TO_END}, {{2, 1}, {3, 9}, {6, 9}, {7, 1}}, {}},
    {"WholeStyleOverSeveralStylesLeavesEqualEntries",
     [](CVUTextSceneNode& node) {
         // Boundaries at 1 and 7 first give the ends 1, 2, 5, 7, TO_END. The whole style, its end
         // included, then overwrites the three entries between them, so 2 and 5 also become 7.
         // Lookups still work because the first matching entry wins.
         SplitTwoToFive(node);
         node.SetTextStyle(StyleEndingAt(7, 9), 1);
     },
     {1, 7, 7, 7, TO_END}, {{0, 1}, {1, 9}, {6, 9}, {7, 1}}, {}},
    {"EllipsisStyle", [](CVUTextSceneNode& node) { node.SetEllipsisStyle(StyleEndingAt(3, 9)); },
     {0xFFFFFFFEu, TO_END}, {{0, 1}, {0xFFFFFFFDu, 1}, {0xFFFFFFFEu, 9}}, {}},
    {"ResetKeepsTheFirstStyle",
     [](CVUTextSceneNode& node) {
         // Size 4 goes to the first range, [0,2), and the reset then spreads that first style over
         // the whole text.
         node.SetFontSize(4, 0, 2);
         SplitTwoToFive(node);
         node.ResetPerCharacterStyles();
     },
     {TO_END}, {{0, 4}, {3, 4}}, {}},
};

class TextStyleTable : public ::testing::TestWithParam<StyleListCase>
{
};

TEST_P(TextStyleTable, KeepsRangesAscendingToTheEnd)
{
    const StyleListCase& row = GetParam();
    CTestTextNode node;
    CVUTestLogCapture log;

    row.change(node);

    std::vector<VU_UINT32> ends;
    for (const Style& style : node.GetTextStyles())
    {
        ends.push_back(style.lastCodepointIndex);
    }
    EXPECT_EQ(row.ends, ends);
    for (const std::pair<VU_UINT32, int>& size : row.sizes)
    {
        EXPECT_EQ(size.second, node.GetFontSize(size.first)) << "at code point " << size.first;
    }
    EXPECT_EQ(row.warnings, log.Texts(VU_LOG_SEVERITY_WARNING));
}

// The row name becomes part of the test name, so it must be unique and hold letters and digits
// without spaces.
INSTANTIATE_TEST_SUITE_P(TextNode, TextStyleTable, ::testing::ValuesIn(STYLE_LIST_CASES),
                         [](const ::testing::TestParamInfo<StyleListCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(TextNodeStyles, NewNodeHasOneDefaultStyleEverywhere)
{
    CTestTextNode node;
    const Style expected;

    ASSERT_EQ(1u, node.GetTextStyles().size());
    // The largest index equals the final range end instead of lying below it, and must still
    // resolve to the last style.
    for (unsigned int index : {0u, 1000000u, 0xFFFFFFFFu})
    {
        const Style& style = node.GetTextStyle(index);
        EXPECT_EQ(expected, style);
        EXPECT_EQ(-1, style.fontId);
        EXPECT_EQ(1, style.fontSize);
        EXPECT_EQ(-1, style.leading);
        EXPECT_EQ(CVUColor(0.0f, 0.0f, 0.0f, 0.0f), style.color);
    }
}

TEST(TextNodeStyles, EachRangeSetterWritesOnlyItsField)
{
    CTestTextNode node;
    const CVUColor red(1.0f, 0.0f, 0.0f, 1.0f);

    // The first setter splits the list around [1,2). The other seven find both boundaries in
    // place, so the list stays at three styles and their fields gather in the same entry.
    node.SetFontID(3, 1, 1);
    node.SetAllCaps(true, 1, 1);
    node.SetLeading(30, 1, 1);
    node.SetScriptMode(VU_SCRIPT_MODE_SUPERSCRIPT, 1, 1);
    node.SetBaselineShift(-2, 1, 1);
    node.SetTracking(50, 1, 1);
    node.SetKerning(7, 1, 1);
    node.SetFontColor(red, 1, 1);

    Style expected;
    expected.fontId = 3;
    expected.isAllCaps = true;
    expected.leading = 30;
    expected.scriptMode = VU_SCRIPT_MODE_SUPERSCRIPT;
    expected.baselineShift = -2;
    expected.tracking = 50;
    expected.kerning = 7;
    expected.color = red;
    expected.lastCodepointIndex = 2;
    EXPECT_EQ(expected, node.GetTextStyle(1));
    EXPECT_EQ(3u, node.GetTextStyles().size());
    EXPECT_EQ(Style(), node.GetTextStyle(2));
    EXPECT_EQ(3, node.GetFontID(1));
    EXPECT_TRUE(node.IsAllCaps(1));
    EXPECT_EQ(VU_SCRIPT_MODE_SUPERSCRIPT, node.GetScriptMode(1));
    EXPECT_EQ(red, node.GetFontColor(1));
    EXPECT_FALSE(node.IsAllCaps(0));
}
}  // namespace
