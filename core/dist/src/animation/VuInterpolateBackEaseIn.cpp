/*
 * Cubic ease that dips below 0 before it climbs to 1: 0.5 gives about -0.088.
 */
#include "animation/VuInterpolateBackEaseIn.h"

namespace
{
const float g_overshoot = 1.70158f;
}

VU_DEFINE_RTTI(CVUInterpolateBackEaseIn);

CVUInterpolateBackEaseIn::~CVUInterpolateBackEaseIn()
{
}

float CVUInterpolateBackEaseIn::Interpolate(float t)
{
    return t * t * ((g_overshoot + 1.0f) * t - g_overshoot);
}
