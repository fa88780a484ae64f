/*
 * Loads a screen's layout and hands the finished view to the scene manager. A screen calls
 * LoadLayout first, sets up the nodes under the returned root, then passes that root to Register
 * with its own name.
 */
#include "SampleScreenSupport.h"

#include <stdlib.h>

#include "logging/VuLog.h"
#include "view/VuSceneView.h"

namespace SampleScreen
{
CVUSceneView* LoadLayout(CVUSceneManager* manager, const CVUString& layoutFileName, const char* tag)
{
    // A null manager ends like a failed load: root is null and the process aborts, so a root that
    // is returned is non-null.
    CVUSceneView* root = manager != nullptr
                             ? manager->LoadScene(layoutFileName, CVUSceneManager::VU_SCALE_STRETCH_VIEW,
                                                  CVUSceneManager::VU_V_ALIGN_CENTER, CVUSceneManager::VU_H_ALIGN_CENTER,
                                                  CVUSceneManager::VU_MISSING_CLASS_FAIL)
                             : nullptr;
    if (root == nullptr)
    {
        VU_LOG(tag, VU_LOG_SEVERITY_FATAL, "Assertion failed:  scene has failed");
        abort();
    }
    return root;
}

CVUSceneView* Register(CVUSceneManager* manager, const CVUString& screenName, CVUSceneView* root)
{
    manager->AddScene(screenName, root, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
    manager->UnstageScene(screenName);
    return root;
}
}  // namespace SampleScreen
