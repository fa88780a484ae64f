/*
 * Gathers focus candidates from the scene tree and ranks them by their screen boxes. The tree walk
 * fills a list with views and boxes; after that the searches work on the boxes alone. The absolute
 * search makes one pass and keeps the best box lying in the direction, preferring boxes in line
 * with the focused one. The relative search inserts the focused box as a marker, sorts everything
 * into rows and steps to the marker's neighbour. Both read the fuzzy tolerance once per search and
 * pass it down, so all comparisons of a search use the same value.
 */
#include "scenetree/VuFocusPriv.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/gtc/epsilon.hpp>

#include "framework/VuAppContext.h"
#include "framework/VuScreen.h"
#include "logging/VuLog.h"
#include "platform/VuHostSettings.h"
#include "scenetree/VuFocus.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"

namespace
{
const char* const LOG_TAG = "CVUFocusPriv";

typedef CVUSceneView::FOCUS_DIRECTION Direction;

// Stops the process for a relative or invalid direction; directions past
// the invalid one pass (and match nothing).
void CheckAbsolute(Direction direction)
{
    if (direction >= CVUSceneView::FOCUS_FORWARD && direction <= CVUSceneView::FOCUS_INVALID)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: Relative focus direction passed into function meant for absolute focus finding");
        abort();
    }
}

// Both sides must exceed float epsilon, so a line, a point or an inverted box has no valid area.
bool IsValidScreenBox(const CVUAABB& box)
{
    return box.GetWidth() > glm::epsilon<float>() && box.GetHeight() > glm::epsilon<float>();
}

bool IntersectsSearchRegion(const CVUAABB& box, const CVUAABB& region)
{
    // A region without area means no restriction, which is how a search without a region lets each
    // box through.
    if (!IsValidScreenBox(region))
    {
        return true;
    }
    // The overlap itself must have area, so a box that only shares an edge with the region is left
    // out.
    return IsValidScreenBox(box.Intersection(region));
}

// Visible by its own flag and not faded out.
bool IsShown(const CVUSceneNode* node)
{
    return node->IsVisible() && node->GetCompositeOpacity() > CVUSceneNode::OPACITY_NOT_VISIBLE_EPSILON;
}

const CVUSceneView* AsView(const CVUSceneNode* node)
{
    return node->GetNodeType() == VU_SCENE_NODE_TYPE_VIEW ? static_cast<const CVUSceneView*>(node) : nullptr;
}

// The comparison is strict: values exactly tol apart are different. With a NaN on either side the
// result is false, so NaN equals nothing.
bool ToleranceEqual(float a, float b, float tol)
{
    return std::fabs(a - b) < tol;
}

int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

float Left(const CVUAABB& box) { return box.GetTopLeft().x; }
float Top(const CVUAABB& box) { return box.GetTopLeft().y; }
float Right(const CVUAABB& box) { return box.GetBottomRight().x; }
float Bottom(const CVUAABB& box) { return box.GetBottomRight().y; }

// Measures between edges of the same side, not across the gap between the boxes. For a box that
// passed IsCandidate in the same direction the result is therefore greater than tol, even when the
// two boxes overlap. Moving down from top 100 to top 180 gives 80, whatever the heights.
float NavigationDistance(Direction direction, const CVUAABB& f, const CVUAABB& c)
{
    switch (direction)
    {
        case CVUSceneView::FOCUS_UP:
            return Bottom(f) - Bottom(c);
        case CVUSceneView::FOCUS_DOWN:
            return Top(c) - Top(f);
        case CVUSceneView::FOCUS_RIGHT:
            return Left(c) - Left(f);
        case CVUSceneView::FOCUS_LEFT:
            return Right(f) - Right(c);
        default:
            return 0.0f;
    }
}

