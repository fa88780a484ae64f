/*
 * Hands progress back unchanged, so a tween moves at constant speed.
 */
#include "animation/VuInterpolateLinear.h"

VU_DEFINE_RTTI(CVUInterpolateLinear);

CVUInterpolateLinear::~CVUInterpolateLinear()
{
}

float CVUInterpolateLinear::Interpolate(float t)
{
    return t;
}
