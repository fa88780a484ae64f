/*
 * Answers which view gets the focus next. It collects the views under a root as candidates with
 * screen boxes, then hands the list by direction to a geometric search (up, down, left, right) or
 * a reading-order search (forward, backward). Both searches compare boxes from
 * GetScreenSpaceFocusRegion, so the focused box passed in must be in screen space too.
 */
#include "scenetree/VuFocus.h"

#include <cstdlib>

#include "scenetree/VuFocusPriv.h"
#include "logging/VuLog.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeUtility.h"

namespace
{
const char* const LOG_TAG = "CVUFocus";
}  // namespace

CVUSceneView* CVUFocus::FindNextFocus(const CVUSceneNode* root, const CVUAABB& focusedBox,
                                      CVUSceneView::FOCUS_DIRECTION direction)
{
    return FindNextFocusInRegion(root, focusedBox, direction, CVUAABB());
}

CVUSceneView* CVUFocus::FindNextFocusInRegion(const CVUSceneNode* root, const CVUAABB& focusedBox,
                                              CVUSceneView::FOCUS_DIRECTION direction, const CVUAABB& searchRegion)
{
    // Only the invalid value itself stops the process; other values outside both groups reach the
    // final return and give null.
    if (direction == CVUSceneView::FOCUS_INVALID)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Invalid enum value specified");
        abort();
    }
    std::vector<CVUFocusPriv::Candidate> list;
    CVUFocusPriv::BuildFocusCandidateList(root, list, searchRegion);
    if (list.empty())
    {
        return nullptr;
    }
    if (IsAbsoluteDirection(direction))
    {
        const CVUFocusPriv::Candidate best =
            CVUFocusPriv::AbsoluteFocusSearch::FindNextFocus(focusedBox, direction, std::move(list));
        // The candidate holds a const void pointer made from a const CVUSceneView pointer, so it
        // is cast back to that same type before the const is dropped.
        return const_cast<CVUSceneView*>(static_cast<const CVUSceneView*>(best.m_pView));
    }
    if (IsRelativeDirection(direction))
    {
        return CVUFocusPriv::RelativeFocusSearch::FindNextFocus(focusedBox, direction, std::move(list));
    }
    return nullptr;
}

CVUAABB CVUFocus::GetScreenSpaceFocusRegion(const CVUSceneView* view)
{
    if (view == nullptr)
    {
        return CVUAABB();
    }
    CVUAABB box;
    if (view->GetClipping())
    {
        box = view->GetClippingBox();
    }
    else
    {
        // The unclipped box starts in the view's own space, from the origin to its size, and needs
        // the world transform before the screen projection.
        box.SetCorners(glm::vec3(0.0f), view->GetSize());
        box.Transform(view->GetWorldTransform());
    }
    return CVUSceneNodeUtility::WorldToScreenSpace(view, box);
}

bool CVUFocus::IsRelativeDirection(CVUSceneView::FOCUS_DIRECTION direction)
{
    return direction == CVUSceneView::FOCUS_FORWARD || direction == CVUSceneView::FOCUS_BACKWARD;
}

bool CVUFocus::IsAbsoluteDirection(CVUSceneView::FOCUS_DIRECTION direction)
{
    return direction >= CVUSceneView::FOCUS_UP && direction <= CVUSceneView::FOCUS_LEFT;
}
