#ifndef VUFOCUSPRIV_H
#define VUFOCUSPRIV_H

#include <vector>

#include "utility/VuAABB.h"
#include "utility/VuTypes.h"
#include "view/VuSceneView.h"

class CVUSceneNode;

// The internals of the focus search. "tol" below is the fuzzy tolerance, an
// eighth of an inch in screen pixels; two values closer than it count as equal.
class CVUFocusPriv
{
public:
    // One possible focus target: a view and its screen focus region. A null
    // view marks the focused position in the reading-order search.
    struct Candidate
    {
        Candidate(const void* view, const CVUAABB& screenBox) : m_pView(view), m_screenBox(screenBox) {}
        Candidate(const Candidate& other) = default;
        Candidate& operator=(const Candidate& other) = default;
        ~Candidate() = default;

        const void* m_pView;
        CVUAABB m_screenBox;
    };

    static const float fSizeInInches;

    // An eighth of an inch at the screen's horizontal density; without a
    // screen, at the host's density, with a warning.
    static VU_FLOAT GetFuzzyTolerance();
    // The focusable views under the root whose boxes meet the region, in
    // post-order; nothing when the root is hidden, faded out or not staged.
    static void BuildFocusCandidateList(const CVUSceneNode* root, std::vector<Candidate>& list,
                                        const CVUAABB& searchRegion);
    static void BuildFocusCandidateListPriv(const CVUSceneNode* node, std::vector<Candidate>& list,
                                            const CVUAABB& searchRegion);

    // Up, down, right and left. The relative directions stop the process.
    class AbsoluteFocusSearch
    {
    public:
        static bool IsCandidate(CVUSceneView::FOCUS_DIRECTION direction, const CVUAABB& focused,
                                const CVUAABB& candidate);
        static bool IsInBeam(CVUSceneView::FOCUS_DIRECTION direction, const CVUAABB& focused,
                             const CVUAABB& candidate);
        static VU_FLOAT DistanceInNavigationAxis(CVUSceneView::FOCUS_DIRECTION direction, const CVUAABB& focused,
                                                 const CVUAABB& candidate);
        static VU_FLOAT DistanceInNonNavigationAxis(CVUSceneView::FOCUS_DIRECTION direction,
                                                    const CVUAABB& focused, const CVUAABB& candidate);
        static bool IsCloserInsideBeam(CVUSceneView::FOCUS_DIRECTION direction, const CVUAABB& focused,
                                       const CVUAABB& candidate, const CVUAABB& best);
        static bool IsCloserOutsideBeam(CVUSceneView::FOCUS_DIRECTION direction, const CVUAABB& focused,
                                        const CVUAABB& candidate, const CVUAABB& best);
        // The best candidate; one with a null view when none lies in the direction.
        static Candidate FindNextFocus(const CVUAABB& focused, CVUSceneView::FOCUS_DIRECTION direction,
                                       std::vector<Candidate> list);

        // The same with the tolerance given, so that one search reads the
        // screen density once.
        static bool IsCandidate(CVUSceneView::FOCUS_DIRECTION direction, const CVUAABB& focused,
                                const CVUAABB& candidate, VU_FLOAT tol);
        static bool IsInBeam(CVUSceneView::FOCUS_DIRECTION direction, const CVUAABB& focused,
                             const CVUAABB& candidate, VU_FLOAT tol);
        static bool IsCloser(CVUSceneView::FOCUS_DIRECTION direction, const CVUAABB& focused,
                             const CVUAABB& candidate, const CVUAABB& best, bool insideBeam, VU_FLOAT tol);
    };

    // Forward and backward.
    class RelativeFocusSearch
    {
    public:
        // True when a comes strictly before b: a higher top (tops within
        // tol are one row), then within a row the smaller left, right, bottom.
        static bool CompareTopBound(const Candidate& a, const Candidate& b);
        static bool CompareWithinRow(const Candidate& a, const Candidate& b);
        static bool CompareTopBound(const Candidate& a, const Candidate& b, VU_FLOAT tol);
        static bool CompareWithinRow(const Candidate& a, const Candidate& b, VU_FLOAT tol);
        static CVUSceneView* FindNextFocus(const CVUAABB& focused, CVUSceneView::FOCUS_DIRECTION direction,
                                           std::vector<Candidate> list);
    };
};

#endif
