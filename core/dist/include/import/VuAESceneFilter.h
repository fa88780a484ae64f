#ifndef VUAESCENEFILTER_H
#define VUAESCENEFILTER_H

#include "scenetree/VuSceneManager.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuString.h"

class CVUSceneNode;
class CVUSceneView;
class CVUTimeline;
class CVUTimelineBackingStore;

// Imports After Effects content: a composition as the root view of a scene,
// a ".timeline" file as a timeline bound to a subtree or as a shared backing
// store. Static operations only.
class CVUAESceneFilter
{
public:
    CVUAESceneFilter() {}
    virtual ~CVUAESceneFilter() {}

    // A scene view built from the view-template asset registered under the
    // name (loaded and registered when absent), with a generated camera when
    // it has none and a screen render target in the template's background
    // colour; owned by the caller, null when it cannot be built.
    static CVUSceneView* ImportCompositionAsSceneRoot(CVUSceneManager* sceneManager, const CVUString& name,
                                                      CVUSceneManager::MISSING_CLASS_HANDLING_MODE mode);
    // The named timeline file (found beside the layouts) over its whole
    // length, bound to the node's draw children; null when there is none.
    static CVUTimeline* ImportTimeline(CVUSceneNode* node, const CVUString& name);
    static CVUTimeline* ImportTimelineFromPath(CVUSceneNode* node, const CVUString& path);
    // The backing store of the named timeline file; null when it cannot be read.
    static CVUSharedPtr<CVUTimelineBackingStore> ImportTimelineBackingStore(const CVUString& name);
    static CVUSharedPtr<CVUTimelineBackingStore> ImportTimelineBackingStoreFromPath(const CVUString& path);
};

#endif
