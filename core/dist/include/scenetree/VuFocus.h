#ifndef VUFOCUS_H
#define VUFOCUS_H

#include "utility/VuAABB.h"
#include "view/VuSceneView.h"

class CVUSceneNode;

// Names the view that should take the focus next: up, down, right and left
// search the screen boxes of the focusable views under a root by beam;
// forward and backward walk them in reading order (rows top to bottom, each
// row left to right) and wrap around. Keeps no state; main thread only.
class CVUFocus
{
public:
    // The search over the whole screen.
    static CVUSceneView* FindNextFocus(const CVUSceneNode* root, const CVUAABB& focusedBox,
                                       CVUSceneView::FOCUS_DIRECTION direction);
    // The search among the views whose screen boxes meet the region (an
    // invalid region restricts nothing); null when nothing qualifies. The
    // invalid direction stops the process.
    static CVUSceneView* FindNextFocusInRegion(const CVUSceneNode* root, const CVUAABB& focusedBox,
                                               CVUSceneView::FOCUS_DIRECTION direction, const CVUAABB& searchRegion);
    // The view's box on the screen: its clipping box when it clips, else its
    // size carried through its world transform; screen y grows downwards.
    static CVUAABB GetScreenSpaceFocusRegion(const CVUSceneView* view);
    static bool IsRelativeDirection(CVUSceneView::FOCUS_DIRECTION direction);
    static bool IsAbsoluteDirection(CVUSceneView::FOCUS_DIRECTION direction);
};

#endif
