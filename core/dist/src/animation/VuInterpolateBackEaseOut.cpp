/*
 * The back ease-in turned around: it overshoots 1, then settles there, so 0.5 gives about 1.088.
 */
#include "animation/VuInterpolateBackEaseOut.h"

namespace
{
const float g_overshoot = 1.70158f;
}

VU_DEFINE_RTTI(CVUInterpolateBackEaseOut);

CVUInterpolateBackEaseOut::~CVUInterpolateBackEaseOut()
{
}

float CVUInterpolateBackEaseOut::Interpolate(float t)
{
    const float u = t - 1.0f;
    return u * u * ((g_overshoot + 1.0f) * u + g_overshoot) + 1.0f;
}
