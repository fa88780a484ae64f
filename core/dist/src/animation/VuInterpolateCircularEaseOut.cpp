/*
 * Follows a quarter circle that is steep at first and flattens towards 1: 0.4 gives w = -0.6 and
 * 0.8.
 */
#include "animation/VuInterpolateCircularEaseOut.h"

#include <cmath>

#include "animation/VuTimeInterpolatorPriv.h"

VU_DEFINE_RTTI(CVUInterpolateCircularEaseOut);

CVUInterpolateCircularEaseOut::~CVUInterpolateCircularEaseOut()
{
}

float CVUInterpolateCircularEaseOut::Interpolate(float t)
{
    const float w = t - 1.0f;
    return static_cast<float>(std::sqrt(static_cast<double>(VuEaseMagnitude(1.0f - w * w))));
}
