/*
 * Tests how the next view to focus is chosen, from plain geometry up to whole scenes. Bare boxes
 * are fed to the absolute search, which serves the four arrow directions, and to the relative one,
 * which walks the reading order. The scene tests then check which views become candidates and how
 * a container is offered in place of its items. A tolerance taken from the screen decides when two
 * edges count as level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FocusTestScene.h"
#include "scenetree/VuFocusPriv.h"
#include "support/VuTestLogCapture.h"

namespace
{
typedef CVUSceneView V;

// Takes edges, unlike the View helper, which takes a position and a size: a view at 100, 50 sized
// 80 by 40 covers Box(100, 50, 180, 90).
CVUAABB Box(float left, float top, float right, float bottom)
{
    CVUAABB box;
    box.SetCorners(glm::vec3(left, top, 0.0f), glm::vec3(right, bottom, 0.0f));
    return box;
}

std::string Corners(const CVUAABB& box)
{
    char text[96];
    snprintf(text, sizeof(text), "(%g, %g)-(%g, %g)", box.GetTopLeft().x, box.GetTopLeft().y,
             box.GetBottomRight().x, box.GetBottomRight().y);
    return text;
}

class FocusSearch : public FocusTestScene
{
};
}  // namespace

TEST_F(FocusSearch, ScreenRegionIsTheViewsBoxInScreenPixels)
{
    CVUSceneView* a = View("a", 100.0f, 50.0f, 80.0f, 40.0f);
    EXPECT_EQ("(100, 50)-(180, 90)", Corners(CVUFocus::GetScreenSpaceFocusRegion(a)));
    a->SetClippingOn();
    // The clipping box shares no point with the view's own box, so the result shows that it
    // replaces that box instead of being intersected with it.
    a->SetClippingBox(Box(10.0f, 20.0f, 30.0f, 60.0f));
    EXPECT_EQ("(10, 20)-(30, 60)", Corners(CVUFocus::GetScreenSpaceFocusRegion(a)))
        << "the clipping box is in world space";
}

// The beam search on boxes alone: each row is a focused box, a direction, the
// candidate boxes in list order and the index chosen (-1: none).
struct AbsoluteCase
{
    const char* what;
    CVUAABB focused;
    V::FOCUS_DIRECTION direction;
    std::vector<CVUAABB> candidates;
    int expected;
};

TEST_F(FocusSearch, BeamSearchOnBoxes)
{
    // Downward from left, the beam is the column from 100 to 200, and sideways distance is
    // measured from its centre, 150. In the beam, navigation distance is compared first, then
    // sideways distance, then the smaller left or top; the first two are passed over when level
    // within the tolerance.
    const CVUAABB left = Box(100, 100, 200, 150);
    // The centre here is 200. The two boxes tried below it have tops only 20 apart, so sideways
    // distance decides: 100 for the one ending at 100, 50 for the one starting at 250, which wins.
    const CVUAABB wide = Box(0, 100, 400, 150);
    // Out of the beam sideways distance comes first: 450 for the box starting at 600 against 150
    // for the one at 300, so the latter wins although its top is 500 and not 200.
    const AbsoluteCase cases[] = {
        {"the other button on the row, right", left, V::FOCUS_RIGHT, {Box(300, 100, 400, 150)}, 0},
        {"nothing above", left, V::FOCUS_UP, {Box(300, 100, 400, 150)}, -1},
        {"nothing below", left, V::FOCUS_DOWN, {Box(300, 100, 400, 150)}, -1},
        {"nothing to the left", left, V::FOCUS_LEFT, {Box(300, 100, 400, 150)}, -1},
        {"left edge half a tolerance right of the focused one", left, V::FOCUS_RIGHT,
         {Box(100 + TOLERANCE / 2, 100, 400, 150)}, -1},
        {"left edge just over a tolerance right", left, V::FOCUS_RIGHT, {Box(141, 100, 400, 150)}, 0},
        {"in-beam far beats out-of-beam near", left, V::FOCUS_DOWN,
         {Box(250, 200, 600, 250), Box(120, 500, 180, 540)}, 1},
        {"in-beam far beats out-of-beam near, listed first", left, V::FOCUS_DOWN,
         {Box(120, 500, 180, 540), Box(250, 200, 600, 250)}, 0},
        {"in the beam the nearer row wins", left, V::FOCUS_DOWN,
         {Box(120, 400, 180, 440), Box(120, 300, 180, 340)}, 1},
        {"navigation within tol: the smaller sideways distance", wide, V::FOCUS_DOWN,
         {Box(40, 300, 100, 340), Box(250, 320, 300, 360)}, 1},
        {"both within tol: the smaller left", left, V::FOCUS_DOWN,
         {Box(130, 300, 170, 340), Box(100, 320, 260, 360)}, 1},
        {"both within tol: the smaller top for right", left, V::FOCUS_RIGHT,
         {Box(300, 120, 350, 160), Box(310, 95, 360, 145)}, 1},
        {"out of the beam the sideways distance decides first", left, V::FOCUS_DOWN,
         {Box(600, 200, 700, 240), Box(300, 500, 400, 540)}, 1},
        {"an equal box does not replace the earlier", left, V::FOCUS_UP,
         {Box(100, 0, 200, 40), Box(100, 0, 200, 40)}, 0},
    };
    for (const AbsoluteCase& c : cases)
    {
        std::vector<CVUFocusPriv::Candidate> list;
        for (size_t i = 0; i < c.candidates.size(); ++i)
        {
            // The search only passes the view pointer through, so the address of a box can serve
            // as one and be turned back into an index below.
            list.push_back(CVUFocusPriv::Candidate(&c.candidates[i], c.candidates[i]));
        }
        const CVUFocusPriv::Candidate best =
            CVUFocusPriv::AbsoluteFocusSearch::FindNextFocus(c.focused, c.direction, list);
        const int index = best.m_pView == nullptr ? -1 : static_cast<int>(static_cast<const CVUAABB*>(best.m_pView) -
                                                                          c.candidates.data());
        EXPECT_EQ(c.expected, index) << c.what;
    }
}

TEST_F(FocusSearch, SidewaysDistanceOfAStraddlingBoxIsNegativeAndNearerZeroTheWider)
{
    // The focused centre is at x 150. A box to one side gives the gap to its nearer edge, 150 -
    // 120 = 30. One that straddles the centre gives -1 over the distance to its farther edge: 20
    // for 130 to 170, 110 for 100 to 260. Straddling boxes thus sort before those standing aside.
    const CVUAABB focused = Box(100, 100, 200, 150);
    EXPECT_FLOAT_EQ(30.0f, CVUFocusPriv::AbsoluteFocusSearch::DistanceInNonNavigationAxis(
                               V::FOCUS_DOWN, focused, Box(60, 300, 120, 340)));
    EXPECT_FLOAT_EQ(-1.0f / 20.0f, CVUFocusPriv::AbsoluteFocusSearch::DistanceInNonNavigationAxis(
                                       V::FOCUS_DOWN, focused, Box(130, 300, 170, 340)));
    EXPECT_FLOAT_EQ(-1.0f / 110.0f, CVUFocusPriv::AbsoluteFocusSearch::DistanceInNonNavigationAxis(
                                        V::FOCUS_DOWN, focused, Box(100, 300, 260, 340)));
    // Navigation distance runs from left edge to left edge, 300 - 100, not across the gap of 100
    // between the boxes.
    EXPECT_FLOAT_EQ(200.0f, CVUFocusPriv::AbsoluteFocusSearch::DistanceInNavigationAxis(V::FOCUS_RIGHT, focused,
                                                                                         Box(300, 0, 310, 10)));
}

// Reading order: tops within the tolerance form one row, left to right;
// forward and backward wrap around.
TEST_F(FocusSearch, ReadingOrderOnBoxes)
{
    const CVUAABB boxes[] = {
        Box(300, 100, 380, 140),  // 0: row 1, second
        Box(100, 120, 180, 160),  // 1: row 1, first (top within tol of 100)
        Box(50, 300, 130, 340),   // 2: row 2, first
        Box(400, 310, 480, 350),  // 3: row 2, third
        Box(200, 305, 280, 345),  // 4: row 2, second
    };
    // Reading order 1, 0, 2, 4, 3.
    struct
    {
        int focused;  // -1: nothing focused
        V::FOCUS_DIRECTION direction;
        int expected;
    } cases[] = {
        {0, V::FOCUS_FORWARD, 2}, {1, V::FOCUS_FORWARD, 0},  {4, V::FOCUS_FORWARD, 3},
        {3, V::FOCUS_FORWARD, 1}, {1, V::FOCUS_BACKWARD, 3}, {2, V::FOCUS_BACKWARD, 0},
        {-1, V::FOCUS_FORWARD, 1}, {-1, V::FOCUS_BACKWARD, 3},
    };
    for (const auto& c : cases)
    {
        std::vector<CVUFocusPriv::Candidate> list;
        for (int i = 0; i < 5; ++i)
        {
            if (i != c.focused)
            {
                list.push_back(CVUFocusPriv::Candidate(&boxes[i], boxes[i]));
            }
        }
        // The focused box is left out of the list and passed separately. A default box means that
        // nothing is focused: forward then starts at the first in order, 1, and backward at the
        // last, 3.
        const CVUAABB focused = c.focused >= 0 ? boxes[c.focused] : CVUAABB();
        const void* next = CVUFocusPriv::RelativeFocusSearch::FindNextFocus(focused, c.direction, list);
        EXPECT_EQ(&boxes[c.expected], next) << "from " << c.focused << " direction " << c.direction;
    }
}

TEST_F(FocusSearch, TwoButtonsOnARow)
{
    CVUSceneView* a = View("a", 100, 100, 100, 50);
    CVUSceneView* b = View("b", 300, 100, 100, 50);
    ASSERT_TRUE(Focus(a));
    EXPECT_EQ(b, a->FindNextFocus(V::FOCUS_RIGHT));
    EXPECT_EQ(nullptr, a->FindNextFocus(V::FOCUS_UP));
    EXPECT_EQ(nullptr, a->FindNextFocus(V::FOCUS_DOWN));
    EXPECT_EQ(nullptr, a->FindNextFocus(V::FOCUS_LEFT));
    EXPECT_EQ(b, a->FindNextFocus(V::FOCUS_FORWARD));
    EXPECT_EQ(b, a->FindNextFocus(V::FOCUS_BACKWARD)) << "wraps";
}

// Hidden, faded-out and unfocusable views and those in hidden parents are
// never candidates; the focused view is not one either.
TEST_F(FocusSearch, OnlyVisibleFocusableViewsAreCandidates)
{
    CVUSceneView* shown = View("shown", 0, 0, 50, 50);
    View("plain", 100, 0, 50, 50, false);
    // The limit lies between 0.03, which is refused, and 0.04, which passes further down. It
    // applies to the product along the parents, so dim is refused although its own 0.2 would pass.
    View("faded", 200, 0, 50, 50)->SetOpacity(0.03f);
    View("hidden", 300, 0, 50, 50)->Hide();
    CVUSceneView* parent = View("parent", 0, 100, 400, 100, false);
    parent->Hide();
    View("inHidden", 0, 0, 50, 50, true, parent);
    CVUSceneView* fadedParent = View("fadedParent", 0, 300, 400, 100, false);
    fadedParent->SetOpacity(0.1f);
    CVUSceneView* dim = View("dim", 0, 0, 50, 50, true, fadedParent);
    dim->SetOpacity(0.2f);  // 0.02 in all
    CVUSceneView* visible = View("visible", 500, 0, 50, 50);
    visible->SetOpacity(0.04f);
    manager->Update(false);

    std::vector<CVUFocusPriv::Candidate> list;
    CVUFocusPriv::BuildFocusCandidateList(scene, list, CVUAABB());
    std::vector<std::string> names;
    for (const CVUFocusPriv::Candidate& c : list)
    {
        names.push_back(NameOf(static_cast<const CVUSceneView*>(c.m_pView)));
    }
    EXPECT_EQ((std::vector<std::string>{"shown", "visible"}), names);

    ASSERT_TRUE(Focus(shown));
    list.clear();
    CVUFocusPriv::BuildFocusCandidateList(scene, list, CVUAABB());
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(visible, list[0].m_pView);

    list.clear();
    scene->Hide();
    CVUFocusPriv::BuildFocusCandidateList(scene, list, CVUAABB());
    EXPECT_TRUE(list.empty()) << "a hidden root";
}

// The first region starts at 150, past the right edge of a at 50, so only b is kept. The second
// meets neither view, so the result is null even though b lies to the right of the given box.
TEST_F(FocusSearch, SearchRegionKeepsTheViewsItMeets)
{
    View("a", 0, 0, 50, 50);
    View("b", 200, 0, 50, 50);
    std::vector<CVUFocusPriv::Candidate> list;
    CVUFocusPriv::BuildFocusCandidateList(scene, list, Box(150, 0, 300, 100));
    ASSERT_EQ(1u, list.size());
    EXPECT_STREQ("b", NameOf(static_cast<const CVUSceneView*>(list[0].m_pView)));
    EXPECT_EQ(nullptr, CVUFocus::FindNextFocusInRegion(scene, Box(0, 0, 50, 50), V::FOCUS_RIGHT,
                                                       Box(300, 300, 400, 400)));
}

namespace
{
// A container that hands the focus to its own items.
class CVUListLikeView : public CVUSceneView
{
public:
    bool HandlesFocusInDescendants() const override { return true; }
};
}  // namespace

// list is not focusable itself, yet it is offered as a candidate for its items. Asked for the
// focus, it searches among them: item1 spans 0 to 100, in the beam of outside, while item2 starts
// at 200, so item1 gets it.
TEST_F(FocusSearch, ContainerIsOneCandidateWhileTheFocusIsOutsideIt)
{
    CVUSceneView* outside = View("outside", 0, 0, 100, 50);
    CVUListLikeView* list = Add(new CVUListLikeView(), "list", 0, 200, 400, 100, false, nullptr);
    CVUSceneView* item1 = View("item1", 0, 0, 100, 50, true, list);
    View("item2", 200, 0, 100, 50, true, list);
    ASSERT_TRUE(Focus(outside));
    EXPECT_EQ(list, CVUFocus::FindNextFocus(scene, CVUFocus::GetScreenSpaceFocusRegion(outside), V::FOCUS_DOWN));
    // Asked for the focus, the container hands it to its best item.
    manager->ClearFocus();
    EXPECT_TRUE(list->RequestFocus(V::FOCUS_DOWN, CVUFocus::GetScreenSpaceFocusRegion(outside)));
    EXPECT_EQ(item1, manager->GetViewWithFocus());
    EXPECT_EQ(outside, CVUFocus::FindNextFocus(scene, CVUFocus::GetScreenSpaceFocusRegion(item1), V::FOCUS_UP))
        << "with the focus inside, the container and its items are no candidates";
    EXPECT_EQ(nullptr, CVUFocus::FindNextFocus(scene, CVUFocus::GetScreenSpaceFocusRegion(item1), V::FOCUS_RIGHT));
    EXPECT_FALSE(list->RequestFocus(V::FOCUS_DOWN, CVUAABB())) << "its descendant already has the focus";
}

// first is 10 lower than second but within the tolerance, so both are on one row and the left edge
// decides, 100 before 300. Comparing tops exactly would name second. third starts furthest left
// but in a later row.
TEST_F(FocusSearch, NothingFocusedForwardNamesTheFirstInReadingOrder)
{
    View("second", 300, 100, 80, 40);
    CVUSceneView* first = View("first", 100, 110, 80, 40);
    View("third", 0, 300, 80, 40);
    EXPECT_EQ(first, CVUFocus::FindNextFocus(scene, CVUAABB(), V::FOCUS_FORWARD));
    EXPECT_EQ(nullptr, CVUFocus::FindNextFocus(nullptr, CVUAABB(), V::FOCUS_FORWARD));
}

TEST(FocusSearchDeathTest, InvalidDirectionsStopTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The direction is checked before the root: the same null root with a valid direction just
    // returns null.
    EXPECT_DEATH(CVUFocus::FindNextFocus(nullptr, CVUAABB(), V::FOCUS_INVALID),
                 "Assertion failed: Invalid enum value specified");
    EXPECT_DEATH(CVUFocusPriv::AbsoluteFocusSearch::IsCandidate(V::FOCUS_FORWARD, CVUAABB(), CVUAABB(), 1.0f),
                 "Assertion failed: Relative focus direction passed into function meant for absolute focus finding");
    CVUSceneView view;
    EXPECT_DEATH(view.FindNextFocus(V::FOCUS_INVALID), "Assertion failed: Invalid focus direction specified");
}

// The tolerance follows the current screen, so it changes from 40.75 to 20 as soon as one is set
// and must not be kept across a screen change. The screen is global, so the last line removes it
// again.
TEST(FocusSearchTolerance, WithoutAScreenTheHostDensityIsUsedWithAWarning)
{
    CVUAppContext::GetInstance()->SetScreen(nullptr);
    CVUTestLogCapture log;
    EXPECT_FLOAT_EQ(40.75f, CVUFocusPriv::GetFuzzyTolerance());
    EXPECT_EQ(1u, log.Texts(VU_LOG_SEVERITY_WARNING).size());
    CVUAppContext::GetInstance()->SetScreen(new CVUScreen(800, 600, 160, 160));
    EXPECT_FLOAT_EQ(20.0f, CVUFocusPriv::GetFuzzyTolerance());
    CVUAppContext::GetInstance()->SetScreen(nullptr);
}