// Measures across the move, from the focused box's centre line to the candidate's nearer edge.
// With the centre at 100, a candidate from 120 to 180 gives a = 80 and b = 20, so 20. One from 60
// to 160 gives 60 and -40, so -1/60, which ranks before a positive distance.
float SidewaysDistance(Direction direction, const CVUAABB& f, const CVUAABB& c)
{
    float a;
    float b;
    if (direction == CVUSceneView::FOCUS_UP || direction == CVUSceneView::FOCUS_DOWN)
    {
        const float middle = f.GetCentroid().x;
        a = Right(c) - middle;
        b = Left(c) - middle;
    }
    else if (direction == CVUSceneView::FOCUS_RIGHT || direction == CVUSceneView::FOCUS_LEFT)
    {
        const float middle = f.GetCentroid().y;
        a = Bottom(c) - middle;
        b = Top(c) - middle;
    }
    else
    {
        return 0.0f;
    }
    // An edge exactly on the centre line has sign 0 and differs from the other edge's sign, so
    // that box counts as straddling. If both edges lie on the line the result is 0. The division
    // below thus runs only when at least one edge is off the line, and cannot divide by zero.
    if (Sign(a) == Sign(b))
    {
        return std::min(std::fabs(a), std::fabs(b));
    }
    // Straddling the focused centre line: negative, nearer zero the wider.
    return -1.0f / std::max(std::fabs(a), std::fabs(b));
}
}  // namespace

const float CVUFocusPriv::fSizeInInches = 0.125f;

// The result is in pixels: at 160 dots per inch it is 0.125 * 160 = 20. The density is looked up
// on each call, so loops should take the value once and use the overloads with tol.
VU_FLOAT CVUFocusPriv::GetFuzzyTolerance()
{
    const CVUScreen* screen = CVUAppContext::GetInstance()->GetScreen();
    if (screen != nullptr)
    {
        return fSizeInInches * static_cast<float>(screen->GetXDensity());
    }
    const int density = static_cast<int>(CVUHostSettings::GetInstance().GetDensity());
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "No screen: the focus tolerance uses the host's density of %d dpi",
           density);
    return fSizeInInches * static_cast<float>(density);
}

// Appends to the list without clearing it. The root is only the starting point and is never a
// candidate itself, even if it is focusable. Its full visibility is tested here once; below it the
// walk needs to test only each child's own flag and opacity, because a hidden child ends its whole
// branch.
void CVUFocusPriv::BuildFocusCandidateList(const CVUSceneNode* root, std::vector<Candidate>& list,
                                           const CVUAABB& searchRegion)
{
    if (root == nullptr || !root->IsTrulyVisible() ||
        root->GetCompositeOpacity() <= CVUSceneNode::OPACITY_NOT_VISIBLE_EPSILON ||
        root->GetSceneManager() == nullptr || !root->GetSceneManager()->IsReachable(root))
    {
        return;
    }
    const unsigned int count = root->GetChildCount();
    for (unsigned int i = 0; i < count; ++i)
    {
        const CVUSceneNode* child = root->GetChild(i);
        if (child != nullptr && IsShown(child))
        {
            BuildFocusCandidateListPriv(child, list, searchRegion);
        }
    }
}

// Expects a node that is not null and already passed IsShown, which both callers check. Children
// are added before their parent, and that order matters later: the absolute search keeps the
// earlier of two equal candidates, and the stable sorts of the relative search preserve it.
void CVUFocusPriv::BuildFocusCandidateListPriv(const CVUSceneNode* node, std::vector<Candidate>& list,
                                               const CVUAABB& searchRegion)
{
    const CVUSceneView* view = AsView(node);
    // Such a container is listed without asking IsFocusable, and its descendants are not visited,
    // so none of them can appear in the list on its own.
    if (view != nullptr && view->HandlesFocusInDescendants())
    {
        // The container chooses among its items; it is one candidate while
        // the focus is outside it and none while the focus is inside.
        if (view->GetViewWithFocus() == nullptr)
        {
            const CVUAABB box = CVUFocus::GetScreenSpaceFocusRegion(view);
            if (IntersectsSearchRegion(box, searchRegion))
            {
                list.push_back(Candidate(view, box));
            }
        }
        return;
    }
    const unsigned int count = node->GetChildCount();
    for (unsigned int i = 0; i < count; ++i)
    {
        const CVUSceneNode* child = node->GetChild(i);
        if (child != nullptr && IsShown(child))
        {
            BuildFocusCandidateListPriv(child, list, searchRegion);
        }
    }
    // The view that has the focus is left out, otherwise a search could return the view it started
    // from. Its children were still visited above.
    if (view != nullptr && view->IsFocusable() && !view->HasFocus())
    {
        const CVUAABB box = CVUFocus::GetScreenSpaceFocusRegion(view);
        if (IntersectsSearchRegion(box, searchRegion))
        {
            list.push_back(Candidate(view, box));
        }
    }
}

