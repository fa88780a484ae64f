/*
 * Defines the recording classes' RTTI and their initially null deletion flag.
 */
#include "SceneViewTestSupport.h"

VU_DEFINE_RTTI(CVUTestRecordingLayout);
VU_DEFINE_RTTI(CVUTestRecordingView);

bool* CVUTestRecordingLayout::s_pDeleted = nullptr;
