#ifndef SAMPLESCREENSUPPORT_H
#define SAMPLESCREENSUPPORT_H

#include "scenetree/VuSceneManager.h"
#include "utility/VuString.h"

class CVUSceneView;

// The frame shared by the sample's screens: the layout loaded stretched and
// centred (a layout that cannot be loaded stops the process), and the built
// view registered under the screen's name and taken off stage until the
// transition stages it.
namespace SampleScreen
{
CVUSceneView* LoadLayout(CVUSceneManager* manager, const CVUString& layoutFileName, const char* tag);
CVUSceneView* Register(CVUSceneManager* manager, const CVUString& screenName, CVUSceneView* root);
}

#endif
