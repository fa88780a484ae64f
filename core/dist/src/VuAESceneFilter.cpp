/*
 * Both importers are stubs: they ignore their arguments and return null, so a caller must handle a
 * null result.
 */
#include "import/VuAESceneFilter.h"

CVUSceneView* CVUAESceneFilter::ImportCompositionAsSceneRoot(CVUSceneManager*, const CVUString&,
                                                             CVUSceneManager::MISSING_CLASS_HANDLING_MODE)
{
    return nullptr;
}

CVUTimeline* CVUAESceneFilter::ImportTimeline(CVUSceneNode*, const CVUString&)
{
    return nullptr;
}
