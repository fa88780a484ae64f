/*
 * Follows a quarter circle, 1 - sqrt(1 - t * t), slow at first and steep near 1: 0.6 gives 0.2.
 */
#include "animation/VuInterpolateCircularEaseIn.h"

#include <cmath>

#include "animation/VuTimeInterpolatorPriv.h"

VU_DEFINE_RTTI(CVUInterpolateCircularEaseIn);

CVUInterpolateCircularEaseIn::~CVUInterpolateCircularEaseIn()
{
}

float CVUInterpolateCircularEaseIn::Interpolate(float t)
{
    const float v = 1.0f - t * t;
    return static_cast<float>(VuEaseMagnitude(-1.0 * (std::sqrt(static_cast<double>(VuEaseMagnitude(v))) - 1.0)));
}