// ---- Absolute search ---------------------------------------------------------------

bool CVUFocusPriv::AbsoluteFocusSearch::IsCandidate(Direction direction, const CVUAABB& f, const CVUAABB& c,
                                                    VU_FLOAT tol)
{
    CheckAbsolute(direction);
    switch (direction)
    {
        case CVUSceneView::FOCUS_UP:
            return Top(c) + tol < Top(f) && Bottom(c) + tol < Bottom(f);
        case CVUSceneView::FOCUS_DOWN:
            return Top(c) - tol > Top(f) && Bottom(c) - tol > Bottom(f);
        case CVUSceneView::FOCUS_RIGHT:
            return Left(c) - tol > Left(f) && Right(c) - tol > Right(f);
        case CVUSceneView::FOCUS_LEFT:
            return Left(c) + tol < Left(f) && Right(c) + tol < Right(f);
        default:
            return false;
    }
}

// Tells whether the boxes share more than tol of their extent across the move. For a vertical move
// from a box spanning 0 to 100 with tol 20, a candidate starting at 70 is in the beam (80 > 70)
// and one starting at 80 is not.
bool CVUFocusPriv::AbsoluteFocusSearch::IsInBeam(Direction direction, const CVUAABB& f, const CVUAABB& c,
                                                 VU_FLOAT tol)
{
    CheckAbsolute(direction);
    switch (direction)
    {
        case CVUSceneView::FOCUS_UP:
        case CVUSceneView::FOCUS_DOWN:
            return Right(f) - tol > Left(c) && Right(c) > Left(f) + tol;
        case CVUSceneView::FOCUS_RIGHT:
        case CVUSceneView::FOCUS_LEFT:
            return Bottom(f) - tol > Top(c) && Bottom(c) > Top(f) + tol;
        default:
            return false;
    }
}

// Compares in three stages, each used only if the one before is a tie within tol. In the beam with
// tol 20, distances along the move of 100 and 110 tie, and sideways distances of 10 and 50 then
// decide for the first. Two straddling boxes usually tie sideways, as their values are small
// fractions of a pixel-sized tolerance.
bool CVUFocusPriv::AbsoluteFocusSearch::IsCloser(Direction direction, const CVUAABB& f, const CVUAABB& c,
                                                 const CVUAABB& best, bool insideBeam, VU_FLOAT tol)
{
    CheckAbsolute(direction);
    const float navigationC = NavigationDistance(direction, f, c);
    const float navigationB = NavigationDistance(direction, f, best);
    const float sidewaysC = SidewaysDistance(direction, f, c);
    const float sidewaysB = SidewaysDistance(direction, f, best);
    // Inside the beam the distance along the move decides first, outside it
    // the distance across.
    const float firstC = insideBeam ? navigationC : sidewaysC;
    const float firstB = insideBeam ? navigationB : sidewaysB;
    const float secondC = insideBeam ? sidewaysC : navigationC;
    const float secondB = insideBeam ? sidewaysB : navigationB;
    if (!ToleranceEqual(firstC, firstB, tol))
    {
        return firstC < firstB;
    }
    if (!ToleranceEqual(secondC, secondB, tol))
    {
        return secondC < secondB;
    }
    // The last stage uses no tolerance: the leftmost or topmost box wins. Equal edges give false,
    // so the box found earlier stays the best.
    switch (direction)
    {
        case CVUSceneView::FOCUS_UP:
        case CVUSceneView::FOCUS_DOWN:
            return Left(c) < Left(best);
        case CVUSceneView::FOCUS_RIGHT:
        case CVUSceneView::FOCUS_LEFT:
            return Top(c) < Top(best);
        default:
            return false;
    }
}

