#ifndef VUAESCENEFILTER_H
#define VUAESCENEFILTER_H

#include "scenetree/VuSceneManager.h"
#include "utility/VuString.h"

class CVUSceneNode;
class CVUSceneView;
class CVUTimeline;

// Turns an After Effects composition into a scene-node subtree. So far the
// two entry points the scene manager calls; both answer null until the
// composition import exists.
class CVUAESceneFilter
{
public:
    // A scene view built from the named view template, with a perspective
    // camera and a screen render target; null when it cannot be built.
    static CVUSceneView* ImportCompositionAsSceneRoot(CVUSceneManager* sceneManager, const CVUString& name,
                                                      CVUSceneManager::MISSING_CLASS_HANDLING_MODE mode);
    // The named timeline bound to the node's subtree; null when there is none.
    static CVUTimeline* ImportTimeline(CVUSceneNode* node, const CVUString& name);
};

#endif
