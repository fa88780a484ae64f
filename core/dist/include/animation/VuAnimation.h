#ifndef VUANIMATION_H
#define VUANIMATION_H

#include "utility/VuTypes.h"

// A start time, duration or end time that is not set.
static const VU_UINT64 VU_ANIMATION_TIME_UNDEFINED = static_cast<VU_UINT64>(-1);
// A repeat count without end.
static const VU_UINT64 VU_ANIMATION_REPEATCOUNT_INFINITE = static_cast<VU_UINT64>(-1);

#endif
