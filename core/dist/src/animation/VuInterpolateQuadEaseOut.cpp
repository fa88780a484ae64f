/*
 * A parabola that starts fast and flattens at 1: 0.5 gives 0.75.
 */
#include "animation/VuInterpolateQuadEaseOut.h"

VU_DEFINE_RTTI(CVUInterpolateQuadEaseOut);

CVUInterpolateQuadEaseOut::~CVUInterpolateQuadEaseOut()
{
}

float CVUInterpolateQuadEaseOut::Interpolate(float t)
{
    return (-1.0f * t) * (t - 2.0f);
}