bool CVUFocusPriv::AbsoluteFocusSearch::IsCandidate(Direction direction, const CVUAABB& focused,
                                                    const CVUAABB& candidate)
{
    return IsCandidate(direction, focused, candidate, GetFuzzyTolerance());
}

bool CVUFocusPriv::AbsoluteFocusSearch::IsInBeam(Direction direction, const CVUAABB& focused,
                                                 const CVUAABB& candidate)
{
    return IsInBeam(direction, focused, candidate, GetFuzzyTolerance());
}

// The check stops relative directions, for which the shared helper would quietly return 0 and look
// like a real distance.
VU_FLOAT CVUFocusPriv::AbsoluteFocusSearch::DistanceInNavigationAxis(Direction direction, const CVUAABB& focused,
                                                                     const CVUAABB& candidate)
{
    CheckAbsolute(direction);
    return NavigationDistance(direction, focused, candidate);
}

VU_FLOAT CVUFocusPriv::AbsoluteFocusSearch::DistanceInNonNavigationAxis(Direction direction, const CVUAABB& focused,
                                                                        const CVUAABB& candidate)
{
    CheckAbsolute(direction);
    return SidewaysDistance(direction, focused, candidate);
}

bool CVUFocusPriv::AbsoluteFocusSearch::IsCloserInsideBeam(Direction direction, const CVUAABB& focused,
                                                           const CVUAABB& candidate, const CVUAABB& best)
{
    return IsCloser(direction, focused, candidate, best, true, GetFuzzyTolerance());
}

bool CVUFocusPriv::AbsoluteFocusSearch::IsCloserOutsideBeam(Direction direction, const CVUAABB& focused,
                                                            const CVUAABB& candidate, const CVUAABB& best)
{
    return IsCloser(direction, focused, candidate, best, false, GetFuzzyTolerance());
}

// Takes the list by value and keeps a pointer to the best element in it, so the list must not
// change during the loop.
CVUFocusPriv::Candidate CVUFocusPriv::AbsoluteFocusSearch::FindNextFocus(const CVUAABB& focused,
                                                                         Direction direction,
                                                                         std::vector<Candidate> list)
{
    CheckAbsolute(direction);
    const float tol = GetFuzzyTolerance();
    const Candidate* best = nullptr;
    bool bestInBeam = false;
    for (const Candidate& candidate : list)
    {
        if (!IsCandidate(direction, focused, candidate.m_screenBox, tol))
        {
            continue;
        }
        const bool inBeam = IsInBeam(direction, focused, candidate.m_screenBox, tol);
        bool replace;
        if (best == nullptr)
        {
            replace = true;
        }
        else if (inBeam != bestInBeam)
        {
            // Being in the beam outweighs distance: a far box in line with the focused one
            // replaces a near one off to the side, and is never replaced by one.
            replace = inBeam;
        }
        else
        {
            replace = IsCloser(direction, focused, candidate.m_screenBox, best->m_screenBox, inBeam, tol);
        }
        if (replace)
        {
            best = &candidate;
            bestInBeam = inBeam;
        }
    }
    // Returned as a copy, since the list that best points into ends with this call.
    return best != nullptr ? *best : Candidate(nullptr, CVUAABB());
}

// ---- Relative search -------------------------------------------------------------

bool CVUFocusPriv::RelativeFocusSearch::CompareTopBound(const Candidate& a, const Candidate& b, VU_FLOAT tol)
{
    const float topA = Top(a.m_screenBox);
    const float topB = Top(b.m_screenBox);
    return !ToleranceEqual(topA, topB, tol) && topA < topB;
}

// Checks left, then right, then bottom, each only when the earlier edges tie within tol. With tol
// 20, lefts of 10 and 25 tie and the right edges decide. The top is not looked at, because callers
// pass items of one row.
bool CVUFocusPriv::RelativeFocusSearch::CompareWithinRow(const Candidate& a, const Candidate& b, VU_FLOAT tol)
{
    const CVUAABB& boxA = a.m_screenBox;
    const CVUAABB& boxB = b.m_screenBox;
    if (!ToleranceEqual(Left(boxA), Left(boxB), tol))
    {
        return Left(boxA) < Left(boxB);
    }
    if (!ToleranceEqual(Right(boxA), Right(boxB), tol))
    {
        return Right(boxA) < Right(boxB);
    }
    if (!ToleranceEqual(Bottom(boxA), Bottom(boxB), tol))
    {
        return Bottom(boxA) < Bottom(boxB);
    }
    return false;
}

bool CVUFocusPriv::RelativeFocusSearch::CompareTopBound(const Candidate& a, const Candidate& b)
{
    return CompareTopBound(a, b, GetFuzzyTolerance());
}

bool CVUFocusPriv::RelativeFocusSearch::CompareWithinRow(const Candidate& a, const Candidate& b)
{
    return CompareWithinRow(a, b, GetFuzzyTolerance());
}

CVUSceneView* CVUFocusPriv::RelativeFocusSearch::FindNextFocus(const CVUAABB& focused, Direction direction,
                                                              std::vector<Candidate> list)
{
    const float tol = GetFuzzyTolerance();
    // The marker carries the focused box and a null view. It is added last, so the stable sorts
    // leave it behind views that compare equal to it.
    list.push_back(Candidate(nullptr, focused));
    std::stable_sort(list.begin(), list.end(),
                     [tol](const Candidate& a, const Candidate& b) { return CompareTopBound(a, b, tol); });
    std::vector<Candidate>::iterator rowStart = list.begin();
    while (rowStart != list.end())
    {
        // The limit is measured from the row's first item, not from neighbour to neighbour. With
        // tol 20, tops of 10, 25 and 35 give the rows {10, 25} and {35}, since the first limit is
        // 30.
        const float rowLimit = Top(rowStart->m_screenBox) + tol;
        std::vector<Candidate>::iterator rowEnd = rowStart;
        while (rowEnd != list.end() && Top(rowEnd->m_screenBox) < rowLimit)
        {
            ++rowEnd;
        }
        // With a zero tolerance the first item also fails its own limit. Without this step
        // rowStart would not advance and the outer loop would not end.
        if (rowEnd == rowStart)
        {
            // A top that is not a number: a row of its own.
            ++rowEnd;
        }
        std::stable_sort(rowStart, rowEnd,
                         [tol](const Candidate& a, const Candidate& b) { return CompareWithinRow(a, b, tol); });
        rowStart = rowEnd;
    }
    const size_t n = list.size();
    size_t k = 0;
    // The marker was added above, so k stops on it and n is at least 1, which keeps the modulo
    // below valid.
    while (k < n && list[k].m_pView != nullptr)
    {
        ++k;
    }
    size_t next;
    if (direction == CVUSceneView::FOCUS_FORWARD)
    {
        // Both directions wrap around. In {A, marker, B} forward gives (1 + 1) % 3 = 2, so B, and
        // backward gives 0, so A. With the marker first, backward goes to the last item. If the
        // marker is alone, next is the marker itself and the result is null.
        next = (k + 1) % n;
    }
    else if (direction == CVUSceneView::FOCUS_BACKWARD)
    {
        next = k == 0 ? n - 1 : k - 1;
    }
    else
    {
        return nullptr;
    }
    return const_cast<CVUSceneView*>(static_cast<const CVUSceneView*>(list[next].m_pView));
}
